/*
 * Sends each preference key to one of three places: secrets to the SecretStore, file keys to their
 * own file, the rest to the INI file. Numbers, booleans and objects are stored as text, and
 * rawValue() and storeRaw() choose between the two kinds of file. init() has to run first: until
 * then plain and file keys read as absent and their setters return false, while string access to a
 * secret goes straight to the store.
 */
#include "common/service/sp_service.h"

#include "common/base/get.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

SpService::SpService(std::unique_ptr<SecretStore> secrets, QString filePath)
    : m_secrets(std::move(secrets))
    , m_filePath(std::move(filePath)) {
    // The application name is read once, here, so it must be set before construction; a later
    // change does not move the secrets to another service name.
    if (!m_secrets)
        m_secrets = std::make_unique<KeychainSecretStore>(QCoreApplication::applicationName().isEmpty()
                                                              ? QStringLiteral("Mivora")
                                                              : QCoreApplication::applicationName());
    if (m_filePath.isEmpty()) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        m_filePath = dir + QStringLiteral("/preferences.ini");
    }
}

SpService::~SpService() = default;

SpService& SpService::to() {
    return Get::require<SpService>();
}

bool SpService::isSecretKey(const QString& key) {
    return key == SpKeys::kAppToken || key == SpKeys::kAppCookie;
}

bool SpService::isFileKey(const QString& key) {
    return key == SpKeys::kCardEditDraft;
}

// With "/cfg/preferences.ini" and kCardEditDraft this gives
// "/cfg/preferences.kCardEditDraft.value". Only the last suffix is dropped, and the key goes in
// unescaped, so a file key must be usable in a file name.
QString SpService::valueFilePath(const QString& prefsPath, const QString& key) {
    const QFileInfo prefs(prefsPath);
    return prefs.absolutePath() + QLatin1Char('/') + prefs.completeBaseName() + QLatin1Char('.') + key +
           QStringLiteral(".value");
}

bool SpService::writeValueFile(const QString& path, const QByteArray& utf8) {
    // QSaveFile writes beside the target and renames over it on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write, for example on a full disk, is dropped whole, so the target keeps its old
    // content.
    if (file.write(utf8) != utf8.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Needs m_prefs open. The own file is written before the INI entry goes, so a stop between the two
// steps leaves the value in both places and loses nothing.
void SpService::moveFileKeysOutOfIni() {
    for (const QString& key : {SpKeys::kCardEditDraft}) {
        if (!m_prefs->contains(key))
            continue;
        const QString path = valueFilePath(m_filePath, key);
        // A file written after the INI file's last change is newer than the INI value: that
        // happens only when the INI value could not be removed last time.
        const QFileInfo own(path);
        // INI changed at 10:00 and own file at 10:05: the own file stays and only the INI copy is
        // dropped. With the own file at 09:50, or at the same time, the INI value overwrites it.
        const bool fileIsNewer = own.exists() && own.lastModified() > QFileInfo(m_filePath).lastModified();
        if (!fileIsNewer && !writeValueFile(path, m_prefs->value(key).toString().toUtf8())) {
            qWarning() << "preference" << key
                       << "stays in the preferences file: its own file is not writable";
            // The INI entry is kept, and rawValue() still finds it there while the own file cannot
            // be opened.
            continue;
        }
        m_prefs->remove(key);
        sync();
    }
}

QCoro::Task<SpService*> SpService::init() {
    if (m_prefs) {
        qWarning() << "SpService initialised twice";
        co_return this;
    }
    // QSaveFile does not create folders, so the value files depend on this one.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    m_prefs = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
    if (m_prefs->status() != QSettings::NoError)
        qWarning() << "preferences file unreadable, starting with defaults";
    moveFileKeysOutOfIni();
    const QStringList secretKeys{SpKeys::kAppToken, SpKeys::kAppCookie};
    // m_prefs is already set while this waits, so isInitialised() is true before the secrets are
    // in memory; await init() before reading them. A store that does not answer does not fail
    // init().
    co_await m_secrets->load(secretKeys);
    co_return this;
}

// QSettings delays its writes; syncing at once lets the setters report whether the value reached
// the disk.
bool SpService::sync() {
    m_prefs->sync();
    return m_prefs->status() == QSettings::NoError;
}

bool SpService::contains(const QString& key) const {
    if (isSecretKey(key))
        return m_secrets->read(key).has_value();
    if (!m_prefs)
        return false;
    if (isFileKey(key) && QFileInfo::exists(valueFilePath(m_filePath, key)))
        return true;
    return m_prefs->contains(key);
}

// Callers check m_prefs first. A file key falls back to the INI entry when its own file does not
// open, which covers a value that was not moved yet.
QVariant SpService::rawValue(const QString& key) const {
    if (isFileKey(key)) {
        QFile file(valueFilePath(m_filePath, key));
        if (file.open(QIODevice::ReadOnly))
            return QString::fromUtf8(file.readAll());
    }
    return m_prefs->value(key);
}

bool SpService::storeRaw(const QString& key, const QString& value) {
    if (!isFileKey(key)) {
        m_prefs->setValue(key, value);
        return sync();
    }
    if (!writeValueFile(valueFilePath(m_filePath, key), value.toUtf8()))
        return false;
    // Removed only after the own file is complete. The result of this sync does not matter to the
    // caller, since reads prefer the own file.
    if (m_prefs->contains(key)) { // left there by a move that could not finish
        m_prefs->remove(key);
        sync();
    }
    return true;
}

QString SpService::getString(const QString& key) const {
    if (isSecretKey(key))
        return m_secrets->read(key).value_or(QString());
    if (!m_prefs)
        return {};
    const QVariant v = rawValue(key);
    // QSettings reads an unquoted INI value with commas, such as a, b, as a string list; that
    // gives an empty string here.
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

qint64 SpService::getInt(const QString& key) const {
    if (!m_prefs)
        return 0;
    bool ok = false;
    const qint64 v = rawValue(key).toString().toLongLong(&ok);
    // Text such as "12x" or a number beyond 64 bits gives 0, the same as an absent key; contains()
    // tells absent from a stored 0.
    return ok ? v : 0;
}

bool SpService::getBool(const QString& key, bool defaultValue) const {
    if (!m_prefs)
        return defaultValue;
    const QString v = rawValue(key).toString();
    if (v == QLatin1String("true"))
        return true;
    if (v == QLatin1String("false"))
        return false;
    // Only the exact lowercase words count: "1" or "TRUE" gives the default.
    return defaultValue;
}

Json SpService::getObject(const QString& key) const {
    // contains() is also the check for init(): it is false for these keys while m_prefs is null,
    // which rawValue() would dereference.
    if (isSecretKey(key) || !contains(key))
        return nullptr;
    auto parsed = json::parse(rawValue(key).toString());
    if (!parsed.ok() || !parsed.value->is_object())
        return nullptr;
    const Json* v = json::find(*parsed.value, "object");
    return v ? *v : Json(nullptr);
}

QCoro::Task<bool> SpService::setString(const QString& key, const QString& value) {
    if (isSecretKey(key))
        co_return co_await m_secrets->write(key, value);
    if (!m_prefs)
        co_return false;
    co_return storeRaw(key, value);
}

QCoro::Task<bool> SpService::setInt(const QString& key, qint64 value) {
    if (!m_prefs)
        co_return false;
    co_return storeRaw(key, QString::number(value));
}

QCoro::Task<bool> SpService::setBool(const QString& key, bool value) {
    if (!m_prefs)
        co_return false;
    co_return storeRaw(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

QCoro::Task<bool> SpService::setObject(const QString& key, const Json& value) {
    if (!m_prefs)
        co_return false;
    // The wrapper lets a value of any JSON kind be stored: [1,2] becomes {"object":[1,2]}, and
    // getObject() accepts only an object at the top.
    Json wrapper = Json::object();
    wrapper["object"] = value;
    co_return storeRaw(key, json::dumpString(wrapper));
}

QCoro::Task<bool> SpService::remove(const QString& key) {
    if (isSecretKey(key))
        co_return co_await m_secrets->remove(key);
    if (!m_prefs)
        co_return false;
    bool removed = true;
    if (isFileKey(key)) {
        QFile file(valueFilePath(m_filePath, key));
        // A file that is already absent counts as removed.
        removed = !file.exists() || file.remove();
    }
    // Done for file keys too: an INI copy left behind would show up again through the fallback in
    // rawValue().
    m_prefs->remove(key);
    co_return sync() && removed;
}
