/*
 * Keeps one Node child process alive and passes it jobs as JSON lines over pipes, one at a time.
 * run() waits for m_turn, makes sure a live worker is there, writes the job under a new id and
 * reads lines until the matching answer or the deadline. A crash, a hang or too much memory ends
 * in stopLocked, and the next job starts a new process. The Locked methods and readLine need
 * m_turn held; m_queue covers just the count of waiting jobs.
 */
#include "service/tool_worker.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mivora::service {

namespace {

long long toolNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ApiError toolFailed() {
    return ApiError(400, kCodeFailed, ToolWorker::kFailed);
}

} // namespace

// node and script stay empty unless Node, both packages and worker.mjs are all found, so a partial
// installation is not used.
ToolWorker::Settings ToolWorker::find(const std::string& toolsDir, const std::string& root,
                                      const std::string& logPath) {
    Settings s;
    s.root = root;
    s.logPath = logPath;
    const QString dir = QString::fromStdString(toolsDir);
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const bool modules =
        QFileInfo::exists(dir + QStringLiteral("/node_modules/@gutenye/ocr-node/package.json")) &&
        QFileInfo::exists(dir + QStringLiteral("/node_modules/@imgly/background-removal-node/"
                                               "package.json"));
    if (!node.isEmpty() && modules && QFileInfo::exists(dir + QStringLiteral("/worker.mjs"))) {
        s.node = QFileInfo(node).canonicalFilePath().toStdString();
        s.script = QFileInfo(dir + QStringLiteral("/worker.mjs")).canonicalFilePath().toStdString();
    }
    return s;
}

// m_closing is set first so that a readLine in progress gives up within about a second. The thread
// is joined before m_turn is taken, because it needs that lock itself and joining while holding it
// could hang.
ToolWorker::~ToolWorker() {
    m_closing = true;
    if (m_ahead.joinable())
        m_ahead.join();
    std::lock_guard turn(m_turn);
    stopLocked();
}

// Holding m_turn through the start makes a job that arrives meanwhile wait and then use this
// worker. m_ahead stays joinable until the destructor, so further calls do nothing.
void ToolWorker::startAhead() {
    if (!available() || m_ahead.joinable())
        return;
    m_ahead = std::thread([this] {
        std::lock_guard turn(m_turn);
        std::string error;
        if (m_pid == 0 && !m_closing)
            startLocked(error); // a failure is logged; the first job tries again
    });
}

int ToolWorker::pid() {
    std::unique_lock turn(m_turn, std::try_to_lock);
    return m_pid; // a racy read is fine for a diagnostic
}

// The second number in statm counts resident pages: 25600 pages of 4096 bytes are 104857600 bytes.
// A process that is gone gives 0, which passes the limit in readLine.
int64_t ToolWorker::residentBytes(int pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/statm", pid);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[128] = {};
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    long long size = 0, resident = 0;
    if (n <= 0 || std::sscanf(text, "%lld %lld", &size, &resident) != 2)
        return 0;
    return int64_t(resident) * int64_t(sysconf(_SC_PAGESIZE));
}

void ToolWorker::copyLog(int fd) {
    // Past the bound the log moves aside (replacing the older one) and a fresh one starts, so the
    // two files never hold more than twice the bound.
    const std::string& path = m_settings.logPath;
    const int64_t bound = std::max<int64_t>(m_settings.logMaxBytes, 1);
    int log = -1;
    int64_t size = 0;
    const auto reopen = [&] {
        if (log >= 0)
            close(log);
        log = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        struct stat st {};
        size = log >= 0 && fstat(log, &st) == 0 ? int64_t(st.st_size) : 0;
    };
    char chunk[16384];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // A failed open is tried again with the next chunk. The pipe is drained even without a
        // log, since a full one would block the worker.
        if (log < 0)
            reopen();
        // With a bound of 10000, 9000 bytes in the file and 2000 read, the sum of 11000 moves the
        // file aside and the new chunk starts a fresh one. An empty file is not moved.
        if (size > 0 && size + got > bound) {
            std::rename(path.c_str(), (path + ".1").c_str());
            reopen();
        }
        const size_t keep = size_t(std::min<int64_t>(got, bound));
        if (log >= 0 && write(log, chunk + (got - ssize_t(keep)), keep) > 0)
            size += int64_t(keep);
    }
    if (log >= 0)
        close(log);
    close(fd);
}

// No worker may be running, since the pid, the pipe ends and m_logCopier are overwritten, and
// assigning to a joinable std::thread terminates the program. True means the ready line was seen.
bool ToolWorker::startLocked(std::string& error) {
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0)
        return error = "pipe", false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]), close(in[1]);
        return error = "pipe", false;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(in[0]), close(in[1]), close(out[0]), close(out[1]);
        return error = "pipe", false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // Nothing of the service (sockets, database) reaches the worker.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Group 0 gives the worker a group of its own, numbered by its pid, so stopLocked can also
    // kill the children in it. Blocked and ignored signals would survive exec, hence the empty
    // mask and the default SIGPIPE.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t none, defaults;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    std::string node = m_settings.node, script = m_settings.script, root = m_settings.root;
    std::string heap = "--max-old-space-size=" + std::to_string(m_settings.heapMb);
    // The heap option stands before the script so that Node takes it as its own; root becomes the
    // script's first argument.
    char* argv[] = {node.data(), heap.data(), script.data(), root.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, node.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // Without these closes the service's own copies would keep the pipes open, and the worker's
    // death would not show as end of file.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (rc != 0) {
        close(in[1]), close(out[0]), close(err[0]);
        return error = std::string("spawn: ") + std::strerror(rc), false;
    }
    m_logCopier = std::thread([this, fd = err[0]] { copyLog(fd); });
    m_pid = pid;
    m_in = in[1];
    m_out = out[0];
    m_buffer.clear();
    // The worker says it is ready once its models are loaded.
    std::string line;
    const long long deadline = toolNowMs() + m_settings.startSeconds * 1000LL;
    while (readLine(line, deadline)) {
        const Json message = Json::parse(line, nullptr, false);
        if (message.is_object() && message.value("ready", false)) {
            if (m_settings.log)
                m_settings.log("工具进程已启动: pid " + std::to_string(pid));
            return true;
        }
    }
    error = "the worker did not become ready";
    if (m_settings.log && !m_closing)
        m_settings.log("[错误] 工具进程未能启动，详见 " + m_settings.logPath);
    stopLocked();
    return false;
}

// Each step is guarded, so this may run with no worker. The test of m_pid matters because kill
// with 0 signals the service's own group. Killing comes before the join, as copyLog ends when the
// stderr pipe closes, and waitpid leaves no zombie.
void ToolWorker::stopLocked() {
    if (m_pid > 0) {
        kill(-m_pid, SIGKILL);
        kill(m_pid, SIGKILL);
        while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (m_logCopier.joinable())
        m_logCopier.join(); // its pipe closed with the worker
    if (m_in >= 0)
        close(m_in);
    if (m_out >= 0)
        close(m_out);
    m_pid = 0;
    m_in = m_out = -1;
    m_buffer.clear();
}

// Polls without waiting. Pending output moves to m_buffer and the loop looks again, because a
// hang-up counts only once the pipe is empty.
bool ToolWorker::aliveLocked() {
    // Its end of the pipe closes when it dies, whoever reaps it.
    for (;;) {
        pollfd p{m_out, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0)
            return true;
        if (!(p.revents & POLLIN))
            return false; // hung up or failed with nothing left to read
        char chunk[4096];
        const ssize_t got = read(m_out, chunk, sizeof chunk);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return false;
        m_buffer.append(chunk, size_t(got)); // a stray line; dropped by id later
    }
}

// A complete line in m_buffer is returned before the deadline is looked at; what follows it stays
// for the next call. False means deadline, closing, end of file, a failed read, over 16 MiB
// without a newline or, for a job, too much memory. Both callers then stop the worker.
bool ToolWorker::readLine(std::string& line, long long deadlineMs, bool job) {
    for (;;) {
        const auto nl = m_buffer.find('\n');
        if (nl != std::string::npos) {
            line = m_buffer.substr(0, nl);
            m_buffer.erase(0, nl + 1);
            return true;
        }
        if (m_buffer.size() > (size_t(16) << 20))
            return false; // no answer is this long
        // Looked at about once a second: a picture that makes the tool grow stops it, not the machine.
        if (job && residentBytes(m_pid) > m_settings.maxRssBytes) {
            if (m_settings.log)
                m_settings.log("[错误] 工具进程内存超过上限 " + std::to_string(m_settings.maxRssBytes >> 20) +
                               "MB: pid " + std::to_string(m_pid));
            return false;
        }
        const long long left = deadlineMs - toolNowMs();
        if (left <= 0 || m_closing)
            return false;
        pollfd p{m_out, POLLIN, 0};
        const int n = poll(&p, 1, int(std::min<long long>(left, 1000)));
        if (n < 0 && errno != EINTR)
            return false;
        if (n <= 0)
            continue;
        char chunk[65536];
        const ssize_t got = read(m_out, chunk, sizeof chunk);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return false;
        m_buffer.append(chunk, size_t(got));
    }
}

Json ToolWorker::run(Json job) {
    if (!available())
        throw toolFailed();
    {
        std::lock_guard lock(m_queue);
        // Counts jobs waiting for m_turn, not the one running: with maxWaiting 2, one runs, two
        // wait and a fourth is refused at once.
        if (m_waiting >= m_settings.maxWaiting)
            throw ApiError::tooMany(kBusy);
        ++m_waiting;
    }
    std::unique_lock turn(m_turn);
    {
        std::lock_guard lock(m_queue);
        --m_waiting;
    }
    // A worker that died between jobs is replaced before this job goes out.
    if (m_pid > 0 && !aliveLocked()) {
        if (m_settings.log)
            m_settings.log("[错误] 工具进程已退出: pid " + std::to_string(m_pid));
        stopLocked();
    }
    std::string error;
    if (m_pid == 0 && !startLocked(error))
        throw toolFailed();
    const long long id = ++m_nextId;
    // Replaces any id the caller set. dump() escapes newlines inside strings, so the job stays on
    // one line.
    job["id"] = id;
    const std::string text = job.dump() + "\n";
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = write(m_in, text.data() + sent, text.size() - sent);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            stopLocked();
            throw toolFailed();
        }
        sent += size_t(n);
    }
    const long long deadline = toolNowMs() + m_settings.jobSeconds * 1000LL;
    std::string line;
    while (readLine(line, deadline, true)) {
        Json answer = Json::parse(line, nullptr, false);
        // Output buffered by aliveLocked, or text that is not JSON, fails this test and is
        // skipped.
        if (!answer.is_object() || answer.value("id", Json()) != Json(id))
            continue; // a stray line
        // The worker did answer, so it is kept for the next job and just this one fails.
        if (!answer.value("ok", false))
            throw toolFailed();
        answer.erase("id");
        answer.erase("ok");
        return answer;
    }
    // Crashed, hung or overran: it goes, and the next job starts a fresh one.
    if (m_settings.log)
        m_settings.log("[错误] 工具进程无应答或已退出，已结束: pid " + std::to_string(m_pid));
    stopLocked();
    throw toolFailed();
}

} // namespace mivora::service
