/*
 * Turns OpenSSL's random source, digests and HMAC into functions on byte strings, and adds hex and
 * URL-safe Base64 without padding. The functions keep no state between calls. Random text is drawn
 * from randomBytes(), and the variants ending in Hex pass a raw result through hex(). A failing
 * OpenSSL call throws std::runtime_error, while malformed Base64 is reported by a false return.
 */
#include "service/crypto_util.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace mivora::service {

// Zero bytes give an empty string without asking OpenSSL. The count must fit in an int, the type
// RAND_bytes takes.
std::string CryptoUtil::randomBytes(size_t count) {
    std::string out(count, '\0');
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), int(count)) != 1)
        throw std::runtime_error("random source failed");
    return out;
}

std::string CryptoUtil::randomHex(size_t byteCount) {
    return hex(randomBytes(byteCount));
}

// The alphabet must hold 1 to 256 characters. For ten digits limit is 250: bytes 250 to 255 are
// thrown away, as they would otherwise make 0 to 5 more likely than 6 to 9.
std::string CryptoUtil::randomFromAlphabet(int count, std::string_view alphabet) {
    std::string out;
    const unsigned limit = 256 - (256 % alphabet.size()); // rejection sampling keeps it uniform
    while (int(out.size()) < count) {
        // More than half of the byte values pass the limit, so two bytes per character are mostly
        // enough in one round. Otherwise the outer loop draws again, and surplus bytes are
        // dropped.
        for (unsigned char c : randomBytes(size_t(count) * 2)) {
            if (c < limit && int(out.size()) < count)
                out.push_back(alphabet[c % alphabet.size()]);
        }
    }
    return out;
}

std::string CryptoUtil::randomDigits(int count) {
    return randomFromAlphabet(count, "0123456789");
}

std::string CryptoUtil::hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, so that bytes from 0x80 up do not become negative table indexes; 0xAF gives "af".
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// Returns the raw digest, 32 bytes for SHA-256 and 16 for MD5; the hex forms are twice as long.
static std::string digest(const EVP_MD* md, std::string_view data) {
    unsigned char buf[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), buf, &len, md, nullptr) != 1)
        throw std::runtime_error("digest failed");
    return std::string(reinterpret_cast<char*>(buf), len);
}

std::string CryptoUtil::sha256Hex(std::string_view data) {
    return hex(digest(EVP_sha256(), data));
}
std::string CryptoUtil::md5Hex(std::string_view data) {
    return hex(digest(EVP_md5(), data));
}

std::string CryptoUtil::hmacSha256(std::string_view key, std::string_view data) {
    unsigned char buf[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
              data.size(), buf, &len))
        throw std::runtime_error("hmac failed");
    return std::string(reinterpret_cast<char*>(buf), len);
}

std::string CryptoUtil::hmacSha256Hex(std::string_view key, std::string_view data) {
    return hex(hmacSha256(key, data));
}

// Different lengths return at once. For equal lengths the time does not depend on where the
// contents differ.
bool CryptoUtil::equalsConstantTime(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string CryptoUtil::base64UrlEncode(std::string_view bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
    }
    // One byte left over gives two characters and two bytes give three. "M" (77) becomes 19 and
    // 16, which is "TQ".
    if (i + 1 == bytes.size()) {
        uint32_t v = uint8_t(bytes[i]) << 16;
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
    } else if (i + 2 == bytes.size()) {
        uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
    }
    return out;
}

// Use out only when the result is true: a bad character leaves the bytes decoded before it. text
// must not point into out, which is cleared first.
bool CryptoUtil::base64UrlDecode(std::string_view text, std::string& out) {
    while (!text.empty() && text.back() == '=')
        text.remove_suffix(1);
    // A single leftover character carries six bits, less than a byte, so no encoder produces this
    // length.
    if (text.size() % 4 == 1)
        return false;
    out.clear();
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '-')
            v = 62;
        else if (c == '_')
            v = 63;
        else
            return false;
        // Old bits shifted out at the top were already written. "TQ" gives 12 bits: the first
        // eight are 77, "M", and the last four are dropped.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(char((acc >> bits) & 0xFF));
        }
    }
    return true;
}

} // namespace mivora::service
