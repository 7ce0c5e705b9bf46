/*
 * Describes one media item by key, size and review outcome, with one visit() serving both JSON
 * directions. Posts carry a list of these, and a notification carries at most one.
 */
#pragma once
#include "common/utils/json_util.h"

// A registered picture of a post.
struct MomentMediasInfo {
    std::optional<qint64> id;
    std::optional<qint64> userId;
    std::optional<QString> type; // the program registers pictures as "image"
    // Not loadable as it stands: the message rows pass it through StringUtil::oss() before asking
    // for a thumbnail.
    std::optional<QString> url;  // storage key
    std::optional<qint64> size;
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<qint64> duration;
    std::optional<QString> reviewStatus; // "approved" passed the review
    std::optional<QString> reviewResult;

    // A field missing from this list would be lost in both directions without a compile error.
    template <class V> void visit(V& v) {
        v("id", id);
        v("userId", userId);
        v("type", type);
        v("url", url);
        v("size", size);
        v("width", width);
        v("height", height);
        v("duration", duration);
        v("reviewStatus", reviewStatus);
        v("reviewResult", reviewResult);
    }

    static MomentMediasInfo fromJson(const Json& j) { return json::readRecord<MomentMediasInfo>(j); }
    static std::optional<MomentMediasInfo> tryFromJson(const Json& j) {
        return json::readRecordStrict<MomentMediasInfo>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};
