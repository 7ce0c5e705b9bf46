/*
 * Paints the view that stands in for an empty list and the status line below a filled one. For the
 * first, column() computes the unscaled geometry from the current size, and scaling() shrinks it;
 * painting and hit testing both go through this pair, so the button reacts where it is drawn. Both
 * widgets share a spinner helper that writes an angle and requests a repaint, and each runs it
 * only while it is needed.
 */
#include "widget/refresh/ui_empty_component.h"

#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_text_styles.h"
#include "widget/ui_picture_cache.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {
// Returns a stopped, endlessly looping animation owned by the widget. The angle is written through
// the pointer on each tick, so it must live as long as the owner; both callers pass a member of
// that widget.
QVariantAnimation* spinner(QWidget* owner, double* angle) {
    auto* a = new QVariantAnimation(owner);
    a->setStartValue(0.0);
    a->setEndValue(360.0);
    a->setDuration(1000);
    a->setLoopCount(-1);
    QObject::connect(a, &QVariantAnimation::valueChanged, owner, [owner, angle](const QVariant& v) {
        *angle = v.toDouble();
        owner->update();
    });
    return a;
}

void drawArc(QPainter& p, const QRectF& r, double angle, const QColor& c, double stroke) {
    QPen pen(c, stroke);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the negated angle
    // turns the arc clockwise: 90 becomes -1440. The span is three quarters of a circle, and
    // insetting by half the stroke keeps the line inside r.
    p.drawArc(r.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2), qRound(-angle * 16), 270 * 16);
}
} // namespace

UiEmptyComponent::UiEmptyComponent(EmptyPageType type, std::function<void()> retryLoadData, QWidget* parent)
    : QWidget(parent)
    , m_type(type)
    , m_content(EmptyPageContent::of(type))
    , m_retry(std::move(retryLoadData)) {
    // The loading state has no picture, so m_image stays null and the spinner is made instead.
    if (!m_content.picture.isEmpty())
        m_image = UiPictureCache::asset(m_content.picture);
    if (m_type == EmptyPageType::none)
        m_spin = spinner(this, &m_angle);
    // Moves without a pressed button are needed only for the hand cursor over the retry button.
    setMouseTracking(m_type == EmptyPageType::fail);
}

QSize UiEmptyComponent::sizeHint() const {
    const Column c = column();
    // Neither dimension of the box depends on the widget's current size, so the hint does not feed
    // back on itself through the layout.
    return QSize(qRound(c.box.width()), qRound(c.box.height()));
}

UiEmptyComponent::Column UiEmptyComponent::column() const {
    Column c;
    const double width = W(134);
    const TextStyle st = UiTextStyles::text646464And14Style();
    const QFontMetricsF fm(st.toFont(font()));
    // The huge height leaves the wrapped text unbounded, so the result is the height it really
    // takes at this width.
    const QRectF textBox =
        fm.boundingRect(QRectF(0, 0, width, 1e6), Qt::AlignHCenter | Qt::TextWordWrap, m_content.text);
    double y = 0;
    if (m_type == EmptyPageType::none) {
        // the spinner keeps the toolkit's default size of 36 with the wider stroke
        const double s = 36;
        c.picture = QRectF((width - s) / 2, y, s, s);
        y += s + W(26);
    } else {
        // Without an image the picture takes no height, but the gap below it remains.
        const QSizeF natural = m_image.isNull() ? QSizeF(0, 0) : QSizeF(m_image.deviceIndependentSize());
        c.picture = QRectF((width - natural.width()) / 2, y, natural.width(), natural.height());
        y += natural.height() + W(20);
    }
    c.text = QRectF(0, y, width, textBox.height());
    y += textBox.height();
    if (m_type == EmptyPageType::fail) {
        y += W(24);
        c.button = QRectF((width - W(118)) / 2, y, W(118), W(40));
        y += W(40);
    }
    // placed at vertical alignment -0.5 (halfway between top and centre), centred across
    const double left = (this->width() - width) / 2;
    // Alignment -0.5 leaves (-0.5 + 1) / 2 = 0.25 of the free height above: a 200 high column in
    // 600 starts at 100. A column taller than the widget starts at 0.
    const double top = std::max(0.0, (height() - y) * 0.25);
    c.box = QRectF(left, top, width, y);
    c.picture.translate(left, top);
    c.text.translate(left, top);
    // A null rect marks that there is no button. Moving it would keep it empty but change its
    // position, so it is left alone.
    if (!c.button.isNull())
        c.button.translate(left, top);
    return c;
}

QTransform UiEmptyComponent::scaling(const Column& c) const {
    const double s = scale();
    const QPointF mid = c.box.center();
    QTransform t;
    // Qt applies the last call first: the centre moves to the origin, the scale is applied, and
    // the centre moves back. With the centre at 100 and a factor of 0.5, x 140 lands on 120.
    t.translate(mid.x(), mid.y());
    t.scale(s, s);
    t.translate(-mid.x(), -mid.y());
    return t;
}

QRectF UiEmptyComponent::buttonRect() const {
    const Column c = column();
    if (c.button.isNull())
        return {};
    return scaling(c).mapRect(c.button);
}

void UiEmptyComponent::pressRetry() {
    if (m_type == EmptyPageType::fail && m_retry)
        m_retry();
}

void UiEmptyComponent::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const Column c = column();
    // Everything below is given in unscaled column coordinates and shrinks together, fonts and pen
    // widths included.
    p.setTransform(scaling(c));
    const QColor primary = ThemeConfig::primaryColor();
    if (m_type == EmptyPageType::none)
        drawArc(p, c.picture, m_angle, primary, W(4));
    else if (!m_image.isNull())
        p.drawImage(c.picture, m_image);
    const TextStyle st = UiTextStyles::text646464And14Style();
    p.setFont(st.toFont(font()));
    p.setPen(st.color);
    p.drawText(c.text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_content.text);
    if (!c.button.isNull()) {
        QPainterPath path;
        const double bw = W(1);
        // Half the pen width is taken off each side so that the border stays within the button
        // rect.
        path.addRoundedRect(c.button.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), W(22), W(22));
        p.fillPath(path, m_pressed ? QColor(0xF2, 0xF2, 0xF6) : QColor(Qt::white));
        p.setPen(QPen(primary, bw));
        p.drawPath(path);
        TextStyle bt = UiTextStyles::textBlack15Style();
        bt.color = primary;
        p.setFont(bt.toFont(font()));
        p.drawText(c.button, Qt::AlignCenter, QStringLiteral("立即刷新"));
    }
}

void UiEmptyComponent::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && buttonRect().contains(e->position())) {
        m_pressed = true;
        update();
        e->accept();
        return;
    }
    // A press outside the button is left for the parent widget.
    e->ignore();
}

void UiEmptyComponent::mouseReleaseEvent(QMouseEvent* e) {
    // Remembered before clearing: the retry needs both press and release on the button, so sliding
    // off before letting go cancels it.
    const bool was = m_pressed;
    m_pressed = false;
    update();
    if (was && e->button() == Qt::LeftButton && buttonRect().contains(e->position()))
        pressRetry();
}

void UiEmptyComponent::mouseMoveEvent(QMouseEvent* e) {
    setCursor(buttonRect().contains(e->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(e);
}

void UiEmptyComponent::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The animation repaints on each tick, so it runs only between show and hide. m_spin is null
    // except in the loading state.
    if (m_spin)
        m_spin->start();
}

void UiEmptyComponent::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (m_spin)
        m_spin->stop();
}

UiLoadFooter::UiLoadFooter(std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent)
    , m_onRetry(std::move(onRetry))
    , m_spin(spinner(this, &m_angle)) {
    // Matches the initial hidden mode; setMode would return early for that mode and not hide the
    // widget itself.
    hide();
}

void UiLoadFooter::setMode(Mode m) {
    // Setting the same mode again must not restart a running spinner.
    if (m == m_mode)
        return;
    m_mode = m;
    setVisible(m != Mode::hidden);
    setCursor(m == Mode::failed ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (m == Mode::loading)
        m_spin->start();
    else
        m_spin->stop();
    update();
}

QSize UiLoadFooter::sizeHint() const {
    return QSize(Wi(200), m_mode == Mode::hidden ? 0 : Wi(48));
}

void UiLoadFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    TextStyle st = UiTextStyles::text646464And13Style();
    st.color = QColor::fromRgba(0xFFB2B2B2);
    p.setFont(st.toFont(font()));
    const QString text =
        m_mode == Mode::loading ? QStringLiteral("加载中......") : QStringLiteral("加载失败,点击重试");
    const QFontMetricsF fm(p.font());
    // Only loading has an icon. In the failed state icon and gap are both 0, so the text alone is
    // centred.
    const double icon = m_mode == Mode::loading ? W(14) : 0;
    const double gap = icon > 0 ? W(8) : 0;
    const double total = icon + gap + fm.horizontalAdvance(text);
    const double x = (width() - total) / 2;
    if (icon > 0)
        drawArc(p, QRectF(x, (height() - icon) / 2, icon, icon), m_angle, st.color, W(1.5));
    p.setPen(st.color);
    p.drawText(QRectF(x + icon + gap, 0, total, height()), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void UiLoadFooter::mouseReleaseEvent(QMouseEvent* e) {
    // The whole line is the retry target, but only after a failure; a click while loading does
    // nothing.
    if (m_mode == Mode::failed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) &&
        m_onRetry)
        m_onRetry();
}
