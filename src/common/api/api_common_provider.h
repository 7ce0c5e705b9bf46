#pragma once
#include "common/global/global.h"
#include "model/common/app_version_entity.h"

#include <QCoro/QCoroTask>

class RestCommonProvider;

// The common area's operations; failures give empty results, never errors.
class ApiCommonProvider {
public:
    using Rest = RestCommonProvider;
    virtual ~ApiCommonProvider() = default;

    // Keeps the record in Global::settingConfig and its CDN domain in Global::cdnDomain.
    virtual QCoro::Task<std::optional<SettingConfig>> getSettings() = 0;
    // Opens the update dialog when a newer version exists; otherwise shows a toast when asked.
    virtual QCoro::Task<void> getAppVersion(bool showToast = false) = 0;
    // The signature of an upload; nullopt when the request failed or gave no data object.
    virtual QCoro::Task<std::optional<Json>> cosDirectSign(QString path) = 0;
    virtual QCoro::Task<bool> feedback(Json params) = 0;
    virtual QCoro::Task<bool> favorites(qint64 templateId) = 0;
    virtual QCoro::Task<bool> unFavorites(qint64 templateId) = 0;

    // Set by the window: opens the modal update dialog.
    static inline std::function<void(const QString& slogan, bool closable, const AppVersionEntity&)>
        openUpdateDialog;
};

// The operations as the REST service answers them.
class RestCommonProvider : public ApiCommonProvider {
public:
    QCoro::Task<std::optional<SettingConfig>> getSettings() override;
    QCoro::Task<void> getAppVersion(bool showToast) override;
    QCoro::Task<std::optional<Json>> cosDirectSign(QString path) override;
    QCoro::Task<bool> feedback(Json params) override;
    QCoro::Task<bool> favorites(qint64 templateId) override;
    QCoro::Task<bool> unFavorites(qint64 templateId) override;
};
