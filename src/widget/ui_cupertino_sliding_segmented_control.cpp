/*
 * Paints labelled segments over a thumb and turns mouse input into a choice. The mouse handlers
 * sort a press into a tap or a drag and pass it to the on... steps, which change the pressed and
 * highlighted values. Those changes start the label fades, the thumb slide and the thumb scaling,
 * whose numbers paintEvent() reads. The selected value is separate from the highlighted one: a
 * choice goes out through the callback, and setSelectedValue() brings the owner's answer back.
 */
#include "widget/ui_cupertino_sliding_segmented_control.h"

#include "res/screen_util.h"

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {
using G = SegmentedControlGeometry;

// Turns animation progress into seconds on the spring. The end returns exactly 1, so a run lands
// on its target whatever the spring gives there.
double springCurve(qreal progress) {
    if (progress >= 1)
        return 1;
    return G::spring(progress * G::kSpringDurationMs / 1000.0);
}

// The value only runs from 0 to 1; the slide and the scaling each map that fraction onto their own
// range.
QVariantAnimation* springAnimation(QObject* owner) {
    auto* a = new QVariantAnimation(owner);
    a->setStartValue(0.0);
    a->setEndValue(1.0);
    a->setDuration(G::kSpringDurationMs);
    QEasingCurve curve;
    curve.setCustomType(&springCurve);
    a->setEasingCurve(curve);
    return a;
}

// Mixes the four edges separately, so place and size change together: left edges 0 and 100 at t
// 0.25 give 25.
QRectF lerp(const QRectF& a, const QRectF& b, double t) {
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    return QRectF(QPointF(mix(a.left(), b.left()), mix(a.top(), b.top())),
                  QPointF(mix(a.right(), b.right()), mix(a.bottom(), b.bottom())));
}
} // namespace

// m_highlighted is filled from m_args, not from the moved argument. This relies on m_args being
// declared first in the class.
UiCupertinoSlidingSegmentedControl::UiCupertinoSlidingSegmentedControl(Args args, QWidget* parent)
    : QWidget(parent)
    , m_args(std::move(args))
    , m_highlighted(m_args.selectedValue)
    , m_thumbAnim(springAnimation(this))
    , m_scaleAnim(springAnimation(this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_thumbAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_thumbT = v.toDouble();
        update();
    });
    // The animation has already stopped here, so the repaint makes currentThumbRect() drop the
    // tween and draw the thumb on its target.
    connect(m_thumbAnim, &QVariantAnimation::finished, this, [this] {
        m_thumbT = 1;
        update();
    });
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(500);
    // holding still turns the press into a drag that has not moved
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        if (m_gesture == Gesture::maybeTap)
            m_gesture = Gesture::drag;
    });
    // Opacity, target and fade lists run in step with the segments. The index caught by the lambda
    // stays right because the segments do not change after construction.
    for (int i = 0; i < m_args.segments.size(); ++i) {
        m_opacity << 1.0;
        m_fadeTarget << 1.0;
        auto* fade = new QVariantAnimation(this);
        fade->setDuration(470);
        QEasingCurve ease(QEasingCurve::BezierSpline);
        ease.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1, 1));
        fade->setEasingCurve(ease);
        connect(fade, &QVariantAnimation::valueChanged, this, [this, i](const QVariant& v) {
            m_opacity[i] = v.toDouble();
            update();
        });
        m_fades << fade;
    }
}

UiCupertinoSlidingSegmentedControl::~UiCupertinoSlidingSegmentedControl() = default;

bool UiCupertinoSlidingSegmentedControl::thumbSliding() const {
    return m_thumbAnim->state() == QAbstractAnimation::Running;
}

// Gives -1 both for no value and for a value that no segment carries; among duplicates the first
// one wins.
int UiCupertinoSlidingSegmentedControl::positionOf(std::optional<int> value) const {
    if (!value)
        return -1;
    for (int i = 0; i < m_args.segments.size(); ++i)
        if (m_args.segments[i].first == *value)
            return i;
    return -1;
}

QPointF UiCupertinoSlidingSegmentedControl::rowOrigin() const {
    return QPointF(W(m_args.padding.left()), W(m_args.padding.top()));
}

// Worked out anew on each call, so a new width, scale or layout direction takes effect without a
// cache to refresh.
SegmentedControlGeometry UiCupertinoSlidingSegmentedControl::rowGeometry() const {
    const double rowW = width() - W(m_args.padding.left()) - W(m_args.padding.right());
    return G::forRow(static_cast<int>(m_args.segments.size()), rowW, W(m_args.rowHeight),
                     W(G::kSeparatorWidth), layoutDirection() == Qt::RightToLeft);
}

// The geometry counts from the start of the row, so the left padding is taken off first. A
// negative position means no segment.
std::optional<int> UiCupertinoSlidingSegmentedControl::valueAtX(double widgetX) const {
    const int pos = rowGeometry().positionAt(widgetX - rowOrigin().x());
    if (pos < 0)
        return std::nullopt;
    return m_args.segments[pos].first;
}

std::optional<QRectF> UiCupertinoSlidingSegmentedControl::lastThumbRect() const {
    if (!m_lastThumb)
        return std::nullopt;
    return m_lastThumb->translated(rowOrigin());
}

// An index outside the list reads as fully opaque.
double UiCupertinoSlidingSegmentedControl::labelOpacity(int position) const {
    return m_opacity.value(position, 1.0);
}

double UiCupertinoSlidingSegmentedControl::labelOpacityTarget(int position) const {
    return m_fadeTarget.value(position, 1.0);
}

QFont UiCupertinoSlidingSegmentedControl::labelFont(bool highlighted) const {
    QFont f = font();
    f.setWeight(highlighted ? QFont::Medium : QFont::Normal);
    return f;
}

// Measures with the heavier highlighted font, so moving the highlight does not change the
// preferred width.
QSize UiCupertinoSlidingSegmentedControl::sizeHint() const {
    std::vector<double> widths;
    const QFontMetricsF fm(labelFont(true));
    for (const auto& s : m_args.segments)
        widths.push_back(fm.horizontalAdvance(s.second));
    const double row = G::preferredRowWidth(widths, W(G::kSegmentMinPadding), W(G::kSeparatorWidth));
    const double w = row + W(m_args.padding.left()) + W(m_args.padding.right());
    const double h = W(m_args.rowHeight) + W(m_args.padding.top()) + W(m_args.padding.bottom());
    return QSize(qCeil(w), qCeil(h));
}

// Zero width lets a layout squeeze the row below its label widths, while the height is kept.
QSize UiCupertinoSlidingSegmentedControl::minimumSizeHint() const {
    return QSize(0, sizeHint().height());
}

// The value is stored even while the thumb is held, so onEnd() compares with the newest one; only
// the highlight is left to the pointer.
void UiCupertinoSlidingSegmentedControl::setSelectedValue(std::optional<int> value) {
    m_args.selectedValue = value;
    if (thumbDragging())
        return;
    if (m_highlighted != value) {
        // slides from where the thumb was drawn last (or appears at once when there was none)
        m_highlighted = value;
        startThumbSlide();
    }
    update();
}

// Dropping the tween makes the next paint build one from the last drawn thumb, so a slide that
// interrupts another goes on from where the thumb is. stop() is needed because start() does
// nothing on a running animation.
void UiCupertinoSlidingSegmentedControl::startThumbSlide() {
    m_tween.reset();
    m_thumbT = 0;
    m_thumbAnim->stop();
    m_thumbAnim->start();
}

// Finds the thumb for this frame in row coordinates. It runs during painting because the target
// depends on the current geometry: if a resize moves the target in mid-slide, a new tween starts
// from the last drawn thumb.
QRectF UiCupertinoSlidingSegmentedControl::currentThumbRect(const SegmentedControlGeometry& g, int position) {
    const double inset = W(G::kThumbInset);
    const QRectF target = g.thumbRect(position, inset);
    if (thumbSliding()) {
        const QRectF from = g.boundThumb(m_lastThumb, inset).value_or(target);
        if (!m_tween)
            m_tween = Tween{from, target, 0};
        else if (m_tween->to != target)
            m_tween = Tween{from, target, m_thumbT}; // re-timed over the rest of the run
    } else {
        m_tween.reset();
    }
    if (!m_tween)
        return target;
    // A tween that began late is stretched over what is left of the run: started at 0.4, it has t
    // = 0.3 / 0.6 = 0.5 when m_thumbT is 0.7.
    const double span = 1 - m_tween->start;
    const double t = span <= 0 ? 1 : std::clamp((m_thumbT - m_tween->start) / span, 0.0, 1.0);
    return lerp(m_tween->from, m_tween->to, t);
}

void UiCupertinoSlidingSegmentedControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_args.backgroundColor);
    p.drawRoundedRect(QRectF(rect()), W(G::kCornerRadius), W(G::kCornerRadius));

    const SegmentedControlGeometry g = rowGeometry();
    p.translate(rowOrigin());
    const int hl = positionOf(m_highlighted);
    if (hl < 0) {
        // Forgetting the rectangle lets the next highlighted thumb appear in place instead of
        // sliding from an old spot.
        m_lastThumb.reset();
    } else {
        const QRectF r = currentThumbRect(g, hl);
        // Stored before scaling, so the shrinking during a drag does not leak into the start of
        // the next slide.
        m_lastThumb = r;
        QRectF scaled(0, 0, r.width() * m_thumbScale, r.height() * m_thumbScale);
        scaled.moveCenter(r.center());
        p.setBrush(m_args.thumbColor);
        p.drawRoundedRect(scaled, W(G::kThumbRadius), W(G::kThumbRadius));
    }

    for (int i = 0; i < m_args.segments.size(); ++i) {
        const QRectF box = g.segmentRect(i);
        const bool highlighted = i == hl;
        p.save();
        p.setOpacity(m_opacity[i]);
        p.setFont(labelFont(highlighted));
        p.setPen(palette().color(QPalette::WindowText));
        // the highlighted label shrinks with the thumb while it is dragged
        if (highlighted && thumbDragging() && m_thumbScale != 1) {
            // Scaling around the centre of the box keeps the label in place; without the two moves
            // it would drift towards the row's origin.
            p.translate(box.center());
            p.scale(m_thumbScale, m_thumbScale);
            p.translate(-box.center());
        }
        p.drawText(box, Qt::AlignCenter, m_args.segments[i].second);
        p.restore();
    }
}

// Must run after the pressed or highlighted value has changed, as it derives the targets from
// both. An unchanged target is skipped so that a running fade is not restarted, and a new fade
// starts from the present opacity, which avoids a jump.
void UiCupertinoSlidingSegmentedControl::fadeLabels() {
    for (int i = 0; i < m_args.segments.size(); ++i) {
        const int v = m_args.segments[i].first;
        const double want = (m_pressed == v && m_highlighted != v) ? 0.2 : 1.0;
        if (m_fadeTarget[i] == want)
            continue;
        m_fadeTarget[i] = want;
        QVariantAnimation* a = m_fades[i];
        a->stop();
        a->setStartValue(m_opacity[i]);
        a->setEndValue(want);
        a->start();
    }
}

void UiCupertinoSlidingSegmentedControl::onPressedChangedByGesture(std::optional<int> v) {
    if (m_pressed == v)
        return;
    m_pressed = v;
    fadeLabels();
    update();
}

// Moves the thumb without telling the owner; onEnd() reports the choice. An empty value makes the
// next paint leave the thumb out.
void UiCupertinoSlidingSegmentedControl::onHighlightChangedByGesture(std::optional<int> v) {
    if (m_highlighted == v)
        return;
    m_highlighted = v;
    startThumbSlide();
    fadeLabels();
    update();
}

// The handlers are connected anew each time because they hold the scale at this moment, so an
// interrupted shrink grows back from where it was. The old ones must go first, or both would write
// m_thumbScale.
void UiCupertinoSlidingSegmentedControl::playThumbScale(bool expanding) {
    m_scaleAnim->stop();
    m_scaleAnim->disconnect(this);
    const double from = m_thumbScale;
    const double to = expanding ? 1.0 : G::kMinThumbScale;
    connect(m_scaleAnim, &QVariantAnimation::valueChanged, this, [this, from, to](const QVariant& v) {
        m_thumbScale = from + (to - from) * v.toDouble();
        update();
    });
    connect(m_scaleAnim, &QVariantAnimation::finished, this, [this, to] {
        m_thumbScale = to;
        update();
    });
    m_scaleAnim->start();
}

void UiCupertinoSlidingSegmentedControl::onDown(QPointF p) {
    const std::optional<int> s = valueAtX(p.x());
    // The has_value() test matters: with nothing highlighted, a press outside the segments would
    // otherwise compare two empty values as equal and count as holding the thumb.
    m_dragStartedOnThumb = s.has_value() && s == m_highlighted;
    onPressedChangedByGesture(s);
    if (thumbDragging())
        playThumbScale(false);
}

// With the thumb held, press and highlight both follow the pointer. Otherwise only the press
// moves, and going too far away clears it, so that onEnd() then chooses nothing.
void UiCupertinoSlidingSegmentedControl::onUpdate(QPointF p) {
    if (thumbDragging()) {
        const std::optional<int> s = valueAtX(p.x());
        onPressedChangedByGesture(s);
        onHighlightChangedByGesture(s);
    } else {
        onPressedChangedByGesture(G::draggedTooFar(p, QSizeF(size())) ? std::nullopt : valueAtX(p.x()));
    }
}

void UiCupertinoSlidingSegmentedControl::onEnd() {
    if (thumbDragging()) {
        playThumbScale(true);
        // The callback runs while thumbDragging() is still true, so a setSelectedValue() made from
        // it stores the value without starting another slide.
        if (m_highlighted != m_args.selectedValue && m_highlighted && m_args.onValueSelected)
            m_args.onValueSelected(*m_highlighted);
    } else if (m_pressed) {
        const int v = *m_pressed;
        // The highlight moves before the callback, so an owner that sets the same value at once
        // does not restart the slide.
        onHighlightChangedByGesture(v);
        if (v != m_args.selectedValue && m_args.onValueSelected)
            m_args.onValueSelected(v);
    }
    m_pressed.reset();
    m_dragStartedOnThumb.reset();
    fadeLabels();
    update();
}

// The scaling has to start before the reset, since thumbDragging() reads the field that is
// cleared.
void UiCupertinoSlidingSegmentedControl::onCancel() {
    if (thumbDragging())
        playThumbScale(true);
    m_pressed.reset();
    m_dragStartedOnThumb.reset();
    fadeLabels();
    update();
}

// Relies on onCancel() having run, which makes thumbDragging() false. The highlight is not touched
// here: the thumb moves when the owner sets the new value.
void UiCupertinoSlidingSegmentedControl::onTapUp(QPointF p) {
    if (thumbDragging())
        return;
    const std::optional<int> s = valueAtX(p.x());
    m_pressed.reset();
    fadeLabels();
    if (s && s != m_args.selectedValue && m_args.onValueSelected)
        m_args.onValueSelected(*s);
}

void UiCupertinoSlidingSegmentedControl::mousePressEvent(QMouseEvent* e) {
    // one pointer at a time: a press during a drag is ignored
    if (e->button() != Qt::LeftButton || m_gesture != Gesture::none) {
        e->accept();
        return;
    }
    m_gesture = Gesture::maybeTap;
    m_downPos = e->position();
    m_longPress.start();
    onDown(e->position());
}

void UiCupertinoSlidingSegmentedControl::mouseMoveEvent(QMouseEvent* e) {
    if (m_gesture == Gesture::none)
        return;
    // Only sideways travel counts, so a hand that wavers up or down still makes a tap.
    if (m_gesture == Gesture::maybeTap &&
        std::abs(e->position().x() - m_downPos.x()) > QApplication::startDragDistance()) {
        m_gesture = Gesture::drag;
        m_longPress.stop();
    }
    if (m_gesture == Gesture::drag)
        onUpdate(e->position());
}

void UiCupertinoSlidingSegmentedControl::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || m_gesture == Gesture::none)
        return;
    // The gesture is cleared before the steps run, so the control is ready for a new press even if
    // a callback starts its own event loop.
    const Gesture g = m_gesture;
    m_gesture = Gesture::none;
    m_longPress.stop();
    if (g == Gesture::drag) {
        onEnd();
    } else {
        // the tap wins: the drag that began at the press is cancelled first
        onCancel();
        onTapUp(e->position());
    }
}

// The preferred size depends on the label font, so the layout has to ask for it again.
void UiCupertinoSlidingSegmentedControl::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LayoutDirectionChange || e->type() == QEvent::FontChange)
        updateGeometry();
}
