#pragma once
#include "page/tabbar/tabbar_community/model/moment_post_info.h"

#include <QObject>
#include <QPointer>
#include <functional>

// What the like / favourite / comment bar beside a post's more button needs from its opener.
struct CommunityOptionsRequest {
    QPointer<QObject> anchor; // the tapped more button
    MomentPostInfo post;
    std::function<void()> onComment;
    std::function<void(bool)> onLike;
    std::function<void(bool)> onFavorite;
};
