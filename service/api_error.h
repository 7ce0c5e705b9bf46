#pragma once
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace mivora::service {

using Json = nlohmann::ordered_json;

// Envelope codes besides 0 (success). Code 1 is what the client treats as "log out".
enum ApiCode : int {
    kCodeOk = 0,
    kCodeTokenInvalid = 1,
    kCodeBadRequest = 400,
    kCodeForbidden = 403,
    kCodeNotFound = 404,
    kCodeConflict = 409,
    kCodeTooLarge = 413,
    kCodeTooMany = 429,
    kCodeFailed = 500,
};

// Thrown by handlers; the request wrapper turns it into an envelope. A handler that must keep
// what it wrote before failing (a counted wrong try) sets keepWrites.
struct ApiError : std::runtime_error {
    int status;
    int code;
    Json errors;
    bool keepWrites = false;

    ApiError(int httpStatus, int envelopeCode, const std::string& message, Json fieldErrors = nullptr)
        : std::runtime_error(message)
        , status(httpStatus)
        , code(envelopeCode)
        , errors(std::move(fieldErrors)) {}

    static ApiError badRequest(const std::string& message, Json fieldErrors = nullptr) {
        return ApiError(400, kCodeBadRequest, message, std::move(fieldErrors));
    }
    static ApiError forbidden(const std::string& message) { return ApiError(403, kCodeForbidden, message); }
    static ApiError notFound(const std::string& message) { return ApiError(404, kCodeNotFound, message); }
    // Conflicts and rate limits answer 400: the client shows the message only for a few statuses.
    static ApiError conflict(const std::string& message) { return ApiError(400, kCodeConflict, message); }
    static ApiError tooMany(const std::string& message) { return ApiError(400, kCodeTooMany, message); }
    static ApiError tokenInvalid(const std::string& message = "登录已失效，请重新登录") {
        return ApiError(401, kCodeTokenInvalid, message);
    }
};

} // namespace mivora::service
