#pragma once
// The service's HTTP transport: one event loop owns every socket, so an idle or slow client holds
// no worker; a request is handed to the worker pool only once its head is complete (and, for
// routes that take a small body, once that body is in; an upload's body goes to a file first),
// and its connection waits suspended.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>

namespace mivora::service {

struct CaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using HttpHeaders = std::multimap<std::string, std::string, CaseLess>;

struct HttpRequest {
    std::string method;
    std::string target; // as sent, with the query
    std::string path;   // percent-decoded, without the query
    std::string version;
    HttpHeaders headers;
    std::string body; // filled for routes that take their body whole
    std::smatch matches;
    std::string remote_addr;

    bool has_header(const std::string& key) const { return headers.count(key) > 0; }
    std::string get_header_value(const std::string& key) const;
};

struct HttpResponse {
    int status = -1;
    HttpHeaders headers;
    std::string body;

    void set_header(const std::string& key, const std::string& value);
    std::string get_header_value(const std::string& key) const;
    void set_content(std::string content, const std::string& type);
    // Sends length bytes of the file from offset; the response owns fd from now on.
    void set_file(int fd, int64_t offset, int64_t length, const std::string& type);

    struct File {
        int fd = -1;
        int64_t offset = 0;
        int64_t length = 0;
    };
    std::shared_ptr<File> file;
};

// Pulls the body in pieces; false when the client went away or the receiver said stop.
using ContentReceiver = std::function<bool(const char* data, size_t length)>;
using ContentReader = std::function<bool(const ContentReceiver& receiver)>;

// How an upload's body ended.
struct UploadEnd {
    enum class How {
        Whole,       // every byte is in the file
        TooLarge,    // more than the limit came; the rest was never written
        WriteFailed, // the file refused a write
        Gone,        // the client went away first: nobody reads the answer
    };
    How how = How::Whole;
    int64_t bytes = 0; // received, the refused piece included
};

// What an upload's start hands the transport: the file its body goes to (the upload owns it and
// closes it; the transport only writes to it) and the most it may hold. finish runs on a worker
// once the body ended, however it ended, exactly once.
struct UploadPlan {
    int fd = -1; // -1: start answered the request itself
    int64_t limit = 0;
    std::function<void(HttpResponse&, const UploadEnd&)> finish;
};

class HttpServer {
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
    using ReadingHandler = std::function<void(const HttpRequest&, HttpResponse&, const ContentReader&)>;
    enum class HandlerResponse { Handled, Unhandled };
    using Hook = std::function<HandlerResponse(const HttpRequest&, HttpResponse&)>;
    using Logger = std::function<void(const HttpRequest&, const HttpResponse&, double ms)>;
    using ExceptionHandler = std::function<void(const HttpRequest&, HttpResponse&, std::exception_ptr)>;
    using UploadStart = std::function<UploadPlan(const HttpRequest&, HttpResponse&)>;
    // Which workers run a route. Handlers that wait (for the database writer, a disk sync, a tool)
    // have workers of their own, so a burst of them never leaves quick reads queueing behind.
    enum class Lane { Quick, Waiting };

    struct Limits {
        size_t headerBytes = 16 * 1024; // request line and header block
        size_t headerLines = 100;       // header fields
        int headSeconds = 10;           // from accept (or the previous answer) to a complete head
        // From accept (or the previous answer) to a gathered body's last byte. An upload may take
        // longer, but must bring uploadMinRate bytes a second over each such span.
        int requestSeconds = 30;
        int64_t uploadMinRate = 1024;
        // Per client address: connections still sending their head, and requests still sending their
        // body. Past either, the oldest of that kind is cut, so a newcomer is never refused for it.
        unsigned connectionsPerAddress = 64;
        size_t gatheredBytes = size_t(64) << 20; // bodies being gathered, all requests together
        unsigned idleSeconds = 15;               // no byte either way
        int workers = 16;                        // quick lane
        int waitingWorkers = 16;                 // waiting lane
    };

    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;

    void setLimits(const Limits& limits);

    // Routes match the decoded path as a whole. A reading route with bodyLimit > 0 gets its body
    // gathered first (at most bodyLimit + 1 bytes: past that the reader sees the excess and the
    // rest is never read); bodyLimit 0 streams the body to the handler as it arrives.
    // GET routes run in the quick lane unless told, routes with a body in the waiting lane.
    void Get(const std::string& pattern, Handler handler, Lane lane = Lane::Quick);
    void Post(const std::string& pattern, ReadingHandler handler, size_t bodyLimit,
              Lane lane = Lane::Waiting);
    void Put(const std::string& pattern, ReadingHandler handler, size_t bodyLimit, Lane lane = Lane::Waiting);
    void Patch(const std::string& pattern, ReadingHandler handler, size_t bodyLimit,
               Lane lane = Lane::Waiting);
    void Delete(const std::string& pattern, ReadingHandler handler, size_t bodyLimit,
                Lane lane = Lane::Waiting);
    // A PUT whose body is written to a file as it arrives, holding no worker meanwhile: start runs
    // with the head on a quick worker, finish with the whole file on a waiting one.
    void Upload(const std::string& pattern, UploadStart start);

    // Runs on the event loop with the head only; Handled answers at once.
    void setPreRouting(Hook hook) { m_preRouting = std::move(hook); }
    void setPostRouting(std::function<void(const HttpRequest&, HttpResponse&)> hook) {
        m_postRouting = std::move(hook);
    }
    // For answers of status 400 and above; it fills the body when it is empty.
    void setErrorHandler(Hook hook) { m_errorHandler = std::move(hook); }
    void setExceptionHandler(ExceptionHandler handler) { m_exceptionHandler = std::move(handler); }
    void setLogger(Logger logger) { m_logger = std::move(logger); }

    // Binds host:port (0: any free port) and gives the port, or 0 with error set.
    int bind(const std::string& host, int port, std::string& error);
    void listen(); // serves until stop()
    void stop();

    struct Impl;

private:
    struct Route;
    void add(const char* method, const std::string& pattern, ReadingHandler handler, size_t bodyLimit,
             bool reads, Lane lane, UploadStart upload = {});

    std::unique_ptr<Impl> m_impl;
    Hook m_preRouting;
    std::function<void(const HttpRequest&, HttpResponse&)> m_postRouting;
    Hook m_errorHandler;
    ExceptionHandler m_exceptionHandler;
    Logger m_logger;
};

} // namespace mivora::service
