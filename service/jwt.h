#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace mivora::service {

// HS256 JSON Web Tokens carrying the user id ("uid", also "sub") and "iat"/"exp" in seconds.
class Jwt {
public:
    explicit Jwt(std::string secret)
        : m_secret(std::move(secret)) {}

    std::string issue(int64_t userId, int64_t issuedAt, int64_t expiresAt) const;
    // The user id when the signature holds, the algorithm is HS256 and now < exp.
    std::optional<int64_t> verify(const std::string& token, int64_t now) const;

private:
    std::string m_secret;
};

} // namespace mivora::service
