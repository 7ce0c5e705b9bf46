/*
 * Draws a horizontal colour slider and a saturation/value area, and turns left-button presses and
 * drags on them into new HSV colours. A pointer position passes through slideEvent or colorAt into
 * m_color, a repaint is requested, and then the owner's change callback runs; a release runs only
 * the end callback. Painting reuses images kept in the widgets, redrawn when their size, pixel
 * ratio or other recorded inputs change. Anything new that affects such an image must join the
 * test that guards it.
 */
#include "widget/dialog/vuvorozo/color_picker_slider.h"
#include "widget/dynamic_box/render/render_paint.h"

#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {
// A premultiplied pixel times a (0..255), every channel rounded as Qt's blends round.
QRgb scaledBy(QRgb x, uint a) {
    // Red and blue are multiplied together, each in its own 16-bit half; v + v/256 + 128, shifted
    // down by 8, is v / 255 rounded. For a channel of 255 and a = 128: 32640 + 127 + 128 = 32895,
    // which gives 128. An a above 255 would spill into the neighbouring half.
    uint t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    // Alpha and green were shifted down before multiplying, so their results already stand in the
    // high byte of each half and need only the mask.
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}

// The ends are half circles up to a height of 100; beyond that the radius stays at 50 and the ends
// have a straight part.
QPainterPath trackPill(const QRectF& box) {
    QPainterPath pill;
    const double r = std::min(50.0, box.height() / 2);
    pill.addRoundedRect(box, r, r);
    return pill;
}
} // namespace

void TrackPainter::paintChecker(QPainter& p, const QRectF& box) {
    p.save();
    // The clip trims the squares to the pill. It replaces a clip the caller had set, and restore()
    // brings that one back.
    p.setClipPath(trackPill(box));
    p.setPen(Qt::NoPen);
    const ColorSliderModel::Checkerboard b = ColorSliderModel::checkerboard(box.size());
    for (int y = 0; y < b.rows; ++y)
        for (int x = 0; x < b.columns; ++x) {
            // The parity of row plus column alternates the colours, with grey at the top left.
            p.setBrush((x + y) % 2 ? QColor(Qt::white) : QColor(0xCC, 0xCC, 0xCC));
            p.drawRect(QRectF(box.left() + x * b.side, box.top() + y * b.side, b.side, b.side));
        }
    p.restore();
}

void TrackPainter::paint(QPainter& p, const QRectF& box, bool checker) const {
    if (checker && m_type == TrackType::alpha)
        paintChecker(p, box);
    p.save();
    p.setClipPath(trackPill(box));
    p.setPen(Qt::NoPen);
    // The gradient is tied to the box's own corners, so stops 0 and 1 fall on its left and right
    // edges wherever the box lies.
    QLinearGradient g(box.topLeft(), box.topRight());
    g.setStops(ColorSliderModel::trackStops(m_type, m_color));
    p.setBrush(g);
    p.drawRect(box);
    p.restore();
}

void ThumbPainter::paint(QPainter& p, const QPointF& origin, const QSizeF& box) const {
    paintBase(p, origin, box);
    paintColor(p, origin, box);
}

void ThumbPainter::paintBase(QPainter& p, const QPointF& origin, const QSizeF& box) {
    p.save();
    p.setPen(Qt::NoPen);
    // The centre lies a quarter of the box height below origin, and the radius is the whole box
    // height: for a height of 10, 2.5 below and a radius of 10. paintColor and the slider's
    // toCentre use the same quarter, so change them together.
    const QPointF centre = origin + QPointF(0, box.height() / 4);
    const double outer = box.height();
    // A soft shadow of a few rings, standing in for an elevation of 5.
    for (int i = 3; i >= 1; --i) {
        // The rings overlap and darken inwards: where all three lie, the black adds up to about
        // 20%. The white disc then hides all but the rim.
        p.setBrush(QColor(0, 0, 0, 18));
        p.drawEllipse(centre + QPointF(0, 1), outer + i * 0.8, outer + i * 0.8);
    }
    p.setBrush(Qt::white);
    p.drawEllipse(centre, outer, outer);
    p.restore();
}

void ThumbPainter::paintColor(QPainter& p, const QPointF& origin, const QSizeF& box) const {
    p.save();
    p.setPen(Qt::NoPen);
    const QPointF centre = origin + QPointF(0, box.height() / 4);
    const double outer = box.height();
    p.setBrush(m_color);
    // A radius of 0.7 leaves a white ring around the colour, 3 wide for a box height of 10.
    p.drawEllipse(centre, 0.7 * outer, 0.7 * outer);
    p.restore();
}

template <class Draw>
void PixelSnappedSprite::paint(QPainter& p, const QPointF& anchor, double ratio, double reach,
                               const QSizeF& key, Draw&& draw) {
    // The image is bound by reference, so drawImage sees what place() has just drawn, whichever
    // argument is evaluated first.
    p.drawImage(place(anchor, ratio, reach, key, std::forward<Draw>(draw)), image);
}

// Splits the anchor's device position into a whole pixel and a fraction: the fraction is drawn
// into the image, the whole pixel decides where it goes. Anchor x 10.25 at ratio 2 is 20.5, so
// whole is 20 and within 0.5; a reach of 12 gives a margin of 25, an image 51 wide, and a left
// edge at (20 - 25) / 2 = -2.5.
template <class Draw>
QPointF PixelSnappedSprite::place(const QPointF& anchor, double ratio, double reach, const QSizeF& key,
                                  Draw&& draw) {
    // On a grid far finer than the rasteriser's: a pointer on whole pixels gives places a
    // rounding error off them (0.99999...), which would draw the part again for no difference.
    const auto snapped = [](double v) { return std::round(v * 4096) / 4096; };
    const QPointF device(snapped(anchor.x() * ratio), snapped(anchor.y() * ratio));
    // Rounding down rather than towards zero keeps the fraction in 0..1 for negative positions
    // too.
    const QPointF whole(std::floor(device.x()), std::floor(device.y()));
    const QPointF within = device - whole;
    const int margin = int(std::ceil(reach * ratio)) + 1;
    // Neither reach nor draw is compared, so key has to change whenever they would give another
    // picture. The first call draws because the image is null.
    if (image.isNull() || within != fraction || ratio != dpr || key != size) {
        image = QImage(2 * margin + 1, 2 * margin + 1, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter s(&image);
        s.setRenderHint(QPainter::Antialiasing);
        // The image's pixel ratio already scales this painter, so the device offset is divided
        // back to logical units.
        s.translate((QPointF(margin, margin) + within) / ratio);
        draw(s);
        fraction = within;
        dpr = ratio;
        size = key;
    }
    return (whole - QPointF(margin, margin)) / ratio;
}

ColorPickerSlider::ColorPickerSlider(TrackType trackKind, HsvColor currentColor,
                                     std::function<void(HsvColor)> onChanged, QWidget* parent)
    : QWidget(parent)
    , m_type(trackKind)
    , m_color(currentColor)
    , m_onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("ColorPickerSlider"));
    setCursor(Qt::PointingHandCursor);
}

// Does not call the change callback, so an owner may hand a reported colour straight back without
// a loop.
void ColorPickerSlider::setCurrentColor(const HsvColor& c) {
    if (c == m_color)
        return;
    // The hue track looks the same for every saturation and value of one hue: a drag over the
    // palette leaves it as it is.
    const bool sameLook =
        ColorSliderModel::thumbFraction(m_type, c) == ColorSliderModel::thumbFraction(m_type, m_color) &&
        ColorSliderModel::thumbColor(m_type, c) == ColorSliderModel::thumbColor(m_type, m_color) &&
        (!ColorSliderModel::trackFollowsColor(m_type) ||
         ColorSliderModel::trackStops(m_type, c) == ColorSliderModel::trackStops(m_type, m_color));
    // Stored even when nothing is repainted, because the next slide starts from m_color and would
    // otherwise bring back old components.
    m_color = c;
    if (!sameLook)
        update();
}

double ColorPickerSlider::thumbOffset() const {
    // With a width of 200 and a fraction of 0.25 the thumb stands at 50.
    return width() * std::clamp(ColorSliderModel::thumbFraction(m_type, m_color), 0.0, 1.0);
}

void ColorPickerSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorSliderModel::Layout l = ColorSliderModel::layout(size());
    if (m_type == TrackType::alpha) {
        const double dpr = devicePixelRatioF();
        // The box is compared as well as the pixel size, since the checkerboard's place within the
        // image depends on it.
        if (m_checker.isNull() || m_checkerBox != l.track || m_checker.devicePixelRatio() != dpr ||
            m_checker.size() != (QSizeF(size()) * dpr).toSize()) {
            m_checker = QImage((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            m_checker.setDevicePixelRatio(dpr);
            m_checker.fill(Qt::transparent);
            QPainter c(&m_checker);
            c.setRenderHint(QPainter::Antialiasing);
            TrackPainter::paintChecker(c, l.track);
            m_checkerBox = l.track;
        }
        p.drawImage(QPointF(0, 0), m_checker);
    }
    paintTrack(p, l.track);
    const QPointF origin = l.thumb.topLeft() + QPointF(thumbOffset(), 0);
    const QSizeF box = l.thumb.size();
    // The shadow's outer ring, one pixel lower, and its antialiased edge.
    const double reach = box.height() + 3 * 0.8 + 2;
    // Drawing the thumb at -toCentre puts its centre on (0, 0), where a sprite expects its anchor.
    const QPointF toCentre(0, box.height() / 4);
    const double dpr = devicePixelRatioF();
    m_thumbBase.paint(p, origin + toCentre, dpr, reach, box,
                      [&](QPainter& s) { ThumbPainter::paintBase(s, -toCentre, box); });
    // The coloured disc is its coverage times the colour, as a fill of the disc blends it: no
    // antialiased ellipse to rasterise for each new colour.
    const QPointF at =
        m_thumbDisc.place(origin + toCentre, dpr, 0.7 * box.height() + 2, box,
                          [&](QPainter& s) { ThumbPainter(Qt::white).paintColor(s, -toCentre, box); });
    // The disc was drawn in opaque white, so each pixel's alpha is exactly its coverage and a new
    // colour needs no new drawing.
    const QImage& coverage = m_thumbDisc.image;
    // Fresh pixels are left unset here because the loop below writes every one of them.
    if (m_thumbColored.size() != coverage.size())
        m_thumbColored = QImage(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    // Premultiplied first, so that scaling all four channels by the coverage gives a valid
    // premultiplied pixel.
    const QRgb color = qPremultiply(ColorSliderModel::thumbColor(m_type, m_color).rgba64()).toArgb32();
    const int width = coverage.width();
    for (int y = 0; y < coverage.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(m_thumbColored.scanLine(y));
        for (int x = 0; x < width; ++x)
            to[x] = scaledBy(color, uint(qAlpha(from[x])));
    }
    // Set on each paint, as the image may be kept over a ratio change that leaves its size the
    // same.
    m_thumbColored.setDevicePixelRatio(dpr);
    p.drawImage(at, m_thumbColored);
}

void ColorPickerSlider::paintTrack(QPainter& p, const QRectF& track) {
    // As TrackPainter draws it, for less: the gradient runs along the width only, so one row of
    // it is drawn and copied down, then cut to the pill by the pill's coverage (the same coverage
    // and rounding as a fill clipped to the pill).
    const double dpr = devicePixelRatioF();
    // Rounds outwards so that partly covered edge rows are included: a track from y 5.6 to 15.6 at
    // ratio 1 takes rows 5 to 15, 11 in all.
    const QRect dev = QRectF(track.topLeft() * dpr, track.size() * dpr).toAlignedRect();
    // Without pixels the images below would be null and their scan lines unusable.
    if (dev.isEmpty())
        return;
    // Maps the track's logical coordinates to pixels counted from dev's left edge, since the row
    // image starts there.
    const QTransform toRow(dpr, 0, 0, dpr, -dev.left(), -dev.top());
    const auto fillRow = [&](QImage& into, const QGradientStops& stops) {
        QPainter r(&into);
        // Source mode overwrites the row; blending would mix translucent stops with the last
        // paint's pixels or with unset memory.
        r.setCompositionMode(QPainter::CompositionMode_Source);
        QLinearGradient g(track.topLeft(), track.topRight());
        g.setStops(stops);
        QBrush brush(g);
        brush.setTransform(toRow);
        r.fillRect(QRect(0, 0, dev.width(), 1), brush);
    };
    // The slider kind is not compared because it is fixed at construction. The ramp is rebuilt
    // here too, as its width follows from the same track and ratio.
    if (m_pill.isNull() || m_pillTrack != track || m_pillDpr != dpr) {
        m_pill = QImage(dev.size(), QImage::Format_ARGB32_Premultiplied);
        m_pill.fill(Qt::transparent);
        QPainter m(&m_pill);
        m.setRenderHint(QPainter::Antialiasing);
        // Points are scaled first and then shifted by whole device pixels, so the pill keeps its
        // place within the pixel grid.
        m.translate(-QPointF(dev.topLeft()));
        m.scale(dpr, dpr);
        m.setClipPath(trackPill(track));
        m.setPen(Qt::NoPen);
        m.setBrush(Qt::white);
        m.drawRect(track);
        // The painter has to let go of the image before it is converted.
        m.end();
        // Only the alpha is kept, one byte a pixel, as multiplyByCoverage reads it below.
        m_pill.convertTo(QImage::Format_Alpha8);
        m_pillTrack = track;
        m_pillDpr = dpr;
        if (m_type == TrackType::alpha) {
            m_ramp = QImage(dev.width(), 1, QImage::Format_ARGB32_Premultiplied);
            fillRow(m_ramp, ColorSliderModel::trackStops(m_type, HsvColor{1, 0, 0, 1}));
        }
    }
    if (m_shaded.size() != dev.size())
        m_shaded = QImage(dev.size(), QImage::Format_ARGB32_Premultiplied);
    // The last paint left the screen's ratio on this image; fillRow works in plain pixels and
    // would otherwise be scaled twice.
    m_shaded.setDevicePixelRatio(1);
    if (m_type == TrackType::alpha) {
        // Every colour's alpha track has the ramp's alpha along the width (a premultiplied blend
        // from nothing): each pixel is the colour scaled by it, with no gradient table to build
        // for each new colour.
        const QColor c = m_color.toColor().toRgb();
        // The colour's own alpha is dropped: it sets the thumb's place, while the track shows the
        // full range from the ramp.
        const QRgb opaque = qRgb(c.red(), c.green(), c.blue());
        const auto* ramp = reinterpret_cast<const QRgb*>(m_ramp.constScanLine(0));
        auto* row = reinterpret_cast<QRgb*>(m_shaded.scanLine(0));
        for (int x = 0; x < dev.width(); ++x)
            row[x] = scaledBy(opaque, uint(qAlpha(ramp[x])));
    } else {
        fillRow(m_shaded, ColorSliderModel::trackStops(m_type, m_color));
    }
    // The row is copied down before the cut. Cutting row 0 first would spread its corner coverage
    // over the whole track.
    for (int y = 1; y < m_shaded.height(); ++y)
        std::memcpy(m_shaded.scanLine(y), m_shaded.constScanLine(0), std::size_t(m_shaded.bytesPerLine()));
    // Cut to the pill as DestinationIn with it would, without a painter for each paint.
    for (int y = 0; y < m_shaded.height(); ++y)
        RenderPaint::multiplyByCoverage(reinterpret_cast<QRgb*>(m_shaded.scanLine(y)),
                                        m_pill.constScanLine(y), m_shaded.width());
    // From here the image is placed in logical units again.
    m_shaded.setDevicePixelRatio(dpr);
    p.drawImage(QPointF(dev.topLeft()) / dpr, m_shaded);
}

void ColorPickerSlider::slideEvent(double x) {
    if (width() <= 0)
        return; // not laid out yet
    // A drag past an edge stays at that end: for a width of 200, x = 250 gives 1 and x = 50 gives
    // 0.25.
    const double progress = std::clamp(x, 0.0, double(width())) / width();
    m_color = ColorSliderModel::slide(m_type, m_color, progress);
    update();
    // The colour is stored before the owner hears of it and is passed by value, so the callback
    // may call setCurrentColor.
    if (m_onChanged)
        m_onChanged(m_color);
}

void ColorPickerSlider::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    // A press already sets a colour, so a click without a move works as a jump.
    m_dragging = true;
    slideEvent(e->position().x());
}

void ColorPickerSlider::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragging)
        slideEvent(e->position().x());
}

void ColorPickerSlider::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !m_dragging)
        return;
    // Cleared before the callback, which then runs with the drag finished. The last colour was
    // reported by the press or move before it.
    m_dragging = false;
    if (m_onEnd)
        m_onEnd();
}

ColorPalette::ColorPalette(HsvColor currentColor, std::function<void(HsvColor)> onChanged, QWidget* parent)
    : QWidget(parent)
    , m_color(currentColor)
    , m_onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("ColorPalette"));
    setCursor(Qt::CrossCursor);
}

void ColorPalette::setCurrentColor(const HsvColor& c) {
    if (c == m_color)
        return;
    showColor(c);
}

void ColorPalette::setRadius(double r) {
    if (r == m_radius)
        return;
    m_radius = r;
    update();
}

void ColorPalette::showColor(const HsvColor& c) {
    const bool sameArea = c.hue == m_color.hue;
    // Taken before m_color changes, otherwise the old marker would stay on screen.
    const QRect was = markerRect(m_color);
    m_color = c;
    if (sameArea)
        update(QRegion(was) | markerRect(c));
    else
        update();
}

QRect ColorPalette::markerRect(const HsvColor& c) const {
    // At 200 × 100, saturation 0.25 and value 0.75 give (50, 25) and a rectangle from (40, 15) to
    // (60, 35). The position must match the one in paintEvent, and the 10 must cover the marker
    // drawn there.
    const QPointF at(c.saturation * width(), (1 - c.value) * height());
    // the outer ring (7.5) with its pen and antialiasing
    return QRectF(at - QPointF(10, 10), QSizeF(20, 20)).toAlignedRect();
}

HsvColor ColorPalette::colorAt(const QPointF& p) const {
    // Hue and alpha come from the current colour; the pointer sets only the other two. An empty
    // widget returns the colour unchanged, which also avoids dividing by zero.
    HsvColor c = m_color;
    if (width() <= 0 || height() <= 0)
        return c;
    c.saturation = std::clamp(p.x(), 0.0, double(width())) / width();
    // The axis is turned over: the top is value 1, so y = 25 of 100 gives 0.75.
    c.value = 1.0 - std::clamp(p.y(), 0.0, double(height())) / height();
    return c;
}

void ColorPalette::paintEvent(QPaintEvent*) {
    const QRectF box = rect();
    const double dpr = devicePixelRatioF();
    const QSize pixels = (box.size() * dpr).toSize();
    // Saturation, value and alpha are left out because the area looks the same for all of them.
    if (m_area.size() != pixels || m_area.devicePixelRatio() != dpr || m_areaHue != m_color.hue ||
        m_areaRadius != m_radius) {
        m_area = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_area.setDevicePixelRatio(dpr);
        m_area.fill(Qt::transparent);
        m_areaHue = m_color.hue;
        m_areaRadius = m_radius;
        QPainter a(&m_area);
        a.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(box, m_radius, m_radius);
        a.setClipPath(clip);
        QLinearGradient sat(box.topLeft(), box.topRight());
        sat.setColorAt(0, Qt::white);
        // White to the pure hue gives the saturation, and the black laid over it the value. For
        // red at the middle, about (255, 128, 128) under half black becomes (128, 64, 64), which
        // is saturation 0.5 and value 0.5.
        sat.setColorAt(1, HsvColor{1, m_color.hue, 1, 1}.toColor());
        a.fillRect(box, sat);
        QLinearGradient val(box.topLeft(), box.bottomLeft());
        val.setColorAt(0, QColor(0, 0, 0, 0));
        val.setColorAt(1, Qt::black);
        a.fillRect(box, val);
    }
    QPainter p(this);
    p.drawImage(QPointF(0, 0), m_area);
    const QPointF at(box.left() + m_color.saturation * box.width(),
                     box.top() + (1 - m_color.value) * box.height());
    // A reach of 9 covers the outer ring's 7.5 plus half its pen. The marker has one fixed size,
    // so the key stays empty.
    m_marker.paint(p, at, dpr, 9, QSizeF(), [](QPainter& s) {
        s.setBrush(Qt::NoBrush);
        s.setPen(QPen(Qt::white, 2));
        s.drawEllipse(QPointF(0, 0), 6, 6);
        s.setPen(QPen(QColor(0, 0, 0, 60), 1));
        s.drawEllipse(QPointF(0, 0), 7.5, 7.5);
    });
}

void ColorPalette::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    // Goes through showColor, so m_color is up to date before the callback reads it.
    showColor(colorAt(e->position()));
    if (m_onChanged)
        m_onChanged(m_color);
}

void ColorPalette::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging)
        return;
    showColor(colorAt(e->position()));
    if (m_onChanged)
        m_onChanged(m_color);
}

void ColorPalette::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    if (m_onEnd)
        m_onEnd();
}
