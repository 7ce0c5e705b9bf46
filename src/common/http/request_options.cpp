/*
 * Turns the parts of a request into a header list that matches names without case and a URL joined
 * from base, path and query. uri() joins base and path, percent-encodes the result and appends
 * encodeQuery(), which renders non-null values through queryValueText(). The two extra readers
 * return a default instead of failing when a key is absent or holds another type.
 */
#include "common/http/request_options.h"

#include <cmath>

void HttpHeaders::set(const QString& name, const QString& value) {
    // A match keeps its position and the spelling it was first set with; only the value changes.
    for (auto& [k, v] : m_items) {
        if (k.compare(name, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    }
    m_items.emplace_back(name, value);
}

void HttpHeaders::remove(const QString& name) {
    std::erase_if(m_items, [&](const auto& kv) { return kv.first.compare(name, Qt::CaseInsensitive) == 0; });
}

bool HttpHeaders::contains(const QString& name) const {
    for (const auto& kv : m_items)
        if (kv.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString HttpHeaders::value(const QString& name) const {
    for (const auto& kv : m_items)
        if (kv.first.compare(name, Qt::CaseInsensitive) == 0)
            return kv.second;
    return {};
}

void HttpHeaders::mergeFrom(const HttpHeaders& other) {
    for (const auto& [k, v] : other.m_items)
        set(k, v);
}

static QByteArray queryValueText(const Json& v) {
    if (v.is_string())
        return QByteArray::fromStdString(v.get<std::string>());
    if (v.is_boolean())
        return v.get<bool>() ? "true" : "false";
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // A whole double below 1e15 is written as an integer, so 3.0 gives 3; the bound also keeps
        // the cast inside qint64. Other doubles get 17 significant digits, enough to read the same
        // value back.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QByteArray::number(static_cast<qint64>(d));
        return QByteArray::number(d, 'g', 17);
    }
    return json::dump(v); // integers and anything else as its JSON text
}

QByteArray encodeQuery(const Json& query) {
    QByteArray out;
    if (!query.is_object())
        return out;
    auto add = [&out](const std::string& key, const Json* v) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(QString::fromStdString(key));
        if (v) {
            out += '=';
            out += QUrl::toPercentEncoding(QString::fromUtf8(queryValueText(*v)));
        }
    };
    // A list [1, null] under a and a null under b give a=1&a&b; an empty list adds nothing.
    for (auto it = query.begin(); it != query.end(); ++it) {
        if (it->is_null())
            add(it.key(), nullptr);
        else if (it->is_array())
            for (const Json& e : *it)
                add(it.key(), e.is_null() ? nullptr : &e);
        else
            add(it.key(), &*it);
    }
    return out;
}

QUrl RequestOptions::uri() const {
    QString base = baseUrl;
    QString p = path;
    QString full;
    // An absolute path replaces the base. Otherwise one slash joins the two: "a/" with "/b" and
    // "a" with "b" both give "a/b".
    if (QUrl(p).isRelative() || p.isEmpty()) {
        if (base.endsWith('/') && p.startsWith('/'))
            base.chop(1);
        else if (!base.isEmpty() && !base.endsWith('/') && !p.isEmpty() && !p.startsWith('/'))
            base += '/';
        full = base + p;
    } else {
        full = p;
    }
    QByteArray encoded = QUrl(full).toEncoded();
    const QByteArray q = encodeQuery(queryParameters);
    // Joined as encoded bytes, so an & inside a value stays %26. A path that already has a query
    // is continued with &.
    if (!q.isEmpty())
        encoded += (encoded.contains('?') ? '&' : '?') + q;
    return QUrl::fromEncoded(encoded);
}

bool RequestOptions::extraBool(const char* key, bool fallback) const {
    if (const Json* v = json::find(extra, key); v && v->is_boolean())
        return v->get<bool>();
    return fallback;
}

QString RequestOptions::extraString(const char* key) const {
    if (const Json* v = json::find(extra, key); v && v->is_string())
        return QString::fromStdString(v->get<std::string>());
    return {};
}
