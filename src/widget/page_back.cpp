/*
 * Performs the back step, either directly through run() or behind the tap check that debounced()
 * and the functions from guard() share.
 */
#include "widget/page_back.h"

#include "common/base/overlay_host.h"
#include "common/router/router.h"

#include "common/utils/flash_click.h"

namespace {
bool tooSoon() {
    return FlashClick::isFlashClick();
}
} // namespace

void PageBack::run() {
    if (OverlayHost* host = OverlayHost::instance(); host && host->isLoading()) {
        host->dismissLoading();
        return;
    }
    if (Router* r = Router::instance())
        r->back();
}

bool PageBack::debounced() {
    if (tooSoon())
        return false;
    run();
    return true;
}

std::function<void()> PageBack::guard(std::function<void()> fn) {
    // The tap check is made at each call of the wrapper, not when wrapping; an empty fn does
    // nothing.
    return [fn = std::move(fn)] {
        if (!tooSoon() && fn)
            fn();
    };
}
