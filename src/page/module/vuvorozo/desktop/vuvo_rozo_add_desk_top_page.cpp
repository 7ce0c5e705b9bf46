/*
 * Builds the template authoring page on the shared editor page: it binds the template logic, fills
 * the app bar with a name field and a submit button, chooses the drawer's panels and adds template
 * commands at the foot of the rail. The builder methods serve sections that are remade on refresh,
 * so they read the logic's state afresh each time. Click handlers hold the page through a guarded
 * pointer and look up the logic only when they run.
 */
#include "page/module/vuvorozo/desktop/vuvo_rozo_add_desk_top_page.h"

#include "page/module/vuvorozo/desktop/desk_top_controls.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/desktop_order_panels.h"
#include "page/module/vuvorozo/logic/vuvorozo_add_desk_top_logic.h"
#include "res/screen_util.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

// Q_INIT_RESOURCE has to be expanded outside any namespace, hence a function at file scope. It
// registers the resources even when they are linked in from a static library.
static void initVuvorozoAddAssets() {
    Q_INIT_RESOURCE(vuvorozo_assets);
}

VuvoRozoAddDeskTopPage::VuvoRozoAddDeskTopPage(QWidget* parent)
    : VuvoRozoDeskTopPageBase(parent) {
    initVuvorozoAddAssets();
    setObjectName(QStringLiteral("VuvoRozoAddDeskTopPage"));
    // Needed before build(), which leaves the page blank without a logic.
    bindLogic(logicAs<VuvorozoAddDeskTopLogic>());
}

QLineEdit* VuvoRozoAddDeskTopPage::nameField() const {
    return findChild<QLineEdit*>(QStringLiteral("templateName"));
}

VuvorozoAddDeskTopLogic* VuvoRozoAddDeskTopPage::addLogic() const {
    return logicAs<VuvorozoAddDeskTopLogic>();
}

void VuvoRozoAddDeskTopPage::builderAppBar(QWidget* bar, QHBoxLayout* row) {
    addBarLead(row, bar);
    row->addSpacing(Wi(30));
    QPointer<VuvoRozoAddDeskTopPage> self(this);
    // kept: the name keeps its text, focus and caret while the bar refreshes
    auto* name = keep(QStringLiteral("desk.templateName"), bar, [self](QWidget* p) {
        auto* e = new QLineEdit(p);
        e->setObjectName(QStringLiteral("templateName"));
        e->setMaxLength(kNameMaxLength);
        e->setPlaceholderText(QStringLiteral("在此输入模板名称"));
        e->setFrame(false);
        if (self && self->addLogic())
            e->setText(self->addLogic()->state().templateName);
        // Each edit goes straight into the state, so the submit button need not read the field.
        // The text set above comes before this connection and is not written back.
        QObject::connect(e, &QLineEdit::textChanged, e, [self](const QString& text) {
            if (self && self->addLogic())
                self->addLogic()->state().templateName = text;
        });
        return e;
    });
    name->setFixedWidth(Wi(220));
    row->addWidget(name);
    row->addStretch(1);
    addBarTail(row, bar);
    auto* submit = new DeskTopButton(DeskTopButton::Kind::theme, QString(), QStringLiteral("提交模板"), bar);
    submit->setObjectName(QStringLiteral("submit"));
    connect(submit, &QAbstractButton::clicked, this, [self] {
        if (self && self->addLogic())
            self->addLogic()->templateCommand(TemplateCommand::create);
    });
    row->addWidget(submit);
}

QWidget* VuvoRozoAddDeskTopPage::builderOrder(BottomMenu menu, QWidget* parent) {
    VuvoRozoDesktopLogicMixin* logic = deskLogic();
    if (!logic)
        return nullptr;
    // Source panels come first; null means the menu has none, and the shared order panels take
    // over.
    if (QWidget* source = sourceOrder(menu, parent))
        return source;
    return DesktopOrderPanels::drawer(menu, *logic, parent);
}

void VuvoRozoAddDeskTopPage::builderRailFooter(QVBoxLayout* col) {
    VuvorozoAddDeskTopLogic* logic = addLogic();
    if (!logic || !logic->state().templateDetail)
        return; // a new template has no template menu
    QPointer<VuvoRozoAddDeskTopPage> self(this);
    for (const MenuEntity& entry : logic->state().templateMenu) {
        DeskTopButton* b = railButton(entry, col->parentWidget(), false);
        b->setDanger(entry.menuType == BottomMenu::delete_);
        // Any entry other than delete is run as copy, so a new kind of entry in templateMenu needs
        // its own case here.
        const TemplateCommand command =
            entry.menuType == BottomMenu::delete_ ? TemplateCommand::remove : TemplateCommand::copy;
        connect(b, &QAbstractButton::clicked, this, [self, command] {
            if (self && self->addLogic())
                self->addLogic()->templateCommand(command);
        });
        col->addWidget(b, 0, Qt::AlignHCenter);
    }
}
