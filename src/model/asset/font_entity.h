/*
 * Holds one font record as optional fields, so a value the JSON lacks stays distinct from zero or
 * an empty text. visit pairs the JSON keys with the members, and the read and write functions go
 * through the json helpers. The download fields are left out of visit and so do not survive a trip
 * through JSON.
 */
#pragma once
#include "common/utils/json_util.h"

// A font asset.
struct FontEntity {
    std::optional<qint64> id;
    std::optional<qint64> userId;
    std::optional<QString> type;
    std::optional<QString> resource;
    std::optional<std::vector<qint64>> tagIds;
    std::optional<QString> fileName;
    std::optional<QString> fileUrl;
    std::optional<QString> fileType;
    std::optional<qint64> fileSize;
    std::optional<QString> author;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> coverUrl;
    std::optional<bool> isHot;
    std::optional<bool> isFavorite;
    std::optional<QString> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // Local only, never in JSON.
    std::optional<bool> isDownloaded; // the font file is on disk
    // Empty when no download is running.
    std::optional<double> downloadProgress;

    // A new field needs a line here, or it stays out of the JSON.
    template <class V> void visit(V& v) {
        v("id", id);
        v("userId", userId);
        v("type", type);
        v("resource", resource);
        v("tagIds", tagIds);
        v("fileName", fileName);
        v("fileUrl", fileUrl);
        v("fileType", fileType);
        v("fileSize", fileSize);
        v("author", author);
        v("title", title);
        v("description", description);
        v("coverUrl", coverUrl);
        v("isHot", isHot);
        v("isFavorite", isFavorite);
        v("status", status);
        v("createdAt", createdAt);
        v("updatedAt", updatedAt);
    }

    static FontEntity fromJson(const Json& j) { return json::readRecord<FontEntity>(j); }
    // Returns nothing where fromJson would read a wrong-kind member as absent.
    static std::optional<FontEntity> tryFromJson(const Json& j) {
        return json::readRecordStrict<FontEntity>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }

    // An unset member means "leave as it is", so a field cannot be cleared this way. Setting only
    // title keeps fileName and fileUrl.
    struct Changes {
        std::optional<QString> title;
        std::optional<QString> fileName;
        std::optional<QString> fileUrl;
    };
    // Keeps isDownloaded; a copy has no running download.
    FontEntity copyWith(const Changes& c = {}) const {
        FontEntity f = *this;
        if (c.title)
            f.title = c.title;
        if (c.fileName)
            f.fileName = c.fileName;
        if (c.fileUrl)
            f.fileUrl = c.fileUrl;
        f.downloadProgress.reset();
        return f;
    }
};
