#pragma once
#include "service/api_error.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace mivora::service {

// The Node process that runs the image tools (background removal, text recognition). Started on
// the first job (or ahead of it, startAhead) with an argument list (no shell), it gets one job at a
// time; callers beyond the running one wait in line, at most maxWaiting of them. A worker that
// crashes, answers nonsense, overruns its time or grows past its memory bound is killed; the next
// job starts a fresh one. What it writes to stderr goes to its log, which rotates: the log and one
// older file, each at most logMaxBytes.
class ToolWorker {
public:
    struct Settings {
        std::string node;   // absolute path of the node executable
        std::string script; // worker.mjs
        std::string root;   // the only folder whose files the worker may read and write
        std::string logPath;
        int jobSeconds = 60;
        int startSeconds = 180; // loading the models
        int maxWaiting = 8;
        int heapMb = 512;                       // the JavaScript heap (--max-old-space-size)
        int64_t maxRssBytes = int64_t(4) << 30; // the whole process, models included
        int64_t logMaxBytes = int64_t(4) << 20; // then the log moves to "<log>.1"
        std::function<void(const std::string&)> log;
    };
    // A worker for the tools folder beside the service's sources, or none when node or the
    // modules are missing.
    static Settings find(const std::string& toolsDir, const std::string& root, const std::string& logPath);

    explicit ToolWorker(Settings settings)
        : m_settings(std::move(settings)) {}
    ~ToolWorker();
    ToolWorker(const ToolWorker&) = delete;
    ToolWorker& operator=(const ToolWorker&) = delete;

    bool available() const { return !m_settings.node.empty() && !m_settings.script.empty(); }
    // Runs one job ({"op", "input", "output"}); its answer without "id". Throws ApiError: busy
    // (too many waiting), or failed (crash, time-out, an error of the tool).
    Json run(Json job);
    // Process id of the running worker, 0 when none.
    int pid();
    // Resident bytes of a process, 0 when it is gone.
    static int64_t residentBytes(int pid);
    // Starts the worker on a thread of its own, so the first job finds its models loaded; a job
    // that comes meanwhile waits for the start. Once; nothing when the worker is not installed.
    void startAhead();

    static constexpr const char* kBusy = "工具繁忙，请稍后再试";
    static constexpr const char* kFailed = "处理失败，请稍后再试";

private:
    bool startLocked(std::string& error);
    void stopLocked();
    // False when the worker has gone (its output closed).
    bool aliveLocked();
    // Next line from the worker within the deadline (steady milliseconds); false on EOF, time-out
    // or, while a job runs, the worker past its memory bound.
    bool readLine(std::string& line, long long deadlineMs, bool job = false);
    // Copies the worker's stderr into its log until the worker's end closes.
    void copyLog(int fd);

    Settings m_settings;
    std::mutex m_queue; // guards m_waiting
    int m_waiting = 0;
    std::mutex m_turn; // held by the job that talks to the worker
    int m_pid = 0;
    int m_in = -1, m_out = -1;
    std::thread m_logCopier;
    std::string m_buffer;
    long long m_nextId = 0;
    std::thread m_ahead;
    std::atomic<bool> m_closing{false}; // ends a start that is still waiting for the worker
};

} // namespace mivora::service
