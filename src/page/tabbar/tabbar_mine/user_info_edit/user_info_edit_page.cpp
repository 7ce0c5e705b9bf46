/*
 * Builds the phone profile page and the page that edits one of its texts, and registers their
 * controllers. A binding puts the controller in place; a page constructor that finds none makes
 * the same one itself, then connects its callbacks and calls rebuild() last. build() turns the
 * controller's current data into widgets, and taps go back to the controller. The profile page is
 * redrawn when the user in GlobalBloc changes. In the text page the controller's state holds the
 * text, and the submit button is a section of its own that can be refreshed without touching the
 * field.
 */
#include "page/tabbar/tabbar_mine/user_info_edit/user_info_edit_page.h"

#include "common/base/connect_detached.h"
#include "common/base/overlay_host.h"
#include "common/global/global_bloc.h"
#include "common/router/router.h"
#include "common/utils/string_util.h"
#include "page/tabbar/tabbar_mine/mine_item_widget.h"
#include "page/tabbar/tabbar_mine/mine_routes.h"
#include "page/tabbar/tabbar_mine/user_info_edit/user_info_edit_logic.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "widget/page_parts.h"
#include "widget/ui_box.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"
#include "widget/ui_scaffold.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
const QString kProfileAvatarPlaceholder =
    QStringLiteral("assets/images/img/common/icon_avatar_placeholder.png");

// The radius of 22 is half of the 44 side, so the picture is cut to a circle; change the three
// sizes together.
QWidget* profileAvatar(const QString& path, QWidget* parent) {
    UiLoadImage::Args a;
    a.placeholder = kProfileAvatarPlaceholder;
    // Without a stored path neither the url nor the network load type is set, and the loader gets
    // just the placeholder.
    if (!path.isEmpty()) {
        a.url = StringUtil::oss(path);
        a.loadType = LoadType::network;
    }
    a.width = W(44);
    a.height = W(44);
    a.radius = W(22);
    a.fit = BoxFit::cover;
    return new UiLoadImage(a, parent);
}

// The avatar card: white, rounded 8, 64 high; a tap picks a new avatar.
class ProfileAvatarCard : public QAbstractButton {
public:
    explicit ProfileAvatarCard(QWidget* parent)
        : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(Wi(64));
    }

protected:
    // QAbstractButton leaves paintEvent pure virtual, so the card has to draw itself. The pressed
    // state lays black at alpha 15 of 255, about 6 percent, over the same rounded path, which
    // keeps the shade inside the corners.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath path = BoxDecoration::roundedPath(QRectF(rect()), CornerRadii::all(W(8)));
        p.fillPath(path, Qt::white);
        if (isDown())
            p.fillPath(path, QColor(0, 0, 0, 0x0F));
    }
};

MineNavigator profileNavigator() {
    return MineNavigator::router();
}
} // namespace

// A controller that is already registered is kept, so calling this again does not drop the one in
// use.
void UserInfoEditBinding::dependencies() {
    if (!Get::isRegistered<UserInfoEditLogic>())
        Get::put<UserInfoEditLogic>(
            std::make_unique<UserInfoEditLogic>(MineActions::real(), profileNavigator()));
}

UserInfoEditPage::UserInfoEditPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("UserInfoEditPage"));
    m_logic = logicAs<UserInfoEditLogic>();
    // Covers a page that is created without its binding. The controller is made with the same
    // services and navigator as in dependencies(), so both ways behave alike; the page keeps just
    // a QPointer to it.
    if (!m_logic)
        m_logic = &Get::put<UserInfoEditLogic>(
            std::make_unique<UserInfoEditLogic>(MineActions::real(), profileNavigator()));
    setLogic(m_logic);
    // Captures nothing of the page and looks the overlay up on each call, so a progress report
    // that arrives after the page is gone touches no dead widget.
    m_logic->onProgress = [](double fraction) {
        if (OverlayHost* host = OverlayHost::instance())
            host->showLoading(QString(), fraction);
    };
    // The rows read the user directly in build() and not inside a section, so no section id is
    // named here. The page is the listening context.
    if (GlobalBloc* bloc = Get::find<GlobalBloc>())
        bloc->state().userInfo.listen(this, [this] { refresh({}); });
    rebuild();
}

// Reads the user once and fills the rows from that copy; absent values become empty strings. It
// needs m_logic, which is why the constructor sets it before rebuild().
void UserInfoEditPage::build() {
    if (!m_logic)
        return;
    QPointer<UserInfoEditLogic> guard(m_logic);
    const UserModelEntity user = UserInfoEditLogic::user();

    QVBoxLayout* col = nullptr;
    QWidget* body = PageParts::body(&col, QMargins(Wi(14), Wi(12), Wi(14), Wi(12)));

    auto* avatarCard = new ProfileAvatarCard(body);
    avatarCard->setObjectName(QStringLiteral("avatarCard"));
    auto* al = new QHBoxLayout(avatarCard);
    al->setContentsMargins(Wi(16), 0, Wi(16), 0);
    al->setSpacing(0);
    QWidget* avatar = profileAvatar(user.avatarUrl.value_or(QString()), avatarCard);
    // Mouse events pass through the picture to the card, so a tap on the avatar itself also counts
    // as a click.
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    al->addWidget(avatar);
    al->addStretch(1);
    al->addWidget(new UiLabel(QStringLiteral("头像"),
                              TextStyle{QColor::fromRgb(0x99, 0x99, 0x9A), sp(13), {}, {}}, avatarCard));
    al->addSpacing(Wi(8));
    al->addWidget(mineArrowIcon(avatarCard));
    // willPresentPhotos is a coroutine that returns a task, so it goes through connectDetached and
    // not through a plain connect like the other rows.
    connectDetached(avatarCard, &QAbstractButton::clicked, guard, &UserInfoEditLogic::willPresentPhotos,
                    QStringLiteral("profile: avatar"));
    col->addWidget(avatarCard);
    col->addSpacing(Wi(14));

    // Makes one row of the two-row card. top and bottom say which ends get the radius of 8: the
    // nickname row passes true, false and the phone row false, true, so together they look like
    // one rounded block. action is a pointer to the controller method that a click runs.
    auto row = [&](const QString& title, const QString& value, const QString& hint, bool top, bool bottom,
                   void (UserInfoEditLogic::*action)()) {
        MineItemWidget::Args a;
        a.title = title;
        a.value = value;
        a.hint = hint;
        a.left = 16;
        a.radii = MineItemWidget::radii(top, bottom, 8);
        auto* r = new MineItemWidget(a, body);
        r->setObjectName(title);
        // The click looks at the guard first, because the page is the context here and the
        // controller may be destroyed before it.
        connect(r, &QAbstractButton::clicked, this, [guard, action] {
            if (guard)
                ((*guard).*action)();
        });
        return r;
    };
    col->addWidget(row(QStringLiteral("昵称"), user.nickname.value_or(QString()), QString(), true, false,
                       &UserInfoEditLogic::toSetNickNamePage));
    col->addWidget(mineDivider(0.3, 18, QColor::fromRgb(0xEE, 0xEE, 0xEE), body));
    col->addWidget(row(QStringLiteral("手机号"), user.phone.value_or(QString()), QStringLiteral("绑定手机号"),
                       false, true, &UserInfoEditLogic::toSetPhonePage));
    col->addSpacing(Wi(14));

    // Built by hand because it stands alone: it is rounded at all four corners, shortens a long
    // value and has its own value colour, none of which the row helper offers.
    MineItemWidget::Args sig;
    sig.title = QStringLiteral("个性签名");
    sig.value = user.signature.value_or(QString());
    sig.hint = QStringLiteral("编辑个性签名");
    sig.radii = CornerRadii::all(8);
    sig.elideValue = true;
    sig.valueColor = QColor::fromRgb(0x99, 0x99, 0x9A);
    auto* signature = new MineItemWidget(sig, body);
    signature->setObjectName(sig.title);
    // The controller is the receiver, so Qt drops the connection when it is destroyed and no guard
    // check is needed in the click.
    connect(signature, &QAbstractButton::clicked, guard, &UserInfoEditLogic::toSetSignaturePage);
    col->addWidget(signature);
    col->addStretch(1);

    UiScaffold::Args a;
    a.title = MineRoutes::userInfoSettingPage.title;
    a.backgroundColor = QColor::fromRgb(0xF8, 0xF8, 0xFA);
    a.body = body;
    PageParts::fill(this, a);
}

// ---- text edit -------------------------------------------------------------------------------

namespace {
// Takes the router's arguments at the moment of the call, so it has to run while the edit route is
// the current one. Without a router the controller gets an invalid QVariant, which leaves the type
// unset and the page without a field.
std::unique_ptr<UserInfoTextEditLogic> makeTextEditLogic() {
    Router* r = Router::instance();
    return std::make_unique<UserInfoTextEditLogic>(r ? r->arguments() : QVariant(), MineActions::real(),
                                                   MineNavigator::router());
}
} // namespace

// The route argument is read only when a controller is made; one that is already registered keeps
// the argument it was given.
void UserInfoTextEditBinding::dependencies() {
    if (!Get::isRegistered<UserInfoTextEditLogic>())
        Get::put<UserInfoTextEditLogic>(makeTextEditLogic());
}

UserInfoTextEditPage::UserInfoTextEditPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("UserInfoTextEditPage"));
    m_logic = logicAs<UserInfoTextEditLogic>();
    if (!m_logic)
        m_logic = &Get::put<UserInfoTextEditLogic>(makeTextEditLogic());
    setLogic(m_logic);
    // The check is needed because build() makes no field when the state has no type.
    connect(m_logic, &UserInfoTextEditLogic::unFocusRequested, this, [this] {
        if (m_field)
            m_field->clearFocus();
    });
    // Refreshing just the submit section leaves the field alone, so the focus and the cursor
    // survive the first typed letter, which turns the flag on.
    m_logic->state.isSubmitEnable.listen(this, [this] { refresh({QStringLiteral("submit")}); });
    rebuild();
}

void UserInfoTextEditPage::build() {
    if (!m_logic)
        return;
    QPointer<UserInfoTextEditLogic> guard(m_logic);
    const UserInfoTextEditState& st = m_logic->state;

    QVBoxLayout* col = nullptr;
    QWidget* body = PageParts::body(&col, QMargins(Wi(34), Wi(44), Wi(34), Wi(12)));
    // Without a type there is no heading, field or button, just a stretch that fills the body
    // under the title bar.
    if (st.type) {
        auto* heading = new UiLabel(st.getTitle2(), TextStyle{Qt::black, sp(26), 500, {}}, body);
        heading->setObjectName(QStringLiteral("heading"));
        col->addWidget(heading);
        col->addSpacing(Wi(40));

        m_field = new QLineEdit(body);
        m_field->setObjectName(QStringLiteral("field"));
        m_field->setPlaceholderText(st.getPlaceholderValue());
        m_field->setMaxLength(UserInfoTextEditLogic::kMaxLength);
        m_field->setFrame(false);
        QFont f = m_field->font();
        // QFont wants a pixel size above zero, so a scaled size such as 0.4, which rounds to 0, is
        // raised to 1.
        f.setPixelSize(qMax(1, qRound(sp(14))));
        m_field->setFont(f);
        // The 2px border is there from the start but transparent; focus just colours it, so the
        // text does not shift.
        m_field->setStyleSheet(
            QStringLiteral("QLineEdit{background:#F8F8FA;color:#66666A;border:2px solid transparent;"
                           "border-radius:%1px;padding:%2px %3px;}"
                           "QLineEdit:focus{border-color:%4;}")
                .arg(Wi(10))
                .arg(Wi(15))
                .arg(Wi(20))
                .arg(ThemeConfig::primaryColor().name()));
        // the state holds the text, so a rebuild starts the field from it
        m_field->setText(st.text);
        // Connected after the setText above, so putting the stored text back does not report it to
        // the controller as an edit.
        connect(m_field, &QLineEdit::textChanged, this, [guard](const QString& t) {
            if (guard)
                guard->setText(t);
        });
        col->addWidget(m_field);
        col->addStretch(1);

        // The builder reads the flag anew on each run and points m_submit at the button it has
        // just made.
        QWidget* submit = section(QStringLiteral("submit"), body, [this, guard](QWidget* host) {
            if (!guard)
                return;
            auto* l = new QHBoxLayout(host);
            l->setContentsMargins(0, 0, 0, 0);
            const bool enabled = guard->state.isSubmitEnable();
            // The flag changes the look and not the enabled state: the light button can still be
            // clicked, and onSubmit is what ignores an empty field.
            m_submit = new UiButton(QStringLiteral("确定"),
                                    enabled ? UiButtonStyle::themeButtonStyle()
                                            : UiButtonStyle::themeLightButtonStyle(),
                                    TextStyle{Qt::white, sp(15), enabled ? 500 : 400, {}}, host);
            m_submit->setObjectName(QStringLiteral("submit"));
            m_submit->setFixedHeight(Wi(48));
            connectDetached(m_submit, &QAbstractButton::clicked, guard, &UserInfoTextEditLogic::onSubmit,
                            QStringLiteral("profile: text"));
            l->addWidget(m_submit);
        });
        col->addWidget(submit);
    } else {
        col->addStretch(1);
    }

    UiScaffold::Args a;
    a.title = st.getTitle();
    a.backgroundColor = Qt::white;
    a.body = body;
    PageParts::fill(this, a);
}

UserInfoEditLogic* UserInfoEditPage::editLogic() const {
    return m_logic;
}

UserInfoTextEditLogic* UserInfoTextEditPage::textLogic() const {
    return m_logic;
}

// Null when the state has no type, and after the field has been destroyed.
QLineEdit* UserInfoTextEditPage::field() const {
    return m_field;
}

// Fetch it again after isSubmitEnable changes, since the section's builder makes a new button.
UiButton* UserInfoTextEditPage::submitButton() const {
    return m_submit;
}
