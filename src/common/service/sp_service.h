#pragma once
// Typed access to the local preferences (an INI file in the app's config folder). The token and
// the cookie are secrets: they live in the SecretStore, never in the file. Large values (the
// editor draft, about a megabyte) live each in a file of their own beside the INI file, replaced
// atomically on every write: rewriting them inside the INI file would rewrite and re-escape the
// whole file on every undo step.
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
    // Keys whose value is kept in its own file (valueFilePath) rather than in the INI file.
    static bool isFileKey(const QString& key);
    // The file that holds a file key's value for the preferences file prefsPath.
    static QString valueFilePath(const QString& prefsPath, const QString& key);
    // Replaces the file's content atomically (a reader sees the old or the new text, also after a
    // crash mid-write). Safe on any thread; the editor's draft writer uses it off the UI thread.
    static bool writeValueFile(const QString& path, const QByteArray& utf8);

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
    // The stored text of a plain or file key (no secrets); null when absent.
    QVariant rawValue(const QString& key) const;
    bool storeRaw(const QString& key, const QString& value);
    // A file key's value left in the INI file by an earlier version moves into its own file.
    void moveFileKeysOutOfIni();

    std::unique_ptr<SecretStore> m_secrets;
    std::unique_ptr<QSettings> m_prefs;
    QString m_filePath;
};
