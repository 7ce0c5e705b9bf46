#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace mivora::service {

// Small wrappers around OpenSSL for the service's secrets, digests and encodings.
class CryptoUtil {
public:
    static std::string randomBytes(size_t count); // throws std::runtime_error when no entropy
    static std::string randomHex(size_t byteCount);
    static std::string randomDigits(int count); // uniform decimal digits
    static std::string randomFromAlphabet(int count, std::string_view alphabet);
    static std::string hex(std::string_view bytes);
    static std::string sha256Hex(std::string_view data);
    static std::string md5Hex(std::string_view data);
    static std::string hmacSha256(std::string_view key, std::string_view data); // raw bytes
    static std::string hmacSha256Hex(std::string_view key, std::string_view data);
    static bool equalsConstantTime(std::string_view a, std::string_view b);
    static std::string base64UrlEncode(std::string_view bytes);           // no padding
    static bool base64UrlDecode(std::string_view text, std::string& out); // padding optional
};

} // namespace mivora::service
