#include "common/global/global_bloc.h"
#include "common/router/route_entry.h"
#include "page/login/login_routes.h"

std::optional<RouteSettings> CheckLoginMiddleWare::redirect(const QString&) {
    if (GlobalBloc::to().isLogin())
        return std::nullopt;
    return RouteSettings{LoginRoutes::loginPage.path, {}};
}
