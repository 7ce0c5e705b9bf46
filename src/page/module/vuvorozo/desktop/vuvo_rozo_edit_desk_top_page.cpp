/*
 * Supplies the parts of the desktop editor that differ from the shared base page: the centred
 * title, the export button and the drawers for quick editing, text import and layers. The
 * constructor hands the edit logic to the base through bindLogic(), and the overrides then reach
 * it through deskLogic(). A drawer request goes first to the base's shared source drawers and then
 * to this page's own choices.
 */
#include "page/module/vuvorozo/desktop/vuvo_rozo_edit_desk_top_page.h"

#include "page/module/vuvorozo/desktop/desk_top_controls.h"
#include "page/module/vuvorozo/desktop/quick_edit_widget.h"
#include "page/module/vuvorozo/desktop/text_import_widget.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/desktop_order_panels.h"
#include "page/module/vuvorozo/logic/vuvorozo_edit_desk_top_logic.h"
#include "res/screen_util.h"

#include <QHBoxLayout>
#include <QLabel>

// Q_INIT_RESOURCE declares an external function, so it has to be expanded outside any namespace;
// this global helper provides that place.
static void initVuvorozoEditAssets() {
    Q_INIT_RESOURCE(vuvorozo_assets);
}

VuvoRozoEditDeskTopPage::VuvoRozoEditDeskTopPage(QWidget* parent)
    : VuvoRozoDeskTopPageBase(parent) {
    initVuvorozoEditAssets();
    setObjectName(QStringLiteral("VuvoRozoEditDeskTopPage"));
    bindLogic(logicAs<VuvorozoEditDeskTopLogic>());
}

QString VuvoRozoEditDeskTopPage::titleText() const {
    const VuvorozoEditDeskTopLogic* logic = editLogic();
    if (!logic)
        return {};
    const auto& s = const_cast<VuvorozoEditDeskTopLogic*>(logic)->state();
    // The first detail present decides, even when it has no title: an untitled template gives an
    // empty string and the space card's title is not tried.
    if (s.templateDetail)
        return s.templateDetail->title.value_or(QString());
    if (s.spaceDetail)
        return s.spaceDetail->title.value_or(QString());
    return {};
}

VuvorozoEditDeskTopLogic* VuvoRozoEditDeskTopPage::editLogic() const {
    return logicAs<VuvorozoEditDeskTopLogic>();
}

void VuvoRozoEditDeskTopPage::builderAppBar(QWidget* bar, QHBoxLayout* row) {
    addBarLead(row, bar);
    // Equal stretches on both sides centre the title in the room left between the bar's lead and
    // its tail, not across the whole window.
    row->addStretch(1);
    auto* title = new QLabel(titleText(), bar);
    title->setObjectName(QStringLiteral("title"));
    QFont f = title->font();
    f.setPixelSize(std::max(1, qRound(sp(15))));
    f.setWeight(QFont::Medium);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    row->addWidget(title);
    row->addStretch(1);
    addBarTail(row, bar);
    auto* exportButton = new DeskTopButton(DeskTopButton::Kind::theme,
                                           QStringLiteral("assets/images/svg/card/icon_down_arrow.svg"),
                                           QStringLiteral("导出"), bar);
    exportButton->setObjectName(QStringLiteral("export"));
    QPointer<DeskTopButton> anchor(exportButton);
    QPointer<VuvoRozoEditDeskTopPage> self(this);
    connect(exportButton, &QAbstractButton::clicked, this, [self, anchor] {
        if (self && self->deskLogic())
            self->deskLogic()->saveDraftDialog(anchor);
    });
    row->addWidget(exportButton);
}

QWidget* VuvoRozoEditDeskTopPage::builderOrder(BottomMenu menu, QWidget* parent) {
    VuvoRozoDesktopLogicMixin* logic = deskLogic();
    if (!logic)
        return nullptr;
    // The shared drawers get the first say; null means the menu is not one of theirs, so the
    // switch below decides.
    if (QWidget* source = sourceOrder(menu, parent))
        return source;
    switch (menu) {
    case BottomMenu::quickEdit:
        return new QuickEditWidget(*logic, parent);
    case BottomMenu::textImport:
        return new TextImportWidget(*logic, parent);
    case BottomMenu::layer:
        return DesktopOrderPanels::drawer(menu, *logic, parent);
    default:
        return nullptr;
    }
}
