/*
 * Shows the accounts bound on one platform as a column of rows, or an empty view when the list has
 * no items. The page takes the registered logic, or registers one itself, and listens to the
 * logic's list so that a change redraws just the rows section. Taps on the add row and on the
 * delete icons go to the logic; the page doesn't edit the list. Rows and icons are found again by
 * object name, so the names given in buildRows() have to match the lookups.
 */
#include "page/tabbar/tabbar_mine/platform_account_manager/platform_binding_list/platform_binding_list_page.h"

#include "common/router/router.h"
#include "page/tabbar/tabbar_mine/platform_account_manager/platform_binding_list/platform_binding_list_logic.h"
#include "page/tabbar/tabbar_mine/platform_account_manager/platform_row_button.h"
#include "res/screen_util.h"
#include "widget/page_parts.h"
#include "widget/refresh/ui_empty_component.h"
#include "widget/ui_icon_button.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"
#include "widget/ui_scaffold.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
const QString kBindingRowsSection = QStringLiteral("rows");
const QColor kBindingListText = QColor::fromRgb(0x33, 0x33, 0x33);

UiLoadImage::Args bindingListSvg(const QString& asset, double size) {
    UiLoadImage::Args a;
    a.url = asset;
    a.loadType = LoadType::svg;
    a.width = W(size);
    a.height = W(size);
    a.placeholder = QString();
    return a;
}

// Without a router the logic is still made, with an invalid QVariant in place of the route's
// arguments.
std::unique_ptr<PlatformBindingListLogic> makeBindingListLogic() {
    Router* r = Router::instance();
    return std::make_unique<PlatformBindingListLogic>(r ? r->arguments() : QVariant(), MineActions::real(),
                                                      MineNavigator::router());
}
} // namespace

// A logic that is already registered stays in place, so a second call doesn't discard its state.
void PlatformBindingListBinding::dependencies() {
    if (!Get::isRegistered<PlatformBindingListLogic>())
        Get::put<PlatformBindingListLogic>(makeBindingListLogic());
}

PlatformBindingListPage::PlatformBindingListPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("PlatformBindingListPage"));
    m_logic = logicAs<PlatformBindingListLogic>();
    // Covers a page created without its binding: m_logic must be set before the listener and the
    // first rebuild below use it.
    if (!m_logic)
        m_logic = &Get::put<PlatformBindingListLogic>(makeBindingListLogic());
    setLogic(m_logic);
    // The title is read in build(), outside this section, so this refresh leaves it as it was.
    m_logic->state.list.listen(this, [this] { refresh({kBindingRowsSection}); });
    rebuild();
}

QList<PlatformRowButton*> PlatformBindingListPage::rows() const {
    return PlatformRowButton::rowsOf(this);
}

// Null has two causes: no row carries that index, or the row has no child named "delete", as with
// the add row.
QAbstractButton* PlatformBindingListPage::deleteButton(int index) const {
    PlatformRowButton* row = findChild<PlatformRowButton*>(QStringLiteral("row%1").arg(index));
    return row ? row->findChild<QAbstractButton*>(QStringLiteral("delete")) : nullptr;
}

QWidget* PlatformBindingListPage::emptyView() const {
    return findChild<UiEmptyComponent*>();
}

void PlatformBindingListPage::build() {
    if (!m_logic)
        return;
    QVBoxLayout* col = nullptr;
    QWidget* body = PageParts::body(&col, QMargins(Wi(16), Wi(12), Wi(16), Wi(12)));
    // The stretch of 1 hands the body's free height to the section, so the empty view has room to
    // fill.
    col->addWidget(section(kBindingRowsSection, body, [this](QWidget* host) { buildRows(host); }), 1);

    UiScaffold::Args a;
    a.title = m_logic->state.name;
    a.backgroundColor = Qt::white;
    a.body = body;
    PageParts::fill(this, a);
}

void PlatformBindingListPage::buildRows(QWidget* host) {
    // A local QPointer can be captured by value in the delete handler, which then tests the logic
    // without going through the page.
    QPointer<PlatformBindingListLogic> guard(m_logic);
    if (!guard)
        return;
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const std::vector<PlatformBindingItemEntity>& items = guard->state.list();
    if (items.empty()) {
        col->addWidget(new UiEmptyComponent(EmptyPageType::noData, {}, host), 1);
        return;
    }
    const bool apple = guard->state.platform == QStringLiteral("apple");
    const int count = static_cast<int>(items.size());
    for (int i = 0; i < count; ++i) {
        // A separator goes before each row but the first, so 3 rows get 2 separators and none
        // hangs at either end.
        if (i > 0)
            col->addWidget(PlatformRowButton::separator(host));
        const PlatformBindingItemEntity& item = items[size_t(i)];
        auto* row =
            new PlatformRowButton(PlatformRowButton::listCorners(i, count), QMargins(14, 12, 18, 12), host);
        // Numbers must run from 0 without gaps, because rowsOf() stops at the first name it can't
        // find.
        row->setObjectName(QStringLiteral("row%1").arg(i));
        QHBoxLayout* l = row->row();
        // An item without a binding is drawn as an add row too, which is what makes the
        // dereference in the else branch valid.
        if (item.isAdd || !item.bindingEntity) {
            row->setCursor(Qt::PointingHandCursor);
            auto* add = new UiLoadImage(
                bindingListSvg(QStringLiteral("assets/images/svg/mine/icon_platform_bind_add.svg"), 34), row);
            add->setObjectName(QStringLiteral("add"));
            l->addWidget(add);
            l->addStretch(1);
            // The logic is the receiver, so Qt drops this connection when the logic is destroyed.
            connect(row, &QAbstractButton::clicked, guard, &PlatformBindingListLogic::bindTap);
        } else {
            const AuthPlatformBindingEntity& account = *item.bindingEntity;
            UiLoadImage::Args pic;
            // Accounts on this platform show a fixed icon; their avatarUrl isn't read.
            if (apple) {
                pic = bindingListSvg(QStringLiteral("assets/images/svg/login/icon_apple.svg"), 34);
            } else {
                pic.placeholder = QStringLiteral("assets/images/img/common/icon_avatar_placeholder.png");
                const QString avatar = account.avatarUrl.value_or(QString());
                // Without an avatar neither the url nor the network load type is set, which leaves
                // the placeholder as the one picture named.
                if (!avatar.isEmpty()) {
                    pic.url = avatar;
                    pic.loadType = LoadType::network;
                }
                pic.width = W(34);
                pic.height = W(34);
                pic.fit = BoxFit::cover;
            }
            // Half of the 34 side, which turns the square picture into a circle.
            pic.radius = W(17);
            auto* picture = new UiLoadImage(pic, row);
            picture->setObjectName(QStringLiteral("picture"));
            l->addWidget(picture);
            l->addSpacing(Wi(12));
            auto* name = new UiLabel(account.nickname.value_or(QString()),
                                     TextStyle{kBindingListText, sp(14), 400, {}}, row);
            name->setObjectName(QStringLiteral("nickname"));
            // Nicknames are free text: with automatic format detection a name like "<b>x</b>"
            // would be shown as bold x instead of as typed.
            name->setTextFormat(Qt::PlainText);
            l->addWidget(name);
            l->addStretch(1);
            auto* del = new UiIconButton(
                bindingListSvg(QStringLiteral("assets/images/svg/mine/icon_platform_bind_delete.svg"), 20),
                {}, row);
            del->setObjectName(QStringLiteral("delete"));
            del->setCursor(Qt::PointingHandCursor);
            // The index is fixed when the row is built. It stays right because a change of the
            // list rebuilds the rows with new indices.
            connect(del, &QAbstractButton::clicked, this, [guard, i] {
                if (guard)
                    guard->deleteTapAtIndex(i);
            });
            l->addWidget(del);
        }
        col->addWidget(row);
    }
    // Takes up the spare height, so a short list stays at the top.
    col->addStretch(1);
}

PlatformBindingListLogic* PlatformBindingListPage::listLogic() const {
    return m_logic;
}
