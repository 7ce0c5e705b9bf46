#pragma once
// The options bar of a post as an attached popover: left of the more button, centred on it,
// W(4) apart.
#include "page/tabbar/tabbar_community/widget/community_options_request.h"

namespace CommunityOptionsPopover {
// Shows the bar; gives the function that closes this very bar (a no-op once it is gone).
std::function<void()> show(const CommunityOptionsRequest& request);
// Closes every popover and overlay on screen.
void closeAll();
} // namespace CommunityOptionsPopover
