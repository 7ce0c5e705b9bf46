#pragma once
// The arithmetic of the card video: the layers a card splits into, the length, the output size
// and the share of the work each step carries.
#include "model/vuvorozo/widgets.h"

#include <QPointF>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

// One layer of the card video, bottom first: a video element on its own, or a run of other
// elements drawn into one transparent picture.
struct VideoLayer {
    bool isVideo = false;
    std::vector<WidgetRef> widgets; // in z-order
};

namespace VideoSynthesis {

inline const QString kCancelled = QStringLiteral("取消合成");
inline const QString kFailed = QStringLiteral("合成失败");
inline const QString kSaveFailed = QStringLiteral("保存失败");
inline const QString kPreparing = QStringLiteral("整合资源中...");
inline const QString kComposing = QStringLiteral("正在合成视频...");
inline const QString kDone = QStringLiteral("合成成功");
inline const QString kStayHint = QStringLiteral("请不要退出，退出将不会被成功保存");
inline const QString kSavedTo = QStringLiteral("视频已保存至 ");
constexpr double kSnapshotUnits = 0.1;
constexpr double kCutUnits = 1.0;
constexpr double kProgressCap = 0.99;
constexpr int kMinSeconds = 1;
constexpr int kMaxSeconds = 60;

// Raised to the next even whole number when odd (sizes handed to the encoder).
qint64 even(double v);
// Walks the list from the bottom: every video is a layer of its own, other elements join the
// picture layer below them when there is one.
std::vector<VideoLayer> layersOf(const std::vector<WidgetRef>& list);
// The longest video's duration (seconds) of the card's video elements; 0 without one.
double longestDuration(const std::vector<WidgetRef>& list);
// The length field's first text: the longest duration in whole seconds.
QString defaultLength(double longestSeconds);
// The typed length raised to a whole second; the exact longest duration when that whole second
// is the longest's. None when the text is not a number in 1..60.
std::optional<double> outputLength(const QString& typed, double longestSeconds);
// The video's size: the short side 1080 (2160 for super definition), the other side in
// proportion, both even.
QSize outputSize(double cardWidth, double cardHeight, bool superDefinition);
// Work units of the first phase: the background and each picture layer 0.1, each cut 1.0, and
// 0.1 to spare.
double progressWeight(const std::vector<VideoLayer>& layers);
// The crop window of a video in its own pixels, each side raised to even.
QSize cropWindow(double videoWidth, double videoHeight, QPointF minCrop, QPointF maxCrop);

} // namespace VideoSynthesis
