// Scrolls the card catalogue through generated templates served by a local server (list pages and
// thumbnails) and times each frame: the scroll step and the event-loop turn it causes (pages,
// pictures, new items, the repaint of the window). The floor paints the thumbnails that one viewport
// of the same staggered layout shows straight into an image, frame by frame at the same offsets.
// Prints p95 of both, the memory at the end and the ratio of the p95s.
#include "../common/bench_args.h"
#include "../common/frame_stats.h"
#include "../common/paging_bench.h"

#include "common/base/allocator_tuning.h"
#include "common/base/overlay_host.h"
#include "page/tabbar/tabbar_home/desktop/card_desktop/card_desktop_page.h"
#include "res/screen_util.h"
#include "widget/refresh/ui_lazy_items_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

using benchkit::p95;

namespace {
long long rssKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

long long heapKiB() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    return static_cast<long long>(mallinfo2().uordblks) / 1024;
#else
    return -1;
#endif
}
} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("mivora-bench"));
    const int templates = benchkit::countArg(QStringLiteral("--templates"), 2000, 40);

    std::vector<QImage> images;
    std::vector<std::string> encoded;
    for (int k = 0; k < 6; ++k) {
        images.push_back(benchkit::listPicture(k, 561));
        encoded.push_back(benchkit::jpeg(images.back()).toStdString());
    }

    // The benchmark's own cache folder (test mode): emptied before the run, so the pictures come
    // cold from the server, and after it, so runs leave nothing behind.
    if (!benchkit::clearBenchCache()) {
        std::fprintf(stderr, "unexpected cache folder\n");
        return 1;
    }
    const std::string run = benchkit::runStamp();
    benchkit::PagingServer server(templates, encoded, [&run](int id, const httplib::Request&) {
        return Json{{"id", id},
                    {"title", "模板 " + std::to_string(id)},
                    {"thumbnailUrl", "/thumbs/" + std::to_string(id) + "/" + run + ".jpg"},
                    {"width", 561},
                    {"height", qRound(561 * benchkit::kPictureRatios[id % 6])}};
    });
    benchkit::ListClient client(server.url());

    QWidget window;
    QVBoxLayout* col = benchkit::desktopWindow(window);
    auto* page = new CardDesktopPage(&window);
    col->addWidget(page);
    window.show();
    CatalogueDesktopLogic* logic = page->catalogueLogic();
    UiLazyItemsView* view = benchkit::firstCatalogueGrid(page, "the first page did not arrive");
    if (!view)
        return 1;

    const QRect viewport = view->viewport()->geometry();
    const benchkit::ScrollRun scrolled = benchkit::scrollToEnd(
        view, &window, [logic] { return logic->pagingState().list.value().size(); },
        [logic, templates] {
            const auto& s = logic->pagingState();
            return !s.hasMore && s.list.value().size() >= templates;
        });
    const std::vector<double>& ours = scrolled.frames;
    const std::vector<double>& offsets = scrolled.offsets;
    const qsizetype listed = logic->pagingState().list.value().size();
    // untimed: the items on screen at the end show their thumbnails (fetched, decoded, drawn)
    auto onScreen = [view] {
        QList<CatalogueTemplateItem*> out;
        for (int i : view->liveIndexes())
            if (auto* item = qobject_cast<CatalogueTemplateItem*>(view->itemWidget(i));
                item && item->isVisible() && item->geometry().intersects(view->viewport()->rect()))
                out << item;
        return out;
    };
    (void)QTest::qWaitFor(
        [&] {
            for (CatalogueTemplateItem* item : onScreen())
                if (item->phase() != CatalogueTemplateItem::Phase::loaded)
                    return false;
            return true;
        },
        10000);
    int shown = 0;
    const QList<CatalogueTemplateItem*> visible = onScreen();
    for (CatalogueTemplateItem* item : visible)
        shown += item->phase() == CatalogueTemplateItem::Phase::loaded ? 1 : 0;

    // The floor: the same staggered layout, each visible thumbnail drawn into its cell.
    const int columns = 5;
    const double gap = 22, pad = 20;
    const double colWidth = (viewport.width() - 2 * pad - gap * (columns - 1)) / columns;
    std::vector<QRectF> cells;
    std::vector<double> colEnds(columns, 4);
    for (int id = 1; id <= templates; ++id) {
        const int c = int(std::min_element(colEnds.begin(), colEnds.end()) - colEnds.begin());
        const double h = CatalogueTemplateItem::kColumnWidth * benchkit::kPictureRatios[id % 6];
        cells.emplace_back(pad + c * (colWidth + gap), colEnds[c], colWidth, h);
        colEnds[c] += h + gap;
    }
    std::vector<double> floor;
    QImage target(window.size(), QImage::Format_ARGB32_Premultiplied);
    for (double off : offsets) {
        QElapsedTimer t;
        t.start();
        target.fill(Qt::white);
        QPainter p(&target);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(viewport.topLeft());
        p.setClipRect(QRect(QPoint(0, 0), viewport.size()));
        for (size_t i = 0; i < cells.size(); ++i) {
            const QRectF r = cells[i].translated(0, -off);
            if (r.bottom() < 0 || r.top() > viewport.height())
                continue;
            p.drawImage(r, images[(i + 1) % 6]);
        }
        p.end();
        floor.push_back(t.nsecsElapsed() / 1e6);
    }

    const double oursP95 = p95(ours), floorP95 = p95(floor);
    std::printf("frames: %zu, templates listed: %lld of %d, last offset %.0f px\n", ours.size(),
                static_cast<long long>(listed), templates, offsets.empty() ? 0.0 : offsets.back());
    std::printf("ours  p95 frame: %.2f ms\n", oursP95);
    std::printf("floor p95 frame: %.2f ms\n", floorP95);
    std::printf("memory at the end: rss %lld KiB, heap %lld KiB, item widgets alive %d\n", rssKiB(),
                heapKiB(), view->liveItemCount());
    std::printf("items on screen at the end showing their thumbnail: %d of %lld\n", shown,
                static_cast<long long>(visible.size()));
    delete page;
    benchkit::clearBenchCache();
    std::printf("ratio ours-p95/floor-p95: %.2f (target <= 1.5)\n", floorP95 > 0 ? oursP95 / floorP95 : 0.0);
    return 0;
}
