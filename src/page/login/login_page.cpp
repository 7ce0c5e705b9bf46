/*
 * Shows the phone pane or the code pane of the login page, whichever the logic's isCodeSent flag
 * asks for, and passes input on to the logic. The page keeps no login state itself: fields are
 * filled from the logic's state and edits are written back to it, so a pane can be thrown away and
 * built again. A change of isCodeSent rebuilds the page, while the consent and send flags refresh
 * only their own section. In the other direction the logic reaches the interface through the
 * callbacks and the close signal wired in the constructor.
 */
#include "page/login/login_page.h"

#include "common/http/ui_hooks.h"
#include "common/router/app_routes.h"
#include "common/router/router.h"
#include "common/utils/flash_click.h"
#include "page/agreement/agreements_logic.h"
#include "page/login/logic/login_logic.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "widget/dialog/common/app_dialogs.h"
#include "widget/dialog/common/normal_dialog.h"
#include "widget/ui_button.h"
#include "widget/ui_icon_button.h"
#include "widget/ui_label.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// The maximum length limits what can be typed. The digits-only hint merely suggests a keyboard to
// the input method; it filters nothing, so letters from a hardware keyboard still arrive.
QLineEdit* input(const QString& hint, int maxLength, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setPlaceholderText(hint);
    e->setMaxLength(maxLength);
    e->setFixedHeight(Wi(48));
    e->setInputMethodHints(Qt::ImhDigitsOnly);
    // The unfocused border is transparent but just as wide as the focused one, so the text doesn't
    // shift when the field gains focus.
    e->setStyleSheet(
        QStringLiteral("QLineEdit{background:#F8F8FA;border:2px solid transparent;border-radius:%1px;"
                       "padding:0 %2px;font-size:%3px;}QLineEdit:focus{border-color:%4;}")
            .arg(Wi(6))
            .arg(Wi(16))
            .arg(qRound(sp(14)))
            .arg(ThemeConfig::primaryColor().name()));
    return e;
}

void openAgreement(AgreementsType type) {
    // The agreement type travels as the route's argument, wrapped in a QVariant. Without a router
    // the tap does nothing.
    if (Router* r = Router::instance())
        r->toNamed(AppRoutes::agreementsPage.path, QVariant::fromValue(type));
}
} // namespace

void LoginBinding::dependencies() {
    // An already registered logic is kept, along with its state, instead of being replaced by a
    // fresh one.
    if (!Get::isRegistered<LoginLogic>())
        Get::put<LoginLogic>(std::make_unique<LoginLogic>());
}

LoginPage::LoginPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("LoginPage"));
    m_logic = logicAs<LoginLogic>();
    // Covers a page created without its binding having run: it then registers a logic itself, so
    // m_logic is set before the wiring below uses it.
    if (!m_logic)
        m_logic = &Get::put<LoginLogic>(std::make_unique<LoginLogic>());
    setLogic(m_logic);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    LoginLogic* logic = m_logic;
    // The logic asks its questions through these callbacks and so needs no knowledge of dialogs.
    // They capture nothing of the page, so they hold no pointer to it that could go stale.
    logic->askConsent = [](std::function<void()> onAgree) {
        PrivacyAgreementAuthDialog::show(std::move(onAgree));
    };
    logic->askPaste = [](std::function<void()> onConfirm) {
        DesktopDialogValues v;
        v.title = QStringLiteral("粘贴");
        v.content = QStringLiteral("粘贴剪切板文本内容");
        v.cancelText = QStringLiteral("取消");
        v.confirmText = QStringLiteral("确定");
        v.onConfirm = std::move(onConfirm);
        NormalDialog::show(std::move(v));
    };
    logic->showError = [](const QString& text) { UiHooks::toast(text); };
    // With the page as context, the connection ends when the page is destroyed, even if the logic
    // lives on.
    connect(logic, &LoginLogic::closeRequested, this, [] {
        if (Router* r = Router::instance())
            r->back();
    });
    // The two panes have different widgets, so this flag needs a full rebuild; the next two change
    // only the look of one section, and refreshing just that leaves the phone field and its cursor
    // alone.
    logic->state.isCodeSent.listen(this, [this] { rebuild(); });
    logic->state.isLoginEnable.listen(this, [this] { refresh({QStringLiteral("send")}); });
    logic->state.isAgreePrivacy.listen(this, [this] { refresh({QStringLiteral("consent")}); });
    // The first build comes last, once the logic and its callbacks are in place.
    rebuild();
}

LoginPage::~LoginPage() = default;

LoginLogic* LoginPage::loginLogic() const {
    return m_logic;
}
// m_phone is assigned only in buildPhonePane() and m_code only in buildCodePane(), so each getter
// concerns the pane of its kind that was built last.
QLineEdit* LoginPage::phoneField() const {
    return m_phone;
}
QLineEdit* LoginPage::codeField() const {
    return m_code;
}

void LoginPage::build() {
    if (!m_logic)
        return;
    LoginLogic* logic = m_logic;
    // A widget can have only one layout, so the layout of an earlier build must be gone before
    // this runs again.
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(Wi(12), Wi(8), Wi(12), Wi(8));
    UiLoadImage::Args icon;
    icon.url = QStringLiteral("assets/images/svg/card/icon_close.svg");
    icon.loadType = LoadType::svg;
    icon.width = W(16);
    icon.height = W(16);
    icon.fit = BoxFit::contain;
    auto* close = new UiIconButton(icon, QMarginsF(W(6), W(6), W(6), W(6)), this);
    close->setObjectName(QStringLiteral("close"));
    // The button has two meanings, chosen at the moment of the click: in the code pane it returns
    // to the phone pane, otherwise it leaves the page.
    connect(close, &QAbstractButton::clicked, this, [logic] {
        if (logic->state.isCodeSent()) {
            logic->closeCodePane();
            return;
        }
        if (Router* r = Router::instance())
            r->back();
    });
    bar->addWidget(close);
    auto* title =
        new UiLabel(QStringLiteral("登录/注册"), TextStyle{QColor(0x33, 0x33, 0x33), sp(15), 500, {}}, this);
    title->setAlignment(Qt::AlignCenter);
    bar->addWidget(title, 1);
    // Balances the close button, which takes 16 for its icon plus 6 of margin on either side, 28
    // in all; the title thus stays centred in the page.
    bar->addSpacing(Wi(28));
    col->addLayout(bar);

    auto* body = new QWidget(this);
    body->setMaximumWidth(Wi(420));
    auto* holder = new QHBoxLayout;
    holder->addWidget(body);
    col->addLayout(holder);
    if (logic->state.isCodeSent())
        buildCodePane(body);
    else
        buildPhonePane(body);
    // The stretch takes up the spare height and keeps the other login methods at the bottom edge.
    col->addStretch(1);

    auto* other = new QVBoxLayout;
    other->setContentsMargins(0, 0, 0, Wi(17));
    auto* otherTitle = new UiLabel(QStringLiteral("其他登录方式"),
                                   TextStyle{QColor(0xB2, 0xB2, 0xB2), sp(12), {}, {}}, this);
    otherTitle->setAlignment(Qt::AlignCenter);
    other->addWidget(otherTitle);
    other->addSpacing(Wi(21));
    UiLoadImage::Args wx;
    wx.url = QStringLiteral("assets/images/svg/login/icon_wechat.svg");
    wx.loadType = LoadType::svg;
    wx.width = W(38);
    wx.height = W(38);
    wx.fit = BoxFit::contain;
    auto* wechat = new UiIconButton(wx, {}, this);
    wechat->setObjectName(QStringLiteral("wechat"));
    connect(wechat, &QAbstractButton::clicked, logic, &LoginLogic::thirdLoginAtWechat);
    other->addWidget(wechat, 0, Qt::AlignHCenter);
    col->addLayout(other);
}

void LoginPage::buildPhonePane(QWidget* host) {
    LoginLogic* logic = m_logic;
    auto* c = new QVBoxLayout(host);
    c->setContentsMargins(Wi(36), Wi(34), Wi(36), 0);
    c->setSpacing(0);
    c->addWidget(new UiLabel(QStringLiteral("欢迎使用Mivora"),
                             TextStyle{QColor(0x33, 0x33, 0x33), sp(26), 500, {}}, host));
    c->addSpacing(Wi(7));
    c->addWidget(new UiLabel(QStringLiteral("未注册号码将自动创建账号"),
                             TextStyle{QColor(0x99, 0x99, 0x9A), sp(13), {}, {}}, host));
    c->addSpacing(Wi(62));
    m_phone = input(QStringLiteral("请输入手机号"), LoginLogic::kPhoneMaxLength, host);
    // Restores the number after a rebuild, for example on the way back from the code pane.
    // textEdited fires for the user's edits only, so this doesn't run back into setPhone().
    m_phone->setText(logic->state.phone);
    connect(m_phone, &QLineEdit::textEdited, logic, [logic](const QString& t) { logic->setPhone(t); });
    c->addWidget(m_phone);
    c->addSpacing(Wi(8));
    // The section's content is made by a function that reads the state when it runs, so a refresh
    // shows current values. It captures the logic, not widgets, since those are replaced.
    QWidget* consent = section(QStringLiteral("consent"), host, [logic](QWidget* h) {
        auto* r = new QHBoxLayout(h);
        r->setContentsMargins(0, 0, 0, 0);
        r->setSpacing(Wi(4));
        auto* box = new QCheckBox(h);
        box->setObjectName(QStringLiteral("consentBox"));
        // Set before the signal is connected, so that drawing the stored choice isn't reported to
        // the logic as a tap.
        box->setChecked(logic->state.isAgreePrivacy());
        QObject::connect(box, &QCheckBox::toggled, logic, [logic](bool v) { logic->checkBoxOnTap(v); });
        r->addWidget(box);
        const TextStyle grey{QColor(0x99, 0x99, 0x9A), sp(12), {}, {}};
        const TextStyle theme{ThemeConfig::primaryColor(), sp(12), {}, {}};
        r->addWidget(new UiLabel(QStringLiteral("我已阅读并同意"), grey, h));
        auto* terms =
            new UiButton(QStringLiteral("《用户协议》"), UiButtonStyle::whiteButtonStyle(), theme, h);
        QObject::connect(terms, &QAbstractButton::clicked, h,
                         [] { openAgreement(AgreementsType::serviceAgreementType); });
        r->addWidget(terms);
        r->addWidget(new UiLabel(QStringLiteral("和"), grey, h));
        auto* privacy =
            new UiButton(QStringLiteral("《隐私政策》"), UiButtonStyle::whiteButtonStyle(), theme, h);
        QObject::connect(privacy, &QAbstractButton::clicked, h,
                         [] { openAgreement(AgreementsType::privateAgreementType); });
        r->addWidget(privacy);
        r->addStretch(1);
    });
    c->addWidget(consent);
    c->addSpacing(Wi(22));
    QWidget* send = section(QStringLiteral("send"), host, [logic](QWidget* h) {
        auto* r = new QHBoxLayout(h);
        r->setContentsMargins(0, 0, 0, 0);
        // isLoginEnable only selects the button's style. The button stays clickable in its light
        // form, and the tap still goes to the logic, which decides what happens.
        auto* b = new UiButton(QStringLiteral("发送验证码"),
                               logic->state.isLoginEnable() ? UiButtonStyle::themeButtonStyle()
                                                            : UiButtonStyle::themeLightButtonStyle(),
                               TextStyle{Qt::white, sp(15), 500, {}}, h);
        b->setObjectName(QStringLiteral("send"));
        b->setFixedHeight(Wi(48));
        // The debounce wrapper sits around the handler here; the resend button in the code pane
        // calls the same codeButtonOnTap() directly.
        QObject::connect(b, &QAbstractButton::clicked, logic,
                         onTapDebounce([logic] { logic->codeButtonOnTap(); }));
        r->addWidget(b);
    });
    c->addWidget(send);
}

void LoginPage::buildCodePane(QWidget* host) {
    LoginLogic* logic = m_logic;
    auto* c = new QVBoxLayout(host);
    c->setContentsMargins(Wi(36), Wi(34), Wi(36), 0);
    c->setSpacing(0);
    c->addWidget(new UiLabel(QStringLiteral("请输入验证码"),
                             TextStyle{QColor(0x33, 0x33, 0x33), sp(26), 500, {}}, host));
    c->addSpacing(Wi(8));
    auto* line =
        new UiLabel(QStringLiteral("请输入发送至 ") + logic->state.phone + QStringLiteral(" 的验证码"),
                    TextStyle{QColor(0x99, 0x99, 0x9A), sp(13), {}, {}}, host);
    // Plain text keeps the label from interpreting the typed number as rich text.
    line->setTextFormat(Qt::PlainText);
    c->addWidget(line);
    c->addSpacing(Wi(62));
    m_code = input(QString(), LoginLogic::kCodeLength, host);
    m_code->setObjectName(QStringLiteral("codeEntry"));
    m_code->setAlignment(Qt::AlignCenter);
    // Lets eventFilter() see key presses before the field handles them, which it needs to take
    // over pasting.
    m_code->installEventFilter(this);
    connect(m_code, &QLineEdit::textEdited, logic, [this, logic](const QString& t) {
        logic->setCode(t);
        // setCode() may store something other than what was typed, and the field then follows the
        // state. Writing only on a difference matters because setText() moves the cursor to the
        // end; it doesn't emit textEdited, so there is no loop.
        if (m_code && m_code->text() != logic->state.code)
            m_code->setText(logic->state.code);
    });
    c->addWidget(m_code);
    c->addSpacing(Wi(24));
    QWidget* resend = section(QStringLiteral("resend"), host, [logic](QWidget* h) {
        auto* r = new QHBoxLayout(h);
        r->setContentsMargins(0, 0, 0, 0);
        // Colour and label both come from the countdown: grey while it counts, the theme colour
        // otherwise. Right after a start the old label is still there, so the colour is the first
        // thing that can show the change.
        const QColor colour =
            logic->sms.countdown.isCounting() ? QColor(0x99, 0x99, 0x9A) : ThemeConfig::primaryColor();
        auto* b = new UiButton(logic->sms.countdown.text(), UiButtonStyle::whiteButtonStyle(),
                               TextStyle{colour, sp(12), {}, {}}, h);
        b->setObjectName(QStringLiteral("resend"));
        QObject::connect(b, &QAbstractButton::clicked, logic, [logic] { logic->codeButtonOnTap(); });
        r->addWidget(b, 0, Qt::AlignHCenter);
    });
    c->addWidget(resend);
    // Puts the cursor in the new field so that the code can be typed without another click.
    m_code->setFocus();
}

bool LoginPage::eventFilter(QObject* watched, QEvent* e) {
    // The type test must precede the cast below, as only a key event may be treated as QKeyEvent.
    // QKeySequence::Paste stands for the platform's own paste shortcuts.
    if (watched == m_code && e->type() == QEvent::KeyPress && m_logic) {
        if (static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste)) {
            // a paste is asked about first, then cut to the field
            m_logic->pasteCode(QApplication::clipboard()->text());
            // Returning true ends the event here; otherwise the field would insert the clipboard
            // itself, ahead of the user's answer.
            return true;
        }
    }
    return Page::eventFilter(watched, e);
}
