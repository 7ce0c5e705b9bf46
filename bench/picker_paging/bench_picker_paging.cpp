// Pages through the desktop source picker's "全部" grid of space pictures: a screen at a time, each
// step waiting until every cell on screen shows its thumbnail, until the last cell does. The floor
// sends the same list requests and one thumbnail request per asset through a bare
// QNetworkAccessManager, in the batches the picker's screens asked for them (each batch at once, so
// the same parallelism), in the same run against the same local server. Prints both times and their
// ratio.
#include "../common/bench_args.h"
#include "../common/paging_bench.h"

#include "common/api/api_service.h"
#include "common/base/allocator_tuning.h"
#include "common/base/overlay_host.h"
#include "common/utils/string_util.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/select_source/select_source_desktop_dialog.h"
#include "page/module/space/select_source/source_list_dialog_logic.h"
#include "page/module/space/select_source/source_list_dialog_view.h"
#include "res/screen_util.h"
#include "widget/dialog_route.h"
#include "widget/refresh/ui_lazy_items_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTest>
#include <cstdio>

namespace {
// The space as the server answers it, with no groups, so only the pages of "全部" go to the server.
class PagesOnlySpace final : public RestSpaceProvider {
public:
    QCoro::Task<std::vector<SpaceCollectionsEntity>> getSpaceCollectionsList(SpaceEnum) override {
        co_return {};
    }
};

bool cellsShown(UiLazyItemsView* view) {
    for (int i : view->liveIndexes()) {
        auto* cell = qobject_cast<SourceAssetCell*>(view->itemWidget(i));
        if (!cell || !cell->isVisible())
            continue;
        const QRect onScreen = cell->geometry().intersected(view->rect());
        if (onScreen.isEmpty())
            continue;
        if (cell->phase() != UiThumbnailItem::Phase::loaded &&
            cell->phase() != UiThumbnailItem::Phase::placeholder)
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("mivora-bench"));
    const int assets = benchkit::countArg(QStringLiteral("--assets"), 600, 60);

    std::vector<std::string> encoded;
    for (int k = 0; k < 6; ++k)
        encoded.push_back(benchkit::jpeg(benchkit::listPicture(k, 124)).toStdString());
    if (!benchkit::clearBenchCache()) {
        std::fprintf(stderr, "unexpected cache folder\n");
        return 1;
    }
    const std::string run = benchkit::runStamp();
    // side "p" is the picker's, "f" the floor's: neither finds the other's pictures cached
    benchkit::PagingServer server(assets, encoded, [&run](int id, const httplib::Request& req) {
        const std::string side = req.has_param("side") ? "f" : "p";
        return Json{{"id", id},
                    {"type", "space_asset_image"},
                    {"title", "图片 " + std::to_string(id)},
                    {"fileName", "p" + std::to_string(id) + ".jpg"},
                    {"fileUrl", "/thumbs/" + std::to_string(id) + "/" + run + "/" + side + ".jpg"},
                    {"width", 561},
                    {"height", qRound(561 * benchkit::kPictureRatios[id % 6])}};
    });
    benchkit::ListClient client(server.url());
    const QString origin = server.url();

    QWidget window;
    window.resize(1280, 812);
    ScreenUtil::instance().setLogicalSize({1280, 812});
    new OverlayHost(&window);
    window.show();
    DialogRoute::animationsEnabled = false;

    // ours: the picker, the "全部" grid a screen at a time
    SelectSourceActions deps;
    Get::put<ApiSpaceProvider>(std::make_unique<PagesOnlySpace>());
    deps.space = SpaceActions::withDefaults({});
    QElapsedTimer oursClock;
    oursClock.start();
    SelectSourceDesktopDialog* dialog = SelectSourceDesktopDialog::open(1, false, {}, {}, std::move(deps));
    SourceListDialogDesktopView* grid = nullptr;
    if (!dialog || !benchkit::pumpUntil(
                       [&] {
                           SpaceSourceDialogDesktopPage* page = dialog->tabPage(0);
                           grid = page ? page->listView(-1) : nullptr;
                           return grid && grid->itemsView();
                       },
                       15000)) {
        std::fprintf(stderr, "the picker's grid did not show\n");
        return 1;
    }
    SourceListDialogLogic* list = grid->listLogic();
    benchkit::pumpUntil([list] { return !list->pagingState().list.value().isEmpty(); }, 15000);
    const double firstPageMs = oursClock.nsecsElapsed() / 1e6;
    bool done = false;
    // how many thumbnails each screen asked for: the floor sends them in the same batches
    std::vector<int> batches;
    int counted = 0;
    for (int step = 0; step < 2000 && !done; ++step) {
        UiLazyItemsView* view = grid->itemsView();
        if (!benchkit::pumpUntil([view] { return view && cellsShown(view); }, 15000)) {
            std::fprintf(stderr, "thumbnails did not arrive\n");
            return 1;
        }
        const int now = server.thumbGets();
        if (now > counted)
            batches.push_back(now - counted);
        counted = now;
        const auto& s = list->pagingState();
        const int count = int(s.list.value().size());
        const bool whole = !s.hasMore && count >= assets;
        if (whole && view->liveIndexes().contains(count - 1) && view->offset() >= view->maxOffset() - 0.5) {
            done = true;
            break;
        }
        if (view->offset() >= view->maxOffset() - 0.5) {
            // at the end while a page is still to come: the wheel turns on, as a user's would
            view->scrollTo(view->offset() - 1);
            QCoreApplication::processEvents();
        }
        view->scrollTo(view->offset() + view->height());
        QCoreApplication::processEvents();
    }
    const double oursMs = oursClock.nsecsElapsed() / 1e6;
    const int oursLists = server.takeListGets();
    const int oursThumbs = server.takeThumbGets();
    if (!done) {
        const auto& s = list->pagingState();
        UiLazyItemsView* view = grid->itemsView();
        std::fprintf(stderr,
                     "the grid never reached its last cell (%d listed, more %d, offset %.0f of %.0f)\n",
                     int(s.list.value().size()), int(s.hasMore), view ? view->offset() : -1.0,
                     view ? view->maxOffset() : -1.0);
        return 1;
    }
    dialog->close();
    QCoreApplication::processEvents();

    // the floor: the same list pages one after another, and the thumbnails in the picker's batches,
    // each batch sent at once, after the delays the picker keeps on purpose before its first page
    // (the group row's step and the paging base's first load)
    QNetworkAccessManager nam;
    QElapsedTimer floorClock;
    floorClock.start();
    const int fixedDelayMs =
        SpaceGroupTabsLogic::kTabsDelayMs + PagingController<AssetsEntity>::kFirstLoadDelayMs;
    QTest::qWait(fixedDelayMs);
    const int pages = (assets + 29) / 30;
    int nextPage = 1;
    std::vector<QString> urls;
    size_t sent = 0;
    auto fetchPage = [&] {
        QNetworkReply* reply = nam.get(QNetworkRequest(
            QUrl(origin + QStringLiteral("/v1/space_assets?offset=%1&limit=30&type=space_asset_image&side=f")
                              .arg(nextPage++))));
        benchkit::pumpUntil([reply] { return reply->isFinished(); }, 15000);
        const Json body = Json::parse(reply->readAll().toStdString(), nullptr, false);
        reply->deleteLater();
        if (body.is_object() && body.contains("data"))
            for (const Json& item : body["data"]["list"]) {
                const double ratio = item["height"].get<double>() / item["width"].get<double>();
                urls.push_back(StringUtil::thumbnailWH(
                    StringUtil::oss(QString::fromStdString(item["fileUrl"].get<std::string>())), 124,
                    124 * ratio));
            }
    };
    auto sendBatch = [&](size_t n) {
        std::vector<QNetworkReply*> thumbs;
        for (size_t i = 0; i < n && sent < urls.size(); ++i)
            thumbs.push_back(nam.get(QNetworkRequest(QUrl(urls[sent++]))));
        benchkit::pumpUntil(
            [&thumbs] {
                return std::all_of(thumbs.begin(), thumbs.end(),
                                   [](QNetworkReply* r) { return r->isFinished(); });
            },
            15000);
        for (QNetworkReply* r : thumbs) {
            const QImage decoded = QImage::fromData(r->readAll());
            (void)decoded;
            r->deleteLater();
        }
    };
    for (int batch : batches) {
        while (urls.size() < sent + size_t(batch) && nextPage <= pages)
            fetchPage();
        sendBatch(size_t(batch));
    }
    while (nextPage <= pages)
        fetchPage();
    sendBatch(urls.size() - sent);
    const double floorMs = floorClock.nsecsElapsed() / 1e6;
    const int floorLists = server.takeListGets();
    const int floorThumbs = server.takeThumbGets();
    benchkit::clearBenchCache();

    std::printf(
        "picker: %d list requests, %d thumbnails in %zu screens, %.0f ms (first page after %.0f ms)\n",
        oursLists, oursThumbs, batches.size(), oursMs, firstPageMs);
    std::printf(
        "floor:  %d list requests, %d thumbnails, %.0f ms (%d ms of them the picker's fixed delays)\n",
        floorLists, floorThumbs, floorMs, fixedDelayMs);
    std::printf("ratio picker/floor: %.2f (target <= 1.3)\n", floorMs > 0 ? oursMs / floorMs : 0.0);
    return 0;
}
