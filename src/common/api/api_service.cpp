/*
 * Fetches the ApiService from Get, so it must be registered first.
 */
#include "common/api/api_service.h"

ApiService& ApiService::to() {
    return Get::require<ApiService>();
}
