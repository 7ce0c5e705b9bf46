#include "widget/page_back.h"

#include "common/base/overlay_host.h"
#include "common/router/router.h"

#if __has_include("common/utils/flash_click.h")
#include "common/utils/flash_click.h"
#define MIVORA_SHARED_TAP_GUARD 1
#else
#include <QDateTime>
#endif

namespace {
bool tooSoon() {
#ifdef MIVORA_SHARED_TAP_GUARD
    return FlashClick::isFlashClick();
#else
    static qint64 last = -1;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (last >= 0 && std::abs(now - last) <= 500)
        return true;
    last = now;
    return false;
#endif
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
    return [fn = std::move(fn)] {
        if (!tooSoon() && fn)
            fn();
    };
}
