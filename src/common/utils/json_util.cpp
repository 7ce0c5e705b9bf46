#include "common/utils/json_util.h"

#include <charconv>
#include <cmath>
#include <cstdint>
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

// A reader of well-formed JSON that hands the builder what the library's parser would: the same
// values, number kinds and strings. It gives up (false) on anything else (a syntax error, a bad
// escape or UTF-8 sequence, a number out of range, a byte order mark, trailing bytes), and the
// library then reads the input again and says what is wrong in its own words. The library's lexer
// goes a byte at a time through a generic input adapter: most of a document's parsing time.
class FastReader {
public:
    FastReader(const char* begin, const char* end, Builder& out)
        : m_p(begin)
        , m_end(end)
        , m_out(out) {}

    bool read() {
        if (m_p != m_end && static_cast<unsigned char>(*m_p) == 0xEF)
            return false;       // a byte order mark: the library's to skip or refuse
        std::vector<char> open; // the containers around the value being read: '{' or '['
        for (;;) {
            // a value
            skipSpace();
            if (m_p == m_end)
                return false;
            const char c = *m_p;
            if (c == '{' || c == '[') {
                ++m_p;
                c == '{' ? m_out.start_object(std::size_t(-1)) : m_out.start_array(std::size_t(-1));
                skipSpace();
                if (m_p != m_end && *m_p == (c == '{' ? '}' : ']')) {
                    ++m_p;
                    c == '{' ? m_out.end_object() : m_out.end_array();
                } else {
                    open.push_back(c);
                    if (c == '{' && !key())
                        return false;
                    continue;
                }
            } else if (!scalar()) {
                return false;
            }
            // what follows a value: a separator, or the ends of containers
            for (;;) {
                skipSpace();
                if (open.empty())
                    return m_p == m_end;
                if (m_p == m_end)
                    return false;
                const char top = open.back();
                if (*m_p == ',') {
                    ++m_p;
                    if (top == '{') {
                        skipSpace();
                        if (!key())
                            return false;
                    }
                    break;
                }
                if (*m_p != (top == '{' ? '}' : ']'))
                    return false;
                ++m_p;
                open.pop_back();
                top == '{' ? m_out.end_object() : m_out.end_array();
            }
        }
    }

private:
    void skipSpace() {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }
    bool literal(const char* word, std::size_t length) {
        if (std::size_t(m_end - m_p) < length || std::memcmp(m_p, word, length) != 0)
            return false;
        m_p += length;
        return true;
    }
    bool key() {
        if (m_p == m_end || *m_p != '"')
            return false;
        ++m_p;
        if (!string(m_text))
            return false;
        m_out.key(m_text);
        skipSpace();
        if (m_p == m_end || *m_p != ':')
            return false;
        ++m_p;
        return true;
    }
    bool scalar() {
        switch (*m_p) {
        case '"':
            ++m_p;
            if (!string(m_text))
                return false;
            m_out.string(m_text);
            return true;
        case 't':
            return literal("true", 4) && m_out.boolean(true);
        case 'f':
            return literal("false", 5) && m_out.boolean(false);
        case 'n':
            return literal("null", 4) && m_out.null();
        default:
            return number();
        }
    }
    static bool digit(char c) { return c >= '0' && c <= '9'; }
    bool number() {
        const char* const start = m_p;
        bool real = false;
        if (*m_p == '-')
            ++m_p;
        if (m_p == m_end || !digit(*m_p))
            return false;
        if (*m_p++ != '0')
            while (m_p != m_end && digit(*m_p))
                ++m_p;
        if (m_p != m_end && *m_p == '.') {
            real = true;
            if (++m_p == m_end || !digit(*m_p))
                return false;
            while (m_p != m_end && digit(*m_p))
                ++m_p;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            real = true;
            if (++m_p != m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (m_p == m_end || !digit(*m_p))
                return false;
            while (m_p != m_end && digit(*m_p))
                ++m_p;
        }
        if (!real) {
            // as the library: an integer that does not fit its kind is read as a real
            if (*start == '-') {
                std::int64_t v = 0;
                if (std::from_chars(start, m_p, v).ec == std::errc())
                    return m_out.number_integer(v);
            } else {
                std::uint64_t v = 0;
                if (std::from_chars(start, m_p, v).ec == std::errc())
                    return m_out.number_unsigned(v);
            }
        }
        double v = 0;
        const auto [end, ec] = std::from_chars(start, m_p, v);
        if (ec != std::errc() || end != m_p || !std::isfinite(v))
            return false; // out of range: the library's message
        m_number.assign(start, m_p);
        return m_out.number_float(v, m_number);
    }
    static int hex(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
    // Four hex digits after "\u"; -1 when they are not.
    int unit() {
        if (m_end - m_p < 4)
            return -1;
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hex(m_p[i]);
            if (h < 0)
                return -1;
            v = v * 16 + h;
        }
        m_p += 4;
        return v;
    }
    static void putUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    // The length of the well-formed UTF-8 sequence at m_p (its first byte 0x80 or above), 0 when
    // it is not one: the ranges the library accepts.
    std::size_t sequence() const {
        const auto at = [this](std::size_t i) { return static_cast<unsigned char>(m_p[i]); };
        const auto in = [](unsigned char c, unsigned char lo, unsigned char hi) {
            return c >= lo && c <= hi;
        };
        const std::size_t left = std::size_t(m_end - m_p);
        const unsigned char c = at(0);
        std::size_t n = 0;
        unsigned char lo = 0x80, hi = 0xBF; // the second byte's range
        if (in(c, 0xC2, 0xDF))
            n = 2;
        else if (in(c, 0xE0, 0xEF))
            n = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        else if (in(c, 0xF0, 0xF4))
            n = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        if (n == 0 || left < n || !in(at(1), lo, hi))
            return 0;
        for (std::size_t i = 2; i < n; ++i)
            if (!in(at(i), 0x80, 0xBF))
                return 0;
        return n;
    }
    // The rest of a string after its opening quote, unescaped into out.
    bool string(std::string& out) {
        out.clear();
        for (;;) {
            const char* const run = m_p;
            while (m_p != m_end) {
                const auto c = static_cast<unsigned char>(*m_p);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                    break;
                ++m_p;
            }
            out.append(run, std::size_t(m_p - run));
            if (m_p == m_end)
                return false;
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                ++m_p;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c >= 0x80) {
                const std::size_t n = sequence();
                if (n == 0)
                    return false;
                out.append(m_p, n);
                m_p += n;
                continue;
            }
            if (++m_p == m_end)
                return false;
            switch (*m_p++) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                int cp = unit();
                if (cp < 0 || (cp >= 0xDC00 && cp <= 0xDFFF))
                    return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u')
                        return false;
                    m_p += 2;
                    const int low = unit();
                    if (low < 0xDC00 || low > 0xDFFF)
                        return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                putUtf8(out, std::uint32_t(cp));
                break;
            }
            default:
                return false;
            }
        }
    }

    const char* m_p;
    const char* const m_end;
    Builder& m_out;
    std::string m_text;
    std::string m_number;
};
} // namespace

ParseResult parse(const QByteArray& bytes, int maxDepth) {
    ParseResult r;
    if (!depthWithin(bytes, maxDepth)) {
        r.error = QStringLiteral("nesting deeper than %1").arg(maxDepth);
        return r;
    }
    try {
        {
            Builder b;
            if (FastReader(bytes.constData(), bytes.constData() + bytes.size(), b).read()) {
                r.value = std::move(b.root);
                return r;
            }
        }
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
