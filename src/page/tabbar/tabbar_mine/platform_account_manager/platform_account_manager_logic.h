#pragma once
// Controller of the open-platform overview ("平台账号管理"): one row per shown platform with what
// is bound there; tapping an unbound row binds a WeChat account.
#include "common/base/logic.h"
#include "common/utils/json_util.h"
#include "common/utils/wechat_auth_client.h"
#include "page/tabbar/tabbar_mine/mine_actions.h"

#include <memory>
#include <vector>

struct ShareResponseEntity;

struct PlatformAccountRow {
    QString image; // an SVG asset
    QString text;
};

struct PlatformAccountManagerState {
    // empty until the first reply, then the "wechat" and the "apple" value ({} when missing)
    std::vector<Json> bindStatusList;
    std::vector<PlatformAccountRow> rows{
        {QStringLiteral("assets/images/svg/login/icon_wechat.svg"), QStringLiteral("微信")}};
    std::unique_ptr<WeChatClient> client = std::make_unique<WeChatClient>();
    int responseListener = 0;
};

class PlatformAccountManagerLogic : public Logic {
    Q_OBJECT
public:
    static inline const QString kBindType = QStringLiteral("wechat_app");

    explicit PlatformAccountManagerLogic(MineActions services = MineActions::real());

    PlatformAccountManagerState state;

    void onReady() override;
    void onClose() override;

    // the summaries; awaitable for tests
    QCoro::Task<void> onRequest();
    // row i's summary, {} before the first reply
    Json summaryAt(int index) const;
    // a summary names an account: a map with something in it
    static bool isBound(const Json& summary);
    // a tap on an unbound row
    void didSelectedAtIndex(int index);

private:
    QCoro::Task<void> bindAtResponseEntity(ShareResponseEntity result, QString type);

    MineActions m_services;
    bool m_closed = false;
};
