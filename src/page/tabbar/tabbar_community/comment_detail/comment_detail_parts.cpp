/*
 * Makes passive avatars and labels, and tappable widgets to put them in. The passive ones let the
 * mouse through, so a click on them lands on the tappable widget around them. A tappable widget
 * accepts press and release itself, so of several nested ones just the innermost under the cursor
 * reacts.
 */
#include "page/tabbar/tabbar_community/comment_detail/comment_detail_parts.h"

#include "common/utils/string_util.h"
#include "res/screen_util.h"
#include "widget/ui_label.h"
#include "widget/ui_load_image.h"

#include <QMouseEvent>
#include <QPainter>

namespace CommentDetailParts {
const QString kAnonAvatar = QStringLiteral("assets/images/svg/community/icon_anonymous_avatar.svg");
const QString kAnonTag = QStringLiteral("assets/images/svg/community/icon_anonymous_tag.svg");
const QString kAvatarPlaceholder = QStringLiteral("assets/images/img/common/icon_avatar_placeholder2.png");

UiLoadImage* avatar(bool anonymous, const std::optional<User>& user, double side, bool cropped,
                    QWidget* parent) {
    UiLoadImage::Args a;
    a.width = W(side);
    a.height = W(side);
    a.radius = W(4);
    // The anonymous branch never looks at user, so a real avatar address cannot slip in even when
    // one is present.
    if (anonymous) {
        a.url = kAnonAvatar;
        a.loadType = LoadType::svg;
    } else {
        a.placeholder = kAvatarPlaceholder;
        a.loadType = LoadType::network;
        const QString url = user ? user->avatarUrl.value_or(QString()) : QString();
        if (!url.isEmpty())
            a.url = cropped ? StringUtil::thumbnailWH(StringUtil::oss(url), W(side), W(side))
                            : StringUtil::thumbnail(StringUtil::oss(url));
    }
    auto* img = new UiLoadImage(std::move(a), parent);
    img->setFixedSize(Wi(side), Wi(side));
    img->setAttribute(Qt::WA_TransparentForMouseEvents);
    return img;
}

QLabel* text(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
    auto* l = new QLabel(parent);
    // Without this, QLabel guesses the format, and a name containing tags would be shown as rich
    // text.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(font);
    UiLabel::setTextColour(l, colour);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}
} // namespace CommentDetailParts

template <class Base>
CommentDetailTappable<Base>::CommentDetailTappable(std::function<void()> onTap, QWidget* parent)
    : Base(parent)
    , m_onTap(std::move(onTap)) {
    // Without an action the cursor stays normal, so a plain area does not look clickable.
    if (m_onTap)
        this->setCursor(Qt::PointingHandCursor);
}

template <class Base> void CommentDetailTappable<Base>::mousePressEvent(QMouseEvent* e) {
    // Accepting the press keeps it from the parent and makes Qt send the matching release here as
    // well.
    e->accept();
}

template <class Base> void CommentDetailTappable<Base>::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    // A press dragged out of the widget and released outside runs nothing, which lets the user
    // change their mind.
    if (e->button() == Qt::LeftButton && this->rect().contains(e->position().toPoint()) && m_onTap)
        m_onTap();
}

// The template's methods are defined in this source file, so each base used elsewhere needs a line
// here; without it the linker finds no code.
template class CommentDetailTappable<QWidget>;
template class CommentDetailTappable<QLabel>;

CommentDetailTap::CommentDetailTap(const QString& text, std::function<void()> onTap, QWidget* parent)
    : CommentDetailTappable<QLabel>(std::move(onTap), parent) {
    setTextFormat(Qt::PlainText); // user text is never rich text
    setText(text);
}

CommentDetailTapArea::CommentDetailTapArea(std::function<void()> onTap, QWidget* parent,
                                           std::optional<QColor> fill, double radius)
    : CommentDetailTappable<QWidget>(std::move(onTap), parent)
    , m_fill(fill)
    , m_radius(radius) {}

void CommentDetailTapArea::paintEvent(QPaintEvent*) {
    // With no fill the area stays transparent and serves just to take clicks.
    if (!m_fill)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(*m_fill);
    p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

CommentDetailTapArea* CommentDetailParts::contentHost(std::function<void()> onTap, QWidget* parent) {
    auto* host = new CommentDetailTapArea(std::move(onTap), parent);
    host->setObjectName(QStringLiteral("content"));
    // Undoes the hand cursor set by the base: this area is the page's whole background and should
    // not look like a button.
    host->setCursor(Qt::ArrowCursor);
    return host;
}
