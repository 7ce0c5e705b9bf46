#pragma once
#include "common/base/paging_controller.h"
#include "page/tabbar/tabbar_community/enum/panel_type.h"
#include "page/tabbar/tabbar_community/model/moment_post_info.h"

// The post detail page: the post, its comments (the paged items), the comment input and its panel.
struct CommentDetailState : PagingState<CommentEntity> {
    // The more button opened the options bar; the next tap on it only clears this.
    bool optionsShowing = false;
    MomentPostInfo contentItem;
    // False when the page was opened without a post: it shows nothing and asks for nothing.
    bool hasPost = false;
    // The text of the comment input (the field follows it and reports every change).
    QString text;
    PanelType panelType = PanelType::none;
    // The input takes no typing while the emoji panel is up (its caret stays visible).
    Rx<bool> inputReadOnly;
    bool isAnonymous = false;
    // The comment that the next message answers.
    std::optional<CommentEntity> replyComment;
};
