/*
 * Places one picture inside its cell. A layout pass computes the covering size and hands it to a
 * timer; when the fit lands, cell size, cover size, drawn size and offset are stored together, and
 * gestures, zoom and rotation work on that state. During a gesture the picture may leave part of
 * the cell bare, and the end step corrects its size or offset. Rotation edits run as
 * willSetRotation, refreshRotation, onRotationEnd, the later two relying on the size the first one
 * saved.
 */
#include "page/tool/collage/logic/collage_box_model.h"

#include "widget/dynamic_box/geometry/collage_rotation_image_utils.h"

#include <QPointer>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// In radians; angles come out of a floating-point conversion, so they are compared with 0 and pi
// within this tolerance.
constexpr double kAngleEpsilon = 1e-9;

bool usableLength(double v) {
    return std::isfinite(v) && v > 0;
}

bool usableSize(const QSizeF& s) {
    return usableLength(s.width()) && usableLength(s.height());
}

QSizeF scaled(const QSizeF& s, double k) {
    return QSizeF(s.width() * k, s.height() * k);
}

bool covers(const QSizeF& s, const QSizeF& frame) {
    return s.width() >= frame.width() && s.height() >= frame.height();
}

} // namespace

CollageBoxModel::CollageBoxModel(std::shared_ptr<StepTimer> timer)
    : m_timer(timer ? std::move(timer) : std::make_shared<QtStepTimer>()) {}

CollageBoxModel::~CollageBoxModel() = default;

// Whole turns are removed first and a negative remainder is lifted by one turn: -90 gives -pi/2
// and then 3pi/2, 450 gives pi/2.
double CollageBoxModel::normalisedAngle(int degrees) {
    const double twoPi = 2 * std::numbers::pi;
    double a = std::fmod(degrees * std::numbers::pi / 180.0, twoPi);
    if (a < 0)
        a += twoPi;
    // Adding a full turn to a tiny negative remainder can round to 2pi itself, which lies outside
    // the range.
    return a >= twoPi ? 0.0 : a;
}

bool CollageBoxModel::initialised() const {
    return m_s.imageOffset && m_s.imageSize && m_s.cellSize && m_s.coverSize;
}

// Coordinates go negative when the picture is larger than the cell: 600x400 in a 300x400 cell
// gives (-150, 0).
QPointF CollageBoxModel::centred(const QSizeF& size) const {
    const QSizeF cell = m_s.cellSize.value_or(QSizeF());
    return QPointF((cell.width() - size.width()) / 2, (cell.height() - size.height()) / 2);
}

// Dereferences the cell and cover sizes, so callers check initialised() first.
QSizeF CollageBoxModel::minimalCover(double angle) const {
    const QSizeF cell = *m_s.cellSize;
    return CollageRotationImageUtils::zoomImageSize(
        *m_s.coverSize,
        CollageRotationImageUtils::calculateRotatedContainerSize(cell.width(), cell.height(), angle));
}

bool CollageBoxModel::moveCondition() const {
    const double a = m_s.angle;
    return std::abs(a) > kAngleEpsilon && std::abs(a - std::numbers::pi) > kAngleEpsilon;
}

// --- fit ---------------------------------------------------------------------------------------

void CollageBoxModel::initConstraintsFromDesktop(const QSizeF& constraints,
                                                 const std::optional<CollageImageEntity>& picture) {
    if (!usableSize(constraints))
        return; // nothing to cover yet (or an unbounded pass): stay unfitted
    const double w = constraints.width();
    const double h = constraints.height();
    // A picture whose size is unknown is fitted like an empty cell; a zero or broken size is not.
    double iw = w;
    double ih = h;
    if (picture && picture->width && picture->height) {
        iw = *picture->width;
        ih = *picture->height;
    }
    if (!usableLength(iw) || !usableLength(ih))
        return;
    // Dividing by the smaller ratio makes one side match the cell and the other overhang: a
    // 1200x800 picture in a 300x400 cell has ratios 4 and 2, so m is 2 and the cover is 600x400.
    const double m = std::min(iw / w, ih / h);
    const QSizeF cover(iw / m, ih / m);
    if (!usableSize(cover))
        return;

    if (!m_s.cellSize) {
        scheduleFit(kFirstFitDelayMs, constraints, cover, cover);
        return;
    }
    if (*m_s.cellSize == constraints) {
        if (m_pendingCell) { // back to the fitted size before a re-fit landed
            // The scheduled callback may still fire; the new generation makes it return without
            // storing the abandoned size.
            ++m_fitGeneration;
            m_pendingCell.reset();
        }
        return;
    }
    // A resize keeps the angle, so the drawn size has to cover the turned cell, while the stored
    // cover stays the unrotated one.
    const QSizeF rotated = CollageRotationImageUtils::calculateRotatedContainerSize(w, h, m_s.angle);
    scheduleFit(kResizeFitDelayMs, constraints, CollageRotationImageUtils::zoomImageSize(cover, rotated),
                cover);
}

void CollageBoxModel::scheduleFit(int delayMs, const QSizeF& cell, const QSizeF& display,
                                  const QSizeF& cover) {
    // Layout passes repeat; one fit per target size is enough, and the newest target wins.
    if (m_pendingCell && *m_pendingCell == cell)
        return;
    m_pendingCell = cell;
    // Each callback carries the generation it was started with. A newer fit or a refresh raises
    // the counter, so an older callback finds a mismatch and leaves the state alone.
    const quint64 generation = ++m_fitGeneration;
    m_timer->start(delayMs, this, [this, generation, cell, display, cover] {
        if (generation != m_fitGeneration)
            return;
        m_pendingCell.reset();
        m_s.cellSize = cell;
        m_s.imageSize = display;
        m_s.coverSize = cover;
        m_s.imageOffset = centred(display);
        Q_EMIT changed();
    });
}

void CollageBoxModel::refresh() {
    ++m_fitGeneration;
    // Without this, a layout pass at the same cell size would take the cancelled fit for a
    // scheduled one and return early, leaving the picture unfitted.
    m_pendingCell.reset();
    // With no cell size initialised() is false, so gesture updates, zoom and rotation previews are
    // ignored until the next fit lands; the old drawn size and offset stay in the state meanwhile.
    m_s.cellSize.reset();
    Q_EMIT changed();
}

// Both values are set before refresh(), so its single changed() already reports them.
void CollageBoxModel::resetPicture(double angle, double opacity) {
    m_s.angle = angle;
    m_s.opacity = opacity;
    refresh();
}

// --- gestures ----------------------------------------------------------------------------------

void CollageBoxModel::onScaleStart() {
    m_s.scaleStartSize = m_s.imageSize;
}

void CollageBoxModel::onScaleUpdate(const CollageScaleDetails& details) {
    if (!initialised() || !m_s.scaleStartSize || !std::isfinite(details.scale) ||
        !std::isfinite(details.focalPointDelta.x()) || !std::isfinite(details.focalPointDelta.y()))
        return;
    // A scale that differs from the last one is a pinch, an equal one is movement. After a pinch
    // step, movement is ignored until adjustImageSizeWhenScale() sets the type back to unknown.
    if (details.scale != m_s.lastScale)
        onScaleChanged(details);
    else if (m_s.scaleType != CollageScaleType::scale)
        onPositionMove(details);
}

void CollageBoxModel::onScaleChanged(const CollageScaleDetails& details) {
    const double f = std::clamp(details.scale, kMinPinch, kMaxPinch);
    // Scales count from the start of the gesture, so they apply to the start size: 600x400 at 1.5
    // gives 900x600, while 5 is held to 3 and gives 1800x1200.
    m_s.imageSize = scaled(*m_s.scaleStartSize, f);
    m_s.imageOffset = centred(*m_s.imageSize);
    m_s.scaleType = CollageScaleType::scale;
    m_s.lastScale = f;
    Q_EMIT changed();
}

void CollageBoxModel::onPositionMove(const CollageScaleDetails& details) {
    const QPointF from = *m_s.imageOffset;
    const QPointF to = from + details.focalPointDelta;
    const QSizeF size = *m_s.imageSize;
    if (moveCondition()) {
        const QSizeF m = minimalCover(m_s.angle);
        const auto reference =
            CollageRotationImageUtils::calculateRotatedCorners(centred(m), m.width(), m.height(), m_s.angle);
        const auto picture =
            CollageRotationImageUtils::calculateRotatedCorners(to, size.width(), size.height(), m_s.angle);
        // Only the offset before the first failing step is kept, as the place to return to. The
        // move itself is still stored below, so the picture follows the gesture past the limit.
        if (!CollageRotationImageUtils::limitRectangle(reference, picture) && !m_s.lastCoverOffset)
            m_s.lastCoverOffset = from;
    }
    m_s.imageOffset = to;
    m_s.lastScale = details.scale;
    Q_EMIT changed();
}

void CollageBoxModel::onScaleEnd() {
    if (!initialised())
        return;
    if (m_s.scaleType == CollageScaleType::scale)
        adjustImageSizeWhenScale();
    else
        nearestPosition();
    Q_EMIT changed();
}

// A picture short on either side snaps back to the minimal cover: with a 600x400 cover in an
// unrotated 300x400 cell, one pinched to 300x200 returns to 600x400. The offset becomes the
// remembered covering one if there is one, else the centre.
void CollageBoxModel::adjustImageSizeWhenScale() {
    const QSizeF m = minimalCover(m_s.angle);
    if (!covers(*m_s.imageSize, m))
        m_s.imageSize = m;
    m_s.imageOffset = m_s.lastCoverOffset ? *m_s.lastCoverOffset : centred(*m_s.imageSize);
    m_s.lastCoverOffset.reset();
    m_s.scaleType = CollageScaleType::unknown;
}

void CollageBoxModel::animateToNearestPosition() {
    if (!initialised())
        return;
    nearestPosition();
    Q_EMIT changed();
}

// Unrotated pictures are clamped to the cell's edges; rotated ones go back to the remembered
// covering offset, or stay put if no step failed the corner test.
void CollageBoxModel::nearestPosition() {
    if (!moveCondition()) {
        animateToNearestPositionNoRotation();
    } else if (m_s.lastCoverOffset) {
        m_s.imageOffset = *m_s.lastCoverOffset;
        m_s.lastCoverOffset.reset();
    }
}

void CollageBoxModel::animateToNearestPositionNoRotation() {
    const QSizeF cell = *m_s.cellSize;
    const QSizeF c = CollageRotationImageUtils::zoomImageSize(*m_s.coverSize, cell);
    QSizeF size = *m_s.imageSize;
    // Enlarging comes first: once the picture is at least as large as the cell, the upper and
    // lower bounds below cannot contradict each other.
    if (size.width() < c.width() || size.height() < c.height())
        size = c;
    double x = m_s.imageOffset->x();
    double y = m_s.imageOffset->y();
    if (x > 0)
        x = 0;
    if (y > 0)
        y = 0;
    // In a 300 wide cell a 600 wide picture keeps x in [-300, 0]: 40 became 0 above, and -350
    // becomes -300 here.
    if (x < cell.width() - size.width())
        x = cell.width() - size.width();
    if (y < cell.height() - size.height())
        y = cell.height() - size.height();
    m_s.imageSize = size;
    m_s.imageOffset = QPointF(x, y);
}

// The step is relative to the current size: 0.1 turns 600x400 into 660x440. A delta of -1 or less
// leaves no positive factor and is ignored.
void CollageBoxModel::setScale(double delta) {
    const double k = 1 + delta;
    if (!initialised() || !usableLength(k))
        return;
    m_s.imageSize = scaled(*m_s.imageSize, k);
    m_s.imageOffset = centred(*m_s.imageSize);
    m_s.scaleType = CollageScaleType::scale;
    m_s.lastScale = k;
    // Runs before changed(), so listeners get the corrected size and not the raw zoomed one.
    adjustImageSizeWhenScale();
    Q_EMIT changed();
}

// --- rotation and opacity ------------------------------------------------------------------------

void CollageBoxModel::willSetRotation() {
    if (!initialised())
        return;
    m_s.imageOffset = centred(*m_s.imageSize);
    // refreshRotation() overwrites the drawn size at each step; this copy lets onRotationEnd()
    // bring the earlier zoom back.
    m_s.rotationStartSize = m_s.imageSize;
    Q_EMIT changed();
}

void CollageBoxModel::refreshRotation(int degrees) {
    if (!initialised() || !m_s.rotationStartSize)
        return;
    const double a = normalisedAngle(degrees);
    // The preview uses the smallest covering size for the new angle, whatever the zoom was.
    m_s.imageSize = minimalCover(a);
    m_s.imageOffset = centred(*m_s.imageSize);
    m_s.angle = a;
    Q_EMIT changed();
}

void CollageBoxModel::onRotationEnd(int degrees) {
    if (!m_s.rotationStartSize || !m_s.cellSize)
        return;
    // Drops the preview size, and guarantees that imageSize holds a value when it is dereferenced
    // below.
    m_s.imageSize = m_s.rotationStartSize;
    m_s.angle = normalisedAngle(degrees);
    m_s.imageOffset = centred(*m_s.imageSize);
    Q_EMIT changed();
}

void CollageBoxModel::refreshTransparency(double value) {
    // std::clamp would let NaN through, so it has to be refused here.
    if (!std::isfinite(value))
        return;
    m_s.opacity = std::clamp(value, 0.0, 1.0);
    Q_EMIT changed();
}

void CollageBoxModel::setHovered(bool hovered) {
    // An unchanged value emits nothing, which spares the view a repaint.
    if (m_s.hovered == hovered)
        return;
    m_s.hovered = hovered;
    Q_EMIT changed();
}

void CollageBoxModel::setCornerRadius(double radius) {
    if (!std::isfinite(radius) || m_s.cornerRadius == radius)
        return;
    m_s.cornerRadius = radius;
    Q_EMIT changed();
}
