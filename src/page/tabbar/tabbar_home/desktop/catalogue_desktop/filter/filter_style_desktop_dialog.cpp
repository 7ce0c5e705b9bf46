#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/filter/filter_style_desktop_dialog.h"

#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/filter/filter_popover_parts.h"
#include "res/screen_util.h"
#include "widget/ui_button.h"

#include <QGridLayout>

FilterStyleDesktopDialog::FilterStyleDesktopDialog(CatalogueDesktopLogic& logic, QWidget* parent)
    : FilterPopover(logic, CatalogueDesktopLogic::kStylePopover, QSize(245, 150), parent) {
    setObjectName(QStringLiteral("FilterStyleDesktopDialog"));
    const QList<TagEntity> list = choices();
    if (showEmptyIfNone(list))
        return;
    constexpr int kColumns = 3;
    const int gap = Wi(6);
    auto* content = new QWidget;
    QGridLayout* grid = filter_popover::choiceGrid(content, gap);
    for (int i = 0; i < list.size(); ++i) {
        const TagEntity tag = list.at(i);
        UiButton* b = filter_popover::choiceButton(tag.name.value_or(QString()), isChosen(tag),
                                                   QSizeF(74, 30), content);
        connect(b, &QAbstractButton::clicked, this, [this, tag] { choose(tag); });
        grid->addWidget(b, i / kColumns, i % kColumns);
    }
    filter_popover::scrollArea(content, this, true);
}
