/*
 * Points the app's client at a running service through an environment variable and, if asked, a
 * CDN source, then logs a phone in. The login fills GlobalState in steps: the token, the profile
 * read with it, and isLogin last, so a failed profile read leaves isLogin untouched.
 */
#include "app_session.h"

#include "common/api/api_service.h"
#include "common/global/global_bloc.h"
#include "common/http/dio_util.h"
#include "common/utils/string_util.h"
#include "service_process.h"
#include "test_wait.h"

void testkit::pointAppAt(const ServiceProcess& service, StandInReach reach) {
    const QString origin = QString::fromStdString(service.origin());
    qputenv("MIVORA_API_HOST", origin.toUtf8());
    if (reach == StandInReach::apiAndCdn)
        StringUtil::setCdnDomainSource([origin] { return origin; });
}

void testkit::unpointApp() {
    StringUtil::setCdnDomainSource(nullptr);
    qunsetenv("MIVORA_API_HOST");
}

bool testkit::startStandIn(ServiceProcess& service, StandInReach reach, const QStringList& extraArgs) {
    if (!service.start(extraArgs))
        return false;
    pointAppAt(service, reach);
    return true;
}

bool testkit::appSession(ServiceProcess& service, const std::string& phone) {
    const std::string token = service.login(phone);
    if (token.empty())
        return false;
    GlobalState& state = GlobalBloc::to().state();
    state.accessToken = QString::fromStdString(token);
    // Needs the token set above, and must come before getUserInfo, which is read as that user.
    DioUtil::to().setTokenInterceptors();
    const auto user = testkit::waitFor(ApiService::to().userProvider().getUserInfo());
    if (!user)
        return false;
    state.userInfo.set(UserModelEntity::fromJson(*user));
    state.isLogin.set(true);
    return true;
}

bool testkit::standInSession(ServiceProcess& service, const std::string& phone) {
    pointAppAt(service);
    // Made after pointAppAt, because a client reads the host when it is made.
    Get::put<ApiService>(std::make_unique<ApiService>());
    return appSession(service, phone);
}
