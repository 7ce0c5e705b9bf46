/*
 * Builds the settings page from two named sections, the rows and the bottom button, around a
 * MineSettingLogic that holds the state. Taps go to the logic; changes come back through listeners
 * on the cache size and the login state, which refresh only the sections they affect. A refreshed
 * section runs its builder again, so what must survive, such as the switch position, lives in the
 * logic and not in the widgets. The constructor therefore sets the logic and the listeners before
 * the first build.
 */
#include "page/tabbar/tabbar_mine/mine_setting/mine_setting_page.h"

#include "common/global/global_bloc.h"
#include "page/tabbar/tabbar_mine/mine_item_widget.h"
#include "page/tabbar/tabbar_mine/mine_routes.h"
#include "page/tabbar/tabbar_mine/mine_setting/mine_setting_logic.h"
#include "res/screen_util.h"
#include "res/ui_button_style.h"
#include "widget/page_parts.h"
#include "widget/painted_widget.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"
#include "widget/ui_scaffold.h"
#include "widget/ui_switch.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
// An unscaled design value: the rows scale it when they paint, and the white card applies W()
// itself.
constexpr double kSettingRadius = 8;
const QColor kSettingDivider = QColor::fromRgb(0xEE, 0xEE, 0xEE);

CornerRadii settingCorners(MineSettingLogic::Corners c) {
    using C = MineSettingLogic::Corners;
    // A place of top gives radii 8, 8, 0, 0, all gives 8 on every corner, and none leaves both
    // tests false and so all corners square.
    return MineItemWidget::radii(c == C::top || c == C::all, c == C::bottom || c == C::all, kSettingRadius);
}

// A white card rounded on all corners.
PaintedWidget* settingWhiteCard(QWidget* parent) {
    return new PaintedWidget(
        [](QPainter& p, const QRectF& r) {
            // The path is made from the rectangle passed at paint time, so the card follows its
            // size.
            p.fillPath(BoxDecoration::roundedPath(r, CornerRadii::all(W(kSettingRadius))), Qt::white);
        },
        parent);
}
} // namespace

void MineSettingBinding::dependencies() {
    // An instance that is already registered is kept, so its state is not replaced when the
    // binding runs again.
    if (!Get::isRegistered<MineSettingLogic>())
        Get::put<MineSettingLogic>(
            std::make_unique<MineSettingLogic>(MineActions::real(), MineNavigator::router()));
}

MineSettingPage::MineSettingPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("MineSettingPage"));
    m_logic = logicAs<MineSettingLogic>();
    // Covers a page created without its binding having run: it registers a logic with the same
    // real actions and router.
    if (!m_logic)
        m_logic = &Get::put<MineSettingLogic>(
            std::make_unique<MineSettingLogic>(MineActions::real(), MineNavigator::router()));
    setLogic(m_logic);
    // Only the row for clearing the cache shows the size, but it belongs to the rows section, so
    // that whole section is refreshed.
    m_logic->state.cacheSize.listen(this, [this] { refresh({QStringLiteral("sections")}); });
    if (GlobalBloc* bloc = Get::find<GlobalBloc>())
        bloc->state().isLogin.listen(this, [this] {
            // Login changes both parts: the number of account rows, and the button's text and
            // colour.
            refresh({QStringLiteral("sections"), QStringLiteral("bottom")});
        });
    rebuild();
}

void MineSettingPage::build() {
    if (!m_logic)
        return;
    MineSettingLogic* logic = m_logic;

    QVBoxLayout* col = nullptr;
    QWidget* body = PageParts::body(&col, QMargins(Wi(14), Wi(12), Wi(14), Wi(12)));

    // The builder can run again after build() has returned, so it captures the logic pointer by
    // value and no local by reference.
    QWidget* sections = section(QStringLiteral("sections"), body, [this, logic](QWidget* host) {
        auto* l = new QVBoxLayout(host);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        auto addRow = [host, l, logic](const QString& title, MineSettingLogic::Corners corners,
                                       std::function<void(MineSettingLogic&)> action, const QString& value) {
            MineItemWidget::Args a;
            a.title = title;
            a.value = value;
            a.radii = settingCorners(corners);
            a.valueColor = QColor::fromRgb(0x99, 0x99, 0x9A);
            auto* row = new MineItemWidget(a, host);
            // The title doubles as the object name, so a lookup by name depends on the shown text,
            // and changing one changes the other.
            row->setObjectName(title);
            QPointer<MineSettingLogic> guard(logic);
            // The host is the context object, so the connection ends with the section's widgets.
            // The action is copied into the lambda because addRow's parameter is gone by the time
            // of a click.
            QObject::connect(row, &QAbstractButton::clicked, host, [guard, action] {
                if (guard)
                    action(*guard);
            });
            l->addWidget(row);
        };
        auto divider = [host, l] { l->addWidget(mineDivider(0.3, 18, kSettingDivider, host)); };
        // Asked for inside the builder, so every refresh takes the rows from the current login
        // state.
        const auto account = MineSettingLogic::accountRows();
        for (size_t i = 0; i < account.size(); ++i) {
            // Lines go between rows only: one row gets none, two rows get one, before index 1.
            if (i > 0)
                divider();
            addRow(account[i].title, account[i].corners, account[i].action, {});
        }
        l->addSpacing(Wi(12));

        auto* switchRow = settingWhiteCard(host);
        switchRow->setObjectName(QStringLiteral("消息通知"));
        // Matches the default row height of 54 and the side margins of 18 and 16, so this
        // hand-built row lines up with the MineItemWidget rows.
        switchRow->setFixedHeight(Wi(54));
        auto* sl = new QHBoxLayout(switchRow);
        sl->setContentsMargins(Wi(18), 0, Wi(16), 0);
        sl->addWidget(new UiLabel(QStringLiteral("消息通知"),
                                  TextStyle{QColor::fromRgb(0x33, 0x33, 0x33), sp(13), {}, {}}, switchRow));
        sl->addStretch(1);
        QPointer<MineSettingLogic> guard(logic);
        // Starts from the remembered choice, so a refresh caused by the cache size does not flip
        // the switch back. The pointer is set anew on each run of the builder, so do not keep an
        // old one across a refresh.
        m_switch = new UISwitch(logic->switchValue(), [guard](bool v) {
            if (guard)
                guard->messageSwitch(v);
        });
        // The switch is created without a parent; from here the row owns it and deletes it with
        // the section.
        m_switch->setParent(switchRow);
        m_switch->setFixedSize(Wi(48), Wi(22));
        sl->addWidget(m_switch);
        l->addWidget(switchRow);
        l->addSpacing(Wi(12));

        addRow(QStringLiteral("用户协议"), MineSettingLogic::Corners::top,
               &MineSettingLogic::toServiceArgument, {});
        divider();
        addRow(QStringLiteral("隐私政策"), MineSettingLogic::Corners::bottom, &MineSettingLogic::toPrivate,
               {});
        l->addSpacing(Wi(12));
        // The size is read when the section is built. While it is empty the row shows an empty
        // value, since no hint is given.
        addRow(QStringLiteral("清除缓存"), MineSettingLogic::Corners::all, &MineSettingLogic::prepareClean,
               logic->state.cacheSize());
        l->addSpacing(Wi(12));
        addRow(QStringLiteral("注销账号"), MineSettingLogic::Corners::all,
               &MineSettingLogic::toCloseAccountPage, {});
    });
    col->addWidget(sections);
    // The stretch takes the spare height and keeps the button at the lower edge.
    col->addStretch(1);

    QWidget* bottom = section(QStringLiteral("bottom"), body, [this, logic](QWidget* host) {
        auto* l = new QHBoxLayout(host);
        l->setContentsMargins(0, 0, 0, 0);
        // Read again on each build of this section; the red logout or the dark login label follows
        // from it, and the tap handler makes its own check.
        const bool login = MineSettingLogic::isLogin();
        ButtonStyle st = UiButtonStyle::whiteButtonStyle();
        st.background = Qt::white;
        st.radius = W(8);
        m_bottom = new UiButton(
            login ? QStringLiteral("退出登录") : QStringLiteral("立即登录"), st,
            TextStyle{
                login ? QColor::fromRgb(0xFF, 0, 0) : QColor::fromRgb(0x33, 0x33, 0x33), sp(15), {}, {}},
            host);
        m_bottom->setObjectName(QStringLiteral("bottomAction"));
        m_bottom->setFixedHeight(Wi(48));
        QPointer<MineSettingLogic> guard(logic);
        // The logic is the receiver, so Qt drops the connection when it is destroyed and no guard
        // is needed inside a handler.
        QObject::connect(m_bottom, &QAbstractButton::clicked, guard, &MineSettingLogic::onBottomActionTap);
        l->addWidget(m_bottom);
    });
    col->addWidget(bottom);

    UiScaffold::Args a;
    // The heading comes from the route entry, so renaming the route's title renames the page too.
    a.title = MineRoutes::mineSettingPage.title;
    a.backgroundColor = QColor::fromRgb(0xF8, 0xF8, 0xFA);
    a.body = body;
    PageParts::fill(this, a);
}

MineSettingLogic* MineSettingPage::settingLogic() const {
    return m_logic;
}

UiButton* MineSettingPage::bottomButton() const {
    return m_bottom;
}

UISwitch* MineSettingPage::messageSwitch() const {
    return m_switch;
}
