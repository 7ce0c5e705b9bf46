/*
 * Shows panels as overlays, each tied to its own scope. show() and open() create the scope and
 * pass it to showInScope, which hangs it on the panel, arranges its closing, shows the panel and
 * fades it in. showBottomSheet() goes through open() and replaces the fade with a rise. Without an
 * overlay host the returned id is 0.
 */
#include "widget/dialog_route.h"

#include "common/base/page.h"
#include "common/base/signal_wait.h"
#include "common/router/router.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>

namespace {
// Names the dialog's scope on its panel (scopeOf); the scope closes once the panel is gone.
class DialogScope : public QObject {
public:
    DialogScope(Get::ScopePtr scope, QObject* panel)
        : QObject(panel)
        , scope(std::move(scope)) {
        setObjectName(QStringLiteral("dialogScope"));
    }
    // Holding the handle here keeps the scope alive as long as the panel, which scopeOf relies on
    // when it returns a bare pointer.
    Get::ScopePtr scope;
};

int showInScope(QWidget* panel, Get::ScopePtr scope, OverlayOptions options, int fadeMs);
} // namespace

OverlayOptions DialogRoute::defaults() {
    OverlayOptions o;
    o.barrierColor = defaultBarrier();
    o.barrierDismissible = true;
    return o;
}

int DialogRoute::show(QWidget* panel, OverlayOptions options, int fadeMs) {
    return showInScope(panel, Get::openScope(QStringLiteral("dialog"), Get::currentScopeHandle()),
                       std::move(options), fadeMs);
}

int DialogRoute::open(const std::function<QWidget*()>& panel, const std::function<void()>& binding,
                      OverlayOptions options, int fadeMs) {
    Get::ScopePtr scope = Get::openScope(QStringLiteral("dialog"), Get::currentScopeHandle());
    QWidget* built = nullptr;
    {
        // Entered before the binding and the builder run, so both work with this scope current;
        // the braces leave it again before the panel is shown.
        Get::Enter in(scope.get());
        if (binding)
            binding();
        built = panel();
    }
    return showInScope(built, std::move(scope), std::move(options), fadeMs);
}

int DialogRoute::showBottomSheet(const std::function<QWidget*()>& panel, const std::function<void()>& binding,
                                 OverlayOptions options) {
    options.alignment = Qt::AlignBottom | Qt::AlignHCenter;
    options.anchor.reset();
    QPointer<QWidget> made;
    const int id = open(
        [&] {
            made = panel();
            return made.data();
        },
        binding, std::move(options), 0);
    // With id 0 for want of a host the panel is already due for deletion, so it is not animated.
    if (id && made && animationsEnabled) {
        const QPoint end = made->pos();
        // The rise starts at the parent's lower edge: in a parent 800 high, a panel resting at y
        // 500 moves from 800 to 500.
        const int below = made->parentWidget() ? made->parentWidget()->height() : end.y() + made->height();
        auto* anim = new QPropertyAnimation(made, "pos", made);
        anim->setDuration(kSheetRiseMs);
        anim->setEasingCurve(QEasingCurve::OutCubic);
        anim->setStartValue(QPoint(end.x(), below));
        anim->setEndValue(end);
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }
    return id;
}

Get::Scope* DialogRoute::scopeOf(const QWidget* panel) {
    auto* holder =
        panel ? panel->findChild<DialogScope*>(QStringLiteral("dialogScope"), Qt::FindDirectChildrenOnly)
              : nullptr;
    return holder ? holder->scope.get() : nullptr;
}

namespace {
int showInScope(QWidget* panel, Get::ScopePtr scope, OverlayOptions options, int fadeMs) {
    new DialogScope(scope, panel);
    // the dialog's controllers outlive every widget of the panel, however the panel goes
    Router::closeScopeAfter(panel, scope);
    OverlayHost* host = OverlayHost::instance();
    if (!host) {
        // The panel is taken over even when it cannot be shown, so a caller must not keep using
        // it.
        panel->deleteLater();
        return 0;
    }
    // a dialog belongs to the page it was opened over: it waits beneath a route pushed over that
    // page and goes with it
    if (!options.page)
        if (Router* r = Router::instance())
            options.page = r->currentPage();
    // The wrapper marks the panel closed before the caller's own callback runs; the QPointer reads
    // null if the panel has been deleted by then.
    options.onDismissed = [closing = QPointer<QWidget>(panel), then = std::move(options.onDismissed)] {
        Page::markClosed(closing);
        if (then)
            then();
    };
    const int id = host->show(panel, std::move(options));
    if (DialogRoute::animationsEnabled && fadeMs > 0) {
        auto* effect = new QGraphicsOpacityEffect(panel);
        effect->setOpacity(0);
        panel->setGraphicsEffect(effect);
        auto* anim = new QPropertyAnimation(effect, "opacity", panel);
        anim->setDuration(fadeMs);
        anim->setStartValue(0.0);
        anim->setEndValue(1.0);
        // The effect serves only the fade; setting null deletes it, and the panel then paints
        // directly.
        QObject::connect(anim, &QPropertyAnimation::finished, panel,
                         [panel] { panel->setGraphicsEffect(nullptr); });
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }
    return id;
}
} // namespace

void DialogRoute::back() {
    if (Router* r = Router::instance()) {
        r->back();
        return;
    }
    if (OverlayHost* host = OverlayHost::instance())
        host->dismissTop();
}

QCoro::Task<void> DialogRoute::closed(QPointer<QWidget> panel) {
    // every way an overlay ends deletes its panel; the wait resumes off the panel itself
    co_await waitSignal(panel, &QObject::destroyed);
}
