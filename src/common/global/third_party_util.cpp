/*
 * Fetches the service's settings, or finishes at once when no ApiService is found.
 */
#include "common/global/third_party_util.h"

#include "common/api/api_service.h"
#include "common/base/get.h"

QCoro::Task<void> ThirdPartyUtil::initThirdSdk() {
    if (auto* api = Get::find<ApiService>())
        co_await api->commonProvider().getSettings();
}
