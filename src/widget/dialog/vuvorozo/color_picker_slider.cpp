#include "widget/dialog/vuvorozo/color_picker_slider.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

void TrackPainter::paint(QPainter& p, const QRectF& box) const {
    p.save();
    QPainterPath pill;
    const double r = std::min(50.0, box.height() / 2);
    pill.addRoundedRect(box, r, r);
    p.setClipPath(pill);
    p.setPen(Qt::NoPen);
    if (m_type == TrackType::alpha) {
        const ColorSliderModel::Checkerboard b = ColorSliderModel::checkerboard(box.size());
        for (int y = 0; y < b.rows; ++y)
            for (int x = 0; x < b.columns; ++x) {
                p.setBrush((x + y) % 2 ? QColor(Qt::white) : QColor(0xCC, 0xCC, 0xCC));
                p.drawRect(QRectF(box.left() + x * b.side, box.top() + y * b.side, b.side, b.side));
            }
    }
    QLinearGradient g(box.topLeft(), box.topRight());
    g.setStops(ColorSliderModel::trackStops(m_type, m_color));
    p.setBrush(g);
    p.drawRect(box);
    p.restore();
}

void ThumbPainter::paint(QPainter& p, const QPointF& origin, const QSizeF& box) const {
    p.save();
    p.setPen(Qt::NoPen);
    const QPointF centre = origin + QPointF(0, box.height() / 4);
    const double outer = box.height();
    // A soft shadow of a few rings, standing in for an elevation of 5.
    for (int i = 3; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, 18));
        p.drawEllipse(centre + QPointF(0, 1), outer + i * 0.8, outer + i * 0.8);
    }
    p.setBrush(Qt::white);
    p.drawEllipse(centre, outer, outer);
    p.setBrush(m_color);
    p.drawEllipse(centre, 0.7 * outer, 0.7 * outer);
    p.restore();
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

void ColorPickerSlider::setCurrentColor(const HsvColor& c) {
    if (c == m_color)
        return;
    m_color = c;
    update();
}

double ColorPickerSlider::thumbOffset() const {
    return width() * std::clamp(ColorSliderModel::thumbFraction(m_type, m_color), 0.0, 1.0);
}

void ColorPickerSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorSliderModel::Layout l = ColorSliderModel::layout(size());
    TrackPainter(m_type, m_color).paint(p, l.track);
    ThumbPainter(ColorSliderModel::thumbColor(m_type, m_color))
        .paint(p, l.thumb.topLeft() + QPointF(thumbOffset(), 0), l.thumb.size());
}

void ColorPickerSlider::slideEvent(double x) {
    if (width() <= 0)
        return; // not laid out yet
    const double progress = std::clamp(x, 0.0, double(width())) / width();
    m_color = ColorSliderModel::slide(m_type, m_color, progress);
    update();
    if (m_onChanged)
        m_onChanged(m_color);
}

void ColorPickerSlider::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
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
    m_color = c;
    update();
}

HsvColor ColorPalette::colorAt(const QPointF& p) const {
    HsvColor c = m_color;
    if (width() <= 0 || height() <= 0)
        return c;
    c.saturation = std::clamp(p.x(), 0.0, double(width())) / width();
    c.value = 1.0 - std::clamp(p.y(), 0.0, double(height())) / height();
    return c;
}

void ColorPalette::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QPainterPath clip;
    clip.addRoundedRect(box, m_radius, m_radius);
    p.setClipPath(clip);
    p.setPen(Qt::NoPen);
    QLinearGradient sat(box.topLeft(), box.topRight());
    sat.setColorAt(0, Qt::white);
    sat.setColorAt(1, HsvColor{1, m_color.hue, 1, 1}.toColor());
    p.fillRect(box, sat);
    QLinearGradient val(box.topLeft(), box.bottomLeft());
    val.setColorAt(0, QColor(0, 0, 0, 0));
    val.setColorAt(1, Qt::black);
    p.fillRect(box, val);
    p.setClipping(false);
    const QPointF at(box.left() + m_color.saturation * box.width(),
                     box.top() + (1 - m_color.value) * box.height());
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(at, 6, 6);
    p.setPen(QPen(QColor(0, 0, 0, 60), 1));
    p.drawEllipse(at, 7.5, 7.5);
}

void ColorPalette::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_color = colorAt(e->position());
    update();
    if (m_onChanged)
        m_onChanged(m_color);
}

void ColorPalette::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging)
        return;
    m_color = colorAt(e->position());
    update();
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
