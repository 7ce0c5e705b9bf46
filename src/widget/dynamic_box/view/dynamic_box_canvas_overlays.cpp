/*
 * Draws what lies over the elements, the selection frame and the text areas, keeps the crop
 * editors in step with the selection, and works out which view pixels a frame change must repaint.
 * refreshFrameArea() compares the frame and guides it last recorded with the present ones and
 * updates the difference. In a repaint, frameTurning() decides whether the frame is drawn straight
 * onto the view or taken from a cached raster; both ways go through paintFrameShapes(). Text area
 * painting, hit testing and resizing share one numbering of eight handles.
 */
#include "widget/dynamic_box/view/dynamic_box_canvas.h"

#include "res/theme_config.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>

namespace {
// The faint larger ellipse goes first and shows as a soft rim of 1.5 * c around the white one.
// Here and in the helpers below, c scales the sizes with the canvas.
void whiteDisc(QPainter& p, const QRectF& r, double c) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 26));
    p.drawEllipse(r.adjusted(-1.5 * c, -1.5 * c, 1.5 * c, 1.5 * c));
    p.setBrush(Qt::white);
    p.drawEllipse(r);
}

void whiteBar(QPainter& p, const QRectF& r, double c) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 51));
    p.drawRoundedRect(r.adjusted(-c, -c, c, c), 3 * c, 3 * c);
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 3 * c, 3 * c);
}

void rotateIcon(QPainter& p, const QRectF& r, double c) {
    QPainterPath arc;
    // Cutting 30% off each side leaves the middle 40%: a knob 20 wide gets an arc 8 wide.
    const QRectF a = r.adjusted(r.width() * 0.3, r.height() * 0.3, -r.width() * 0.3, -r.height() * 0.3);
    arc.arcMoveTo(a, 60);
    // Qt counts angles counter-clockwise from three o'clock, so the arc starts at 60 degrees and
    // ends at 330, where the two short strokes form the arrow head.
    arc.arcTo(a, 60, 270);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1.2 * c, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);
    const QPointF tip = arc.pointAtPercent(1);
    p.drawLine(tip, tip + QPointF(2.5 * c, 0));
    p.drawLine(tip, tip + QPointF(0, -2.5 * c));
}

void lockIcon(QPainter& p, const QRectF& r, double c) {
    // The body is 7 * c wide, and the arc above it is inset by 1.2 * c and 4.6 * c wide, which
    // leaves 1.2 * c on the right too and centres it.
    const QRectF body(r.center().x() - 3.5 * c, r.center().y() - 1 * c, 7 * c, 5 * c);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x33, 0x33, 0x33));
    p.drawRoundedRect(body, c, c);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1.2 * c));
    // drawArc counts in sixteenths of a degree, so this is the upper half of the ellipse.
    p.drawArc(QRectF(body.left() + 1.2 * c, body.top() - 4 * c, 4.6 * c, 6 * c), 0, 180 * 16);
}

// Handle centres of a rectangle, clockwise from the top-left corner.
std::array<QPointF, 8> canvasAreaHandles(const QRectF& r) {
    const QPointF c = r.center();
    // Other code relies on this order: even numbers are corners and odd ones side middles, which
    // paintTextAreas() uses to choose the shape, and resizedTextArea() derives the moving edges
    // from the same numbers.
    return {r.topLeft(),     QPointF(c.x(), r.top()),    r.topRight(),   QPointF(r.right(), c.y()),
            r.bottomRight(), QPointF(c.x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), c.y())};
}
} // namespace

// ---------------- frame, crop editors and text areas ----------------

void DynamicBoxCanvas::syncCropEditors() {
    // Creates, updates or drops the two crop editors to match the frame. The index guards the list
    // lookups below; selectBox and framePoints must be set whenever the frame reports a crop, as
    // they are dereferenced here.
    const int i = m_s.validSelectIndex();
    if (m_frame.showShaderCrop() && i >= 0) {
        Widgets e = *m_s.widgetList()[std::size_t(i)];
        const Widgets& b = *m_s.selectBox;
        // The editor gets the list's widget with the place, size and angle of the live frame,
        // since these can differ from the list while the box is being changed.
        e.x = b.x;
        e.y = b.y;
        e.width = b.width;
        e.height = b.height;
        e.rotationAngle = m_frame.rotationAngle;
        // An editor belongs to one widget id: another selection gets a new editor, while the same
        // one only has its frame updated and so keeps its editor object.
        if (!m_imageCrop || m_cropFor != b.id) {
            m_cropFor = b.id;
            m_imageCrop = std::make_unique<ImageCropEditor>(*m_logic, e, *m_frame.framePoints,
                                                            [this](const ImageWidget& w) {
                                                                // The callback can run after the selection is gone,
                                                                // so it looks selectBox up again and doesn't hold on
                                                                // to b.
                                                                if (m_s.selectBox)
                                                                    m_s.selectBox->imageWidget = w;
                                                            });
            m_imageCrop->report();
        } else {
            m_imageCrop->updateFrame(e, *m_frame.framePoints);
        }
    } else {
        m_imageCrop.reset();
    }
    if (m_frame.showVideoCrop() && i >= 0) {
        const Widgets& b = *m_s.selectBox;
        if (!m_videoCrop || m_cropFor != b.id) {
            Widgets e = *m_s.widgetList()[std::size_t(i)];
            e.x = b.x;
            e.y = b.y;
            e.width = b.width;
            e.height = b.height;
            e.rotationAngle = m_frame.rotationAngle;
            m_cropFor = b.id;
            m_videoCrop = std::make_unique<VideoCropEditor>(*m_logic, e, *m_frame.framePoints);
        } else {
            // Place, size and angle reach the video editor only when it is made; afterwards it is
            // told just the flips.
            m_videoCrop->updateFlips(m_s.widgetList()[std::size_t(i)]->flipX,
                                     m_s.widgetList()[std::size_t(i)]->flipY);
        }
    } else {
        m_videoCrop.reset();
    }
    if (!m_imageCrop && !m_videoCrop)
        m_cropFor = 0;
}

// With guides false, gives the area of the box and all that is drawn around it; with guides true,
// the guide pixels alone. Empty without a selection.
QRegion DynamicBoxCanvas::frameViewRegion(bool guides) const {
    if (!m_s.selectBox)
        return {};
    const double c = m_frame.canvasScale();
    const QTransform t = documentToView();
    if (!guides) {
        // The box with its handles and knob.
        const QRectF local = m_frame.outlineRect().adjusted(-20 * c, -20 * c, 20 * c, 40 * c);
        // The margins of 20 and 40 * c are the same as in prepareFrameRaster(). Change them
        // together: a raster reaching past this region would leave traces behind when the box
        // moves.
        return QRegion(
            t.mapRect(m_frame.boxToDocument().mapRect(local)).toAlignedRect().adjusted(-4, -4, 4, 4));
    }
    // Exactly the pixels the guides fill: where an old and a new guide both lie, the pixel stays
    // guide-coloured and needs no repaint.
    QRegion r;
    for (const QRect& g : guideViewRects())
        r += g;
    return r;
}

std::vector<QRect> DynamicBoxCanvas::guideViewRects() const {
    // Axis-aligned lines one view pixel wide, filled as thin rectangles.
    std::vector<QRect> out;
    if (!m_s.selectBox || !m_frame.showMoveAuxiliaryLine())
        return out;
    const QTransform t = documentToView();
    for (const TransformFrame::Segment& g : m_frame.auxiliaryLines) {
        const QPointF a = t.map(g.start), b = t.map(g.end);
        // Equal x means a vertical line, and everything else is taken as horizontal. The line is
        // centred on its coordinate, half a pixel to each side.
        QRectF line = a.x() == b.x()
                          ? QRectF(a.x() - 0.5, std::min(a.y(), b.y()), 1, std::abs(b.y() - a.y()))
                          : QRectF(std::min(a.x(), b.x()), a.y() - 0.5, std::abs(b.x() - a.x()), 1);
        // Rounding an infinite or NaN coordinate to int has no defined result, so such a line is
        // left out.
        if (!std::isfinite(line.x()) || !std::isfinite(line.y()) || !std::isfinite(line.right()) ||
            !std::isfinite(line.bottom()))
            continue;
        line &= QRectF(rect()).adjusted(-8, -8, 8, 8); // what lies beyond the view is never seen
        // QRect's right and bottom are inclusive, hence the -1: a vertical line at x = 100 spans
        // 99.5 to 100.5, rounds to 100 and 101, and fills just column 100. A line wholly outside
        // the view comes out empty and is dropped below.
        const QRect px(QPoint(qRound(line.left()), qRound(line.top())),
                       QPoint(qRound(line.right()) - 1, qRound(line.bottom()) - 1));
        if (!px.isEmpty())
            out.push_back(px);
    }
    return out;
}

// Call after a change to the frame or its guides. It repaints where they were as well as where
// they are, so the old picture is wiped.
void DynamicBoxCanvas::refreshFrameArea() {
    const QRegion box = frameViewRegion(false);
    const std::vector<QRect> guideRects = guideViewRects();
    QRegion guides;
    for (const QRect& g : guideRects)
        guides += g;
    // A box moved by a step overlaps where it was: the rectangle around both is one cheap piece
    // to repaint instead of three.
    const QRect was = m_lastFrameRect.boundingRect(), now = box.boundingRect();
    // If the box jumped clear of its old place, the two areas stay apart and the space between
    // them isn't repainted.
    const QRegion boxes = was.intersects(now) ? QRegion(was | now) : m_lastFrameRect | box;
    // A guide that stays where it was needs no repaint beyond the box's own area.
    QRegion changed = m_lastGuides ^ guides;
    // A guide that jumped to a line nearby: one strip around both lines costs far fewer draws
    // than two strips one pixel wide.
    for (const bool vertical : {true, false}) {
        // Finds the first guide of one direction. A guide of a single pixel has no direction and
        // is passed over.
        auto along = [vertical](const std::vector<QRect>& rects) -> std::optional<QRect> {
            for (const QRect& r : rects)
                if (vertical ? r.width() == 1 && r.height() > 1 : r.height() == 1 && r.width() > 1)
                    return r;
            return std::nullopt;
        };
        const std::optional<QRect> a = along(m_lastGuideRects), b = along(guideRects);
        if (!a || !b)
            continue;
        const int gap = vertical ? std::abs(a->left() - b->left()) : std::abs(a->top() - b->top());
        const bool overlapAlong = vertical ? a->top() <= b->bottom() && b->top() <= a->bottom()
                                           : a->left() <= b->right() && b->left() <= a->right();
        // A guide going from x = 100 to 110 has a gap of 10 and is repainted as one strip 11 wide;
        // a gap of 17 stays two thin strips. With a gap of 0 the line hasn't shifted, and the
        // difference above already holds any change in its length.
        if (gap > 0 && gap <= 16 && overlapAlong)
            changed += *a | *b;
    }
    update(boxes | changed);
    // Stored only after the comparison, as the next call's old state. prepareFocusBackdrop() reads
    // m_lastFrameRect too.
    m_lastFrameRect = box;
    m_lastGuides = guides;
    m_lastGuideRects = guideRects;
}

// An area's start and end may be any two opposite corners; the result has its top left first, as
// contains() and the handle order expect.
QRectF DynamicBoxCanvas::textAreaRect(const TextArea& a) {
    return QRectF(QPointF(std::min(a.startX, a.endX), std::min(a.startY, a.endY)),
                  QPointF(std::max(a.startX, a.endX), std::max(a.startY, a.endY)));
}

// Works from the rectangle at the press and the whole drag distance. For a 100 x 50 area and
// handle 4 dragged by (20, 10), the result is 120 x 60 with the top left corner fixed; with Alt it
// is 140 x 70 around the same centre.
QRectF DynamicBoxCanvas::resizedTextArea(const QRectF& start, int handle, const QPointF& delta, bool alt,
                                         bool shift, const QRectF& bounds, double minSide) {
    const bool left = handle == 0 || handle == 6 || handle == 7;
    const bool right = handle == 2 || handle == 3 || handle == 4;
    const bool top = handle == 0 || handle == 1 || handle == 2;
    const bool bottom = handle == 4 || handle == 5 || handle == 6;
    // how much each moved edge moves outwards
    const double gx = left ? -delta.x() : right ? delta.x() : 0;
    const double gy = top ? -delta.y() : bottom ? delta.y() : 0;
    const double k = alt ? 2 : 1;
    // The lower limit also stops an edge from crossing the opposite one: dragged too far, the area
    // stays minSide wide and doesn't flip over.
    double w = std::max(minSide, start.width() + k * gx);
    double h = std::max(minSide, start.height() + k * gy);
    if (shift && start.width() > 0 && start.height() > 0) {
        // Shift keeps the proportions from one side: the height for the top and bottom handles,
        // the width for the others. A corner dragged from 100 to 150 wide scales both sides by
        // 1.5, whatever its vertical movement. Zero sides are kept out above because they are
        // divided by here.
        const bool sideOnlyY = !left && !right;
        const double f = sideOnlyY ? h / start.height() : w / start.width();
        w = std::max(minSide, start.width() * f);
        h = std::max(minSide, start.height() * f);
    }
    QRectF r(0, 0, w, h);
    if (alt) {
        r.moveCenter(start.center());
    } else {
        // the opposite edges stay; a side handle with Shift grows about its own middle
        const double x = left ? start.right() - w : right ? start.left() : start.center().x() - w / 2;
        const double y = top ? start.bottom() - h : bottom ? start.top() : start.center().y() - h / 2;
        r.moveTopLeft(QPointF(x, y));
    }
    // The cut comes last, so at the document's edge staying inside goes before the Shift
    // proportions and the Alt centre.
    return r & bounds;
}

// Returns the handle number, or -1 for no hit or an index outside the list.
int DynamicBoxCanvas::textAreaHandleAt(int k, const QPointF& doc) const {
    if (!m_s.templateInfo.textAreas || k < 0 || k >= int(m_s.templateInfo.textAreas->size()))
        return -1;
    const double ds = m_s.documentScale > 0 ? m_s.documentScale : 1;
    const double half = 12 * ds;
    const auto handles = canvasAreaHandles(textAreaRect((*m_s.templateInfo.textAreas)[std::size_t(k)]));
    // Each handle answers in a square of 24 * ds, much wider than the corner dots drawn. In a
    // small area these squares overlap and the lowest number wins, so the top left corner goes
    // before its neighbours.
    for (int i = 0; i < 8; ++i)
        if (std::abs(doc.x() - handles[std::size_t(i)].x()) <= half &&
            std::abs(doc.y() - handles[std::size_t(i)].y()) <= half)
            return i;
    return -1;
}

// Areas are painted in list order, later ones on top, which is why pressTextArea() searches from
// the end. Sizes are multiplied by ds because the painter works in document units.
void DynamicBoxCanvas::paintTextAreas(QPainter& p, const QTransform& t) {
    if (!m_s.templateInfo.textAreas)
        return;
    const double ds = m_s.documentScale > 0 ? m_s.documentScale : 1;
    const QColor primary = ThemeConfig::primaryColor();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Set before the transform, as the rectangle is already in view coordinates; handles and lines
    // beyond the document are cut off.
    p.setClipRect(t.mapRect(QRectF(0, 0, m_s.templateInfo.width, m_s.templateInfo.height)));
    p.setTransform(t);
    QFont badgeFont = font();
    // QFont accepts only pixel sizes above zero, and a small documentScale could round to 0.
    badgeFont.setPixelSize(std::max(1, qRound(10 * ds)));
    const auto& areas = *m_s.templateInfo.textAreas;
    for (std::size_t k = 0; k < areas.size(); ++k) {
        const QRectF r = textAreaRect(areas[k]);
        const double line = 1.2 * ds;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(primary, line));
        p.drawRect(r.adjusted(-line / 2, -line / 2, line / 2, line / 2)); // outside the edge
        const QRectF badge(r.left() + 5 * ds, r.top() + 5 * ds, 16 * ds, 16 * ds);
        p.setPen(QPen(primary, 0.5 * ds));
        p.setBrush(Qt::white);
        p.drawEllipse(badge);
        p.setPen(primary);
        p.setFont(badgeFont);
        p.drawText(badge, Qt::AlignCenter, QString::number(k + 1));
        p.setPen(Qt::NoPen);
        p.setBrush(primary);
        const auto handles = canvasAreaHandles(r);
        for (int i = 0; i < 8; ++i) {
            const QPointF c = handles[std::size_t(i)];
            if (i % 2 == 0) {
                p.drawEllipse(c, 4.5 * ds, 4.5 * ds);
            } else {
                const bool horizontal = i == 1 || i == 5;
                const QSizeF bar = horizontal ? QSizeF(32 * ds, 6 * ds) : QSizeF(6 * ds, 32 * ds);
                p.drawRoundedRect(QRectF(c - QPointF(bar.width() / 2, bar.height() / 2), bar), 4 * ds,
                                  4 * ds);
            }
        }
    }
    p.restore();
}

// Expects a painter already set to the box's own coordinates and a selectBox that is set. In video
// crop the outline is left out, but handles, lock badge and knob are still drawn, over the outline
// where they meet.
void DynamicBoxCanvas::paintFrameShapes(QPainter& p, double c, bool turning) {
    const QRectF box = m_frame.outlineRect();
    if (!m_s.isVideoCrop.value()) {
        p.setBrush(Qt::NoBrush);
        if (m_frame.isGroup()) {
            QPen pen(ThemeConfig::primaryColor(), 2 * c);
            // Dash lengths count in pen widths, so with a pen of 2 * c the dash is 2 * c and the
            // gap 7 * c.
            pen.setDashPattern({1, 3.5});
            p.setPen(pen);
            p.drawRect(box.adjusted(-5 * c, -5 * c, 5 * c, 5 * c));
        } else if (turning) {
            // A turned rectangle's outline is filled as one ring, which costs about as much as
            // the area it encloses; its four sides as lines cost their length. Their square ends
            // fill the corners the bevel joins cut off (half a pen wide) until the frame is drawn
            // from its raster again.
            p.setPen(QPen(ThemeConfig::primaryColor(), 2 * c));
            const QRectF r = box.adjusted(-c, -c, c, c);
            const QLineF sides[] = {{r.topLeft(), r.topRight()},
                                    {r.topRight(), r.bottomRight()},
                                    {r.bottomRight(), r.bottomLeft()},
                                    {r.bottomLeft(), r.topLeft()}};
            p.drawLines(sides, 4);
        } else {
            p.setPen(QPen(ThemeConfig::primaryColor(), 2 * c));
            // Moved out by half the pen width, so the line's inner side runs along the box and
            // covers none of its content.
            p.drawRect(box.adjusted(-c, -c, c, c));
        }
    }
    for (CornerPosition h : m_frame.visibleHandles()) {
        const QRectF v = m_frame.handleVisual(h);
        if (h == CornerPosition::left || h == CornerPosition::right || h == CornerPosition::top ||
            h == CornerPosition::bottom)
            whiteBar(p, v, c);
        else
            whiteDisc(p, v, c);
    }
    if (m_s.selectBox->isLock) {
        whiteDisc(p, m_frame.lockBadgeRect(), c);
        lockIcon(p, m_frame.lockBadgeRect(), c);
    }
    if (m_frame.knobVisible()) {
        whiteDisc(p, m_frame.knobRect(), c);
        rotateIcon(p, m_frame.knobRect(), c);
    }
}

// Holds what decides how the frame's raster looks. Anything new that paintFrameShapes() draws from
// belongs in here too, or an outdated raster would be placed again.
DynamicBoxCanvas::FrameRasterKey DynamicBoxCanvas::frameRasterKey() const {
    const QTransform m = m_frame.boxToDocument() * documentToView();
    // Only the fraction of the position counts, in eighths of a pixel: 10.30 and 52.27 both give
    // 2, so a move by whole pixels, or by a tiny part of one, keeps the raster.
    const double fx = m.dx() - std::floor(m.dx()), fy = m.dy() - std::floor(m.dy());
    return FrameRasterKey{m.m11(),
                          m.m12(),
                          m.m21(),
                          m.m22(),
                          std::round(fx * 8),
                          std::round(fy * 8),
                          m_frame.canvasScale(),
                          m_frame.width,
                          m_frame.height,
                          devicePixelRatioF(),
                          int(m_frame.visibleHandles().size()),
                          m_frame.isGroup(),
                          m_s.isVideoCrop.value(),
                          m_s.selectBox->isLock,
                          m_frame.knobVisible()};
}

// True when the frame's shape differs from the last repaint and no raster fits it yet. While the
// box is turned or resized, this saves building a raster for every step; the first repaint with an
// unchanged shape builds it. Call it once per repaint, because it replaces the remembered key and
// a second call would find no change.
bool DynamicBoxCanvas::frameTurning() {
    const FrameRasterKey now = frameRasterKey();
    const std::optional<FrameRasterKey> seen = std::exchange(m_frameSeenKey, now);
    if (!seen)
        return false;
    FrameRasterKey shape = now;
    shape.fx = seen->fx; // a move alone places the raster again
    shape.fy = seen->fy;
    return !(shape == *seen) && !(m_frameRasterKey && *m_frameRasterKey == now);
}

void DynamicBoxCanvas::paintFrameDirect(QPainter& p, const QRegion& dirty) {
    p.save();
    // The dirty region is in view coordinates, so it has to be set before the transform.
    p.setClipRegion(dirty);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(m_frame.boxToDocument() * documentToView());
    paintFrameShapes(p, m_frame.canvasScale(), true);
    p.restore();
}

QPoint DynamicBoxCanvas::prepareFrameRaster() {
    // The outline, handles, badge and knob look the same wherever the box stands: they are drawn
    // once into a raster that a move only places again.
    const double c = m_frame.canvasScale();
    const QTransform m = m_frame.boxToDocument() * documentToView();
    // floor and not truncation, so the fraction is never negative: -3.25 splits into -4 and 0.75.
    const double fx = m.dx() - std::floor(m.dx()), fy = m.dy() - std::floor(m.dy());
    const FrameRasterKey key = frameRasterKey();
    if (!m_frameRasterKey || !(*m_frameRasterKey == key)) {
        const double dpr = devicePixelRatioF();
        // The raster is drawn with only the fraction as its position; the whole pixels are added
        // in the return value.
        const QTransform local = QTransform(m.m11(), m.m12(), m.m21(), m.m22(), fx, fy);
        const QRectF extent = m_frame.outlineRect().adjusted(-20 * c, -20 * c, 20 * c, 40 * c);
        const QRect bounds = local.mapRect(extent).toAlignedRect();
        m_frameRaster = QImage(bounds.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        m_frameRaster.setDevicePixelRatio(dpr);
        // A new QImage starts with undefined pixels, so it is cleared to transparent before
        // drawing.
        m_frameRaster.fill(0);
        // The corner relative to the box's whole-pixel position, kept because a later call that
        // reuses the raster skips this block but still needs it.
        m_frameRasterOffset = bounds.topLeft();
        m_frameRasterKey = key;
        QPainter f(&m_frameRaster);
        f.setRenderHint(QPainter::Antialiasing);
        // The local transform applies first and the shift second, which brings the corner of
        // bounds to the image's origin.
        f.setTransform(local * QTransform::fromTranslate(-bounds.left(), -bounds.top()));
        paintFrameShapes(f, c);
    }
    // Where the raster's top left corner goes in the view. For a position of 120.3 and an offset
    // of -25 this gives 95, with the 0.3 already drawn into the raster.
    return QPoint(int(std::floor(m.dx())), int(std::floor(m.dy()))) + m_frameRasterOffset;
}
