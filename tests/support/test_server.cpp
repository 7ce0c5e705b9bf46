/*
 * Runs an httplib server on its own thread and passes each GET, POST, PUT, PATCH and DELETE to one
 * handler, after noting the request in a list guarded by a mutex. The port is bound before the
 * thread starts, so port() and url() hold as soon as the constructor returns. The shared state
 * sits on the heap, so the pointer held by the routes and the thread stays good when a TestServer
 * is moved.
 */
#include "test_server.h"

#include <sys/socket.h>

#include <chrono>
#include <mutex>
#include <thread>

struct TestServer::Impl {
    Handler handler;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::vector<Seen> seen;
};

TestServer::TestServer(Handler h)
    : d(std::make_unique<Impl>()) {
    d->handler = std::move(h);
    Impl* impl = d.get();
    auto route = [impl](const httplib::Request& req, httplib::Response& res) {
        {
            // The lock ends before the handler runs, so a handler may call seen() itself, and its
            // own request is already listed there.
            std::lock_guard lock(impl->mutex);
            impl->seen.push_back({req.method, req.path, req.target, req.body, req.headers});
        }
        impl->handler(req, res);
    };
    d->server.Get(".*", route);
    d->server.Post(".*", route);
    d->server.Put(".*", route);
    d->server.Patch(".*", route);
    d->server.Delete(".*", route);
    d->server.set_keep_alive_max_count(1);
    // The library listens with a queue of 5: a flow that opens more connections at once has the
    // rest dropped, and the client tries again a second later. The socket is caught as it is made
    // and listens again, deeper, once bound.
    int listening = -1;
    d->server.set_socket_options([&listening](socket_t sock) {
        httplib::default_socket_options(sock);
        listening = sock;
    });
    d->port = d->server.bind_to_any_port("127.0.0.1");
    // The callback above refers to a local variable, so it is replaced before the constructor
    // returns.
    d->server.set_socket_options(httplib::default_socket_options);
    if (listening >= 0)
        ::listen(listening, 128);
    d->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    while (!d->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestServer::~TestServer() {
    stop();
}

TestServer::TestServer(TestServer&&) noexcept = default;
TestServer& TestServer::operator=(TestServer&& other) noexcept {
    if (this != &other) {
        stop();
        d = std::move(other.d);
    }
    return *this;
}

void TestServer::stop() {
    // A moved-from server has no Impl, and its destructor still comes through here.
    if (!d)
        return;
    d->server.stop();
    if (d->thread.joinable())
        d->thread.join();
}

int TestServer::port() const {
    return d->port;
}

QString TestServer::url(const QString& host) const {
    return QStringLiteral("http://%1:%2").arg(host).arg(d->port);
}

std::vector<TestServer::Seen> TestServer::seen() const {
    std::lock_guard lock(d->mutex);
    return d->seen;
}

void reply(httplib::Response& res, int status, const std::string& body, const char* type) {
    res.status = status;
    res.set_content(body, type);
}
