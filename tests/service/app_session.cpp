#include "app_session.h"

#include "common/api/api_service.h"
#include "common/global/global_bloc.h"
#include "common/http/dio_util.h"
#include "service_process.h"
#include "test_wait.h"

bool testkit::appSession(ServiceProcess& service, const std::string& phone) {
    const std::string token = service.login(phone);
    if (token.empty())
        return false;
    GlobalState& state = GlobalBloc::to().state();
    state.accessToken = QString::fromStdString(token);
    DioUtil::to().setTokenInterceptors();
    const auto user = testkit::waitFor(ApiService::to().userProvider().getUserInfo());
    if (!user)
        return false;
    state.userInfo.set(UserModelEntity::fromJson(*user));
    state.isLogin.set(true);
    return true;
}
