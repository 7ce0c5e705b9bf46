/*
 * Holds one tag and its JSON mapping. The JSON form also carries a tag from the topic list to the
 * topic page, so both ends depend on the keys in visit().
 */
#pragma once
#include "common/utils/json_util.h"

// A topic or platform tag.
struct MomentTags {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> coverUrl;

    template <class V> void visit(V& v) {
        v("id", id);
        v("name", name);
        v("coverUrl", coverUrl);
    }

    static MomentTags fromJson(const Json& j) { return json::readRecord<MomentTags>(j); }
    static std::optional<MomentTags> tryFromJson(const Json& j) {
        return json::readRecordStrict<MomentTags>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};
