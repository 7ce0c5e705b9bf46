// mivora-service: the stand-in REST and object-storage service.
#include "service/service_app.h"

#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

int main(int argc, char** argv) {
    // SIGINT/SIGTERM are taken by one thread that stops the server, so the database closes cleanly.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // Large buffers (bodies being gathered, answers) are mapped on their own and go back to the system
    // when freed. By default the threshold rises with every such free, after which they come from the
    // heaps and stay there, fragmented, long after the clients that sent them are gone. Setting it
    // also fixes the trim threshold, which would then hand the top of every worker's heap back and
    // fault it in again on each request: the heaps keep up to 32 MB free.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
    // Every connection is a file: the usual soft limit of 1024 lets a few hundred slow sockets lock
    // everyone out, so take all the system grants this process.
    if (rlimit files{}; ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }

    // A windowless GUI application: image plugins, standard paths and fonts for drawing the seed
    // pictures' text, with no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qtApp(argc, argv);
    QGuiApplication::setApplicationName("mivora-service");

    std::vector<std::string> args(argv, argv + argc);
    mivora::service::ServiceConfig config;
    std::string message;
    if (!config.parse(args, message)) {
        std::fputs(message.c_str(), stderr);
        return message == mivora::service::ServiceConfig::usage() ? 0 : 2;
    }
    mivora::service::ServiceApp app(config);
    if (!app.start(message)) {
        std::fprintf(stderr, "mivora-service 启动失败: %s\n", message.c_str());
        return 1;
    }
    std::thread stopper([&app, stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        app.log().line("收到停止信号，正在停止");
        app.stop();
    });
    stopper.detach();
    app.run();
    app.log().line("mivora-service 已停止");
    return 0;
}
