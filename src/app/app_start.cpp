/*
 * Brings up the long-lived services one after another: each is created, its init is awaited, and
 * only then does it go into Get, so a lookup finds it ready for use. The order matters because
 * setAppConfig takes the restored session from GlobalBloc and puts it on the HTTP client in
 * DioUtil. Settings, theme font and third-party SDKs load detached, so the window does not wait
 * for them. An exception from an awaited step leaves init early, and startUp in main.cpp then
 * prints it and creates no window.
 */
#include "app/app_start.h"

#include "common/api/api_service.h"
#include "common/app_theme_util.h"
#include "common/base/get.h"
#include "common/base/task_guard.h"
#include "common/global/global.h"
#include "common/global/global_bloc.h"
#include "common/global/third_party_util.h"
#include "common/http/dio_util.h"
#include "common/service/sp_service.h"
#include "common/utils/string_util.h"
#include "widget/dynamic_box/card_files_in_use.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QTranslator>

QCoro::Task<void> AppStart::init() {
    auto sp = std::make_unique<SpService>();
    co_await sp->init();
    // a stored draft keeps its pictures and videos out of cache clearing
    CardFilesInUse::refreshStoredDraft(sp->getString(SpKeys::kCardEditDraft));
    // The draft has to be read before this line, since sp is null after the move.
    Get::put<SpService>(std::move(sp));

    auto dio = std::make_unique<DioUtil>();
    co_await dio->init();
    Get::put<DioUtil>(std::move(dio));

    auto api = std::make_unique<ApiService>();
    co_await api->init();
    Get::put<ApiService>(std::move(api));

    // Both hooks look up their service when called, not here, so they must not run before DioUtil
    // and ApiService are registered.
    GlobalBloc::deleteTokenInterceptors = [] { DioUtil::to().deleteTokenInterceptors(); };
    GlobalState::requestSettings = [] {
        startDetached(ApiService::to().commonProvider().getSettings(), QStringLiteral("getSettings"));
    };

    auto bloc = std::make_unique<GlobalBloc>(std::make_unique<GlobalState>());
    co_await bloc->init();
    Get::put<GlobalBloc>(std::move(bloc));
    // colours that fail to parse fall back to the session's theme colour
    StringUtil::setPrimaryColorSource([] { return GlobalBloc::to().themeColor().primary; });

    co_await setAppConfig();
    startDetached(ThirdPartyUtil::initThirdSdk(), QStringLiteral("initThirdSdk"));
}

// Needs DioUtil and GlobalBloc in Get. Without a stored cookie no Cookie header is set, and
// without an access token the token interceptors stay out.
QCoro::Task<void> AppStart::setAppConfig() {
    Global::readPackageInfo();
    RequestOptions options = DioUtil::getDefOptions();
    GlobalState& state = GlobalBloc::to().state();
    if (!state.cookie.isEmpty())
        options.headers.set(QStringLiteral("Cookie"), state.cookie);
    DioUtil::to().setConfig(HttpConfig{options});
    if (!state.accessToken.isEmpty())
        DioUtil::to().setTokenInterceptors();
    startDetached(AppThemeUtil::loadThemeFont(), QStringLiteral("loadThemeFont"));
    // Nothing above is awaited, so this co_return is what makes the function a coroutine.
    co_return;
}

// Call it once the application exists, as that becomes the translator's parent. With the default
// locale main sets, zh_CN, the lookup includes qtbase_zh_CN.qm.
QTranslator* AppStart::installQtTranslations(const QLocale& locale) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), dir)) {
        qWarning().noquote() << "no Qt translations for" << locale.name() << "in" << dir;
        // Otherwise the unused translator would live as long as the application.
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}
