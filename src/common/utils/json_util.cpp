#include "common/utils/json_util.h"

#include <cstring>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace json {

namespace {
// Rejects documents nested deeper than maxDepth before the real parse builds them.
bool depthWithin(const QByteArray& bytes, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : bytes) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return false;
        } else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

// Builds the document from the parser's events. An object's members are gathered first and its
// map made at its end at its final size: the library's own builder grows each map a member at a
// time, and its members (a const key and a value) cannot be moved, so every growth deep-copied
// all the members, nested objects included, before it.
class Builder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool v) { return put(Json(v)); }
    bool number_integer(number_integer_t v) { return put(Json(v)); }
    bool number_unsigned(number_unsigned_t v) { return put(Json(v)); }
    bool number_float(number_float_t v, const string_t&) { return put(Json(v)); }
    bool string(string_t& v) { return put(Json(std::move(v))); }
    bool binary(binary_t& v) { return put(Json::binary(std::move(v))); }
    bool start_object(std::size_t) { return open(); }
    bool start_array(std::size_t) { return open(); }
    bool key(string_t& k) {
        m_frames[m_depth - 1].keys.push_back(std::move(k));
        return true;
    }
    bool end_object() {
        Frame& f = m_frames[--m_depth];
        Json object(Json::value_t::object);
        auto& map = object.get_ref<Json::object_t&>();
        map.reserve(f.values.size());
        // A repeated key keeps its first place and takes the last value, as the library's does.
        // The keys before are compared by length first: the library's lookup compares each whole.
        for (std::size_t i = 0; i < f.values.size(); ++i) {
            std::string& k = f.keys[i];
            auto* at = map.data();
            auto* const end = at + map.size();
            while (at != end &&
                   (at->first.size() != k.size() || std::memcmp(at->first.data(), k.data(), k.size()) != 0))
                ++at;
            if (at != end)
                at->second = std::move(f.values[i]);
            else
                map.emplace_back(std::move(k), std::move(f.values[i]));
        }
        f.keys.clear();
        f.values.clear();
        return put(std::move(object));
    }
    bool end_array() {
        Frame& f = m_frames[--m_depth];
        Json array(Json::value_t::array);
        auto& items = array.get_ref<Json::array_t&>();
        items.reserve(f.values.size());
        std::move(f.values.begin(), f.values.end(), std::back_inserter(items));
        f.values.clear();
        return put(std::move(array));
    }
    template <class Exception> bool parse_error(std::size_t, const std::string&, const Exception& ex) {
        throw ex;
    }

    Json root;

private:
    struct Frame {
        std::vector<string_t> keys;
        std::vector<Json> values;
    };
    bool open() {
        // Frames are kept for the next sibling at the same depth, with the room they grew.
        if (m_depth == m_frames.size())
            m_frames.emplace_back();
        ++m_depth;
        return true;
    }
    bool put(Json&& v) {
        if (m_depth == 0)
            root = std::move(v);
        else
            m_frames[m_depth - 1].values.push_back(std::move(v));
        return true;
    }
    std::vector<Frame> m_frames;
    std::size_t m_depth = 0;
};
} // namespace

ParseResult parse(const QByteArray& bytes, int maxDepth) {
    ParseResult r;
    if (!depthWithin(bytes, maxDepth)) {
        r.error = QStringLiteral("nesting deeper than %1").arg(maxDepth);
        return r;
    }
    try {
        Builder b;
        Json::sax_parse(bytes.constBegin(), bytes.constEnd(), &b);
        r.value = std::move(b.root);
    } catch (const std::exception& e) {
        r.error = QString::fromUtf8(e.what());
    }
    return r;
}

QByteArray dump(const Json& j) {
    try {
        std::string s = j.dump(-1, ' ', false, Json::error_handler_t::replace);
        return QByteArray::fromStdString(s);
    } catch (const std::exception&) {
        return QByteArray("null");
    }
}

QString dumpString(const Json& j) {
    return QString::fromUtf8(dump(j));
}

std::optional<qint64> toInt(const Json& j) {
    if (j.is_number_integer()) {
        if (j.is_number_unsigned()) {
            auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
                return std::nullopt;
            return static_cast<qint64>(u);
        }
        return j.get<std::int64_t>();
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d <= -9.2233720368547758e18)
            return std::nullopt;
        return static_cast<qint64>(std::trunc(d));
    }
    return std::nullopt;
}

std::optional<double> toDouble(const Json& j) {
    if (j.is_number())
        return j.get<double>();
    return std::nullopt;
}

std::optional<QString> toString(const Json& j) {
    if (j.is_string())
        return QString::fromStdString(j.get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<bool> toBool(const Json& j) {
    if (j.is_boolean())
        return j.get<bool>();
    return std::nullopt;
}

const Json* find(const Json& j, const char* key) {
    std::size_t cursor = 0;
    return find(j, key, cursor);
}

const Json* find(const Json& j, const char* key, std::size_t& cursor) {
    if (!j.is_object())
        return nullptr;
    // The library's own find measures the key and compares it whole against every member.
    const Json::object_t& members = j.get_ref<const Json::object_t&>();
    const std::size_t count = members.size();
    const std::size_t length = std::strlen(key);
    for (std::size_t n = 0, i = cursor < count ? cursor : 0; n < count; ++n, i = i + 1 < count ? i + 1 : 0) {
        const auto& member = members.data()[i];
        if (member.first.size() == length && std::memcmp(member.first.data(), key, length) == 0) {
            cursor = i + 1;
            return &member.second;
        }
    }
    return nullptr;
}

} // namespace json
