/*
 * Keeps a stack of pages, each with its own registry scope, and shows the top one. Opening by name
 * goes through resolve(), which finds the entry and asks its middlewares, then push(), which
 * builds the page inside a new scope and announces the route. A closed route's entry leaves
 * m_stack and goes to dispose(), which hides the page at once but leaves its deletion to the event
 * loop. The opening methods resolve before they touch the stack, so a failed lookup leaves the
 * current pages in place.
 */
#include "common/router/router.h"

#include "common/base/overlay_host.h"
#include "common/base/page.h"

#include <QDebug>
#include <QPropertyAnimation>

namespace {
Router* g_router = nullptr;
}

Router::Router(std::vector<GetPage> table, QWidget* parent)
    : QWidget(parent)
    , m_table(std::move(table)) {
    g_router = this;
}

Router::~Router() {
    while (!m_stack.empty()) {
        // With the page already deleted, dispose() finds a null pointer and closes the scope at
        // once, without needing the event loop.
        delete m_stack.back().page.data(); // the page before its controllers, as on a pop
        dispose(m_stack.back());
        m_stack.pop_back();
    }
    // A router created later may have taken the pointer over; only its current holder clears it.
    if (g_router == this)
        g_router = nullptr;
}

Router* Router::instance() {
    return g_router;
}

const GetPage* Router::lookup(const QString& name) const {
    for (const auto& r : m_table) // the first entry of a name wins
        if (r.name == name)
            return &r;
    return nullptr;
}

std::optional<Router::Entry> Router::resolve(const QString& name, const QVariant& arguments) {
    const GetPage* route = lookup(name);
    if (!route) {
        qWarning().noquote() << "no route entry for" << name;
        return std::nullopt;
    }
    QVariant args = arguments;
    // The first middleware that redirects decides. The target's own middlewares are not asked, so
    // redirects cannot loop here.
    for (const auto& m : route->middlewares) {
        if (auto target = m->redirect(name)) {
            const GetPage* redirected = lookup(target->name);
            if (!redirected) {
                qWarning().noquote() << "redirect to missing route" << target->name;
                return std::nullopt;
            }
            route = redirected;
            args = target->arguments;
            break;
        }
    }
    Entry e;
    e.route = *route;
    e.arguments = args;
    return e;
}

void Router::push(Entry entry, bool animate) {
    // the binding and the page factory run inside the new instance's scope; arguments are
    // visible to the page while it is built
    entry.scope = Get::openScope(entry.route.name, Get::appScopeHandle());
    m_stack.push_back(std::move(entry));
    Entry& e = m_stack.back();
    QWidget* page = nullptr;
    {
        Get::Enter in(e.scope.get());
        if (e.route.binding)
            e.route.binding();
        // An entry without a factory gets a plain widget, so the steps below have a page to place.
        page = e.route.page ? e.route.page() : new QWidget;
    }
    page->setParent(this);
    page->setGeometry(rect());
    e.page = page;
    page->show();
    page->raise();
    // The first route appears without a slide, as there is no page beneath it.
    if (animate && m_animate && m_stack.size() > 1)
        slideIn(page, e.route.transition);
    // When animating, the pages below stay visible under the moving one and slideIn() hides them
    // as its animation finishes; otherwise they are hidden now.
    for (size_t i = 0; i + 1 < m_stack.size(); ++i)
        if (m_stack[i].page && !(animate && m_animate))
            m_stack[i].page->hide();
    Q_EMIT routeChanged(currentRoute());
}

void Router::slideIn(QWidget* page, Transition t) {
    if (t == Transition::none)
        return;
    // The page owns the animation, so deleting the page in mid-slide ends the animation too.
    auto* anim = new QPropertyAnimation(page, "pos", page);
    anim->setDuration(kTransitionMs);
    anim->setEndValue(QPoint(0, 0));
    // In a router 800 wide and 600 high, downToUp starts at (0, 600) and the other sliding
    // transitions at (800, 0).
    anim->setStartValue(t == Transition::downToUp ? QPoint(0, height()) : QPoint(width(), 0));
    anim->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<Router> self(this);
    connect(anim, &QPropertyAnimation::finished, this, [this, page] {
        // The current page is looked up when the slide ends, because another route may have been
        // opened or popped meanwhile and its page must stay visible.
        for (auto& e : m_stack)
            if (e.page && e.page != page && e.page != currentPage())
                e.page->hide();
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void Router::dispose(Entry& entry) {
    // The page goes first and its controllers after it, so the page's timers, continuations and
    // handlers never run against a deleted controller. It goes when control returns to the event
    // loop: a click inside the page may be what popped it.
    Get::ScopePtr scope = std::move(entry.scope);
    QPointer<QWidget> page = entry.page;
    entry.page = nullptr;
    // Nothing is left to wait for when the page is already gone.
    if (!page) {
        if (scope)
            scope->close();
        return;
    }
    Page::markClosed(page);
    page->hide();
    if (scope)
        closeScopeAfter(page, std::move(scope));
    page->deleteLater();
}

namespace {
// QEvent::Destroy is the last thing ~QWidget sends, after its children are deleted.
class ScopeCloser : public QObject {
public:
    explicit ScopeCloser(Get::ScopePtr scope)
        : m_scope(std::move(scope)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Destroy && m_scope) {
            // Emptying m_scope first means a repeated event finds nothing to close. The closer is
            // still inside its own eventFilter() here, so it must not delete itself directly.
            Get::ScopePtr scope = std::move(m_scope);
            scope->close();
            deleteLater();
        }
        return false;
    }

private:
    Get::ScopePtr m_scope;
};
} // namespace

void Router::closeScopeAfter(QWidget* widget, Get::ScopePtr scope) {
    if (!scope)
        return;
    if (!widget) {
        scope->close();
        return;
    }
    // The closer has no parent on purpose of lifetime: as a child of the widget it would be
    // deleted with the other children, before the Destroy event it waits for.
    widget->installEventFilter(new ScopeCloser(std::move(scope)));
}

bool Router::toNamed(const QString& name, const QVariant& arguments, ResultCallback onResult) {
    auto e = resolve(name, arguments);
    if (!e)
        return false;
    // Set on the resolved entry, so after a redirect the callback receives the result of the page
    // that opened instead.
    e->onResult = std::move(onResult);
    push(std::move(*e), true);
    return true;
}

bool Router::to(GetPage page, const QVariant& arguments, ResultCallback onResult) {
    Entry e;
    e.arguments = arguments;
    e.route = std::move(page);
    for (const auto& m : e.route.middlewares) {
        if (auto target = m->redirect(e.route.name)) {
            // Going through resolve() means the target's own middlewares are asked once, unlike
            // those of a target found inside resolve().
            auto redirected = resolve(target->name, target->arguments);
            if (!redirected)
                return false;
            e = std::move(*redirected);
            break;
        }
    }
    // Set last, because a redirect replaces the whole of e.
    e.onResult = std::move(onResult);
    push(std::move(e), true);
    return true;
}

bool Router::offNamed(const QString& name, const QVariant& arguments) {
    auto e = resolve(name, arguments);
    if (!e)
        return false;
    if (!m_stack.empty()) {
        // The removed entry's onResult is not called, here or in offAllNamed(): whoever opened
        // that route gets no result.
        Entry old = std::move(m_stack.back());
        m_stack.pop_back();
        dispose(old);
    }
    push(std::move(*e), true);
    return true;
}

bool Router::offAllNamed(const QString& name, const QVariant& arguments) {
    auto e = resolve(name, arguments);
    if (!e)
        return false;
    while (!m_stack.empty()) {
        Entry old = std::move(m_stack.back());
        m_stack.pop_back();
        dispose(old);
    }
    push(std::move(*e), false);
    return true;
}

bool Router::pop(const QVariant& result) {
    // Keeping the last route also guarantees that m_stack.back() exists after the removal below.
    if (m_stack.size() <= 1)
        return false;
    Entry top = std::move(m_stack.back());
    m_stack.pop_back();
    if (Entry* below = m_stack.empty() ? nullptr : &m_stack.back(); below && below->page) {
        below->page->setGeometry(rect());
        below->page->show();
    }
    ResultCallback cb = std::move(top.onResult);
    dispose(top);
    // the popped route's scope stays open until its page is gone: what runs now belongs to the
    // route below
    Get::Enter in(m_stack.back().scope.get());
    Q_EMIT routeChanged(currentRoute());
    // Called last, when the stack, the entered scope and routeChanged already reflect the route
    // below.
    if (cb)
        cb(result);
    return true;
}

void Router::back(const QVariant& result) {
    // An open overlay uses up the call: result is dropped and the route stays.
    if (auto* host = OverlayHost::instance(); host && host->hasOverlay()) {
        host->dismissTop();
        return;
    }
    pop(result);
}

void Router::until(const std::function<bool(const QString&)>& predicate) {
    // Each removed route's callback runs with an empty result. With A, B, C on the stack and a
    // predicate that accepts none of them, A remains.
    while (m_stack.size() > 1 && !predicate(currentRoute()))
        pop();
}

QString Router::currentRoute() const {
    return m_stack.empty() ? QString() : m_stack.back().route.name;
}
QVariant Router::arguments() const {
    return m_stack.empty() ? QVariant() : m_stack.back().arguments;
}
QWidget* Router::currentPage() const {
    return m_stack.empty() ? nullptr : m_stack.back().page.data();
}

QStringList Router::stackNames() const {
    QStringList out;
    for (const auto& e : m_stack)
        out << e.route.name;
    return out;
}

void Router::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Covered pages are resized too, so they fit when a pop shows them again.
    for (auto& entry : m_stack)
        if (entry.page)
            entry.page->setGeometry(rect());
}
