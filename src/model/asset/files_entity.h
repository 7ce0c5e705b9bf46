#pragma once
#include "model/asset/review_status.h"
#include <QByteArray>
#include <QString>
#include <optional>

// A file the user picked from disk or from the cloud space; passed between pickers, the editor
// and uploads, never sent as JSON.
struct FilesEntity {
    enum class MediaType { other, image, video, audio };

    std::optional<double> width;         // pixels
    std::optional<double> height;        // pixels
    std::optional<double> duration;      // seconds, for videos
    std::optional<QByteArray> thumbnail; // a still picture of a video
    QString file;                        // local path (for a space item, its downloaded copy)
    std::optional<MediaType> mediaType;  // set for items picked from the cloud space
    std::optional<QString> fileUrl;      // object-storage path of a cloud-space item
    ReviewStatus reviewStatus = ReviewStatus::reviewing;
};
