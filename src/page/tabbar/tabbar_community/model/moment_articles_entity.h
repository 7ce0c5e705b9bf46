#pragma once
#include "common/utils/json_util.h"

// An article of the highlights list: a web page published by an administrator.
struct MomentArticlesEntity {
    std::optional<qint64> id;
    std::optional<QString> authorName;
    std::optional<QString> authorAvatarUrl; // full address
    std::optional<QString> articleTitle;
    std::optional<QString> articleUrl;
    std::optional<QString> articleCoverUrl; // full address
    std::optional<QString> publishTime;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<qint64> articleUrlRedirect; // 0: the page may not navigate away; missing allows it

    template <class V> void visit(V& v) {
        v("id", id);
        v("authorName", authorName);
        v("authorAvatarUrl", authorAvatarUrl);
        v("articleTitle", articleTitle);
        v("articleUrl", articleUrl);
        v("articleCoverUrl", articleCoverUrl);
        v("publishTime", publishTime);
        v("createdAt", createdAt);
        v("updatedAt", updatedAt);
        v("articleUrlRedirect", articleUrlRedirect);
    }

    static MomentArticlesEntity fromJson(const Json& j) { return json::readRecord<MomentArticlesEntity>(j); }
    static std::optional<MomentArticlesEntity> tryFromJson(const Json& j) {
        return json::readRecordStrict<MomentArticlesEntity>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};
