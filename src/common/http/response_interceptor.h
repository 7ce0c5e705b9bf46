#pragma once
#include "common/http/interceptor.h"

// Normalises the reply, rejects envelopes whose code is not 0 and shows the failure text as a
// toast when the request belongs to the page on screen and did not ask for silence.
class ResponseInterceptor : public Interceptor {
public:
    QCoro::Task<std::optional<DioError>> onResponse(Response& response) override;
    QCoro::Task<bool> onError(DioError& error) override;

    static QString fromDioError(const DioError& error);
    // Addresses exempt from the envelope check: none.
    static bool isCheckUrl(const QString& address);
};
