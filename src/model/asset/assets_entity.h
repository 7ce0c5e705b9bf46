#pragma once
#include "common/utils/json_util.h"

// An asset of the material library or of the user's space.
struct AssetsEntity {
    std::optional<qint64> id;
    std::optional<qint64> userId;
    std::optional<QString> type; // "space_asset_image", "space_asset_video", "space_asset_font", ...
    std::optional<QString> resource;
    std::optional<qint64> collectionId; // the group in the user's space
    std::optional<std::vector<qint64>> tagIds;
    std::optional<QString> fileName;
    std::optional<QString> fileUrl; // object-storage path
    std::optional<QString> fileType;
    std::optional<QString> coverUrl;
    std::optional<qint64> fileSize; // bytes
    std::optional<QString> author;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> duration; // milliseconds, for videos
    std::optional<QString> status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<Json>
        extension; // passed through untouched (a preset text effect keeps a text element here)

    // Local only, never in JSON.
    std::optional<QString> imgLocalFile;
    double downloadProgress = 0;
    bool isDownloaded = false;

    template <class V> void visit(V& v) {
        v("id", id);
        v("userId", userId);
        v("type", type);
        v("resource", resource);
        v("collectionId", collectionId);
        v("tagIds", tagIds);
        v("fileName", fileName);
        v("fileUrl", fileUrl);
        v("fileType", fileType);
        v("coverUrl", coverUrl);
        v("fileSize", fileSize);
        v("author", author);
        v("title", title);
        v("description", description);
        v("width", width);
        v("height", height);
        v("duration", duration);
        v("status", status);
        v("createdAt", createdAt);
        v("updatedAt", updatedAt);
        v("extension", extension);
    }

    // Lenient: a member of the wrong kind reads as absent.
    static AssetsEntity fromJson(const Json& j) { return json::readRecord<AssetsEntity>(j); }
    // Strict: a member of the wrong kind fails the read.
    static std::optional<AssetsEntity> tryFromJson(const Json& j) {
        return json::readRecordStrict<AssetsEntity>(j);
    }
    Json toJson() const { return json::writeRecord(*this); }
    // Lists compare pages by value, so an appended page keeps the items above it.
    bool operator==(const AssetsEntity&) const = default;

    struct Changes {
        std::optional<QString> fileName;
        std::optional<QString> fileUrl;
        std::optional<double> height;
        std::optional<qint64> id;
        std::optional<QString> imgLocalFile;
        std::optional<double> width;
    };
    // Keeps the download progress; the copy is not downloaded yet.
    AssetsEntity copyWith(const Changes& c = {}) const {
        AssetsEntity a = *this;
        if (c.fileName)
            a.fileName = c.fileName;
        if (c.fileUrl)
            a.fileUrl = c.fileUrl;
        if (c.height)
            a.height = c.height;
        if (c.id)
            a.id = c.id;
        if (c.imgLocalFile)
            a.imgLocalFile = c.imgLocalFile;
        if (c.width)
            a.width = c.width;
        a.isDownloaded = false;
        return a;
    }
};
// Every member moves as plain bytes (Qt's strings, the library's vector and JSON hold no pointers
// into themselves), so a growing list of assets is moved with realloc rather than item by item.
Q_DECLARE_TYPEINFO(AssetsEntity, Q_RELOCATABLE_TYPE);
