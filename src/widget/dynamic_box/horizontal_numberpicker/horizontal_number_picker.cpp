/*
 * Converts between a scroll offset in pixels and whole values, and runs the ruler widget on top of
 * that. The offset is the one state that painting, value() and input share; after construction it
 * changes only in scrollTo, which clamps it, asks for a repaint and reports the value. Dragging,
 * the wheel and the glide animation all end up there. A mouse release or a pause of the wheel
 * leads through scrollingStopped to select, which glides to the nearest sub-grid.
 */
#include "widget/dynamic_box/horizontal_numberpicker/horizontal_number_picker.h"

#include "res/screen_util.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

std::optional<QString> NumberPickerConfig::error() const {
    // The zero tests must stay in front, as they guard the divisions. A range of 0 to 180 with
    // step 1 and 10 sub-grids passes; 0 to 185 leaves 5 and fails.
    if (step <= 0 || subGridCountPerGrid <= 0 || maxValue < minValue ||
        ((maxValue - minValue) / step) % subGridCountPerGrid != 0)
        return kRangeError;
    return std::nullopt;
}

int NumberPickerConfig::valueAt(double offset) const {
    if (subGridWidth <= 0 || !std::isfinite(offset))
        return minValue;
    // Offset 0 stands for minValue. With sub-grids 8 wide, step 1 and minValue 0, an offset of 12
    // is 1.5 sub-grids and gives 2.
    return minValue + static_cast<int>(std::floor(offset / subGridWidth + 0.5)) * step;
}

double NumberPickerConfig::offsetOf(int value) const {
    // Dividing as double gives a value between two steps a fractional offset. The result is not
    // clamped; the callers do that.
    return static_cast<double>(value - minValue) / step * subGridWidth;
}

QString NumberPickerConfig::titleOf(int value) const {
    return titleTransformer ? titleTransformer(value) : QString::number(value);
}

// The check runs on the stored m_config, which is declared before m_error; the argument has been
// moved from by then.
HorizontalNumberPicker::HorizontalNumberPicker(NumberPickerConfig config, QWidget* parent)
    : QWidget(parent)
    , m_config(std::move(config))
    , m_error(m_config.error())
    , m_glide(new QVariantAnimation(this))
    , m_wheelRest(new QTimer(this)) {
    setObjectName(QStringLiteral("HorizontalNumberPicker"));
    // Set before the error check, so a picker with a bad configuration still takes up its space.
    setFixedSize(std::max(0, qRound(m_config.rulerWidth)), std::max(0, qRound(m_config.rulerHeight)));
    if (m_error) {
        qWarning().noquote() << *m_error;
        return;
    }
    // Assigned directly and not through scrollTo, so the initial value is not reported. A value
    // outside the range starts at the nearer end.
    m_offset = std::clamp(m_config.offsetOf(m_config.initialValue), 0.0, m_config.maxOffset());
    m_glide->setDuration(kGlideMs);
    m_glide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_glide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { scrollTo(v.toDouble()); });
    m_wheelRest->setSingleShot(true);
    m_wheelRest->setInterval(kWheelRestMs);
    connect(m_wheelRest, &QTimer::timeout, this, &HorizontalNumberPicker::scrollingStopped);
    setCursor(Qt::SizeHorCursor);
}

int HorizontalNumberPicker::itemCount() const {
    return m_error ? 0 : m_config.listViewItemCount();
}

double HorizontalNumberPicker::itemWidth(int index) const {
    if (index < 0 || index >= itemCount())
        return 0;
    // The blank ends let the outer grids reach the mark. With a ruler of 300 and a grid of 80 the
    // blank is 110, so the first grid's middle is at 150.
    if (index == 0 || index == itemCount() - 1)
        return m_config.paddingItemWidth();
    return m_config.gridWidth();
}

NumberPickerItem HorizontalNumberPicker::gridItem(int index) const {
    NumberPickerItem item;
    item.subGridCount = m_config.subGridCountPerGrid;
    item.subGridWidth = m_config.subGridWidth;
    item.height = m_config.rulerHeight;
    item.tickColor = m_config.tickColor;
    item.labelColor = m_config.labelColor;
    const int grids = m_config.gridCount();
    if (m_error || index < 1 || index > grids)
        return item;
    // The title is the value at the grid's middle: with minValue 0, step 1 and 10 sub-grids, index
    // 3 is titled 20.
    item.title =
        m_config.titleOf(m_config.minValue + (index - 1) * m_config.subGridCountPerGrid * m_config.step);
    item.itemType = index == 1 ? MyPainter::first : index == grids ? MyPainter::last : MyPainter::middle;
    return item;
}

bool HorizontalNumberPicker::gliding() const {
    return m_glide->state() == QAbstractAnimation::Running;
}

void HorizontalNumberPicker::scrollTo(double offset) {
    if (m_error || !std::isfinite(offset))
        return;
    m_offset = std::clamp(offset, 0.0, m_config.maxOffset());
    update();
    // every movement is reported, also one that keeps the value
    if (m_config.onSelectedChanged)
        m_config.onSelectedChanged(value());
}

void HorizontalNumberPicker::select(int value) {
    if (m_error)
        return;
    // Stopped first so that the new glide starts from where the strip is now.
    m_glide->stop();
    m_glide->setStartValue(m_offset);
    m_glide->setEndValue(std::clamp(m_config.offsetOf(value), 0.0, m_config.maxOffset()));
    m_glide->start();
}

void HorizontalNumberPicker::scrollingStopped() {
    // A wheel pause can run out while the button is held; the strip must then stay with the
    // pointer.
    if (!m_dragging)
        select(value());
}

QSize HorizontalNumberPicker::sizeHint() const {
    return size();
}

void HorizontalNumberPicker::paintEvent(QPaintEvent*) {
    if (m_error)
        return;
    QPainter p(this);
    const double w = width();
    // the strip's items from the left end, shifted by the scroll offset; only those in view
    double x = m_config.paddingItemWidth() - m_offset;
    const double gw = m_config.gridWidth();
    for (int i = 1; i <= m_config.gridCount(); ++i, x += gw) {
        // labels may reach beyond their grid: keep a grid's neighbours in
        if (x + 2 * gw < 0 || x - gw > w)
            continue;
        p.save();
        // Each item paints in its own coordinates, with its left edge at 0.
        p.translate(x, 0);
        gridItem(i).paint(p);
        p.restore();
    }
    const double markWidth = W(1);
    p.fillRect(QRectF(w / 2 - markWidth / 2, 0, markWidth, height() / 2.0), m_config.indicatorColor);
}

void HorizontalNumberPicker::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || m_error)
        return;
    // A press takes over the strip, so neither a running glide nor a pending wheel rest may move
    // it.
    m_glide->stop();
    m_wheelRest->stop();
    m_dragging = true;
    m_lastX = e->position().x();
}

void HorizontalNumberPicker::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging)
        return;
    const double x = e->position().x();
    const double dx = x - m_lastX;
    m_lastX = x;
    // Pulling to the right lowers the offset and so the value. Purely vertical moves are not
    // reported.
    if (dx != 0)
        scrollTo(m_offset - dx);
}

void HorizontalNumberPicker::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !m_dragging)
        return;
    // Cleared first, because scrollingStopped does nothing during a drag.
    m_dragging = false;
    scrollingStopped();
}

void HorizontalNumberPicker::wheelEvent(QWheelEvent* e) {
    if (m_error) {
        e->ignore();
        return;
    }
    e->accept();
    const QPoint pixels = e->pixelDelta();
    const QPoint angle = e->angleDelta();
    double delta = 0;
    // Pixel deltas are used directly. Otherwise 120 angle units make one notch, so a delta of 60
    // moves 10 pixels. Sideways movement wins over vertical.
    if (!pixels.isNull())
        delta = pixels.x() != 0 ? pixels.x() : pixels.y();
    else
        delta = (angle.x() != 0 ? angle.x() : angle.y()) / 120.0 * kWheelNotch;
    if (delta == 0)
        return;
    m_glide->stop();
    scrollTo(m_offset - delta);
    // Each wheel event restarts the timer, so the strip settles only after the last one.
    m_wheelRest->start();
}
