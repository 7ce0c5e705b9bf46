#pragma once
// The layout of a wrapping flow with a line budget: children in horizontal runs stacked from the
// top. The budget only chooses the width at which runs break, from the window's width; it hides
// nothing and is not a hard limit on the number of runs.
#include <QPointF>
#include <QSizeF>
#include <Qt>
#include <limits>
#include <optional>
#include <vector>

struct CustomWrapLayout {
    static constexpr double kUnbounded = std::numeric_limits<double>::infinity();

    struct Constraints {
        double minWidth = 0;
        double maxWidth = kUnbounded;
        double minHeight = 0;
        double maxHeight = kUnbounded;
    };
    struct Params {
        std::optional<int> maxLine; // none: a plain wrapping flow
        double spacing = 0;
        double runSpacing = 0;
        double windowWidth = 0; // the logical width of the application window
        Qt::LayoutDirection direction = Qt::LeftToRight;
    };
    struct Result {
        QSizeF size;
        std::vector<QPointF> positions; // top-left of each child
        std::vector<int> runOf;         // run index of each child
        int runs = 0;
        double breakWidth = kUnbounded; // the limit the runs were formed with
    };

    // The limit of the second pass from the first pass's last run extent R and last child width w.
    static double breakWidth(double lastRunExtent, double lastChildWidth, double windowWidth, int maxLine,
                             double maxWidth);
    // Layout with the budget (the children's sizes as laid out under the child constraints).
    static Result layout(const std::vector<QSizeF>& sizes, const Constraints& c, const Params& p);
    // Measuring without layout: the runs at the incoming maximum width, without the budget.
    static Result dryLayout(const std::vector<QSizeF>& sizes, const Constraints& c, const Params& p);
};
