/*
 * Holds the asset half of a share preview and moves it to and from JSON through one visit that
 * names the key of each field. SpaceShareDetailEntity stores it as one alternative of its variant
 * and calls toJson when that alternative is active.
 */
#pragma once
#include "common/utils/json_util.h"

// The shared asset (image, video, audio or font) inside a share preview.
struct ShareRelation {
    std::optional<qint64> id;
    std::optional<qint64> userId;
    // Kept as plain text, unlike the enum type of SpaceShareEntity, so no list of known names
    // limits what it can hold.
    std::optional<QString> type;
    std::optional<qint64> collectionId;
    std::optional<QString> fileName;
    std::optional<QString> fileUrl; // storage key
    std::optional<qint64> fileSize; // bytes
    std::optional<QString> fileType;
    std::optional<QString> coverUrl; // storage key
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<qint64> duration; // milliseconds
    std::optional<qint64> bitRate;
    std::optional<qint64> frameRate;
    std::optional<QString> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    template <class V> void visit(V& v) {
        v("id", id);
        v("userId", userId);
        v("type", type);
        v("collectionId", collectionId);
        v("fileName", fileName);
        v("fileUrl", fileUrl);
        v("fileSize", fileSize);
        v("fileType", fileType);
        v("coverUrl", coverUrl);
        v("title", title);
        v("description", description);
        v("width", width);
        v("height", height);
        v("duration", duration);
        v("bitRate", bitRate);
        v("frameRate", frameRate);
        v("status", status);
        v("createdAt", createdAt);
        v("updatedAt", updatedAt);
    }

    static ShareRelation fromJson(const Json& j) { return json::readRecord<ShareRelation>(j); }
    // The optional result lets a caller tell a refused input from a record whose fields are merely
    // absent, which fromJson cannot report.
    static std::optional<ShareRelation> tryFromJson(const Json& j) {
        return json::readRecordStrict<ShareRelation>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};
