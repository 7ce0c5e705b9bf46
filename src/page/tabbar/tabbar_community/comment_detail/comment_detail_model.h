#pragma once
// What the post detail shows, worked out without widgets: the comment text with its reply
// prefix, the picture layout, the buttons each row offers and the input's hint.
#include "page/tabbar/tabbar_community/model/moment_post_info.h"

#include <QSizeF>

namespace CommentDetailModel {

inline constexpr int kMaxInput = 1000;
inline constexpr int kFoldLines = 5;
inline const QString kHint = QStringLiteral("说点什么...");

// "回复" + the receiver as a tappable name (+ the anonymous tag) + ": " before the content of a
// reply; the content alone otherwise.
QString commentText(const CommentEntity& comment);
// The input's hint for the reply target.
QString inputHint(const std::optional<CommentEntity>& replyComment);
// The delete button of a comment row: logged in, the user's own comment, and an id to delete by.
bool showsCommentDelete(const CommentEntity& comment, bool isLogin, std::optional<qint64> userId);
// The likes row opens the likes page only while fewer likes are loaded than counted.
bool likesRowOpensPage(const MomentPostInfo& post);
// The likes-and-comments box: any comment, or any like counted.
bool showsBox(const MomentPostInfo& post, int commentCount);
// Columns of the picture grid: 0 for a single picture, 2 for four, 3 otherwise.
int pictureColumns(int count);

} // namespace CommentDetailModel
