#include "widget/dialog_route.h"

#include "common/router/router.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

OverlayOptions DialogRoute::defaults() {
    OverlayOptions o;
    o.barrierColor = defaultBarrier();
    o.barrierDismissible = true;
    return o;
}

int DialogRoute::show(QWidget* panel, OverlayOptions options, int fadeMs) {
    OverlayHost* host = OverlayHost::instance();
    if (!host) {
        panel->deleteLater();
        return 0;
    }
    const int id = host->show(panel, std::move(options));
    if (animationsEnabled && fadeMs > 0) {
        auto* effect = new QGraphicsOpacityEffect(panel);
        effect->setOpacity(0);
        panel->setGraphicsEffect(effect);
        auto* anim = new QPropertyAnimation(effect, "opacity", panel);
        anim->setDuration(fadeMs);
        anim->setStartValue(0.0);
        anim->setEndValue(1.0);
        QObject::connect(anim, &QPropertyAnimation::finished, panel,
                         [panel] { panel->setGraphicsEffect(nullptr); });
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }
    return id;
}

void DialogRoute::back() {
    if (Router* r = Router::instance()) {
        r->back();
        return;
    }
    if (OverlayHost* host = OverlayHost::instance())
        host->dismissTop();
}
