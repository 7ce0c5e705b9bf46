#pragma once
// Controller of the close-account page ("注销账号"): consent, a last confirmation, then the
// service closes the account and the session ends.
#include "common/base/logic.h"
#include "common/base/rx.h"
#include "page/tabbar/tabbar_mine/mine_actions.h"

struct CloseAccountState {
    // the tick of "我已阅读并同意"
    Rx<bool> isAgree{false};
};

// The two dialogs of the flow; the page's binding shows the real ones.
struct CloseAccountDialogs {
    // the consent dialog; onAgree runs on "同意", before it closes; onAgreement on its link
    std::function<void(std::function<void()> onAgree, std::function<void()> onAgreement)> presentAgreement;
    // the final "温馨提示"; onConfirm runs on "确定"
    std::function<void(std::function<void()> onConfirm)> presentConfirm;
};

class CloseAccountLogic : public Logic {
    Q_OBJECT
public:
    // between the consent dialog closing and the confirm dialog opening
    static constexpr int kConfirmDelayMs = 50;

    CloseAccountLogic(MineActions services = MineActions::real(), MineNavigator navigator = {},
                      CloseAccountDialogs dialogs = {});

    CloseAccountState state;

    void onClose() override { m_closed = true; }

    void toggleAgree();
    // "确认注销"
    void didTap();
    // "《注销协议》", on the page and in the consent dialog
    void toAgreement();
    // the closing sequence behind "确定", awaitable for tests
    QCoro::Task<void> exit();

private:
    void presentDialog();
    QCoro::Task<void> agreeThenConfirm();

    MineActions m_services;
    MineNavigator m_navigator;
    CloseAccountDialogs m_dialogs;
    bool m_closed = false;
};
