#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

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
    // The result column of that name (the alias, or the bare column name), looked for from `from`
    // round to it; -1 when there is none.
    int column(const char* name, int from = 0) const;

private:
    sqlite3_stmt* m_stmt;
};

// The service's SQLite database in WAL mode. Every write runs on one writer thread that owns
// the writer connection: requests queue their writes as jobs, and the thread runs whatever has
// gathered as one transaction (each job under its own savepoint) and commits it once before it
// answers them all. Reads run side by side on a pool of reader connections and never wait for
// the writer. query() and the transaction calls use the connection bound to the calling thread:
// the writer inside a job, a reader inside a read session.
class Database {
    struct Connection;
    struct Job;

public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;

    // Holds a reader for the calling thread until it goes out of scope. A session opened while
    // the thread already holds one of this database (or runs a write job) shares it.
    class Session {
    public:
        Session(Session&& other) noexcept;
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;
        ~Session();

    private:
        friend class Database;
        Session(Database* db, Connection* conn)
            : m_db(db)
            , m_conn(conn) {}
        Database* m_db = nullptr;
        Connection* m_conn = nullptr; // null when this session only shares an outer one
    };

    void open(const std::string& path);         // throws DbError
    void migrate(const std::string& schemaSql); // applies "-- version N" sections
    int schemaVersion();

    // Runs job on the writer, after every write queued before it, and returns once its writes are
    // committed. A job that throws has its own writes undone; its exception is rethrown here. Jobs
    // are one at a time, so a check and the write it allows stay one step. Throws when called
    // inside a read session (a read cannot turn into a write); inside a job it runs at once.
    void write(const std::function<void()>& job);
    // A reader: sees the last committed state; any write through it fails.
    Session read();

    Query query(const char* sql);
    // One snapshot for several reads of a read session. Write jobs need none: the writer's
    // transaction is its own.
    void begin();
    void commit();
    void rollback();
    int64_t lastInsertId();
    int changes();

private:
    Connection* openConnection(bool writer);
    void closeConnection(Connection* conn);
    Connection& bound();
    void release(Connection* conn);
    void runNested(const std::function<void()>& job);
    void writerLoop();
    void wakerLoop();
    void runBatch(const std::vector<std::shared_ptr<Job>>& batch);
    void checkpointLoop();

    static thread_local Database* t_owner;
    static thread_local Connection* t_conn;

    std::string m_path;
    Connection* m_writer = nullptr;
    std::mutex m_poolMutex;
    std::vector<Connection*> m_idleReaders;

    std::mutex m_queueMutex;
    std::condition_variable m_queueCv;
    std::vector<std::shared_ptr<Job>> m_queue;
    std::atomic<bool> m_queued{false}; // m_queue is not empty
    bool m_writerStopping = false;
    std::thread m_writerThread;
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeCv;
    std::vector<std::shared_ptr<Job>> m_toWake; // committed jobs whose requests still sleep
    bool m_wakerStopping = false;
    std::thread m_wakerThread;

    // Checkpoints (and their syncs) run on a connection of their own, beside the writer.
    std::thread m_checkpointer;
    std::mutex m_stopMutex;
    std::condition_variable m_stopCv;
    bool m_stopping = false;
};

} // namespace mivora::service
