#pragma once
// Where the items of a lazily built list, grid or waterfall lie. Coordinates are along the
// scroll axis (main, y) and across it (cross, x); the view turns them for horizontal lists.
// Items of their own size are measured only as far as a caller asks, so a list of thousands
// measures what has been scrolled to, not everything.
#include <QRectF>
#include <functional>
#include <vector>

struct LazyLayoutParams {
    enum class Kind { list, grid, waterfall };
    Kind kind = Kind::list;
    int crossAxisCount = 1;
    double crossAxisSpacing = 0;
    double mainAxisSpacing = 0;
    double childAspectRatio = 1; // cross / main extent of a grid cell
    double paddingMainStart = 0;
    double paddingMainEnd = 0;
    double paddingCrossStart = 0;
    double paddingCrossEnd = 0;
};

class LazyLayout {
public:
    // The main-axis extent of item (or of the gap after item) index at a cross extent.
    using Measure = std::function<double(int index, double crossExtent)>;

    void setParams(const LazyLayoutParams& p);
    const LazyLayoutParams& params() const { return m_params; }
    void setMeasure(Measure item, Measure separator = {});
    // A new cross extent drops the measurements of items of their own size.
    void setCrossExtent(double cross);
    double crossExtent() const { return m_cross; }
    // keepMeasured: the first items are the same as before (a page was appended).
    void setCount(int count, bool keepMeasured);
    int count() const { return m_count; }
    void reset();

    // The width of one column of a grid or waterfall.
    double cellCrossExtent() const;
    QRectF itemRect(int index);
    // The gap after item index in a list (empty for the last item and in grids).
    QRectF separatorRect(int index);
    // The items whose boxes meet [from, to) on the main axis, in index order.
    std::vector<int> itemsIn(double from, double to);
    // The content's main extent: exact where everything is known, otherwise the measured part plus
    // an estimate for the rest from the average item.
    double extent();
    // The extent with every item measured (shrink-wrapped lists).
    double fullExtent();
    int measuredCount() const { return static_cast<int>(m_rects.size()); }

private:
    bool ownSizes() const { return m_params.kind != LazyLayoutParams::Kind::grid; }
    void measureUpTo(int index);
    QRectF gridRect(int index) const;

    LazyLayoutParams m_params;
    Measure m_measure;
    Measure m_separator;
    double m_cross = 0;
    int m_count = 0;
    std::vector<QRectF> m_rects;      // measured items, list and waterfall
    std::vector<double> m_separators; // gap after each measured item, list
    std::vector<double> m_columnEnds; // waterfall: main end of each column so far
    double m_tallest = 0;             // waterfall: the largest main extent of a measured item
};
