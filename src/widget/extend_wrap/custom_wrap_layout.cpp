/*
 * Works out run breaks, total size and child positions from plain sizes, without touching widgets.
 * With a line budget, layout goes through the children twice: a first pass at the full width
 * measures the last run, breakWidth turns that into a new limit, and place forms the final runs
 * with it. dryLayout goes straight to place at the full width. Both return early for no children,
 * because reading the last run and last child needs at least one.
 */
#include "widget/extend_wrap/custom_wrap_layout.h"

#include <algorithm>

namespace {
struct Run {
    double extent = 0;
    double height = 0;
    int count = 0;
};

std::vector<QSizeF> childSizes(const std::vector<QSizeF>& sizes, const CustomWrapLayout::Constraints& c) {
    // children get a width from 0 to the maximum width and any height
    std::vector<QSizeF> out;
    out.reserve(sizes.size());
    for (const QSizeF& s : sizes)
        out.emplace_back(std::clamp(s.width(), 0.0, c.maxWidth), std::max(0.0, s.height()));
    return out;
}

std::vector<Run> formRuns(const std::vector<QSizeF>& sizes, double limit, double spacing,
                          std::vector<int>* runOf) {
    std::vector<Run> runs;
    if (runOf)
        runOf->assign(sizes.size(), 0);
    for (size_t i = 0; i < sizes.size(); ++i) {
        const QSizeF& s = sizes[i];
        // With limit 100, spacing 10 and widths 40, 50 and 30, the first two fill exactly 100 and
        // stay together; the third would make 140 and starts a new run. A child wider than the
        // limit still gets a run of its own, so no run is empty.
        if (runs.empty() || (runs.back().count > 0 && runs.back().extent + spacing + s.width() > limit))
            runs.push_back({});
        Run& r = runs.back();
        r.extent += (r.count > 0 ? spacing : 0) + s.width();
        r.height = std::max(r.height, s.height());
        ++r.count;
        if (runOf)
            (*runOf)[i] = static_cast<int>(runs.size()) - 1;
    }
    return runs;
}

CustomWrapLayout::Result place(const std::vector<QSizeF>& sizes, double limit,
                               const CustomWrapLayout::Constraints& c, const CustomWrapLayout::Params& p) {
    CustomWrapLayout::Result res;
    res.breakWidth = limit;
    const std::vector<Run> runs = formRuns(sizes, limit, p.spacing, &res.runOf);
    res.runs = static_cast<int>(runs.size());
    double width = 0;
    double height = 0;
    for (const Run& r : runs)
        width = std::max(width, r.extent);
    for (size_t i = 0; i < runs.size(); ++i)
        height += runs[i].height + (i > 0 ? p.runSpacing : 0);
    // The inner max keeps the clamp bounds in order when a minimum exceeds its maximum; the
    // minimum then wins.
    res.size = QSizeF(std::clamp(width, c.minWidth, std::max(c.minWidth, c.maxWidth)),
                      std::clamp(height, c.minHeight, std::max(c.minHeight, c.maxHeight)));
    res.positions.resize(sizes.size());
    double y = 0;
    // Runs hold consecutive children in input order, so one index carried through all the runs
    // finds each child.
    size_t child = 0;
    for (size_t r = 0; r < runs.size(); ++r) {
        if (r > 0)
            y += runs[r - 1].height + p.runSpacing;
        // Right to left starts at the final width, which is why the size is settled first. In a
        // width of 100 with spacing 10, children 40 and 30 wide land at x 60 and 20.
        double x = p.direction == Qt::RightToLeft ? res.size.width() : 0;
        for (int k = 0; k < runs[r].count; ++k, ++child) {
            const double w = sizes[child].width();
            if (p.direction == Qt::RightToLeft) {
                x -= w;
                res.positions[child] = QPointF(x, y);
                x -= p.spacing;
            } else {
                res.positions[child] = QPointF(x, y);
                x += w + p.spacing;
            }
        }
    }
    return res;
}
} // namespace

double CustomWrapLayout::breakWidth(double lastRunExtent, double lastChildWidth, double windowWidth,
                                    int maxLine, double maxWidth) {
    // A budget of zero or less counts as one line, which also keeps the division below valid.
    const int n = std::max(1, maxLine);
    // For a window of 400, two lines and a last child 60 wide, an extent of 1000 exceeds 800 and
    // gives 1000 / 2 + 60 = 560. An extent of 600 only exceeds the window and gives 400 - 60 =
    // 340. An extent of 300 fits and keeps maxWidth.
    if (lastRunExtent > windowWidth * n)
        return lastRunExtent / n + lastChildWidth;
    if (lastRunExtent > windowWidth)
        return windowWidth - lastChildWidth;
    return maxWidth;
}

CustomWrapLayout::Result CustomWrapLayout::layout(const std::vector<QSizeF>& sizes, const Constraints& c,
                                                  const Params& p) {
    if (sizes.empty()) {
        Result r;
        r.size = QSizeF(c.minWidth, c.minHeight);
        return r;
    }
    const std::vector<QSizeF> s = childSizes(sizes, c);
    double limit = c.maxWidth;
    if (p.maxLine) {
        // At an unbounded width everything falls into one run, so its extent is the length of the
        // whole row; at a bounded width only the last run is measured.
        const std::vector<Run> first = formRuns(s, c.maxWidth, p.spacing, nullptr);
        limit = breakWidth(first.back().extent, s.back().width(), p.windowWidth, *p.maxLine, c.maxWidth);
    }
    return place(s, limit, c, p);
}

CustomWrapLayout::Result CustomWrapLayout::dryLayout(const std::vector<QSizeF>& sizes, const Constraints& c,
                                                     const Params& p) {
    if (sizes.empty()) {
        Result r;
        r.size = QSizeF(c.minWidth, c.minHeight);
        return r;
    }
    return place(childSizes(sizes, c), c.maxWidth, c, p);
}
