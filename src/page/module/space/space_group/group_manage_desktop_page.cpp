/*
 * Shows one kind's groups as rows with rename and delete buttons and a drag icon, with a button
 * for a new group below. The constructor finds or registers the controller and starts its load;
 * build() then lays out whatever state.tags holds at that moment. A row's button lends the
 * controller its index through state.selectIndex for the length of one call, and a drop is passed
 * to handleReorder() followed by a rebuild. Deletion asks first and looks the group up again by id
 * once confirmed.
 */
#include "page/module/space/space_group/group_manage_desktop_page.h"

#include "page/module/space/space_group/group_manage_logic.h"
#include "page/module/space/space_group/space_dialog_parts.h"
#include "page/module/space/space_group/space_group_reorder_list.h"
#include "page/module/space/space_list/space_asset_cards.h"
#include "res/screen_util.h"
#include "res/ui_decorations.h"
#include "widget/dialog_route.h"
#include "widget/ui_button.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QWidget* groupManageRow(const SpaceCollectionsEntity& g, QWidget* parent, std::function<void()> onEdit,
                        std::function<void()> onDelete) {
    // The false keeps the row in its unchosen look; this list marks no selection.
    auto* row = new SpaceDialogParts::GroupRow(false, parent);
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(Wi(12), 0, Wi(12), 0);
    lay->setSpacing(Wi(10));
    auto iconButton = [row](const QString& path, const QString& name, std::function<void()> action) {
        auto* b = new QToolButton(row);
        b->setObjectName(name);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setIcon(QIcon(SpaceIcons::pixmap(path, QSizeF(W(18), W(18)), row->devicePixelRatioF())));
        b->setIconSize(QSize(Wi(18), Wi(18)));
        b->setFixedSize(Wi(24), Wi(24));
        // The row is the context object, so the connection ends with the row and the action cannot
        // run after it.
        QObject::connect(b, &QToolButton::clicked, row, [action] { action(); });
        return b;
    };
    lay->addWidget(iconButton(QStringLiteral("assets/images/svg/common/text_edit2.svg"),
                              QStringLiteral("rename"), std::move(onEdit)));
    lay->addWidget(iconButton(QStringLiteral("assets/images/svg/card/desktop/icon_delete.svg"),
                              QStringLiteral("delete"), std::move(onDelete)));
    // Stretch 1 hands the title the spare width, which pushes the drag icon to the right edge.
    lay->addWidget(SpaceDialogParts::elidedTitle(g.title.value_or(QString()), row, false), 1);
    QLabel* drag = SpaceDialogParts::icon(QStringLiteral("assets/images/svg/common/drag_tag.svg"), 18, row);
    // Lets the mouse through to what lies under the icon, so that the icon does not swallow a
    // press meant to start a drag.
    drag->setAttribute(Qt::WA_TransparentForMouseEvents);
    lay->addWidget(drag);
    return row;
}
} // namespace

GroupManageDesktopPage::GroupManageDesktopPage(SpaceEnum kind, std::shared_ptr<const SpaceActions> deps,
                                               QWidget* parent)
    : Page(parent) {
    // Registers the icon resources by hand: when they sit in a static library, the linker may
    // otherwise drop their initializer.
    Q_INIT_RESOURCE(space_assets);
    setObjectName(QStringLiteral("groupManageDesktopPage"));
    setFixedSize(Wi(kWidth), Wi(kHeight));
    // A controller found here keeps the deps it was made with, and the ones passed in go unused.
    GroupManageLogic* logic = Get::find<GroupManageLogic>();
    if (!logic)
        logic = &Get::put<GroupManageLogic>(std::make_unique<GroupManageLogic>(std::move(deps)));
    m_logic = logic;
    setLogic(logic);
    // The load answers later, so the first build can run with the tags the controller already
    // holds; a newly made one has none.
    logic->open(kind);
}

void GroupManageDesktopPage::open(SpaceEnum kind, std::shared_ptr<const SpaceActions> deps) {
    // The factory captures by reference and is valid only while this call runs.
    DialogRoute::open([&] { return new GroupManageDesktopPage(kind, deps); });
}

void GroupManageDesktopPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    UiDecorations::whiteRoundedDesktop().paint(p, QRectF(rect()));
}

void GroupManageDesktopPage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, Wi(20));
    col->setSpacing(0);
    col->addWidget(SpaceDialogParts::header(QStringLiteral("分组管理"), this, [] { DialogRoute::back(); }));
    // With the controller gone, the dialog is left with its header, so it can still be closed.
    if (!m_logic)
        return;
    auto* list = new SpaceGroupReorderList(this, true);
    m_list = list;
    // The callbacks below can outlive the page, so they hold this weak pointer and test it instead
    // of using this.
    QPointer<GroupManageDesktopPage> self(this);
    const QList<SpaceCollectionsEntity>& tags = m_logic->state.tags;
    for (int i = 0; i < tags.size(); ++i) {
        auto* item = new QListWidgetItem(list);
        // The width is the dialog's 508 less the 20 on each side set on the body layout below: 468
        // before scaling. The height of 44 equals the fixed height of GroupRow.
        item->setSizeHint(QSize(Wi(kWidth - 40), Wi(44)));
        QWidget* row = groupManageRow(
            tags.at(i), list->viewport(),
            [self, i] {
                if (!self || !self->m_logic)
                    return;
                // onEditGroup() reads the index before it returns, so it can be set for this one
                // call and then reset. i is the row's place when it was built and is right as long
                // as the rows match state.tags.
                self->m_logic->state.selectIndex = i;
                self->m_logic->onEditGroup(); // the text dialog keeps the group's id
                self->m_logic->state.selectIndex = -1;
            },
            [self, i] {
                if (self)
                    self->confirmDelete(i);
            });
        list->setItemWidget(item, row);
    }
    list->onDrop = [self](int from, int gap) {
        // the list is rebuilt after the drop has finished, not inside it
        QTimer::singleShot(0, self, [self, from, gap] {
            if (!self || !self->m_logic)
                return;
            // handleReorder() does not call update(), so the page is rebuilt here. That also
            // renews the index captured by each row's buttons, which the move has made stale.
            self->m_logic->handleReorder(from, gap);
            self->rebuild();
        });
    };
    auto* body = new QHBoxLayout;
    body->setContentsMargins(Wi(20), 0, Wi(20), 0);
    body->addWidget(list);
    col->addLayout(body, 1);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(Wi(20), Wi(12), Wi(20), 0);
    bottom->addStretch(1);
    UiButton* add = SpaceDialogParts::outlinedButton(QStringLiteral("新建分组"), this);
    connect(add, &QAbstractButton::clicked, m_logic, &GroupManageLogic::onAddGroup);
    bottom->addWidget(add);
    col->addLayout(bottom);
}

void GroupManageDesktopPage::confirmDelete(int row) {
    if (!m_logic || row < 0 || row >= m_logic->state.tags.size())
        return;
    const qint64 id = m_logic->state.tags.at(row).id.value_or(0);
    // The answer works on the controller and not on the page, so it still holds when the page has
    // been rebuilt or closed meanwhile.
    QPointer<GroupManageLogic> logic(m_logic);
    m_logic->deps()->confirm(SpaceConfirm{QStringLiteral("删除分组"),
                                          QStringLiteral("删除后分组内的文件将移到“全部”"),
                                          QStringLiteral("取消"), QStringLiteral("确定")},
                             [logic, id] {
                                 if (!logic)
                                     return;
                                 // the rows may have changed while the question was open: the group is found
                                 // by id
                                 for (int i = 0; i < logic->state.tags.size(); ++i)
                                     if (logic->state.tags.at(i).id.value_or(0) == id) {
                                         // Example: the question was asked for the third group,
                                         // index 2; if the first one has vanished since, the
                                         // search stops at index 1 and that index is used.
                                         // onDeleteGroup() takes the id out before it returns, so
                                         // the reset below cannot disturb the deletion.
                                         logic->state.selectIndex = i;
                                         logic->onDeleteGroup();
                                         logic->state.selectIndex = -1; // the desktop list shows no selection
                                         return;
                                     }
                             });
}

GroupManageLogic* GroupManageDesktopPage::groupLogic() const {
    return m_logic;
}

QListWidget* GroupManageDesktopPage::list() const {
    return m_list;
}
