#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace mivora::service {

// HS256 JSON Web Tokens carrying the user id ("uid", also "sub"), "iat"/"exp" in seconds and the
// user's token version ("ver") when it was issued.
class Jwt {
public:
    explicit Jwt(std::string secret)
        : m_secret(std::move(secret)) {}

    std::string issue(int64_t userId, int64_t issuedAt, int64_t expiresAt, int64_t version = 0) const;
    struct Claims {
        int64_t userId = 0;
        int64_t version = 0; // 0 when the token carries none
    };
    // The claims when the signature holds, the algorithm is HS256 and now < exp.
    std::optional<Claims> verifyClaims(const std::string& token, int64_t now) const;
    std::optional<int64_t> verify(const std::string& token, int64_t now) const {
        const auto claims = verifyClaims(token, now);
        return claims ? std::optional<int64_t>(claims->userId) : std::nullopt;
    }

private:
    std::string m_secret;
};

} // namespace mivora::service
