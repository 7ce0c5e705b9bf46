#include "common/base/host_rebuild.h"

#include <QLayout>
#include <QVariant>
#include <QWidget>

void discardWidget(QWidget* w) {
    // views that listen to their controller stop at once, not when the deletion comes
    w->setProperty(kDiscardedProperty, true);
    w->hide();
    w->deleteLater();
    w->setParent(nullptr);
}

void parkWidget(QWidget* w, bool parked) {
    if (w->property(kParkedProperty).toBool() == parked && w->isHidden() == parked)
        return;
    // the property first: a view hears of its parking before it hides
    w->setProperty(kParkedProperty, parked);
    w->setVisible(!parked);
}

bool isParked(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (w->property(kParkedProperty).toBool())
            return true;
    return false;
}

void settleBuiltHost(QWidget* host) {
    if (host->isVisible())
        for (QWidget* w : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isVisible() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
                w->show();
    if (QLayout* l = host->layout())
        l->activate();
}

void clearHostForBuild(QWidget* host) {
    const QObjectList previous = host->children();
    for (QObject* c : previous)
        if (auto* w = qobject_cast<QWidget*>(c); w && !w->property("kept").toBool())
            discardWidget(w);
    delete host->layout();
}
