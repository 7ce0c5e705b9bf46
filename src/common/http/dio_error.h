#pragma once
#include "common/http/request_options.h"

#include <optional>

// Kinds of failure of the shared client, in the order the error-text table checks them.
enum class DioErrorType {
    connectionTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,
    badResponse,
    cancel,
    connectionError,
    unknown,
};

struct DioError {
    DioErrorType type = DioErrorType::unknown;
    RequestOptions requestOptions;
    std::optional<Response> response;
    QString error;
    QString message;
    // The transport could not reach the peer (refused, reset, unknown host).
    bool socketError = false;

    static DioError badResponse(const RequestOptions& o, std::optional<Response> r, const QString& text) {
        DioError e;
        e.type = DioErrorType::badResponse;
        e.requestOptions = o;
        e.response = std::move(r);
        e.error = text;
        e.message = text;
        return e;
    }
};

// The outcome of one request: a reply, or a failure.
struct DioResult {
    std::optional<Response> response;
    std::optional<DioError> error;
    bool ok() const { return response.has_value(); }
};
