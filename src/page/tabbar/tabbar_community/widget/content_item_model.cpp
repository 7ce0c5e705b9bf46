/*
 * Derives what a post card shows from the post's data alone, using no widgets. The functions keep
 * no state, so the card can ask again at tap time and get the answer it was built with. Absent
 * optional fields are replaced by defaults here, and those defaults decide the edge cases.
 */
#include "page/tabbar/tabbar_community/widget/content_item_model.h"

#include <QTextLayout>
#include <QTextOption>

namespace ContentItemModel {

bool anonymousAvatar(const MomentPostInfo& post) {
    // An absent flag becomes -1 here but 0 in anonymousMark, so such a post hides its avatar while
    // its name stays open to taps.
    return post.userAnonymous.value_or(-1) != 0;
}

bool anonymousMark(const MomentPostInfo& post) {
    return post.userAnonymous.value_or(0) == 1;
}

QString authorName(const MomentPostInfo& post) {
    return post.user ? post.user->nickname.value_or(QString()) : QString();
}

bool showsReport(const MomentPostInfo& post, std::optional<qint64> loggedUserId) {
    // This reads post.userId while showsDelete reads post.user->id, so the two buttons are not
    // strict opposites.
    return !loggedUserId || post.userId.value_or(0) != *loggedUserId;
}

bool showsDelete(const MomentPostInfo& post, std::optional<qint64> loggedUserId) {
    return loggedUserId && post.user && post.user->id && *post.user->id == *loggedUserId;
}

QFont foldFont(double pixelSize) {
    QFont f(QStringLiteral("HarmonyOS_Sans_SC_Regular"));
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return f;
}

bool isExpansion(const QString& text, double maxWidth, const QFont& font) {
    if (text.isEmpty())
        return false;
    QTextLayout layout(text, font);
    QTextOption option;
    // Allows a break inside a word, so a long run without spaces still wraps and is counted.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // Stops at the sixth line, so a very long text costs no more than a short one.
    int lines = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides how much text this line takes and so where the next createLine()
        // starts.
        line.setLineWidth(maxWidth);
        if (++lines > kFoldLines)
            break;
    }
    layout.endLayout();
    return lines > kFoldLines;
}

QSizeF singlePictureBox(std::optional<qint64> width, std::optional<qint64> height, double side) {
    const double w = static_cast<double>(width.value_or(0));
    const double h = static_cast<double>(height.value_or(0));
    if (w <= 0 || h <= 0)
        return {side, side};
    // The longer side fills the box and the other keeps the proportion: at side 215, 400 × 200
    // gives 215 × 107.5 and 200 × 400 gives 107.5 × 215. Equal sides fall through to a full
    // square.
    if (h < w)
        return {side, side * h / w};
    return {side * w / h, side};
}

bool heightFitted(std::optional<qint64> width, std::optional<qint64> height) {
    return width.value_or(0) < height.value_or(0);
}

ContentPictureGrid pictureGrid(int count) {
    ContentPictureGrid g;
    if (count <= 0)
        return g;
    if (count == 1) {
        g.cells = 1;
        return g;
    }
    // Four pictures form a 2 × 2 block; other counts use three columns, even for two pictures. A
    // count of 12 gives 9 cells and the badge.
    g.columns = count == 4 ? 2 : 3;
    g.fullWidth = count != 4;
    g.cells = qMin(count, 9);
    g.badge = count > 9;
    return g;
}

ContentLikesLine likesLine(const MomentPostInfo& post) {
    ContentLikesLine l;
    const qint64 count = post.likeCount.value_or(0);
    if (post.likes)
        for (const CommentLike& like : *post.likes)
            l.names << (like.user && like.user->nickname ? *like.user->nickname : kAnonymousName);
    // With 3 likers listed and a count of 10 the suffix names all 10 and the line opens the likes
    // page. With 3 of 3 there is no suffix and the names take taps, so the two flags are never
    // both set.
    if (l.names.size() < count) {
        l.suffix = QStringLiteral("等") + QString::number(count) + QStringLiteral("人觉得赞");
        l.opensLikesPage = true;
    } else {
        l.namesTappable = true;
    }
    return l;
}

bool showsBox(const MomentPostInfo& post) {
    return post.likeCount.value_or(0) >= 1 || post.commentCount.value_or(0) >= 1;
}

bool showsCommentTotal(const MomentPostInfo& post) {
    // A missing comment list counts as 0 listed, so a positive commentCount still shows the total.
    const qint64 listed = post.comments ? static_cast<qint64>(post.comments->size()) : 0;
    return listed < post.commentCount.value_or(0);
}

QString commentTotalText(const MomentPostInfo& post) {
    return QStringLiteral("共") + QString::number(post.commentCount.value_or(0)) + QStringLiteral("条评论");
}

QString commentMarkup(const CommentEntity& c) {
    const QString sender = c.user && c.user->nickname ? *c.user->nickname : kAnonymousName;
    const QString content = c.content.value_or(QString());
    // Only an explicit 0 means a plain comment; an absent replyUserId becomes -1 and is composed
    // as a reply. Ann answering Bob with "hi" gives "&sAnns^回复&rBob: r^hi".
    if (c.replyUserId.value_or(-1) != 0) {
        const QString receiver =
            c.replyUser && c.replyUser->nickname ? *c.replyUser->nickname : kAnonymousName;
        return QStringLiteral("&s") + sender + QStringLiteral("s^回复&r") + receiver +
               QStringLiteral(": r^") + content;
    }
    return QStringLiteral("&s") + sender + QStringLiteral(": s^") + content;
}

} // namespace ContentItemModel
