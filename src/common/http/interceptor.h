#pragma once
#include "common/http/dio_error.h"

#include <QCoro/QCoroTask>

// One link of the shared client's chain. A request or reply handler returns a failure to reject;
// an error handler returns false to end the error chain.
class Interceptor {
public:
    virtual ~Interceptor() = default;
    virtual QCoro::Task<std::optional<DioError>> onRequest(RequestOptions& options) {
        co_return std::nullopt;
    }
    virtual QCoro::Task<std::optional<DioError>> onResponse(Response& response) { co_return std::nullopt; }
    virtual QCoro::Task<bool> onError(DioError& error) { co_return true; }
};
