/*
 * Works out the numbers behind a card video, from the layer split to lengths, pixel sizes and
 * progress units. The functions keep no state between calls, so they need no set order; even() is
 * the last step of both size calculations, which keeps odd sides away from the encoder. Unusable
 * sizes come out as zero or empty, and an unusable typed length as no value.
 */
#include "page/module/vuvorozo/logic/video_synthesis.h"

#include <cmath>

qint64 VideoSynthesis::even(double v) {
    if (!std::isfinite(v) || v <= 0)
        return 0;
    // The epsilon absorbs floating-point noise: 960.0000000001 stays 960 instead of becoming 962.
    const qint64 whole = qint64(std::ceil(v - 1e-9));
    return whole % 2 ? whole + 1 : whole;
}

std::vector<VideoLayer> VideoSynthesis::layersOf(const std::vector<WidgetRef>& list) {
    std::vector<VideoLayer> layers;
    for (const WidgetRef& w : list) {
        const bool video = w->type == WidgetType::video;
        // A picture layer never reaches across a video: text, video, text, image gives three
        // layers, which keeps the z-order.
        if (video || layers.empty() || layers.back().isVideo)
            layers.push_back(VideoLayer{video, {}});
        layers.back().widgets.push_back(w);
    }
    return layers;
}

double VideoSynthesis::longestDuration(const std::vector<WidgetRef>& list) {
    double longest = 0;
    for (const WidgetRef& w : list)
        if (w->type == WidgetType::video && w->videoWidget && std::isfinite(w->videoWidget->duration))
            longest = std::max(longest, w->videoWidget->duration);
    return longest;
}

QString VideoSynthesis::defaultLength(double longestSeconds) {
    return QString::number(qint64(std::trunc(std::max(0.0, longestSeconds))));
}

std::optional<double> VideoSynthesis::outputLength(const QString& typed, double longestSeconds) {
    bool ok = false;
    const double value = typed.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < kMinSeconds || value > kMaxSeconds)
        return std::nullopt;
    const double whole = std::ceil(value);
    // With a longest video of 12.7 s, typing 12 returns 12.7, so the fraction is not cut off.
    if (longestSeconds > 0 && whole == std::trunc(longestSeconds))
        return longestSeconds;
    return whole;
}

QSize VideoSynthesis::outputSize(double cardWidth, double cardHeight, bool superDefinition) {
    const double w = double(even(cardWidth)), h = double(even(cardHeight));
    const int s = superDefinition ? 2160 : 1080;
    if (!(w > 0) || !(h > 0))
        return {};
    // A 1000 × 500 card gives 2160 × 1080.
    if (w >= h)
        return {int(even(std::ceil(s * w / h))), s};
    return {s, int(even(std::ceil(s * h / w)))};
}

double VideoSynthesis::progressWeight(const std::vector<VideoLayer>& layers) {
    double units = kSnapshotUnits;
    for (const VideoLayer& l : layers)
        units += l.isVideo ? kCutUnits : kSnapshotUnits;
    return units;
}

QSize VideoSynthesis::cropWindow(double videoWidth, double videoHeight, QPointF minCrop, QPointF maxCrop) {
    return {int(even(videoWidth * maxCrop.x() - videoWidth * minCrop.x())),
            int(even(videoHeight * maxCrop.y() - videoHeight * minCrop.y()))};
}
