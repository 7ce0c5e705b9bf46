#pragma once
// One comment of the detail page: avatar, name, delete button, time, text and the fold switch.
#include <functional>

class QWidget;
struct CommentEntity;

namespace CommentDetailCommentRow {
struct Actions {
    std::function<void()> tap;        // the row or its text: answer this comment
    std::function<void()> person;     // the avatar or the name
    std::function<void()> remove;     // none: no delete button
    std::function<void()> toggleFold; // "全文" / "收起" under a long text
};

QWidget* build(const CommentEntity& comment, Actions actions, QWidget* parent);
} // namespace CommentDetailCommentRow
