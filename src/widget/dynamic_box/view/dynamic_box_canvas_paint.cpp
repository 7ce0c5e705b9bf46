#include "widget/dynamic_box/view/dynamic_box_canvas.h"

#include "res/theme_config.h"
#include "widget/dynamic_box/render/render_paint.h"

#include <QDataStream>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace {
// QRect::intersects, inline: it runs for many rasters on every repaint.
bool overlaps(const QRect& a, const QRect& b) {
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom() &&
           !a.isEmpty() && !b.isEmpty();
}

const QColor kGuide(0xFC, 0x59, 0x5A);
const QColor kOutsideCard(0xF2, 0xF3, 0xF5);
} // namespace

// ---------------- painting ----------------

QRect DynamicBoxCanvas::PlacedIndex::cellSpan(const QRect& r) const {
    const QRect in = r & area;
    if (in.isEmpty())
        return {};
    return QRect(QPoint((in.left() - area.left()) / kCell, (in.top() - area.top()) / kCell),
                 QPoint((in.right() - area.left()) / kCell, (in.bottom() - area.top()) / kCell));
}

void DynamicBoxCanvas::PlacedIndex::file(std::size_t i, const QRect& r, bool add) {
    const QRect span = cellSpan(r);
    if (span.isEmpty())
        return;
    for (int y = span.top(); y <= span.bottom(); ++y)
        for (int x = span.left(); x <= span.right(); ++x) {
            std::vector<std::size_t>& cell = cells[std::size_t(y) * std::size_t(cols) + std::size_t(x)];
            if (add)
                cell.push_back(i);
            else if (auto it = std::find(cell.begin(), cell.end(), i); it != cell.end())
                cell.erase(it);
        }
}

void DynamicBoxCanvas::PlacedIndex::sync(const QRect& view, const std::vector<QRect>& placed,
                                         const std::vector<int>* moved) {
    if (view != area || placed.size() != at.size()) {
        area = view;
        cols = std::max(1, (view.width() + kCell - 1) / kCell);
        rows = std::max(1, (view.height() + kCell - 1) / kCell);
        cells.assign(std::size_t(cols) * std::size_t(rows), {});
        at = placed;
        mark.assign(placed.size(), 0);
        stamp = 0;
        for (std::size_t i = 0; i < placed.size(); ++i)
            file(i, placed[i], true);
        return;
    }
    const auto refile = [&](std::size_t i) {
        if (placed[i] != at[i]) {
            file(i, at[i], false);
            file(i, placed[i], true);
            at[i] = placed[i];
        }
    };
    if (moved) {
        for (int i : *moved)
            if (std::size_t(i) < placed.size())
                refile(std::size_t(i));
        return;
    }
    for (std::size_t i = 0; i < placed.size(); ++i)
        refile(i);
}

void DynamicBoxCanvas::PlacedIndex::collect(const QRect& r, const std::vector<QRect>& placed,
                                            std::vector<std::size_t>& out) {
    out.clear();
    if (++stamp == 0) {
        std::fill(mark.begin(), mark.end(), 0);
        stamp = 1;
    }
    const QRect span = cellSpan(r);
    if (span.isEmpty())
        return;
    for (int y = span.top(); y <= span.bottom(); ++y)
        for (int x = span.left(); x <= span.right(); ++x)
            for (std::size_t i : cells[std::size_t(y) * std::size_t(cols) + std::size_t(x)])
                if (mark[i] != stamp) {
                    mark[i] = stamp;
                    if (overlaps(placed[i], r))
                        out.push_back(i);
                }
    std::sort(out.begin(), out.end()); // drawing order
}

// What one repaint works out once and every band reads: the view, the card's fill, the frame,
// and the painter's present clip (a band sets a clip only when it changes).
struct DynamicBoxCanvas::PaintPass {
    QPainter& p;
    QTransform t;
    double dpr = 1;
    double c = 1; // the frame's canvas scale
    QRect cardView;
    // A card of one opaque colour is filled in view pixels, without a transform.
    bool plainCard = true;
    std::optional<QColor> solidCard;
    QRect cardFill;
    bool frameShown = false;
    bool cropShown = false;
    bool frameDirect = false; // drawn after the bands, straight onto the view
    QPoint frameAt;
    QRect frameRect;
    std::vector<QRect> guides;
    QRect clip;
    const QImage* cardLook = nullptr;          // once a band needs it
    mutable std::optional<QByteArray> cardKey; // cardLookKey(), once something needs it

    // A pass that draws the card and the rasters as this one does, into a backdrop image.
    PaintPass into(QPainter& other) const {
        PaintPass q{other, t};
        q.dpr = dpr;
        q.c = c;
        q.cardView = cardView;
        q.plainCard = plainCard;
        q.solidCard = solidCard;
        q.cardFill = cardFill;
        q.cardLook = cardLook;
        q.cardKey = cardKey;
        return q;
    }
    void clipTo(const QRect& r) {
        if (clip != r) {
            p.setClipRect(r);
            clip = r;
        }
    }
    // Part of a raster placed at `at` (one image pixel per view pixel) that falls into band r.
    void blit(const QPoint& at, const QImage& img, const QRect& r) {
        const QRect part = QRect(at, img.size()) & r;
        if (!part.isEmpty())
            p.drawImage(part.topLeft(), img, part.translated(-at));
    }
    // Band r of an image of the whole view.
    void blitView(const QImage& img, const QRect& r) {
        if (dpr == 1)
            p.drawImage(r.topLeft(), img, r);
        else
            p.drawImage(QRectF(r), img, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
    }
};

namespace {
constexpr int kPaintBand = 64;
} // namespace

void DynamicBoxCanvas::paintEvent(QPaintEvent* event) {
    syncSlots();
    QPainter p(this);
    const QRegion dirty = event->region();
    PaintPass pass = beginPaintPass(p);
    prepareLayersForPaint();
    const std::vector<QRect> rects = paintRects(dirty);
    collectTouched(rects);
    const int live = prepareLiveBackdrop(pass);
    const std::vector<std::size_t> liveOnly =
        live >= 0 ? std::vector<std::size_t>{std::size_t(live)} : std::vector<std::size_t>{};
    const int focus = live < 0 ? prepareFocusBackdrop(pass, rects) : -1;
    if (focus >= 0) {
        // What lies under the element comes from the backdrop.
        for (std::size_t k = 0; k < rects.size(); ++k) {
            std::vector<std::size_t>& list = m_paintTouched[k];
            list.erase(list.begin(), std::lower_bound(list.begin(), list.end(), std::size_t(focus)));
        }
    }
    p.save();
    // A plain rectangular clip keeps the raster engine on its fast path (the widget's own region
    // clip would not): one per dirty rectangle. Inside it, bands low enough that Qt blends them
    // on this thread instead of waking its pool; a band draws the parts of the rasters that fall
    // into it, and sets a clip of its own only for what is drawn through a transform.
    for (std::size_t k = 0; k < rects.size(); ++k) {
        const QRect& rect = rects[k];
        // Qt splits a blend by its height: a narrow rectangle goes in one piece.
        const int band = std::max(kPaintBand, kPaintBand * 256 / std::max(1, rect.width()));
        for (int y = rect.top(); y <= rect.bottom(); y += band) {
            const QRect r(rect.left(), y, rect.width(), std::min(band, rect.bottom() - y + 1));
            if (!pass.clip.contains(r))
                pass.clipTo(rect);
            const QRect inCard = r & pass.cardView;
            if (live >= 0) {
                // A slider step: the element's raster between what lies under and over it.
                pass.blitView(m_liveBackdrop.below, r);
                if (!inCard.isEmpty()) {
                    paintElementsBand(pass, liveOnly, inCard);
                    pass.blitView(m_liveBackdrop.above, inCard);
                }
            } else if (focus >= 0) {
                pass.blitView(m_focusBackdrop.below, r);
                if (!inCard.isEmpty())
                    paintElementsBand(pass, m_paintTouched[k], inCard);
            } else {
                if (inCard != r)
                    p.fillRect(r, kOutsideCard);
                if (!inCard.isEmpty()) {
                    paintCardBand(pass, inCard);
                    paintElementsBand(pass, m_paintTouched[k], inCard);
                }
            }
            if (pass.frameShown && !pass.cropShown && !pass.frameDirect)
                paintFrameBand(pass, rect, r);
        }
    }
    p.restore();
    if (pass.frameDirect) {
        // Above everything the bands drew, as the frame's raster would be.
        paintFrameDirect(p, dirty);
        p.save();
        p.setClipRegion(dirty);
        for (const QRect& g : pass.guides)
            p.fillRect(g, kGuide);
        p.restore();
    }
    if (pass.cropShown)
        paintCropOverlay(pass, dirty);
    if (m_s.isTextAreaMode())
        paintTextAreas(p, pass.t);
    if (m_gesture == Gesture::marquee)
        paintMarquee(p, pass.t);
}

DynamicBoxCanvas::PaintPass DynamicBoxCanvas::beginPaintPass(QPainter& p) {
    PaintPass pass{p, documentToView()};
    const QRectF card(0, 0, m_s.templateInfo.width, m_s.templateInfo.height);
    pass.cardView = pass.t.mapRect(card).toAlignedRect();
    pass.dpr = devicePixelRatioF();
    pass.c = m_frame.canvasScale();
    const CardTemplateEntity& doc = m_s.templateInfo;
    const bool hasGradient = doc.gradient && !doc.gradient->empty();
    const bool hasPicture = doc.imgLocalFile && !doc.imgLocalFile->isEmpty();
    pass.plainCard = !hasGradient && !(doc.backgroundColor && !doc.backgroundColor->isEmpty()) && !hasPicture;
    if (!pass.plainCard && doc.backgroundOpacity >= 1 && !hasGradient && !hasPicture)
        if (const QColor bg = RenderPaint::parseColor(*doc.backgroundColor, m_ctx); bg.alpha() == 255)
            pass.solidCard = bg;
    const QRectF cardMapped = pass.t.mapRect(card);
    pass.cardFill = QRect(QPoint(qRound(cardMapped.left()), qRound(cardMapped.top())),
                          QPoint(qRound(cardMapped.right()) - 1, qRound(cardMapped.bottom()) - 1));
    pass.cropShown = m_s.selectBox && !m_s.isBatchEdit.value() && (m_imageCrop || m_videoCrop);
    pass.frameShown = m_s.selectBox && !m_s.isBatchEdit.value();
    if (pass.frameShown) {
        const bool turning = frameTurning();
        pass.frameDirect = turning && !pass.cropShown;
        if (!pass.frameDirect)
            pass.frameAt = prepareFrameRaster();
        pass.guides = guideViewRects();
    }
    pass.frameRect = QRect(pass.frameAt, m_frameRaster.deviceIndependentSize().toSize());
    return pass;
}

void DynamicBoxCanvas::prepareLayersForPaint() {
    // Scratch buffers kept between repaints: a drag step allocates nothing here.
    std::vector<QRect>& placed = m_paintPlaced;
    if (placed.size() != m_slots.size()) {
        placed.resize(m_slots.size());
        m_placedAll = true;
    }
    std::vector<int> dirtySlots;
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].dirty && std::none_of(m_awaitingMeasure.begin(), m_awaitingMeasure.end(),
                                             [i](const auto& a) { return std::size_t(a.first) == i; }))
            dirtySlots.push_back(int(i));
    ensureLayers(dirtySlots);
    const double dpr = devicePixelRatioF();
    if (m_placedAll || dpr != m_placedDpr) {
        for (std::size_t i = 0; i < m_slots.size(); ++i)
            placed[i] = slotViewRect(int(i), dpr);
        m_placedRefiled.reset();
    } else {
        for (int i : m_placedStale)
            if (std::size_t(i) < m_slots.size())
                placed[std::size_t(i)] = slotViewRect(i, dpr);
        if (m_placedRefiled)
            m_placedRefiled->insert(m_placedRefiled->end(), m_placedStale.begin(), m_placedStale.end());
    }
    m_placedStale.clear();
    m_placedAll = false;
    m_placedDpr = dpr;
}

std::vector<QRect> DynamicBoxCanvas::paintRects(const QRegion& dirty) {
    // Only the rasters that reach into a dirty rectangle are visited for it, band by band.
    std::vector<QRect> rects(dirty.begin(), dirty.end());
    // Qt cuts a region into bands: a rectangle beside a thin guide piece comes in several parts.
    // Parts one above the other with the same sides are painted as one.
    for (std::size_t a = 0; a < rects.size(); ++a)
        for (std::size_t b = a + 1; b < rects.size();) {
            if (rects[b].left() == rects[a].left() && rects[b].right() == rects[a].right() &&
                rects[b].top() == rects[a].bottom() + 1) {
                rects[a].setBottom(rects[b].bottom());
                rects.erase(rects.begin() + std::ptrdiff_t(b));
                b = a + 1;
            } else {
                ++b;
            }
        }
    return rects;
}

void DynamicBoxCanvas::collectTouched(const std::vector<QRect>& rects) {
    m_placedIndex.sync(rect(), m_paintPlaced, m_placedRefiled ? &*m_placedRefiled : nullptr);
    m_placedRefiled.emplace();
    std::vector<std::vector<std::size_t>>& touched = m_paintTouched;
    if (touched.size() < rects.size())
        touched.resize(rects.size());
    for (std::size_t k = 0; k < rects.size(); ++k) {
        std::vector<std::size_t>& list = touched[k];
        m_placedIndex.collect(rects[k], m_paintPlaced, list);
        withHover(list);
    }
}

void DynamicBoxCanvas::withHover(std::vector<std::size_t>& sorted) const {
    // The hovered raster draws its border wherever it lies.
    if (m_hover < 0 || std::size_t(m_hover) >= m_slots.size())
        return;
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), std::size_t(m_hover));
    if (at == sorted.end() || *at != std::size_t(m_hover))
        sorted.insert(at, std::size_t(m_hover));
}

DynamicBoxCanvas::LiveBackdrop::Look DynamicBoxCanvas::lookOf(std::size_t index) const {
    const ElementLayer& l = m_slots[index].layer;
    const Widgets& e = *m_s.widgetList()[index];
    return {l.image.cacheKey(), l.topLeft, l.opacity, e.isVisible, e.isBatchEditSelect || e.isMoveSelect};
}

void DynamicBoxCanvas::composeBackdrop(PaintPass& below, const std::vector<std::size_t>& under,
                                       PaintPass* above, const std::vector<std::size_t>& over,
                                       const QRect& area) {
    // Band by band, as a repaint of the area draws it.
    const int band = std::max(kPaintBand, kPaintBand * 256 / std::max(1, area.width()));
    for (int y = area.top(); y <= area.bottom(); y += band) {
        const QRect r(area.left(), y, area.width(), std::min(band, area.bottom() - y + 1));
        below.clipTo(r);
        if (above)
            above->clipTo(r);
        const QRect inCard = r & below.cardView;
        if (inCard != r)
            below.p.fillRect(r, kOutsideCard);
        if (inCard.isEmpty())
            continue;
        paintCardBand(below, inCard);
        paintElementsBand(below, under, inCard);
        if (above)
            paintElementsBand(*above, over, inCard);
    }
}

QByteArray DynamicBoxCanvas::cardLookKey() const {
    // What paintCardBand draws from.
    const CardTemplateEntity& doc = m_s.templateInfo;
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << doc.width << doc.height << doc.gradientDegree << doc.backgroundOpacity
        << doc.backgroundColor.value_or(QString()) << doc.imgLocalFile.value_or(QString());
    if (doc.gradient)
        for (const QString& g : *doc.gradient)
            out << g;
    if (doc.imgLocalFile && !doc.imgLocalFile->isEmpty())
        out << m_ctx.picture(*doc.imgLocalFile).cacheKey();
    return key;
}

DynamicBoxCanvas::ViewStamp DynamicBoxCanvas::viewStamp(const PaintPass& pass) const {
    if (!pass.cardKey)
        pass.cardKey = cardLookKey();
    return {pass.t, size(), pass.dpr, *pass.cardKey};
}

namespace {
// image made an image of the whole view in device pixels of format, its pixels kept when it was one.
void fitToView(QImage& image, QSize view, double dpr, QImage::Format format) {
    const QSize pixels = (QSizeF(view) * dpr).toSize();
    if (image.size() != pixels || image.format() != format)
        image = QImage(pixels, format);
    image.setDevicePixelRatio(dpr);
}
} // namespace

int DynamicBoxCanvas::prepareLiveBackdrop(const PaintPass& pass) {
    LiveBackdrop& b = m_liveBackdrop;
    int live = -1;
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].live) {
            live = live == -1 ? int(i) : -2;
            if (live == -2)
                break;
        }
    if (live < 0 || pass.cropShown) {
        b = {};
        return -1;
    }
    std::vector<LiveBackdrop::Look> looks(m_slots.size());
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (int(i) != live)
            looks[i] = lookOf(i);
    ViewStamp stamp = viewStamp(pass);
    if (b.index == live && b.stamp == stamp && b.hover == m_hover && b.looks == looks)
        return live;

    // Composed as a repaint of the whole view would be, once without and once with what lies
    // under the element.
    b.index = live;
    b.stamp = std::move(stamp);
    b.hover = m_hover;
    b.looks = std::move(looks);
    fitToView(b.below, size(), pass.dpr, QImage::Format_RGB32);
    fitToView(b.above, size(), pass.dpr, QImage::Format_ARGB32_Premultiplied);
    b.above.fill(Qt::transparent);
    std::vector<std::size_t> all, under, over;
    m_placedIndex.collect(rect(), m_paintPlaced, all);
    withHover(all);
    for (std::size_t i : all)
        if (int(i) != live)
            (int(i) < live ? under : over).push_back(i);
    QPainter bp(&b.below);
    QPainter ap(&b.above);
    PaintPass below = pass.into(bp);
    PaintPass above = pass.into(ap);
    composeBackdrop(below, under, &above, over, rect());
    return live;
}

int DynamicBoxCanvas::prepareFocusBackdrop(const PaintPass& pass, const std::vector<QRect>& rects) {
    FocusBackdrop& b = m_focusBackdrop;
    const int focus = m_s.validSelectIndex();
    if (focus < 0 || std::size_t(focus) >= m_slots.size() || pass.cropShown) {
        b = {};
        return -1;
    }
    // The element's place with its frame, which a change of the element repaints too.
    const auto holds = [&rects](const QRect& area) {
        return !area.isEmpty() &&
               std::all_of(rects.begin(), rects.end(), [&area](const QRect& r) { return area.contains(r); });
    };
    QRect area = b.index == focus ? b.area : QRect();
    if (!holds(area)) {
        area = m_paintPlaced[std::size_t(focus)] | m_lastFrameRect.boundingRect();
        if (!holds(area))
            return -1; // kept for a later repaint within the element
    }
    // The rasters under the element that reach into its place, as they look now.
    std::vector<std::size_t> under;
    m_placedIndex.collect(area, m_paintPlaced, under);
    withHover(under);
    under.erase(std::lower_bound(under.begin(), under.end(), std::size_t(focus)), under.end());
    std::vector<std::pair<std::size_t, LiveBackdrop::Look>> looks;
    looks.reserve(under.size());
    for (std::size_t i : under)
        looks.emplace_back(i, lookOf(i));
    ViewStamp stamp = viewStamp(pass);
    if (b.index == focus && b.area == area && b.stamp == stamp && b.hover == m_hover && b.looks == looks)
        return focus;

    // Composed as a repaint of the area draws it, up to the element.
    b.index = focus;
    b.area = area;
    b.stamp = std::move(stamp);
    b.hover = m_hover;
    b.looks = std::move(looks);
    fitToView(b.below, size(), pass.dpr, QImage::Format_RGB32);
    QPainter bp(&b.below);
    PaintPass below = pass.into(bp);
    composeBackdrop(below, under, nullptr, {}, area);
    return focus;
}

void DynamicBoxCanvas::paintCardBand(PaintPass& pass, const QRect& inCard) {
    QPainter& p = pass.p;
    if (!pass.solidCard && !pass.plainCard) {
        if (!pass.cardLook)
            pass.cardLook = &cardLook(pass);
        pass.clipTo(inCard); // what the band draws next keeps to the card
        pass.blitView(*pass.cardLook, inCard);
        return;
    }
    if (!pass.solidCard || !pass.cardFill.contains(inCard))
        p.fillRect(inCard, Qt::white);
    if (pass.solidCard)
        if (const QRect fill = inCard & pass.cardFill; !fill.isEmpty())
            p.fillRect(fill, *pass.solidCard);
}

const QImage& DynamicBoxCanvas::cardLook(const PaintPass& pass) {
    CardLook& c = m_cardLook;
    ViewStamp stamp = viewStamp(pass);
    if (!c.image.isNull() && c.stamp == stamp)
        return c.image;
    c.stamp = std::move(stamp);
    fitToView(c.image, size(), pass.dpr, QImage::Format_RGB32);
    // Clipped where a whole repaint's bands clip it.
    const QRect inCard = rect() & pass.cardView;
    QPainter p(&c.image);
    p.fillRect(inCard, Qt::white);
    p.setClipRect(inCard);
    p.setTransform(pass.t);
    CardRenderer::paintBackground(p, m_s.templateInfo, m_ctx);
    return c.image;
}

void DynamicBoxCanvas::paintElementsBand(PaintPass& pass, const std::vector<std::size_t>& touched,
                                         const QRect& inCard) {
    QPainter& p = pass.p;
    for (std::size_t i : touched) {
        const bool hover = int(i) == m_hover;
        if (!overlaps(m_paintPlaced[i], inCard) && !hover)
            continue;
        const ElementLayer& l = m_slots[i].layer;
        const Widgets& e = *m_s.widgetList()[i];
        if (!e.isVisible)
            continue;
        const bool border = e.isBatchEditSelect || e.isMoveSelect;
        if (border || hover) {
            // Drawn just outside the box, behind the content.
            pass.clipTo(inCard);
            const double w = (hover && !border) ? 1 : 2;
            const double c = pass.c;
            const QSizeF box = ElementRenderer::boxSize(e);
            p.setTransform(ElementRenderer::boxTransform(e) * pass.t);
            p.setPen(QPen(ThemeConfig::primaryColor(), w * c));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(QPointF(0, 0), box).adjusted(-w * c / 2, -w * c / 2, w * c / 2, w * c / 2));
            p.resetTransform();
        }
        if (l.image.isNull() || l.opacity <= 0)
            continue;
        p.setOpacity(l.opacity);
        if (const auto& live = m_slots[i].live) {
            // A slider step: the last raster on the element's new box.
            pass.clipTo(inCard);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setTransform(*live * QTransform::fromScale(1 / pass.dpr, 1 / pass.dpr));
            p.drawImage(0, 0, l.image);
            p.resetTransform();
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        } else if (pass.dpr == 1) {
            pass.blit(l.topLeft, l.image, inCard);
        } else {
            pass.clipTo(inCard);
            p.drawImage(QRectF(QPointF(l.topLeft) / pass.dpr, QSizeF(l.image.size()) / pass.dpr), l.image);
        }
        p.setOpacity(1);
    }
}

void DynamicBoxCanvas::paintFrameBand(PaintPass& pass, const QRect& rect, const QRect& r) {
    QPainter& p = pass.p;
    if (!pass.clip.contains(r))
        pass.clipTo(rect);
    if (pass.dpr == 1) {
        pass.blit(pass.frameAt, m_frameRaster, r);
    } else if (pass.frameRect.intersects(r)) {
        pass.clipTo(r);
        p.drawImage(pass.frameAt, m_frameRaster);
    }
    for (const QRect& g : pass.guides)
        if (const QRect part = g & r; !part.isEmpty())
            p.fillRect(part, kGuide);
}

void DynamicBoxCanvas::paintCropOverlay(PaintPass& pass, const QRegion& dirty) {
    // The crop editors lie between the elements and the frame.
    QPainter& p = pass.p;
    p.save();
    p.setClipRegion(dirty);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(pass.t);
    const QRectF area = pass.t.inverted().mapRect(QRectF(rect()));
    if (m_imageCrop)
        m_imageCrop->paint(p, area, m_ctx);
    if (m_videoCrop)
        m_videoCrop->paint(p, area, m_ctx);
    p.restore();
    for (const QRect& rect : dirty)
        for (int y = rect.top(); y <= rect.bottom(); y += kPaintBand) {
            const QRect r(rect.left(), y, rect.width(), std::min(kPaintBand, rect.bottom() - y + 1));
            p.setClipRect(r);
            p.drawImage(pass.frameAt, m_frameRaster);
            for (const QRect& g : pass.guides)
                p.fillRect(g, kGuide);
        }
    p.setClipping(false);
}

void DynamicBoxCanvas::paintMarquee(QPainter& p, const QTransform& t) {
    const QRectF r = t.mapRect(QRectF(m_s.selectStart, m_s.selectEnd).normalized());
    p.setPen(QPen(ThemeConfig::primaryColor(), 1));
    QColor fill = ThemeConfig::primaryColor();
    fill.setAlpha(30);
    p.setBrush(fill);
    p.drawRect(r);
}
