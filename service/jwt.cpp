/*
 * Issues JWTs signed with HMAC-SHA256 and verifies them. The signature covers the encoded header,
 * a dot and the encoded payload; checking recomputes it over the token's text as received and
 * parses the JSON only after a match. No token is stored, so expiry and version travel inside it.
 */
#include "service/jwt.h"

#include "service/crypto_util.h"

#include <nlohmann/json.hpp>

namespace mivora::service {

std::string Jwt::issue(int64_t userId, int64_t issuedAt, int64_t expiresAt, int64_t version) const {
    nlohmann::ordered_json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    // verifyClaims reads the numeric uid, not the string sub, so uid must stay an integer here.
    nlohmann::ordered_json payload = {{"sub", std::to_string(userId)},
                                      {"uid", userId},
                                      {"iat", issuedAt},
                                      {"exp", expiresAt},
                                      {"ver", version}};
    std::string input =
        CryptoUtil::base64UrlEncode(header.dump()) + "." + CryptoUtil::base64UrlEncode(payload.dump());
    return input + "." + CryptoUtil::base64UrlEncode(CryptoUtil::hmacSha256(m_secret, input));
}

std::optional<Jwt::Claims> Jwt::verifyClaims(const std::string& token, int64_t now) const {
    const auto d1 = token.find('.');
    if (d1 == std::string::npos)
        return std::nullopt;
    const auto d2 = token.find('.', d1 + 1);
    // Exactly two dots are accepted.
    if (d2 == std::string::npos || token.find('.', d2 + 1) != std::string::npos)
        return std::nullopt;
    const std::string input = token.substr(0, d2);
    const std::string expected = CryptoUtil::base64UrlEncode(CryptoUtil::hmacSha256(m_secret, input));
    if (!CryptoUtil::equalsConstantTime(expected, token.substr(d2 + 1)))
        return std::nullopt;
    std::string headerText, payloadText;
    if (!CryptoUtil::base64UrlDecode(token.substr(0, d1), headerText) ||
        !CryptoUtil::base64UrlDecode(token.substr(d1 + 1, d2 - d1 - 1), payloadText))
        return std::nullopt;
    // With exceptions off, bad JSON gives a discarded value, which the is_object test then
    // refuses.
    const auto header = nlohmann::json::parse(headerText, nullptr, false);
    const auto payload = nlohmann::json::parse(payloadText, nullptr, false);
    if (!header.is_object() || !payload.is_object())
        return std::nullopt;
    const auto alg = header.find("alg");
    if (alg == header.end() || *alg != "HS256")
        return std::nullopt;
    const auto exp = payload.find("exp");
    const auto uid = payload.find("uid");
    if (exp == payload.end() || !exp->is_number_integer() || uid == payload.end() ||
        !uid->is_number_integer())
        return std::nullopt;
    // The expiry second itself is already too late: with exp 1000, now 999 passes and 1000 fails.
    // now must use the unit given to issue.
    if (now >= exp->get<int64_t>() || uid->get<int64_t>() <= 0)
        return std::nullopt;
    Claims claims;
    claims.userId = uid->get<int64_t>();
    const auto ver = payload.find("ver");
    // A token without ver keeps the default version, but one of the wrong type is refused. The
    // version is only handed back; comparing it is up to the caller.
    if (ver != payload.end()) {
        if (!ver->is_number_integer())
            return std::nullopt;
        claims.version = ver->get<int64_t>();
    }
    return claims;
}

} // namespace mivora::service
