#include "widget/ui_thumbnail_item.h"

#include "common/base/work_pools.h"
#include "res/screen_util.h"
#include "res/ui_decorations.h"
#include "widget/network_image_cache.h"
#include "widget/ui_assets.h"
#include "widget/ui_load_image.h"

#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QHashFunctions>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <QTimer>
#include <QTimerEvent>
#include <QtMath>
#include <algorithm>

namespace {
// A picture cut for an item, and with the overlay the worker drew into it when it had one.
struct ThumbCut {
    QImage plain;
    QImage composed;
    QString overlay; // the overlay key composed was drawn for
    qsizetype costKiB() const {
        return qMax<qsizetype>(1, (plain.sizeInBytes() + composed.sizeInBytes()) / 1024);
    }
};

// Pictures cut for items, by address and size, so scrolling back shows them at once. Filled and
// read on the user-interface thread only.
QCache<QString, ThumbCut>& pictureCache() {
    static QCache<QString, ThumbCut> cache(48 * 1024); // KiB
    return cache;
}

// Where finished pictures are handed to the user-interface thread (made there, on first use).
QObject* thumbnailInbox() {
    static QObject* inbox = new QObject(qApp);
    return inbox;
}

// Pictures come back one by one, a turn of the event loop apart, a dozen of them in the frame after
// a page arrives: a repaint each would paint the window a dozen times between two scroll steps.
// An item takes its picture at once, and the items that got one are repainted together, once the
// answers pause or at the latest kRepaintBatchMs after the first.
constexpr int kRepaintQuietMs = 2;
constexpr int kRepaintBatchMs = 8;

class RepaintBatch : public QObject {
public:
    static RepaintBatch& instance() {
        static auto* batch = new RepaintBatch(qApp);
        return *batch;
    }
    void add(QWidget* item) {
        m_items.emplace_back(item);
        if (!m_since.isValid())
            m_since.start();
        const qint64 left = kRepaintBatchMs - m_since.elapsed();
        m_quiet.start(int(std::clamp<qint64>(left, 0, kRepaintQuietMs)));
    }

private:
    explicit RepaintBatch(QObject* parent)
        : QObject(parent) {
        m_quiet.setSingleShot(true);
        m_quiet.setTimerType(Qt::PreciseTimer);
        connect(&m_quiet, &QTimer::timeout, this, [this] {
            const std::vector<QPointer<QWidget>> items = std::move(m_items);
            m_items.clear();
            m_since.invalidate();
            for (const QPointer<QWidget>& item : items)
                if (item)
                    item->update();
        });
    }
    QTimer m_quiet;
    QElapsedTimer m_since;
    std::vector<QPointer<QWidget>> m_items;
};

struct Frame {
    QSize size; // logical
    double dpr = 1;
    double radius = 0;
    QColor outline;
};

QImage blankFrame(const Frame& f) {
    const QSize px(qMax(1, qRound(f.size.width() * f.dpr)), qMax(1, qRound(f.size.height() * f.dpr)));
    QImage out(px, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    out.setDevicePixelRatio(f.dpr);
    return out;
}

void drawOutline(QPainter& p, const Frame& f) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipping(false);
    p.setPen(QPen(f.outline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(f.size)).adjusted(0.5, 0.5, -0.5, -0.5), f.radius,
                      f.radius);
}

// A picture that comes this soon after its request replaces the bare placeholder directly: the
// overlay is drawn over the placeholder only for pictures slower than that, which saves a worker's
// drawing and a repaint for each card a page brings into view.
constexpr int kPlaceholderOverlayWaitMs = 100;

// Decodes a thumbnail straight at the size it is shown (the decoder scales as it reads), cuts its
// centre to the item, rounds the corners and draws the outline; runs on a worker thread.
// A thumbnail is scaled as it is read, so a large photo costs little memory; a header declaring
// more than this is not a picture worth the time.
constexpr qint64 kMaxSourcePixels = 100'000'000;
constexpr int kAllocationLimitMiB = 128;

// A painter leaves its engine on the picture it drew until that picture dies, and a cut picture
// dies on the user-interface thread (evicted, or its card gone): the copy handed over carries no
// engine, so the one that drew it is freed here, on the worker.
QImage handOver(const QImage& painted) {
    return painted.copy();
}

QImage cutPicture(const QByteArray& bytes, const Frame& f) {
    if (f.size.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // A format that decodes whole before scaling (PNG, an animation's first frame) may take
    // this much and no more.
    reader.setAllocationLimit(kAllocationLimitMiB);
    const QSize source = reader.size();
    if (source.isValid() && qint64(source.width()) * source.height() > kMaxSourcePixels)
        return {};
    QImage picture;
    QImage out = blankFrame(f);
    const QSize px = out.size();
    if (source.isValid() && !source.isEmpty() && !reader.supportsAnimation()) {
        // cover: scaled until both sides reach the item, then the middle of it
        const double scale =
            std::max(double(px.width()) / source.width(), double(px.height()) / source.height());
        const QSize scaled(qMax(px.width(), qCeil(source.width() * scale - 1e-6)),
                           qMax(px.height(), qCeil(source.height() * scale - 1e-6)));
        reader.setQuality(75);
        reader.setScaledSize(scaled);
        reader.setScaledClipRect(
            QRect(QPoint((scaled.width() - px.width()) / 2, (scaled.height() - px.height()) / 2), px));
        picture = reader.read();
    } else {
        picture = reader.read();
        if (!picture.isNull())
            picture = picture.scaled(px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    }
    if (picture.isNull())
        return {};
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(f.size)), f.radius, f.radius);
    p.setClipPath(clip);
    picture.setDevicePixelRatio(f.dpr);
    const QSizeF shown = picture.deviceIndependentSize();
    p.drawImage(QPointF((f.size.width() - shown.width()) / 2.0, (f.size.height() - shown.height()) / 2.0),
                picture);
    drawOutline(p, f);
    p.end();
    return handOver(out);
}

// A placeholder's look. Every paint of an item still loading looks its placeholder up: a key of
// plain values costs nothing to make, where formatting one as text took thousands of instructions.
struct PlaceholderKey {
    QSize size;
    double dpr;
    double radius;
    QRgb outline;
    bool operator==(const PlaceholderKey& o) const {
        return size == o.size && dpr == o.dpr && radius == o.radius && outline == o.outline;
    }
};
size_t qHash(const PlaceholderKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.size.width(), k.size.height(), k.dpr, k.radius, k.outline);
}

// What an item shows while its picture loads or when there is none, by size. A grid's columns
// round to two widths, so each ratio comes in a few sizes: the cache holds a waterfall's worth.
const QImage& placeholderPicture(const Frame& f) {
    static QCache<PlaceholderKey, QImage> cache(16 * 1024); // KiB
    static const QImage icon =
        QImage::fromData(UiAssets::bytes(QString::fromLatin1(UiAssets::kImagePlaceholder)));
    const PlaceholderKey key{f.size, f.dpr, f.radius, f.outline.rgba()};
    if (const QImage* hit = cache.object(key))
        return *hit;
    QImage out = blankFrame(f);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(UiLoadImage::kPlaceholderFill));
    const QRectF box(QPointF(0, 0), QSizeF(f.size));
    p.drawRoundedRect(box, f.radius, f.radius);
    if (!icon.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const double side = qMin(box.width(), box.height()) * 0.4;
        p.drawImage(QRectF(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), icon);
    }
    drawOutline(p, f);
    p.end();
    auto* kept = new QImage(std::move(out));
    const QImage& ref = *kept;
    cache.insert(key, kept, qMax<qsizetype>(1, ref.sizeInBytes() / 1024));
    if (const QImage* hit = cache.object(key))
        return *hit;
    static const QImage none;
    return none; // larger than the whole cache: not kept (never for a grid item)
}

// A copy of base with an overlay drawn over it; runs on a worker thread.
QImage withOverlay(const QImage& base, const std::function<void(QPainter&)>& draw) {
    QImage out = base.copy();
    QPainter p(&out);
    draw(p);
    p.end();
    return handOver(out);
}

// A picture cut for an item with its overlay drawn in; runs on a worker thread.
ThumbCut cutWithOverlay(const QByteArray& bytes, const Frame& frame,
                        const std::function<void(QPainter&)>& draw, const QString& overlay) {
    ThumbCut cut{cutPicture(bytes, frame), {}, {}};
    if (!cut.plain.isNull() && draw) {
        cut.composed = withOverlay(cut.plain, draw);
        cut.overlay = overlay;
    }
    return cut;
}

void keepCut(const QString& key, const ThumbCut& cut) {
    if (!cut.plain.isNull())
        pictureCache().insert(key, new ThumbCut(cut), cut.costKiB());
}

// Qt splits a blend of about a hundred rows or more over its global pool and waits for the parts.
// The workers cutting pictures keep that pool busy with their own fills while a list scrolls, so a
// frame that handed its pictures to it would wait behind them: the pictures are blended on this
// thread in bands low enough that Qt keeps them here.
void drawInBands(QPainter& p, const QImage& img) {
    constexpr int kBand = 64;
    if (img.devicePixelRatio() != 1 || img.height() <= kBand) {
        p.drawImage(QPointF(0, 0), img);
        return;
    }
    for (int y = 0; y < img.height(); y += kBand)
        p.drawImage(QPoint(0, y), img, QRect(0, y, img.width(), std::min(kBand, img.height() - y)));
}

QColor outlineColor() {
    const BoxDecoration d = UiDecorations::d5d5daOutLineBorder();
    return d.border ? d.border->color : QColor(0xD5, 0xD5, 0xDA);
}
} // namespace

UiThumbnailItem::UiThumbnailItem(QString url, double ratio, double columnWidth, double radius,
                                 QWidget* parent)
    : QWidget(parent)
    , m_ratio(ratio > 0 ? ratio : 1)
    , m_columnWidth(columnWidth)
    , m_radius(radius)
    , m_url(std::move(url)) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

UiThumbnailItem::~UiThumbnailItem() {
    m_wanted->store(-1);
}

double UiThumbnailItem::itemHeight() const {
    return W(m_columnWidth) * m_ratio;
}

int UiThumbnailItem::heightForWidth(int width) const {
    // the column's width keeps the picture uncropped wherever the content area is not 5 x 187 wide
    return qMax(1, qRound(width > 0 ? width * m_ratio : itemHeight()));
}

QSize UiThumbnailItem::sizeHint() const {
    return QSize(Wi(m_columnWidth), qMax(1, qRound(itemHeight())));
}

QString UiThumbnailItem::cacheKey() const {
    // the ratio in thousandths: formatting it as a double took longer than the rest of the key
    return m_url + QLatin1Char('@') + QString::number(width()) + QLatin1Char('x') +
           QString::number(height()) + QLatin1Char('@') + QString::number(qRound(devicePixelRatioF() * 1000));
}

void UiThumbnailItem::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_phase == Phase::idle)
        request();
}

void UiThumbnailItem::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // bytes that came while the item had no size were never cut: this is the first size to cut for
    const bool uncut = m_phase == Phase::loading && !m_bytes.isEmpty();
    if (uncut || (m_phase == Phase::loaded && m_picture.deviceIndependentSize().toSize() != size()))
        prepare();
}

void UiThumbnailItem::timerEvent(QTimerEvent* e) {
    if (e->timerId() != m_overlayWait.timerId()) {
        QWidget::timerEvent(e);
        return;
    }
    m_overlayWait.stop();
    if (m_phase == Phase::loading)
        update();
}

void UiThumbnailItem::paintOver(QPainter& p) {
    if (const OverlayDraw draw = overlayDraw())
        draw(p);
}

UiThumbnailItem::ComposedKey UiThumbnailItem::composedKey(const QString& overlay, const QImage& base) const {
    return {overlay, base.cacheKey(), size()};
}

void UiThumbnailItem::adopt(const QImage& plain, const QImage& composed, const QString& overlay) {
    m_picture = plain;
    m_phase = Phase::loaded;
    // the worker's overlay is taken only while it still is the one to show
    if (!composed.isNull() && !overlay.isEmpty() && overlay == overlayKey()) {
        m_composed = composed;
        m_composedKey = composedKey(overlay, plain);
    }
}

void UiThumbnailItem::repaintSoon() {
    if (m_repaintsTogether)
        RepaintBatch::instance().add(this);
    else
        update();
}

void UiThumbnailItem::request() {
    if (m_url.isEmpty()) {
        m_phase = Phase::placeholder;
        update();
        return;
    }
    const QString key = cacheKey();
    if (const ThumbCut* hit = pictureCache().object(key)) {
        adopt(hit->plain, hit->composed, hit->overlay);
        update();
        return;
    }
    m_phase = Phase::loading;
    m_loadingSince.start();
    // cut for the present size by a worker as soon as the bytes arrive, with no stop on this
    // thread between the download and the cut
    const int job = ++m_job;
    m_wanted->store(job);
    const Frame frame{size(), devicePixelRatioF(), W(m_radius), outlineColor()};
    QString overlay = overlayKey();
    OverlayDraw draw = overlay.isEmpty() ? OverlayDraw() : overlayDraw();
    if (!draw)
        overlay.clear();
    m_workerOverlay = bool(draw);
    if (m_workerOverlay) {
        // still loading by then: the placeholder gets the overlay (precise, so never before the wait)
        m_overlayWait.start(kPlaceholderOverlayWaitMs, Qt::PreciseTimer, this);
    }
    QPointer<UiThumbnailItem> self(this);
    NetworkImageCache::instance().fetchThen(
        QUrl(m_url), this,
        [frame, key, job, wanted = m_wanted, self, draw = std::move(draw),
         overlay = std::move(overlay)](const QByteArray& bytes) -> std::function<void()> {
            const bool cutHere = !bytes.isEmpty() && !frame.size.isEmpty() && wanted->load() == job;
            ThumbCut cut = cutHere ? cutWithOverlay(bytes, frame, draw, overlay) : ThumbCut{};
            return [self, bytes, cut = std::move(cut), cutHere, key, job] {
                keepCut(key, cut);
                if (!self)
                    return;
                if (bytes.isEmpty()) {
                    self->m_phase = Phase::placeholder;
                    self->repaintSoon();
                    return;
                }
                self->m_bytes = bytes;
                if (cutHere)
                    self->takeCut(cut.plain, cut.composed, cut.overlay, job);
                else
                    self->prepare();
            };
        });
}

void UiThumbnailItem::takeCut(const QImage& plain, const QImage& composed, const QString& overlay, int job) {
    if (job != m_job)
        return; // a newer size is on its way
    if (plain.isNull()) {
        m_phase = Phase::placeholder;
        repaintSoon();
        return;
    }
    adopt(plain, composed, overlay);
    repaintSoon();
    if (plain.deviceIndependentSize().toSize() != size())
        prepare(); // resized while it was cut
}

void UiThumbnailItem::prepare() {
    if (m_bytes.isEmpty() || size().isEmpty())
        return;
    const int job = ++m_job;
    m_wanted->store(job);
    const QString key = cacheKey();
    if (const ThumbCut* hit = pictureCache().object(key)) {
        adopt(hit->plain, hit->composed, hit->overlay);
        update();
        return;
    }
    const Frame frame{size(), devicePixelRatioF(), W(m_radius), outlineColor()};
    QString overlay = overlayKey();
    OverlayDraw draw = overlay.isEmpty() ? OverlayDraw() : overlayDraw();
    if (!draw)
        overlay.clear();
    QPointer<UiThumbnailItem> self(this);
    QObject* inbox = thumbnailInbox();
    // decoded, and the overlay drawn in, on the cpu pool, apart from Qt's global pool, which the
    // painter waits on
    WorkPools::cpu()->start([bytes = m_bytes, frame, key, job, wanted = m_wanted, self, inbox,
                             draw = std::move(draw), overlay = std::move(overlay)] {
        if (wanted->load() != job)
            return; // the item is gone or wants another size by now
        ThumbCut cut = cutWithOverlay(bytes, frame, draw, overlay);
        QMetaObject::invokeMethod(
            inbox,
            [cut = std::move(cut), key, job, self] {
                keepCut(key, cut);
                if (self)
                    self->takeCut(cut.plain, cut.composed, cut.overlay, job);
            },
            Qt::QueuedConnection);
    });
}

bool UiThumbnailItem::composeAway(const QImage& base, const ComposedKey& key) {
    if (m_composingKey == key)
        return true;
    if (base.isNull())
        return false;
    OverlayDraw draw = overlayDraw();
    if (!draw)
        return false;
    m_composingKey = key;
    QPointer<UiThumbnailItem> self(this);
    QObject* inbox = thumbnailInbox();
    WorkPools::cpu()->start([base, key, self, inbox, draw = std::move(draw)] {
        QImage composed = withOverlay(base, draw);
        QMetaObject::invokeMethod(
            inbox,
            [composed = std::move(composed), key, self] {
                if (!self || self->m_composingKey != key)
                    return; // the overlay changed meanwhile: a newer drawing is on its way
                self->m_composingKey = {};
                if (self->m_phase == Phase::loaded)
                    return; // the picture came first, with its own overlay
                self->m_composed = composed;
                self->m_composedKey = key;
                self->repaintSoon();
            },
            Qt::QueuedConnection);
    });
    return true;
}

void UiThumbnailItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool loaded = m_phase == Phase::loaded && !m_picture.isNull();
    const QImage& base =
        loaded ? m_picture
               : placeholderPicture(Frame{size(), devicePixelRatioF(), W(m_radius), outlineColor()});
    const QString overlay = overlayKey();
    if (overlay.isEmpty()) {
        if (!base.isNull())
            drawInBands(p, base);
        return;
    }
    const ComposedKey key = composedKey(overlay, base);
    if (!loaded && m_phase == Phase::loading && m_workerOverlay && key != m_composedKey &&
        m_loadingSince.elapsed() < kPlaceholderOverlayWaitMs) {
        drawInBands(p, base);
        return;
    }
    if (!loaded && m_phase != Phase::placeholder && key != m_composedKey && composeAway(base, key)) {
        // the picture is on its way with the overlay drawn in; until a worker has drawn the overlay
        // over the placeholder too, the placeholder shows bare (texts stay off this thread)
        drawInBands(p, base);
        return;
    }
    // texts and shades are drawn once into a copy, so a scroll only copies pixels
    if (key != m_composedKey || m_composed.isNull()) {
        m_composed = base.isNull()
                         ? blankFrame(Frame{size(), devicePixelRatioF(), W(m_radius), outlineColor()})
                         : base.copy();
        QPainter cp(&m_composed);
        paintOver(cp);
        cp.end();
        m_composedKey = key;
    }
    drawInBands(p, m_composed);
}
