#pragma once
// The post at the head of the detail page: avatar, name, report button, text, pictures, topics,
// time, delete and more buttons.
#include <functional>

class QWidget;
struct MomentPostInfo;

namespace CommentDetailPost {
struct Actions {
    std::function<void()> person; // the avatar or the name
    std::function<void()> report;
    std::function<void()> remove; // none: no delete button
    std::function<void()> more;
};
struct Built {
    QWidget* post = nullptr;
    QWidget* more = nullptr; // the options popover's anchor
};

Built build(const MomentPostInfo& post, Actions actions, QWidget* parent);
} // namespace CommentDetailPost
