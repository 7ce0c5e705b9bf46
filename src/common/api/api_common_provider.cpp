/*
 * Handles the service calls shared by several areas: settings, version check, upload signing,
 * feedback and favourites. Settings are also stored in Global for the rest of the program, while
 * the version check and the favourites report to the user themselves, through openUpdateDialog and
 * UiHooks.
 */
#include "common/api/api_common_provider.h"

#include "common/api/common_rest_client.h"
#include "common/http/ui_hooks.h"

namespace {
// Adding and removing a favourite must name the template by the same pair, so both build their
// body here.
Json favoriteBody(qint64 templateId) {
    Json body = Json::object();
    body["resource"] = "template";
    body["relationId"] = templateId;
    return body;
}
} // namespace

QCoro::Task<std::optional<SettingConfig>> RestCommonProvider::getSettings() {
    auto r = co_await commonRequest().settings();
    if (!r.ok())
        co_return std::nullopt;
    // A reply without data leaves the earlier Global values in place. One with data but no
    // cdnDomain sets the domain to an empty string.
    if (r.resp->data) {
        Global::cdnDomain = r.resp->data->cdnDomain.value_or(QString());
        Global::settingConfig = r.resp->data;
    }
    co_return r.resp->data;
}

// A failed request ends silently even with showToast set; the flag only controls the message for
// an up-to-date program.
QCoro::Task<void> RestCommonProvider::getAppVersion(bool showToast) {
    Json query = Json::object();
    query["platform"] = "windows";
    query["channel"] = Global::channel;
    query["versionNumber"] = Global::appVersion;
    auto r = co_await commonRequest().versionsCheck(std::move(query));
    if (!r.ok())
        co_return;
    const std::optional<AppVersionEntity>& v = r.resp->data;
    if (v && v->isUpdate.value_or(false)) {
        // The rating can override this: with isForceUpdate false and the rating "important" the
        // dialog still cannot be closed. With both fields missing it can, and the default slogan
        // stays.
        bool closable = !v->isForceUpdate.value_or(false);
        QString slogan = QStringLiteral("全面升级！请保持更新!");
        const QString rating = v->versionRating.value_or(QString());
        if (rating == QLatin1String("important")) {
            slogan = QStringLiteral("更好体验！请及时更新!");
            closable = false;
        } else if (rating == QLatin1String("urgent")) {
            slogan = QStringLiteral("紧急修复！请立即更新!");
            closable = false;
        }
        // The hook is optional; while it is unset, an available update shows nothing.
        if (openUpdateDialog)
            openUpdateDialog(slogan, closable, *v);
    } else if (showToast) {
        UiHooks::toast(QStringLiteral("当前已是最新版本 v") + Global::appVersion);
    }
}

QCoro::Task<std::optional<Json>> RestCommonProvider::cosDirectSign(QString path) {
    auto r = co_await commonRequest().cosDirectSign(path);
    // The signature must be a JSON object, so a string or an array counts as a failure.
    if (!r.ok() || !r.resp->data || !r.resp->data->is_object())
        co_return std::nullopt;
    co_return r.resp->data;
}

QCoro::Task<bool> RestCommonProvider::feedback(Json params) {
    auto r = co_await commonRequest().feedback(std::move(params));
    co_return r.ok();
}

QCoro::Task<bool> RestCommonProvider::favorites(qint64 templateId) {
    UiHooks::loading();
    auto r = co_await commonRequest().favorites(favoriteBody(templateId));
    // The overlay goes before the toast, whatever the result.
    UiHooks::dismiss();
    UiHooks::toast(r.ok() ? QStringLiteral("收藏成功") : QStringLiteral("收藏失败"));
    co_return r.ok();
}

QCoro::Task<bool> RestCommonProvider::unFavorites(qint64 templateId) {
    auto r = co_await commonRequest().unFavorites(favoriteBody(templateId));
    UiHooks::toast(r.ok() ? QStringLiteral("取消收藏成功") : QStringLiteral("取消收藏失败"));
    co_return r.ok();
}
