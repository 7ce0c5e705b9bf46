/*
 * Lets a route open for a logged-in user and otherwise redirects to m_loginRoute.
 */
#include "common/global/global_bloc.h"
#include "common/router/route_entry.h"

std::optional<RouteSettings> CheckLoginMiddleWare::redirect(const QString&) {
    if (GlobalBloc::to().isLogin())
        return std::nullopt;
    return RouteSettings{m_loginRoute, {}};
}
