/*
 * Builds a white page with a phone field, an SMS code field beside its send button, and a confirm
 * button, all driven by one AuthLoginBindPhoneLogic. Edits go from the fields into the logic,
 * which answers through its state; a change of isNextEnable refreshes just the confirm button's
 * section. The logic has to be set before rebuild(), since build() makes nothing without it.
 */
#include "page/login/auth_login_bind_phone_page.h"

#include "common/router/router.h"
#include "common/utils/flash_click.h"
#include "page/login/logic/auth_login_bind_phone_logic.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"

#include <QLineEdit>
#include <QVBoxLayout>

// Keeps an instance that is already registered, so running the binding twice does not throw away
// its state.
void AuthLoginBindPhoneBinding::dependencies() {
    if (!Get::isRegistered<AuthLoginBindPhoneLogic>())
        Get::put<AuthLoginBindPhoneLogic>(std::make_unique<AuthLoginBindPhoneLogic>());
}

AuthLoginBindPhonePage::AuthLoginBindPhonePage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("AuthLoginBindPhonePage"));
    m_logic = logicAs<AuthLoginBindPhoneLogic>();
    // Covers a page created when no logic can be looked up: it registers one itself, so the
    // connections below have an object to work on.
    if (!m_logic)
        m_logic = &Get::put<AuthLoginBindPhoneLogic>(std::make_unique<AuthLoginBindPhoneLogic>());
    setLogic(m_logic);
    // A child widget does not fill its background by default, so the white Window colour needs
    // auto-fill to show.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    connect(m_logic, &AuthLoginBindPhoneLogic::closeRequested, this, [] {
        if (Router* r = Router::instance())
            r->back();
    });
    m_logic->state.isNextEnable.listen(this, [this] { refresh({QStringLiteral("next")}); });
    rebuild();
}

AuthLoginBindPhoneLogic* AuthLoginBindPhonePage::bindLogic() const {
    return m_logic;
}

void AuthLoginBindPhonePage::build() {
    if (!m_logic)
        return;
    AuthLoginBindPhoneLogic* logic = m_logic;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Wi(34), Wi(44), Wi(34), Wi(12));
    col->setSpacing(0);
    col->addWidget(new UiLabel(QStringLiteral("绑定手机号"),
                               TextStyle{QColor(0x33, 0x33, 0x33), sp(26), 500, {}}, this));
    col->addSpacing(Wi(40));
    // The transparent 2px border takes up its room from the start, so gaining focus changes a
    // colour and does not shift the text.
    const QString fieldStyle =
        QStringLiteral(
            "QLineEdit{background:#F8F8FA;border:2px solid transparent;border-radius:%1px;padding:0 %2px;}"
            "QLineEdit:focus{border-color:%3;}")
            .arg(Wi(10))
            .arg(Wi(20))
            .arg(ThemeConfig::primaryColor().name());
    auto* phone = keep(QStringLiteral("phone"), this, [](QWidget* p) { return new QLineEdit(p); });
    phone->setParent(this);
    phone->setPlaceholderText(QStringLiteral("请输入手机号"));
    phone->setMaxLength(AuthLoginBindPhoneLogic::kPhoneMaxLength);
    phone->setFixedHeight(Wi(48));
    phone->setStyleSheet(fieldStyle);
    // A kept field may still be connected from an earlier build; without this, one keystroke would
    // call setPhone() once per build.
    phone->disconnect(this);
    connect(phone, &QLineEdit::textEdited, this, [logic](const QString& t) { logic->setPhone(t); });
    col->addWidget(phone);
    col->addSpacing(Wi(10));
    auto* row = new QHBoxLayout;
    auto* code = keep(QStringLiteral("code"), this, [](QWidget* p) { return new QLineEdit(p); });
    code->setParent(this);
    code->setPlaceholderText(QStringLiteral("请输入验证码"));
    code->setMaxLength(AuthLoginBindPhoneLogic::kCodeMaxLength);
    code->setFixedHeight(Wi(48));
    code->setStyleSheet(fieldStyle);
    code->disconnect(this);
    // The logic may store something other than what was typed, and then the field is set to the
    // stored code. setText() does not emit textEdited, so this cannot loop; it does move the
    // cursor, hence the comparison first.
    connect(code, &QLineEdit::textEdited, this, [logic, code](const QString& t) {
        logic->setCode(t);
        if (code->text() != logic->state.code)
            code->setText(logic->state.code);
    });
    row->addWidget(code, 1);
    QWidget* button = section(QStringLiteral("codeButton"), this, [logic](QWidget* h) {
        auto* l = new QHBoxLayout(h);
        l->setContentsMargins(0, 0, 0, 0);
        auto* b = new UiButton(logic->sms.countdown.text(), UiButtonStyle::whiteButtonStyle(),
                               TextStyle{ThemeConfig::primaryColor(), sp(13), {}, {}}, h);
        // With the logic as context object, Qt drops the connection when the logic dies, so the
        // raw pointer in the lambda is not used afterwards.
        QObject::connect(b, &QAbstractButton::clicked, logic,
                         onTapDebounce([logic] { logic->codeButtonOnTap(); }));
        l->addWidget(b);
    });
    row->addWidget(button);
    col->addLayout(row);
    col->addStretch(1);
    QWidget* next = section(QStringLiteral("next"), this, [logic](QWidget* h) {
        auto* l = new QHBoxLayout(h);
        l->setContentsMargins(0, 0, 0, 0);
        // The state picks just the style here; a tap on the light button reaches onNextTap() as
        // well.
        auto* b = new UiButton(QStringLiteral("确定"),
                               logic->state.isNextEnable() ? UiButtonStyle::themeButtonStyle()
                                                           : UiButtonStyle::themeLightButtonStyle(),
                               TextStyle{Qt::white, sp(15), 500, {}}, h);
        b->setFixedHeight(Wi(48));
        QObject::connect(b, &QAbstractButton::clicked, logic, &AuthLoginBindPhoneLogic::onNextTap);
        l->addWidget(b);
    });
    col->addWidget(next);
}
