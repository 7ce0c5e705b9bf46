/*
 * Shows what floats over a window's content: panels on barriers, popovers without one, a loading
 * box and a toast. A barrier is a child of the host, while a popover is a child of the widget the
 * host covers, so the page around it stays usable. show and showPopover list an entry and return
 * its id; a tap, Escape, a tag or a destroyed panel leads to removeAt or closePopover, which take
 * the entry off before calling onDismissed. After changes to overlays, loading or toast,
 * updateVisibility decides whether the host shows and takes the mouse.
 */
#include "common/base/overlay_host.h"

#include "res/screen_util.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The host constructed last; a host clears it on destruction only if it is still the one stored.
OverlayHost* g_host = nullptr;

// Fills the host behind a panel and swallows presses meant for the page. It is also the panel's
// parent, so deleting the barrier deletes the panel.
class Barrier : public QWidget {
public:
    Barrier(QWidget* parent, QColor color)
        : QWidget(parent)
        , m_color(color) {}
    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_color.alpha() == 0)
            return;
        QPainter p(this);
        p.fillRect(rect(), m_color);
    }
    void mousePressEvent(QMouseEvent* e) override {
        // a press inside the panel that no child took arrives here too: only the barrier's own
        // area outside the panel may close the overlay
        e->accept();
        if (childAt(e->position().toPoint()))
            return;
        if (onTap)
            onTap();
    }

private:
    QColor m_color;
};
} // namespace

OverlayHost::OverlayHost(QWidget* parent)
    : QWidget(parent) {
    g_host = this;
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    if (parent) {
        // The host lies in no layout of its parent, so it follows the parent's size by watching
        // its resize events.
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    updateVisibility();
}

OverlayHost::~OverlayHost() {
    // panels die with the host's children, after this body: they must not call back into it
    for (const Entry& e : m_overlays)
        if (e.panel)
            disconnect(e.panel, &QObject::destroyed, this, nullptr);
    m_overlays.clear();
    // Popover panels belong to the host's parent and would outlive the host, so they are deleted
    // here. They are disconnected first, or their destruction would call closePopover on a host
    // being torn down. No onDismissed runs on this path.
    for (const Popover& p : m_popovers)
        if (p.panel) {
            disconnect(p.panel, &QObject::destroyed, this, nullptr);
            delete p.panel;
        }
    m_popovers.clear();
    if (m_appFilter)
        qApp->removeEventFilter(this);
    if (g_host == this)
        g_host = nullptr;
}

OverlayHost* OverlayHost::instance() {
    return g_host;
}

// Takes over the panel by making it a child of its barrier. A waiting overlay is listed and laid
// out like the others but stays hidden, without focus, until setTopPage finds that it no longer
// waits.
int OverlayHost::show(QWidget* panel, OverlayOptions options) {
    Entry e;
    e.id = m_nextId++;
    auto* barrier = new Barrier(this, options.barrierColor);
    const int id = e.id;
    if (options.barrierDismissible)
        barrier->onTap = [this, id] { dismiss(id); };
    else
        barrier->onTap = [] {};
    barrier->setGeometry(rect());
    panel->setParent(barrier);
    e.barrier = barrier;
    e.panel = panel;
    e.options = std::move(options);
    e.waiting = waitsBeneath(e.options);
    // An overlay tied to a page ends with that page, even while it waits hidden.
    if (e.options.page)
        e.pageGone = connect(e.options.page, &QObject::destroyed, this, [this, id] { dismiss(id); });
    m_overlays.push_back(e);
    // a panel that closes itself (deleteLater) ends its overlay too
    connect(panel, &QObject::destroyed, this, [this, id] { dismiss(id); });
    // a panel that changes size (a rebuild at a new scale) stays where its options place it
    panel->installEventFilter(this);
    layoutEntry(m_overlays.back());
    barrier->setVisible(!e.waiting);
    panel->show();
    barrier->raise();
    // Stacking order from bottom to top is barriers, loading box, toast; raising the new barrier
    // would otherwise put it over both.
    if (m_loading)
        m_loading->raise();
    if (m_toast)
        m_toast->raise();
    updateVisibility();
    // With the focus in the panel, keys it leaves unhandled travel up through the barrier to the
    // host's keyPressEvent, where Escape is handled.
    if (!e.waiting)
        panel->setFocus();
    return id;
}

void OverlayHost::setTopPage(QWidget* page) {
    if (page == m_topPage)
        return;
    // The new page is stored before waitsBeneath is asked again for each entry. Popovers close
    // outright, whereas overlays are only hidden or shown again. Raising the shown ones in list
    // order keeps their stacking as it was when they were opened.
    m_topPage = page;
    closeAllPopovers();
    for (Entry& e : m_overlays) {
        e.waiting = waitsBeneath(e.options);
        if (e.barrier) {
            e.barrier->setVisible(!e.waiting);
            if (!e.waiting)
                e.barrier->raise();
        }
    }
    if (m_loading)
        m_loading->raise();
    if (m_toast)
        m_toast->raise();
    updateVisibility();
    if (const Entry* top = topEntry(); top && top->panel)
        top->panel->setFocus();
}

// The overlay opened last among those not waiting. The result points into m_overlays, so it must
// not be kept across a call that adds or removes an entry.
const OverlayHost::Entry* OverlayHost::topEntry() const {
    for (auto it = m_overlays.rbegin(); it != m_overlays.rend(); ++it)
        if (!it->waiting)
            return &*it;
    return nullptr;
}

int OverlayHost::overlayCount() const {
    return static_cast<int>(
        std::count_if(m_overlays.begin(), m_overlays.end(), [](const Entry& e) { return !e.waiting; }));
}

void OverlayHost::removeAt(size_t index) {
    // The entry is copied out and erased first, so onDismissed at the end sees a consistent list
    // and may itself open or dismiss overlays. Disconnecting the panel keeps its later destruction
    // from dismissing the same overlay again.
    Entry e = m_overlays[index];
    m_overlays.erase(m_overlays.begin() + static_cast<std::ptrdiff_t>(index));
    if (e.panel)
        disconnect(e.panel, &QObject::destroyed, this, nullptr);
    disconnect(e.pageGone);
    if (e.barrier) {
        e.barrier->hide();
        // Deleted later because the call may come from this barrier's own mouse press.
        e.barrier->deleteLater();
    }
    updateVisibility();
    if (e.options.onDismissed)
        e.options.onDismissed();
}

// Ids come from one counter shared with popovers, so an id whose overlay is already closed finds
// nothing and gives false.
bool OverlayHost::dismiss(int id) {
    for (size_t i = 0; i < m_overlays.size(); ++i)
        if (m_overlays[i].id == id) {
            removeAt(i);
            return true;
        }
    return false;
}

bool OverlayHost::dismissTag(const QString& tag) {
    // Counts down from the newest, so of several overlays with the same tag only the last one
    // opened goes. Waiting overlays are matched too.
    for (size_t i = m_overlays.size(); i-- > 0;)
        if (m_overlays[i].options.tag == tag) {
            removeAt(i);
            return true;
        }
    return false;
}

bool OverlayHost::dismissTop() {
    const Entry* top = topEntry();
    return top && dismiss(top->id);
}

void OverlayHost::dismissAll() {
    // The size is read again on each round, since onDismissed may change the list; overlays opened
    // by such a callback are closed as well. Waiting overlays are included, unlike in dismissTop.
    while (!m_overlays.empty())
        removeAt(m_overlays.size() - 1);
}

QWidget* OverlayHost::topPanel() const {
    const Entry* top = topEntry();
    return top ? top->panel.data() : nullptr;
}

// True for a waiting overlay too, so a tag can be showing here while overlayCount is 0.
bool OverlayHost::isShowing(const QString& tag) const {
    for (const auto& e : m_overlays)
        if (e.options.tag == tag)
            return true;
    return false;
}

QWidget* OverlayHost::panelOf(const QString& tag) const {
    for (auto it = m_overlays.rbegin(); it != m_overlays.rend(); ++it)
        if (it->options.tag == tag)
            return it->panel;
    return nullptr;
}

void OverlayHost::layoutEntry(const Entry& e) {
    if (!e.barrier || !e.panel)
        return;
    e.barrier->setGeometry(rect());
    QWidget* p = e.panel;
    QSize s = p->size();
    // A panel that was never given a size takes its size hint. The setGeometry below marks it as
    // resized, so later layouts start from the size it has by then.
    if (!p->testAttribute(Qt::WA_Resized))
        s = p->sizeHint().expandedTo(p->minimumSize());
    s = s.boundedTo(size());
    QPoint pos;
    if (e.options.anchor) {
        pos = *e.options.anchor;
        // Keeps an anchored panel inside the host: in a host 1000 wide, a panel 400 wide anchored
        // at x 900 is moved to 600.
        pos.setX(std::clamp(pos.x(), 0, std::max(0, width() - s.width())));
        pos.setY(std::clamp(pos.y(), 0, std::max(0, height() - s.height())));
    } else {
        // An axis without an edge flag stays centred: a 400 by 200 panel in a 1000 by 600 host
        // lands at (300, 200), and with AlignBottom at (300, 400).
        const Qt::Alignment a = e.options.alignment;
        int x = (width() - s.width()) / 2, y = (height() - s.height()) / 2;
        if (a & Qt::AlignLeft)
            x = 0;
        else if (a & Qt::AlignRight)
            x = width() - s.width();
        if (a & Qt::AlignTop)
            y = 0;
        else if (a & Qt::AlignBottom)
            y = height() - s.height();
        pos = QPoint(x, y);
    }
    // A changed size comes back through eventFilter as the panel's resize event; the second pass
    // computes the same geometry, so it stops there.
    p->setGeometry(QRect(pos, s));
}

void OverlayHost::updateVisibility() {
    const bool shown = hasOverlay();
    const bool active = shown || m_loading || m_toast;
    // With only a toast up the host is visible but lets the mouse through, so the page beneath
    // stays usable. An overlay or the loading box makes it take presses.
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown && !m_loading);
    setVisible(active);
    if (active)
        raise();
}

bool OverlayHost::eventFilter(QObject* watched, QEvent* e) {
    // The application-wide filter also sees presses delivered to objects that are not widgets,
    // such as the native window, hence the type check before the cast below.
    if (e->type() == QEvent::MouseButtonPress && !m_popovers.empty() && watched->isWidgetType()) {
        // Seen before the target: close what the press is outside of, and let it go on. A press
        // that a child leaves to its parents comes by again, as a new event with the same time and
        // place; only its first target counts.
        const auto* me = static_cast<QMouseEvent*>(e);
        if (me->timestamp() != m_lastPressStamp || me->globalPosition() != m_lastPressAt) {
            m_lastPressStamp = me->timestamp();
            m_lastPressAt = me->globalPosition();
            closePopoversOutside(static_cast<QWidget*>(watched));
        }
        return false;
    }
    if (watched == parentWidget() && e->type() == QEvent::Resize) {
        // Resizing the host lays out the overlays through resizeEvent. Popovers are not its
        // children, so they are placed again here.
        setGeometry(parentWidget()->rect());
        for (auto& p : m_popovers)
            layoutPopover(p);
    } else if (e->type() == QEvent::Resize) {
        for (const auto& entry : m_overlays)
            if (entry.panel == watched)
                layoutEntry(entry);
        for (auto& p : m_popovers)
            if (p.panel == watched)
                layoutPopover(p);
    }
    return QWidget::eventFilter(watched, e);
}

// Places a panel of size s beside rectangle a. QRect::right() and bottom() are the last pixel
// inside, hence the + 1. For leftTop with a at (100, 50) sized 40 by 20, a 120 by 80 panel, gap 8
// and a window 800 wide, x is 100 - 8 - 120 = -28; the right side needs 140 + 8 + 120 = 268, which
// fits, so the panel goes to (148, 50).
QPoint OverlayHost::popoverPosition(const QRect& a, const QSize& s, const QSize& window, PopoverSide side,
                                    int gap) {
    int x = 0;
    int y = 0;
    switch (side) {
    case PopoverSide::leftTop:
    case PopoverSide::leftCenter:
        x = a.left() - gap - s.width();
        if (x < 0 && a.right() + 1 + gap + s.width() <= window.width())
            x = a.right() + 1 + gap; // no room on the left: the right side
        y = side == PopoverSide::leftTop ? a.top() : a.center().y() - s.height() / 2;
        break;
    case PopoverSide::rightBottom:
        x = a.right() + 1 + gap;
        if (x + s.width() > window.width() && a.left() - gap - s.width() >= 0)
            x = a.left() - gap - s.width();
        y = a.bottom() + 1 - s.height();
        if (y < 0)
            y = a.top(); // no room above the point: hang below it
        break;
    case PopoverSide::belowRight:
        x = a.right() + 1 - s.width();
        y = a.bottom() + 1 + gap;
        // Flips above only when there is room: in a window 600 high, an anchor from 560 to 580
        // with gap 4 and a panel 100 high gives 584, which overflows, so y becomes 560 - 4 - 100 =
        // 456.
        if (y + s.height() > window.height() && a.top() - gap - s.height() >= 0)
            y = a.top() - gap - s.height();
        break;
    }
    // When neither side has room the panel is pushed into the window and may cover its anchor; one
    // larger than the window starts at 0.
    x = std::clamp(x, 0, std::max(0, window.width() - s.width()));
    y = std::clamp(y, 0, std::max(0, window.height() - s.height()));
    return QPoint(x, y);
}

int OverlayHost::showPopover(QWidget* panel, PopoverOptions options) {
    QWidget* window = parentWidget() ? parentWidget() : this;
    Popover pop{m_nextId++, panel, std::move(options)};
    const int id = pop.id;
    panel->setParent(window);
    panel->setAttribute(Qt::WA_StyledBackground);
    m_popovers.push_back(pop);
    connect(panel, &QObject::destroyed, this, [this, id] { closePopover(id); });
    panel->installEventFilter(this);
    // The filter sees every event of the application, so it is installed with the first popover
    // and removed by closePopover with the last.
    if (!m_appFilter) {
        qApp->installEventFilter(this);
        m_appFilter = true;
    }
    // Lays out the listed copy, not the local pop, because layoutPopover stores the anchor's
    // rectangle in the entry.
    layoutPopover(m_popovers.back());
    auto* fade = new QGraphicsOpacityEffect(panel);
    fade->setOpacity(0);
    panel->setGraphicsEffect(fade);
    auto* anim = new QPropertyAnimation(fade, "opacity", panel);
    anim->setDuration(kPopoverMs);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    // the effect is dropped at the end: it would repaint the panel through an offscreen buffer
    connect(anim, &QPropertyAnimation::finished, panel, [panel] { panel->setGraphicsEffect(nullptr); });
    panel->show();
    panel->raise();
    // Raising the panel put it above its sibling, the host; a visible host goes back on top so
    // that dialogs, loading box and toast stay over the popover.
    if (isVisible())
        raise();
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    return id;
}

void OverlayHost::layoutPopover(Popover& p) {
    if (!p.panel)
        return;
    QWidget* window = parentWidget() ? parentWidget() : this;
    QSize s = p.panel->size();
    if (!p.panel->testAttribute(Qt::WA_Resized))
        s = p.panel->sizeHint().expandedTo(p.panel->minimumSize());
    s = s.boundedTo(window->size());
    QRect anchor(p.options.point, QSize(1, 1));
    // The anchor's rectangle is remembered each time, so a popover whose anchor has become null
    // keeps its last place. With no anchor seen at all, the single pixel at options.point serves.
    // mapTo requires the anchor to lie inside window.
    if (p.options.anchor)
        p.anchorSeen = QRect(p.options.anchor->mapTo(window, QPoint(0, 0)), p.options.anchor->size());
    if (p.anchorSeen)
        anchor = *p.anchorSeen;
    p.panel->setGeometry(QRect(popoverPosition(anchor, s, window->size(), p.options.side, p.options.gap), s));
}

bool OverlayHost::closePopover(int id) {
    for (size_t i = 0; i < m_popovers.size(); ++i) {
        if (m_popovers[i].id != id)
            continue;
        Popover p = m_popovers[i];
        m_popovers.erase(m_popovers.begin() + static_cast<std::ptrdiff_t>(i));
        if (p.panel) {
            disconnect(p.panel, &QObject::destroyed, this, nullptr);
            p.panel->hide();
            p.panel->deleteLater();
        }
        // Done before onDismissed runs: a callback that opens another popover then finds
        // m_appFilter false and installs the filter again.
        if (m_popovers.empty() && m_appFilter) {
            qApp->removeEventFilter(this);
            m_appFilter = false;
        }
        if (p.options.onDismissed)
            p.options.onDismissed();
        return true;
    }
    return false;
}

// The returned function may outlive both host and popover: a gone host is skipped, and an id
// already closed finds nothing.
std::function<void()> OverlayHost::popoverCloser(int id) {
    QPointer<OverlayHost> self(this);
    return [self, id] {
        if (self)
            self->closePopover(id);
    };
}

QWidget* OverlayHost::popoverPanel(int id) const {
    for (const Popover& p : m_popovers)
        if (p.id == id)
            return p.panel;
    return nullptr;
}

void OverlayHost::closePopoversOutside(QWidget* target) {
    // The ids are collected first, since closing changes the list and callbacks may close others.
    // Each panel is a separate child of the window, so a press inside one popover closes the
    // others.
    std::vector<int> outside;
    for (const Popover& p : m_popovers)
        if (p.panel && p.panel != target && !p.panel->isAncestorOf(target))
            outside.push_back(p.id);
    // a press inside an overlay opened from a popover (a dialog above it) keeps the popover
    for (const Entry& e : m_overlays)
        if (e.barrier && (e.barrier == target || e.barrier->isAncestorOf(target)))
            return;
    for (int id : outside)
        closePopover(id);
}

void OverlayHost::closeAllPopovers() {
    while (!m_popovers.empty())
        closePopover(m_popovers.back().id);
}

// A toast is not touched; its own timer removes it.
void OverlayHost::closeAll() {
    closeAllPopovers();
    dismissAll();
    dismissLoading();
}

void OverlayHost::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    for (const auto& entry : m_overlays)
        layoutEntry(entry);
    if (m_loading)
        m_loading->setGeometry(rect());
    if (m_toast) {
        m_toast->adjustSize();
        m_toast->move((width() - m_toast->width()) / 2, height() - m_toast->height() - Wi(80));
    }
}

void OverlayHost::keyPressEvent(QKeyEvent* e) {
    const Entry* top = topEntry();
    // Only the top overlay is considered: if it may not be dismissed, Escape does not reach
    // through to one below it.
    if (e->key() == Qt::Key_Escape && top && top->options.barrierDismissible) {
        dismissTop();
        return;
    }
    QWidget::keyPressEvent(e);
}

void OverlayHost::showToast(const QString& text, int durationMs) {
    presentToast(text, durationMs, false);
}

void OverlayHost::showErrorToast(const QString& text, int durationMs) {
    presentToast(text, durationMs, true);
}

void OverlayHost::presentToast(const QString& text, int durationMs, bool error) {
    // A toast replaces the loading overlay: an error that ends a request would otherwise leave
    // the overlay blocking the window for good.
    dismissLoading();
    // One label is reused, so a new toast replaces the text of the one showing instead of
    // stacking.
    if (!m_toast) {
        m_toast = new QLabel(this);
        m_toast->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_toast->setWordWrap(true);
        m_toast->setAlignment(Qt::AlignCenter);
    }
    QFont f = m_toast->font();
    f.setPixelSize(std::max(1, qRound(sp(14))));
    m_toast->setFont(f);
    m_toastIsError = error;
    m_toast->setStyleSheet(
        QStringLiteral("QLabel{background:%4;color:white;border-radius:%1px;"
                       "padding:%2px %3px;}")
            .arg(Wi(6))
            .arg(Wi(8))
            .arg(Wi(16))
            .arg(error ? QStringLiteral("rgba(229,57,53,0.92)") : QStringLiteral("rgba(0,0,0,0.75)")));
    // At most two thirds of the host, so 600 in a host 900 wide.
    m_toast->setMaximumWidth(std::max(1, width() * 2 / 3));
    m_toast->setText(text);
    // As wide as the text on one line, up to the maximum: left to itself a wrapping label picks
    // a narrower box and breaks a short phrase in the middle.
    m_toast->setWordWrap(false);
    if (m_toast->sizeHint().width() <= m_toast->maximumWidth()) {
        m_toast->resize(m_toast->sizeHint());
    } else {
        m_toast->setWordWrap(true);
        const int w = m_toast->maximumWidth();
        m_toast->resize(w, m_toast->heightForWidth(w));
    }
    m_toast->move((width() - m_toast->width()) / 2, height() - m_toast->height() - Wi(80));
    m_toast->show();
    m_toast->raise();
    updateVisibility();
    QPointer<QLabel> toast = m_toast;
    const QString shown = text;
    QTimer::singleShot(durationMs, this, [this, toast, shown] {
        // Every toast starts its own timer on the shared label. Comparing the text keeps the timer
        // of a replaced toast from removing a newer one that says something else.
        if (toast && toast->text() == shown) {
            toast->deleteLater();
            m_toast = nullptr;
            updateVisibility();
        }
    });
}

QString OverlayHost::currentToast() const {
    return m_toast ? m_toast->text() : QString();
}

// Builds the box on the first call and only updates it after that, so maskColor counts only when
// no loading box is up. Its barrier gets no onTap, so a press is swallowed without closing
// anything.
void OverlayHost::showLoading(const QString& status, std::optional<double> progress, QColor maskColor) {
    if (!m_loading) {
        m_loading = new Barrier(this, maskColor);
        auto* box = new QWidget(m_loading);
        box->setObjectName(QStringLiteral("loadingBox"));
        box->setStyleSheet(
            QStringLiteral("#loadingBox{background:rgba(0,0,0,0.7);border-radius:%1px;}").arg(Wi(8)));
        auto* lay = new QVBoxLayout(box);
        auto* bar = new QProgressBar(box);
        bar->setObjectName(QStringLiteral("loadingProgress"));
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        auto* label = new QLabel(box);
        label->setObjectName(QStringLiteral("loadingStatus"));
        label->setStyleSheet(QStringLiteral("color:white;"));
        label->setAlignment(Qt::AlignCenter);
        lay->addWidget(bar);
        lay->addWidget(label);
        auto* outer = new QVBoxLayout(m_loading);
        outer->addWidget(box, 0, Qt::AlignCenter);
    }
    m_loading->setGeometry(rect());
    auto* bar = m_loading->findChild<QProgressBar*>(QStringLiteral("loadingProgress"));
    auto* label = m_loading->findChild<QLabel*>(QStringLiteral("loadingStatus"));
    if (progress) {
        bar->setRange(0, 1000);
        // Progress is a fraction shown in thousandths: 0.256 gives 256, and 1.7 is clamped to
        // 1000. Without a value the range 0 to 0 makes Qt show a busy bar.
        bar->setValue(qRound(std::clamp(*progress, 0.0, 1.0) * 1000));
    } else {
        bar->setRange(0, 0);
    }
    label->setText(status.isEmpty() ? QStringLiteral("加载中...") : status);
    m_loading->show();
    m_loading->raise();
    updateVisibility();
}

void OverlayHost::dismissLoading() {
    if (!m_loading)
        return;
    m_loading->hide();
    m_loading->deleteLater();
    // Cleared before updateVisibility, which reads m_loading to decide whether the host still
    // blocks the mouse and stays shown.
    m_loading = nullptr;
    updateVisibility();
}
