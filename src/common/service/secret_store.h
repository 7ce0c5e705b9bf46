#pragma once
// Where secrets (the access token, the cookie) live: the OS credential store through QtKeychain,
// or memory for this run only when no store answers. Reads are served from memory after load().
#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // Reads the given keys into memory; returns false when the backing store did not answer.
    virtual QCoro::Task<bool> load(const QStringList& keys) = 0;
    virtual std::optional<QString> read(const QString& key) const = 0;
    virtual QCoro::Task<bool> write(const QString& key, const QString& value) = 0;
    virtual QCoro::Task<bool> remove(const QString& key) = 0;
};

class MemorySecretStore : public SecretStore {
public:
    QCoro::Task<bool> load(const QStringList&) override { co_return true; }
    std::optional<QString> read(const QString& key) const override;
    QCoro::Task<bool> write(const QString& key, const QString& value) override;
    QCoro::Task<bool> remove(const QString& key) override;

protected:
    QHash<QString, QString> m_values;
};

// QtKeychain under the service name; falls back to memory once the store fails to answer.
class KeychainSecretStore : public MemorySecretStore {
public:
    explicit KeychainSecretStore(QString service, int timeoutMs = 3000);
    QCoro::Task<bool> load(const QStringList& keys) override;
    QCoro::Task<bool> write(const QString& key, const QString& value) override;
    QCoro::Task<bool> remove(const QString& key) override;
    bool available() const { return m_available; }

private:
    QString m_service;
    int m_timeoutMs;
    bool m_available = true;
};
