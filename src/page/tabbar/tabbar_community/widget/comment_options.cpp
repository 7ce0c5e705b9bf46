/*
 * Draws a dark bar with three equal parts, for favourite, like and comment, and turns a click into
 * a call on the logic object it owns. The column clicked gives the Part value, and painting uses
 * the same numbers, so the values must run from 0 in the order of the icons array. The logic's
 * changed signal repaints the bar, and each paint asks the logic for its current icons.
 */
#include "page/tabbar/tabbar_community/widget/comment_options.h"

#include "page/tabbar/tabbar_community/community_assets.h"

#include "common/base/task_guard.h"
#include "res/screen_util.h"
#include "widget/ui_picture_cache.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

CommentOptions::CommentOptions(MomentPostInfo contentItem, std::function<void()> onComment,
                               std::function<void(bool)> onLike, std::function<void(bool)> onFavorite,
                               CommentOptionsActions deps, QWidget* parent)
    : QWidget(parent)
    , m_logic(new CommentOptionsLogic(std::move(contentItem), std::move(onComment), std::move(onLike),
                                      std::move(onFavorite), std::move(deps), this)) {
    initCommunityAssets();
    setFixedSize(qRound(W(234)), qRound(W(36)));
    setCursor(Qt::PointingHandCursor);
    connect(m_logic, &CommentOptionsLogic::changed, this, qOverload<>(&QWidget::update));
}

QString CommentOptions::label(Part part) {
    switch (part) {
    case Part::favorite:
        return QStringLiteral("收藏");
    case Part::like:
        return QStringLiteral("点赞");
    default:
        return QStringLiteral("评论");
    }
}

void CommentOptions::tap(Part part) {
    // Favourite and like are started as detached tasks, so tap returns without waiting for them;
    // comment is a direct call.
    switch (part) {
    case Part::favorite:
        startDetached(m_logic->favorite(), QStringLiteral("post favourite"));
        break;
    case Part::like:
        startDetached(m_logic->like(), QStringLiteral("post like"));
        break;
    case Part::comment:
        m_logic->comment();
        break;
    }
}

void CommentOptions::mouseReleaseEvent(QMouseEvent* e) {
    // A press that is released outside the bar is dropped, and the width test protects the
    // division below.
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()) || width() <= 0)
        return;
    // At a width of 234, a release at x = 100 gives 300 / 234, cut to 1, the like part. The bound
    // keeps the result within the three parts.
    const int third = qBound(0, int(e->position().x() * 3 / width()), 2);
    tap(static_cast<Part>(third));
}

void CommentOptions::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(rect()), W(4), W(4));
    p.fillPath(bar, QColor(0x4C, 0x4C, 0x4C));
    const double third = width() / 3.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x83, 0x83, 0x83));
    // Moving each line left by half its thickness centres it on the boundary, at 78 and 156 for a
    // width of 234.
    for (int i = 1; i < 3; ++i)
        p.drawRect(QRectF(third * i - W(0.5), (height() - W(20)) / 2, W(1), W(20)));
    QFont f = font();
    f.setPixelSize(qMax(1, qRound(sp(14))));
    p.setFont(f);
    const QFontMetricsF fm(f);
    const int icon = qMax(1, qRound(W(16)));
    const QString icons[] = {m_logic->favoriteIcon(), m_logic->likeIcon(),
                             CommentOptionsLogic::commentIcon()};
    for (int i = 0; i < 3; ++i) {
        const QString text = label(static_cast<Part>(i));
        const double w = icon + W(4) + fm.horizontalAdvance(text);
        // Icon, gap and text are centred as one group: in a column of 78 with a text 28 wide, the
        // group is 16 + 4 + 28 = 48, so it starts 15 in.
        const double x = third * i + (third - w) / 2;
        const QImage img = UiPictureCache::svg(icons[i], QSize(icon, icon));
        if (!img.isNull())
            p.drawImage(QPointF(x, (height() - icon) / 2.0), img);
        // The separators were drawn with no pen, and text needs one to show.
        p.setPen(Qt::white);
        p.drawText(QRectF(x + icon + W(4), 0, w, height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}
