/*
 * Shows the target groups of a move as tappable rows and passes the choice to its controller.
 * open() makes the dialog first and gives the controller its close function afterwards, because
 * the overlay id is known only then. build() draws the rows from the controller's state, the
 * chosen one highlighted. A tap on a row selects it, while a tap on empty space clears the choice.
 */
#include "page/module/space/space_group/group_manage_dialog.h"

#include "common/base/overlay_host.h"
#include "page/module/space/space_group/group_move_logic.h"
#include "page/module/space/space_group/space_dialog_parts.h"
#include "res/screen_util.h"
#include "widget/dialog_route.h"
#include "widget/ui_button.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

GroupManageDialog::GroupManageDialog(SpaceMoveRequest request, std::shared_ptr<const SpaceActions> deps,
                                     QWidget* parent)
    : Page(parent) {
    Q_INIT_RESOURCE(space_assets);
    setObjectName(QStringLiteral("groupManageDialog"));
    setFixedSize(Wi(kWidth), Wi(kHeight));
    // Each dialog registers a controller of its own, since it carries this request's items and
    // target groups.
    auto& logic = Get::put<GroupManageDialogLogic>(
        std::make_unique<GroupManageDialogLogic>(std::move(request), std::move(deps)));
    m_logic = &logic;
    setLogic(&logic);
}

void GroupManageDialog::open(SpaceMoveRequest request, std::shared_ptr<const SpaceActions> deps) {
    // Read before the factory runs, because the factory moves the request away. For the same
    // reason the factory is good for a single call.
    const bool sheet = request.asBottomSheet;
    QPointer<GroupManageDialog> made;
    auto make = [&] {
        made = new GroupManageDialog(std::move(request), deps);
        return made.data();
    };
    const int id = sheet ? DialogRoute::showBottomSheet(make) : DialogRoute::open(make);
    // made is filled by the factory, and being a weak pointer it is null if the dialog was not
    // made or is already gone.
    if (made && made->m_logic)
        made->m_logic->close = [id] {
            // this dialog only, even when another one shows above it
            if (OverlayHost* host = OverlayHost::instance())
                host->dismiss(id);
        };
}

QList<QWidget*> GroupManageDialog::rows() const {
    QList<QWidget*> out;
    for (QWidget* w : findChildren<QWidget*>(QStringLiteral("targetRow")))
        out << w;
    // Sorted by the "row" number that build() sets, so the result does not depend on the order of
    // the child widgets. The comparison is numeric: row 10 comes after row 9.
    std::sort(out.begin(), out.end(),
              [](QWidget* a, QWidget* b) { return a->property("row").toInt() < b->property("row").toInt(); });
    return out;
}

void GroupManageDialog::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new SpaceDialogBox(this);
    m_box = box;
    outer->addWidget(box);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, Wi(20));
    col->setSpacing(0);
    col->addWidget(SpaceDialogParts::header(QStringLiteral("移动到"), box, [] { DialogRoute::back(); }));
    if (!m_logic)
        return;
    QPointer<GroupManageDialogLogic> logic(m_logic);
    // Taps can arrive after the controller has gone, so the handlers hold a weak pointer and then
    // do nothing.
    box->onBlankTap = [logic] {
        if (logic)
            logic->clearSelect();
    };

    auto* scroll = new QScrollArea(box);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content fills the viewport even with few rows. The space below them, kept by the stretch
    // at the end, is therefore still content and takes blank taps.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new SpaceDialogBox;
    content->setAutoFillBackground(false);
    // The content covers the box inside the scroll area, so it needs the same handler; the box's
    // own one serves the space around it.
    content->onBlankTap = box->onBlankTap;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(Wi(20), 0, Wi(20), 0);
    rows->setSpacing(Wi(8));
    const GroupManageDialogState& s = m_logic->state;
    for (int i = 0; i < s.tags.size(); ++i) {
        const bool chosen = i == s.selectIndex;
        auto* row = new SpaceDialogParts::GroupRow(chosen, content);
        row->setObjectName(QStringLiteral("targetRow"));
        row->setProperty("row", i);
        row->setProperty("chosen", chosen);
        row->setCursor(Qt::PointingHandCursor);
        auto* lay = new QHBoxLayout(row);
        lay->setContentsMargins(Wi(12), 0, Wi(12), 0);
        lay->addWidget(SpaceDialogParts::elidedTitle(s.tags.at(i).title.value_or(QString()), row, chosen));
        // GroupRow accepts the release before it calls this, so the event does not travel on to
        // the content, whose blank tap would clear the choice just made.
        row->onTap = [logic, i] {
            if (logic)
                logic->select(i);
        };
        rows->addWidget(row);
    }
    rows->addStretch(1);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(Wi(20), Wi(12), Wi(20), 0);
    bottom->setSpacing(Wi(12));
    bottom->addStretch(1);
    UiButton* add = SpaceDialogParts::outlinedButton(QStringLiteral("新建分组"), box);
    // The controller is the receiver, so Qt drops this connection and the one below when it is
    // destroyed.
    connect(add, &QAbstractButton::clicked, logic, &GroupManageDialogLogic::onAddGroup);
    bottom->addWidget(add);
    UiButton* ok = SpaceDialogParts::themeButton(QStringLiteral("确定"), box);
    connect(ok, &QAbstractButton::clicked, logic, &GroupManageDialogLogic::onMoveGroup);
    bottom->addWidget(ok);
    col->addLayout(bottom);
}

GroupManageDialogLogic* GroupManageDialog::moveLogic() const {
    return m_logic;
}
