#pragma once
#include "common/base/paging_controller.h"
#include "page/tabbar/tabbar_community/model/moment_articles_entity.h"

#include <optional>

struct ArticlesManageDesktopState : PagingState<MomentArticlesEntity> {
    static constexpr int kLinkMaxLength = 500;

    QString linkController; // the link input's text
    // What the last successful check returned; the publish sends its link, not the input's.
    std::optional<MomentArticlesEntity> previewArticle;
    bool allowRedirect = false;
};
