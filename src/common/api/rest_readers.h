#pragma once
// Strict readers of an envelope's data: a member of the wrong kind fails the whole call, so the
// provider gives its empty result instead of a half-read record.
#include "common/api/rest_client.h"
#include "model/common/paging_data.h"

namespace rest {

// One record from a JSON object, through the record's strict reader.
template <class R> std::optional<R> strictItem(const Json& j) {
    if (!j.is_object())
        return std::nullopt;
    if constexpr (json::HasTryFromJson<R>::value)
        return R::tryFromJson(j);
    else
        return R::fromJson(j, nullptr);
}

template <class R> std::optional<R> strictRecord(const Json& j) {
    return strictItem<R>(j);
}

// A list: data that is not an array reads as an empty list; an element that does not read fails.
template <class R> std::optional<std::vector<R>> strictList(const Json& j) {
    std::vector<R> out;
    if (!j.is_array())
        return out;
    out.reserve(j.size());
    for (const Json& e : j) {
        std::optional<R> item = strictItem<R>(e);
        if (!item)
            return std::nullopt;
        out.push_back(std::move(*item));
    }
    return out;
}

template <class R> typename BaseResp<PagingData<R>>::DataReader strictPage() {
    return PagingData<R>::reader(&strictItem<R>);
}

// Query entries whose value is null are left out.
inline Json withoutNulls(const Json& query) {
    Json out = Json::object();
    if (query.is_object())
        for (auto it = query.begin(); it != query.end(); ++it)
            if (!it->is_null())
                out[it.key()] = *it;
    return out;
}

inline Json silent() {
    return Json{{"showLoading", false}};
}

// An action succeeded when an envelope came back with code 0.
template <class T> bool succeeded(const RestResult<T>& r) {
    return r.ok() && r.resp->code == 0;
}

// The envelope's data, moved out of the reply (a page of a list is not copied on its way); for the
// reply's last use.
template <class T> std::optional<T> takeData(RestResult<T>& r) {
    return r.ok() ? std::move(r.resp->data) : std::nullopt;
}

// A list's data, moved out of the reply; a call that failed reads as an empty list.
template <class T> std::vector<T> takeList(RestResult<std::vector<T>>& r) {
    return takeData(r).value_or(std::vector<T>{});
}

} // namespace rest
