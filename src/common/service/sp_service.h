#pragma once
// Typed access to the local preferences (an INI file in the app's config folder). The token and
// the cookie are secrets: they live in the SecretStore, never in the file.
#include "common/service/secret_store.h"
#include "common/utils/json_util.h"

#include <QCoro/QCoroTask>
#include <QSettings>
#include <memory>

namespace SpKeys {
inline const QString kAppToken = QStringLiteral("kAppToken");
inline const QString kAppCookie = QStringLiteral("kAppCookie");
inline const QString kUserInfo = QStringLiteral("kUserInfo");
inline const QString kPrivacyAuthorization = QStringLiteral("kPrivacyAuthorization");
inline const QString kThemeColorIndex = QStringLiteral("kThemeColorIndex");
inline const QString kCardEditDraft = QStringLiteral("kCardEditDraft");
inline const QString kMessageSwitch = QStringLiteral("kMessageSwitch");
} // namespace SpKeys

class SpService {
public:
    // filePath empty: "preferences.ini" in the app's config folder.
    explicit SpService(std::unique_ptr<SecretStore> secrets = nullptr, QString filePath = {});
    ~SpService();

    static SpService& to();
    static bool isSecretKey(const QString& key);

    // Opens the store; a second call on the same instance is an error (returns the instance unchanged).
    QCoro::Task<SpService*> init();
    bool isInitialised() const { return m_prefs != nullptr; }
    QString filePath() const { return m_filePath; }

    QString getString(const QString& key) const;
    qint64 getInt(const QString& key) const;
    bool getBool(const QString& key, bool defaultValue = false) const;
    // null when absent, when the text is not JSON of the form {"object": v}, or when v is null.
    Json getObject(const QString& key) const;
    bool contains(const QString& key) const;

    QCoro::Task<bool> setString(const QString& key, const QString& value);
    QCoro::Task<bool> setInt(const QString& key, qint64 value);
    QCoro::Task<bool> setBool(const QString& key, bool value);
    QCoro::Task<bool> setObject(const QString& key, const Json& value);
    QCoro::Task<bool> remove(const QString& key);

private:
    bool sync();

    std::unique_ptr<SecretStore> m_secrets;
    std::unique_ptr<QSettings> m_prefs;
    QString m_filePath;
};
