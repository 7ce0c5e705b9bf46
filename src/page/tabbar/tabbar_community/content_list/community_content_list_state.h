#pragma once
#include "common/base/paging_controller.h"
#include "page/tabbar/tabbar_community/model/moment_post_info.h"

struct CommunityContentListState : PagingState<MomentPostInfo> {
    // Set when this list opened an options bar; the next options tap clears it.
    bool optionsShowing = false;
};
