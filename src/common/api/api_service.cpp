#include "common/api/api_service.h"

#include "common/base/get.h"

ApiService::ApiService()
    : m_common(std::make_unique<ApiCommonProvider>())
    , m_auth(std::make_unique<ApiAuthProvider>())
    , m_user(std::make_unique<ApiUserProvider>()) {}

ApiService& ApiService::to() {
    return Get::require<ApiService>();
}
