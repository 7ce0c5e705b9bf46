#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/panel_column.h"

#include "common/base/host_rebuild.h"

#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {
const char* const kPanelColumnKept = "panelColumnKept";
}

QScrollArea* PanelColumn::makeScrollArea(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // the wheel scrolls; a bar would take its width from the column's fixed-width rows
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

QWidget* PanelColumn::begin(QScrollArea* scroll) {
    m_used.clear();
    m_scroll = scroll;
    m_scrollValue = scroll->verticalScrollBar()->value();
    if (!scroll->widget()) {
        m_kept.clear();
        scroll->setWidget(new QWidget);
    }
    m_content = scroll->widget();
    if (!m_content)
        return nullptr;
    delete m_content->layout();
    const auto children = m_content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : children) {
        if (w->property(kPanelColumnKept).toBool())
            continue;
        discardWidget(w);
    }
    return m_content;
}

QWidget* PanelColumn::keepImpl(const QString& key, const std::function<QWidget*(QWidget*)>& make) {
    m_used.insert(key);
    if (QWidget* w = m_kept.value(key))
        return w;
    QWidget* w = make(m_content);
    w->setProperty(kPanelColumnKept, true);
    m_kept.insert(key, w);
    return w;
}

void PanelColumn::end() {
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (!it.value()) {
            it = m_kept.erase(it);
        } else if (!m_used.contains(it.key())) {
            QWidget* gone = it.value();
            it = m_kept.erase(it);
            discardWidget(gone);
        } else {
            ++it;
        }
    }
    if (!m_content)
        return;
    // new rows of a column on screen show now, so they can be measured
    settleBuiltHost(m_content);
    // A rebuild (a font arriving, an edit elsewhere) leaves the column where the user scrolled it:
    // while the rows were away the range shrank and the bar lost its place. The area takes the
    // new height a moment later, so the place is put back then as well.
    if (QScrollArea* scroll = m_scroll) {
        const int value = m_scrollValue;
        scroll->verticalScrollBar()->setValue(value);
        QPointer<QScrollArea> guard(scroll);
        QTimer::singleShot(0, scroll, [guard, value] {
            if (guard && guard->verticalScrollBar()->value() != value)
                guard->verticalScrollBar()->setValue(value);
        });
    }
}
