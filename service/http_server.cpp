#include "service/http_server.h"

#include "service/query_params.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <strings.h>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace mivora::service {

namespace {
using Clock = std::chrono::steady_clock;

// A streamed body waits in memory up to this much before its connection stops reading.
constexpr size_t kStreamHighWater = 1 << 20;

const char* reasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 415:
        return "Unsupported Media Type";
    case 416:
        return "Range Not Satisfiable";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Unknown";
    }
}

bool safeHeaderText(const std::string& text) {
    return text.find_first_of("\r\n", 0) == std::string::npos && text.find('\0') == std::string::npos;
}

class WorkerPool {
public:
    explicit WorkerPool(int count) {
        for (int i = 0; i < std::max(1, count); ++i)
            m_threads.emplace_back([this] { run(); });
    }
    ~WorkerPool() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (auto& t : m_threads)
            t.join();
    }
    void post(std::function<void()> job) {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

private:
    void run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

// One TCP connection as the deadlines and the per-address caps see it; guarded by Impl::bookMutex
// except target, which only the event loop touches.
struct Conn {
    // Head: from accept (or the previous answer) to a complete head. Body: a body is arriving.
    // Busy: a worker has the request, or its answer is going out.
    enum class Phase { Head, Body, Busy };

    int fd = -1;
    std::string address; // the client's address bytes
    std::string target;  // of the request whose head is being read
    Phase phase = Phase::Busy;
    std::list<Conn*>::iterator inAddress, inAll; // its place in the lists of its phase
    Clock::time_point headDeadline, requestDeadline;
    bool gathering = false; // a gathered body: the whole-request deadline applies
    size_t gathered = 0;    // its bytes counted against the global cap
    bool uploading = false; // an upload's body: the minimum rate applies
    Clock::time_point windowStart;
    int64_t windowBytes = 0;
    Clock::time_point lastByte; // of the body
    bool cut = false;
};

// The unfinished heads and bodies of one client address, oldest first.
struct AddressLoad {
    std::list<Conn*> heads;
    std::list<Conn*> bodies;
};

std::string addressKey(const sockaddr* sa) {
    if (!sa)
        return std::string();
    if (sa->sa_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in*>(sa)->sin_addr;
        return std::string(reinterpret_cast<const char*>(&a), sizeof a);
    }
    if (sa->sa_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr;
        return std::string(reinterpret_cast<const char*>(&a), sizeof a);
    }
    return std::string();
}

// True when the peer shut down its sending side (or the socket failed).
bool peerStoppedSending(int fd) {
    pollfd p{fd, POLLRDHUP, 0};
    return fd >= 0 && ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// Writes all of it; false when the file refused.
bool writeAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= size_t(n);
    }
    return true;
}
} // namespace

bool CaseLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

std::string HttpRequest::get_header_value(const std::string& key) const {
    const auto it = headers.find(key);
    return it == headers.end() ? std::string() : it->second;
}

void HttpResponse::set_header(const std::string& key, const std::string& value) {
    if (safeHeaderText(key) && safeHeaderText(value))
        headers.emplace(key, value);
}

std::string HttpResponse::get_header_value(const std::string& key) const {
    const auto it = headers.find(key);
    return it == headers.end() ? std::string() : it->second;
}

void HttpResponse::set_content(std::string content, const std::string& type) {
    body = std::move(content);
    file.reset();
    headers.erase("Content-Type");
    set_header("Content-Type", type);
}

void HttpResponse::set_file(int fd, int64_t offset, int64_t length, const std::string& type) {
    body.clear();
    file = std::shared_ptr<File>(new File{fd, offset, length}, [](File* f) {
        if (f->fd >= 0)
            ::close(f->fd);
        delete f;
    });
    headers.erase("Content-Type");
    set_header("Content-Type", type);
}

namespace {
// The text every path a pattern matches starts with, so that most routes are passed over without
// running their expression (a route late in the table would otherwise cost every one before it).
std::string literalPrefix(const std::string& pattern) {
    int depth = 0;
    bool inClass = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\')
            ++i;
        else if (inClass)
            inClass = c != ']';
        else if (c == '[')
            inClass = true;
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == '|' && depth == 0)
            return std::string(); // alternatives at the top: no common start
    }
    std::string prefix;
    for (const char c : pattern) {
        if (std::strchr("\\^$.|?*+()[]{}", c)) {
            if ((c == '?' || c == '*' || c == '{') && !prefix.empty())
                prefix.pop_back(); // the character before may be absent
            break;
        }
        prefix += c;
    }
    return prefix;
}
} // namespace

struct HttpServer::Route {
    std::string method;
    std::string prefix;
    std::regex pattern;
    ReadingHandler handler;
    size_t bodyLimit = 0;
    bool reads = false;
    Lane lane = Lane::Quick;
    UploadStart upload;
};

struct HttpServer::Impl {
    enum class Mode { NoBody, Gather, Stream, Spool };
    // An upload: its start runs, then the body goes to the plan's file, then its finish runs.
    enum class Spool { Starting, Receiving, Finishing, Answered };

    struct Exchange {
        Impl* impl = nullptr;
        MHD_Connection* connection = nullptr;
        Conn* conn = nullptr;
        HttpRequest req;
        HttpResponse res;
        const Route* route = nullptr;
        Mode mode = Mode::NoBody;
        Clock::time_point start;
        std::mutex mutex;
        std::condition_variable arrived;
        std::string pending; // gathered body, or streamed bytes not yet pulled
        Spool spool = Spool::Starting;
        UploadPlan plan;
        int64_t received = 0; // upload bytes, the refused piece included
        bool dispatched = false;
        bool working = false; // a job of this request is queued or running
        bool bodyComplete = false;
        bool responseReady = false;
        bool suspended = false;
        bool closed = false;    // the transport is done with this request
        bool abandoned = false; // answered before the body ended: drop the connection
    };
    using ExchangePtr = std::shared_ptr<Exchange>;

    HttpServer& server;
    Limits limits;
    std::vector<Route> routes;
    std::unique_ptr<WorkerPool> pool;
    std::unique_ptr<WorkerPool> waitingPool;
    MHD_Daemon* daemon = nullptr;
    int listenFd = -1;

    // Connections, their phases and the bytes being gathered.
    std::mutex bookMutex;
    std::unordered_set<Conn*> conns;
    std::unordered_map<std::string, AddressLoad> loads;
    std::list<Conn*> heads;  // every address, oldest first
    std::list<Conn*> bodies; // every address, oldest first
    size_t gathered = 0;
    size_t gatherCap = 0;
    size_t openCount = 0; // connections not cut
    size_t headRoom = 0;  // past this many open connections the oldest unfinished head goes

    std::mutex liveMutex;
    std::unordered_set<Exchange*> live;

    std::mutex stopMutex;
    std::condition_variable stopWake;
    bool stopping = false;
    std::thread sweeper;

    explicit Impl(HttpServer& s)
        : server(s) {}

    static Conn* connOf(MHD_Connection* c) {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info ? static_cast<Conn*>(info->socket_context) : nullptr;
    }

    // --- connection phases (bookMutex held) ---

    void leavePhase(Conn& c) {
        const auto load = loads.find(c.address);
        if (c.phase == Conn::Phase::Head) {
            load->second.heads.erase(c.inAddress);
            heads.erase(c.inAll);
        } else if (c.phase == Conn::Phase::Body) {
            load->second.bodies.erase(c.inAddress);
            bodies.erase(c.inAll);
        }
        if (c.phase != Conn::Phase::Busy && load->second.heads.empty() && load->second.bodies.empty())
            loads.erase(load);
        c.phase = Conn::Phase::Busy;
        gathered -= c.gathered;
        c.gathered = 0;
        c.gathering = false;
        c.uploading = false;
    }

    // The socket is shut down; the event loop sees it closed and ends the connection.
    void cut(Conn& c) {
        leavePhase(c);
        if (c.cut)
            return;
        c.cut = true;
        --openCount;
        if (c.fd >= 0)
            ::shutdown(c.fd, SHUT_RDWR);
    }

    void enterHead(Conn& c, Clock::time_point now) {
        leavePhase(c);
        if (c.cut)
            return;
        AddressLoad& load = loads[c.address];
        c.inAddress = load.heads.insert(load.heads.end(), &c);
        c.inAll = heads.insert(heads.end(), &c);
        c.phase = Conn::Phase::Head;
        c.headDeadline = now + std::chrono::seconds(limits.headSeconds);
        c.requestDeadline = now + std::chrono::seconds(limits.requestSeconds);
        // The newcomer stays: a client that sends its head at once always gets its turn.
        if (load.heads.size() > limits.connectionsPerAddress)
            cut(*load.heads.front());
    }

    // The request keeps the deadline its head started with.
    void enterBody(Conn& c, bool gathering) {
        leavePhase(c);
        if (c.cut)
            return;
        AddressLoad& load = loads[c.address];
        c.inAddress = load.bodies.insert(load.bodies.end(), &c);
        c.inAll = bodies.insert(bodies.end(), &c);
        c.phase = Conn::Phase::Body;
        c.gathering = gathering;
        c.lastByte = Clock::now();
        if (load.bodies.size() > limits.connectionsPerAddress)
            cut(*load.bodies.front());
    }

    void toBusy(Conn* c) {
        if (!c)
            return;
        std::lock_guard lock(bookMutex);
        leavePhase(*c);
    }

    // Counts a gathered body's growth; past the global cap the oldest gathered bodies go. False when
    // this one went too.
    bool countGathered(Conn* c, size_t before, size_t after) {
        if (!c)
            return true;
        std::lock_guard lock(bookMutex);
        if (c->cut)
            return false;
        c->lastByte = Clock::now();
        if (after <= before)
            return true;
        c->gathered += after - before;
        gathered += after - before;
        for (auto it = bodies.begin(); gathered > gatherCap && it != bodies.end();) {
            Conn& other = **it++;
            if (other.gathering)
                cut(other);
        }
        return !c->cut;
    }

    // --- callbacks on the event loop ---

    static void onConnection(void* cls, MHD_Connection* c, void** socketContext,
                             MHD_ConnectionNotificationCode code) {
        auto* self = static_cast<Impl*>(cls);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* conn = new Conn;
            if (const MHD_ConnectionInfo* info =
                    MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD))
                conn->fd = info->connect_fd;
            if (const MHD_ConnectionInfo* info =
                    MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS))
                conn->address = addressKey(info->client_addr);
            *socketContext = conn;
            std::lock_guard lock(self->bookMutex);
            self->conns.insert(conn);
            ++self->openCount;
            self->enterHead(*conn, Clock::now());
            // Unfinished heads are what a crowd of slow clients holds; at the limit the oldest goes.
            if (self->openCount > self->headRoom && !self->heads.empty())
                self->cut(*self->heads.front());
        } else if (*socketContext) {
            auto* conn = static_cast<Conn*>(*socketContext);
            {
                std::lock_guard lock(self->bookMutex);
                self->leavePhase(*conn);
                if (!conn->cut)
                    --self->openCount;
                self->conns.erase(conn);
            }
            delete conn;
            *socketContext = nullptr;
        }
    }

    static void* onUri(void*, const char* uri, MHD_Connection* c) {
        if (Conn* conn = connOf(c))
            conn->target = uri ? uri : "";
        return nullptr;
    }

    static void onCompleted(void* cls, MHD_Connection* c, void** conCls, MHD_RequestTerminationCode) {
        auto* self = static_cast<Impl*>(cls);
        if (Conn* conn = connOf(c)) {
            std::lock_guard lock(self->bookMutex);
            self->enterHead(*conn, Clock::now());
        }
        auto* holder = static_cast<ExchangePtr*>(*conCls);
        if (!holder)
            return;
        const ExchangePtr ex = *holder;
        {
            std::lock_guard lock(ex->mutex);
            ex->closed = true;
            // An upload cut short still ends on a worker, so it can put away what it holds.
            if (ex->mode == Mode::Spool && ex->spool == Spool::Receiving) {
                ex->spool = Spool::Finishing;
                self->postFinish(ex, UploadEnd{UploadEnd::How::Gone, ex->received});
            }
        }
        ex->arrived.notify_all();
        {
            std::lock_guard lock(self->liveMutex);
            self->live.erase(ex.get());
        }
        delete holder;
        *conCls = nullptr;
    }

    static MHD_Result onAccess(void* cls, MHD_Connection* c, const char* url, const char* method,
                               const char* version, const char* upload, size_t* uploadSize, void** conCls) {
        auto* self = static_cast<Impl*>(cls);
        if (!*conCls)
            return self->begin(c, url, method, version, conCls);
        ExchangePtr ex = *static_cast<ExchangePtr*>(*conCls);
        return self->proceed(ex, upload, uploadSize);
    }

    // --- request handling ---

    static MHD_Result collectHeader(void* cls, MHD_ValueKind, const char* key, const char* value) {
        auto* req = static_cast<HttpRequest*>(cls);
        req->headers.emplace(key ? key : "", value ? value : "");
        return MHD_YES;
    }

    const Route* findRoute(HttpRequest& req) const {
        const std::string method = req.method == "HEAD" ? "GET" : req.method;
        for (const Route& r : routes)
            if (r.method == method && req.path.compare(0, r.prefix.size(), r.prefix) == 0 &&
                std::regex_match(req.path, req.matches, r.pattern))
                return &r;
        return nullptr;
    }

    MHD_Result begin(MHD_Connection* c, const char* url, const char* method, const char* version,
                     void** conCls) {
        auto ex = std::make_shared<Exchange>();
        ex->impl = this;
        ex->connection = c;
        ex->start = Clock::now();
        ex->conn = connOf(c);
        HttpRequest& req = ex->req;
        if (ex->conn) {
            req.target = std::move(ex->conn->target);
            ex->conn->target.clear();
        }
        toBusy(ex->conn);
        if (req.target.empty())
            req.target = url ? url : "/";
        *conCls = new ExchangePtr(ex);
        {
            std::lock_guard lock(liveMutex);
            live.insert(ex.get());
        }
        req.method = method ? method : "";
        req.version = version ? version : "";
        req.path = percentDecode(req.target.substr(0, req.target.find('?')), false);
        MHD_get_connection_values(c, MHD_HEADER_KIND, &Impl::collectHeader, &req);
        if (const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
            info && info->client_addr) {
            char text[INET6_ADDRSTRLEN] = {};
            const sockaddr* sa = info->client_addr;
            if (sa->sa_family == AF_INET)
                ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(sa)->sin_addr, text, sizeof text);
            else if (sa->sa_family == AF_INET6)
                ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr, text,
                            sizeof text);
            req.remote_addr = text;
        }

        size_t headBytes = req.method.size() + req.target.size() + req.version.size() + 4;
        for (const auto& [k, v] : req.headers)
            headBytes += k.size() + v.size() + 4;
        const bool chunked = req.has_header("Transfer-Encoding");
        const bool hasLength = req.has_header("Content-Length");
        const std::string length = req.get_header_value("Content-Length");
        const bool hasBody = chunked || (hasLength && length.find_first_not_of('0') != std::string::npos);
        if (req.headers.size() > limits.headerLines || headBytes > limits.headerBytes)
            return answerNow(ex, 431, true);
        // Two framings at once is how requests are smuggled past a proxy: never guess which one.
        if (chunked && hasLength)
            return answerNow(ex, 400, true);
        // Nothing this service takes is compressed; a compressed body could inflate past any limit.
        const std::string encoding = req.get_header_value("Content-Encoding");
        if (req.has_header("Content-Encoding") && encoding != "identity")
            return answerNow(ex, 415, true);
        if (server.m_preRouting && server.m_preRouting(req, ex->res) == HttpServer::HandlerResponse::Handled)
            return queueEarly(ex, hasBody);
        ex->route = findRoute(req);
        if (!ex->route) // a body for nobody is never read
            return answerNow(ex, 404, hasBody);
        if (ex->route->upload) {
            // The start decides before any byte of the body is read; none is read meanwhile.
            ex->mode = hasBody ? Mode::Spool : Mode::NoBody;
            ex->dispatched = true; // its own jobs take it from here
            if (hasBody)
                enterBodyOf(ex, false);
            post(*pool, ex, [](const ExchangePtr& e) { e->impl->startUpload(e); });
        } else if (!hasBody || !ex->route->reads) {
            ex->mode = Mode::NoBody;
            dispatch(ex);
        } else if (ex->route->bodyLimit > 0) {
            uint64_t announced = 0;
            std::from_chars(length.data(), length.data() + length.size(), announced);
            if (announced > ex->route->bodyLimit)
                return answerNow(ex, 413, true);
            ex->mode = Mode::Gather;
            enterBodyOf(ex, true);
        } else {
            ex->mode = Mode::Stream;
            enterBodyOf(ex, false);
            dispatch(ex);
        }
        return MHD_YES;
    }

    void enterBodyOf(const ExchangePtr& ex, bool gathering) {
        if (!ex->conn)
            return;
        std::lock_guard lock(bookMutex);
        enterBody(*ex->conn, gathering);
    }

    MHD_Result proceed(const ExchangePtr& ex, const char* upload, size_t* uploadSize) {
        std::unique_lock lock(ex->mutex);
        if (ex->abandoned)
            return MHD_NO;
        if (*uploadSize > 0) {
            const size_t n = *uploadSize;
            *uploadSize = 0;
            if (ex->mode == Mode::Gather && !ex->dispatched) {
                const size_t before = ex->pending.capacity();
                const size_t room = ex->route->bodyLimit + 1 - ex->pending.size();
                ex->pending.append(upload, std::min(n, room));
                if (!countGathered(ex->conn, before, ex->pending.capacity())) {
                    ex->abandoned = true;
                    return MHD_NO;
                }
                if (ex->pending.size() > ex->route->bodyLimit) {
                    toBusy(ex->conn);
                    dispatch(ex); // the handler refuses it; the rest is never read
                }
            } else if (ex->mode == Mode::Stream && !ex->responseReady) {
                ex->pending.append(upload, n);
                ex->arrived.notify_all();
                if (ex->pending.size() >= kStreamHighWater && !ex->suspended) {
                    ex->suspended = true;
                    MHD_suspend_connection(ex->connection);
                }
            } else if (ex->mode == Mode::Spool && ex->spool == Spool::Starting) {
                // The start decides before any byte of the body is taken; the library keeps it.
                *uploadSize = n;
                if (!ex->suspended) {
                    ex->suspended = true;
                    MHD_suspend_connection(ex->connection);
                }
            } else if (ex->mode == Mode::Spool && ex->spool == Spool::Receiving) {
                receive(ex, upload, n);
            }
            return MHD_YES;
        }
        if (!ex->bodyComplete) {
            ex->bodyComplete = true;
            toBusy(ex->conn);
        }
        ex->arrived.notify_all();
        if (ex->mode == Mode::Spool) {
            if (ex->spool == Spool::Receiving) {
                ex->spool = Spool::Finishing;
                postFinish(ex, UploadEnd{UploadEnd::How::Whole, ex->received});
            }
        } else if (!ex->dispatched && ex->route) {
            dispatch(ex);
        }
        if (ex->responseReady) {
            lock.unlock();
            return queue(ex);
        }
        if (!ex->suspended) {
            ex->suspended = true;
            MHD_suspend_connection(ex->connection);
        }
        return MHD_YES;
    }

    // A piece of an upload's body, on the event loop (ex->mutex held): into the plan's file.
    void receive(const ExchangePtr& ex, const char* data, size_t n) {
        ex->received += int64_t(n);
        UploadEnd::How stop = UploadEnd::How::Whole;
        if (ex->received > ex->plan.limit)
            stop = UploadEnd::How::TooLarge;
        else if (!writeAll(ex->plan.fd, data, n))
            stop = UploadEnd::How::WriteFailed;
        if (stop == UploadEnd::How::Whole) {
            if (ex->conn) {
                std::lock_guard lock(bookMutex);
                ex->conn->windowBytes += int64_t(n);
                ex->conn->lastByte = Clock::now();
            }
            return;
        }
        // Nothing more is read: the answer goes out and the connection is dropped.
        ex->spool = Spool::Finishing;
        toBusy(ex->conn);
        if (!ex->suspended) {
            ex->suspended = true;
            MHD_suspend_connection(ex->connection);
        }
        postFinish(ex, UploadEnd{stop, ex->received});
    }

    template <class Job> void post(WorkerPool& lane, const ExchangePtr& ex, Job job) {
        ex->working = true;
        lane.post([ex, job] { job(ex); });
    }

    void dispatch(const ExchangePtr& ex) {
        ex->dispatched = true;
        post(ex->route->lane == Lane::Waiting ? *waitingPool : *pool, ex,
             [](const ExchangePtr& e) { e->impl->work(e); });
    }

    void postFinish(const ExchangePtr& ex, UploadEnd end) {
        post(*waitingPool, ex, [end](const ExchangePtr& e) { e->impl->finishUpload(e, end); });
    }

    // Answers on the event loop, before any body is read.
    MHD_Result answerNow(const ExchangePtr& ex, int status, bool close) {
        ex->res.status = status;
        return queueEarly(ex, close);
    }

    MHD_Result queueEarly(const ExchangePtr& ex, bool close) {
        complete(*ex);
        if (close && ex->res.get_header_value("Connection") != "close")
            ex->res.set_header("Connection", "close");
        ex->responseReady = true;
        return queue(ex);
    }

    // Status, error body, common headers and the log line: once per answer.
    void complete(Exchange& ex) {
        HttpResponse& res = ex.res;
        if (res.status == -1)
            res.status = 200;
        if (res.status >= 400 && server.m_errorHandler)
            server.m_errorHandler(ex.req, res);
        if (server.m_postRouting)
            server.m_postRouting(ex.req, res);
        if (server.m_logger)
            server.m_logger(ex.req, res,
                            std::chrono::duration<double, std::milli>(Clock::now() - ex.start).count());
    }

    MHD_Result queue(const ExchangePtr& ex) {
        HttpResponse& res = ex->res;
        MHD_Response* response = nullptr;
        if (res.file && res.file->length > 0) {
            response = MHD_create_response_from_fd_at_offset64(uint64_t(res.file->length), res.file->fd,
                                                               uint64_t(res.file->offset));
            if (response)
                res.file->fd = -1; // closed by the library with the response
        } else if (res.body.empty()) {
            response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
        } else {
            // The library sends the body where it lies and frees it with the response: no copy.
            auto* body = new std::string(std::move(res.body));
            response = MHD_create_response_from_buffer_with_free_callback_cls(
                body->size(), body->data(), [](void* text) { delete static_cast<std::string*>(text); }, body);
            if (!response)
                delete body;
        }
        if (!response)
            return MHD_NO;
        for (const auto& [k, v] : res.headers)
            if (strcasecmp(k.c_str(), "Content-Length") != 0)
                MHD_add_response_header(response, k.c_str(), v.c_str());
        const MHD_Result result = MHD_queue_response(ex->connection, unsigned(res.status), response);
        MHD_destroy_response(response);
        return result;
    }

    // --- on a worker ---

    bool pull(const ExchangePtr& ex, const ContentReceiver& receiver) {
        if (ex->mode == Mode::NoBody)
            return true;
        if (ex->mode == Mode::Gather) {
            // Gathered before dispatch; incomplete means past the limit, and the rest is never read.
            std::string body;
            bool complete = false;
            {
                std::lock_guard lock(ex->mutex);
                body.swap(ex->pending);
                complete = ex->bodyComplete;
            }
            if (!body.empty() && !receiver(body.data(), body.size()))
                return false;
            return complete;
        }
        for (;;) {
            std::string chunk;
            bool complete = false;
            {
                std::unique_lock lock(ex->mutex);
                ex->arrived.wait(lock,
                                 [&] { return ex->closed || ex->bodyComplete || !ex->pending.empty(); });
                if (ex->closed)
                    return false;
                chunk.swap(ex->pending);
                complete = ex->bodyComplete;
                if (ex->suspended && !complete) {
                    ex->suspended = false;
                    MHD_resume_connection(ex->connection);
                }
            }
            if (!chunk.empty() && !receiver(chunk.data(), chunk.size()))
                return false;
            if (complete)
                return true;
        }
    }

    void run(const ExchangePtr& ex, const std::function<void()>& step) {
        try {
            step();
        } catch (...) {
            ex->res.body.clear();
            ex->res.file.reset();
            if (server.m_exceptionHandler)
                server.m_exceptionHandler(ex->req, ex->res, std::current_exception());
            else
                ex->res.status = 400;
        }
    }

    void work(const ExchangePtr& ex) {
        const ContentReader reader = [this, ex](const ContentReceiver& receiver) {
            return pull(ex, receiver);
        };
        run(ex, [&] { ex->route->handler(ex->req, ex->res, reader); });
        answer(ex);
    }

    void startUpload(const ExchangePtr& ex) {
        UploadPlan plan;
        run(ex, [&] { plan = ex->route->upload(ex->req, ex->res); });
        if (plan.fd < 0 || !plan.finish) {
            {
                std::lock_guard lock(ex->mutex);
                ex->spool = Spool::Answered;
            }
            answer(ex);
            return;
        }
        bool gone = false;
        {
            std::lock_guard lock(ex->mutex);
            ex->working = false;
            ex->plan = std::move(plan);
            if (ex->closed) {
                gone = true;
                ex->spool = Spool::Finishing;
            } else if (ex->mode == Mode::NoBody || ex->bodyComplete) {
                ex->spool = Spool::Finishing;
                postFinish(ex, UploadEnd{UploadEnd::How::Whole, 0});
            } else {
                ex->spool = Spool::Receiving;
                if (ex->conn) {
                    std::lock_guard book(bookMutex);
                    ex->conn->uploading = ex->conn->phase == Conn::Phase::Body;
                    ex->conn->windowStart = ex->conn->lastByte = Clock::now();
                    ex->conn->windowBytes = 0;
                }
                if (ex->suspended) {
                    ex->suspended = false;
                    MHD_resume_connection(ex->connection);
                }
            }
        }
        if (gone)
            finishUpload(ex, UploadEnd{UploadEnd::How::Gone, 0});
    }

    void finishUpload(const ExchangePtr& ex, const UploadEnd& end) {
        std::function<void(HttpResponse&, const UploadEnd&)> finish;
        {
            std::lock_guard lock(ex->mutex);
            finish.swap(ex->plan.finish);
        }
        if (finish)
            run(ex, [&] { finish(ex->res, end); });
        finish = nullptr; // what the upload held goes here, on a worker
        answer(ex);
    }

    // The tail of every job: the answer goes out unless the client is gone.
    void answer(const ExchangePtr& ex) {
        complete(*ex);
        std::lock_guard lock(ex->mutex);
        ex->working = false;
        if (ex->closed)
            return;
        ex->responseReady = true;
        if (ex->mode != Mode::NoBody && !ex->bodyComplete) {
            // Answered before the body ended (refused, or past its limit): the answer goes out now
            // and the connection is dropped instead of reading what is left.
            writeDirect(*ex);
            ex->abandoned = true;
        }
        if (ex->suspended) {
            ex->suspended = false;
            MHD_resume_connection(ex->connection);
        }
    }

    // The library queues answers only once a body is whole; an early refusal is written straight to
    // the socket (the event loop is not writing to it: nothing was answered on it yet).
    void writeDirect(Exchange& ex) {
        if (!ex.conn || ex.conn->fd < 0)
            return;
        HttpResponse& res = ex.res;
        std::string body = res.body;
        if (res.file)
            body.clear();
        std::string head = "HTTP/1.1 " + std::to_string(res.status) + " " + reasonOf(res.status) + "\r\n";
        for (const auto& [k, v] : res.headers)
            if (strcasecmp(k.c_str(), "Content-Length") != 0 && strcasecmp(k.c_str(), "Connection") != 0)
                head += k + ": " + v + "\r\n";
        head += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
        const std::string all = head + body;
        size_t sent = 0;
        const auto until = Clock::now() + std::chrono::seconds(1);
        while (sent < all.size() && Clock::now() < until) {
            const ssize_t n =
                ::send(ex.conn->fd, all.data() + sent, all.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += size_t(n);
            } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                pollfd p{ex.conn->fd, POLLOUT, 0};
                ::poll(&p, 1, 50);
            } else {
                break;
            }
        }
        ::shutdown(ex.conn->fd, SHUT_WR);
    }

    // Cuts heads that did not arrive in time and gathered bodies past the whole-request deadline (a
    // byte every few seconds keeps the library's idle time-out from ever firing), and uploads slower
    // than the minimum rate.
    void sweep() {
        const auto window = std::chrono::seconds(limits.requestSeconds);
        const int64_t windowMinimum = limits.uploadMinRate * limits.requestSeconds;
        std::unique_lock stopLock(stopMutex);
        while (!stopping) {
            stopWake.wait_for(stopLock, std::chrono::milliseconds(250));
            const auto now = Clock::now();
            std::lock_guard lock(bookMutex);
            while (!heads.empty() && now > heads.front()->headDeadline)
                cut(*heads.front());
            for (auto it = bodies.begin(); it != bodies.end();) {
                Conn& c = **it++;
                if (c.gathering && now > c.requestDeadline) {
                    cut(c);
                } else if ((c.gathering || c.uploading) && now - c.lastByte > std::chrono::seconds(1) &&
                           peerStoppedSending(c.fd)) {
                    // Its body can never end; left alone, the library would keep it (and what it
                    // gathered) until the idle time-out.
                    cut(c);
                } else if (c.uploading && now - c.windowStart >= window) {
                    if (c.windowBytes < windowMinimum) {
                        cut(c);
                    } else {
                        c.windowStart = now;
                        c.windowBytes = 0;
                    }
                }
            }
        }
    }
};

HttpServer::HttpServer()
    : m_impl(std::make_unique<Impl>(*this)) {}

HttpServer::~HttpServer() {
    stop();
    if (m_impl->sweeper.joinable())
        m_impl->sweeper.join();
    if (m_impl->daemon)
        MHD_stop_daemon(m_impl->daemon);
    m_impl->pool.reset();
    m_impl->waitingPool.reset();
    if (m_impl->listenFd >= 0)
        ::close(m_impl->listenFd);
}

void HttpServer::setLimits(const Limits& limits) {
    m_impl->limits = limits;
}

void HttpServer::add(const char* method, const std::string& pattern, ReadingHandler handler, size_t bodyLimit,
                     bool reads, Lane lane, UploadStart upload) {
    m_impl->routes.push_back(Route{method, literalPrefix(pattern), std::regex(pattern), std::move(handler),
                                   bodyLimit, reads, lane, std::move(upload)});
}

void HttpServer::Get(const std::string& pattern, Handler handler, Lane lane) {
    add(
        "GET", pattern,
        [handler = std::move(handler)](const HttpRequest& req, HttpResponse& res, const ContentReader&) {
            handler(req, res);
        },
        0, false, lane);
}
void HttpServer::Post(const std::string& pattern, ReadingHandler handler, size_t bodyLimit, Lane lane) {
    add("POST", pattern, std::move(handler), bodyLimit, true, lane);
}
void HttpServer::Put(const std::string& pattern, ReadingHandler handler, size_t bodyLimit, Lane lane) {
    add("PUT", pattern, std::move(handler), bodyLimit, true, lane);
}
void HttpServer::Patch(const std::string& pattern, ReadingHandler handler, size_t bodyLimit, Lane lane) {
    add("PATCH", pattern, std::move(handler), bodyLimit, true, lane);
}
void HttpServer::Delete(const std::string& pattern, ReadingHandler handler, size_t bodyLimit, Lane lane) {
    add("DELETE", pattern, std::move(handler), bodyLimit, true, lane);
}
void HttpServer::Upload(const std::string& pattern, UploadStart start) {
    add("PUT", pattern, {}, 0, true, Lane::Waiting, std::move(start));
}

int HttpServer::bind(const std::string& host, int port, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
        error = "无法解析监听地址 " + host;
        return 0;
    }
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0)
            continue;
        // No SO_REUSEPORT: a second instance on the same port must fail instead of sharing the traffic.
        int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 4096) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    if (fd < 0) {
        error = "bind";
        return 0;
    }
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    m_impl->listenFd = fd;
    return bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                       : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
}

void HttpServer::listen() {
    Impl& d = *m_impl;
    d.pool = std::make_unique<WorkerPool>(d.limits.workers);
    d.waitingPool = std::make_unique<WorkerPool>(d.limits.waitingWorkers);
    // Every connection is a file, and an upload or a file being sent holds a second one.
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    const rlim_t budget = files.rlim_cur > 768 ? files.rlim_cur - 256 : 512;
    const unsigned maxConnections = unsigned(std::clamp<rlim_t>(budget / 2, 128, 60000));
    d.headRoom = maxConnections - maxConnections / 8;
    // One body of the largest kind always fits, even while its buffer doubles.
    d.gatherCap = d.limits.gatheredBytes;
    for (const Route& r : d.routes)
        d.gatherCap = std::max(d.gatherCap, 2 * (r.bodyLimit + 1));
    // The head is read into the connection's pool; twice the head limit leaves room for reading
    // ahead and for the answer's headers, and bounds what a client can make the service keep.
    const size_t poolBytes = std::max<size_t>(32 * 1024, d.limits.headerBytes * 2);
    // No per-address limit of the library's: it would refuse the newcomer, where the bookkeeping
    // here cuts the oldest unfinished head instead.
    d.daemon = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME, 0,
                                nullptr, nullptr, &Impl::onAccess, &d, MHD_OPTION_LISTEN_SOCKET, d.listenFd,
                                MHD_OPTION_CONNECTION_MEMORY_LIMIT, poolBytes, MHD_OPTION_CONNECTION_LIMIT,
                                maxConnections, MHD_OPTION_CONNECTION_TIMEOUT, d.limits.idleSeconds,
                                MHD_OPTION_LISTEN_BACKLOG_SIZE, 4096u, MHD_OPTION_NOTIFY_COMPLETED,
                                &Impl::onCompleted, &d, MHD_OPTION_NOTIFY_CONNECTION, &Impl::onConnection, &d,
                                MHD_OPTION_URI_LOG_CALLBACK, &Impl::onUri, &d, MHD_OPTION_END);
    if (!d.daemon)
        return;
    d.listenFd = -1; // the library closes it
    d.sweeper = std::thread([&d] { d.sweep(); });
    std::unique_lock lock(d.stopMutex);
    d.stopWake.wait(lock, [&d] { return d.stopping; });
    lock.unlock();
    d.sweeper.join();

    // Let running handlers answer, then wake the rest so nothing stays suspended.
    const MHD_socket listening = MHD_quiesce_daemon(d.daemon);
    const auto until = Clock::now() + std::chrono::seconds(5);
    for (;;) {
        {
            std::lock_guard liveLock(d.liveMutex);
            bool busy = false;
            for (Impl::Exchange* ex : d.live) {
                std::lock_guard exLock(ex->mutex);
                if (ex->working)
                    busy = true;
                else if (ex->suspended) {
                    ex->suspended = false;
                    ex->abandoned = true;
                    MHD_resume_connection(ex->connection);
                }
            }
            if (!busy || Clock::now() > until)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    MHD_stop_daemon(d.daemon);
    d.daemon = nullptr;
    if (listening != MHD_INVALID_SOCKET)
        ::close(listening);
    d.pool.reset();
    d.waitingPool.reset();
}

void HttpServer::stop() {
    {
        std::lock_guard lock(m_impl->stopMutex);
        m_impl->stopping = true;
    }
    m_impl->stopWake.notify_all();
}

} // namespace mivora::service
