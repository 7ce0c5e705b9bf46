#pragma once
// The window's toast and loading overlay for whichever of them a deps struct left empty, so each
// struct's defaults name only what is its own.
#include "common/http/ui_hooks.h"

namespace UiHookDefaults {

template <typename Deps> void fill(Deps& d) {
    if constexpr (requires { d.toast; })
        if (!d.toast)
            d.toast = [](const QString& t) { UiHooks::toast(t); };
    if constexpr (requires { d.errorToast; })
        if (!d.errorToast)
            d.errorToast = [](const QString& t) { UiHooks::errorToast(t); };
    if constexpr (requires { d.showLoading; })
        if (!d.showLoading)
            d.showLoading = [] { UiHooks::loading(); };
    if constexpr (requires { d.dismissLoading; })
        if (!d.dismissLoading)
            d.dismissLoading = [] { UiHooks::dismiss(); };
}

} // namespace UiHookDefaults
