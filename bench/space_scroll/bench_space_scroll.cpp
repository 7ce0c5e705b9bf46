// Scrolls the asset space's "全部" image grid and the card catalogue's grid over the same number of
// pictures of the same sizes, served by one local server (list pages and thumbnails), and times each
// frame at 60 Hz: the scroll step and the event-loop turn it causes (pages, pictures, new items, the
// repaint) plus the work done between frames. Prints the p95 of both and their ratio.
#include "../../tests/common/http/net_fixture.h"
#include "../common/frame_stats.h"

#include "common/api/api_service.h"
#include "common/base/overlay_host.h"
#include "common/utils/string_util.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/space_home/space_home_desktop_page.h"
#include "page/module/space/space_home/space_home_logic.h"
#include "page/module/space/space_list/space_asset_list_desktop_view.h"
#include "page/module/space/space_list/space_asset_tab_desktop_page.h"
#include "page/tabbar/tabbar_home/desktop/card_desktop/card_desktop_page.h"
#include "res/screen_util.h"
#include "widget/network_image_cache.h"
#include "widget/refresh/ui_lazy_items_view.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

using benchkit::p95;

namespace {
// The space as the server answers it, with no quota and no groups, so only the pages of "全部" go to the
// server.
class PagesOnlySpace final : public RestSpaceProvider {
public:
    QCoro::Task<std::optional<SpaceStatsEntity>> getSpaceStats() override { co_return std::nullopt; }
    QCoro::Task<std::vector<SpaceCollectionsEntity>> getSpaceCollectionsList(SpaceEnum) override {
        co_return {};
    }
};

const double kRatios[] = {1.0, 4.0 / 3, 16.0 / 9, 0.75, 0.5625, 2.0}; // height / width

QByteArray picture(int kind) {
    const int w = 561;
    const int h = qRound(561 * kRatios[kind]);
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor::fromHsv(kind * 55, 120, 240));
    g.setColorAt(1, QColor::fromHsv(kind * 55 + 30, 200, 160));
    p.fillRect(img.rect(), g);
    p.setPen(QPen(Qt::white, 6));
    for (int y = 40; y < h; y += 90)
        p.drawLine(30, y, w - 30, y + 20);
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", 85);
    return bytes;
}

struct Run {
    std::vector<double> frames;
    std::vector<bool> arrival; // a page of the list arrived during the frame or just before it
    double lastOffset = 0;
    qsizetype listed = 0;
};

// Scrolls view to its end at 60 Hz while more pages may come; done() says when the list is whole.
Run scroll(UiLazyItemsView* view, QWidget* window, const std::function<qsizetype()>& listed,
           const std::function<bool()>& whole) {
    Run run;
    const double step = 90; // pixels a frame, a brisk wheel scroll
    double carried = 0;
    bool arrivedBetween = false;
    for (int frame = 0; frame < 8000; ++frame) {
        QElapsedTimer slot;
        slot.start();
        const qsizetype before = listed();
        view->scrollTo(view->offset() + step);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        run.frames.push_back(carried + slot.nsecsElapsed() / 1e6);
        run.arrival.push_back(listed() != before || arrivedBetween);
        arrivedBetween = false;
        carried = 0;
        while (slot.nsecsElapsed() < 16'666'667) {
            QElapsedTimer busy;
            busy.start();
            const qsizetype was = listed();
            QCoreApplication::processEvents();
            arrivedBetween = arrivedBetween || listed() != was;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const double ms = busy.nsecsElapsed() / 1e6;
            if (ms > 0.05)
                carried += ms;
            else
                QThread::usleep(200);
        }
        if (whole() && view->offset() >= view->maxOffset() - 0.5)
            break;
    }
    run.lastOffset = view->offset();
    run.listed = listed();
    return run;
}
} // namespace

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("mivora-bench"));
    int pictures = 600;
    const QStringList args = app.arguments();
    if (int i = int(args.indexOf(QStringLiteral("--pictures"))); i >= 0 && i + 1 < args.size())
        pictures = std::max(40, args[i + 1].toInt());

    std::vector<std::string> encoded;
    for (int k = 0; k < 6; ++k)
        encoded.push_back(picture(k).toStdString());

    const QString cacheRoot = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cacheRoot.contains(QLatin1String("mivora-bench"))) {
        std::fprintf(stderr, "unexpected cache folder %s\n", qPrintable(cacheRoot));
        return 1;
    }
    QDir(cacheRoot).removeRecursively();
    const std::string run = std::to_string(QDateTime::currentMSecsSinceEpoch());
    // Each side gets its own picture addresses, so neither finds the other's pictures cached.
    TestServer server([&](const httplib::Request& req, httplib::Response& res) {
        if (req.path.rfind("/thumbs/", 0) == 0) {
            const int id = std::atoi(req.path.c_str() + 8);
            res.set_content(encoded[size_t(id % 6)], "image/jpeg");
            return;
        }
        const bool space = req.path.find("space_assets") != std::string::npos;
        const int offset = std::max(1, std::atoi(req.get_param_value("offset").c_str()));
        const int limit = std::max(1, std::atoi(req.get_param_value("limit").c_str()));
        Json list = Json::array();
        for (int id = (offset - 1) * limit + 1; id <= std::min(pictures, offset * limit); ++id) {
            const std::string url =
                "/thumbs/" + std::to_string(id) + "/" + run + (space ? "/s" : "/c") + ".jpg";
            const int height = qRound(561 * kRatios[id % 6]);
            if (space)
                list.push_back(Json{{"id", id},
                                    {"type", "space_asset_image"},
                                    {"title", "图片 " + std::to_string(id)},
                                    {"fileName", "p" + std::to_string(id) + ".jpg"},
                                    {"fileUrl", url},
                                    {"width", 561},
                                    {"height", height}});
            else
                list.push_back(Json{{"id", id},
                                    {"title", "模板 " + std::to_string(id)},
                                    {"thumbnailUrl", url},
                                    {"width", 561},
                                    {"height", height}});
        }
        res.set_content(
            Json{{"code", 0},
                 {"data", {{"offset", offset}, {"limit", limit}, {"list", list}, {"total", pictures}}}}
                .dump(),
            "application/json");
    });
    NetEnv env;
    qputenv("MIVORA_API_HOST", server.url().toUtf8());
    const QString origin = server.url();
    StringUtil::setCdnDomainSource([origin] { return origin; });
    StringUtil::setPixelRatioSource([] { return 1.0; });
    NetworkImageCache::instance().clearMemory();
    Get::put<ApiService>(std::make_unique<ApiService>());

    QWidget window;
    window.resize(1280, 812);
    ScreenUtil::instance().setLogicalSize({1280, 812});
    auto* col = new QVBoxLayout(&window);
    col->setContentsMargins(0, 0, 0, 0);
    new OverlayHost(&window);
    window.show();

    // the asset space, "全部" images
    SpaceActions deps;
    deps.isLogin = [] { return true; };
    Get::put<ApiSpaceProvider>(std::make_unique<PagesOnlySpace>());
    auto& home = Get::put<SpaceHomeLogic>(std::make_unique<SpaceHomeLogic>(std::move(deps)));
    auto* spacePage = new SpaceHomeDesktopPage(&home, &window);
    col->addWidget(spacePage);
    spacePage->show();
    SpaceAssetListDesktopView* all = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                SpaceAssetTabDesktopPage* tab = spacePage->tabPage(0);
                all = tab ? tab->listView(-1) : nullptr;
                return all && all->listLogic()->pagingState().status == EmptyPageType::normal;
            },
            15000)) {
        std::fprintf(stderr, "the first page of pictures did not arrive\n");
        return 1;
    }
    QTest::qWait(300);
    SpaceAssetListLogic* list = all->listLogic();
    const Run ours = scroll(
        all->itemsView(), &window, [list] { return list->pagingState().list.value().size(); },
        [list, pictures] {
            return !list->pagingState().hasMore && list->pagingState().list.value().size() >= pictures;
        });
    delete spacePage;

    // the peer: the card catalogue over templates of the same sizes
    auto* cardPage = new CardDesktopPage(&window);
    col->addWidget(cardPage);
    cardPage->show();
    CatalogueDesktopLogic* logic = cardPage->catalogueLogic();
    if (!QTest::qWaitFor([logic] { return logic->pagingState().status == EmptyPageType::normal; }, 15000)) {
        std::fprintf(stderr, "the first page of templates did not arrive\n");
        return 1;
    }
    QTest::qWait(300);
    auto* grid = cardPage->grid()->findChild<UiLazyItemsView*>();
    if (!grid)
        return 1;
    const Run peer = scroll(
        grid, &window, [logic] { return logic->pagingState().list.value().size(); },
        [logic, pictures] {
            return !logic->pagingState().hasMore && logic->pagingState().list.value().size() >= pictures;
        });
    delete cardPage;
    QDir(cacheRoot).removeRecursively();

    const double spaceP95 = p95(ours.frames), catalogueP95 = p95(peer.frames);
    std::printf("space:     %zu frames, %lld of %d pictures listed, last offset %.0f px, p95 %.2f ms\n",
                ours.frames.size(), static_cast<long long>(ours.listed), pictures, ours.lastOffset, spaceP95);
    std::printf("catalogue: %zu frames, %lld of %d templates listed, last offset %.0f px, p95 %.2f ms\n",
                peer.frames.size(), static_cast<long long>(peer.listed), pictures, peer.lastOffset,
                catalogueP95);
    // Page arrivals are the slowest frames of both grids, and the space's pages are smaller (30
    // against 40), so more of them fall among the slowest 5 %: the split shows how much.
    auto split = [](const char* name, const Run& r) {
        std::vector<double> others;
        int arrivals = 0;
        for (size_t i = 0; i < r.frames.size(); ++i) {
            if (r.arrival[i])
                ++arrivals;
            else
                others.push_back(r.frames[i]);
        }
        std::printf("%s: %d frames with a page arrival; p95 of the others %.2f ms\n", name, arrivals,
                    p95(others));
    };
    split("space", ours);
    split("catalogue", peer);
    std::printf("ratio space/catalogue: %.2f (target <= 1.2)\n",
                catalogueP95 > 0 ? spaceP95 / catalogueP95 : 0.0);
    return 0;
}
