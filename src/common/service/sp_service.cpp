#include "common/service/sp_service.h"

#include "common/base/get.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

SpService::SpService(std::unique_ptr<SecretStore> secrets, QString filePath)
    : m_secrets(std::move(secrets))
    , m_filePath(std::move(filePath)) {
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

QCoro::Task<SpService*> SpService::init() {
    if (m_prefs) {
        qWarning() << "SpService initialised twice";
        co_return this;
    }
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    m_prefs = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
    if (m_prefs->status() != QSettings::NoError)
        qWarning() << "preferences file unreadable, starting with defaults";
    const QStringList secretKeys{SpKeys::kAppToken, SpKeys::kAppCookie};
    co_await m_secrets->load(secretKeys);
    co_return this;
}

bool SpService::sync() {
    m_prefs->sync();
    return m_prefs->status() == QSettings::NoError;
}

bool SpService::contains(const QString& key) const {
    if (isSecretKey(key))
        return m_secrets->read(key).has_value();
    return m_prefs && m_prefs->contains(key);
}

QString SpService::getString(const QString& key) const {
    if (isSecretKey(key))
        return m_secrets->read(key).value_or(QString());
    if (!m_prefs)
        return {};
    const QVariant v = m_prefs->value(key);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

qint64 SpService::getInt(const QString& key) const {
    if (!m_prefs)
        return 0;
    bool ok = false;
    const qint64 v = m_prefs->value(key).toString().toLongLong(&ok);
    return ok ? v : 0;
}

bool SpService::getBool(const QString& key, bool defaultValue) const {
    if (!m_prefs)
        return defaultValue;
    const QString v = m_prefs->value(key).toString();
    if (v == QLatin1String("true"))
        return true;
    if (v == QLatin1String("false"))
        return false;
    return defaultValue;
}

Json SpService::getObject(const QString& key) const {
    if (!m_prefs || !m_prefs->contains(key))
        return nullptr;
    auto parsed = json::parse(m_prefs->value(key).toString());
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
    m_prefs->setValue(key, value);
    co_return sync();
}

QCoro::Task<bool> SpService::setInt(const QString& key, qint64 value) {
    if (!m_prefs)
        co_return false;
    m_prefs->setValue(key, QString::number(value));
    co_return sync();
}

QCoro::Task<bool> SpService::setBool(const QString& key, bool value) {
    if (!m_prefs)
        co_return false;
    m_prefs->setValue(key, value ? QStringLiteral("true") : QStringLiteral("false"));
    co_return sync();
}

QCoro::Task<bool> SpService::setObject(const QString& key, const Json& value) {
    if (!m_prefs)
        co_return false;
    Json wrapper = Json::object();
    wrapper["object"] = value;
    m_prefs->setValue(key, json::dumpString(wrapper));
    co_return sync();
}

QCoro::Task<bool> SpService::remove(const QString& key) {
    if (isSecretKey(key))
        co_return co_await m_secrets->remove(key);
    if (!m_prefs)
        co_return false;
    m_prefs->remove(key);
    co_return sync();
}
