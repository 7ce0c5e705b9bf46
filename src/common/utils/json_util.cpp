#include "common/utils/json_util.h"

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
} // namespace

ParseResult parse(const QByteArray& bytes, int maxDepth) {
    ParseResult r;
    if (!depthWithin(bytes, maxDepth)) {
        r.error = QStringLiteral("nesting deeper than %1").arg(maxDepth);
        return r;
    }
    try {
        Json j = Json::parse(bytes.constBegin(), bytes.constEnd());
        r.value = std::move(j);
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
    if (!j.is_object())
        return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

} // namespace json
