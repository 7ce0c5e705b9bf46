/*
 * Serves generated picture lists over local HTTP, points the application's client at that server
 * and scrolls a lazy view through the pages while timing each frame. The server's handler counts
 * list and thumbnail requests apart, so a benchmark can relate what was fetched to what was
 * scrolled. The remaining helpers prepare the cache folder, the window and the first grid that
 * such a run starts from.
 */
#include "paging_bench.h"

#include "common/api/api_service.h"
#include "common/base/overlay_host.h"
#include "common/utils/string_util.h"
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/catalogue_desktop_page.h"
#include "res/screen_util.h"
#include "widget/network_image_cache.h"
#include "widget/refresh/ui_lazy_items_view.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstdio>

namespace benchkit {

// kind indexes the six ratios, so it must be 0 to 5; the largest hue is then 5 * 55 + 30 = 305,
// inside the range fromHsv takes. Width 180 and kind 1 give a height of 240 and a stroke of 2,
// with lines starting at y = 14 and repeating every 30 pixels.
QImage listPicture(int kind, int width) {
    const int h = qRound(width * kPictureRatios[kind]);
    QImage img(width, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, width, h);
    g.setColorAt(0, QColor::fromHsv(kind * 55, 120, 240));
    g.setColorAt(1, QColor::fromHsv(kind * 55 + 30, 200, 160));
    p.fillRect(img.rect(), g);
    const int stroke = std::max(2, width / 90);
    p.setPen(QPen(Qt::white, stroke));
    for (int y = stroke * 7; y < h; y += stroke * 15)
        p.drawLine(stroke * 5, y, width - stroke * 5, y + stroke * 3);
    return img;
}

QByteArray jpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "JPG", 85);
    return bytes;
}

// The handler uses this object's counters and pictures, which are declared before m_server and so
// are built before it and destroyed after it. pictures must not be empty, because the id is
// reduced modulo its size.
PagingServer::PagingServer(int total, std::vector<std::string> pictures, Item item)
    : m_pictures(std::move(pictures))
    , m_server([this, total, item = std::move(item)](const httplib::Request& req, httplib::Response& res) {
        if (req.path.rfind("/thumbs/", 0) == 0) {
            ++m_thumbGets;
            // Skips the 8 characters of "/thumbs/"; atoi stops at the next slash, so
            // "/thumbs/17/a" gives 17, which is picture 5 of 6.
            const int id = std::atoi(req.path.c_str() + 8);
            res.set_content(m_pictures[size_t(id) % m_pictures.size()], "image/jpeg");
            return;
        }
        ++m_listGets;
        // A missing or non-numeric parameter reads as 0 and is raised to 1.
        const int offset = std::max(1, std::atoi(req.get_param_value("offset").c_str()));
        const int limit = std::max(1, std::atoi(req.get_param_value("limit").c_str()));
        Json list = Json::array();
        // Ids count from 1: offset 3 with limit 20 and a total of 50 gives 41 to 50, and offset 4
        // gives an empty list.
        for (int id = (offset - 1) * limit + 1; id <= std::min(total, offset * limit); ++id)
            list.push_back(item(id, req));
        res.set_content(
            Json{{"code", 0},
                 {"data", {{"offset", offset}, {"limit", limit}, {"list", list}, {"total", total}}}}
                .dump(),
            "application/json");
    }) {}

ListClient::ListClient(const QString& origin) {
    qputenv("MIVORA_API_HOST", origin.toUtf8());
    StringUtil::setCdnDomainSource([origin] { return origin; });
    StringUtil::setPixelRatioSource([] { return 1.0; });
    NetworkImageCache::instance().clearMemory();
    Get::put<ApiService>(std::make_unique<ApiService>());
}

// The name check comes before the removal so that a run under another application name cannot
// delete that application's cache.
bool clearBenchCache() {
    const QString root = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!root.contains(QLatin1String("mivora-bench")))
        return false;
    QDir(root).removeRecursively();
    return true;
}

std::string runStamp() {
    return std::to_string(QDateTime::currentMSecsSinceEpoch());
}

QVBoxLayout* desktopWindow(QWidget& window) {
    window.resize(1280, 812);
    ScreenUtil::instance().setLogicalSize({1280, 812});
    auto* col = new QVBoxLayout(&window);
    col->setContentsMargins(0, 0, 0, 0);
    new OverlayHost(&window);
    return col;
}

// Both waits run the event loop, so replies and layout go on meanwhile. The result is also null
// when the grid has no such view among its children.
UiLazyItemsView* firstCatalogueGrid(CatalogueDesktopPage* page, const char* missing) {
    CatalogueDesktopLogic* logic = page->catalogueLogic();
    if (!QTest::qWaitFor([logic] { return logic->pagingState().status == EmptyPageType::normal; }, 15000)) {
        std::fprintf(stderr, "%s\n", missing);
        return nullptr;
    }
    QTest::qWait(300);
    return page->grid()->findChild<UiLazyItemsView*>();
}

// Each frame adds one entry to frames, offsets and arrival, so an index means the same frame in
// all three. The 8000-frame limit ends a run whose list never completes, after at most 720,000 px
// of requested steps.
ScrollRun scrollToEnd(UiLazyItemsView* view, QWidget* window, const std::function<qsizetype()>& listed,
                      const std::function<bool()>& whole) {
    ScrollRun run;
    const double step = 90;
    double carried = 0;
    bool arrivedBetween = false;
    for (int frame = 0; frame < 8000; ++frame) {
        QElapsedTimer slot;
        slot.start();
        const qsizetype before = listed();
        view->scrollTo(view->offset() + step);
        QCoreApplication::processEvents();
        // Repaints now, so that the paint falls inside this frame's time; deferred deletes are
        // sent by hand because processEvents() leaves them pending here.
        QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Work done between frames delays the next one, so it is added: 3 ms carried and 5 ms for
        // the step count as 8 ms.
        run.frames.push_back(carried + slot.nsecsElapsed() / 1e6);
        run.offsets.push_back(view->offset());
        run.arrival.push_back(listed() != before || arrivedBetween);
        arrivedBetween = false;
        carried = 0;
        // Fills the rest of the 1/60 s slot; a step that overran it goes straight to the next
        // frame. Turns of 0.05 ms or less count as idle and are followed by a short sleep instead
        // of being carried.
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
        // Being at the bottom is not enough while the list is incomplete, since another page can
        // still extend it. The half pixel allows for fractional offsets.
        if (whole() && view->offset() >= view->maxOffset() - 0.5)
            break;
    }
    run.lastOffset = view->offset();
    run.listed = listed();
    return run;
}

} // namespace benchkit
