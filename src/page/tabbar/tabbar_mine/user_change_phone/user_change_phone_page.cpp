/*
 * Lays out the change-of-phone page and ties its two fields and two buttons to the logic. Edits
 * flow from the fields into the logic's setters; the logic answers through flags that refresh
 * single sections and through signals that reset fields, move the focus or close the page. The
 * fields sit outside the "next" and "heading" sections, so refreshing those doesn't disturb what
 * is being typed.
 */
#include "page/tabbar/tabbar_mine/user_change_phone/user_change_phone_page.h"

#include "common/router/router.h"
#include "common/utils/flash_click.h"
#include "page/tabbar/tabbar_mine/mine_routes.h"
#include "page/tabbar/tabbar_mine/user_change_phone/user_change_phone_logic.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "widget/page_parts.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"
#include "widget/ui_scaffold.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
QLineEdit* field(const QString& hint, int maxLength, double radius, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setPlaceholderText(hint);
    e->setMaxLength(maxLength);
    e->setInputMethodHints(Qt::ImhDigitsOnly);
    e->setFrame(false);
    QFont f = e->font();
    // QFont needs a pixel size above zero, so a very small scaled value is raised to 1.
    f.setPixelSize(qMax(1, qRound(sp(14))));
    e->setFont(f);
    // The placeholders take radius, vertical padding, horizontal padding and focus colour, in that
    // order. The border is 2px but transparent when unfocused, so gaining focus colours it without
    // shifting the text.
    e->setStyleSheet(QStringLiteral("QLineEdit{background:#F8F8FA;color:#66666A;border:2px solid transparent;"
                                    "border-radius:%1px;padding:%2px %3px;}"
                                    "QLineEdit:focus{border-color:%4;}")
                         .arg(Wi(radius))
                         .arg(Wi(15))
                         .arg(Wi(20))
                         .arg(ThemeConfig::primaryColor().name()));
    return e;
}
} // namespace

void UserChangePhoneBinding::dependencies() {
    // Keeps a logic that is already registered, along with the step and token it holds.
    if (!Get::isRegistered<UserChangePhoneLogic>())
        Get::put<UserChangePhoneLogic>(std::make_unique<UserChangePhoneLogic>());
}

UserChangePhonePage::UserChangePhonePage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("UserChangePhonePage"));
    m_logic = logicAs<UserChangePhoneLogic>();
    // A page opened without the binding registers its own logic, since everything below needs one.
    if (!m_logic)
        m_logic = &Get::put<UserChangePhoneLogic>(std::make_unique<UserChangePhoneLogic>());
    setLogic(m_logic);
    UserChangePhoneLogic* logic = m_logic;
    connect(logic, &UserChangePhoneLogic::closeRequested, this, [] {
        if (Router* r = Router::instance())
            r->back();
    });
    // setText() doesn't emit textEdited, so filling the fields from the state doesn't call the
    // logic's setters again.
    connect(logic, &UserChangePhoneLogic::fieldsReset, this, [this, logic] {
        if (m_phone)
            m_phone->setText(logic->state.phone);
        if (m_code)
            m_code->setText(logic->state.code);
    });
    connect(logic, &UserChangePhoneLogic::focusRequested, this, [this](UserChangePhoneLogic::Field f) {
        // The field is chosen when the signal arrives, so this follows the members if build() has
        // assigned them anew.
        QLineEdit* target = f == UserChangePhoneLogic::Field::phone ? m_phone : m_code;
        if (target)
            target->setFocus();
    });
    logic->state.isNextEnable.listen(this, [this] { refresh({QStringLiteral("next")}); });
    logic->state.isNewPhoneStep.listen(this, [this] { refresh({QStringLiteral("heading")}); });
    rebuild();
}

UserChangePhoneLogic* UserChangePhonePage::changeLogic() const {
    return m_logic;
}

void UserChangePhonePage::build() {
    if (!m_logic)
        return;
    UserChangePhoneLogic* logic = m_logic;

    QVBoxLayout* col = nullptr;
    QWidget* body = PageParts::body(&col, QMargins(Wi(34), Wi(44), Wi(34), Wi(12)));

    // The heading is asked for each time the section is built, which is how it switches text when
    // the step changes.
    QWidget* heading = section(QStringLiteral("heading"), body, [logic](QWidget* host) {
        auto* l = new QVBoxLayout(host);
        l->setContentsMargins(0, 0, 0, 0);
        auto* t = new UiLabel(logic->heading(), TextStyle{Qt::black, sp(26), 500, {}}, host);
        t->setObjectName(QStringLiteral("heading"));
        l->addWidget(t);
    });
    col->addWidget(heading);
    col->addSpacing(Wi(40));

    m_phone = keep(QStringLiteral("phone"), body, [](QWidget* p) {
        return field(QStringLiteral("请输入手机号"), UserChangePhoneLogic::kPhoneMaxLength, 10, p);
    });
    // keep() may return the field from an earlier build. Dropping its old connections to this page
    // prevents one edit from calling setPhone() once per rebuild.
    m_phone->disconnect(this);
    connect(m_phone, &QLineEdit::textEdited, this, [logic](const QString& t) { logic->setPhone(t); });
    col->addWidget(m_phone);
    col->addSpacing(Wi(10));

    auto* codeRow = new QWidget(body);
    auto* grid = new QGridLayout(codeRow);
    grid->setContentsMargins(0, 0, 0, 0);
    m_code = keep(QStringLiteral("code"), codeRow, [](QWidget* p) {
        return field(QStringLiteral("请输入验证码"), UserChangePhoneLogic::kCodeLength, 8, p);
    });
    m_code->disconnect(this);
    connect(m_code, &QLineEdit::textEdited, this, [this, logic](const QString& t) {
        logic->setCode(t);
        // Writes the cleaned code back when it differs: typing "12a4" leaves "124" in the field.
        // An unchanged text is left alone, because setText() would move the cursor to the end.
        if (m_code->text() != logic->state.code)
            m_code->setText(logic->state.code);
    });
    grid->addWidget(m_code, 0, 0);
    // The logic passes the same id to its SmsCodeFlow, so a rename has to be made in both places.
    QWidget* button = section(QStringLiteral("codeButton"), codeRow, [this, logic](QWidget* host) {
        auto* l = new QHBoxLayout(host);
        l->setContentsMargins(0, 0, 0, 0);
        ButtonStyle st = UiButtonStyle::whiteButtonStyle();
        st.background = Qt::transparent;
        st.radius = W(8);
        // The label comes from the countdown at the moment the section is built, so a new text
        // needs another refresh.
        m_codeButton = new UiButton(logic->sms.countdown.text(), st,
                                    TextStyle{ThemeConfig::primaryColor(), sp(13), {}, {}}, host);
        m_codeButton->setObjectName(QStringLiteral("codeButton"));
        QObject::connect(m_codeButton, &QAbstractButton::clicked, logic,
                         onTapDebounce([logic] { logic->codeButtonOnTap(); }));
        l->addWidget(m_codeButton);
    });
    // Placed in the same grid cell as the field, so the button lies over the field's right end.
    grid->addWidget(button, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    // Reserves space on the right so that the typed code doesn't run underneath the button.
    m_code->setTextMargins(0, 0, Wi(110), 0);
    button->setContentsMargins(0, 0, Wi(5), 0);
    col->addWidget(codeRow);
    // Pushes the next button to the bottom of the page.
    col->addStretch(1);

    QWidget* next = section(QStringLiteral("next"), body, [this, logic](QWidget* host) {
        auto* l = new QHBoxLayout(host);
        l->setContentsMargins(0, 0, 0, 0);
        // The flag picks style and font weight alone. The button itself stays enabled, and
        // onNextTap() rejects incomplete input.
        const bool enabled = logic->state.isNextEnable();
        m_next =
            new UiButton(QStringLiteral("下一步"),
                         enabled ? UiButtonStyle::themeButtonStyle() : UiButtonStyle::themeLightButtonStyle(),
                         TextStyle{Qt::white, sp(15), enabled ? 500 : 400, {}}, host);
        m_next->setObjectName(QStringLiteral("next"));
        m_next->setFixedHeight(Wi(48));
        QObject::connect(m_next, &QAbstractButton::clicked, logic, &UserChangePhoneLogic::onNextTap);
        l->addWidget(m_next);
    });
    col->addWidget(next);

    UiScaffold::Args a;
    a.title = MineRoutes::userChangePhonePage.title;
    a.backgroundColor = Qt::white;
    a.body = body;
    PageParts::fill(this, a);
}

QLineEdit* UserChangePhonePage::phoneField() const {
    return m_phone;
}

QLineEdit* UserChangePhonePage::codeField() const {
    return m_code;
}

UiButton* UserChangePhonePage::codeButton() const {
    return m_codeButton;
}

// Each run of the "next" section makes a new button, so a pointer taken before a refresh may be
// out of date; the code button behaves the same way.
UiButton* UserChangePhonePage::nextButton() const {
    return m_next;
}
