/*
 * Wheel and mouse events on the child pass through eventFilter, which turns them into a pull
 * distance by calling pullTo, and letting go ends in release or refreshNow. The distance in m_pull
 * and the step in m_state are the shared state: place turns the first into geometry, and setState
 * hands the second to the header, which paints from it. A refresh goes from refreshing to
 * completed and, after a pause and a collapse animation, back to idle. pullTo and release ignore
 * input during refreshing and completed, so a gesture cannot disturb that sequence.
 */
#include "widget/refresh/ui_refresh_frame.h"

#include "res/screen_util.h"
#include "res/ui_text_styles.h"
#include "widget/refresh/ui_lazy_items_view.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>

// Keeps no copy of the state: text, state and band height are read from m_frame at each paint, so
// the frame must change m_state before it calls stateChanged.
class UiRefreshFrame::Header : public QWidget {
public:
    explicit Header(UiRefreshFrame* frame)
        : QWidget(frame)
        , m_frame(frame)
        , m_spin(new QVariantAnimation(this)) {
        m_spin->setStartValue(0.0);
        m_spin->setEndValue(360.0);
        m_spin->setDuration(1000);
        // A loop count of -1 runs until stop(), since the length of a refresh is not known
        // beforehand.
        m_spin->setLoopCount(-1);
        connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_angle = v.toDouble();
            update();
        });
    }
    void stateChanged(HeaderState s) {
        if (s == HeaderState::refreshing)
            m_spin->start();
        else
            m_spin->stop();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (height() <= 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor grey = QColor::fromRgba(0xFFB2B2B2);
        TextStyle st;
        st.color = grey;
        st.fontSize = sp(11);
        st.fontFamily = FontFamilies::regular;
        p.setFont(st.toFont(font()));
        const QString text = m_frame->headerText();
        const HeaderState s = m_frame->headerState();
        const bool hasIcon = s != HeaderState::idle;
        const double icon = hasIcon ? W(16) : 0;
        const double gap = hasIcon ? 15 : 0;
        const double textW = QFontMetricsF(p.font()).horizontalAdvance(text);
        const double total = icon + gap + textW;
        // the header's content sits at its bottom edge, following the pulled content
        const double band = std::min<double>(height(), m_frame->headerHeight());
        // While the header is shorter than headerHeight() the band fills it; beyond that the band
        // stays at the bottom. With a header height of 60, a pull of 90 gives band 60 and top 30.
        const double top = height() - band;
        const double x = (width() - total) / 2;
        const QRectF iconBox(x, top + (band - icon) / 2, icon, icon);
        QPen pen(grey, W(1.6));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        if (s == HeaderState::canRefresh) {
            // a turning arrow
            const QRectF r = iconBox.adjusted(W(2), W(2), -W(2), -W(2));
            p.drawArc(r, 60 * 16, 280 * 16);
            // The arc starts at 60 degrees, where the arrowhead belongs: cos 60 is 0.5 of the
            // radius to the right, and sin 60 leaves 0.5 - 0.433 = 0.067 of the height above it.
            const QPointF tip(r.center().x() + r.width() / 2 * 0.5, r.top() + r.height() * 0.067);
            p.drawLine(tip, tip + QPointF(-W(4), -W(2)));
            p.drawLine(tip, tip + QPointF(-W(1), W(4)));
        } else if (s == HeaderState::refreshing) {
            // drawArc counts in sixteenths of a degree, counter-clockwise, so the negated angle
            // turns the 270-degree arc clockwise.
            p.drawArc(iconBox.adjusted(W(1), W(1), -W(1), -W(1)), qRound(-m_angle * 16), 270 * 16);
        } else if (s == HeaderState::completed) {
            QPainterPath tick;
            tick.moveTo(iconBox.left() + icon * 0.15, iconBox.top() + icon * 0.55);
            tick.lineTo(iconBox.left() + icon * 0.42, iconBox.top() + icon * 0.8);
            tick.lineTo(iconBox.left() + icon * 0.88, iconBox.top() + icon * 0.22);
            p.drawPath(tick);
        }
        p.setPen(grey);
        p.drawText(QRectF(x + icon + gap, top, textW + 2, band), Qt::AlignLeft | Qt::AlignVCenter, text);
    }

private:
    UiRefreshFrame* m_frame;
    QVariantAnimation* m_spin;
    double m_angle = 0;
};

UiRefreshFrame::UiRefreshFrame(bool enablePullDown, std::function<void()> onLoading,
                               std::function<void()> onRefresh, RefreshController* refreshController,
                               QWidget* parent)
    : QWidget(parent)
    , m_enabled(enablePullDown)
    , m_onLoading(std::move(onLoading))
    , m_onRefresh(std::move(onRefresh))
    , m_controller(refreshController)
    , m_header(new Header(this)) {
    // F5 arrives as a key event, so the frame must be able to take focus; a click gives it.
    setFocusPolicy(Qt::ClickFocus);
    m_wheelRelease.setSingleShot(true);
    m_wheelRelease.setInterval(kWheelReleaseMs);
    connect(&m_wheelRelease, &QTimer::timeout, this, &UiRefreshFrame::release);
    if (m_controller) {
        m_controllerAlive = m_controller->refreshing.notifier();
        // Ends the refresh when the controller's flag drops. The state test ignores changes that
        // come while the frame is not showing a refresh.
        m_refreshingConn = m_controller->refreshing.listen(this, [this] {
            if (m_state == HeaderState::refreshing && !refreshing())
                finishRefresh();
        });
    }
    place();
}

// Passing the current child again must return early, or it would be deleted while still in use.
// The old child goes through deleteLater, so a call from inside one of its own handlers does not
// destroy it at once. setParent hides a widget, hence the show() after it.
void UiRefreshFrame::setChild(QWidget* child) {
    if (child == m_child)
        return;
    if (m_child) {
        m_child->hide();
        m_child->deleteLater();
    }
    m_child = child;
    if (m_child) {
        m_child->setParent(this);
        watch(m_child);
        m_header->raise();
        m_child->show();
    }
    place();
}

// A scroll area receives wheel and mouse input on its viewport, so a filter on the area alone
// would miss it.
void UiRefreshFrame::watch(QWidget* w) {
    w->installEventFilter(this);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        area->viewport()->installEventFilter(this);
}

double UiRefreshFrame::triggerDistance() const {
    return W(30);
}

double UiRefreshFrame::headerHeight() const {
    return W(60);
}

QString UiRefreshFrame::headerText() const {
    switch (m_state) {
    case HeaderState::idle:
        return QStringLiteral("下拉刷新");
    case HeaderState::canRefresh:
        return QStringLiteral("松开刷新");
    case HeaderState::refreshing:
        return QStringLiteral("加载中......");
    case HeaderState::completed:
        return QStringLiteral("刷新完成");
    }
    return {};
}

// Decides whether a pull may begin. A lazy view that does not scroll vertically counts as at the
// top, as does a child of another kind or no child at all.
bool UiRefreshFrame::childAtTop() const {
    if (auto* v = qobject_cast<UiLazyItemsView*>(m_child.data()))
        return v->options().direction != Qt::Vertical || v->atStart();
    if (auto* a = qobject_cast<QAbstractScrollArea*>(m_child.data()))
        return a->verticalScrollBar()->value() <= a->verticalScrollBar()->minimum();
    return true;
}

void UiRefreshFrame::setState(HeaderState s) {
    if (s == m_state)
        return;
    m_state = s;
    m_header->stateChanged(s);
}

// The upper limit is two header heights. With a trigger distance of 30 and a header height of 60,
// 29 stays idle, 30 becomes canRefresh and 200 is held at 120.
void UiRefreshFrame::pullTo(double distance) {
    if (!m_enabled || m_state == HeaderState::refreshing || m_state == HeaderState::completed)
        return;
    m_pull = std::clamp(distance, 0.0, headerHeight() * 2);
    setState(m_pull >= triggerDistance() ? HeaderState::canRefresh : HeaderState::idle);
    place();
}

// Reached from the mouse and from the wheel timer; stopping the timer first keeps a pending
// timeout from releasing a second time. A pull short of the trigger distance drops to zero without
// animation.
void UiRefreshFrame::release() {
    m_wheelRelease.stop();
    if (m_state == HeaderState::refreshing || m_state == HeaderState::completed)
        return;
    if (m_enabled && m_pull >= triggerDistance()) {
        refreshNow();
        return;
    }
    m_pull = 0;
    setState(HeaderState::idle);
    place();
}

void UiRefreshFrame::refreshNow() {
    if (!m_enabled || m_state == HeaderState::refreshing)
        return;
    // A running collapse would overwrite the m_pull set next. stop() does not emit finished, so
    // the handler that returns to idle stays out of the way.
    if (m_collapse)
        m_collapse->stop();
    m_pull = headerHeight();
    // The state must be refreshing before m_onRefresh runs: if the callback finishes
    // synchronously, the listener then sees it and completes the refresh. The check after the
    // callback covers a flag that is not set on return, so an asynchronous refresh has to raise it
    // before returning.
    setState(HeaderState::refreshing);
    place();
    if (m_onRefresh)
        m_onRefresh();
    // a refresh that is already over (or has no controller to report it)
    if (m_state == HeaderState::refreshing && !refreshing())
        finishRefresh();
}

bool UiRefreshFrame::refreshing() const {
    return m_controller && m_controllerAlive && m_controller->refreshing.value();
}

void UiRefreshFrame::loadMore() {
    if (m_onLoading)
        m_onLoading();
}

// The completed text stays for kCompletedMs before the header shrinks. The animation is created
// once and reused, so its handlers are not connected twice.
void UiRefreshFrame::finishRefresh() {
    setState(HeaderState::completed);
    QTimer::singleShot(kCompletedMs, this, [this] {
        if (!m_collapse) {
            m_collapse = new QVariantAnimation(this);
            m_collapse->setDuration(200);
            connect(m_collapse, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                m_pull = v.toDouble();
                place();
            });
            connect(m_collapse, &QVariantAnimation::finished, this, [this] {
                m_pull = 0;
                setState(HeaderState::idle);
                place();
            });
        }
        // Taken when the pause ends, so the collapse starts from the height shown at that moment.
        m_collapse->setStartValue(m_pull);
        m_collapse->setEndValue(0.0);
        m_collapse->start();
    });
}

// The child keeps the frame's full height and is only moved down, its lower end running past the
// frame's edge, so a pull does not force it to lay out again.
void UiRefreshFrame::place() {
    const int h = qRound(m_pull);
    m_header->setGeometry(0, 0, width(), h);
    m_header->setVisible(h > 0);
    if (m_child)
        m_child->setGeometry(0, h, width(), height());
}

void UiRefreshFrame::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

void UiRefreshFrame::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F5) {
        refreshNow();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool UiRefreshFrame::eventFilter(QObject* watched, QEvent* e) {
    if (!m_enabled)
        return QWidget::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(e);
        // A notch is 120 units and positive when turned upwards. With a trigger distance of 30
        // each notch adds 10, so three reach it. Turning back shrinks an open pull before the
        // content scrolls.
        const int dy = we->angleDelta().y();
        if (m_state != HeaderState::idle && m_state != HeaderState::canRefresh)
            break;
        if ((dy > 0 && childAtTop()) || (dy < 0 && m_pull > 0)) {
            // one notch of the wheel pulls a third of the trigger distance
            pullTo(m_pull + dy / 120.0 * triggerDistance() / 3);
            // A wheel has no release event, so each notch restarts the timer and a pause of
            // kWheelReleaseMs counts as letting go.
            m_wheelRelease.start();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton && childAtTop()) {
            m_dragging = true;
            // Global coordinates, because the child moves under the pointer during the pull and
            // its local ones would shift with it.
            m_dragStart = me->globalPosition();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (m_dragging && (me->buttons() & Qt::LeftButton)) {
            // The start distance is subtracted so the pull grows from zero without a jump: with a
            // start distance of 10, dragging 70 gives (70 - 10) / 2 = 30. Once m_pull is above
            // zero, smaller moves count too, so dragging back up closes the header.
            const double dy = me->globalPosition().y() - m_dragStart.y();
            if (dy > QApplication::startDragDistance() || m_pull > 0) {
                // the content follows the pointer at half its speed
                pullTo(std::max(0.0, dy - QApplication::startDragDistance()) / 2);
                return true;
            }
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            if (m_pull > 0)
                release();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}
