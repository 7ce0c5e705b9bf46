/*
 * Shows the consent step of closing an account as an overlay and hands the user's choice back
 * through two callbacks. show() passes a new dialog on with overlay options carrying kTag, and
 * close() dismisses by that same tag, so neither needs a pointer to the open dialog. The
 * constructor wires the buttons and the link; the caller's code decides what agreeing or opening
 * the agreement means.
 */
#include "page/tabbar/tabbar_mine/close_account/close_account_agreement_dialog.h"

#include "common/base/overlay_host.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_button_style.h"
#include "res/ui_decorations.h"
#include "widget/dialog_route.h"
#include "widget/ui_button.h"
#include "widget/ui_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

CloseAccountAgreementDialog::CloseAccountAgreementDialog(std::function<void()> onAgree,
                                                         std::function<void()> onAgreement, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QString::fromLatin1(kTag));
    setFixedWidth(Wi(290));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Wi(20), Wi(20), Wi(20), Wi(22));
    col->setSpacing(0);
    auto* title = new UiLabel(QStringLiteral("注销协议"), TextStyle{Qt::black, sp(16), 500, {}}, this);
    title->setAlignment(Qt::AlignCenter);
    col->addWidget(title);
    col->addSpacing(Wi(14));
    const QString grey = QStringLiteral("#646464");
    auto* text = new UiLabel(QString(), TextStyle{QColor(grey), sp(13), {}, {}}, this);
    text->setObjectName(QStringLiteral("consentText"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    // %1 is the grey of both plain spans and %2 the theme colour of the link; the href is only a
    // marker, since the handler below ignores the address it receives.
    text->setText(QStringLiteral("<span style='color:%1'>为保障您的合法权益，请您阅读并同意</span>"
                                 "<a href='agreement' style='color:%2;text-decoration:none'>《注销协议》</a>"
                                 "<span style='color:%1'>Mivora将严格保护您的个人信息安全。</span>")
                      .arg(grey, ThemeConfig::primaryColor().name()));
    // Only mouse clicks on links are enabled, so the text cannot be selected. QLabel emits
    // linkActivated instead of opening the address as long as openExternalLinks stays off.
    text->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The link leaves the dialog open here; a caller that wants it gone must dismiss it in
    // onAgreement.
    connect(text, &QLabel::linkActivated, this, [onAgreement] {
        if (onAgreement)
            onAgreement();
    });
    col->addWidget(text);
    col->addSpacing(Wi(16));
    auto* row = new QHBoxLayout;
    row->setSpacing(Wi(15));
    ButtonStyle outlined = UiButtonStyle::outlinedButtonD5d5daR8();
    m_disagree = new UiButton(QStringLiteral("不同意"), outlined,
                              TextStyle{QColor::fromRgb(0x33, 0x33, 0x33), sp(15), {}, {}}, this);
    m_agree = new UiButton(QStringLiteral("同意"), UiButtonStyle::themeButtonStyleR8(),
                           TextStyle{Qt::white, sp(15), {}, {}}, this);
    for (UiButton* b : {m_disagree, m_agree}) {
        b->setFixedHeight(Wi(44));
        // Equal stretch gives both buttons the same share of the row: 290 less two margins of 20
        // and a gap of 15 leaves 235, so about 117 each.
        row->addWidget(b, 1);
    }
    connect(m_disagree, &QAbstractButton::clicked, this, [] { close(); });
    connect(m_agree, &QAbstractButton::clicked, this, [onAgree] {
        if (onAgree)
            onAgree();
        close();
    });
    col->addLayout(row);
}

void CloseAccountAgreementDialog::show(std::function<void()> onAgree, std::function<void()> onAgreement) {
    OverlayOptions o = DialogRoute::defaults();
    o.tag = QString::fromLatin1(kTag);
    DialogRoute::show(new CloseAccountAgreementDialog(std::move(onAgree), std::move(onAgreement)), o);
}

void CloseAccountAgreementDialog::close() {
    if (OverlayHost* host = OverlayHost::instance())
        host->dismissTag(QString::fromLatin1(kTag));
}

void CloseAccountAgreementDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(BoxDecoration::roundedPath(QRectF(rect()), CornerRadii::all(W(8))), Qt::white);
}
