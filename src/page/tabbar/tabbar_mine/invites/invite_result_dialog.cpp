/*
 * Builds the welcome dialog and the two widgets it shares with the invitation page, a gradient
 * button and a box naming the inviter. They paint their own rounded backgrounds in paintEvent, and
 * sizes pass through the screen-scaling helpers. InviteResultDialog lays out a title, an
 * InviterBox and the confirm button, and a click on that button only emits closeRequested. The
 * static show() opens the dialog through DialogRoute and ties that signal to the overlay's
 * dismissal, so a dialog constructed directly needs its owner to connect the signal.
 */
#include "page/tabbar/tabbar_mine/invites/invite_result_dialog.h"

#include "common/base/overlay_host.h"
#include "common/utils/string_util.h"
#include "res/screen_util.h"
#include "res/ui_decorations.h"
#include "widget/dialog_route.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
const QColor kInviteBlueFrom = QColor::fromRgb(0x36, 0xCC, 0xFF);
const QColor kInviteBlueTo = QColor::fromRgb(0x19, 0x65, 0xE5);
const QColor kInviteBoxGrey = QColor::fromRgb(0xF6, 0xF7, 0xF9);

// The badge: a red-to-pink gradient cut at its top-right and bottom-left corners.
class InviterBadge : public QWidget {
public:
    explicit InviterBadge(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("inviterBadge"));
        setFixedSize(Wi(57), Wi(20));
        // Clicks on the badge pass through to the box beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, QColor::fromRgb(0xFF, 0x4D, 0x4F));
        g.setColorAt(1, QColor::fromRgb(0xFF, 0x85, 0xC0));
        p.fillPath(BoxDecoration::roundedPath(r, CornerRadii{0, W(8), 0, W(8)}), g);
        QFont f = TextStyle{Qt::white, sp(11), {}, {}}.toFont(font());
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("邀请人"));
    }
};
} // namespace

InvitesGradientButton::InvitesGradientButton(const QString& text, double width, double height, double radius,
                                             QWidget* parent)
    : QAbstractButton(parent)
    , m_radius(radius) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(Wi(width), Wi(height));
    setFont(TextStyle{Qt::white, sp(14), {}, {}}.toFont(font()));
}

// The constructor has already fixed the size, so the current size is the hint; the layouts get the
// scaled width and height whatever the text.
QSize InvitesGradientButton::sizeHint() const {
    return size();
}

void InvitesGradientButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, kInviteBlueFrom);
    g.setColorAt(1, kInviteBlueTo);
    const QPainterPath path = BoxDecoration::roundedPath(r, CornerRadii::all(W(m_radius)));
    p.fillPath(path, g);
    // The pressed look is a black veil of 0x1A, or 26 of 255 (about 10 percent), filled along the
    // same path so that it stays inside the rounded corners.
    if (isDown())
        p.fillPath(path, QColor(0, 0, 0, 0x1A));
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, text());
}

// A missing avatar and an empty one both give "". Any other value goes through oss() first, and
// thumbnail() works on that result.
QString InviterBox::avatarAddress(const InviterUser& inviter) {
    const QString avatar = inviter.avatarUrl.value_or(QString());
    return avatar.isEmpty() ? QString() : StringUtil::thumbnail(StringUtil::oss(avatar));
}

InviterBox::InviterBox(const InviterUser& inviter, double height, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("inviterBox"));
    setFixedHeight(Wi(height));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Wi(18), 0, Wi(18), 0);
    row->setSpacing(Wi(12));
    UiLoadImage::Args a;
    a.placeholder = QString::fromLatin1(kAvatarPlaceholder);
    const QString address = avatarAddress(inviter);
    // Without an address, url and loadType keep their defaults and the placeholder is the only
    // image source given.
    if (!address.isEmpty()) {
        a.url = address;
        a.loadType = LoadType::network;
    }
    a.width = W(40);
    a.height = W(40);
    a.radius = W(20);
    a.fit = BoxFit::cover;
    auto* avatar = new UiLoadImage(a, this);
    avatar->setObjectName(QStringLiteral("inviterAvatar"));
    row->addWidget(avatar);
    // plain text: the name comes from another user
    auto* name = new UiLabel(QString(), TextStyle{Qt::black, sp(14), 500, {}}, this);
    name->setObjectName(QStringLiteral("inviterName"));
    name->setTextFormat(Qt::PlainText);
    // The Ignored policy keeps the text's width out of the layout, so a long nickname cannot widen
    // the box; the stretch of 1 gives the label the room left beside the avatar.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The uncut name is kept apart because resizeEvent replaces the visible text. Cutting the
    // visible text again would never bring back letters lost at a narrower width.
    name->setProperty("fullText", inviter.nickname.value_or(QString()));
    name->setText(inviter.nickname.value_or(QString()));
    row->addWidget(name, 1);
    // The badge is in no layout, so resizeEvent places it. Being created last, it is stacked above
    // the avatar and the name.
    m_badge = new InviterBadge(this);
}

// Puts the badge flush with the right edge and cuts the name to its label's present width. At a
// scale of 1 the dialog leaves the box 307 - 20 - 20 = 267 wide, so the 57 wide badge sits at x =
// 210.
void InviterBox::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (m_badge)
        m_badge->move(width() - m_badge->width(), 0);
    // one line, cut with an ellipsis
    if (auto* name = findChild<QLabel*>(QStringLiteral("inviterName"))) {
        const QString full = name->property("fullText").toString();
        name->setText(name->fontMetrics().elidedText(full, Qt::ElideRight, qMax(0, name->width())));
    }
}

void InviterBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(BoxDecoration::roundedPath(QRectF(rect()), CornerRadii::all(W(8))), kInviteBoxGrey);
}

InviteResultDialog::InviteResultDialog(const InviterUser& inviter, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("InviteResultDialog"));
    setFixedSize(Wi(307), Wi(258));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Wi(20), Wi(24), Wi(20), Wi(30));
    col->setSpacing(0);
    auto* title =
        new UiLabel(QStringLiteral("欢迎您加入Mivora!"), TextStyle{Qt::black, sp(16), 500, {}}, this);
    title->setObjectName(QStringLiteral("title"));
    col->addWidget(title, 0, Qt::AlignHCenter);
    col->addSpacing(Wi(32));
    col->addWidget(new InviterBox(inviter, 68, this));
    col->addStretch(1);
    auto* ok = new InvitesGradientButton(QStringLiteral("知道了"), 172, 44, 6, this);
    ok->setObjectName(QStringLiteral("ok"));
    m_ok = ok;
    connect(ok, &QAbstractButton::clicked, this, &InviteResultDialog::closeRequested);
    col->addWidget(ok, 0, Qt::AlignHCenter);
}

void InviteResultDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(BoxDecoration::roundedPath(QRectF(rect()), CornerRadii::all(W(10))), Qt::white);
}

// The builder lambda captures by reference and fills `made` while open() runs. The result is null
// if no dialog was made or it is already gone.
InviteResultDialog* InviteResultDialog::show(const InviterUser& inviter) {
    QPointer<InviteResultDialog> made;
    const int id = DialogRoute::open([&] {
        made = new InviteResultDialog(inviter);
        return made.data();
    });
    // Both a live dialog and a non-zero id are needed before connecting. The dialog is also the
    // connection's context, so the connection ends with it, and the host is looked up at the click
    // instead of being held.
    if (made && id)
        QObject::connect(made, &InviteResultDialog::closeRequested, made, [id] {
            if (OverlayHost* host = OverlayHost::instance())
                host->dismiss(id);
        });
    return made;
}
