#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace mivora::service {

struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One prepared statement in use. Values only ever reach SQL through bind(); the statement is
// reset when the query goes out of scope, so the cached statement can be used again.
class Query {
public:
    explicit Query(sqlite3_stmt* stmt)
        : m_stmt(stmt) {}
    Query(Query&& other) noexcept
        : m_stmt(other.m_stmt) {
        other.m_stmt = nullptr;
    }
    Query(const Query&) = delete;
    ~Query();

    Query& bind(int index, int64_t value);
    Query& bind(int index, const std::string& value);
    Query& bind(int index, const char* value) { return bind(index, std::string(value)); }
    Query& bind(int index, std::nullopt_t);
    Query& bind(int index, const std::optional<std::string>& value);
    Query& bind(int index, int value) { return bind(index, int64_t(value)); }
    Query& bind(int index, double value);

    bool next(); // true while a row is available
    void run();  // runs a statement that returns no rows

    int64_t integer(int column) const;
    std::string text(int column) const;
    double real(int column) const;
    bool isNull(int column) const;

private:
    sqlite3_stmt* m_stmt;
};

// The service's one SQLite connection. Callers hold lock() for the whole of one request's work,
// which keeps check-then-write sequences atomic.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;

    void open(const std::string& path);         // throws DbError
    void migrate(const std::string& schemaSql); // applies "-- version N" sections
    int schemaVersion();

    std::unique_lock<std::mutex> lock() { return std::unique_lock(m_mutex); }
    Query query(const char* sql);
    void begin();
    void commit();
    void rollback();
    int64_t lastInsertId();
    int changes();

private:
    void execConstant(const std::string& sql);

    sqlite3* m_db = nullptr;
    std::mutex m_mutex;
    std::unordered_map<const char*, sqlite3_stmt*> m_cache;
};

} // namespace mivora::service
