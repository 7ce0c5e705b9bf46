/*
 * Shows a list of entries as a column of flat buttons in a popover below an anchor. The panel
 * needs a way to close the popover, yet the popover can only be made from a finished panel, so
 * open() hands over a shared callback first and fills it in afterwards.
 */
#include "page/module/vuvorozo/desktop/export_menu_popover.h"

#include "common/base/overlay_host.h"
#include "res/screen_util.h"
#include "res/ui_decorations.h"

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

ExportMenuPopover::ExportMenuPopover(std::vector<ExportMenuEntry> entries, std::function<void()> close,
                                     QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("exportMenu"));
    setFixedWidth(Wi(kWidth));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, Wi(6), 0, Wi(6));
    col->setSpacing(0);
    for (ExportMenuEntry& entry : entries) {
        auto* b = new QPushButton(entry.text, this);
        b->setObjectName(entry.text);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedHeight(Wi(kEntryHeight));
        QFont f = b->font();
        f.setPixelSize(std::max(1, qRound(sp(14))));
        b->setFont(f);
        b->setStyleSheet(QStringLiteral("QPushButton{border:none;color:#333333;background:transparent;}"
                                        "QPushButton:hover{background:#F1F2F4;}"));
        // The connection keeps copies of entry and close, as the vector does not outlive the
        // constructor. Closing comes before run, so the action starts with the menu already told
        // to close.
        connect(b, &QPushButton::clicked, this, [entry, close] {
            if (entry.closesMenu && close)
                close();
            if (entry.run)
                entry.run();
        });
        col->addWidget(b);
    }
    // Called after the last button is added, so the height takes in all entries.
    adjustSize();
}

void ExportMenuPopover::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    BoxDecoration d = UiDecorations::whiteRound8();
    d.shadows.push_back(BoxShadow{QColor(0, 0, 0, 26), QPointF(0, W(2)), W(8), 0});
    d.paint(p, QRectF(rect()));
}

// Returns null, with no panel built, when there is no overlay host.
ExportMenuPopover* ExportMenuPopover::open(QWidget* anchor, std::vector<ExportMenuEntry> entries) {
    OverlayHost* host = OverlayHost::instance();
    if (!host)
        return nullptr;
    // Empty until the popover exists; the test in the lambda makes an earlier call do nothing.
    auto closer = std::make_shared<std::function<void()>>();
    auto* panel = new ExportMenuPopover(std::move(entries), [closer] {
        if (*closer)
            (*closer)();
    });
    PopoverOptions o;
    o.anchor = anchor;
    o.side = PopoverSide::belowRight;
    o.gap = Wi(4);
    *closer = host->popoverCloser(host->showPopover(panel, o));
    return panel;
}
