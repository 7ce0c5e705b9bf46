#pragma once
// Controller of the phone-layout settings page ("设置").
#include "common/base/logic.h"
#include "common/base/rx.h"
#include "page/tabbar/tabbar_mine/mine_actions.h"

struct MineSettingState {
    // the cache size shown in "清除缓存"; empty until computed and after a clearing
    Rx<QString> cacheSize;
    // what the switch shows: the preference when the page opened, then what the user chose
    std::optional<bool> switchShown;
};

class MineSettingLogic : public Logic {
    Q_OBJECT
public:
    enum class Corners { none, top, bottom, all };
    struct Row {
        QString title;
        Corners corners = Corners::none;
        std::function<void(MineSettingLogic&)> action;
    };

    explicit MineSettingLogic(MineActions services = MineActions::real(), MineNavigator navigator = {});

    MineSettingState state;

    void onReady() override;
    void onClose() override { m_closed = true; }

    static bool isLogin();
    // the account group's rows as the login decides them
    static std::vector<Row> accountRows();
    // "kMessageSwitch", on when absent
    static bool messageSwitchValue();
    bool switchValue();

    void toEditPage();
    void toPlatformManagerPage();
    void toServiceArgument();
    void toPrivate();
    void prepareClean();
    void toCloseAccountPage();
    void messageSwitch(bool value);
    void onBottomActionTap();

    // The steps behind the dialogs, awaitable for tests.
    QCoro::Task<void> clean();
    QCoro::Task<void> logout();
    QCoro::Task<void> sendMessageSwitch(bool value);

private:
    QCoro::Task<void> init();
    void toLoginPage();

    MineActions m_services;
    MineNavigator m_navigator;
    bool m_closed = false;
};
