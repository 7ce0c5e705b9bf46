/*
 * Keeps the frame of the selected box as a position, size and angle in document units, and turns
 * pointer gestures into changes of it. sync loads these values from the select box; the move,
 * handle and rotation methods work on them, and saveChangeInfo writes them back to the select box
 * and the selected element. Each of the three gestures runs start, update, end, because the
 * updates measure from what the start method stored. A move also goes through snapPass, which
 * pulls the box onto nearby targets and leaves guides in auxiliaryLines. Handles and hit tests are
 * laid out in the box's own unrotated coordinates.
 */
#include "widget/dynamic_box/view/transform_frame.h"

#include "widget/dynamic_box/geometry/box_geometry.h"

#include <QLineF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {
constexpr double kSnapReach = 5;     // document units, whatever the zoom
constexpr double kReleasePixels = 5; // view pixels along a snapped axis before it lets go
// The outline uses this as document units, while a handle drag divides it by the zoom to get its
// smallest side.
constexpr double kMinBox = 10;
// In radians, about 5.7 degrees to either side of a right angle.
constexpr double kRightAngleReach = 0.1;

// Curved text fails for both axes, so it gets no edge handles and is resized by its corners alone.
bool isStraightText(const Widgets& w, TextAxis axis) {
    return w.type == WidgetType::text && w.textWidget && w.textWidget->textAxis == axis &&
           w.textWidget->curvature == 0;
}

bool finite(const QPointF& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}
} // namespace

TransformFrame::TransformFrame(DynamicBoxLogic& logic)
    : m_logic(logic) {}

// Document units per view pixel. Sizes given in pixels are multiplied by it so that they look the
// same at every zoom: with documentScale 1 and zoom 2 it is 0.5, and a 14 pixel handle spans 7
// units. A zoom of zero or less falls back to documentScale, which avoids the division.
double TransformFrame::canvasScale() const {
    const DynamicBoxState& s = state();
    return s.zoom > 0 ? s.documentScale / s.zoom : s.documentScale;
}

// Overwrites the working values, so a frame change that was not saved is lost here. The text is
// taken from the selected element first, as the element holds the current one.
void TransformFrame::sync() {
    DynamicBoxState& s = state();
    if (!s.selectBox)
        return;
    Widgets& b = *s.selectBox;
    const int i = s.validSelectIndex();
    if (i >= 0 && b.textWidget && s.widgetList()[std::size_t(i)]->textWidget)
        b.textWidget = s.widgetList()[std::size_t(i)]->textWidget;
    width = b.width;
    height = b.height;
    rotationAngle = b.rotationAngle;
    // The next rotation starts from the stored angle, since onRotateStart builds its offset on
    // this value.
    baseRotationAngle = b.rotationAngle;
    position = QPointF(b.x, b.y);
}

bool TransformFrame::isGroup() const {
    return hasBox() && box().type == WidgetType::borderGroup;
}

// Handles depend on framePoints, so a new frame shows none until updatePoints has run. A group has
// none at all, because the two edge tests below turn it away as well.
bool TransformFrame::showBoxCorner() const {
    return hasBox() && !isGroup() && framePoints && !framePoints->empty();
}

bool TransformFrame::showHorizontalCorner() const {
    if (!hasBox() || isGroup() || !framePoints || framePoints->empty())
        return false;
    const Widgets& b = box();
    if (b.type == WidgetType::image || b.type == WidgetType::video)
        return false;
    return b.type != WidgetType::text || isStraightText(b, TextAxis::horizontal);
}

bool TransformFrame::showVerticalCorner() const {
    if (!hasBox() || isGroup() || !framePoints || framePoints->empty())
        return false;
    const Widgets& b = box();
    if (b.type == WidgetType::image || b.type == WidgetType::video)
        return false;
    return b.type != WidgetType::text || isStraightText(b, TextAxis::vertical);
}

// True while the handles must stay hidden: the box is locked, or a picture or video is being
// cropped and the crop has the pointer.
bool TransformFrame::isOffstageCorner() const {
    return (hasBox() && box().isLock) || state().isImageCrop.value() || state().isVideoCrop.value();
}

bool TransformFrame::showShaderCrop() const {
    return hasBox() && box().type == WidgetType::image && state().isImageCrop.value() && framePoints &&
           !framePoints->empty();
}

bool TransformFrame::showVideoCrop() const {
    return hasBox() && box().type == WidgetType::video && state().isVideoCrop.value() && framePoints &&
           !framePoints->empty();
}

bool TransformFrame::showMoveAuxiliaryLine() const {
    return !state().isImageCrop.value() && !state().isVideoCrop.value() && isMoving &&
           !auxiliaryLines.empty();
}

// The area that reacts to the pointer, in local coordinates and larger than what is drawn. An edge
// handle reaches 14 pixels outside the box and 12 inside, so at scale 1 the left one covers x from
// -14 to 12. A corner reaches 16 outside and 14 inside.
QRectF TransformFrame::handleRect(CornerPosition pos) const {
    const double c = canvasScale();
    const double w = width, h = height;
    switch (pos) {
    case CornerPosition::left:
        return {-14 * c, (h - 14 * c) / 2, 26 * c, 14 * c};
    case CornerPosition::right:
        return {w + 14 * c - 26 * c, (h - 14 * c) / 2, 26 * c, 14 * c};
    case CornerPosition::top:
        return {(w - 14 * c) / 2, -14 * c, 14 * c, 26 * c};
    case CornerPosition::bottom:
        return {(w - 14 * c) / 2, h + 14 * c - 26 * c, 14 * c, 26 * c};
    case CornerPosition::topLeft:
        return {-16 * c, -16 * c, 30 * c, 30 * c};
    case CornerPosition::topRight:
        return {w + 16 * c - 30 * c, -16 * c, 30 * c, 30 * c};
    case CornerPosition::bottomLeft:
        return {-16 * c, h + 16 * c - 30 * c, 30 * c, 30 * c};
    case CornerPosition::bottomRight:
        return {w + 16 * c - 30 * c, h + 16 * c - 30 * c, 30 * c, 30 * c};
    case CornerPosition::none:
        break;
    }
    return {};
}

// The drawn part, cut out of handleRect so that the two move together. At scale 1 the left edge
// handle is drawn from x = -4 to 2, and the top left corner as a 10 by 10 square from -6 to 4.
QRectF TransformFrame::handleVisual(CornerPosition pos) const {
    const double c = canvasScale();
    const QRectF r = handleRect(pos);
    switch (pos) {
    case CornerPosition::left:
    case CornerPosition::right:
        return {r.left() + 10 * c, r.top(), 6 * c, 14 * c};
    case CornerPosition::top:
    case CornerPosition::bottom:
        return {r.left(), r.top() + 10 * c, 14 * c, 6 * c};
    case CornerPosition::none:
        return {};
    default:
        return r.adjusted(10 * c, 10 * c, -10 * c, -10 * c);
    }
}

QRectF TransformFrame::knobRect() const {
    const double c = canvasScale();
    return {(width - 20 * c) / 2, height + 15 * c, 20 * c, 20 * c};
}

// Centred on the bottom right corner, half of it outside the box on each axis.
QRectF TransformFrame::lockBadgeRect() const {
    const double c = canvasScale();
    return {width - 12 * c, height - 12 * c, 24 * c, 24 * c};
}

QRectF TransformFrame::outlineRect() const {
    return {0, 0, std::max(width, kMinBox), std::max(height, kMinBox)};
}

// The order is the stacking order, lowest first, and handleAt walks it backwards. Corners go last
// so that they win over edge handles where the two overlap on a small box.
std::vector<CornerPosition> TransformFrame::visibleHandles() const {
    std::vector<CornerPosition> out;
    if (!hasBox() || isOffstageCorner())
        return out;
    if (showVerticalCorner()) {
        out.push_back(CornerPosition::top);
        out.push_back(CornerPosition::bottom);
    }
    if (showHorizontalCorner()) {
        out.push_back(CornerPosition::left);
        out.push_back(CornerPosition::right);
    }
    if (showBoxCorner())
        for (CornerPosition c : {CornerPosition::topLeft, CornerPosition::topRight,
                                 CornerPosition::bottomLeft, CornerPosition::bottomRight})
            out.push_back(c);
    return out;
}

// QTransform applies the last call first. A local point is moved so that the centre is at the
// origin, turned, moved back, and then shifted to the box position.
QTransform TransformFrame::boxToDocument() const {
    // The outline box (never below 10 x 10) turns about its own centre, as the element view does.
    const QRectF r = outlineRect();
    QTransform t;
    t.translate(position.x(), position.y());
    if (std::isfinite(rotationAngle) && rotationAngle != 0) {
        t.translate(r.width() / 2, r.height() / 2);
        t.rotateRadians(rotationAngle);
        t.translate(-r.width() / 2, -r.height() / 2);
    }
    return t;
}

// The transform holds only a shift and a turn, so it has an inverse, and hit tests can use plain
// upright rectangles however the box is rotated.
QPointF TransformFrame::toLocal(const QPointF& doc) const {
    return boxToDocument().inverted().map(doc);
}

// Handles of a narrow box overlap. At scale 1 and width 20 the top left area covers x from -16 to
// 14 and the top right one from 6 to 36; between 6 and 14 the top right wins, being later in the
// list.
CornerPosition TransformFrame::handleAt(const QPointF& doc) const {
    const QPointF p = toLocal(doc);
    // The last drawn handle is on top.
    const std::vector<CornerPosition> handles = visibleHandles();
    for (auto it = handles.rbegin(); it != handles.rend(); ++it)
        if (handleRect(*it).contains(p))
            return *it;
    return CornerPosition::none;
}

bool TransformFrame::knobAt(const QPointF& doc) const {
    if (!knobVisible())
        return false;
    const QRectF k = knobRect();
    const QPointF d = toLocal(doc) - k.center();
    // The knob is a circle, so the corners of its rectangle do not count. Comparing squared
    // lengths saves the square root.
    return QPointF::dotProduct(d, d) <= (k.width() / 2) * (k.width() / 2);
}

bool TransformFrame::boxContains(const QPointF& doc) const {
    return hasBox() && outlineRect().contains(toLocal(doc));
}

// Stores the rotated frame points in a fixed order: the four corners clockwise from the top left,
// then the middles of the top, bottom, left and right edges. anchorFrameIndex returns indexes into
// this order, so the two must change together.
void TransformFrame::updatePoints() {
    const QPointF c(position.x() + width / 2, position.y() + height / 2);
    const double x = position.x(), y = position.y();
    const std::array<QPointF, 8> local{QPointF(x, y),
                                       QPointF(x + width, y),
                                       QPointF(x + width, y + height),
                                       QPointF(x, y + height),
                                       QPointF(x + width / 2, y),
                                       QPointF(x + width / 2, y + height),
                                       QPointF(x, y + height / 2),
                                       QPointF(x + width, y + height / 2)};
    std::vector<QPointF> out;
    out.reserve(8);
    for (const QPointF& p : local)
        out.push_back(DynamicBoxLogic::rotatePoint(c, p.x(), p.y(), rotationAngle));
    framePoints = std::move(out);
}

// The four rotated corners, then the centre at index 4, which snapPass reads by that index.
// saveChangeInfo stores the same five points on the element, where they become snap targets for
// other boxes.
std::vector<QPointF> TransformFrame::cornerPoints() const {
    const QPointF c(position.x() + width / 2, position.y() + height / 2);
    const double x = position.x(), y = position.y();
    const double cosA = std::cos(rotationAngle), sinA = std::sin(rotationAngle);
    std::vector<QPointF> out;
    out.reserve(5);
    for (const QPointF& p :
         {QPointF(x, y), QPointF(x + width, y), QPointF(x + width, y + height), QPointF(x, y + height)})
        out.push_back(BoxGeometry::rotatePoint(c, p.x(), p.y(), cosA, sinA));
    out.push_back(c);
    return out;
}

// Writes the working frame to the select box and then to the selected element. It runs on each
// step of a gesture, not just at the end.
void TransformFrame::saveChangeInfo() {
    DynamicBoxState& s = state();
    if (!s.selectBox)
        return;
    Widgets& b = *s.selectBox;
    // Position and angle have to be copied before the box is overwritten below, because the group
    // save is given the old and the new state side by side.
    Widgets old(b.id, b.type);
    old.x = b.x;
    old.y = b.y;
    old.rotationAngle = b.rotationAngle;
    std::vector<std::vector<double>> corners;
    for (const QPointF& p : cornerPoints())
        corners.push_back({p.x(), p.y()});
    b.width = width;
    b.height = height;
    b.x = position.x();
    b.y = position.y();
    b.rotationAngle = rotationAngle;
    b.cornerPoint = corners;
    // A group has no single element behind it, so its change goes out through
    // valueChangeGroupSave. A box of another type without a valid index is updated itself and
    // nothing more.
    if (s.selectIndex < 0 || s.validSelectIndex() < 0) {
        if (b.type == WidgetType::borderGroup)
            m_logic.valueChangeGroupSave(b, old);
        return;
    }
    const bool fixedSize = b.fixedSize;
    m_logic.editSelected([&](Widgets& e) {
        e.width = width;
        e.height = height;
        e.x = position.x();
        e.y = position.y();
        e.rotationAngle = rotationAngle;
        e.cornerPoint = std::move(corners);
        e.fixedSize = fixedSize;
    });
}

// ---- move ----

void TransformFrame::onDragPanStart(const QPointF& global) {
    if (showVideoCrop() || showShaderCrop())
        return;
    dragStartGlobal = global;
    dragCurrentGlobal = global;
    dragStartPosition = position;
    // Nothing but the moving box changes during a drag: its targets are read once.
    collectTargets();
    m_targetsValid = true;
}

void TransformFrame::onDragPanUpdate(const QPointF& global, const QPointF& deltaGlobal, bool shift) {
    if (!hasBox() || showVideoCrop() || showShaderCrop())
        return;
    dragCurrentGlobal = global;
    if (box().isLock)
        return;
    isMoving = true;
    QPointF d = deltaGlobal * canvasScale();
    // The axis is picked once, from the first step made with shift down, and stays until shift is
    // released. A step of (3, 2) locks to horizontal; equal parts lock to vertical.
    if (shift) {
        if (axisLock == AxisLock::none)
            axisLock = std::abs(d.x()) > std::abs(d.y()) ? AxisLock::horizontal : AxisLock::vertical;
    } else {
        axisLock = AxisLock::none;
    }
    if (axisLock == AxisLock::horizontal)
        d.setY(0);
    else if (axisLock == AxisLock::vertical)
        d.setX(0);
    const bool held = isSnappedX && isSnappedY;
    onPanUpdate(d);
    // The snapping pass reads the moved corners; the box and the element are written once, after
    // it, to where the pass left them.
    bool snapped = false;
    // A handle drag fixes the opposite side of the box, and snapping would shift it, so the pass
    // is left out while one is running.
    if (!box().isHandleResizing)
        snapped = snapPass();
    if (!held || snapped)
        saveChangeInfo();
}

// Moves the box to follow the pointer, axis by axis. An axis that is snapped stays put and
// collects travel in its release distance until that reaches kReleasePixels.
void TransformFrame::onPanUpdate(QPointF d) {
    if (d.isNull() || !finite(d))
        return;
    // Turning round restarts the count, so small movements back and forth do not add up to a
    // release. The direction also tells snapPass which edge is leading. A step of zero keeps the
    // last direction.
    if (d.x() != 0 && (d.x() < 0) != isMovingLeft) {
        isMovingLeft = d.x() < 0;
        releaseDistanceX = 0;
    }
    if (d.y() != 0 && (d.y() < 0) != isMovingUp) {
        isMovingUp = d.y() < 0;
        releaseDistanceY = 0;
    }
    const double c = canvasScale();
    // This is the whole travel since the start and it ignores the axis lock, so the axisLock tests
    // below are what hold the locked axis. Once shift is released, that axis catches up with the
    // pointer.
    const QPointF moved = (dragCurrentGlobal - dragStartGlobal) * c;
    if (axisLock != AxisLock::vertical) {
        if (isSnappedX) {
            releaseDistanceX += std::abs(d.x());
            // At scale 0.5 the axis lets go after 2.5 document units of travel. The box then jumps
            // to where the pointer has carried it, not just past the snap line.
            if (releaseDistanceX >= kReleasePixels * c) {
                position.setX(dragStartPosition.x() + moved.x());
                isSnappedX = false;
                releaseDistanceX = 0;
            }
        } else {
            position.setX(dragStartPosition.x() + moved.x());
        }
    }
    if (axisLock != AxisLock::horizontal) {
        if (isSnappedY) {
            releaseDistanceY += std::abs(d.y());
            if (releaseDistanceY >= kReleasePixels * c) {
                position.setY(dragStartPosition.y() + moved.y());
                isSnappedY = false;
                releaseDistanceY = 0;
            }
        } else {
            position.setY(dragStartPosition.y() + moved.y());
        }
    }
}

// Snaps outside a drag. The targets are read again first, because elements may have changed since
// the last pass.
void TransformFrame::getRectBoxCorner() {
    m_targetsValid = false;
    if (snapPass())
        saveChangeInfo();
}

// Gathers what the box can snap to: the corners, edge middles and centre of the page, and the
// stored corner points of the other elements. A 1000 by 500 page gives (500, 250) as its centre.
void TransformFrame::collectTargets() {
    const DynamicBoxState& s = state();
    const double W = s.templateInfo.width, H = s.templateInfo.height;
    std::vector<QPointF> targets{{0, 0},     {0, H / 2}, {0, H},     {W / 2, 0},    {W, 0},
                                 {W, H / 2}, {W, H},     {W / 2, H}, {W / 2, H / 2}};
    // The box must not snap to its own old corners, so the selected element, or each member of a
    // group, is left out by id.
    std::vector<qint64> moving;
    if (isGroup())
        moving = s.groupList;
    else if (const int i = s.validSelectIndex(); i >= 0)
        moving.push_back(s.widgetList()[std::size_t(i)]->id);
    for (const WidgetRef& w : s.widgetList()) {
        if (!w->cornerPoint || std::find(moving.begin(), moving.end(), w->id) != moving.end())
            continue;
        for (const std::vector<double>& pair : *w->cornerPoint)
            if (pair.size() == 2)
                targets.emplace_back(pair[0], pair[1]);
    }
    // Sorted along each axis, a pass only reads the few targets within reach of each point. A
    // coordinate that is not finite is never within reach.
    m_byX.clear();
    m_byY.clear();
    m_byX.reserve(targets.size());
    m_byY.reserve(targets.size());
    // Sorting loses the original order, so each entry carries its index k. withinReach uses it to
    // choose between targets, which gives page points priority over element points.
    for (std::size_t k = 0; k < targets.size(); ++k) {
        const QPointF& t = targets[k];
        if (std::isfinite(t.x()))
            m_byX.push_back({t.x(), t.y(), k});
        if (std::isfinite(t.y()))
            m_byY.push_back({t.y(), t.x(), k});
    }
    const auto byCoord = [](const SnapTarget& a, const SnapTarget& b) { return a.coord < b.coord; };
    std::sort(m_byX.begin(), m_byX.end(), byCoord);
    std::sort(m_byY.begin(), m_byY.end(), byCoord);
}

namespace {
// The targets within reach of a moving point along one axis, as one candidate list sees them:
// the first in target order decides the snap, the others only widen the guide.
struct Candidates {
    // Larger than any real index, so the first target found replaces it through the plain
    // less-than test in withinReach.
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::size_t first = kNone;
    double firstCoord = 0, firstOther = 0;
    double lo = std::numeric_limits<double>::infinity(), hi = -std::numeric_limits<double>::infinity();
    bool empty() const { return first == kNone; }
    // Entries of a later point come after all of an earlier point's.
    void append(const Candidates& later) {
        if (later.empty())
            return;
        if (empty()) {
            first = later.first;
            firstCoord = later.firstCoord;
            firstOther = later.firstOther;
        }
        lo = std::min(lo, later.lo);
        hi = std::max(hi, later.hi);
    }
    // Smallest and largest other coordinate, folded from the first entry as a plain scan would.
    double low() const { return std::min(firstOther, lo); }
    double high() const { return std::max(firstOther, hi); }
};

// Needs the list sorted by coord. The target with the lowest order wins, not the nearest: for v =
// 101, with order 3 at 100 and order 1 at 103, the result is 103. A value of v that is not a
// number matches nothing.
template <class Target> Candidates withinReach(const std::vector<Target>& sorted, double v, double reach) {
    Candidates out;
    // A little slack around the window, so the exact test below decides every borderline case.
    const double slack = 1e-9 * std::max(1.0, std::abs(v));
    auto it = std::lower_bound(sorted.begin(), sorted.end(), v - reach - slack,
                               [](const Target& t, double x) { return t.coord < x; });
    for (; it != sorted.end() && it->coord <= v + reach + slack; ++it) {
        if (!(std::abs(v - it->coord) <= reach))
            continue;
        if (it->order < out.first) {
            out.first = it->order;
            out.firstCoord = it->coord;
            out.firstOther = it->other;
        }
        out.lo = std::min(out.lo, it->other);
        out.hi = std::max(out.hi, it->other);
    }
    return out;
}
} // namespace

// Finds guides for the current position and, on an axis not yet snapped, shifts the box onto its
// guide. Returns true when there is a guide, even if the box did not move. It does not save; the
// callers do.
bool TransformFrame::snapPass() {
    auxiliaryLines.clear();
    if (!hasBox())
        return false;
    // Outside a drag the flag stays false, so each pass reads the targets anew.
    if (!m_targetsValid)
        collectTargets();
    const std::vector<QPointF> pts = cornerPoints();
    double minX = pts[0].x(), maxX = minX, minY = pts[0].y(), maxY = minY;
    for (int k = 0; k < 4; ++k) {
        minX = std::min(minX, pts[k].x());
        maxX = std::max(maxX, pts[k].x());
        minY = std::min(minY, pts[k].y());
        maxY = std::max(maxY, pts[k].y());
    }
    const double cx = pts[4].x(), cy = pts[4].y();
    // The six candidate lists, each in moving-point order, then target order.
    Candidates left, right, top, bottom, midX, midY;
    for (const QPointF& p : pts) {
        // Exact comparison works here because minX, maxX and cx are copies of these same values.
        // An upright box has two corners on each side, and a rotated one usually has a single
        // corner there.
        const bool onX = p.x() == minX || p.x() == maxX || p.x() == cx;
        const bool onY = p.y() == minY || p.y() == maxY || p.y() == cy;
        if (onX) {
            const Candidates near = withinReach(m_byX, p.x(), kSnapReach);
            if (p.x() == minX)
                left.append(near);
            if (p.x() == maxX)
                right.append(near);
            if (p.x() == cx)
                midX.append(near);
        }
        if (onY) {
            const Candidates near = withinReach(m_byY, p.y(), kSnapReach);
            if (p.y() == minY)
                top.append(near);
            if (p.y() == maxY)
                bottom.append(near);
            if (p.y() == cy)
                midY.append(near);
        }
    }
    // Centre lines first, else the leading edge in the direction of travel.
    const Candidates& xs = !midX.empty() ? midX : (isMovingLeft ? left : right);
    // The point of the box that is brought onto the target; it has to match the list chosen for
    // xs.
    const double xRef = !midX.empty() ? cx : (isMovingLeft ? minX : maxX);
    if (!xs.empty()) {
        double lo = xs.low(), hi = xs.high();
        // The guide runs from the outermost target to the far side of the box, so it visibly joins
        // the two.
        if (minY != maxY) {
            lo = std::min(lo, minY);
            hi = std::max(hi, maxY);
        }
        auxiliaryLines.push_back({QPointF(xs.firstCoord, lo), QPointF(xs.firstCoord, hi)});
        // With the left edge at 203 and the target at 200, the box moves by -3. While the axis
        // stays snapped the guide is still drawn but the position is left alone; only onPanUpdate
        // can free it.
        if (!isSnappedX) {
            isSnappedX = true;
            position.rx() += xs.firstCoord - xRef;
        }
    }
    const Candidates& ys = !midY.empty() ? midY : (isMovingUp ? top : bottom);
    const double yRef = !midY.empty() ? cy : (isMovingUp ? minY : maxY);
    if (!ys.empty()) {
        double lo = ys.low(), hi = ys.high();
        if (minX != maxX) {
            lo = std::min(lo, minX);
            hi = std::max(hi, maxX);
        }
        auxiliaryLines.push_back({QPointF(lo, ys.firstCoord), QPointF(hi, ys.firstCoord)});
        if (!isSnappedY) {
            isSnappedY = true;
            position.ry() += ys.firstCoord - yRef;
        }
    }
    return !auxiliaryLines.empty();
}

// The lock and the target list are reset before the check for a locked box, so they do not leak
// into the next drag. isMoving and the guides stay as they are until updateAuxiliaryLine is
// called.
void TransformFrame::onPanEnd() {
    if (showVideoCrop() || showShaderCrop())
        return;
    axisLock = AxisLock::none;
    m_targetsValid = false;
    if (!hasBox() || box().isLock)
        return;
    isMovingLeft = isMovingUp = isSnappedX = isSnappedY = false;
    releaseDistanceX = releaseDistanceY = 0;
    saveChangeInfo();
    if (onChangeEnd)
        onChangeEnd();
}

void TransformFrame::updateAuxiliaryLine(bool value) {
    isMoving = value;
    auxiliaryLines.clear();
}

// ---- resize ----

QPointF TransformFrame::anchorLocal(CornerPosition c, double w, double h, bool text) {
    switch (c) {
    case CornerPosition::left:
        return text ? QPointF(w, 0) : QPointF(w, h / 2);
    case CornerPosition::top:
        return text ? QPointF(0, h) : QPointF(w / 2, h);
    case CornerPosition::right:
        return text ? QPointF(0, 0) : QPointF(0, h / 2);
    case CornerPosition::bottom:
        return text ? QPointF(0, 0) : QPointF(w / 2, 0);
    case CornerPosition::topLeft:
        return {w, h};
    case CornerPosition::topRight:
        return {0, h};
    case CornerPosition::bottomLeft:
        return {w, 0};
    case CornerPosition::bottomRight:
    case CornerPosition::none:
        break;
    }
    return {0, 0};
}

// The same anchor as anchorLocal, given as an index into framePoints. The right middle is 7, and
// the top right corner, used for text, is 1.
int TransformFrame::anchorFrameIndex(CornerPosition c, bool text) {
    switch (c) {
    case CornerPosition::left:
        return text ? 1 : 7;
    case CornerPosition::top:
        return text ? 3 : 5;
    case CornerPosition::right:
        return text ? 0 : 6;
    case CornerPosition::bottom:
        return text ? 0 : 4;
    case CornerPosition::topLeft:
        return 2;
    case CornerPosition::topRight:
        return 3;
    case CornerPosition::bottomLeft:
        return 1;
    default:
        return 0;
    }
}

void TransformFrame::onHandlePanStart(CornerPosition c, const QPointF& global,
                                      const std::function<QPointF(QPointF)>& docToGlobal) {
    DynamicBoxState& s = state();
    if (!s.selectBox || c == CornerPosition::none)
        return;
    // Points that are already there are used as they stand, so they must match the current box:
    // anchorPosition is read from them below.
    if (!framePoints || framePoints->size() < 8)
        updatePoints();
    activeHandle = c;
    Widgets& b = *s.selectBox;
    b.isHandleResizing = true;
    const bool text = b.type == WidgetType::text;
    if (text) {
        const int i = s.validSelectIndex();
        // The element's font size comes before the select box's copy. With neither, the size is 0,
        // and corner drags on the text then stop at the size check.
        startFontSize = i >= 0 && s.widgetList()[std::size_t(i)]->textWidget
                            ? s.widgetList()[std::size_t(i)]->textWidget->fontSize
                            : (b.textWidget ? b.textWidget->fontSize : 0);
        measureWidth = width;
        measureHeight = height;
    }
    handleStartGlobal = global;
    // The anchor as laid out: box rotation and the canvas transform included.
    const QPointF anchorDoc = boxToDocument().map(anchorLocal(c, width, height, false));
    anchorGlobal = docToGlobal ? docToGlobal(anchorDoc) : anchorDoc;
    // Two anchors are kept. anchorGlobal, the edge middle even for text, measures how far the
    // pointer is pulled; anchorPosition is the document point that correctedPosition holds in
    // place.
    anchorPosition = (*framePoints)[std::size_t(anchorFrameIndex(c, text))];
    startSize = QSizeF(width, height);
}

// Scales the start size by how far the pointer is from the anchor compared with the start of the
// drag. From 200 to 300 the factor is 1.5, so 100 by 40 becomes 150 by 60; an edge handle uses
// just one of the two. Working from the start size keeps rounding from adding up.
void TransformFrame::onHandlePanUpdate(const QPointF& global) {
    DynamicBoxState& s = state();
    if (!s.selectBox || activeHandle == CornerPosition::none)
        return;
    const CornerPosition c = activeHandle;
    Widgets& b = *s.selectBox;
    b.fixedSize = true;
    const double d0 = QLineF(handleStartGlobal, anchorGlobal).length();
    const double d1 = QLineF(global, anchorGlobal).length();
    // Written as a negated comparison so that a distance that is not a number is refused along
    // with zero.
    if (!(d0 > 0) || !std::isfinite(d1))
        return;
    const double k = d1 / d0;
    const double w1 = startSize.width() * k, h1 = startSize.height() * k;
    const bool edgeX = c == CornerPosition::left || c == CornerPosition::right;
    const bool edgeY = c == CornerPosition::top || c == CornerPosition::bottom;
    const bool corner = !edgeX && !edgeY;
    // At zoom 2 the limit is 5 units. A smaller result drops the whole update, so the frame keeps
    // the last size that fitted.
    const double minSide = kMinBox / (s.zoom > 0 ? s.zoom : 1);
    if ((edgeX || corner) && w1 < minSide)
        return;
    if ((edgeY || corner) && h1 < minSide)
        return;
    if (b.type == WidgetType::shape && b.shapeWidget && b.shapeWidget->centerSlice &&
        b.shapeWidget->centerSlice->size() >= 4) {
        const std::vector<double>& sl = *b.shapeWidget->centerSlice;
        const double pw = b.shapeWidget->width.value_or(0), ph = b.shapeWidget->height.value_or(0);
        // The borders outside the centre slice keep their size, so the box must leave more than
        // one unit between them. With a picture width of 100 and a slice from 20 to 80, the width
        // must be above 20 + 20 + 1 = 41.
        if ((edgeX || corner) && !(w1 > sl[0] + (pw - sl[2]) + 1))
            return;
        if ((edgeY || corner) && !(h1 > sl[1] + (ph - sl[3]) + 1))
            return;
    }
    const int i = s.validSelectIndex();
    const bool text = b.type == WidgetType::text && b.textWidget;
    auto measured = [&](const TextWidget& t, double w, double h) {
        return measureText ? measureText(t, QSizeF(w, h)) : QSizeF(w, h);
    };
    if (edgeX) {
        // Pulling a side of text changes its wrapping and not its font size. The pulled side is
        // given, the other is passed as 0 and taken from the measurement.
        if (text) {
            measureWidth = w1;
            const QSizeF m = measured(*b.textWidget, w1, 0);
            correctedPosition(c, measureWidth, m.height());
        } else {
            correctedPosition(c, w1, std::nullopt);
        }
        return;
    }
    if (edgeY) {
        if (text) {
            measureHeight = h1;
            const QSizeF m = measured(*b.textWidget, 0, h1);
            correctedPosition(c, m.width(), measureHeight);
        } else {
            correctedPosition(c, std::nullopt, h1);
        }
        return;
    }
    if (text) {
        // The font grows with the width: from 100 to 150 units, 16 becomes 24. The start values
        // are used, so repeated updates do not multiply the size again and again.
        const double size = w1 / startSize.width() * startFontSize;
        if (!std::isfinite(size) || size <= 0)
            return;
        b.textWidget->fontSize = size;
        if (i >= 0 && s.widgetList()[std::size_t(i)]->textWidget)
            m_logic.editSelected([size](Widgets& e) { e.textWidget->fontSize = size; },
                                 DynamicBoxLogic::Edit::quiet);
        // Measured at the width it is stored with: a line near its wrap must not show on two
        // lines inside a one-line frame.
        if (b.textWidget->textAxis == TextAxis::vertical) {
            measureHeight = h1;
            const QSizeF m = measured(*b.textWidget, 0, h1);
            correctedPosition(c, m.width(), h1);
        } else {
            measureWidth = w1;
            const QSizeF m = measured(*b.textWidget, w1, 0);
            correctedPosition(c, w1, m.height());
        }
        return;
    }
    // The picture or video inside grows with the box; the frame's copy follows the element.
    if (b.type == WidgetType::image && i >= 0 && width > 0 && height > 0 &&
        s.widgetList()[std::size_t(i)]->imageWidget) {
        // These factors are relative to the current width and height, because the element's
        // content already carries the earlier updates of this drag. They must be taken before
        // correctedPosition replaces the frame size.
        const double fx = w1 / width, fy = h1 / height;
        m_logic.editSelected(
            [fx, fy](Widgets& e) {
                ImageWidget& iw = *e.imageWidget;
                iw.width = iw.width.value_or(0) * fx;
                iw.dx = iw.dx.value_or(0) * fx;
                iw.height = iw.height.value_or(0) * fy;
                iw.dy = iw.dy.value_or(0) * fy;
            },
            DynamicBoxLogic::Edit::quiet);
    } else if (b.type == WidgetType::video && i >= 0 && width > 0 && height > 0 &&
               s.widgetList()[std::size_t(i)]->videoWidget) {
        const double fx = w1 / width, fy = h1 / height;
        m_logic.editSelected(
            [fx, fy](Widgets& e) {
                e.videoWidget->width *= fx;
                e.videoWidget->height *= fy;
            },
            DynamicBoxLogic::Edit::quiet);
    }
    correctedPosition(c, w1, h1);
}

// Sets the new size and then moves the box so that the anchor keeps its document point. A side
// given as nullopt or not finite is left unchanged. It relies on the anchorPosition set by
// onHandlePanStart.
void TransformFrame::correctedPosition(CornerPosition c, std::optional<double> newWidth,
                                       std::optional<double> newHeight) {
    if (newWidth && std::isfinite(*newWidth))
        width = *newWidth;
    if (newHeight && std::isfinite(*newHeight))
        height = *newHeight;
    const bool text = hasBox() && box().type == WidgetType::text;
    const QPointF local = anchorLocal(c, width, height, text);
    // Where the anchor would fall if the box stood at the origin, turned about its new centre.
    // Unrotated, with the right middle held at (200, 120) and a new size of 150 by 40, this is
    // (150, 20), so the box goes to (50, 100).
    const QPointF q =
        DynamicBoxLogic::rotatePoint(QPointF(width / 2, height / 2), local.x(), local.y(), rotationAngle);
    position = anchorPosition - q;
    saveChangeInfo();
}

void TransformFrame::onHandlePanEnd() {
    if (!hasBox())
        return;
    state().selectBox->isHandleResizing = false;
    activeHandle = CornerPosition::none;
    // The frame points are not updated during the drag, so they are rebuilt here for the next one
    // to find its anchor in the right place.
    updatePoints();
    saveChangeInfo();
    if (onChangeEnd)
        onChangeEnd();
}

// Ends the drag without going back: the size reached so far stays, and neither a save nor
// onChangeEnd follows.
void TransformFrame::onHandlePanCancel() {
    if (hasBox())
        state().selectBox->isHandleResizing = false;
    activeHandle = CornerPosition::none;
}

// ---- rotation ----

double TransformFrame::snapRotation(double raw) {
    constexpr double twoPi = 2 * std::numbers::pi;
    if (!std::isfinite(raw))
        return 0;
    double m = std::fmod(raw, twoPi);
    if (m < 0)
        m += twoPi;
    // Adding a full turn to a tiny negative remainder can round to exactly a full turn, which has
    // to count as 0.
    if (m >= twoPi)
        m = 0;
    double best = 0, bestDistance = std::abs(m);
    for (double t : {std::numbers::pi / 2, std::numbers::pi, 3 * std::numbers::pi / 2}) {
        if (std::abs(m - t) < bestDistance) {
            best = t;
            bestDistance = std::abs(m - t);
        }
    }
    return bestDistance < kRightAngleReach ? best : m;
}

// Stores the gap between the box angle and the pointer angle, so the box does not jump when it is
// grabbed. With a base of 0.5 and the pointer at 1.2 the offset is -0.7, and moving the pointer to
// 1.5 gives 0.8.
void TransformFrame::onRotateStart(const QPointF& doc) {
    m_rotatePivot = position + QPointF(width / 2, height / 2);
    const QPointF d = doc - m_rotatePivot;
    rotateStartOffset = baseRotationAngle - std::atan2(d.y(), d.x());
}

void TransformFrame::onRotateUpdate(const QPointF& doc) {
    if (!hasBox())
        return;
    const QPointF d = doc - m_rotatePivot;
    // On the pivot itself the pointer has no direction, so the last angle is kept.
    if (d.isNull())
        return;
    // atan2 jumps by a full turn when the pointer crosses the negative x axis; the wrapping in
    // snapRotation absorbs that.
    rotationAngle = snapRotation(std::atan2(d.y(), d.x()) + rotateStartOffset);
    saveChangeInfo();
}

void TransformFrame::onRotateEnd() {
    if (!hasBox())
        return;
    // Makes the reached angle the base of the next rotation. Until then the base stays fixed,
    // since the offset of the running gesture was built from it.
    baseRotationAngle = rotationAngle;
    updatePoints();
    saveChangeInfo();
    if (onChangeEnd)
        onChangeEnd();
}
