/*
 * Fetches the first works of a logged-in user and keeps a short list of them for display.
 */
#include "page/tabbar/tabbar_mine/tabbar_mine_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "common/global/global_bloc.h"
#include "page/module/space/api/api_space_provider.h"

#include <QPointer>

TabBarMineActions TabBarMineActions::real() {
    TabBarMineActions d;
    d.isLogin = [] {
        GlobalBloc* bloc = Get::find<GlobalBloc>();
        return bloc && bloc->isLogin();
    };
    return d;
}

TabBarMineLogic::TabBarMineLogic(TabBarMineActions deps)
    : m_deps(std::move(deps)) {}

void TabBarMineLogic::getSpacesList() {
    startDetached(loadSpacesList(), QStringLiteral("mine works"));
}

QCoro::Task<void> TabBarMineLogic::loadSpacesList() {
    QPointer<TabBarMineLogic> self(this);
    // An unset isLogin counts as logged out.
    if (!m_deps.isLogin || !m_deps.isLogin())
        co_return;
    // Cleared before the request, so a failed reply leaves the list empty instead of showing old
    // works.
    state.spaceList.clear();
    Json query = Json::object();
    query["offset"] = 1;
    query["limit"] = 10;
    std::optional<PagingData<SpaceEntity>> reply =
        co_await api::call(&ApiSpaceProvider::getSpacesList, std::move(query));
    // The controller may be gone or closed after the wait; self is tested first because m_closed
    // is its member.
    if (!self || m_closed)
        co_return;
    if (!reply || !reply->list)
        co_return;
    std::vector<SpaceEntity>& works = *reply->list;
    // Ten are requested and eight kept, so a full reply loses its last two.
    if (works.size() > size_t(kShownWorks))
        works.resize(size_t(kShownWorks));
    for (SpaceEntity& w : works)
        state.spaceList.push_back(std::move(w));
    update();
}
