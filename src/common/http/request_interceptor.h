#pragma once
#include "common/http/interceptor.h"

// Adds the route of issue to the extras and the common headers, in their order.
class RequestInterceptor : public Interceptor {
public:
    QCoro::Task<std::optional<DioError>> onRequest(RequestOptions& options) override;

    // "sessionKey" and the input digested for "sign" are settings, not secrets.
    static QString sessionKey();
    static QString sign();
};
