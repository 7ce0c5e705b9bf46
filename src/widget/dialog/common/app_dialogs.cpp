/*
 * Builds four overlay dialogs: the update notice, the consent to the agreement, the WeChat share
 * sheet and the group's QR code. Each lays out its children in its constructor, paints only its
 * own background in paintEvent, and is opened by a static show(), which passes it to DialogRoute
 * or, for the QR code, straight to OverlayHost. Texts and settings are read during construction,
 * so later changes to them do not appear in an open dialog. The close, agree and disagree buttons
 * end in DialogRoute::back(), which is not told which dialog to close.
 */
#include "widget/dialog/common/app_dialogs.h"

#include "common/api/api_common_provider.h"
#include "common/base/overlay_host.h"
#include "common/global/global.h"
#include "common/router/app_routes.h"
#include "common/router/router.h"
#include "common/utils/common_utils.h"
#include "common/utils/wx_share_util.h"
#include "res/screen_util.h"
#include "res/ui_button_style.h"
#include "res/ui_decorations.h"
#include "res/ui_text_styles.h"
#include "widget/dialog_route.h"
#include "widget/ui_box.h"
#include "widget/ui_button.h"
#include "widget/ui_gradient_border_painter.h"
#include "widget/ui_icon_button.h"
#include "widget/ui_label.h"
#include "widget/ui_lines.h"
#include "widget/ui_load_image.h"
#include "widget/ui_tap_area.h"

#include <QAbstractButton>
#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Fills in the arguments that the pictures in these dialogs have in common. BoxFit::contain keeps
// a picture's proportions within w by h, so one of another shape leaves free space instead of
// being stretched.
UiLoadImage::Args picture(const QString& path, LoadType type, double w, double h) {
    UiLoadImage::Args a;
    a.url = path;
    a.loadType = type;
    a.width = w;
    a.height = h;
    a.fit = BoxFit::contain;
    return a;
}

// "最新版本获取": a blue gradient box with the label centred.
class GradientButton : public QAbstractButton {
public:
    explicit GradientButton(const QString& text, QWidget* parent)
        : QAbstractButton(parent) {
        setText(text);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // QAbstractButton draws nothing of its own, so the whole look is made here. The order matters:
    // background, then the pressed shade over the same path, then the label, which therefore stays
    // at full brightness while the button is down.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The gradient spans the current width, so both end colours are reached at any size.
        QLinearGradient g(QPointF(0, 0), QPointF(width(), 0));
        g.setColorAt(0, QColor::fromRgba(0xFF438CEC));
        g.setColorAt(1, QColor::fromRgba(0xFF1965E5));
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), W(8), W(8));
        p.fillPath(path, g);
        if (isDown())
            p.fillPath(path, QColor(0, 0, 0, 25));
        const TextStyle st = UiTextStyles::textWhite15MediumStyle();
        p.setFont(st.toFont(font()));
        p.setPen(st.color);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

AppDesktopUpdateDialog::AppDesktopUpdateDialog(QString slogan, bool closable, AppVersionEntity version,
                                               QWidget* parent)
    : QWidget(parent)
    , m_slogan(std::move(slogan))
    , m_closable(closable)
    , m_version(std::move(version)) {
    // In the units passed to Wi and W, the margin, picture, gaps, button and notes box take 32 +
    // 86 + 12 + 6 + 24 + 45 + 24 + 179 = 408 of the 480. The remaining 72 must hold the headline,
    // the version line and the closing stretch, so a taller part has to be made up for elsewhere.
    setFixedSize(Wi(389), Wi(480));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, Wi(32), 0, 0);
    col->setSpacing(0);
    col->addWidget(
        new UiLoadImage(picture(QStringLiteral("assets/images/img/common/icon_desktop_app_update.png"),
                                LoadType::asset, W(89), W(86)),
                        this),
        0, Qt::AlignHCenter);
    col->addSpacing(Wi(12));
    col->addWidget(new UiLabel(headline(), UiTextStyles::textBlack26MediumStyle(), this), 0,
                   Qt::AlignHCenter);
    col->addSpacing(Wi(6));
    col->addWidget(new UiLabel(QStringLiteral("当前版本 V") + Global::appVersion,
                               UiTextStyles::text66666aAnd12Style(), this),
                   0, Qt::AlignHCenter);
    col->addSpacing(Wi(24));
    auto* website = new GradientButton(QStringLiteral("最新版本获取"), this);
    website->setFixedSize(Wi(184), Wi(45));
    // The dialog serves only as the context object: the lambda captures nothing, and the
    // connection ends when the dialog is destroyed.
    connect(website, &QAbstractButton::clicked, this, [] {
        // a failure is not shown; the dialog stays as it is
        if (auto error = CommonUtils::openOfficialWebsite())
            qWarning() << *error;
    });
    m_website = website;
    col->addWidget(website, 0, Qt::AlignHCenter);
    col->addSpacing(Wi(24));

    auto* notes = new UiBox(UiDecorations::colorF8F8FARound8(), this);
    // The height is fixed, so long notes scroll inside the box instead of pushing the dialog past
    // its size. The scroll area has the only stretch here and takes whatever the heading, the line
    // and the slogan leave.
    notes->setFixedSize(Wi(349), Wi(179));
    auto* n = new QVBoxLayout(notes);
    n->setContentsMargins(Wi(16), Wi(12), Wi(16), Wi(12));
    n->setSpacing(0);
    n->addWidget(new UiLabel(QStringLiteral("更新信息"), UiTextStyles::textColor50505aAnd12Style(), notes));
    n->addSpacing(Wi(12));
    n->addWidget(new UiHorizontalLine(W(1), QColor::fromRgba(0xFFEAEAED), 0, notes));
    n->addSpacing(Wi(12));
    n->addWidget(new UiLabel(m_slogan, UiTextStyles::textBlack13MediumStyle(), notes));
    n->addSpacing(Wi(8));
    auto* scroll = new QScrollArea(notes);
    scroll->setFrameShape(QFrame::NoFrame);
    // This makes the label follow the viewport's width, which word wrap needs to break lines at
    // the visible edge. With it off, the label would keep its own size and, as the horizontal bar
    // is hidden, its right part could be out of reach.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // Absent notes become an empty text. The label is created without a parent because setWidget
    // below takes ownership of it.
    auto* text =
        new UiLabel(m_version.updateContent.value_or(QString()), UiTextStyles::textColor50505aAnd12Style());
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    scroll->setWidget(text);
    // QScrollArea::setWidget turns autoFillBackground on for the widget it is given, so it has to
    // be switched off after that call. Done earlier it would be undone, and the label would paint
    // over the colour of the box.
    text->setAutoFillBackground(false);
    m_notes = scroll;
    n->addWidget(scroll, 1);
    col->addWidget(notes, 0, Qt::AlignHCenter);
    col->addStretch(1);

    // A dialog that is not closable gets no close button, and show() also keeps its barrier from
    // dismissing it, so the two must follow the same flag.
    if (m_closable) {
        UiLoadImage::Args icon =
            picture(QStringLiteral("assets/images/svg/card/icon_close.svg"), LoadType::svg, W(12), W(12));
        auto* close = new UiIconButton(icon, QMarginsF(W(9), W(9), W(9), W(9)), this);
        // The button is outside the layout, so it needs its final size before its width is used to
        // place it. If it comes out 30 wide, its left edge is at 389 - 9 - 30 = 350, leaving 9
        // free on the right.
        close->adjustSize();
        close->move(width() - Wi(9) - close->width(), Wi(9));
        connect(close, &QAbstractButton::clicked, this, [] { DialogRoute::back(); });
        m_close = close;
    }
}

// An app name of Demo and a version number of 2.1.0 give "Demo V2.1.0 已发布". An absent number
// leaves the V standing alone.
QString AppDesktopUpdateDialog::headline() const {
    return Global::appName + QStringLiteral(" V") + m_version.versionNumber.value_or(QString()) +
           QStringLiteral(" 已发布");
}

void AppDesktopUpdateDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    UiDecorations::whiteRoundedDesktop().paint(p, QRectF(rect()));
}

AppDesktopUpdateDialog* AppDesktopUpdateDialog::show(const QString& slogan, bool closable,
                                                     const AppVersionEntity& version) {
    auto* d = new AppDesktopUpdateDialog(slogan, closable, version);
    // QPointer turns null if the dialog is deleted while it is being shown, so the caller receives
    // a live dialog or null, not a dangling pointer. The other show() functions below do the same.
    QPointer<AppDesktopUpdateDialog> guard(d);
    OverlayOptions o = DialogRoute::defaults();
    o.barrierDismissible = closable;
    DialogRoute::show(d, o);
    return guard;
}

// Stores show() in a function variable of ApiCommonProvider, through which the provider can open
// the dialog without knowing this class. It has to run before the provider needs the dialog;
// running it again just stores the same function. The pointer that show() returns is dropped.
void AppDesktopUpdateDialog::installHook() {
    ApiCommonProvider::openUpdateDialog = [](const QString& slogan, bool closable,
                                             const AppVersionEntity& v) { show(slogan, closable, v); };
}

PrivacyAgreementAuthDialog::PrivacyAgreementAuthDialog(std::function<void()> onAgree, QWidget* parent)
    : QWidget(parent)
    , m_onAgree(std::move(onAgree)) {
    setFixedWidth(Wi(290));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Wi(20), 0, Wi(20), 0);
    col->setSpacing(0);
    col->addSpacing(Wi(20));
    col->addWidget(
        new UiLabel(QStringLiteral("用户协议及隐私政策"), UiTextStyles::textBlack16MediumStyle(), this));
    col->addSpacing(Wi(14));
    const TextStyle body = UiTextStyles::text646464And13Style();
    const TextStyle link = UiTextStyles::textTheme13Style();
    auto* paragraph = new UiLabel(QString(), body, this);
    paragraph->setWordWrap(true);
    paragraph->setTextFormat(Qt::RichText);
    // Only the link gets its own colour: %1 is replaced by the theme text colour as #rrggbb. It is
    // read once, so a dialog that is already open keeps its colour when the theme changes.
    paragraph->setText(
        QStringLiteral("为保障您的合法权益，请您阅读并同意<a href=\"agreement\" style=\"color:%1; "
                       "text-decoration:none\">《用户协议及隐私政策》</a>Mivora将严格保护您的个人信息安全。")
            .arg(link.color.name()));
    paragraph->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // With external links off, QLabel emits linkActivated and leaves the rest to openAgreement.
    // With them on, it would hand the href to the desktop instead, where "agreement" is no real
    // address.
    paragraph->setOpenExternalLinks(false);
    connect(paragraph, &QLabel::linkActivated, this, [] { openAgreement(); });
    m_paragraph = paragraph;
    col->addWidget(paragraph);
    col->addSpacing(Wi(16));
    auto* row = new QHBoxLayout;
    row->setSpacing(Wi(15));
    m_disagree = new UiButton(QStringLiteral("不同意"), UiButtonStyle::outlinedButtonD5d5daR8(),
                              UiTextStyles::textBlack15MediumStyle(), this);
    m_agree = new UiButton(QStringLiteral("同意"), UiButtonStyle::themeButtonStyle(),
                           UiTextStyles::textWhite15MediumStyle(), this);
    // Equal stretch and an expanding policy make the buttons the same width: 290 less 40 for the
    // margins and 15 for the gap leaves 235, about 117 for each.
    for (UiButton* b : {m_disagree.data(), m_agree.data()}) {
        b->setFixedHeight(Wi(44));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(b, 1, Qt::AlignBottom);
    }
    connect(m_disagree, &QAbstractButton::clicked, this, &PrivacyAgreementAuthDialog::pressDisagree);
    connect(m_agree, &QAbstractButton::clicked, this, &PrivacyAgreementAuthDialog::pressAgree);
    col->addLayout(row);
    col->addSpacing(Wi(22));
    // The wrapped paragraph's height depends on the width, so the dialog's height is worked out
    // from the layout. This must come last, since rows added afterwards would not be counted. The
    // full width is passed because the layout takes off its own margins.
    setFixedHeight(col->totalHeightForWidth(Wi(290)));
}

void PrivacyAgreementAuthDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    UiDecorations::whiteRound8().paint(p, QRectF(rect()));
}

PrivacyAgreementAuthDialog* PrivacyAgreementAuthDialog::show(std::function<void()> onAgree) {
    auto* d = new PrivacyAgreementAuthDialog(std::move(onAgree));
    QPointer<PrivacyAgreementAuthDialog> guard(d);
    DialogRoute::show(d, DialogRoute::defaults());
    return guard;
}

void PrivacyAgreementAuthDialog::pressAgree() {
    // the caller's step runs before the dialog goes
    const auto cb = m_onAgree;
    if (cb)
        cb();
    DialogRoute::back();
}

void PrivacyAgreementAuthDialog::pressDisagree() {
    // Refusing only closes the dialog. The callback is not run, so the caller is not told of the
    // choice.
    DialogRoute::back();
}

void PrivacyAgreementAuthDialog::openAgreement() {
    // Without a router the click is only logged. On neither path is the dialog closed here, so the
    // choice between the two buttons remains open after the link is used.
    Router* router = Router::instance();
    if (!router) {
        qWarning() << "agreement page: no router to open" << AppRoutes::agreementsPage.path;
        return;
    }
    router->toNamed(AppRoutes::agreementsPage.path, kAgreementArgument);
}

// Each item keeps its scene as an int, which share() casts back, so the number stored must be a
// WeChatScene value. The row of entries is built from this list, and an entry's position is the
// index it passes to share().
ShareDialog::ShareDialog(QString imageUrl, QWidget* parent)
    : QWidget(parent)
    , m_imageUrl(std::move(imageUrl))
    , m_items{{QStringLiteral("assets/images/svg/common/wechat_session.svg"), QStringLiteral("微信好友"),
               int(WeChatScene::session)},
              {QStringLiteral("assets/images/svg/common/wechat_timeline.svg"), QStringLiteral("朋友圈"),
               int(WeChatScene::timeline)}} {
    // The sheet takes the host's width at this moment and does not follow a later resize. Without
    // a host it falls back to a fixed width, so it can still be constructed.
    const int width = OverlayHost::instance() ? OverlayHost::instance()->width() : Wi(375);
    setFixedSize(width, Wi(171));
    auto* title = new UiLabel(QStringLiteral("分享到微信"), UiTextStyles::textBlack14MediumStyle(), this);
    title->adjustSize();
    title->move(Wi(14), Wi(20));
    auto* close = new UiIconButton(
        picture(QStringLiteral("assets/images/svg/card/icon_close.svg"), LoadType::svg, W(13), W(13)),
        QMarginsF(W(18), W(16), W(18), W(16)), this);
    close->adjustSize();
    close->move(width - Wi(2) - close->width(), Wi(8));
    connect(close, &QAbstractButton::clicked, this, [] { DialogRoute::back(); });

    auto* row = new QWidget(this);
    // The row fills what is left under the title, 171 - 64 = 107. An entry uses 52 for the icon
    // and 7 for the gap, which leaves 48 for its name.
    row->setGeometry(0, Wi(64), width, height() - Wi(64));
    auto* r = new QHBoxLayout(row);
    r->setContentsMargins(Wi(14), 0, Wi(14), 0);
    r->setSpacing(Wi(26));
    for (int i = 0; i < m_items.size(); ++i) {
        // The index is captured by value, so each entry keeps its own after the loop has moved on.
        // The entry is a descendant of the dialog and is destroyed with it, so the captured this
        // does not outlive its object.
        auto* entry = new UiTapArea([this, i] { share(i); }, row);
        auto* c = new QVBoxLayout(entry);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(0);
        auto* icon = new UiLoadImage(picture(m_items[i].icon, LoadType::svg, W(52), W(52)), entry);
        // The icon and the name let the mouse through, so a press on either lands on the tap area
        // beneath them.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        c->addWidget(icon, 0, Qt::AlignHCenter);
        c->addSpacing(Wi(7));
        auto* name = new UiLabel(m_items[i].name, UiTextStyles::text66666aAnd13Style(), entry);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        c->addWidget(name, 0, Qt::AlignHCenter);
        c->addStretch(1);
        r->addWidget(entry, 0, Qt::AlignTop);
        m_itemWidgets << entry;
    }
    // The stretch absorbs the spare width and keeps the entries together at the left; without it
    // the layout would spread them across the row.
    r->addStretch(1);
}

void ShareDialog::share(int index) {
    // An index outside the list is ignored. Sharing does not close the sheet from here, so another
    // entry can be chosen afterwards.
    if (index < 0 || index >= m_items.size())
        return;
    WXShareUtil::shareImage(WeChatScene(m_items[index].type), m_imageUrl);
}

void ShareDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    UiDecorations::whiteRoundTop14().paint(p, QRectF(rect()));
}

ShareDialog* ShareDialog::show(const QString& imageUrl) {
    auto* d = new ShareDialog(imageUrl);
    QPointer<ShareDialog> guard(d);
    OverlayOptions o = DialogRoute::defaults();
    // The alpha is 255 * 0.12 = 30.6, rounded to 31. The alignment below sets the sheet against
    // the bottom edge, centred.
    o.barrierColor = QColor(0, 0, 0, qRound(255 * 0.12));
    o.alignment = Qt::AlignBottom | Qt::AlignHCenter;
    DialogRoute::show(d, o, 0);
    return guard;
}

OfficialGroupDialog::OfficialGroupDialog(QWidget* parent)
    : QWidget(parent) {
    // The measures depend on each other. The width less its margins, 194 - 32 = 162, is exactly
    // that of the heading picture. The height less its margins, 232 - 40 = 192, holds the 18 of
    // the heading and the 154 of the frame, and the stretch between them gets the remaining 20.
    setFixedSize(Wi(194), Wi(232));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Wi(16), Wi(20), Wi(16), Wi(20));
    col->setSpacing(0);
    col->addWidget(
        new UiLoadImage(picture(QStringLiteral("assets/images/svg/mine/icon_official_group_text.svg"),
                                LoadType::svg, W(162), W(18)),
                        this),
        0, Qt::AlignHCenter);
    col->addStretch(1);
    auto* frame = new QWidget(this);
    frame->setFixedSize(Wi(154), Wi(154));
    auto* f = new QVBoxLayout(frame);
    f->setContentsMargins(0, 0, 0, 0);
    QString qr;
    // The settings and the group in them can both be absent. Testing them in this order keeps the
    // second from being read through an empty first, and qr then stays empty.
    if (Global::settingConfig && Global::settingConfig->officialGroup)
        qr = Global::settingConfig->officialGroup->qrUrl.value_or(QString());
    // no settings yet: the loader's placeholder
    m_qr = new UiLoadImage(picture(qr, LoadType::network, W(126), W(126)), frame);
    // Centring 126 in 154 leaves 14 on each side, so the border, 2.5 wide, runs clear of the code.
    f->addWidget(m_qr, 0, Qt::AlignCenter);
    // the gradient frame is drawn over the picture
    class Border : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            UiGradientBorderPainter({QColor::fromRgba(0xFF36CCFF), QColor::fromRgba(0xFF1965E5)}, W(2.5),
                                    W(10))
                .paint(p, QSizeF(size()));
        }
    };
    auto* border = new Border(frame);
    border->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The border is not in the frame's layout, so its geometry is set by hand. Once is enough
    // because the frame has a fixed size. It covers the picture completely, which is why it lets
    // the mouse through.
    border->setGeometry(frame->rect());
    border->raise();
    col->addWidget(frame, 0, Qt::AlignHCenter);
}

void OfficialGroupDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    UiDecorations::desktopDialogBoxDecoration().paint(p, QRectF(rect()));
}

OfficialGroupDialog* OfficialGroupDialog::show(QWidget* anchorButton) {
    // The host is needed here to work out the anchor, so it is fetched before the dialog is
    // created. Without one nothing is built and the caller gets null.
    OverlayHost* host = OverlayHost::instance();
    if (!host)
        return nullptr;
    auto* d = new OfficialGroupDialog;
    QPointer<OfficialGroupDialog> guard(d);
    OverlayOptions o;
    o.barrierColor = QColor(0, 0, 0, 0);
    // Both points are mapped into the window and subtracted, which gives the spot just below the
    // button's lower left corner in host coordinates. If that spot is (700, 68) in the window and
    // the host starts at (0, 40), the anchor is (700, 28). mapTo needs an ancestor as its target,
    // so the button must be in the same window as the host. Without a button the anchor keeps its
    // default.
    if (anchorButton)
        o.anchor = anchorButton->mapTo(host->window(), QPoint(0, anchorButton->height() + Wi(8))) -
                   host->mapTo(host->window(), QPoint(0, 0));
    host->show(d, o);
    return guard;
}
