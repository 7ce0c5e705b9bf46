/*
 * Shows a card with a phone field, a code field beside its send button, and an action button;
 * title, label and action text come from DesktopChangePhoneLogic. Typed text flows into the logic,
 * and two signals come back: fieldsReset rewrites both fields from the state, closeRequested
 * dismisses the overlay by its tag. The dialog registers the logic in its constructor and removes
 * it in its destructor, so the two live and end together.
 */
#include "page/login/desktop/desktop_change_phone_dialog.h"

#include "common/base/overlay_host.h"
#include "common/utils/flash_click.h"
#include "page/login/desktop/desktop_login_fields.h"
#include "page/login/logic/desktop_change_phone_logic.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "res/ui_decorations.h"
#include "widget/dialog/common/dialog_action_button.h"
#include "widget/dialog/home/dialog_close_button.h"
#include "widget/dialog_route.h"
#include "widget/ui_box.h"
#include "widget/ui_button.h"
#include "widget/ui_icon_button.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {
QLineEdit* changePhoneInput(const QString& hint, int maxLength, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setPlaceholderText(hint);
    e->setMaxLength(maxLength);
    e->setFixedHeight(Wi(49));
    // This is a hint for input methods such as on-screen keyboards; it does not stop letters from
    // a hardware keyboard.
    e->setInputMethodHints(Qt::ImhDigitsOnly);
    QFont f = e->font();
    // QFont refuses pixel sizes of zero or less, so a scaled size such as 0.4, which rounds to 0,
    // becomes 1.
    f.setPixelSize(qMax(1, qRound(sp(14))));
    e->setFont(f);
    DesktopLoginFields::styleOutlined(e);
    return e;
}
} // namespace

DesktopChangePhoneDialog::DesktopChangePhoneDialog(std::unique_ptr<DesktopChangePhoneLogic> logic,
                                                   QWidget* parent)
    : Page(parent) {
    setObjectName(kTag);
    if (!logic)
        logic = std::make_unique<DesktopChangePhoneLogic>();
    // Ownership moves into Get here, leaving the parameter empty, so the pointer is taken from the
    // reference that put() returns.
    m_logic = &Get::put<DesktopChangePhoneLogic>(std::move(logic));
    setLogic(m_logic);
    setFixedWidth(Wi(395));
    connect(m_logic, &DesktopChangePhoneLogic::closeRequested, this, [] { close(); });
    // setText() does not emit textEdited, so resetting the fields does not call the logic's
    // setters again. The checks cover a signal that arrives while a field does not exist.
    connect(m_logic, &DesktopChangePhoneLogic::fieldsReset, this, [this] {
        if (m_phone)
            m_phone->setText(m_logic->state.phone);
        if (m_code)
            m_code->setText(m_logic->state.code);
    });
    rebuild();
}

// The logic is held by Get and not by this widget, so it must be removed explicitly; the check
// skips one that is already gone.
DesktopChangePhoneDialog::~DesktopChangePhoneDialog() {
    if (m_logic)
        Get::removeInstance(m_logic.data());
}

DesktopChangePhoneLogic* DesktopChangePhoneDialog::changeLogic() const {
    return m_logic;
}

DesktopChangePhoneDialog* DesktopChangePhoneDialog::show() {
    return DialogRoute::openTagged<DesktopChangePhoneDialog>(kTag);
}

// Static because the tag alone identifies the dialog; without an overlay host the call does
// nothing.
void DesktopChangePhoneDialog::close() {
    if (OverlayHost* host = OverlayHost::instance())
        host->dismissTag(kTag);
}

// The texts are read from the logic once per build, so a change of step becomes visible in them
// after a rebuild.
void DesktopChangePhoneDialog::build() {
    if (!m_logic)
        return;
    DesktopChangePhoneLogic* logic = m_logic;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new UiBox(UiDecorations::whiteRound8(), this);
    outer->addWidget(card);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(0, 0, 0, Wi(24));
    col->setSpacing(0);

    auto* header = new QWidget(card);
    header->setFixedHeight(Wi(48));
    auto* top = new QHBoxLayout(header);
    top->setContentsMargins(Wi(18), 0, 0, 0);
    auto* title = new UiLabel(logic->title(), TextStyle{Qt::black, sp(13), 500, {}}, header);
    title->setObjectName(QStringLiteral("title"));
    top->addWidget(title);
    top->addStretch(1);
    auto* closeButton = dialogCloseButton(header);
    connect(closeButton, &QAbstractButton::clicked, this, [] { close(); });
    top->addWidget(closeButton);
    col->addWidget(header);
    col->addSpacing(Wi(18));

    auto* block = new QVBoxLayout;
    block->setContentsMargins(Wi(30), 0, Wi(30), 0);
    block->setSpacing(0);
    auto* label = new UiLabel(logic->label(), TextStyle{QColor(0x50, 0x50, 0x5A), sp(13), {}, {}}, card);
    label->setObjectName(QStringLiteral("label"));
    block->addWidget(label);
    block->addSpacing(Wi(12));

    m_phone = keep(QStringLiteral("phone"), card, [](QWidget* p) {
        return changePhoneInput(QStringLiteral("请输入您的手机号"), DesktopChangePhoneLogic::kPhoneMaxLength,
                                p);
    });
    // The field may be the one from an earlier build; its old connections to this dialog go first,
    // so that an edit calls setPhone() once.
    m_phone->disconnect(this);
    connect(m_phone, &QLineEdit::textEdited, this, [logic](const QString& t) { logic->setPhone(t); });
    block->addWidget(m_phone);
    block->addSpacing(Wi(14));

    // Of the card's 395 units, the 30-unit margins leave 335; the 124-unit button and the 14-unit
    // gap take 138, so the code field gets about 197 before scaling.
    auto* row = new QHBoxLayout;
    row->setSpacing(Wi(14));
    m_code = keep(QStringLiteral("code"), card, [](QWidget* p) {
        return changePhoneInput(QStringLiteral("请输入验证码"), DesktopChangePhoneLogic::kCodeMaxLength, p);
    });
    // Clears what an earlier build connected to this dialog before bindCode() wires the field
    // again.
    m_code->disconnect(this);
    DesktopLoginFields::bindCode(m_code, this, logic);
    row->addWidget(m_code, 1);
    // The button is created anew whenever the section is filled, so m_codeButton is set inside the
    // lambda to follow the current one.
    QWidget* codeHost = section(QStringLiteral("codeButton"), card, [this, logic](QWidget* host) {
        auto* l = new QHBoxLayout(host);
        l->setContentsMargins(0, 0, 0, 0);
        m_codeButton = new UiButton(logic->sms.countdown.text(), UiButtonStyle::outlinedButtonD5d5daR8(),
                                    TextStyle{Qt::black, sp(14), 500, {}}, host);
        m_codeButton->setObjectName(QStringLiteral("codeButton"));
        m_codeButton->setFixedSize(Wi(124), Wi(49));
        // The logic is the context object: its destruction ends the connection, and the captured
        // pointer is not used after that.
        connect(m_codeButton, &QAbstractButton::clicked, logic,
                onTapDebounce([logic] { logic->onCodeTap(); }));
        l->addWidget(m_codeButton);
    });
    row->addWidget(codeHost);
    block->addLayout(row);
    block->addSpacing(Wi(32));

    m_action = dialogActionButton({logic->actionText(), UiButtonStyle::themeButtonStyleR8(),
                                   TextStyle{Qt::white, sp(15), 500, {}}, 45, 101, QStringLiteral("action")},
                                  card, logic, &DesktopChangePhoneLogic::onNextTap);
    block->addWidget(m_action, 0, Qt::AlignRight);
    col->addLayout(block);
}

QLineEdit* DesktopChangePhoneDialog::phoneField() const {
    return m_phone;
}

QLineEdit* DesktopChangePhoneDialog::codeField() const {
    return m_code;
}

UiButton* DesktopChangePhoneDialog::codeButton() const {
    return m_codeButton;
}

UiButton* DesktopChangePhoneDialog::actionButton() const {
    return m_action;
}
