#pragma once
#include "common/global/global.h"
#include "model/common/app_version_entity.h"

#include <QCoro/QCoroTask>

// The common area's operations; failures give empty results, never errors.
class ApiCommonProvider {
public:
    // Keeps the record in Global::settingConfig and its CDN domain in Global::cdnDomain.
    QCoro::Task<std::optional<SettingConfig>> getSettings();
    // Opens the update dialog when a newer version exists; otherwise shows a toast when asked.
    QCoro::Task<void> getAppVersion(bool showToast = false);
    // The signature of an upload; nullopt when the request failed or gave no data object.
    QCoro::Task<std::optional<Json>> cosDirectSign(QString path);
    QCoro::Task<bool> feedback(Json params);
    QCoro::Task<bool> favorites(qint64 templateId);
    QCoro::Task<bool> unFavorites(qint64 templateId);

    // Set by the window: opens the modal update dialog.
    static inline std::function<void(const QString& slogan, bool closable, const AppVersionEntity&)>
        openUpdateDialog;
};
