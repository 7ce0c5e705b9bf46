#pragma once
// Holds one provider per API area. The common, auth and user providers are made here; the other
// areas' providers (stateless) are made on first use by the accessor of their slot, so their
// headers stay with their page families: ApiService::to().cardProvider() with api_card_provider.h
// included.
#include "common/api/api_auth_provider.h"
#include "common/api/api_common_provider.h"
#include "common/api/api_user_provider.h"

#include <QCoro/QCoroTask>
#include <memory>

class ApiAssetProvider;
class ApiCardProvider;
class ApiToolProvider;
class ApiCommunityProvider;
class ApiSpaceProvider;

class ApiService {
public:
    ApiService();
    static ApiService& to();
    QCoro::Task<ApiService*> init() { co_return this; }

    ApiCommonProvider& commonProvider() { return *m_common; }
    template <class P = ApiAssetProvider> P& assetProvider() { return slot<P>(m_asset); }
    ApiAuthProvider& authProvider() { return *m_auth; }
    ApiUserProvider& userProvider() { return *m_user; }
    template <class P = ApiCardProvider> P& cardProvider() { return slot<P>(m_card); }
    template <class P = ApiToolProvider> P& toolProvider() { return slot<P>(m_tool); }
    template <class P = ApiCommunityProvider> P& communityProvider() { return slot<P>(m_community); }
    template <class P = ApiSpaceProvider> P& spaceProvider() { return slot<P>(m_space); }

private:
    template <class P> P& slot(std::shared_ptr<void>& s) {
        if (!s)
            s = std::make_shared<P>();
        return *static_cast<P*>(s.get());
    }

    std::unique_ptr<ApiCommonProvider> m_common;
    std::shared_ptr<void> m_asset;
    std::unique_ptr<ApiAuthProvider> m_auth;
    std::unique_ptr<ApiUserProvider> m_user;
    std::shared_ptr<void> m_card;
    std::shared_ptr<void> m_tool;
    std::shared_ptr<void> m_community;
    std::shared_ptr<void> m_space;
};
