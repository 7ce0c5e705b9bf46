#pragma once
// The REST back end. Each API area has a provider interface; the provider an area uses is the one
// registered in Get under that interface (a test puts its fake there), else the REST one, made and
// registered in the app scope on first use once the ApiService is registered. The card, community
// and space providers keep their headers with their page families: ApiService::to().cardProvider()
// or api::find<ApiCardProvider>() with api_card_provider.h included.
#include "common/api/api_auth_provider.h"
#include "common/api/api_common_provider.h"
#include "common/api/api_user_provider.h"
#include "common/base/get.h"

#include <QCoro/QCoroTask>
#include <memory>
#include <type_traits>

class ApiAssetProvider;
class ApiCardProvider;
class ApiToolProvider;
class ApiCommunityProvider;
class ApiSpaceProvider;

class ApiService;

namespace api {
// The area's provider; null while neither a provider nor the ApiService is registered.
template <class I> I* find() {
    if (I* p = Get::find<I>())
        return p;
    if (!Get::find<ApiService>())
        return nullptr;
    return &Get::put<I>(std::make_unique<typename I::Rest>(), {}, &Get::appScope());
}
// Like find() but the provider must be there.
template <class I> I& require() {
    I* p = find<I>();
    Q_ASSERT_X(p, "api::require", typeid(I).name());
    return *p;
}
// Awaits fn on the area's provider; without one, the empty answer a failed request gives.
template <class I, class R, class... P>
QCoro::Task<R> call(QCoro::Task<R> (I::*fn)(P...), std::type_identity_t<P>... args) {
    I* p = find<I>();
    if (!p) {
        if constexpr (std::is_void_v<R>)
            co_return;
        else
            co_return R{};
    }
    co_return co_await (p->*fn)(std::move(args)...);
}
} // namespace api

class ApiService {
public:
    static ApiService& to();
    QCoro::Task<ApiService*> init() { co_return this; }

    ApiCommonProvider& commonProvider() { return api::require<ApiCommonProvider>(); }
    template <class P = ApiAssetProvider> P& assetProvider() { return api::require<P>(); }
    ApiAuthProvider& authProvider() { return api::require<ApiAuthProvider>(); }
    ApiUserProvider& userProvider() { return api::require<ApiUserProvider>(); }
    template <class P = ApiCardProvider> P& cardProvider() { return api::require<P>(); }
    template <class P = ApiToolProvider> P& toolProvider() { return api::require<P>(); }
    template <class P = ApiCommunityProvider> P& communityProvider() { return api::require<P>(); }
    template <class P = ApiSpaceProvider> P& spaceProvider() { return api::require<P>(); }
};
