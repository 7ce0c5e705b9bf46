/*
 * Lets the user add, mark, reorder, rename and delete the groups of one kind. The page holds no
 * group data: build() reads the logic's state and creates the widgets from it, and taps and drops
 * go back to the logic. With no groups it shows just the add button in the middle; otherwise a
 * list with the button below it. A marked row also brings up the bottom bar. The widget pointers
 * in the page describe the latest build only.
 */
#include "page/module/space/space_phone/group_manage_page.h"

#include "page/module/space/space_group/group_manage_logic.h"
#include "page/module/space/space_group/space_dialog_parts.h"
#include "page/module/space/space_group/space_group_reorder_list.h"
#include "page/module/space/space_home/space_header.h"
#include "page/module/space/space_home/space_phone_parts.h"
#include "page/module/space/space_list/space_asset_cards.h"
#include "page/module/space/space_routes.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_text_styles.h"
#include "widget/ui_label.h"
#include "widget/ui_scaffold.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// "新建分组": a fully rounded light grey button with the add icon.
class GroupAddButton : public QAbstractButton {
public:
    explicit GroupAddButton(QWidget* parent)
        : QAbstractButton(parent) {
        setObjectName(QStringLiteral("新建分组"));
        setText(QStringLiteral("新建分组"));
        setCursor(Qt::PointingHandCursor);
        setFixedSize(Wi(140), Wi(44));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(Wi(6));
        row->addStretch(1);
        row->addWidget(
            SpaceHeader::iconLabel(QStringLiteral("assets/images/svg/common/add_source2.svg"), 18, this));
        auto* label = new UiLabel(QStringLiteral("新建分组"), UiTextStyles::textBlack14Style(), this);
        // Clicks on the caption must fall through to the button, or its clicked signal would not
        // fire there.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label);
        row->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF5, 0xF5, 0xF7));
        // A radius of half the height gives round ends at any scale: 44 high means a radius of 22.
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

// The drag mark in the theme colour for the marked row.
QLabel* groupDragMark(bool chosen, QWidget* parent) {
    QLabel* mark =
        SpaceHeader::iconLabel(QStringLiteral("assets/images/svg/common/drag_tag.svg"), 18, parent);
    if (chosen) {
        // The tint is painted on a copy of the pixmap, which is why it has to be set on the label
        // again afterwards.
        QPixmap pm = mark->pixmap();
        QPainter p(&pm);
        // SourceIn keeps the icon's alpha and replaces its colour, so the fill shows only where
        // the icon has pixels.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(pm.rect(), ThemeConfig::primaryColor());
        // The painter must let go of the pixmap before the label takes it.
        p.end();
        mark->setPixmap(pm);
    }
    return mark;
}
} // namespace

GroupManagePage::GroupManagePage(QWidget* parent)
    : Page(parent) {
    Q_INIT_RESOURCE(space_assets);
    setObjectName(QStringLiteral("groupManagePage"));
    // The logic may be null; build() then shows the scaffold with an empty body.
    m_logic = logicAs<GroupManageLogic>();
    if (m_logic)
        setLogic(m_logic);
}

QWidget* GroupManagePage::row(int index) const {
    // Null while there are no groups, since no list is built then, and for an index outside 0 to
    // count - 1.
    if (!m_list || index < 0 || index >= m_list->count())
        return nullptr;
    return m_list->itemWidget(m_list->item(index));
}

QWidget* GroupManagePage::makeAddButton(QWidget* parent) {
    auto* add = new GroupAddButton(parent);
    QPointer<GroupManageLogic> logic(m_logic);
    connect(add, &QAbstractButton::clicked, this, [logic] {
        if (!logic)
            return;
        // The mark is cleared before the new group is asked for, so adding starts with no row
        // selected.
        logic->clearSelect();
        logic->onAddGroup();
    });
    m_add = add;
    return add;
}

void GroupManagePage::build() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // Each branch below sets only the widgets it creates. Without the reset, the accessors could
    // return widgets of an earlier build, for instance a list after the last group was deleted.
    m_add = nullptr;
    m_list = nullptr;
    m_bottom = nullptr;
    auto* body = new QWidget;
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(0);
    QWidget* bottomBar = nullptr;
    if (m_logic) {
        const GroupManageState& s = m_logic->state;
        QPointer<GroupManageLogic> logic(m_logic);
        if (s.tags.isEmpty()) {
            bl->addStretch(1);
            bl->addWidget(makeAddButton(body), 0, Qt::AlignHCenter);
            bl->addStretch(1);
        } else {
            auto* scroll = new QScrollArea(body);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->viewport()->setAutoFillBackground(false); // the page's white shows through
            auto* content = new QWidget;
            content->setAutoFillBackground(false);
            auto* cl = new QVBoxLayout(content);
            cl->setContentsMargins(Wi(14), Wi(10), Wi(14), Wi(10));
            cl->setSpacing(Wi(16));
            auto* list = new SpaceGroupReorderList(content, false);
            // The list is given its full height below, so the outer scroll area does the scrolling
            // and the add button moves along with the rows.
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            for (int i = 0; i < s.tags.size(); ++i) {
                const bool chosen = i == s.selectIndex;
                auto* item = new QListWidgetItem(list);
                item->setSizeHint(QSize(Wi(300), Wi(44)));
                auto* r = new SpaceDialogParts::GroupRow(chosen, list->viewport());
                r->setObjectName(QStringLiteral("groupRow%1").arg(i));
                r->setChosenFill(QColor(0xED, 0xF3, 0xFD));
                auto* rl = new QHBoxLayout(r);
                rl->setContentsMargins(Wi(12), 0, Wi(12), 0);
                rl->addSpacing(Wi(18)); // balances the drag mark, so the title stays centred
                rl->addWidget(
                    SpaceDialogParts::elidedTitle(s.tags.at(i).title.value_or(QString()), r, chosen), 1);
                rl->addWidget(groupDragMark(chosen, r));
                // The index is fixed when the row is built, so it matches the state only until the
                // groups change and the page is rebuilt.
                r->onTap = [logic, i] {
                    if (logic)
                        logic->setSelectIndex(i);
                };
                // The list takes ownership of the row widget and ties it to the item; row() gets
                // it back through itemWidget.
                list->setItemWidget(item, r);
            }
            QPointer<GroupManagePage> self(this);
            list->onDrop = [self](int from, int gap) {
                // the list is rebuilt after the drop has finished, not inside it
                QTimer::singleShot(0, self, [self, from, gap] {
                    // The timer fires in a later turn of the event loop, and the page or its logic
                    // may be gone by then.
                    if (!self || !self->m_logic)
                        return;
                    // The new order goes into the logic first, because rebuild() draws whatever
                    // the state holds.
                    self->m_logic->handleReorder(from, gap);
                    self->rebuild();
                });
            };
            // Spacing counts on both sides of an item. Three rows of 44 with a spacing of 8 give 3
            // * (44 + 16) + 2 = 182. A change to the row height must be made here and in the size
            // hint above.
            list->setFixedHeight(s.tags.size() * (Wi(44) + 2 * list->spacing()) + 2);
            m_list = list;
            cl->addWidget(list);
            cl->addWidget(makeAddButton(content), 0, Qt::AlignHCenter);
            cl->addStretch(1);
            // The scroll area becomes the owner of content and everything in it.
            scroll->setWidget(content);
            bl->addWidget(scroll, 1);
        }
        // An index of -1 means no row is marked. The bar then stays out, and both bottomBar and
        // m_bottom remain null.
        if (s.selectIndex != -1) {
            WidgetBottomOrder* bar = WidgetBottomOrder::renameDelete(
                [logic] {
                    if (logic)
                        logic->onDeleteGroup();
                },
                [logic] {
                    if (logic)
                        logic->onEditGroup();
                });
            m_bottom = bar;
            bottomBar = bar;
        }
    }
    UiScaffold::Args a;
    a.title = SpaceRoutes::groupManagePage.title;
    a.body = body;
    a.bottomBar = bottomBar;
    col->addWidget(new UiScaffold(a, this));
}

// Qt passes a mouse event up to the parent when a child ignores it, which is how taps on empty
// space arrive here. With nothing marked the logic is left alone.
void GroupManagePage::mouseReleaseEvent(QMouseEvent* e) {
    // a tap that no control took clears the mark
    if (e->button() == Qt::LeftButton && m_logic && m_logic->state.selectIndex != -1)
        m_logic->clearSelect();
    Page::mouseReleaseEvent(e);
}

// Null when no logic was found at construction.
GroupManageLogic* GroupManagePage::groupLogic() const {
    return m_logic;
}

QAbstractButton* GroupManagePage::addButton() const {
    return m_add;
}

// Null when the latest build had no groups.
SpaceGroupReorderList* GroupManagePage::list() const {
    return m_list;
}

// Null unless a row was marked at the latest build.
WidgetBottomOrder* GroupManagePage::bottomOrder() const {
    return m_bottom;
}
