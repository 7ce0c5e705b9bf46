#pragma once
// Geometry of the sliding segmented control: equal segments with one-unit separator slots between
// them, which segment lies under a pointer, when a drag has left the control, where the thumb
// may go, and the spring every slide follows.
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <vector>

struct SegmentedControlGeometry {
    // Metrics in design lengths; the control scales them with W() at every layout, so they follow
    // the window's size.
    static constexpr double kSeparatorWidth = 1;
    static constexpr double kSegmentMinPadding = 2;
    static constexpr double kMinSegmentedControlHeight = 19;
    static constexpr double kThumbRadius = 5;
    static constexpr double kThumbInset = 2; // left and right
    static constexpr double kCornerRadius = 12;
    static constexpr double kMinThumbScale = 0.95;
    static constexpr double kTooFarSquared = 2500;
    static constexpr double kSpringMass = 1;
    static constexpr double kSpringStiffness = 503.551;
    static constexpr double kSpringDamping = 44.8799;
    static constexpr int kSpringDurationMs = 412;

    int count = 0;
    double separatorWidth = 0; // scaled
    double segmentWidth = 0;
    double rowHeight = 0;
    bool rightToLeft = false;

    // Equal segments over a row of this width (the width without the padding).
    static SegmentedControlGeometry forRow(int count, double rowWidth, double rowHeight,
                                           double separatorWidth, bool rightToLeft);
    // The width the row asks for: the widest label plus the minimum padding on each side, per segment.
    static double preferredRowWidth(const std::vector<double>& labelWidths, double minPadding,
                                    double separatorWidth);

    double totalSeparatorWidth() const { return separatorWidth * std::max(0, count - 1); }
    // The box of segment position i (0 = first entry; mirrored for right-to-left), in row coordinates.
    QRectF segmentRect(int position) const;
    // The entry under x (measured from the row's left edge): the segment whose box holds it, the
    // nearer neighbour inside a separator slot, the end segments beyond either end.
    int positionAt(double x) const;
    // The thumb rectangle for a segment: its box widened by the inset on both sides.
    QRectF thumbRect(int position, double inset) const;
    // A thumb rectangle kept within the row (plus the insets).
    std::optional<QRectF> boundThumb(const std::optional<QRectF>& rect, double inset) const;

    // Whether a pointer at p (control coordinates) has left a control of this size by more than 50.
    static bool draggedTooFar(QPointF p, QSizeF control);
    // The spring's progress (0 to 1) after t seconds: critically damped, no overshoot.
    static double spring(double seconds);
};
