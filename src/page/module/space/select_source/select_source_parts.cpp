#include "page/module/space/select_source/select_source_parts.h"

#include "common/base/get.h"
#include "common/base/overlay_host.h"
#include "widget/dialog_route.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>

QScrollArea* buildSourceTabStrip(QWidget* parent, const QStringList& titles, int current, int height,
                                 int sideMargin,
                                 const std::function<QAbstractButton*(const QString&, bool)>& makeTab,
                                 QObject* context, const std::function<void(int)>& onTab) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->setFixedHeight(height);
    auto* tabs = new QWidget;
    auto* row = new QHBoxLayout(tabs);
    row->setContentsMargins(sideMargin, 0, sideMargin, 0);
    row->setSpacing(0);
    for (int i = 0; i < titles.size(); ++i) {
        QAbstractButton* tab = makeTab(titles.at(i), i == current);
        QObject::connect(tab, &QAbstractButton::clicked, context, [onTab, i] { onTab(i); });
        row->addWidget(tab);
    }
    row->addStretch(1);
    scroll->setWidget(tabs);
    // setWidget turns the fill on: the row would show the window grey over the white picker
    tabs->setAutoFillBackground(false);
    return scroll;
}

void dismissSourcePickerLater(QWidget* picker, int* overlayId) {
    QTimer::singleShot(0, picker, [picker, overlayId] {
        if (*overlayId && OverlayHost::instance() && OverlayHost::instance()->dismiss(*overlayId)) {
            *overlayId = 0;
            return;
        }
        // not shown through the overlay host: its scope goes with it
        if (Get::Scope* scope = DialogRoute::scopeOf(picker))
            scope->clear();
        picker->deleteLater();
    });
}
