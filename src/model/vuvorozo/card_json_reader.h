#pragma once
// The card records read strictly through the common record kit (json_util.h): absent or null keeps
// the reading default, required keys and wrong types fail the whole read with the path of the bad
// value. These names stay for code written against them; new code calls the kit directly.
#include "common/utils/json_util.h"

struct CardJsonReader {
    template <class T> static std::optional<T> readRecord(const Json& j, QString* error, T rec = T{}) {
        return json::readRecord<T>(j, json::Strictness::strict, error, std::move(rec));
    }
};

struct CardJsonWriter {
    template <class T> static Json writeRecord(const T& rec) { return json::writeRecord(rec); }
};
