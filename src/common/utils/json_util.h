#pragma once
// The JSON kit: nlohmann::ordered_json (keeps field order, writes 1000.0 as "1000.0") with QString
// support and the record helpers used by every model.
//
// A record lists its fields once:
//
//   struct UserModelEntity {
//       std::optional<qint64> id;
//       std::optional<QString> nickname;
//       template <class V> void visit(V& v) { v("id", id); v("nickname", nickname); }
//       static UserModelEntity fromJson(const Json& j) { return json::readRecord<UserModelEntity>(j); }
//       Json toJson() const { return json::writeRecord(*this); }
//   };
//
// Reading is lenient by default: a key whose value has the wrong type reads as absent. A reader
// made with strict = true marks the read as failed instead (JsonReader::ok), for records whose
// rules say a wrong type fails the whole read (nested records too, through their tryFromJson). Records nest
// (a field whose type has fromJson/toJson), lists nest (std::vector<T>), raw JSON passes through
// (std::optional<Json>).
#include "common/utils/cow_ptr.h"
#include <QByteArray>
#include <QString>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

using Json = nlohmann::ordered_json;

namespace nlohmann {
template <> struct adl_serializer<QString> {
    static void to_json(ordered_json& j, const QString& s) { j = s.toStdString(); }
    static void to_json(json& j, const QString& s) { j = s.toStdString(); }
    template <class J> static void from_json(const J& j, QString& s) {
        s = QString::fromStdString(j.template get<std::string>());
    }
};
} // namespace nlohmann

namespace json {

// --- parsing and writing text ---------------------------------------------------------------

struct ParseResult {
    std::optional<Json> value;
    QString error; // empty when value is set
    bool ok() const { return value.has_value(); }
};

// Parses any bytes; never throws. Depth is limited so hostile nesting cannot exhaust the stack.
ParseResult parse(const QByteArray& bytes, int maxDepth = 512);
inline ParseResult parse(const QString& text, int maxDepth = 512) {
    return parse(text.toUtf8(), maxDepth);
}

// Compact UTF-8 text; invalid UTF-8 inside strings is replaced, never thrown.
QByteArray dump(const Json& j);
QString dumpString(const Json& j);

// --- scalar readers (lenient) ---------------------------------------------------------------

// Integers from any JSON number (reals truncated toward zero); nullopt for other types and for
// reals that are not finite or do not fit.
std::optional<qint64> toInt(const Json& j);
// Reals from any JSON number.
std::optional<double> toDouble(const Json& j);
std::optional<QString> toString(const Json& j);
std::optional<bool> toBool(const Json& j);

// Value of key in an object, or nullptr when j is no object or lacks the key.
const Json* find(const Json& j, const char* key);

// --- enum support -----------------------------------------------------------------------------
// Declare an enum's names once; it then travels in JSON by name:
//   template <> struct json::EnumNames<TemplateType> {
//       static constexpr std::array names{"card", "song", "poster", "search"}; };
template <class E> struct EnumNames; // static constexpr std::array<const char*, N> names;

template <class E, class = void> struct HasEnumNames : std::false_type {};
template <class E> struct HasEnumNames<E, std::void_t<decltype(EnumNames<E>::names)>> : std::true_type {};

template <class E> const char* enumName(E e) {
    const auto& names = EnumNames<E>::names;
    auto i = static_cast<std::size_t>(e);
    return i < names.size() ? names[i] : "";
}

template <class E> std::optional<E> enumFromName(const std::string& name) {
    const auto& names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (name == names[i])
            return static_cast<E>(i);
    return std::nullopt;
}

// --- record visitor ----------------------------------------------------------------------------

template <class T, class = void> struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(T::fromJson(std::declval<const Json&>())),
                               decltype(std::declval<const T&>().toJson())>> : std::true_type {};

template <class T, class = void> struct HasTryFromJson : std::false_type {};
template <class T>
struct HasTryFromJson<T, std::void_t<decltype(T::tryFromJson(std::declval<const Json&>()))>>
    : std::true_type {};

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};

// A shared handle travels as the value it holds.
template <class T> struct IsCowPtr : std::false_type {};
template <class T> struct IsCowPtr<CowPtr<T>> : std::true_type {};

class JsonReader {
public:
    explicit JsonReader(const Json& source, bool strict = false)
        : m_src(source)
        , m_strict(strict) {}

    bool ok() const { return m_ok; }
    const QString& error() const { return m_error; }
    bool strict() const { return m_strict; }

    template <class T> void operator()(const char* key, std::optional<T>& field) {
        field.reset();
        const Json* v = find(m_src, key);
        if (!v || v->is_null())
            return;
        std::optional<T> read = readValue<T>(*v, key);
        if (!read)
            return;
        field = std::move(read);
    }

    // Non-optional fields keep their default when the key is absent or null.
    template <class T> void operator()(const char* key, T& field) {
        const Json* v = find(m_src, key);
        if (!v || v->is_null())
            return;
        if (auto read = readValue<T>(*v, key))
            field = std::move(*read);
    }

    void fail(const QString& why) {
        if (m_ok)
            m_error = why;
        m_ok = false;
    }

    template <class T> std::optional<T> readValue(const Json& v, const char* key) {
        std::optional<T> out;
        if constexpr (std::is_same_v<T, Json>) {
            out = v;
        } else if constexpr (std::is_same_v<T, bool>) {
            out = toBool(v);
        } else if constexpr (std::is_same_v<T, QString>) {
            out = toString(v);
        } else if constexpr (std::is_enum_v<T> && HasEnumNames<T>::value) {
            if (v.is_string())
                out = enumFromName<T>(v.get_ref<const std::string&>());
            if (!out)
                fail(QStringLiteral("unknown value for %1").arg(QLatin1String(key)));
            return out;
        } else if constexpr (std::is_integral_v<T>) {
            if (auto i = toInt(v)) {
                if (*i >= static_cast<qint64>(std::numeric_limits<T>::min()) &&
                    *i <= static_cast<qint64>(std::numeric_limits<T>::max()))
                    out = static_cast<T>(*i);
            }
        } else if constexpr (std::is_floating_point_v<T>) {
            if (auto d = toDouble(v))
                out = static_cast<T>(*d);
        } else if constexpr (IsVector<T>::value) {
            using E = typename T::value_type;
            if (!v.is_array()) {
                if (m_strict)
                    fail(QStringLiteral("%1 is not a list").arg(QLatin1String(key)));
                return std::nullopt;
            }
            T list;
            list.reserve(v.size());
            for (const Json& item : v) {
                auto e = readValue<E>(item, key);
                if (!e) {
                    if (m_strict) {
                        fail(QStringLiteral("bad item in %1").arg(QLatin1String(key)));
                        return std::nullopt;
                    }
                    continue;
                }
                list.push_back(std::move(*e));
            }
            out = std::move(list);
            return out;
        } else if constexpr (IsRecord<T>::value) {
            // a strict read stays strict inside nested records that have a strict reader
            if (v.is_object()) {
                if constexpr (HasTryFromJson<T>::value) {
                    out = m_strict ? T::tryFromJson(v) : std::optional<T>(T::fromJson(v));
                } else {
                    out = T::fromJson(v);
                }
            }
        } else {
            static_assert(sizeof(T) == 0, "unsupported field type");
        }
        if (!out && m_strict)
            fail(QStringLiteral("wrong type for %1").arg(QLatin1String(key)));
        return out;
    }

private:
    const Json& m_src;
    bool m_strict = false;
    bool m_ok = true;
    QString m_error;
};

class JsonWriter {
public:
    Json out = Json::object();

    template <class T> void operator()(const char* key, const std::optional<T>& field) {
        out[key] = field ? toValue(*field) : Json(nullptr);
    }
    template <class T> void operator()(const char* key, const T& field) { out[key] = toValue(field); }

    template <class T> static Json toValue(const T& v) {
        if constexpr (std::is_same_v<T, Json>) {
            return v;
        } else if constexpr (std::is_same_v<T, QString>) {
            return Json(v.toStdString());
        } else if constexpr (std::is_same_v<T, bool>) {
            return Json(v);
        } else if constexpr (std::is_enum_v<T> && HasEnumNames<T>::value) {
            return Json(enumName(v));
        } else if constexpr (std::is_integral_v<T>) {
            return Json(static_cast<std::int64_t>(v));
        } else if constexpr (std::is_floating_point_v<T>) {
            return Json(static_cast<double>(v));
        } else if constexpr (IsVector<T>::value) {
            Json a = Json::array();
            for (const auto& e : v)
                a.push_back(toValue(e));
            return a;
        } else if constexpr (IsRecord<T>::value) {
            return v.toJson();
        } else if constexpr (IsCowPtr<T>::value) {
            return toValue(*v);
        } else {
            static_assert(sizeof(T) == 0, "unsupported field type");
        }
    }
};

// Reads a record through its visit(); anything that is not an object gives the empty record.
template <class T> T readRecord(const Json& j) {
    T rec;
    if (!j.is_object())
        return rec;
    JsonReader r(j);
    rec.visit(r);
    return rec;
}

// Strict form: nullopt (with the reason in *error) when a field has the wrong type or an enum
// name is unknown.
template <class T> std::optional<T> readRecordStrict(const Json& j, QString* error = nullptr) {
    if (!j.is_object()) {
        if (error)
            *error = QStringLiteral("not an object");
        return std::nullopt;
    }
    T rec;
    JsonReader r(j, true);
    rec.visit(r);
    if (!r.ok()) {
        if (error)
            *error = r.error();
        return std::nullopt;
    }
    return rec;
}

template <class T> Json writeRecord(const T& rec) {
    JsonWriter w;
    const_cast<T&>(rec).visit(w); // visit() only reads through the writer
    return w.out;
}

} // namespace json
