/*
 * Runs SQLite with one writer connection and a pool of read-only ones. A thread gets a reader
 * through read(), which binds it to the thread so that query() finds it. Writes are queued by
 * write(): the writer thread takes what is waiting, runs it as one transaction and hands the
 * finished jobs to the waker thread, which lets the callers go on. A fourth party, the checkpoint
 * thread, moves the write-ahead log into the database file. Prepared statements belong to their
 * connection's cache, so a Query only borrows one and must end before its session does.
 */
#include "service/database.h"

#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <regex>
#include <semaphore>
#include <sstream>

namespace mivora::service {

// The statement stays in the cache. Resetting it ends its read, and clearing the bindings keeps
// old values out of its next use.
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
// SQLITE_TRANSIENT makes SQLite copy the text, so value may be gone before the statement runs.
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
// An empty optional is stored as NULL, an empty string as empty text.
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

// Steps through and discards any rows, so that statements which return some also run to their end.
void Query::run() {
    while (next()) {
    }
}

int64_t Query::integer(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}
// NULL reads as an empty string; isNull() tells the two apart. The text is fetched before its
// length because the conversion can change the length, and the length keeps embedded zero bytes.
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
// Searches from the given position and wraps around, which finds the right one of two equal names
// in a join. With columns id, name, id and from 1 it looks at 1, 2, 0 and returns 2. An unknown
// name gives -1.
int Query::column(const char* name, int from) const {
    const int count = sqlite3_column_count(m_stmt);
    for (int i = 0; i < count; ++i) {
        const int at = (from + i) % count;
        const char* own = sqlite3_column_name(m_stmt, at);
        if (own && std::strcmp(own, name) == 0)
            return at;
    }
    return -1;
}

struct Database::Connection {
    sqlite3* db = nullptr;
    bool writer = false;
    // Keyed by the address of the SQL text, not its content; see query().
    std::unordered_map<const char*, sqlite3_stmt*> cache;
};

// One queued write: the requesting thread sleeps on done until the job's batch is committed.
struct Database::Job {
    // Points at the caller's function, which stays alive because the caller sleeps in write()
    // until done is released. error is set before that release, so the caller can read it without
    // a lock.
    const std::function<void()>* run = nullptr;
    std::exception_ptr error;
    std::binary_semaphore done{0};
};

// Idle readers kept open for the next request (about one per worker that reads at once); a burst
// past this closes its extras again.
static constexpr size_t kMaxIdleReaders = 256;
static constexpr auto kWriterSpin = std::chrono::microseconds(200);

// Each thread is bound to at most one connection at a time. The writer thread keeps its binding
// for life, other threads have one between read() and release().
thread_local Database* Database::t_owner = nullptr;
thread_local Database::Connection* Database::t_conn = nullptr;

// Runs several statements in one string and bypasses the statement cache. The message is copied
// before SQLite's buffer is freed.
static void execOn(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw DbError(message);
    }
}

Database::Session::Session(Session&& other) noexcept
    : m_db(other.m_db)
    , m_conn(other.m_conn) {
    // Leaves the source empty, so the connection is released once.
    other.m_conn = nullptr;
}

Database::Session::~Session() {
    // A nested session has no connection of its own and leaves the release to the outer one.
    if (m_conn)
        m_db->release(m_conn);
}

// The order matters: the writer finishes the queue and passes its last jobs to the waker, so
// stopping the waker first would leave their callers asleep. Flags are set under the mutex so that
// a thread about to wait cannot miss them. Sessions must have ended before this, as a lent reader
// is not in the idle list.
Database::~Database() {
    if (m_writerThread.joinable()) {
        {
            std::lock_guard lock(m_queueMutex);
            m_writerStopping = true;
        }
        m_queueCv.notify_all();
        m_writerThread.join();
    }
    if (m_wakerThread.joinable()) {
        {
            std::lock_guard lock(m_wakeMutex);
            m_wakerStopping = true;
        }
        m_wakeCv.notify_all();
        m_wakerThread.join();
    }
    if (m_checkpointer.joinable()) {
        {
            std::lock_guard lock(m_stopMutex);
            m_stopping = true;
        }
        m_stopCv.notify_all();
        m_checkpointer.join();
    }
    for (Connection* conn : m_idleReaders)
        closeConnection(conn);
    if (m_writer)
        closeConnection(m_writer);
}

Database::Connection* Database::openConnection(bool writer) {
    auto conn = std::make_unique<Connection>();
    conn->writer = writer;
    // NOMUTEX drops SQLite's own locking, so a connection may be used by one thread at a time.
    // Only the writer may create the file, which is why open() opens it first.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (writer ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(m_path.c_str(), &conn->db, flags, nullptr) != SQLITE_OK) {
        const std::string message = conn->db ? sqlite3_errmsg(conn->db) : "out of memory";
        // SQLite can hand out a handle even when opening fails, and it has to be closed too.
        sqlite3_close(conn->db);
        throw DbError("无法打开数据库 " + m_path + ": " + message);
    }
    sqlite3_busy_timeout(conn->db, 5000);
    try {
        // Automatic checkpoints are off because checkpointLoop() does them away from the writer.
        // WAL mode is stored in the file, so readers need not set it.
        if (writer)
            execOn(conn->db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; "
                             "PRAGMA wal_autocheckpoint=0;");
        else // a write that reaches a reader fails instead of racing the writer
            execOn(conn->db, "PRAGMA foreign_keys=ON; PRAGMA query_only=1;");
    } catch (...) {
        sqlite3_close(conn->db);
        throw;
    }
    return conn.release();
}

void Database::closeConnection(Connection* conn) {
    // sqlite3_close() refuses while statements exist, so they are finalized first.
    for (auto& [sql, stmt] : conn->cache)
        sqlite3_finalize(stmt);
    sqlite3_close(conn->db);
    delete conn;
}

void Database::open(const std::string& path) {
    // SQLite counts its allocations under one process-wide lock, which every reader would queue on;
    // nothing here reads those counts. Only possible before SQLite's first use.
    static std::once_flag noMemoryCounts;
    std::call_once(noMemoryCounts, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    m_path = path;
    // Opened before the threads start: writerLoop() reads m_writer at once, and a failure here
    // throws while there is no thread to stop.
    m_writer = openConnection(true);
    m_wakerThread = std::thread([this] { wakerLoop(); });
    m_writerThread = std::thread([this] { writerLoop(); });
    m_checkpointer = std::thread([this] { checkpointLoop(); });
}

// Runs job on the writer thread and returns after its commit, or rethrows its error here. From
// inside a write job it runs directly, since queueing would make the writer wait for itself.
void Database::write(const std::function<void()>& job) {
    if (t_owner == this) {
        if (!t_conn->writer)
            throw DbError("a read session cannot write");
        runNested(job);
        return;
    }
    // Shared with the writer and the waker, so waking it never touches a job already gone.
    const auto queued = std::make_shared<Job>();
    queued->run = &job;
    bool wake = false;
    {
        std::lock_guard lock(m_queueMutex);
        if (m_writerStopping)
            throw DbError("the database is closing");
        // Only the job that finds the queue empty signals. The writer takes the whole queue at
        // once, so later jobs are covered by that signal.
        wake = m_queue.empty();
        m_queue.push_back(queued);
        // Just a hint for the spinning writer; the mutex guards the queue itself, so relaxed order
        // is enough.
        m_queued.store(true, std::memory_order_relaxed);
    }
    if (wake)
        m_queueCv.notify_one();
    queued->done.acquire();
    if (queued->error)
        std::rethrow_exception(queued->error);
}

// Limits a failure to this job: if a job catches the error of a write() nested in it, only the
// inner changes are gone. ROLLBACK TO leaves the savepoint in place, hence the RELEASE after it.
// Equal names may nest, as SQLite picks the innermost.
void Database::runNested(const std::function<void()>& job) {
    query("SAVEPOINT job").run();
    try {
        job();
    } catch (...) {
        query("ROLLBACK TO job").run();
        query("RELEASE job").run();
        throw;
    }
    query("RELEASE job").run();
}

void Database::writerLoop() {
    // With this binding, query() and read() inside a job use the writer's connection.
    t_owner = this;
    t_conn = m_writer;
    std::vector<std::shared_ptr<Job>> batch;
    for (;;) {
        // Under load the next write comes within moments: waiting for it awake saves the writer
        // a wake-up, which on a busy machine can cost more than the batch itself.
        const auto spinUntil = std::chrono::steady_clock::now() + kWriterSpin;
        while (!m_queued.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < spinUntil)
            for (int i = 0; i < 32; ++i)
                __builtin_ia32_pause();
        {
            std::unique_lock lock(m_queueMutex);
            m_queueCv.wait(lock, [this] { return m_writerStopping || !m_queue.empty(); });
            // The stop flag alone does not end the loop, so jobs queued before it are still
            // written.
            if (m_queue.empty())
                return; // stopping, and nothing is left to write
            batch.swap(m_queue);
            m_queued.store(false, std::memory_order_relaxed);
        }
        runBatch(batch);
        // Waking the requests costs the kernel more than the batch itself: the waker does it
        // while the writer goes on with the next batch.
        bool wake = false;
        {
            std::lock_guard lock(m_wakeMutex);
            wake = m_toWake.empty();
            m_toWake.insert(m_toWake.end(), batch.begin(), batch.end());
        }
        if (wake)
            m_wakeCv.notify_one();
        batch.clear();
    }
}

void Database::wakerLoop() {
    std::vector<std::shared_ptr<Job>> done;
    for (;;) {
        {
            std::unique_lock lock(m_wakeMutex);
            m_wakeCv.wait(lock, [this] { return m_wakerStopping || !m_toWake.empty(); });
            if (m_toWake.empty())
                return;
            done.swap(m_toWake);
        }
        // The shared pointer keeps the job alive through release(), even if its caller has already
        // woken and dropped its own.
        for (const auto& job : done)
            job->done.release();
        done.clear();
    }
}

// One transaction with a savepoint per job. If the second of three jobs throws, the first and
// third are still committed and only the second caller gets an error.
void Database::runBatch(const std::vector<std::shared_ptr<Job>>& batch) {
    // Every job sees the writes of the jobs before it; none is answered before the commit.
    auto failAll = [&batch](size_t upTo, const std::exception_ptr& error) {
        // A job that failed by itself keeps its own error.
        for (size_t i = 0; i < upTo; ++i)
            if (!batch[i]->error)
                batch[i]->error = error;
    };
    try {
        // IMMEDIATE takes the write lock now, so a lock conflict shows before any job has run.
        query("BEGIN IMMEDIATE").run();
    } catch (...) {
        failAll(batch.size(), std::current_exception());
        return;
    }
    for (size_t i = 0; i < batch.size(); ++i) {
        try {
            runNested(*batch[i]->run);
        } catch (...) {
            batch[i]->error = std::current_exception();
        }
        // Some errors (a full disk, an I/O error) end the whole transaction: the jobs before
        // this one lost their writes too, and the rest start a new one.
        if (sqlite3_get_autocommit(m_writer->db)) {
            // If job 2 of 5 ends the transaction, jobs 0 to 2 are reported as failed and jobs 3
            // and 4 continue in a new one.
            failAll(i + 1, std::make_exception_ptr(DbError("写入失败，事务已回滚")));
            try {
                query("BEGIN IMMEDIATE").run();
            } catch (...) {
                failAll(batch.size(), std::current_exception());
                return;
            }
        }
    }
    try {
        query("COMMIT").run();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // A failed commit can leave the transaction open, and the next batch could not begin
        // inside it.
        if (!sqlite3_get_autocommit(m_writer->db))
            sqlite3_exec(m_writer->db, "ROLLBACK", nullptr, nullptr, nullptr);
        failAll(batch.size(), error);
    }
}

Database::Session Database::read() {
    // A nested read shares the connection already bound. In a write job that is the writer, so the
    // job sees its own uncommitted changes.
    if (t_owner == this)
        return Session(this, nullptr);
    Connection* conn = nullptr;
    {
        std::lock_guard lock(m_poolMutex);
        if (!m_idleReaders.empty()) {
            conn = m_idleReaders.back();
            m_idleReaders.pop_back();
        }
    }
    // Opened outside the lock, so other threads can take and return readers meanwhile.
    if (!conn)
        conn = openConnection(false);
    t_owner = this;
    t_conn = conn;
    return Session(this, conn);
}

// Must run on the thread that called read(), because it clears that thread's binding. Readers
// beyond the idle limit are closed, again outside the lock.
void Database::release(Connection* conn) {
    t_owner = nullptr;
    t_conn = nullptr;
    // A snapshot left open (an exception between begin and commit) must not outlive its session.
    if (!sqlite3_get_autocommit(conn->db))
        sqlite3_exec(conn->db, "ROLLBACK", nullptr, nullptr, nullptr);
    {
        std::lock_guard lock(m_poolMutex);
        if (m_idleReaders.size() < kMaxIdleReaders) {
            m_idleReaders.push_back(conn);
            return;
        }
    }
    closeConnection(conn);
}

Database::Connection& Database::bound() {
    if (t_owner != this || !t_conn)
        throw DbError("no database session on this thread");
    return *t_conn;
}

// Uses a connection of its own, outside the pool. A passive checkpoint copies what it can without
// waiting for readers or the writer, and the next pass takes up the rest.
void Database::checkpointLoop() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    sqlite3_busy_timeout(db, 1000);
    bool walOpen = false;
    std::unique_lock lock(m_stopMutex);
    while (!m_stopping) {
        m_stopCv.wait_for(lock, std::chrono::milliseconds(500));
        // The lock is free during the checkpoint, so the destructor can set the flag; the loop
        // condition sees it afterwards.
        lock.unlock();
        // A connection sees the log only once it has read: until then a checkpoint does nothing.
        int logFrames = -1;
        if (!walOpen)
            walOpen = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) ==
                      SQLITE_OK;
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, nullptr);
        // A log size of -1 means the checkpoint did not reach the log, so the next pass reads
        // again first.
        walOpen = logFrames >= 0;
        lock.lock();
    }
    sqlite3_close(db);
}

int Database::schemaVersion() {
    auto session = read();
    auto q = query("PRAGMA user_version");
    return q.next() ? int(q.integer(0)) : 0;
}

// Applies the sections newer than the file's version in ascending order, wherever they stand in
// the text. At version 2, a schema with sections 1 to 3 runs only the third. Lines before the
// first marker are ignored, so numbering starts at 1.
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
    // Each section is one job: it lands whole with its version number, or not at all.
    for (const auto& [version, sql] : sections) {
        write([&, version = version, &sql = sql] {
            // Checked inside the job, so the check and the change belong to the same transaction.
            if (schemaVersion() >= version)
                return;
            // execOn() because a section holds many statements and its text is temporary, which
            // the cache in query() does not allow.
            execOn(m_writer->db, sql);
            execOn(m_writer->db, "PRAGMA user_version = " + std::to_string(version));
        });
    }
}

// The cache compares addresses, so sql must be a literal or other text that never changes or
// moves. Two live queries with the same literal on one connection share one statement: using the
// second disturbs the first, for example in a loop over its rows.
Query Database::query(const char* sql) {
    Connection& conn = bound();
    auto it = conn.cache.find(sql);
    if (it == conn.cache.end()) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(conn.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            throw DbError(sqlite3_errmsg(conn.db));
        it = conn.cache.emplace(sql, stmt).first;
    }
    return Query(it->second);
}

// A BEGIN or COMMIT inside a job would break the transaction that the whole batch shares.
static void requireReader(bool writer) {
    if (writer)
        throw DbError("write jobs run in the writer's own transaction");
}

// Lets several queries see one state of the data; the snapshot is taken at the first read after
// this.
void Database::begin() {
    requireReader(bound().writer);
    query("BEGIN").run();
}
void Database::commit() {
    requireReader(bound().writer);
    query("COMMIT").run();
}
void Database::rollback() {
    requireReader(bound().writer);
    // Does nothing without an open transaction, so it may follow a commit.
    if (!sqlite3_get_autocommit(bound().db))
        query("ROLLBACK").run();
}
// Belongs to the bound connection, so call it in the same job, straight after the insert.
int64_t Database::lastInsertId() {
    return sqlite3_last_insert_rowid(bound().db);
}
// Counts the rows of the latest INSERT, UPDATE or DELETE on the bound connection; a SELECT in
// between does not alter it.
int Database::changes() {
    return sqlite3_changes(bound().db);
}

} // namespace mivora::service
