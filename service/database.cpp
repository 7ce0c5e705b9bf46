#include "service/database.h"

#include <sqlite3.h>

#include <map>
#include <regex>
#include <sstream>

namespace mivora::service {

Query::~Query() {
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

static void check(sqlite3_stmt* stmt, int rc) {
    if (rc != SQLITE_OK)
        throw DbError(sqlite3_errmsg(sqlite3_db_handle(stmt)));
}

Query& Query::bind(int index, int64_t value) {
    check(m_stmt, sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}
Query& Query::bind(int index, const std::string& value) {
    check(m_stmt, sqlite3_bind_text(m_stmt, index, value.data(), int(value.size()), SQLITE_TRANSIENT));
    return *this;
}
Query& Query::bind(int index, double value) {
    check(m_stmt, sqlite3_bind_double(m_stmt, index, value));
    return *this;
}
Query& Query::bind(int index, std::nullopt_t) {
    check(m_stmt, sqlite3_bind_null(m_stmt, index));
    return *this;
}
Query& Query::bind(int index, const std::optional<std::string>& value) {
    return value ? bind(index, *value) : bind(index, std::nullopt);
}

bool Query::next() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw DbError(sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
}

void Query::run() {
    while (next()) {
    }
}

int64_t Query::integer(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}
std::string Query::text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return p ? std::string(p, size_t(sqlite3_column_bytes(m_stmt, column))) : std::string();
}
double Query::real(int column) const {
    return sqlite3_column_double(m_stmt, column);
}
bool Query::isNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

Database::~Database() {
    for (auto& [sql, stmt] : m_cache)
        sqlite3_finalize(stmt);
    if (m_db)
        sqlite3_close(m_db);
}

void Database::open(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        throw DbError("无法打开数据库 " + path + ": " + message);
    }
    sqlite3_busy_timeout(m_db, 5000);
    execConstant("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
}

void Database::execConstant(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown";
        sqlite3_free(error);
        throw DbError(message);
    }
}

int Database::schemaVersion() {
    auto q = query("PRAGMA user_version");
    return q.next() ? int(q.integer(0)) : 0;
}

void Database::migrate(const std::string& schemaSql) {
    // Split the schema into its numbered sections.
    std::map<int, std::string> sections;
    static const std::regex marker(R"(^--\s*version\s+(\d+)\s*$)");
    std::istringstream in(schemaSql);
    std::string line;
    int current = 0;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_match(line, m, marker)) {
            current = std::stoi(m[1]);
            continue;
        }
        if (current > 0)
            sections[current] += line + "\n";
    }
    const int have = schemaVersion();
    for (const auto& [version, sql] : sections) {
        if (version <= have)
            continue;
        execConstant("BEGIN IMMEDIATE");
        try {
            execConstant(sql);
            execConstant("PRAGMA user_version = " + std::to_string(version));
            execConstant("COMMIT");
        } catch (...) {
            execConstant("ROLLBACK");
            throw;
        }
    }
}

Query Database::query(const char* sql) {
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            throw DbError(sqlite3_errmsg(m_db));
        it = m_cache.emplace(sql, stmt).first;
    }
    return Query(it->second);
}

void Database::begin() {
    query("BEGIN").run();
}
void Database::commit() {
    query("COMMIT").run();
}
void Database::rollback() {
    if (!sqlite3_get_autocommit(m_db))
        query("ROLLBACK").run();
}
int64_t Database::lastInsertId() {
    return sqlite3_last_insert_rowid(m_db);
}
int Database::changes() {
    return sqlite3_changes(m_db);
}

} // namespace mivora::service
