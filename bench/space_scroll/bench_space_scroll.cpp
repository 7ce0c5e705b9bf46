// Scrolls the asset space's "全部" image grid and the song-list catalogue's grid over the same number of
// pictures of the same sizes, served by one local server (list pages and thumbnails), and times each
// frame at 60 Hz: the scroll step and the event-loop turn it causes (pages, pictures, new items, the
// repaint) plus the work done between frames. Prints the p95 of both and their ratio.
//
// Both lists page by 30, so both have as many page arrivals. Against the card catalogue, which
// pages by 40, the space has 19 arrivals to its 14: the p95 (the 21st slowest of some 400 frames)
// then falls among the space's arrival frames and among the catalogue's ordinary ones, so it compares
// unlike frames. That comparison is printed too, for reference.
#include "../common/bench_args.h"
#include "../common/frame_stats.h"
#include "../common/paging_bench.h"

#include "common/api/api_service.h"
#include "common/base/allocator_tuning.h"
#include "common/base/overlay_host.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/space_home/space_home_desktop_page.h"
#include "page/module/space/space_home/space_home_logic.h"
#include "page/module/space/space_list/space_asset_list_desktop_view.h"
#include "page/module/space/space_list/space_asset_tab_desktop_page.h"
#include "page/tabbar/tabbar_home/desktop/card_desktop/card_desktop_page.h"
#include "page/tabbar/tabbar_home/desktop/song_desktop/song_desktop_page.h"
#include "res/screen_util.h"
#include "widget/refresh/ui_lazy_items_view.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>
#include <numeric>
#include <string>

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
} // namespace

using benchkit::ScrollRun;

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("mivora-bench"));
    const int pictures = benchkit::countArg(QStringLiteral("--pictures"), 600, 40);

    std::vector<std::string> encoded;
    for (int k = 0; k < 6; ++k)
        encoded.push_back(benchkit::jpeg(benchkit::listPicture(k, 561)).toStdString());

    if (!benchkit::clearBenchCache()) {
        std::fprintf(stderr, "unexpected cache folder\n");
        return 1;
    }
    const std::string run = benchkit::runStamp();
    // Each list gets its own picture addresses, so none finds another's pictures cached.
    benchkit::PagingServer server(pictures, encoded, [&run](int id, const httplib::Request& req) {
        const bool space = req.path.find("space_assets") != std::string::npos;
        const std::string side = space ? "s" : req.get_param_value("type") == "song" ? "g" : "c";
        const std::string url = "/thumbs/" + std::to_string(id) + "/" + run + "/" + side + ".jpg";
        const int height = qRound(561 * benchkit::kPictureRatios[id % 6]);
        if (space)
            return Json{{"id", id},
                        {"type", "space_asset_image"},
                        {"title", "图片 " + std::to_string(id)},
                        {"fileName", "p" + std::to_string(id) + ".jpg"},
                        {"fileUrl", url},
                        {"width", 561},
                        {"height", height}};
        return Json{{"id", id},
                    {"title", "模板 " + std::to_string(id)},
                    {"thumbnailUrl", url},
                    {"width", 561},
                    {"height", height}};
    });
    benchkit::ListClient client(server.url());

    QWidget window;
    QVBoxLayout* col = benchkit::desktopWindow(window);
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
    const ScrollRun ours = benchkit::scrollToEnd(
        all->itemsView(), &window, [list] { return list->pagingState().list.value().size(); },
        [list, pictures] {
            return !list->pagingState().hasMore && list->pagingState().list.value().size() >= pictures;
        });
    delete spacePage;

    // A catalogue page over templates of the same sizes, scrolled the same way.
    auto scrollCatalogue = [&](CatalogueDesktopPage* page, ScrollRun& out) {
        col->addWidget(page);
        page->show();
        CatalogueDesktopLogic* logic = page->catalogueLogic();
        UiLazyItemsView* grid =
            benchkit::firstCatalogueGrid(page, "the first page of templates did not arrive");
        if (!grid)
            return false;
        out = benchkit::scrollToEnd(
            grid, &window, [logic] { return logic->pagingState().list.value().size(); },
            [logic, pictures] {
                return !logic->pagingState().hasMore && logic->pagingState().list.value().size() >= pictures;
            });
        delete page;
        return true;
    };
    // the peer: the song lists, paged by 30 like the space
    ScrollRun peer;
    if (!scrollCatalogue(new SongDesktopPage(&window), peer))
        return 1;
    // for reference: the card catalogue, paged by 40
    ScrollRun cards;
    if (!scrollCatalogue(new CardDesktopPage(&window), cards))
        return 1;
    benchkit::clearBenchCache();

    const double spaceP95 = p95(ours.frames), catalogueP95 = p95(peer.frames), cardsP95 = p95(cards.frames);
    auto line = [pictures](const char* name, const ScrollRun& r, double at) {
        std::printf("%s%zu frames, %lld of %d listed, last offset %.0f px, p95 %.2f ms\n", name,
                    r.frames.size(), static_cast<long long>(r.listed), pictures, r.lastOffset, at);
    };
    line("space:     ", ours, spaceP95);
    line("catalogue: ", peer, catalogueP95);
    line("cards:     ", cards, cardsP95);
    // Page arrivals are the slowest frames of every grid: the split shows how many there were and
    // what the others cost.
    auto split = [](const char* name, const ScrollRun& r) {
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
    // Which frame each p95 is: its rank from the slowest, the arrivals above it and how long after
    // an arrival it came.
    auto where = [](const char* name, const ScrollRun& r) {
        const std::size_t n = r.frames.size();
        if (n == 0)
            return;
        std::vector<std::size_t> order(n);
        std::iota(order.begin(), order.end(), std::size_t(0));
        std::stable_sort(order.begin(), order.end(),
                         [&r](std::size_t a, std::size_t b) { return r.frames[a] < r.frames[b]; });
        const std::size_t at = benchkit::p95Index(n);
        int slowerArrivals = 0;
        for (std::size_t k = at + 1; k < n; ++k)
            slowerArrivals += r.arrival[order[k]] ? 1 : 0;
        std::size_t since = 0;
        const std::size_t frame = order[at];
        while (since <= frame && !r.arrival[frame - since])
            ++since;
        const std::string after = since > frame ? std::string("before the first arrival")
                                  : since == 0  ? std::string("a frame with a page arrival")
                                  : since == 1  ? std::string("the frame right after an arrival")
                                                : std::to_string(since) + " frames after an arrival";
        std::printf("%s: the p95 is the frame ranked %zu of %zu from the slowest, below %d with a page "
                    "arrival; it is %s\n",
                    name, n - at, n, slowerArrivals, after.c_str());
    };
    split("space", ours);
    split("catalogue", peer);
    split("cards", cards);
    where("space", ours);
    where("catalogue", peer);
    where("cards", cards);
    std::printf("for reference, space/cards (pages of 40): %.2f\n", cardsP95 > 0 ? spaceP95 / cardsP95 : 0.0);
    std::printf("ratio space/catalogue: %.2f (target <= 1.2)\n",
                catalogueP95 > 0 ? spaceP95 / catalogueP95 : 0.0);
    return 0;
}
