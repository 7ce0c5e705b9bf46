#pragma once
#include "common/utils/json_util.h"
#include <QString>
#include <optional>
#include <vector>

// Payload of a video element: the box is the visible crop window of the whole frame; trim and
// crop are fractions of the duration and of the frame.
struct VideoWidget {
    std::optional<QString> videoUrl;
    double duration = 0;
    double volume = 1;
    double width = 0;
    double height = 0;
    double orientation = 0;
    bool hasAudio = true;
    std::optional<QString> videoLocalFile;
    bool isLoop = true;
    double minTrim = 0;
    double maxTrim = 1;
    std::vector<double> cacheMinCrop{0.0, 0.0};
    std::vector<double> cacheMaxCrop{1.0, 1.0};

    template <class V> void visit(V& v) {
        v("videoUrl", videoUrl);
        v("duration", duration);
        v("volume", volume);
        v("width", width);
        v("height", height);
        v("orientation", orientation);
        v("hasAudio", hasAudio);
        v("videoLocalFile", videoLocalFile);
        v("isLoop", isLoop);
        v("minTrim", minTrim);
        v("maxTrim", maxTrim);
        v("cacheMinCrop", cacheMinCrop);
        v("cacheMaxCrop", cacheMaxCrop);
    }

    static std::optional<VideoWidget> fromJson(const Json& j, QString* error = nullptr);
    Json toJson() const;
    VideoWidget copyWith() const { return *this; }
    bool operator==(const VideoWidget&) const = default;
};
