/*
 * Maps the common operations to their endpoints. Settings, the version check and the upload
 * signature are marked with showLoading false, while feedback, favourites and tags keep the
 * default extras. Replies are read as a record, a list or raw JSON, depending on what the caller
 * needs.
 */
#pragma once
#include "common/api/rest_client.h"
#include "common/global/global.h"
#include "model/asset/tag_entity.h"
#include "model/common/app_version_entity.h"

// The common area: settings, version check, storage signature, feedback, favourites, tags.
class CommonRestClient : public RestClient {
public:
    using RestClient::RestClient;

    QCoro::Task<RestResult<SettingConfig>> settings() {
        return send<SettingConfig>({"GET", "/v1/settings", {}, {}, silent()}, &rest::record<SettingConfig>);
    }
    QCoro::Task<RestResult<AppVersionEntity>> versionsCheck(Json query) {
        return send<AppVersionEntity>({"GET", "/v1/versions/check", std::move(query), {}, silent()},
                                      &rest::record<AppVersionEntity>);
    }
    // The path travels in the JSON body, as {"resourcePath": "..."}, so it needs no
    // percent-encoding.
    QCoro::Task<RestResult<Json>> cosDirectSign(const QString& resourcePath) {
        return send<Json>(
            {"POST", "/v1/access/cos/direct_sign", {}, Json{{"resourcePath", resourcePath}}, silent()},
            &rest::raw);
    }
    QCoro::Task<RestResult<Json>> feedback(Json body) {
        return send<Json>({"POST", "/v1/feedback", {}, std::move(body)}, &rest::raw);
    }
    QCoro::Task<RestResult<Json>> favorites(Json body) {
        return send<Json>({"POST", "/v1/favorites", {}, std::move(body)}, &rest::raw);
    }
    // Same path as favorites(); the method alone decides between adding and removing, and this
    // DELETE carries a body too.
    QCoro::Task<RestResult<Json>> unFavorites(Json body) {
        return send<Json>({"DELETE", "/v1/favorites", {}, std::move(body)}, &rest::raw);
    }
    // Data of another kind than an array gives an empty list; a tag that does not read makes the
    // reader give nullopt.
    QCoro::Task<RestResult<std::vector<TagEntity>>> getTagList(const QString& resource) {
        Call c{"GET", "/v1/tags", Json{{"resource", resource}}};
        c.headers.set(QStringLiteral("cache-control"), QString());
        return send<std::vector<TagEntity>>(std::move(c), [](const Json& j) {
            return std::optional<std::vector<TagEntity>>(rest::listOf<TagEntity>(j));
        });
    }

private:
    // Goes into the extra slot of Call, the fifth field, so callers must fill query and body
    // first, if only with empty braces.
    static Json silent() { return Json{{"showLoading", false}}; }
};

inline CommonRestClient& commonRequest() {
    return RestClient::area<CommonRestClient>();
}
