/*
 * Carries one library material between JSON and the program. The members listed in visit are
 * optional, so absent values stay absent, and the same list of keys serves reading and writing.
 * Download state is kept beside them and starts afresh in each record read from JSON.
 */
#pragma once
#include "common/utils/json_util.h"

// A material of the library. The id lists hold whatever the service sent (numbers or texts)
// and are written back unchanged.
struct SourceEntity {
    std::optional<qint64> id;
    std::optional<QString> type;
    std::optional<qint64> collectionId;
    // Elements stay raw Json, so a list such as [1, "a"] keeps the kind of each element.
    std::optional<std::vector<Json>> colorIds;
    std::optional<std::vector<Json>> styleIds;
    std::optional<std::vector<Json>> ratioIds;
    std::optional<std::vector<Json>> labelIds;
    std::optional<QString> fileName;
    std::optional<QString> fileUrl;
    std::optional<qint64> fileSize;
    std::optional<QString> fileType;
    std::optional<QString> coverUrl;
    std::optional<QString> maskUrl;
    std::optional<QString> author;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<qint64> duration;
    std::optional<qint64> bitRate;
    std::optional<qint64> frameRate;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // Local only, never in JSON.
    double downloadProgress = 0;
    // Not in visit, so a record written and read back is marked as not downloaded, with progress
    // 0.
    bool isDownloaded = false;

    // Keys and members are paired here only; a member without a line is neither read nor written.
    template <class V> void visit(V& v) {
        v("id", id);
        v("type", type);
        v("collectionId", collectionId);
        v("colorIds", colorIds);
        v("styleIds", styleIds);
        v("ratioIds", ratioIds);
        v("labelIds", labelIds);
        v("fileName", fileName);
        v("fileUrl", fileUrl);
        v("fileSize", fileSize);
        v("fileType", fileType);
        v("coverUrl", coverUrl);
        v("maskUrl", maskUrl);
        v("author", author);
        v("title", title);
        v("description", description);
        v("width", width);
        v("height", height);
        v("duration", duration);
        v("bitRate", bitRate);
        v("frameRate", frameRate);
        v("createdAt", createdAt);
        v("updatedAt", updatedAt);
    }

    static SourceEntity fromJson(const Json& j) { return json::readRecord<SourceEntity>(j); }
    // The caller must handle an empty result, which fromJson does not have.
    static std::optional<SourceEntity> tryFromJson(const Json& j) {
        return json::readRecordStrict<SourceEntity>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
};
