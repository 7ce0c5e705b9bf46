#pragma once
#include "common/utils/json_util.h"
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

// One page of a list: {"offset", "limit", "list", "total"}; total counts the whole list on the service.
// Each item is read with the caller's reader (T or std::optional<T>, as for BaseResp); a member of
// the wrong kind or an item that does not read fails the page: fields empty, error set.
template <class T> struct PagingData {
    std::optional<qint64> offset;
    std::optional<qint64> limit;
    std::optional<std::vector<T>> list;
    std::optional<qint64> total;
    QString error;

    bool ok() const { return error.isEmpty(); }

    using ItemReader = std::function<std::optional<T>(const Json&)>;

    static PagingData fromJson(const Json& j, const ItemReader& readItem) {
        PagingData p;
        if (!j.is_object())
            return failed(QStringLiteral("page is not an object"));
        if (!readInt(j, "offset", p.offset) || !readInt(j, "limit", p.limit) || !readInt(j, "total", p.total))
            return failed(QStringLiteral("a paging number is not a number"));
        if (const Json* l = json::find(j, "list"); l && !l->is_null()) {
            if (!l->is_array())
                return failed(QStringLiteral("list is not a list"));
            std::vector<T> items;
            items.reserve(l->size());
            for (const Json& e : *l) {
                std::optional<T> item;
                try {
                    item = readItem ? readItem(e) : std::nullopt;
                } catch (const std::exception&) {
                    item.reset();
                }
                if (!item)
                    return failed(QStringLiteral("a list item has an unexpected form"));
                items.push_back(std::move(*item));
            }
            p.list = std::move(items);
        }
        return p;
    }

    // A data reader for BaseResp<PagingData<T>>: a page that does not read fails the envelope.
    static std::function<std::optional<PagingData>(const Json&)> reader(ItemReader readItem) {
        return [readItem = std::move(readItem)](const Json& j) -> std::optional<PagingData> {
            PagingData p = fromJson(j, readItem);
            if (!p.ok())
                return std::nullopt;
            return p;
        };
    }

    PagingData copyWith(std::vector<T> newList) const {
        PagingData p = *this;
        p.list = std::move(newList);
        return p;
    }

    Json toJson(const std::function<Json(const T&)>& writeItem) const {
        Json out = Json::object();
        out["offset"] = offset ? Json(*offset) : Json(nullptr);
        out["limit"] = limit ? Json(*limit) : Json(nullptr);
        if (list) {
            Json a = Json::array();
            for (const T& item : *list)
                a.push_back(writeItem(item));
            out["list"] = std::move(a);
        } else {
            out["list"] = nullptr;
        }
        out["total"] = total ? Json(*total) : Json(nullptr);
        return out;
    }

private:
    static bool readInt(const Json& j, const char* key, std::optional<qint64>& field) {
        const Json* v = json::find(j, key);
        if (!v || v->is_null())
            return true;
        field = json::toInt(*v);
        return field.has_value();
    }
    static PagingData failed(const QString& why) {
        PagingData p;
        p.error = why;
        return p;
    }
};
