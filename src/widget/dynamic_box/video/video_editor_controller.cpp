/*
 * Holds volume, trim and crop as fractions from 0 to 1 and calls a subclass hook after storing a
 * change, so the hook reads the new values. Crop corners are cached first and take effect together
 * in applyCacheCrop. The fake controller at the end follows the same calls with plain flags
 * instead of a player.
 */
#include "widget/dynamic_box/video/video_editor_controller.h"

#include <algorithm>
#include <cmath>

namespace {
// NaN and both infinities become 0; std::clamp alone would let NaN through.
double clamp01(double v) {
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}
} // namespace

QPointF VideoEditorController::clampFraction(const QPointF& p) {
    return {clamp01(p.x()), clamp01(p.y())};
}

void VideoEditorController::setVolume(double v) {
    m_volume = clamp01(v);
    applyVolume(m_volume);
}

void VideoEditorController::updateTrim(double minTrim, double maxTrim) {
    double lo = clamp01(minTrim);
    double hi = clamp01(maxTrim);
    if (hi < lo)
        std::swap(lo, hi);
    m_minTrim = lo;
    m_maxTrim = hi;
    trimChanged();
}

void VideoEditorController::applyCacheCrop() {
    m_minCrop = QPointF(std::min(m_cacheMinCrop.x(), m_cacheMaxCrop.x()),
                        std::min(m_cacheMinCrop.y(), m_cacheMaxCrop.y()));
    m_maxCrop = QPointF(std::max(m_cacheMinCrop.x(), m_cacheMaxCrop.x()),
                        std::max(m_cacheMinCrop.y(), m_cacheMaxCrop.y()));
    cropChanged();
}

void VideoEditorController::limitTrimToMaximum(double durationSeconds) {
    // A 150 s video with the full range selected gets 0 to 0.4, since 60 / 150 is 0.4.
    if (durationSeconds > kMaxTrimSeconds && m_maxTrim - m_minTrim > kMaxTrimSeconds / durationSeconds)
        updateTrim(m_minTrim, m_minTrim + kMaxTrimSeconds / durationSeconds);
}

QCoro::Task<bool> FakeVideoEditorController::initialize(std::optional<double> aspectRatio) {
    ++initCalls;
    initAspectRatio = aspectRatio;
    m_initialized = m_opens;
    if (m_initialized)
        limitTrimToMaximum(m_duration);
    Q_EMIT stateChanged();
    co_return m_initialized;
}

void FakeVideoEditorController::play() {
    // Playing needs a successful initialize first.
    m_playing = m_initialized;
    Q_EMIT stateChanged();
}

void FakeVideoEditorController::pause() {
    m_playing = false;
    Q_EMIT stateChanged();
}

void FakeVideoEditorController::dispose() {
    disposed = true;
    m_playing = false;
    m_initialized = false;
}
