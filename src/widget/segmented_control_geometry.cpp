/*
 * Pure arithmetic on a row of equal segments: forRow fills the fields, and the const methods
 * derive boxes, hits and thumb limits from them. A position is an entry's index, while a slot
 * counts from the left edge; right-to-left rows convert between the two with count - 1 - n. The
 * static helpers for preferred width, drag distance and spring need no row.
 */
#include "widget/segmented_control_geometry.h"

#include <algorithm>
#include <cmath>

SegmentedControlGeometry SegmentedControlGeometry::forRow(int count, double rowWidth, double rowHeight,
                                                          double separatorWidth, bool rightToLeft) {
    SegmentedControlGeometry g;
    g.count = std::max(0, count);
    g.separatorWidth = separatorWidth;
    g.rowHeight = rowHeight;
    g.rightToLeft = rightToLeft;
    // Three segments with separators of 1 in a row of 302 get (302 - 2) / 3 = 100 each. A row
    // narrower than its separators gives width 0, not a negative one.
    if (g.count > 0)
        g.segmentWidth = std::max(0.0, (rowWidth - g.totalSeparatorWidth()) / g.count);
    return g;
}

double SegmentedControlGeometry::preferredRowWidth(const std::vector<double>& labelWidths, double minPadding,
                                                   double separatorWidth) {
    // max_element on an empty list returns end(), which must not be dereferenced.
    if (labelWidths.empty())
        return 0;
    const double widest = *std::max_element(labelWidths.begin(), labelWidths.end());
    const double n = static_cast<double>(labelWidths.size());
    return (widest + 2 * minPadding) * n + separatorWidth * (n - 1);
}

QRectF SegmentedControlGeometry::segmentRect(int position) const {
    if (position < 0 || position >= count)
        return {};
    // With three segments of 100 and separators of 1, right-to-left position 0 is slot 2, at x =
    // 202.
    const int slot = rightToLeft ? count - 1 - position : position;
    return QRectF(slot * (segmentWidth + separatorWidth), 0, segmentWidth, rowHeight);
}

int SegmentedControlGeometry::positionAt(double x) const {
    if (count <= 0)
        return -1;
    const double pitch = segmentWidth + separatorWidth;
    int slot = 0;
    // Guards the division when segments and separators both have no width. With a pitch of 101, x
    // = 100.3 stays in slot 0 and x = 100.6 moves to slot 1.
    if (pitch > 0) {
        slot = static_cast<int>(std::floor(x / pitch));
        const double into = x - slot * pitch;
        // inside the separator slot after this segment: the nearer of the two
        if (into >= segmentWidth && into - segmentWidth >= separatorWidth / 2)
            ++slot;
    }
    // Clamped before mirroring, so x = -5 gives the leftmost segment in either direction.
    slot = std::clamp(slot, 0, count - 1);
    return rightToLeft ? count - 1 - slot : slot;
}

QRectF SegmentedControlGeometry::thumbRect(int position, double inset) const {
    const QRectF r = segmentRect(position);
    // An out-of-range position stays a null rectangle; widening it would produce a thumb two
    // insets wide.
    return r.isNull() ? r : r.adjusted(-inset, 0, inset, 0);
}

std::optional<QRectF> SegmentedControlGeometry::boundThumb(const std::optional<QRectF>& rect,
                                                           double inset) const {
    if (!rect || count <= 0)
        return rect;
    // The edges are cut separately, so a thumb past the end gets narrower and is not shifted back.
    const double left = std::max(rect->left(), -inset);
    const double right = std::min(rect->right(), count * segmentWidth + totalSeparatorWidth() + inset);
    return QRectF(QPointF(left, 0), QPointF(right, rowHeight));
}

bool SegmentedControlGeometry::draggedTooFar(QPointF p, QSizeF control) {
    const double dx = p.x() - control.width() / 2;
    const double dy = p.y() - control.height() / 2;
    // Distance outside each edge, zero within it. For a 300 by 30 control, (330, -40) gives 30 and
    // 40: 900 + 1600 = 2500, which is not yet too far.
    const double ex = std::max(0.0, std::abs(dx) - control.width() / 2);
    const double ey = std::max(0.0, std::abs(dy) - control.height() / 2);
    return ex * ex + ey * ey > kTooFarSquared;
}

double SegmentedControlGeometry::spring(double t) {
    if (t <= 0)
        return 0;
    // damping = 2 * sqrt(stiffness * mass): x(t) = 1 - (1 + w t) e^(-w t)
    const double w = std::sqrt(kSpringStiffness / kSpringMass);
    // The curve nears 1 without reaching it: about 0.66 at 0.1 s and 0.999 at 0.412 s.
    return 1 - (1 + w * t) * std::exp(-w * t);
}
