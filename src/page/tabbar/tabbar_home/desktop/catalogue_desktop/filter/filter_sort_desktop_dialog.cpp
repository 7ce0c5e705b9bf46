#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/filter/filter_sort_desktop_dialog.h"

#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/filter/filter_popover_parts.h"
#include "res/screen_util.h"
#include "widget/ui_button.h"

#include <QVBoxLayout>

FilterSortDesktopDialog::FilterSortDesktopDialog(CatalogueDesktopLogic& logic, QWidget* parent)
    : FilterPopover(logic, CatalogueDesktopLogic::kSortPopover, QSize(168, 131), parent) {
    setObjectName(QStringLiteral("FilterSortDesktopDialog"));
    const QList<TagEntity> list = choices();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Wi(4), Wi(4), Wi(4), Wi(4));
    col->setSpacing(Wi(4));
    if (list.isEmpty()) {
        col->addWidget(emptyView());
        return;
    }
    for (const TagEntity& tag : list) {
        UiButton* b = filter_popover::choiceButton(tag.name.value_or(QString()), isChosen(tag),
                                                   QSizeF(152, 38), this, 10.0);
        connect(b, &QAbstractButton::clicked, this, [this, tag] { choose(tag); });
        col->addWidget(b);
    }
    col->addStretch(1);
}
