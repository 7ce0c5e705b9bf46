/*
 * Brings up the app's base services one after another: stored preferences, global state, then
 * package info and theme font.
 */
#include "common/app_start.h"

#include "common/app_theme_util.h"
#include "common/base/get.h"
#include "common/global/global.h"
#include "common/global/global_bloc.h"
#include "common/service/sp_service.h"
#include "common/utils/string_util.h"

QCoro::Task<void> AppStart::init() {
    auto sp = std::make_unique<SpService>();
    co_await sp->init();
    // Registered only after its init has finished, and before GlobalBloc starts, so the bloc's
    // init can already find it in Get.
    Get::put<SpService>(std::move(sp));

    auto bloc = std::make_unique<GlobalBloc>(std::make_unique<GlobalState>());
    co_await bloc->init();
    Get::put<GlobalBloc>(std::move(bloc));
    // colours that fail to parse fall back to the session's theme colour
    StringUtil::setPrimaryColorSource([] { return GlobalBloc::to().themeColor().primary; });

    co_await setAppConfig();
}

QCoro::Task<void> AppStart::setAppConfig() {
    Global::readPackageInfo();
    AppThemeUtil::loadThemeFont(); // not awaited
    co_return;
}
