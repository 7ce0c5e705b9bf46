#pragma once
#include "common/utils/json_util.h"
#include <QString>
#include <exception>
#include <functional>
#include <optional>

// The envelope of every REST reply: {"code": 0, "msg": "...", "data": ...}; code 0 is success.
//
// The caller says how "data" is read. The reader may return T (it cannot fail) or
// std::optional<T> (nullopt: the data has the wrong shape, so the whole envelope fails):
//   BaseResp<AssetsEntity>::fromJson(j, &AssetsEntity::tryFromJson)
//   BaseResp<Json>::fromJson(j, [](const Json& d) { return d; })
// A failed read leaves every field empty and says why in error; nothing throws.
template <class T> struct BaseResp {
    std::optional<qint64> code;
    std::optional<QString> msg;
    std::optional<T> data; // null when "data" is absent or null; the reader is not called then
    QString error;

    bool ok() const { return error.isEmpty(); }

    using DataReader = std::function<std::optional<T>(const Json&)>;

    static BaseResp fromJson(const Json& j, const DataReader& readData) {
        BaseResp r;
        if (!j.is_object())
            return failed(QStringLiteral("envelope is not an object"));
        if (const Json* c = json::find(j, "code"); c && !c->is_null()) {
            r.code = json::toInt(*c);
            if (!r.code)
                return failed(QStringLiteral("code is not a number"));
        }
        if (const Json* m = json::find(j, "msg"); m && !m->is_null()) {
            r.msg = json::toString(*m);
            if (!r.msg)
                return failed(QStringLiteral("msg is not a text"));
        }
        if (const Json* d = json::find(j, "data"); d && !d->is_null()) {
            try {
                r.data = readData ? readData(*d) : std::nullopt;
            } catch (const std::exception&) {
                r.data.reset();
            }
            if (!r.data)
                return failed(QStringLiteral("data has an unexpected form"));
        }
        return r;
    }

private:
    static BaseResp failed(const QString& why) {
        BaseResp r;
        r.error = why;
        return r;
    }
};
