#include "common/base/page.h"

#include "common/base/logic.h"
#include "res/screen_util.h"

#include <QLayout>
#include <QTimer>

Page::Page(QWidget* parent)
    : QWidget(parent) {
    connect(&ScreenUtil::instance(), &ScreenUtil::metricsChanged, this, [this] {
        if (m_built)
            rebuild();
    });
}

void Page::setLogic(Logic* logic) {
    if (m_logic)
        disconnect(m_logic, nullptr, this, nullptr);
    m_logic = logic;
    if (m_logic)
        connect(m_logic, &Logic::updated, this, [this](const QStringList& ids) {
            if (m_built)
                onUpdated(ids);
        });
}

void Page::clearChildren() {
    const auto children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : children) {
        w->hide();
        w->deleteLater();
        w->setParent(nullptr);
    }
    delete layout();
}

void Page::rebuild() {
    clearChildren();
    ++m_buildCount;
    build();
    m_built = true;
    // new children of a page on screen show now, not a queued event later, so they can be measured
    if (isVisible())
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->testAttribute(Qt::WA_WState_ExplicitShowHide))
                w->show();
}

void Page::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!m_built)
        rebuild();
    if (m_logic && !m_logic->isReady()) {
        QPointer<Logic> l = m_logic;
        // after the first frame, as the controller expects
        QTimer::singleShot(0, this, [l] {
            if (l)
                l->markReady();
        });
    }
}
