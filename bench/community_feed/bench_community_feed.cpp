// Community feed against the catalogue on one service: the service is started once to make its data
// folder, stopped, given N posts (with tags, pictures, likes and comments like the seed's) straight in
// its database, and started again. Then C keep-alive clients read random feed pages
// (GET /v1/moment_posts/latest, 10 a page as the app asks) for S seconds, and the same clients read random
// catalogue pages (GET /v1/templates, 40 a page) for S seconds. Prints both and the ratio of mean page times.
// Usage: bench_community_feed [clients=50] [seconds=10] [posts=10000]
#include "common/base/allocator_tuning.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

// One run of the service as a child process. port is meaningful only after start() has returned
// true, and destroying the QProcess kills a child that is still running, which covers a failed
// start.
struct Service {
    QProcess process;
    int port = 0;

    // Asks for port 0, so the system picks a free one, and learns the real port from the line the
    // service prints. Returns false when the process cannot be launched, exits early or prints no
    // such line within 120 s.
    bool start(const QString& data) {
        // Merged channels let the announcement be found whether it goes to standard output or
        // standard error.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(MIVORA_SERVICE_BIN),
                      {"--data", data, "--port", "0", "--host", "127.0.0.1"});
        if (!process.waitForStarted(5000))
            return false;
        QByteArray out;
        static const QRegularExpression started(R"(已启动: http://127\.0\.0\.1:(\d+))");
        const auto deadline = Clock::now() + std::chrono::seconds(120);
        while (Clock::now() < deadline && process.state() == QProcess::Running) {
            process.waitForReadyRead(100);
            // Output is gathered over all reads and searched as a whole, so an announcement that
            // began in an earlier read is still found.
            out += process.readAll();
            const auto m = started.match(QString::fromUtf8(out));
            if (m.hasMatch()) {
                port = m.captured(1).toInt();
                return true;
            }
        }
        return false;
    }
    // Asks the process to end and waits up to 10 s before killing it. Waiting matters because the
    // caller next opens the database this process was using.
    void stop() {
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(2000);
        }
    }
};

// SQLite allocates the error text, so it must go back through sqlite3_free once printed.
bool exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", error ? error : "?");
        sqlite3_free(error);
        return false;
    }
    return true;
}

// Adds posts shaped like the seed's: one or two topics, a few pictures, likes and comments of the
// seed users.
bool addPosts(const std::string& path, int count) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return false;
    // One transaction spares a commit for each insert and makes the whole addition all or nothing:
    // closing the database without COMMIT rolls it back.
    bool ok = exec(db, "BEGIN");
    std::vector<long long> users, topics, medias;
    // Appends the first column of each row to out. A query that cannot be prepared yields no rows
    // and is caught by the empty check below.
    auto collect = [db](const char* sql, std::vector<long long>& out) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            out.push_back(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
    };
    collect("SELECT id FROM users", users);
    collect("SELECT id FROM moment_tags WHERE type = 'topic'", topics);
    collect("SELECT id FROM moment_medias", medias);
    // The lists are used as rng() % size, so an empty one would divide by zero.
    if (users.empty() || topics.empty() || medias.empty()) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt *post = nullptr, *tag = nullptr, *media = nullptr, *like = nullptr, *comment = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO moment_posts (user_id, content, user_anonymous, like_count, comment_count, "
        "created_at, updated_at) VALUES (?, '压测动态[12]', ?, ?, ?, ?, ?)",
        -1, &post, nullptr);
    // OR IGNORE skips a row that would break a uniqueness rule instead of failing; the two topics
    // drawn for a post can be the same one.
    sqlite3_prepare_v2(db,
                       "INSERT OR IGNORE INTO moment_post_tags (post_id, tag_id, position) VALUES (?, ?, ?)",
                       -1, &tag, nullptr);
    // Copies an existing media row under a new post and position, so the pictures keep real
    // addresses and sizes. The parameters are the post id, the position and the id of the row to
    // copy.
    sqlite3_prepare_v2(
        db,
        "INSERT INTO moment_medias (user_id, type, url, size, width, height, review_status, post_id, "
        "position, created_at) SELECT user_id, type, url, size, width, height, review_status, ?, ?, "
        "created_at FROM moment_medias WHERE id = ?",
        -1, &media, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT OR IGNORE INTO moment_likes (post_id, user_id, created_at) VALUES (?, ?, ?)",
                       -1, &like, nullptr);
    sqlite3_prepare_v2(
        db, "INSERT INTO moment_comments (post_id, user_id, content, created_at) VALUES (?, ?, '好听', ?)",
        -1, &comment, nullptr);
    // The fixed seed repeats the same draws in each run, so equal starting data and an equal count
    // give equal posts.
    std::mt19937 rng(7);
    const long long base = 1700000000;
    for (int i = 0; i < count && ok; ++i) {
        const long long author = users[rng() % users.size()];
        // Drawn before the insert because the post row stores these totals (0 to 5 likes, 0 to 3
        // comments) and the loops below use the same numbers for the rows.
        const int likes = int(rng() % 6), comments = int(rng() % 4);
        sqlite3_bind_int64(post, 1, author);
        sqlite3_bind_int(post, 2, i % 10 == 0);
        sqlite3_bind_int(post, 3, likes);
        sqlite3_bind_int(post, 4, comments);
        // Each post is one second newer than the one before it: i = 20 gets 1700000020, and as a
        // multiple of 10 it is also anonymous.
        sqlite3_bind_int64(post, 5, base + i);
        sqlite3_bind_int64(post, 6, base + i);
        ok = sqlite3_step(post) == SQLITE_DONE;
        sqlite3_reset(post);
        // Read at once, since the media and comment inserts below change the last row id.
        const long long id = sqlite3_last_insert_rowid(db);
        for (int t = 0; t < 2; ++t) {
            sqlite3_bind_int64(tag, 1, id);
            sqlite3_bind_int64(tag, 2, topics[rng() % topics.size()]);
            sqlite3_bind_int(tag, 3, t);
            sqlite3_step(tag);
            sqlite3_reset(tag);
        }
        for (int m = 0; m < int(rng() % 5); ++m) {
            sqlite3_bind_int64(media, 1, id);
            sqlite3_bind_int(media, 2, m);
            sqlite3_bind_int64(media, 3, medias[rng() % medias.size()]);
            sqlite3_step(media);
            sqlite3_reset(media);
        }
        for (int l = 0; l < likes; ++l) {
            sqlite3_bind_int64(like, 1, id);
            // Walks the user list from its start rather than drawing at random, so one post's
            // likes come from different users as long as there are at least as many users as
            // likes.
            sqlite3_bind_int64(like, 2, users[size_t(l) % users.size()]);
            sqlite3_bind_int64(like, 3, base + i + l);
            sqlite3_step(like);
            sqlite3_reset(like);
        }
        for (int c = 0; c < comments; ++c) {
            sqlite3_bind_int64(comment, 1, id);
            sqlite3_bind_int64(comment, 2, users[rng() % users.size()]);
            sqlite3_bind_int64(comment, 3, base + i + c);
            sqlite3_step(comment);
            sqlite3_reset(comment);
        }
    }
    // Statements must be finalized before sqlite3_close, which refuses to close a connection that
    // still has some.
    for (sqlite3_stmt* s : {post, tag, media, like, comment})
        sqlite3_finalize(s);
    ok = ok && exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

// Results of one load phase. pages counts good answers only, and both times are taken from those;
// they stay 0 when there were none.
struct Phase {
    long long pages = 0;
    long long errors = 0;
    double meanMs = 0;
    double p99Ms = 0;
};

// Each client reads pages of its own keep-alive connection until the time is up.
Phase run(int port, int clients, int seconds, const std::string& pathPrefix, int pages) {
    // Each client sends its next request only after the last one is answered, so at most clients
    // requests are in flight. errors is shared and therefore atomic, while each thread appends
    // only to its own entry of times, which needs no lock because the outer vector is sized before
    // the threads start.
    std::atomic<long long> errors{0};
    std::vector<std::vector<double>> times(static_cast<size_t>(clients));
    std::vector<std::thread> threads;
    // One deadline for all threads, checked before each request; a request under way when it
    // passes still finishes and is counted.
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_read_timeout(30, 0);
            // Seeding by client number gives each client its own page sequence, the same in each
            // run.
            std::mt19937 rng(unsigned(c + 1));
            while (Clock::now() < end) {
                // Page numbers run from 1 to pages, so pages must be at least 1.
                const std::string path = pathPrefix + std::to_string(1 + rng() % unsigned(pages));
                const auto t0 = Clock::now();
                auto r = client.Get(path.c_str());
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                // Tests r before using it, as a failed connection has no response. An answer
                // counts as good only with status 200 and a zero code in its body, and the clock
                // is read before this search so the search is not timed.
                if (!r || r->status != 200 || r->body.find("\"code\":0") == std::string::npos)
                    ++errors;
                else
                    times[size_t(c)].push_back(ms);
            }
        });
    for (auto& t : threads)
        t.join();
    std::vector<double> all;
    for (auto& v : times)
        all.insert(all.end(), v.begin(), v.end());
    Phase phase;
    phase.errors = errors;
    phase.pages = (long long)all.size();
    if (!all.empty()) {
        double sum = 0;
        for (double t : all)
            sum += t;
        phase.meanMs = sum / double(all.size());
        std::sort(all.begin(), all.end());
        // With 200 times the index is 198, the second slowest; with a single time it is 0.
        phase.p99Ms = all[std::min(all.size() - 1, size_t(double(all.size()) * 0.99))];
    }
    return phase;
}

} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    QCoreApplication app(argc, argv);
    const int clients = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    const int posts = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10000;
    QTemporaryDir dir;
    const QString data = dir.path() + "/data";
    {
        // The first run creates the database with the users, topics and media that addPosts draws
        // from. It must have ended before the posts are written.
        Service first;
        if (!first.start(data)) {
            std::fprintf(stderr, "the service did not start\n");
            return 1;
        }
        first.stop();
    }
    if (!addPosts(QString(data + "/service.db").toStdString(), posts)) {
        std::fprintf(stderr, "could not add the posts\n");
        return 1;
    }
    Service service;
    if (!service.start(data)) {
        std::fprintf(stderr, "the service did not start again\n");
        return 1;
    }
    // The default 10000 posts at 10 a page give offsets 1 to 1000. Fewer than 10 posts would
    // divide to 0, so the count is held at 1.
    const Phase feed = run(service.port, clients, seconds,
                           "/api/v1/moment_posts/latest?limit=10&offset=", std::max(1, posts / 10));
    // Starts after the feed phase has joined its threads, so the two loads do not compete for the
    // service.
    const Phase catalogue = run(service.port, clients, seconds, "/api/v1/templates?limit=40&offset=", 3);
    service.stop();
    std::printf("posts %d, clients %d, %d s per phase\n", posts, clients, seconds);
    std::printf("feed (latest, 10 a page):      %lld pages, %lld errors, mean %.2f ms, p99 %.2f ms\n",
                feed.pages, feed.errors, feed.meanMs, feed.p99Ms);
    std::printf("catalogue (templates, 40):     %lld pages, %lld errors, mean %.2f ms, p99 %.2f ms\n",
                catalogue.pages, catalogue.errors, catalogue.meanMs, catalogue.p99Ms);
    // A feed mean of 12 ms against 8 ms gives 1.50; without any good catalogue page the ratio is
    // printed as 0.
    const double ratio = catalogue.meanMs > 0 ? feed.meanMs / catalogue.meanMs : 0;
    std::printf("ratio feed/catalogue: %.2f (target <= 2)\n", ratio);
    // The exit code reflects request errors only; the ratio is printed beside its target and does
    // not change it.
    return feed.errors == 0 && catalogue.errors == 0 ? 0 : 1;
}
