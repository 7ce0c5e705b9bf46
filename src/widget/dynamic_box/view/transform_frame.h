#pragma once
// The selection frame's state and gestures: the box being edited (selectBox), moving with
// snapping, resizing from the handles and turning with the knob. Positions are document units;
// pointer positions are view pixels (canvasScale converts). The canvas widget paints it and feeds
// it pointer events.
#include "widget/dynamic_box/dynamic_box_logic.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <array>
#include <functional>
#include <optional>
#include <vector>

enum class CornerPosition { none, left, top, right, bottom, topLeft, topRight, bottomLeft, bottomRight };

class TransformFrame {
public:
    enum class AxisLock { none, horizontal, vertical };
    struct Segment {
        QPointF start, end;
    };

    explicit TransformFrame(DynamicBoxLogic& logic);

    // Runs once at the end of each move, resize and turn (the page passes saveStepNode).
    std::function<void()> onChangeEnd;
    // Laid-out size of a text record with a given wrap width (horizontal) or column length
    // (vertical); 0 leaves that side free.
    std::function<QSizeF(const TextWidget&, const QSizeF&)> measureText;

    DynamicBoxState& state() { return m_logic.dynamicBoxState(); }
    const DynamicBoxState& state() const { return m_logic.dynamicBoxState(); }
    bool hasBox() const { return state().selectBox.has_value(); }
    const Widgets& box() const { return *state().selectBox; }

    // Re-reads the box (the build): geometry, and the selected element's text record shared.
    void sync();
    double canvasScale() const;

    // Visibility tests.
    bool isGroup() const;
    bool showBoxCorner() const;
    bool showHorizontalCorner() const;
    bool showVerticalCorner() const;
    bool isOffstageCorner() const;
    bool showShaderCrop() const;
    bool showVideoCrop() const;
    bool showMoveAuxiliaryLine() const;

    // Geometry in the box's own unrotated space (origin at its top-left), document units.
    QRectF handleRect(CornerPosition c) const;   // the handle's reach including its margin
    QRectF handleVisual(CornerPosition c) const; // the bar or disc that is drawn
    QRectF knobRect() const;
    QRectF lockBadgeRect() const;
    QRectF outlineRect() const; // never below 10 x 10
    std::vector<CornerPosition> visibleHandles() const;
    bool knobVisible() const { return hasBox() && !isOffstageCorner(); }
    // Document point -> the box's local unrotated space.
    QPointF toLocal(const QPointF& doc) const;
    QTransform boxToDocument() const;
    // The handle or knob under a document point, none when neither.
    CornerPosition handleAt(const QPointF& doc) const;
    bool knobAt(const QPointF& doc) const;
    bool boxContains(const QPointF& doc) const;

    void updatePoints();
    void saveChangeInfo();

    // Move (global positions in view pixels).
    void onDragPanStart(const QPointF& global);
    void onDragPanUpdate(const QPointF& global, const QPointF& deltaGlobal, bool shift);
    void onPanEnd();
    void onPanUpdate(QPointF delta);
    void getRectBoxCorner();
    void updateAuxiliaryLine(bool value);

    // Resize. docToGlobal maps document points to the pointer's space.
    void onHandlePanStart(CornerPosition c, const QPointF& global,
                          const std::function<QPointF(QPointF)>& docToGlobal);
    void onHandlePanUpdate(const QPointF& global);
    void onHandlePanEnd();
    void onHandlePanCancel();
    void correctedPosition(CornerPosition c, std::optional<double> newWidth, std::optional<double> newHeight);

    // Rotation knob (document positions).
    void onRotateStart(const QPointF& doc);
    void onRotateUpdate(const QPointF& doc);
    void onRotateEnd();
    static double snapRotation(double raw);

    // Frame state.
    QPointF position;
    double width = 0, height = 0, rotationAngle = 0;
    double rotateStartOffset = 0, baseRotationAngle = 0;
    std::optional<double> measureWidth, measureHeight;
    bool isMoving = false, isMovingLeft = false, isMovingUp = false;
    double releaseDistanceX = 0, releaseDistanceY = 0;
    bool isSnappedX = false, isSnappedY = false;
    std::vector<Segment> auxiliaryLines;
    std::optional<std::vector<QPointF>> framePoints;
    AxisLock axisLock = AxisLock::none;
    QPointF handleStartGlobal, anchorGlobal, anchorPosition;
    QSizeF startSize;
    double startFontSize = 0;
    QPointF dragStartGlobal, dragCurrentGlobal, dragStartPosition;
    CornerPosition activeHandle = CornerPosition::none;

private:
    static QPointF anchorLocal(CornerPosition c, double w, double h, bool text);
    static int anchorFrameIndex(CornerPosition c, bool text);
    std::vector<QPointF> cornerPoints() const;
    bool snapPass(); // fills the guides, may shift position; true when a guide was found
    void collectTargets();
    DynamicBoxLogic& m_logic;
    QPointF m_rotatePivot;
    // The snapping targets along one axis: that coordinate, the other one, and the target's place
    // in target order.
    struct SnapTarget {
        double coord, other;
        std::size_t order;
    };
    std::vector<SnapTarget> m_byX, m_byY;
    bool m_targetsValid = false;
};
