#pragma once
// The short list of the user's latest saved works that a mine tab would show. No tab of this
// build shows it, so nothing creates the controller; a copy elsewhere refreshes it when one is
// registered.
#include "common/base/logic.h"
#include "model/common/paging_data.h"
#include "model/vuvorozo/space_entity.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <vector>

struct TabBarMineState {
    // the works in the service's order, at most kShownWorks after a load
    std::vector<SpaceEntity> spaceList;
};

// The session's login flag; the works come from the space provider.
struct TabBarMineActions {
    std::function<bool()> isLogin;
    static TabBarMineActions real();
};

class TabBarMineLogic : public Logic {
    Q_OBJECT
public:
    static constexpr int kShownWorks = 8;

    explicit TabBarMineLogic(TabBarMineActions deps = TabBarMineActions::real());

    TabBarMineState state;

    void onClose() override { m_closed = true; }

    // returns at once; the list fills when the reply comes
    void getSpacesList();
    // the same, awaitable for tests
    QCoro::Task<void> loadSpacesList();

private:
    TabBarMineActions m_deps;
    bool m_closed = false;
};
