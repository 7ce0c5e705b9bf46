#pragma once
#include <map>
#include <optional>
#include <string>

namespace mivora::service {

// Query values read from the raw request target. A bare key ("?type&colorId=3") is present with
// no value, which reads as null; "type=" is the empty text.
class QueryParams {
public:
    static QueryParams fromTarget(const std::string& target);

    bool has(const std::string& key) const { return m_values.count(key) > 0; }
    // nullopt for an absent key and for a bare key
    std::optional<std::string> value(const std::string& key) const;
    const std::string& rawQuery() const { return m_raw; }

private:
    std::map<std::string, std::optional<std::string>> m_values;
    std::string m_raw;
};

std::string percentDecode(const std::string& text, bool plusIsSpace);
std::string percentEncode(const std::string& text);

} // namespace mivora::service
