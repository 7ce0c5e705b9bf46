#pragma once
#include "service/api_error.h"
#include "service/query_params.h"

#include "service/http_server.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mivora::service {

// Everything one REST handler sees: the request, its JSON body (an object; {} when empty), the
// query, the caller (0 on public routes without a login) and the current time.
struct ApiContext {
    const HttpRequest& req;
    HttpResponse& res;
    Json body = Json::object();
    QueryParams query;
    int64_t userId = 0;
    std::string role;
    int64_t now = 0;
    Json prepared; // what a route's reading step handed to its writing step
    // Objects whose rows the write dropped; their files go once the write is committed.
    std::vector<std::string> droppedObjects;

    bool isAdmin() const { return role == "admin"; }

    // Body fields. Missing or wrong-typed fields throw a 400 envelope naming the field.
    std::string requireString(const char* key, size_t maxChars = 2000) const;
    std::optional<std::string> optionalString(const char* key, size_t maxChars = 2000) const;
    int64_t requireInt(const char* key) const;
    // An integer from a path segment ("/bind/{id}").
    int64_t pathInt(size_t matchIndex) const;
};

// NUL or a text-direction control: refused in every text a caller sends.
bool hasForbiddenCharacters(const std::string& text);
// Counts UTF-8 code points (what a user would call characters).
size_t utf8Length(const std::string& text);

// The data is taken by value: a handler's result is moved in, not copied.
std::string envelopeText(int code, const std::string& message, Json data, const Json& errors);
void sendEnvelope(HttpResponse& res, int status, int code, const std::string& message, Json data = nullptr,
                  const Json& errors = nullptr);

} // namespace mivora::service
