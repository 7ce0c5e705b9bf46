/*
 * Keeps widgets alive for the items near the visible range and deletes the others as the range
 * moves. setItems() stores the factories that build the widgets; relayout() then runs place() and
 * updateScrollBar() on the geometry worked out by m_layout. m_layout calls back into the view to
 * measure items, so a widget can exist before it has a place. Scrolling, resizing, new items and a
 * changed footer lead to relayout(), which ends by queuing a report to the scroll callback.
 * m_layout works in main and cross coordinates, and toWidget() turns these into viewport pixels.
 */
#include "widget/refresh/ui_lazy_items_view.h"

#include "res/screen_util.h"
#include "res/ui_colors.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <cmath>
#include <limits>

namespace {
// A slim bar: a rounded thumb where the style puts the slider, without groove or arrows, so the
// repaint that every scroll step asks of it stays small.
class SlimScrollBar : public QScrollBar {
public:
    static constexpr int kThickness = 6;

    SlimScrollBar(Qt::Orientation orientation, QWidget* parent)
        : QScrollBar(orientation, parent) {}

    // Keeps the style's length and replaces only the thickness, which is the room the scroll area
    // sets aside for the bar.
    QSize sizeHint() const override {
        const QSize s = QScrollBar::sizeHint();
        return orientation() == Qt::Vertical ? QSize(kThickness, s.height()) : QSize(s.width(), kThickness);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (maximum() <= minimum())
            return;
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        const QRect thumb =
            style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
        if (thumb.isEmpty())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QColor color = QColor::fromRgba(UiColors::border);
        p.setBrush(isSliderDown() ? color.darker(120) : color);
        // Half the shorter side gives fully round ends: a thumb of 6 by 40 gets a radius of 3.
        const double radius = std::min(thumb.width(), thumb.height()) / 2.0;
        p.drawRoundedRect(QRectF(thumb), radius, radius);
    }
};

// Accepts null. Hiding takes the widget off the screen at once, since the deletion waits for the
// event loop. The caller must also take the pointer out of its map.
void drop(QWidget* w) {
    if (!w)
        return;
    // deleted later: the widget may be handling the event that changed the list
    w->hide();
    w->deleteLater();
}
} // namespace

UiLazyItemsView::UiLazyItemsView(Options options, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_options(std::move(options)) {
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    if (vertical() && m_options.scrollable)
        setVerticalScrollBar(new SlimScrollBar(Qt::Vertical, this));
    // The bar across the scroll direction stays off. A bar that is not shown still holds a range
    // and a value, so offset() and scrollTo() work on it all the same.
    setHorizontalScrollBarPolicy(vertical() || !m_options.scrollable ? Qt::ScrollBarAlwaysOff
                                                                     : Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(!vertical() || !m_options.scrollable ? Qt::ScrollBarAlwaysOff
                                                                    : Qt::ScrollBarAsNeeded);
    m_layout.setParams(m_options.layout);
    m_layout.setMeasure(
        [this](int i, double cross) {
            // Looks for a live widget first, then for one made by an earlier measurement, and
            // builds one only when both fail. Otherwise an item would be built twice, once to
            // measure and once to place.
            QWidget* w = m_items.value(i);
            if (!w)
                w = m_measured.value(i);
            if (!w) {
                w = make(m_item, i);
                // Parked here until place() takes it over, or drops it when the item is outside
                // the range.
                m_measured.insert(i, w);
            }
            return measure(m_item, w, cross);
        },
        [this](int i, double cross) -> double {
            if (!m_separator)
                return 0;
            QWidget* w = m_separators.value(i);
            if (!w) {
                w = make(m_separator, i);
                if (!w)
                    return 0;
                // Separators have no parking map: they go straight among the live ones, and
                // place() drops those it does not use.
                m_separators.insert(i, w);
            }
            return measure(m_separator, w, cross);
        });
    if (m_options.shrinkWrap) {
        QSizePolicy sp = sizePolicy();
        if (vertical()) {
            sp.setVerticalPolicy(QSizePolicy::Fixed);
            // The height follows from the width, so the parent layout has to ask heightForWidth()
            // and give exactly that.
            sp.setHeightForWidth(true);
        } else {
            sp.setVerticalPolicy(QSizePolicy::Preferred);
        }
        setSizePolicy(sp);
    }
}

UiLazyItemsView::~UiLazyItemsView() = default;

// Kept widgets come from the previous factory and are not built again, so keepMeasured is right
// only when the data of the old items is unchanged.
void UiLazyItemsView::setItems(int count, Factory item, Factory separator, bool keepMeasured) {
    m_item = std::move(item);
    m_separator = std::move(separator);
    const int before = m_layout.count();
    // A shorter list cannot be an appended page, so everything is rebuilt then.
    keepMeasured = keepMeasured && count >= before;
    // unchanged items keep their widgets; anything else may show other data now
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (keepMeasured && it.key() < before) {
            ++it;
            continue;
        }
        drop(it.value());
        it = m_items.erase(it);
    }
    for (auto it = m_separators.begin(); it != m_separators.end();) {
        // The old last item had no item after it, so its separator is decided anew. Going from 20
        // to 40 items keeps items 0 to 19 but separators 0 to 18 only.
        if (keepMeasured && it.key() < before - 1) {
            ++it;
            continue;
        }
        drop(it.value());
        it = m_separators.erase(it);
    }
    for (QWidget* w : std::as_const(m_measured))
        drop(w);
    m_measured.clear();
    m_layout.setCount(count, keepMeasured);
    if (m_options.shrinkWrap)
        updateGeometry();
    relayout();
}

void UiLazyItemsView::setOnItemClick(std::function<void(int)> onClick, bool handCursor) {
    const bool handBefore = m_onClick && m_hand;
    m_onClick = std::move(onClick);
    m_hand = handCursor;
    // every page of a list sets its tap again: the live items have the hand already
    if (handBefore && m_onClick && m_hand)
        return;
    for (QWidget* w : std::as_const(m_items))
        w->setCursor(m_onClick && m_hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void UiLazyItemsView::setFooter(QWidget* footer) {
    // Without this check, setting the same footer again would delete it.
    if (m_footer == footer)
        return;
    drop(m_footer);
    m_footer = footer;
    if (m_footer) {
        m_footer->setParent(viewport());
        // The new child lies above the floating widgets, so place() has to raise them again.
        m_madeSinceRaise = true;
    }
    relayout();
}

void UiLazyItemsView::setBackground(const QColor& color) {
    QPalette pal = viewport()->palette();
    pal.setColor(viewport()->backgroundRole(), color);
    viewport()->setPalette(pal);
    // An invalid or fully transparent colour turns the fill off again.
    viewport()->setAutoFillBackground(color.isValid() && color.alpha() > 0);
}

void UiLazyItemsView::keepFloating(QWidget* w) {
    // Entries whose widget is gone or has moved to another parent are removed on each call, so a
    // call with null only tidies the list.
    m_floating.removeIf([this](const QPointer<QWidget>& f) { return !f || f->parentWidget() != viewport(); });
    if (!w)
        return;
    if (w->parentWidget() != viewport())
        w->setParent(viewport());
    w->raise();
    if (!m_floating.contains(w))
        m_floating.append(w);
}

void UiLazyItemsView::raiseFloating() {
    // new children lie on top of what floats over the items (raised after they are placed: a
    // restack before would repaint the new child's first, default, geometry)
    for (const QPointer<QWidget>& f : std::as_const(m_floating))
        if (f && f->parentWidget() == viewport())
            f->raise();
}

QList<int> UiLazyItemsView::liveIndexes() const {
    QList<int> out = m_items.keys();
    // The keys of a hash come in no particular order.
    std::sort(out.begin(), out.end());
    return out;
}

double UiLazyItemsView::offset() const {
    return vertical() ? verticalScrollBar()->value() : horizontalScrollBar()->value();
}

double UiLazyItemsView::maxOffset() const {
    return vertical() ? verticalScrollBar()->maximum() : horizontalScrollBar()->maximum();
}

void UiLazyItemsView::scrollTo(double offset) {
    (vertical() ? verticalScrollBar() : horizontalScrollBar())->setValue(qRound(offset));
}

bool UiLazyItemsView::atStart() const {
    return offset() <= 0;
}

double UiLazyItemsView::viewportMain() const {
    return vertical() ? viewport()->height() : viewport()->width();
}

double UiLazyItemsView::viewportCross() const {
    return vertical() ? viewport()->width() : viewport()->height();
}

double UiLazyItemsView::footerExtent() const {
    // isHidden() is also true for a child that was not shown yet; the attribute tells an explicit
    // hide apart. A fresh footer thus gets its room and place() shows it, while one hidden on
    // purpose takes none.
    if (!m_footer || (m_footer->isHidden() && m_footer->testAttribute(Qt::WA_WState_ExplicitShowHide)))
        return 0;
    return vertical() ? m_footer->sizeHint().height() : m_footer->sizeHint().width();
}

// Gives the widget to the viewport, not yet shown: place() sets its geometry first. A null result
// from the factory is passed on, and callers must expect it.
QWidget* UiLazyItemsView::make(const Factory& f, int index) {
    QWidget* w = f ? f(index) : nullptr;
    if (!w)
        return nullptr;
    w->setParent(viewport());
    m_madeSinceRaise = true;
    // Items are told from separators by the address of the factory, so callers must pass the
    // member itself and not a copy.
    if (&f == &m_item) {
        w->installEventFilter(this);
        if (m_onClick && m_hand)
            w->setCursor(Qt::PointingHandCursor);
    }
    return w;
}

double UiLazyItemsView::measure(const Factory&, QWidget* w, double cross) const {
    if (!w)
        return 0;
    if (!vertical())
        return w->sizeHint().width();
    // Rounded down so that the measured width is not more than the placed one: a cross extent of
    // 33.3 is measured at 33, and toWidget() makes it 33 or 34 wide.
    const int c = static_cast<int>(std::floor(cross));
    return w->hasHeightForWidth() ? w->heightForWidth(c) : w->sizeHint().height();
}

// In r, top and height run along the scroll direction and left and width across it, whichever way
// the list scrolls; only the first pair is shifted by off. In a horizontal list at offset 150, a
// rect at left 8, top 200, 50 wide and 100 high becomes left 50, top 8, 100 wide and 50 high.
QRect UiLazyItemsView::toWidget(const QRectF& r, double off) const {
    // whole pixels without gaps: both edges rounded
    if (vertical()) {
        const int top = qRound(r.top() - off);
        const int left = qRound(r.left());
        return QRect(left, top, qRound(r.right()) - left, qRound(r.bottom() - off) - top);
    }
    const int left = qRound(r.top() - off);
    const int top = qRound(r.left());
    return QRect(left, top, qRound(r.bottom() - off) - left, qRound(r.right()) - top);
}

// Moves each widget still in range from the old maps into new ones; what remains in the old maps
// is out of range and is dropped.
void UiLazyItemsView::place(double off) {
    const double vp = viewportMain();
    // With no cacheExtent, a viewport of 600 at offset 1000 covers 400 to 2200.
    const double cache = m_options.cacheExtent.value_or(vp);
    std::vector<int> visible;
    if (m_options.shrinkWrap)
        visible = m_layout.itemsIn(0, std::numeric_limits<double>::max());
    else
        visible = m_layout.itemsIn(std::max(0.0, off - cache), off + vp + cache);

    QHash<int, QWidget*> items;
    QHash<int, QWidget*> separators;
    for (int i : visible) {
        // Taken only after itemsIn(), which may have measured items and so added widgets to these
        // maps.
        QWidget* w = m_items.take(i);
        if (!w)
            w = m_measured.take(i);
        if (!w)
            w = make(m_item, i);
        if (!w)
            continue;
        w->setGeometry(toWidget(m_layout.itemRect(i), off));
        w->show();
        items.insert(i, w);
        const QRectF gap = m_layout.separatorRect(i);
        QWidget* s = m_separators.take(i);
        // A gap without extent gets no new separator; one that already exists is kept but hidden.
        if (!s && gap.height() > 0)
            s = make(m_separator, i);
        if (s) {
            s->setGeometry(toWidget(gap, off));
            s->setVisible(gap.height() > 0);
            separators.insert(i, s);
        }
    }
    for (QWidget* w : std::as_const(m_items))
        drop(w);
    for (QWidget* w : std::as_const(m_separators))
        drop(w);
    for (QWidget* w : std::as_const(m_measured))
        drop(w);
    m_items = std::move(items);
    m_separators = std::move(separators);
    m_measured.clear();

    if (m_madeSinceRaise && !m_floating.isEmpty()) {
        m_madeSinceRaise = false;
        raiseFloating();
    }
    if (m_footer) {
        const double at = m_layout.extent();
        const double fe = footerExtent();
        const QRectF r(0, at, viewportCross(), fe);
        m_footer->setGeometry(toWidget(r, off));
        // A footer without extent is left as it is, so one hidden by its owner does not reappear.
        if (fe > 0)
            m_footer->show();
    }
}

void UiLazyItemsView::relayout() {
    // updateScrollBar() can change the offset, which comes back here through scrollContentsBy().
    // That inner call returns at once and the loop below does the placing.
    if (m_inRelayout)
        return;
    m_inRelayout = true;
    m_layout.setCrossExtent(viewportCross());
    // a new scroll range may move the offset: place again until it stands still
    for (int pass = 0; pass < 3; ++pass) {
        const double off = offset();
        place(off);
        updateScrollBar();
        // If the range shrinks to 700 while the offset is 900, the first pass places at 900, the
        // bar clamps to 700, and the second pass places there and stops.
        if (offset() == off)
            break;
    }
    m_inRelayout = false;
    reportScroll();
}

void UiLazyItemsView::updateScrollBar() {
    QScrollBar* bar = vertical() ? verticalScrollBar() : horizontalScrollBar();
    const double total = m_layout.extent() + footerExtent();
    // Rounded up so that the last fraction of a pixel can be reached: a total of 1000.2 in a
    // viewport of 600 gives 401. Content that fits gives 0.
    const int max = std::max(0, static_cast<int>(std::ceil(total - viewportMain())));
    bar->setPageStep(std::max(1, static_cast<int>(viewportMain())));
    bar->setSingleStep(std::max(1, Wi(40)));
    // Clamps the current value, which may scroll the view from inside this call.
    bar->setRange(0, max);
}

void UiLazyItemsView::reportScroll() {
    // once per event-loop turn, after the change that caused it is complete (a list that does not
    // fill its view is reported again after each page, so the next one is asked for)
    if (!m_onScroll || m_reportPending)
        return;
    m_reportPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the callback, so a relayout that the callback causes can queue the
            // next report. The offset is read only now, so several changes in one turn report
            // their final state.
            m_reportPending = false;
            if (m_onScroll)
                m_onScroll(offset(), maxOffset());
        },
        Qt::QueuedConnection);
}

void UiLazyItemsView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    relayout();
}

// dx and dy are the old value minus the new one: going from 100 to 140 gives dy = -40, the
// children move up by 40, and a floating widget is moved back down by 40.
void UiLazyItemsView::scrollContentsBy(int dx, int dy) {
    // the live widgets move together (one region to repaint, or a blit where the viewport is
    // opaque); placing then only adds and drops the items at the edges
    viewport()->scroll(dx, dy);
    // the scroll moved every child: floating ones go back to their place
    for (const QPointer<QWidget>& w : std::as_const(m_floating))
        if (w && w->parentWidget() == viewport())
            w->move(w->pos() - QPoint(dx, dy));
    // Sets each geometry from the offset itself, so the shifts above add up no rounding error.
    relayout();
}

void UiLazyItemsView::wheelEvent(QWheelEvent* e) {
    if (!m_options.scrollable) {
        e->ignore();
        return;
    }
    if (!vertical() && e->angleDelta().x() == 0) {
        // a plain wheel scrolls a horizontal list sideways
        QScrollBar* bar = horizontalScrollBar();
        const int before = bar->value();
        // A wheel notch is a delta of 120, so it moves three single steps, towards the start when
        // positive.
        bar->setValue(before - e->angleDelta().y() * bar->singleStep() / 40);
        // At either end the value does not change, and the ignored event lets an outer view scroll
        // instead.
        if (bar->value() == before)
            e->ignore();
        else
            e->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(e);
}

// The wheel reaches a scroll area through its viewport, so it has to be let through to the parent
// here as well.
bool UiLazyItemsView::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::Wheel && !m_options.scrollable) {
        e->ignore();
        return false;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

// make() installs this filter on item widgets. A tap is a left press and release on the same item,
// inside its bounds and with little movement. A child that accepts the press, such as a button,
// keeps it from getting here.
bool UiLazyItemsView::eventFilter(QObject* watched, QEvent* e) {
    if (!m_onClick)
        return QAbstractScrollArea::eventFilter(watched, e);
    auto* w = qobject_cast<QWidget*>(watched);
    if (e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        m_pressIndex = me->button() == Qt::LeftButton ? m_items.key(w, -1) : -1;
        // Global, because the item itself may move under the pointer between press and release.
        m_pressPos = me->globalPosition().toPoint();
    } else if (e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        // Looked up by widget at the time of the event; -1 if it is no longer a live item.
        const int index = m_items.key(w, -1);
        // a drag (such as a pull to refresh) is not a tap
        const bool inside = w && w->rect().contains(me->position().toPoint()) &&
                            (me->globalPosition().toPoint() - m_pressPos).manhattanLength() <
                                QApplication::startDragDistance();
        if (me->button() == Qt::LeftButton && index >= 0 && index == m_pressIndex && inside) {
            // Reset before the call, because the handler may change the list. The watched widget
            // outlives the handler even then, since drop() defers the deletion.
            m_pressIndex = -1;
            m_onClick(index);
            return true;
        }
        m_pressIndex = -1;
    }
    return QAbstractScrollArea::eventFilter(watched, e);
}

QSize UiLazyItemsView::sizeHint() const {
    if (!m_options.shrinkWrap)
        return QAbstractScrollArea::sizeHint();
    const int full = static_cast<int>(std::ceil(m_layout.fullExtent() + footerExtent()));
    return vertical() ? QSize(QAbstractScrollArea::sizeHint().width(), full)
                      : QSize(full, QAbstractScrollArea::sizeHint().height());
}

QSize UiLazyItemsView::minimumSizeHint() const {
    // The same as the hint, so a parent layout does not squeeze the view below its content.
    return m_options.shrinkWrap ? sizeHint() : QAbstractScrollArea::minimumSizeHint();
}

bool UiLazyItemsView::hasHeightForWidth() const {
    return m_options.shrinkWrap && vertical();
}

int UiLazyItemsView::heightForWidth(int w) const {
    if (!hasHeightForWidth())
        return QAbstractScrollArea::heightForWidth(w);
    auto* self = const_cast<UiLazyItemsView*>(this);
    // This changes the layout the view itself uses: it stays at width w until the next relayout()
    // sets the viewport's own extent again. Measuring may also build widgets, which wait in
    // m_measured for the next place().
    self->m_layout.setCrossExtent(w);
    return static_cast<int>(std::ceil(self->m_layout.fullExtent() + footerExtent()));
}
