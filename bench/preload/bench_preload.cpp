// Preloads a document of 20 files of the stand-in service's seed templates (2 fonts, 18 pictures)
// into cold caches, and fetches the same 20 files with `curl --parallel` in the same run; then the
// warm preload until the editor route has painted its first frame. Prints medians.
#include "test_wait.h"

#include "common/api/api_service.h"
#include "common/base/allocator_tuning.h"
#include "common/base/get.h"
#include "common/base/overlay_host.h"
#include "common/global/global_bloc.h"
#include "common/http/dio_util.h"
#include "common/router/router.h"
#include "common/service/secret_store.h"
#include "common/service/sp_service.h"
#include "common/utils/file_utils.h"
#include "common/utils/string_util.h"
#include "model/vuvorozo/template_detail_entity.h"
#include "page/module/vuvorozo/route/vuvo_rozo_routes.h"
#include "page/tabbar/tabbar_home/api/api_card_provider.h"
#include "page/tabbar/tabbar_home/detail/template_preloader.h"
#include "res/screen_util.h"
#include "widget/dialog_route.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {
// Takes the vector by value, so sorting leaves the caller's order alone. With 4 runs it returns
// the third smallest, index 4 / 2; with none it returns 0.
double preloadMedian(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The stand-in on a free port, its log in a file (a full pipe would stall it while curl runs).
int startPreloadService(QProcess& svc, const QString& bin, const QTemporaryDir& dir) {
    const QString log = dir.filePath(QStringLiteral("service.log"));
    svc.setStandardOutputFile(log);
    // Both streams share one log. The error stream appends, so opening the file for it does not
    // cut off what is already there.
    svc.setStandardErrorFile(log, QIODevice::Append);
    // Port 0 lets the system pick a free port; the number chosen is then read from the service's
    // own start message.
    svc.start(bin, {QStringLiteral("--data"), dir.filePath(QStringLiteral("data")), QStringLiteral("--port"),
                    QStringLiteral("0"), QStringLiteral("--host"), QStringLiteral("127.0.0.1")});
    const QRegularExpression started(QStringLiteral(R"(已启动: http://127\.0\.0\.1:(\d+))"));
    QElapsedTimer t;
    t.start();
    // The whole log is read again every 50 ms, so a start message that was only half written on
    // one pass is matched on a later one. When no match comes within 60 s the result is 0, which
    // main treats as a failed start.
    while (t.elapsed() < 60000 && svc.state() != QProcess::NotRunning) {
        QFile f(log);
        if (f.open(QIODevice::ReadOnly)) {
            const auto m = started.match(QString::fromUtf8(f.readAll()));
            if (m.hasMatch())
                return m.captured(1).toInt();
        }
        QThread::msleep(50);
    }
    return 0;
}

// Addresses are kept as the templates give them; main turns them into full ones with
// StringUtil::oss. A font also keeps its family and file name, because the text elements built
// from it carry all three.
struct PreloadFiles {
    QStringList pictures;
    struct Font {
        QString family, fileName, url;
    };
    std::vector<Font> fonts;
};

// Pictures and fonts named by the seed templates, each address once.
PreloadFiles seedFiles() {
    // Needs ApiService registered and the service running, so main calls this only after both. A
    // list or detail that cannot be read is skipped, not fatal; the shortage shows later as fewer
    // than 20 files.
    PreloadFiles out;
    ApiCardProvider& api = ApiService::to().cardProvider();
    for (const char* type : {"card", "song", "poster"}) {
        Json q = Json::object();
        q["offset"] = 1;
        q["limit"] = 30;
        q["type"] = type;
        const auto page = testkit::waitFor(api.getTemplatesList(q));
        if (!page || !page->list)
            continue;
        for (const TemplateEntity& t : *page->list) {
            const auto detail = testkit::waitFor(api.getTemplateDetail(t.id.value_or(0)));
            if (!detail || !detail->structureData)
                continue;
            for (const WidgetRef& w : detail->structureData->widgets) {
                // The image part wins over the shape part. An element with neither, or without an
                // address, gives an empty string and is passed over below.
                const QString img = w->imageWidget   ? w->imageWidget->imgUrl.value_or(QString())
                                    : w->shapeWidget ? w->shapeWidget->imgUrl.value_or(QString())
                                                     : QString();
                if (!img.isEmpty() && !out.pictures.contains(img))
                    out.pictures << img;
                if (w->textWidget && !w->textWidget->fontUrl.value_or(QString()).isEmpty()) {
                    const TextWidget& tw = *w->textWidget;
                    // Fonts are told apart by address alone: when two texts name the same file,
                    // the family and file name of the first one stay.
                    const bool known = std::any_of(out.fonts.begin(), out.fonts.end(),
                                                   [&](const auto& f) { return f.url == *tw.fontUrl; });
                    if (!known)
                        out.fonts.push_back({tw.fontFamily.value_or(QString()),
                                             tw.fontFileName.value_or(QString()), *tw.fontUrl});
                }
            }
        }
    }
    return out;
}

// Builds one element per file: all fonts first, then pictures until there are `total` elements.
// With 2 fonts and a total of 20, 18 pictures are taken; with too few pictures the document is
// just smaller.
CardTemplateEntity preloadDocument(const PreloadFiles& files, int total) {
    CardTemplateEntity doc;
    doc.width = 1080;
    doc.height = 1920;
    // Raised before each use, so every element gets its own id, the first one ending in 1.
    qint64 id = 1700000000000;
    int n = 0;
    for (const auto& f : files.fonts) {
        Widgets w(++id, WidgetType::text);
        TextWidget t(QStringLiteral("歌名 %1").arg(n), TextAxis::horizontal, 48);
        t.fontFamily = f.family;
        t.fontFileName = f.fileName;
        t.fontUrl = f.url;
        w.textWidget = t;
        w.y = 80.0 * n;
        w.width = 600;
        w.height = 70;
        doc.widgets.push_back(w);
        ++n;
    }
    for (const QString& p : files.pictures) {
        // Only pictures are held to the total; the fonts above all go in, however many there are.
        if (n >= total)
            break;
        Widgets w(++id, WidgetType::image);
        ImageWidget m;
        m.imgUrl = p;
        m.width = 300;
        m.height = 300;
        w.imageWidget = m;
        // Spreads the pictures while keeping them on the card: x stays below 780 and y below 1620,
        // so a 300-unit box ends within 1080 x 1920. For n = 19, x is 1843 % 780 = 283 and y is
        // 2489 % 1620 = 869.
        w.x = (n * 97) % 780;
        w.y = (n * 131) % 1620;
        w.width = 300;
        w.height = 300;
        doc.widgets.push_back(w);
        ++n;
    }
    return doc;
}

// Removes the directories themselves, not just their contents. main must have turned on the test
// mode of QStandardPaths before this runs.
void clearPreloadCaches() {
    QDir(FileUtils::getImageCacheDirectoryPath()).removeRecursively();
    QDir(FileUtils::getFontDirectoryPath()).removeRecursively();
}
} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_preload <mivora-service> [runs]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    QStandardPaths::setTestModeEnabled(true); // caches of their own, emptied between runs
    // Declared before the process, so it is destroyed after it: the service is gone before its
    // data and log are removed, on the early returns too.
    QTemporaryDir dir;
    QProcess svc;
    const int port = startPreloadService(svc, QString::fromLocal8Bit(argv[1]), dir);
    if (!port) {
        std::fprintf(stderr, "the stand-in service did not start\n");
        return 1;
    }
    const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(port);
    qputenv("MIVORA_API_HOST", origin.toUtf8());
    // The lambda holds its own copy of the origin. It is set before any address goes through
    // StringUtil::oss below.
    StringUtil::setCdnDomainSource([origin] { return origin; });

    Get::put<SpService>(
        std::make_unique<SpService>(std::make_unique<MemorySecretStore>(), dir.filePath("prefs.ini")));
    testkit::waitFor(SpService::to().init());
    auto dio = std::make_unique<DioUtil>();
    // Initialised before it is registered, so whoever gets it through Get finds it ready.
    testkit::waitFor(dio->init());
    Get::put<DioUtil>(std::move(dio));
    Get::put<GlobalBloc>(std::make_unique<GlobalBloc>(std::make_unique<GlobalState>()));
    Get::put<ApiService>(std::make_unique<ApiService>());

    const PreloadFiles files = seedFiles();
    const CardTemplateEntity doc = preloadDocument(files, 20);
    QStringList urls;
    for (const auto& f : files.fonts)
        urls << StringUtil::oss(f.url);
    // Pictures are taken from the document, not from `files`, which may hold more than the
    // document had room for. This way curl and the bare manager fetch the same files as the
    // preload.
    for (const WidgetRef& w : doc.widgets)
        if (w->imageWidget)
            urls << StringUtil::oss(*w->imageWidget->imgUrl);
    std::printf("files %lld\n", static_cast<long long>(urls.size()));
    // Only a warning: the run goes on with the files there are, and its figures then stand for
    // fewer than 20.
    if (urls.size() < 20)
        std::fprintf(stderr, "only %lld files in the seed templates\n", static_cast<long long>(urls.size()));

    QWidget window;
    window.resize(1280, 812);
    ScreenUtil::instance().setLogicalSize({1280, 812});
    std::vector<GetPage> table{GetPage{"/home", [] { return new QLabel("home"); }, {}}};
    for (GetPage& p : VuvoRozoPages::pages())
        table.push_back(std::move(p));
    auto* router = new Router(std::move(table), &window);
    router->resize(window.size());
    router->setAnimationsEnabled(false);
    new OverlayHost(&window);
    DialogRoute::animationsEnabled = false;
    window.show();
    // The editor is pushed on top of this page, so each pop in the loop has a page to return to.
    router->toNamed("/home");
    QApplication::processEvents();

    std::vector<double> curl, qnam, cold, warm;
    // Each round measures all four in turn, so a slow spell of the machine is less likely to fall
    // on one of them alone.
    for (int r = 0; r < runs; ++r) {
        // the floor: the same files by curl, side by side
        QTemporaryDir out;
        // The limit of 50 is above the 20 files, so curl does not queue them on that account. With
        // -f an HTTP error gives a non-zero exit code, which is reported below.
        QStringList args{QStringLiteral("--parallel"), QStringLiteral("--parallel-max"), QStringLiteral("50"),
                         QStringLiteral("-s"), QStringLiteral("-f")};
        // curl pairs each -o with an address in order, so file i receives address i.
        for (int i = 0; i < urls.size(); ++i)
            args << QStringLiteral("-o") << out.filePath(QString::number(i)) << urls[i];
        QElapsedTimer t;
        t.start();
        QProcess c;
        c.start(QStringLiteral("curl"), args);
        c.waitForFinished(60000);
        // Starting the curl process is part of this figure.
        curl.push_back(t.nsecsElapsed() / 1e6);
        if (c.exitCode() != 0)
            std::fprintf(stderr, "curl failed: %d\n", c.exitCode());

        // for comparison: the same files fetched at once by one bare QNetworkAccessManager (as our
        // downloads share one), bodies kept in memory, nothing else done with them
        t.restart();
        {
            QNetworkAccessManager nam;
            int left = int(urls.size());
            for (const QString& u : urls) {
                QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(u)));
                auto body = std::make_shared<QByteArray>();
                QObject::connect(reply, &QNetworkReply::readyRead, reply,
                                 [reply, body] { body->append(reply->readAll()); });
                // finished() comes after an error as well, so a failed file is counted down too
                // and does not hold up the loop.
                QObject::connect(reply, &QNetworkReply::finished, reply, [&left] { --left; });
            }
            QElapsedTimer limit;
            limit.start();
            while (left > 0 && limit.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        // Taken after the block has closed, so destroying the manager and its replies is included.
        qnam.push_back(t.nsecsElapsed() / 1e6);

        // Emptied before the clock restarts, so the deletion is not counted and every round's
        // preload starts cold.
        clearPreloadCaches();
        TemplatePreloader preloader;
        t.restart();
        const auto loaded = testkit::waitFor(preloader.downloadSources(doc));
        cold.push_back(t.nsecsElapsed() / 1e6);
        if (!loaded) {
            std::fprintf(stderr, "the preload failed\n");
            return 1;
        }
        // Handles what the cold preload left in the event queue before the warm clock starts.
        QApplication::processEvents();

        // warm: every file cached, until the editor has painted
        t.restart();
        // The same preloader and document as the cold pass, with the files now on disk.
        const auto again = testkit::waitFor(preloader.downloadSources(doc));
        TemplateDetailEntity record;
        record.type = TemplateType::card;
        record.title = QStringLiteral("预载");
        // Falls back to the document as built if the second preload returns nothing, so the editor
        // still has something to open.
        record.structureData = again.value_or(doc);
        router->toNamed(VuvoRozoRoutes::vuvoRozoEditPage.path, QVariant::fromValue(record));
        QApplication::processEvents();
        // grab() paints the window at once instead of waiting for a paint event, so the time read
        // next includes the editor's first frame.
        const QImage first = window.grab().toImage();
        warm.push_back(t.nsecsElapsed() / 1e6);
        Q_UNUSED(first);
        router->pop();
        QApplication::processEvents();
        // Delete the popped editor as the window's event loop would, so the next round's preload
        // does not run beside it (its pictures held, its pending undo step writing a draft).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("curl_ms %.2f\n", preloadMedian(curl));
    std::printf("qnam_ms %.2f\n", preloadMedian(qnam));
    std::printf("preload_ms %.2f\n", preloadMedian(cold));
    std::printf("warm_ms %.2f\n", preloadMedian(warm));
    svc.terminate();
    // Gives the service up to 5 s to end by itself; after that the QProcess destructor kills it.
    svc.waitForFinished(5000);
    return 0;
}
