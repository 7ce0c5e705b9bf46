// Uploads pictures of about 2 MB into the space through the picture flow: a signature, a signed PUT
// and a record for each, every file at once, until the summary toast. The floor sends the same
// signatures, PUTs and record POSTs through a bare QNetworkAccessManager, every file at once (the
// same parallelism), in the same run against the same local server. Prints both times and their
// ratio.
#include "../../tests/common/http/net_fixture.h"
#include "../common/bench_args.h"
#include "../common/event_pump.h"

#include "common/api/api_service.h"
#include "common/base/allocator_tuning.h"
#include "common/utils/file_utils.h"
#include "page/module/space/space_upload/space_upload_flow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <atomic>
#include <cstdio>

namespace {
bool pumpUploadsUntil(const std::function<bool()>& pred, int timeoutMs) {
    return benchkit::pumpUntil(pred, timeoutMs, false);
}

// The length test must come first: with a shorter s the unsigned subtraction would wrap around and
// compare would throw std::out_of_range. Matching only the tail lets the handler below accept a
// path with any prefix in front of it.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("mivora-bench"));
    const int files = benchkit::countArg(QStringLiteral("--files"), 30, 1);

    // the pictures live in the cache, where uploads may come from; incompressible bytes of ~2 MB
    const QString dir = FileUtils::getImageCacheDirectoryPath() + QStringLiteral("bench_upload/");
    QDir().mkpath(dir);
    std::vector<FilesEntity> picked;
    for (int i = 0; i < files; ++i) {
        // The buffer can start uninitialized because fillRange overwrites all of it: 2097152 bytes
        // are exactly 524288 four-byte words, with no tail left over.
        QByteArray bytes(2 * 1024 * 1024, Qt::Uninitialized);
        // A fixed seed per file gives the same bytes in every run, and seeds that differ by file
        // keep the pictures distinct.
        QRandomGenerator gen(quint32(i + 1));
        gen.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        const QString path = dir + QStringLiteral("p%1.png").arg(i);
        QFile f(path);
        // A short write ends the run. The file is closed, and so flushed, when f leaves scope at
        // the end of the iteration, before either pass reads it.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
        FilesEntity e;
        e.file = path;
        picked.push_back(e);
    }

    // Atomic because the server's handler can run on several of its own threads at once while main
    // reads the totals.
    std::atomic<int> signs{0}, puts{0}, records{0};
    std::atomic<long long> putBytes{0};
    // Declared ahead of the server because the handler holds it by reference. It stays empty until
    // the port is known, which is before the first request goes out.
    QString host;
    TestServer server([&](const httplib::Request& req, httplib::Response& res) {
        // Uploads are recognised by method alone, whatever their key, so this test stands before
        // the path tests. The body is counted and dropped.
        if (req.method == "PUT") {
            ++puts;
            putBytes += qint64(req.body.size());
            res.status = 200;
            return;
        }
        if (endsWith(req.path, "/v1/access/cos/direct_sign")) {
            ++signs;
            // cosHost points back at this same server, so the PUT that follows a signature also
            // stays local.
            res.set_content(Json{{"code", 0},
                                 {"data",
                                  {{"cosHost", host.toStdString()},
                                   {"authorization", "q-sign"},
                                   {"securityToken", "token"}}}}
                                .dump(),
                            "application/json");
            return;
        }
        if (endsWith(req.path, "/v1/space_assets")) {
            // The incremented value is taken in one atomic step, so records created at the same
            // time still get different ids, starting from 1.
            const int id = ++records;
            // With exceptions turned off, a malformed body parses to a discarded value, which is
            // not an object, and the record then holds nothing but its id.
            const Json body = Json::parse(req.body, nullptr, false);
            Json record = body.is_object() ? body : Json::object();
            record["id"] = id;
            res.set_content(Json{{"code", 0}, {"data", record}}.dump(), "application/json");
            return;
        }
        res.status = 404;
    });
    host = QStringLiteral("127.0.0.1:%1").arg(server.port());
    NetEnv env;
    // Set before the service is created, so the address is in place whenever the service reads it.
    qputenv("MIVORA_API_HOST", server.url().toUtf8());
    Get::put<ApiService>(std::make_unique<ApiService>());

    // ours: the picture flow
    QString summary;
    SpaceUploadActions deps;
    // Stands in for the file picker: it hands over the prepared files at once, so no dialog enters
    // the measured time.
    deps.selectMultiImage = [&picked]() -> QCoro::Task<Picked<std::vector<FilesEntity>>> {
        co_return Picked<std::vector<FilesEntity>>{picked, {}};
    };
    deps.showLoading = [](QString, std::optional<double>) {};
    deps.dismissLoading = [] {};
    // The toast's text doubles as the end signal: the wait below stops at the first text that
    // isn't empty, whether it tells of success or failure. The failure count is checked
    // afterwards.
    deps.toast = [&summary](QString text) { summary = text; };
    QObject owner;
    SpaceUploadCounters counters;
    SpaceUploadFlow::Hooks hooks;
    hooks.owner = &owner;
    hooks.counters = &counters;
    SpaceStatsEntity quota;
    // 1 TiB with nothing used, so the quota leaves room for the default 30 files of 2 MiB, 60 MiB
    // in all.
    quota.assetLimitSize = qint64(1) << 40;
    quota.assetSize = 0;
    QElapsedTimer oursClock;
    oursClock.start();
    startDetached(
        SpaceUploadFlow::uploadImages(SpaceUploadActions::withDefaults(std::move(deps)), quota, hooks),
        QStringLiteral("bench upload"));
    if (!pumpUploadsUntil([&summary] { return !summary.isEmpty(); }, 120000)) {
        std::fprintf(stderr, "the upload never finished\n");
        return 1;
    }
    const double oursMs = oursClock.nsecsElapsed() / 1e6;
    // exchange reads each total and zeroes it in one step, because the floor is counted with the
    // same variables.
    const int oursSigns = signs.exchange(0), oursPuts = puts.exchange(0), oursRecords = records.exchange(0);
    const long long oursBytes = putBytes.exchange(0);
    // A failed upload skips part of the work, so its time would not be comparable with the
    // floor's.
    if (counters.uploadFailCount != 0) {
        std::fprintf(stderr, "%s\n", qPrintable(summary));
        return 1;
    }

    // the floor: the same three requests per file, every file at once
    QNetworkAccessManager nam;
    QElapsedTimer floorClock;
    floorClock.start();
    int finished = 0;
    const QString api = server.url();
    auto post = [&](const QString& path, const Json& body) {
        QNetworkRequest r(QUrl(api + path));
        r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        return nam.post(r, QByteArray::fromStdString(body.dump()));
    };
    // The loop only queues the signature requests. Their replies are handled once the event loop
    // turns in the wait below, and each file then goes through its PUT and record on its own.
    for (int i = 0; i < files; ++i) {
        const QString path = picked[size_t(i)].file;
        const QString key = QStringLiteral("/space/bench/%1.png").arg(i);
        QNetworkReply* sign = post(QStringLiteral("/v1/access/cos/direct_sign"), Json{{"resourcePath", key}});
        // sign, path and key are copied since they're gone when the reply arrives; the rest is
        // captured by reference and lives in main.
        QObject::connect(sign, &QNetworkReply::finished, &nam, [&, sign, path, key] {
            sign->deleteLater();
            (void)Json::parse(sign->readAll().toStdString(), nullptr, false);
            // On the heap because the PUT reads from it after this handler has returned; parenting
            // it to the reply below frees both together.
            auto* file = new QFile(path);
            file->open(QIODevice::ReadOnly);
            QNetworkRequest put(QUrl(QStringLiteral("http://") + host + key));
            put.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/png"));
            put.setRawHeader("Authorization", "q-sign");
            put.setRawHeader("x-cos-security-token", "token");
            QNetworkReply* sent = nam.put(put, file);
            file->setParent(sent);
            QObject::connect(sent, &QNetworkReply::finished, &nam, [&, sent, key] {
                sent->deleteLater();
                QNetworkReply* rec =
                    post(QStringLiteral("/v1/space_assets"), Json{{"type", "space_asset_image"},
                                                                  {"collectionId", -1},
                                                                  {"fileName", "p.png"},
                                                                  {"fileUrl", key.toStdString()},
                                                                  {"coverUrl", key.toStdString()},
                                                                  {"title", "p"},
                                                                  {"description", ""},
                                                                  {"extension", Json::object()}});
                QObject::connect(rec, &QNetworkReply::finished, &nam, [&finished, rec] {
                    (void)Json::parse(rec->readAll().toStdString(), nullptr, false);
                    rec->deleteLater();
                    // Counted at the end of a file's third request, on the main thread, so a plain
                    // int is enough.
                    ++finished;
                });
            });
        });
    }
    if (!pumpUploadsUntil([&] { return finished == files; }, 120000)) {
        std::fprintf(stderr, "the floor never finished\n");
        return 1;
    }
    const double floorMs = floorClock.nsecsElapsed() / 1e6;
    // Removed only now, since both passes read the same files.
    QDir(dir).removeRecursively();

    std::printf("flow:  %d signatures, %d PUTs (%.1f MB), %d records, %.0f ms (%s)\n", oursSigns, oursPuts,
                oursBytes / 1048576.0, oursRecords, oursMs, qPrintable(summary));
    std::printf("floor: %d signatures, %d PUTs (%.1f MB), %d records, %.0f ms\n", signs.load(), puts.load(),
                putBytes.load() / 1048576.0, records.load(), floorMs);
    std::printf("ratio upload/bare: %.2f (target <= 1.3)\n", floorMs > 0 ? oursMs / floorMs : 0.0);
    return 0;
}
