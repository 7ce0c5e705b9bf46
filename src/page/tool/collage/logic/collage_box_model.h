#pragma once
// The picture state of one collage cell: where the picture lies in the cell, how large it is
// drawn, its rotation and opacity, and what the gestures, the zoom steps and the rotation edit do
// to it. The cell record's key is a handle to it; the cell view mounts it while it shows it and
// repaints on changed(). Lengths are template pixels, offsets relative to the cell's top-left.
#include "model/collage/collage_enums.h"
#include "model/collage/collage_image_entity.h"
#include "widget/dynamic_box/step_timer.h"

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <memory>
#include <optional>

// One update of the canvas gesture: the scale since the gesture began and the focal point's
// movement since the last update.
struct CollageScaleDetails {
    double scale = 1;
    QPointF focalPointDelta;
};

struct CollagePictureState {
    std::optional<QPointF> imageOffset;      // top-left of the unrotated picture in the cell
    std::optional<QSizeF> imageSize;         // drawn size
    std::optional<QSizeF> scaleStartSize;    // imageSize when the current gesture began
    std::optional<QSizeF> coverSize;         // the picture just covering the unrotated cell
    double lastScale = 1;                    // scale of the last gesture update or zoom step
    double angle = 0;                        // radians in [0, 2pi), clockwise on screen
    std::optional<QSizeF> cellSize;          // absent while the picture still has to be fitted
    std::optional<QSizeF> rotationStartSize; // imageSize when the last rotation edit began
    CollageScaleType scaleType = CollageScaleType::unknown;
    std::optional<QPointF> lastCoverOffset; // offset before a rotated picture stopped covering
    double opacity = 1;
    bool hovered = false;    // drawing only
    double cornerRadius = 0; // drawing only
};

class CollageBoxModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kFirstFitDelayMs = 50;
    static constexpr int kResizeFitDelayMs = 5;
    static constexpr double kMinPinch = 0.3;
    static constexpr double kMaxPinch = 3.0;

    // timer: runs the deferred fits; a Qt single-shot timer when none is given.
    explicit CollageBoxModel(std::shared_ptr<StepTimer> timer = nullptr);
    ~CollageBoxModel() override;

    const CollagePictureState& state() const { return m_s; }

    // Whether a cell view shows this state; the controller skips calls to an unmounted one.
    bool isMounted() const { return m_mounted; }
    void setMounted(bool mounted) { m_mounted = mounted; }

    // --- fit (the layout pass) ---
    // Called by the cell view at every layout pass with its available size and its picture (none
    // for an empty cell, which is fitted as if its picture had the cell's own size). The first fit
    // lands kFirstFitDelayMs later; a resize re-fits kResizeFitDelayMs later, keeping rotation and
    // opacity and dropping zoom and pan. A zero-sized cell or picture is left unfitted.
    void initConstraintsFromDesktop(const QSizeF& constraints,
                                    const std::optional<CollageImageEntity>& picture);
    // Forgets the fit: the next layout pass fits the picture anew (rotation and opacity stay).
    void refresh();
    // A new picture: rotation and opacity reset, then refresh().
    void resetPicture(double angle, double opacity);

    // --- gestures, zoom, rotation, opacity ---
    void onScaleStart();
    void onScaleUpdate(const CollageScaleDetails& details);
    void onScaleEnd();
    void setScale(double delta);
    void willSetRotation();
    void refreshRotation(int degrees);
    void onRotationEnd(int degrees);
    void refreshTransparency(double value);
    // True while the picture is turned by anything but 0 or 180 degrees.
    bool moveCondition() const;

    // --- end of a motion ---
    void animateToNearestPosition();

    // drawing only
    void setHovered(bool hovered);
    void setCornerRadius(double radius);

    // degrees as radians in [0, 2pi)
    static double normalisedAngle(int degrees);

Q_SIGNALS:
    // Once per operation that changed the state.
    void changed();

private:
    bool initialised() const;
    QPointF centred(const QSizeF& size) const;
    // The smallest picture of the cover's proportions that still covers the cell turned by angle.
    QSizeF minimalCover(double angle) const;
    void onScaleChanged(const CollageScaleDetails& details);
    void onPositionMove(const CollageScaleDetails& details);
    void nearestPosition();
    void animateToNearestPositionNoRotation();
    void adjustImageSizeWhenScale();
    void scheduleFit(int delayMs, const QSizeF& cell, const QSizeF& display, const QSizeF& cover);

    CollagePictureState m_s;
    std::shared_ptr<StepTimer> m_timer;
    bool m_mounted = false;
    quint64 m_fitGeneration = 0;
    std::optional<QSizeF> m_pendingCell; // the cell size a scheduled fit will store
};
