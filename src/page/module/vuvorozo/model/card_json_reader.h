#pragma once
// Strict reading of the card records. A record lists its fields once in visit(); this reader
// fills them from a JSON object:
//  - a key that is absent or null keeps the field's constructed value (the reading default);
//  - required(key, field) fails when the key is absent or null;
//  - a value of the wrong JSON type, an unknown enum name, a number that is not finite or does not
//    fit an integer field fails the whole read; nested records and lists fail their parent.
// The error names the path of the bad value, e.g. "widgets[2].textWidget.textAlign: unknown name".
#include "common/utils/json_util.h"
#include <QString>
#include <cmath>
#include <optional>
#include <type_traits>
#include <vector>

// Records of other families that read strictly through tryFromJson(j).
template <class T, class = void> struct HasTryReader : std::false_type {};
template <class T>
struct HasTryReader<T, std::void_t<decltype(T::tryFromJson(std::declval<const Json&>()))>> : std::true_type {
};

template <class T, class = void> struct HasCardReader : std::false_type {};
template <class T>
struct HasCardReader<
    T, std::void_t<decltype(T::fromJson(std::declval<const Json&>(), std::declval<QString*>()))>>
    : std::true_type {};

class CardJsonReader {
public:
    explicit CardJsonReader(const Json& source)
        : m_src(source) {}

    bool ok() const { return m_ok; }
    const QString& error() const { return m_error; }

    void fail(const QString& text) {
        if (m_ok)
            m_error = text;
        m_ok = false;
    }

    template <class T> void operator()(const char* key, T& field) {
        if (!m_ok)
            return;
        const Json* v = json::find(m_src, key);
        if (!v || v->is_null())
            return;
        QString err;
        if (auto read = readValue<T>(*v, err))
            field = std::move(*read);
        else
            fail(QLatin1String(key) + err);
    }

    template <class T> void operator()(const char* key, std::optional<T>& field) {
        if (!m_ok)
            return;
        const Json* v = json::find(m_src, key);
        if (!v || v->is_null())
            return;
        QString err;
        if (auto read = readValue<T>(*v, err))
            field = std::move(read);
        else
            fail(QLatin1String(key) + err);
    }

    template <class T> void required(const char* key, T& field) {
        if (!m_ok)
            return;
        const Json* v = json::find(m_src, key);
        if (!v || v->is_null()) {
            fail(QLatin1String(key) + QStringLiteral(": required"));
            return;
        }
        (*this)(key, field);
    }

    // Reads one value; on failure err holds the rest of the path and the reason (": why",
    // "[3]: why" or ".key: why") so the caller only prefixes its own key.
    template <class T> static std::optional<T> readValue(const Json& v, QString& err) {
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
        } else if constexpr (std::is_enum_v<T> && json::HasEnumNames<T>::value) {
            if (!v.is_string()) {
                err = QStringLiteral(": expected a name");
                return std::nullopt;
            }
            const std::string& name = v.get_ref<const std::string&>();
            if (auto e = json::enumFromName<T>(name))
                return e;
            err = QStringLiteral(": unknown name \"%1\"").arg(QString::fromStdString(name).left(40));
        } else if constexpr (std::is_integral_v<T>) {
            if (!v.is_number()) {
                err = QStringLiteral(": expected a number");
                return std::nullopt;
            }
            auto i = json::toInt(v);
            if (i && *i >= static_cast<qint64>(std::numeric_limits<T>::min()) &&
                *i <= static_cast<qint64>(std::numeric_limits<T>::max()))
                return static_cast<T>(*i);
            err = QStringLiteral(": number out of range");
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!v.is_number()) {
                err = QStringLiteral(": expected a number");
                return std::nullopt;
            }
            double d = v.get<double>();
            if (std::isfinite(d))
                return static_cast<T>(d);
            err = QStringLiteral(": number out of range");
        } else if constexpr (json::IsVector<T>::value) {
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
                auto e = readValue<E>(item, itemErr);
                if (!e) {
                    err = QLatin1Char('[') + QString::number(i) + QLatin1Char(']') + itemErr;
                    return std::nullopt;
                }
                list.push_back(std::move(*e));
                ++i;
            }
            return list;
        } else if constexpr (json::IsCowPtr<T>::value) {
            auto value = readValue<typename T::element_type>(v, err);
            if (!value)
                return std::nullopt;
            return T(std::move(*value));
        } else if constexpr (HasCardReader<T>::value) {
            if (!v.is_object()) {
                err = QStringLiteral(": expected an object");
                return std::nullopt;
            }
            QString inner;
            auto rec = T::fromJson(v, &inner);
            if (!rec)
                err = QLatin1Char('.') + inner;
            return rec;
        } else if constexpr (HasTryReader<T>::value) {
            if (!v.is_object()) {
                err = QStringLiteral(": expected an object");
                return std::nullopt;
            }
            std::optional<T> rec = T::tryFromJson(v);
            if (!rec)
                err = QStringLiteral(": wrong value inside");
            return rec;
        } else {
            static_assert(sizeof(T) == 0, "unsupported field type");
        }
        return std::nullopt;
    }

    // Reads a record through its visit(); nullopt with the reason in *error on any failure.
    template <class T> static std::optional<T> readRecord(const Json& j, QString* error, T rec = T{}) {
        if (!j.is_object()) {
            if (error)
                *error = QStringLiteral("expected an object");
            return std::nullopt;
        }
        CardJsonReader r(j);
        rec.visit(r);
        if (!r.ok()) {
            if (error)
                *error = r.error();
            return std::nullopt;
        }
        return rec;
    }

private:
    const Json& m_src;
    bool m_ok = true;
    QString m_error;
};

// Writes every visited field in visit() order, null included.
class CardJsonWriter {
public:
    Json out = Json::object();

    template <class T> void operator()(const char* key, const T& field) {
        add(key, json::JsonWriter::toValue(field));
    }
    template <class T> void operator()(const char* key, const std::optional<T>& field) {
        add(key, field ? json::JsonWriter::toValue(*field) : Json(nullptr));
    }
    template <class T> void required(const char* key, const T& field) { (*this)(key, field); }

    template <class T> static Json writeRecord(const T& rec) {
        CardJsonWriter w;
        const_cast<T&>(rec).visit(w); // visit() only reads through the writer
        return std::move(w.out);
    }

private:
    // Keys of one record are unique, so append without the ordered map's lookup.
    void add(const char* key, Json&& value) {
        out.get_ref<Json::object_t&>().emplace_back(key, std::move(value));
    }
};
