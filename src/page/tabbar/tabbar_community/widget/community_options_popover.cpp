/*
 * Builds the options bar for one post, hands it to the overlay host and returns the host's closer
 * for it to the opener.
 */
#include "page/tabbar/tabbar_community/widget/community_options_popover.h"

#include "common/base/overlay_host.h"
#include "common/router/router.h"
#include "page/tabbar/tabbar_community/widget/comment_options.h"
#include "res/screen_util.h"

namespace CommunityOptionsPopover {

std::function<void()> show(const CommunityOptionsRequest& r) {
    OverlayHost* host = OverlayHost::instance();
    // Without a host no bar is created, yet the caller still gets a function it can call.
    if (!host)
        return [] {};
    CommentOptionsActions deps;
    deps.toNamed = [](const QString& name) {
        if (Router* router = Router::instance())
            router->toNamed(name);
    };
    auto* bar = new CommentOptions(r.post, r.onComment, r.onLike, r.onFavorite, std::move(deps));
    PopoverOptions o;
    // The request holds the button weakly, so one already destroyed gives a null anchor here.
    o.anchor = qobject_cast<QWidget*>(r.anchor.data());
    o.side = PopoverSide::leftCenter;
    o.gap = Wi(4);
    return host->popoverCloser(host->showPopover(bar, std::move(o)));
}

void closeAll() {
    if (OverlayHost* host = OverlayHost::instance())
        host->closeAll();
}

} // namespace CommunityOptionsPopover
