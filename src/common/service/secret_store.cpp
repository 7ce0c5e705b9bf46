/*
 * Keeps values by key, either in memory alone or in memory backed by the system's credential store
 * through QtKeychain. In the keychain variant load() copies stored entries into m_values, while
 * write() and remove() change memory first and the store second. m_available is the shared switch:
 * a timeout or a real error turns it off, and from then on these methods leave the store alone.
 */
#include "common/service/secret_store.h"

#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QTimer>
#include <qt6keychain/keychain.h>

std::optional<QString> MemorySecretStore::read(const QString& key) const {
    auto it = m_values.constFind(key);
    // A stored empty string comes back as a value; only an absent key gives nullopt.
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

QCoro::Task<bool> MemorySecretStore::write(const QString& key, const QString& value) {
    m_values.insert(key, value);
    co_return true;
}

QCoro::Task<bool> MemorySecretStore::remove(const QString& key) {
    m_values.remove(key);
    co_return true;
}

KeychainSecretStore::KeychainSecretStore(QString service, int timeoutMs)
    : m_service(std::move(service))
    , m_timeoutMs(timeoutMs) {}

namespace {
// Runs a keychain job with a time limit; nullopt when the store gave no answer in time.
QCoro::Task<std::optional<QKeychain::Error>> runJob(QKeychain::Job* job, int timeoutMs) {
    // Auto-delete could free the job before error() is read; owner frees it instead, after a
    // timeout too.
    job->setAutoDelete(false);
    std::unique_ptr<QKeychain::Job> owner(job);
    job->start();
    auto finished = co_await qCoro(job, &QKeychain::Job::finished, std::chrono::milliseconds(timeoutMs));
    if (!finished)
        co_return std::nullopt;
    co_return job->error();
}
} // namespace

QCoro::Task<bool> KeychainSecretStore::load(const QStringList& keys) {
    for (const QString& key : keys) {
        // Keys are read one after another, so a store that does not answer costs one timeout and
        // not one per key.
        if (!m_available)
            break;
        auto* job = new QKeychain::ReadPasswordJob(m_service);
        job->setKey(key);
        job->setAutoDelete(false);
        job->start();
        auto finished =
            co_await qCoro(job, &QKeychain::Job::finished, std::chrono::milliseconds(m_timeoutMs));
        std::unique_ptr<QKeychain::ReadPasswordJob> owner(job);
        if (!finished) {
            m_available = false;
            break;
        }
        // A missing entry is no failure: the key stays out of m_values and loading goes on.
        if (job->error() == QKeychain::NoError)
            m_values.insert(key, job->textData());
        else if (job->error() != QKeychain::EntryNotFound) {
            m_available = false;
            break;
        }
    }
    if (!m_available)
        qInfo() << "credential store not available: secrets are kept in memory for this run only";
    co_return m_available;
}

QCoro::Task<bool> KeychainSecretStore::write(const QString& key, const QString& value) {
    m_values.insert(key, value);
    if (!m_available)
        co_return true;
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    auto err = co_await runJob(job, m_timeoutMs);
    if (!err || *err != QKeychain::NoError) {
        m_available = false;
        qInfo() << "credential store not available: secrets are kept in memory for this run only";
    }
    // True even when the store failed, since the value is held in memory.
    co_return true;
}

QCoro::Task<bool> KeychainSecretStore::remove(const QString& key) {
    m_values.remove(key);
    if (!m_available)
        co_return true;
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    auto err = co_await runJob(job, m_timeoutMs);
    // EntryNotFound is accepted, as the entry is then already absent.
    if (!err || (*err != QKeychain::NoError && *err != QKeychain::EntryNotFound))
        m_available = false;
    co_return true;
}
