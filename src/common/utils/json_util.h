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
// One reader serves every record, lenient or strict (Strictness below): json::readRecord<T>(j) is
// the lenient read, json::readRecordStrict<T>(j, &error) the strict one; a record may offer the
// strict read as tryFromJson(j) or as fromJson(j, QString* error). Required keys are listed with
// v.required(key, field). Records nest (a field whose type has fromJson/toJson), lists nest
// (std::vector<T>), shared handles nest (CowPtr<T>), raw JSON passes through (std::optional<Json>).
#include "common/utils/cow_ptr.h"
#include "common/utils/record_changes.h"
#include <QByteArray>
#include <QString>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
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
// find, looking first at the member after the one found last (cursor, updated): a record's
// fields are asked for in the order its writer put them, so each is found at the first look.
const Json* find(const Json& j, const char* key, std::size_t& cursor);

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

// How a reader treats a value it cannot use.
//  lenient: a value of the wrong type, an unknown enum name or a number out of range reads as if
//           the key were absent (the field keeps its constructed value); a bad list item is
//           skipped. The read never fails.
//  strict:  any of those fails the whole read with the path of the bad value, e.g.
//           "widgets[2].textWidget.textAlign: unknown name", and numbers must be finite; nested
//           records are read through their strict form (tryFromJson, or fromJson(j, &error)).
// Both: a key that is absent or null keeps the field's constructed value (the reading default),
// integers are taken from any number (reals truncated toward zero), keys not visited are ignored.
enum class Strictness { lenient, strict };

template <class T, class = void> struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(T::fromJson(std::declval<const Json&>())),
                               decltype(std::declval<const T&>().toJson())>> : std::true_type {};

// Records whose only reader is strict and says why: static std::optional<T> fromJson(j, QString*).
template <class T, class = void> struct HasCheckedFromJson : std::false_type {};
template <class T>
struct HasCheckedFromJson<
    T, std::void_t<decltype(T::fromJson(std::declval<const Json&>(), std::declval<QString*>()))>>
    : std::true_type {};

template <class T, class = void> struct HasTryFromJson : std::false_type {};
template <class T>
struct HasTryFromJson<T, std::void_t<decltype(T::tryFromJson(std::declval<const Json&>()))>>
    : std::true_type {};

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};

// A shared handle travels as the value it holds.
template <class T> struct IsCowPtr : std::false_type {};
template <class T> struct IsCowPtr<CowPtr<T>> : std::true_type {};

// Fills a record's visited fields from a JSON object: rec.visit(reader).
class JsonReader {
public:
    JsonReader(const Json& source, Strictness mode)
        : m_src(source)
        , m_mode(mode) {}
    explicit JsonReader(const Json& source, bool strict = false)
        : JsonReader(source, strict ? Strictness::strict : Strictness::lenient) {}

    bool ok() const { return m_ok; }
    const QString& error() const { return m_error; }
    bool strict() const { return m_mode == Strictness::strict; }

    void fail(const QString& why) {
        if (m_ok)
            m_error = why;
        m_ok = false;
    }

    template <class T> void operator()(const char* key, T& field) { read(key, field); }
    template <class T> void operator()(const char* key, std::optional<T>& field) { read(key, field); }

    // A key that must be present and not null; its absence fails the read (a lenient read still
    // gives the record, see readRecord).
    template <class T> void required(const char* key, T& field) {
        if (!m_ok && strict())
            return;
        const Json* v = find(m_src, key, m_cursor);
        if (!v || v->is_null()) {
            fail(QLatin1String(key) + QStringLiteral(": required"));
            return;
        }
        read(key, field);
    }

    // Reads one value; nullopt when it cannot be used, with err holding the rest of the path and
    // the reason (": why", "[3]: why" or ".key: why") so the caller only prefixes its own key.
    template <class T> static std::optional<T> readValue(const Json& v, Strictness mode, QString& err) {
        const bool strict = mode == Strictness::strict;
        if constexpr (std::is_same_v<T, Json>) {
            return v;
        } else if constexpr (std::is_same_v<T, bool>) {
            if (v.is_boolean())
                return v.get<bool>();
            err = QStringLiteral(": expected true or false");
        } else if constexpr (std::is_same_v<T, QString>) {
            if (v.is_string())
                return QString::fromStdString(v.get_ref<const std::string&>());
            err = QStringLiteral(": expected a text");
        } else if constexpr (std::is_enum_v<T> && HasEnumNames<T>::value) {
            if (!v.is_string()) {
                err = QStringLiteral(": expected a name");
                return std::nullopt;
            }
            const std::string& name = v.get_ref<const std::string&>();
            if (auto e = enumFromName<T>(name))
                return e;
            err = QStringLiteral(": unknown name \"%1\"").arg(QString::fromStdString(name).left(40));
        } else if constexpr (std::is_integral_v<T>) {
            if (!v.is_number()) {
                err = QStringLiteral(": expected a number");
                return std::nullopt;
            }
            auto i = toInt(v);
            if (i && *i >= static_cast<qint64>(std::numeric_limits<T>::min()) &&
                *i <= static_cast<qint64>(std::numeric_limits<T>::max()))
                return static_cast<T>(*i);
            err = QStringLiteral(": number out of range");
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!v.is_number()) {
                err = QStringLiteral(": expected a number");
                return std::nullopt;
            }
            const double d = v.get<double>();
            if (!strict || std::isfinite(d))
                return static_cast<T>(d);
            err = QStringLiteral(": number out of range");
        } else if constexpr (IsCowPtr<T>::value) {
            auto value = readValue<typename T::element_type>(v, mode, err);
            if (!value)
                return std::nullopt;
            return T(std::move(*value));
        } else if constexpr (IsVector<T>::value) {
            using E = typename T::value_type;
            if (!v.is_array()) {
                err = QStringLiteral(": expected a list");
                return std::nullopt;
            }
            T list;
            list.reserve(v.size());
            std::size_t i = 0;
            for (const Json& item : v) {
                QString itemErr;
                auto e = readValue<E>(item, mode, itemErr);
                if (e) {
                    list.push_back(std::move(*e));
                } else if (strict) {
                    err = QLatin1Char('[') + QString::number(i) + QLatin1Char(']') + itemErr;
                    return std::nullopt;
                }
                ++i;
            }
            return list;
        } else if constexpr (HasCheckedFromJson<T>::value || IsRecord<T>::value) {
            if (!v.is_object()) {
                err = QStringLiteral(": expected an object");
                return std::nullopt;
            }
            if constexpr (HasCheckedFromJson<T>::value) {
                QString inner;
                std::optional<T> rec = T::fromJson(v, &inner);
                if (!rec)
                    err = QLatin1Char('.') + inner;
                return rec;
            } else if constexpr (HasTryFromJson<T>::value) {
                if (!strict)
                    return T::fromJson(v);
                std::optional<T> rec = T::tryFromJson(v);
                if (!rec)
                    err = QStringLiteral(": wrong value inside");
                return rec;
            } else {
                return T::fromJson(v); // a record without a strict form reads leniently
            }
        } else {
            static_assert(sizeof(T) == 0, "unsupported field type");
        }
        return std::nullopt;
    }

private:
    template <class F> void read(const char* key, F& field) {
        if (!m_ok && strict())
            return;
        const Json* v = find(m_src, key, m_cursor);
        if (!v || v->is_null())
            return;
        QString err;
        if (auto value = readValue<typename FieldValue<F>::type>(*v, m_mode, err))
            field = std::move(*value);
        else if (strict())
            fail(QLatin1String(key) + err);
    }
    // The value type a field holds (an optional field holds its value type or nothing).
    template <class F> struct FieldValue { using type = F; };
    template <class T> struct FieldValue<std::optional<T>> { using type = T; };

    const Json& m_src;
    Strictness m_mode;
    std::size_t m_cursor = 0;
    bool m_ok = true;
    QString m_error;
};

// Writes every visited field in visit() order, null included: rec.visit(writer).
class JsonWriter {
public:
    template <class T> void operator()(const char* key, const std::optional<T>& field) {
        add(key, field ? toValue(*field) : Json(nullptr));
    }
    template <class T> void operator()(const char* key, const T& field) { add(key, toValue(field)); }
    template <class T> void required(const char* key, const T& field) { (*this)(key, field); }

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
            Json a(Json::value_t::array);
            a.get_ref<Json::array_t&>().reserve(v.size());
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

    // The record's object. Keys of one record are unique, so the members go in without the ordered
    // map's lookup, and at once at the map's final size: its members (a const key and a value)
    // cannot be moved, so each growth of the map would deep-copy every member before.
    Json take() {
        Json out(Json::value_t::object);
        auto& map = out.get_ref<Json::object_t&>();
        map.reserve(m_members.size());
        for (auto& [key, value] : m_members)
            map.emplace_back(std::move(key), std::move(value));
        m_members.clear();
        return out;
    }

private:
    void add(const char* key, Json&& value) { m_members.emplace_back(key, std::move(value)); }
    std::vector<std::pair<std::string, Json>> m_members;
};

// Reads a record through its visit(), starting from rec (by default the constructed record).
// Strict: nullopt with the reason in *error on any failure. Lenient: always a record (input that is
// no object gives rec unchanged).
template <class T>
std::optional<T> readRecord(const Json& j, Strictness mode, QString* error = nullptr, T rec = T{}) {
    if (!j.is_object()) {
        if (mode == Strictness::lenient)
            return rec;
        if (error)
            *error = QStringLiteral("expected an object");
        return std::nullopt;
    }
    JsonReader r(j, mode);
    rec.visit(r);
    if (!r.ok() && mode == Strictness::strict) {
        if (error)
            *error = r.error();
        return std::nullopt;
    }
    return rec;
}

// Lenient form: anything that is not an object gives the empty record.
template <class T> T readRecord(const Json& j) {
    return *readRecord<T>(j, Strictness::lenient);
}

// Strict form: nullopt (with the reason in *error) when a field has the wrong type or an enum
// name is unknown.
template <class T> std::optional<T> readRecordStrict(const Json& j, QString* error = nullptr) {
    return readRecord<T>(j, Strictness::strict, error);
}

// The strict reading of any record: its own strict entry point where it has one (tryFromJson, or
// fromJson(j, &error)), else its visited fields read strictly.
template <class T> std::optional<T> readStrict(const Json& j, QString* error = nullptr) {
    if constexpr (HasCheckedFromJson<T>::value) {
        return T::fromJson(j, error);
    } else if constexpr (HasTryFromJson<T>::value) {
        std::optional<T> rec = T::tryFromJson(j);
        if (!rec && error)
            *error = QStringLiteral("wrong value inside");
        return rec;
    } else {
        return readRecordStrict<T>(j, error);
    }
}

template <class T> Json writeRecord(const T& rec) {
    JsonWriter w;
    const_cast<T&>(rec).visit(w); // visit() only reads through the writer
    return w.take();
}

} // namespace json
