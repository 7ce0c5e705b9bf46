#pragma once
// What the paged-list benchmarks share: a local server of paged picture lists and their
// thumbnails, the client pointed at it, the 60 Hz scroll driver and a wait that wakes on events.
#include "../../tests/common/http/net_fixture.h"
#include "common/utils/json_util.h"
#include "event_pump.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

class CatalogueDesktopPage;
class QImage;
class QVBoxLayout;
class QWidget;
class UiLazyItemsView;

namespace benchkit {

// Heights over widths of the list pictures, chosen by id % 6.
inline constexpr double kPictureRatios[6] = {1.0, 4.0 / 3, 16.0 / 9, 0.75, 0.5625, 2.0};

// Picture kind (0..5) at the given width as drawn: a diagonal gradient with white strokes.
QImage listPicture(int kind, int width);
QByteArray jpeg(const QImage& image);

// "/thumbs/<id>/..." answers picture id % 6 as JPEG; any other path a page ("offset" from 1,
// "limit") of a list of total items in the service's envelope, each item made by item(id, request).
class PagingServer {
public:
    using Item = std::function<Json(int id, const httplib::Request& request)>;

    PagingServer(int total, std::vector<std::string> pictures, Item item);

    QString url() const { return m_server.url(); }
    // Requests answered since the last call.
    int takeListGets() { return m_listGets.exchange(0); }
    int takeThumbGets() { return m_thumbGets.exchange(0); }
    int thumbGets() const { return m_thumbGets.load(); }

private:
    std::atomic<int> m_listGets{0};
    std::atomic<int> m_thumbGets{0};
    std::vector<std::string> m_pictures;
    TestServer m_server;
};

// The shared client's services, its API and picture hosts at origin, pictures at pixel ratio 1,
// the memory picture cache empty.
struct ListClient {
    explicit ListClient(const QString& origin);
    NetEnv net;
};

// Empties the benchmark's own cache folder (test mode); false when the folder is not one.
bool clearBenchCache();
// A text unique to this run, for picture addresses no earlier run has cached.
std::string runStamp();

struct ScrollRun {
    std::vector<double> frames;  // ms each
    std::vector<double> offsets; // after each frame's step
    std::vector<bool> arrival;   // a page of the list arrived during the frame or just before it
    double lastOffset = 0;
    qsizetype listed = 0;
};

// Scrolls view to its end at 60 Hz, 90 px a frame (a brisk wheel), while pages may still come;
// whole() says when the list is complete, listed() how many items it has. A frame's time is the
// step and the event-loop turn it causes (replies, new items, the repaint of window, deleting
// widgets scrolled away) plus whatever the user-interface thread did since the previous frame.
ScrollRun scrollToEnd(UiLazyItemsView* view, QWidget* window, const std::function<qsizetype()>& listed,
                      const std::function<bool()>& whole);

// The catalogue page's grid once its first page is shown and has settled for 300 ms; null, with
// missing said on stderr, when the page does not come within 15 s.
UiLazyItemsView* firstCatalogueGrid(CatalogueDesktopPage* page, const char* missing);

// Lays out window as the 1280 × 812 desktop window (the logical size too) with an overlay host;
// the page goes into the column returned.
QVBoxLayout* desktopWindow(QWidget& window);

} // namespace benchkit
