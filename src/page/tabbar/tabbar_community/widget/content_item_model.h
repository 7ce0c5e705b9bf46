#pragma once
// What a post card shows, worked out without widgets: anonymity, own post, the fold test, the
// picture layout, the likes line and the composed comment rows.
#include "page/tabbar/tabbar_community/model/moment_post_info.h"

#include <QFont>
#include <QSizeF>
#include <QStringList>

struct ContentPictureGrid {
    int columns = 0;       // 0: the single picture box
    bool fullWidth = true; // false: the grid is W(180) wide (four pictures)
    int cells = 0;         // at most nine
    bool badge = false;    // the ninth cell carries the total
};

struct ContentLikesLine {
    QStringList names; // each liker's nickname, "匿名用户" when missing
    QString suffix;    // "等" + likeCount + "人觉得赞" when fewer are listed, else empty
    bool namesTappable = false;
    bool opensLikesPage = false;
};

namespace ContentItemModel {

inline const QString kAnonymousName = QStringLiteral("匿名用户");
inline const QString kAnonymousToast = QStringLiteral("匿名用户不可查看");
inline const QString kTopicFallback = QStringLiteral("话题名称");
inline constexpr int kFoldLines = 5;

// Any value but 0, absence included, shows the anonymous avatar.
bool anonymousAvatar(const MomentPostInfo& post);
// Only 1 adds the tag and protects the name.
bool anonymousMark(const MomentPostInfo& post);
QString authorName(const MomentPostInfo& post);
// The report button: the post's userId differs from the logged-in user's id (absent logged out).
bool showsReport(const MomentPostInfo& post, std::optional<qint64> loggedUserId);
// The delete button: the author record's id equals the logged-in user's; absent ids never match.
bool showsDelete(const MomentPostInfo& post, std::optional<qint64> loggedUserId);

// The text the font lays out in more than five lines at maxWidth (markers count as characters).
bool isExpansion(const QString& text, double maxWidth, const QFont& font);
// The font of the fold test (14 at the given pixel size per sp, letter spacing 0.5).
QFont foldFont(double pixelSize);

// The box of a single picture of side `side`; a missing or 0 width or height gives a square.
QSizeF singlePictureBox(std::optional<qint64> width, std::optional<qint64> height, double side);
ContentPictureGrid pictureGrid(int count);
// True for a tall single picture: its thumbnail is fitted to the height.
bool heightFitted(std::optional<qint64> width, std::optional<qint64> height);

ContentLikesLine likesLine(const MomentPostInfo& post);
bool showsBox(const MomentPostInfo& post);
// The comment count row: fewer comments listed than counted.
bool showsCommentTotal(const MomentPostInfo& post);
QString commentTotalText(const MomentPostInfo& post);
// The marked text of a comment row of the card.
QString commentMarkup(const CommentEntity& comment);

} // namespace ContentItemModel
