#pragma once
// Controller of the accounts bound for one open platform: a row per account with its unbind,
// and an add row that binds one more.
#include "common/base/logic.h"
#include "common/base/rx.h"
#include "common/utils/wechat_auth_client.h"
#include "model/login/auth_platform_binding_entity.h"
#include "page/tabbar/tabbar_mine/mine_actions.h"

#include <QVariant>
#include <memory>
#include <vector>

struct ShareResponseEntity;

struct PlatformBindingItemEntity {
    std::optional<AuthPlatformBindingEntity> bindingEntity; // absent on the add row
    bool isAdd = false;
    bool operator==(const PlatformBindingItemEntity& o) const {
        return isAdd == o.isAdd && bindingEntity.has_value() == o.bindingEntity.has_value() &&
               (!bindingEntity || bindingEntity->toJson() == o.bindingEntity->toJson());
    }
};

struct PlatformBindingListState {
    // the route argument "platform" ("wechat", "apple"; may be absent)
    std::optional<QString> platform;
    QString name = QStringLiteral("平台账号管理");
    std::unique_ptr<WeChatClient> client = std::make_unique<WeChatClient>();
    int responseListener = 0;
    // empty until the first reply; then the accounts and the add row last
    Rx<std::vector<PlatformBindingItemEntity>> list;
};

class PlatformBindingListLogic : public Logic {
    Q_OBJECT
public:
    static constexpr int kReloadDelayMs = 1000;

    // arguments: the route's, a map of "name" and "platform"
    explicit PlatformBindingListLogic(QVariant arguments, MineActions services = MineActions::real(),
                                      MineNavigator navigator = {});

    PlatformBindingListState state;

    void onInit() override;
    void onReady() override;
    void onClose() override;

    // the rows again; awaitable for tests
    QCoro::Task<void> refresh();
    // "wechat_app", "apple_app" or "" by the platform argument
    QString getPlatformTypeName() const;
    // the add row
    void bindTap();
    // the delete icon of row index: asks first
    void deleteTapAtIndex(int index);
    // the unbind itself; awaitable for tests
    QCoro::Task<void> deleteAtIndex(int index);

private:
    QCoro::Task<void> appleAuthorize();
    QCoro::Task<void> bindAtResponseEntity(ShareResponseEntity result);
    void setRows(std::vector<AuthPlatformBindingEntity> accounts);

    QVariant m_arguments;
    bool m_argumentsValid = false;
    MineActions m_services;
    MineNavigator m_navigator;
    bool m_closed = false;
};
