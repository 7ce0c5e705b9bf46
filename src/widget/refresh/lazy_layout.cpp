/*
 * Computes item boxes and answers which of them meet a scroll window. Grid boxes follow from the
 * index alone, while list and waterfall boxes depend on the items before them and are measured
 * strictly in index order. measureUpTo appends those boxes to a cache that the queries extend on
 * demand, so queries on these kinds change state. Changing the parameters, the measure functions
 * or the cross extent clears the cache.
 */
#include "widget/refresh/lazy_layout.h"

#include <algorithm>
#include <cmath>

void LazyLayout::setParams(const LazyLayoutParams& p) {
    m_params = p;
    // The column count is a divisor and the size of m_columnEnds, whose smallest element is
    // dereferenced, so it must be at least 1.
    m_params.crossAxisCount = std::max(1, p.crossAxisCount);
    // Written as a negation so that NaN is replaced too, as well as zero and negative ratios.
    if (!(m_params.childAspectRatio > 0))
        m_params.childAspectRatio = 1;
    reset();
}

void LazyLayout::setMeasure(Measure item, Measure separator) {
    m_measure = std::move(item);
    m_separator = std::move(separator);
    reset();
}

void LazyLayout::setCrossExtent(double cross) {
    // An unchanged extent keeps the cache. Measured lengths depend on the width, so a different
    // one cannot reuse them.
    if (cross == m_cross)
        return;
    m_cross = cross;
    reset();
}

void LazyLayout::setCount(int count, bool keepMeasured) {
    count = std::max(0, count);
    // Boxes beyond the new count would be stale, so shrinking below the measured part starts over
    // even when the caller asks to keep it.
    if (!keepMeasured || count < measuredCount()) {
        m_count = count;
        reset();
        return;
    }
    // The old count tells whether the former last item was already measured, with its gap stored
    // as 0. Growing from 10 to 20 then fills in the gap after item 9 before item 10 is placed
    // below it.
    const int before = m_count;
    m_count = count;
    // the gap after the former last item was not known while it was last
    if (m_params.kind == LazyLayoutParams::Kind::list && before > 0 && measuredCount() == before &&
        count > before && m_separator)
        m_separators.back() = std::max(0.0, m_separator(before - 1, cellCrossExtent()));
}

void LazyLayout::reset() {
    m_rects.clear();
    m_separators.clear();
    // Each column starts at the leading padding. The item count and the parameters survive a
    // reset.
    m_columnEnds.assign(static_cast<size_t>(m_params.crossAxisCount), m_params.paddingMainStart);
    m_tallest = 0;
}

double LazyLayout::cellCrossExtent() const {
    const int n = m_params.kind == LazyLayoutParams::Kind::list ? 1 : m_params.crossAxisCount;
    const double inner =
        m_cross - m_params.paddingCrossStart - m_params.paddingCrossEnd -
        (n - 1) * (m_params.kind == LazyLayoutParams::Kind::list ? 0 : m_params.crossAxisSpacing);
    // For two columns in 375 with 10 padding on each side and 5 spacing, inner is 350 and a cell
    // 175. Padding wider than the space gives 0, not a negative width.
    return std::max(0.0, inner / n);
}

QRectF LazyLayout::gridRect(int index) const {
    const int n = m_params.crossAxisCount;
    const double w = cellCrossExtent();
    const double h = w / m_params.childAspectRatio;
    // Cells fill row by row: with 3 columns, index 7 is row 2, column 1.
    const int row = index / n;
    const int col = index % n;
    return QRectF(m_params.paddingCrossStart + col * (w + m_params.crossAxisSpacing),
                  m_params.paddingMainStart + row * (h + m_params.mainAxisSpacing), w, h);
}

void LazyLayout::measureUpTo(int index) {
    index = std::min(index, m_count - 1);
    const double w = cellCrossExtent();
    // Boxes are only ever appended, so the size of m_rects is also the index of the next item to
    // measure. Indexes already covered cost nothing.
    while (measuredCount() <= index) {
        const int i = measuredCount();
        const double h = m_measure ? std::max(0.0, m_measure(i, w)) : 0.0;
        if (m_params.kind == LazyLayoutParams::Kind::list) {
            double top = m_params.paddingMainStart;
            if (i > 0)
                top = m_rects.back().bottom() + m_separators.back();
            m_rects.emplace_back(m_params.paddingCrossStart, top, w, h);
            const bool last = i == m_count - 1;
            // The last item has no gap after it, so 0 is stored to keep m_separators as long as
            // m_rects.
            m_separators.push_back(!last && m_separator ? std::max(0.0, m_separator(i, w)) : 0.0);
        } else {
            // the next item goes under the shortest column (the leftmost of equal ones)
            auto it = std::min_element(m_columnEnds.begin(), m_columnEnds.end());
            // With column ends 100, 80 and 80 the item goes to column 1, since min_element returns
            // the first of equal values.
            const int col = static_cast<int>(it - m_columnEnds.begin());
            const double top = *it;
            m_rects.emplace_back(m_params.paddingCrossStart + col * (w + m_params.crossAxisSpacing), top, w,
                                 h);
            *it = top + h + m_params.mainAxisSpacing;
            // itemsIn relies on this maximum to decide how far before a window it must look.
            m_tallest = std::max(m_tallest, h);
        }
    }
}

QRectF LazyLayout::itemRect(int index) {
    if (index < 0 || index >= m_count)
        return {};
    if (!ownSizes())
        return gridRect(index);
    measureUpTo(index);
    return m_rects[static_cast<size_t>(index)];
}

QRectF LazyLayout::separatorRect(int index) {
    if (m_params.kind != LazyLayoutParams::Kind::list || index < 0 || index >= m_count - 1)
        return {};
    // Measuring item index stores its gap as well, so both lookups below are valid.
    measureUpTo(index);
    const QRectF r = m_rects[static_cast<size_t>(index)];
    return QRectF(r.left(), r.bottom(), r.width(), m_separators[static_cast<size_t>(index)]);
}

std::vector<int> LazyLayout::itemsIn(double from, double to) {
    std::vector<int> out;
    if (m_count == 0 || to <= from)
        return out;
    if (!ownSizes()) {
        const QRectF first = gridRect(0);
        // Distance from one row's top to the next. Dividing by it finds rows without visiting the
        // items before them.
        const double pitch = first.height() + m_params.mainAxisSpacing;
        // Rows without any extent cannot be told apart by position, and the division needs a
        // positive pitch, so only the first row is returned.
        if (pitch <= 0) {
            for (int i = 0; i < std::min(m_count, m_params.crossAxisCount); ++i)
                out.push_back(i);
            return out;
        }
        // Rounds up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows.
        const int rows = (m_count + m_params.crossAxisCount - 1) / m_params.crossAxisCount;
        // clamped as reals first: an open-ended window must not overflow the row number
        const double last = rows - 1;
        const int r0 = static_cast<int>(std::clamp(std::floor((from - first.top()) / pitch), 0.0, last));
        const int r1 = static_cast<int>(std::clamp(std::floor((to - first.top()) / pitch), 0.0, last));
        for (int r = r0; r <= r1; ++r)
            for (int c = 0; c < m_params.crossAxisCount; ++c) {
                const int i = r * m_params.crossAxisCount + c;
                // The last row may be only partly filled.
                if (i < m_count)
                    out.push_back(i);
            }
        return out;
    }
    // measure on until every column (or the list) has passed the end of the window
    while (measuredCount() < m_count) {
        // A further waterfall item starts at the shortest column's end, so once that has passed
        // the window no unmeasured item can reach into it.
        const double reached = m_params.kind == LazyLayoutParams::Kind::list
                                   ? (m_rects.empty() ? m_params.paddingMainStart : m_rects.back().bottom())
                                   : *std::min_element(m_columnEnds.begin(), m_columnEnds.end());
        if (reached >= to)
            break;
        measureUpTo(measuredCount());
    }
    // Lengths and gaps are never negative, so bottoms do not decrease along a list and a binary
    // search finds the first item that ends after the window's start.
    if (m_params.kind == LazyLayoutParams::Kind::list) {
        // tops grow with the index
        auto it = std::lower_bound(m_rects.begin(), m_rects.end(), from,
                                   [](const QRectF& r, double y) { return r.bottom() <= y; });
        for (; it != m_rects.end() && it->top() < to; ++it)
            out.push_back(static_cast<int>(it - m_rects.begin()));
        return out;
    }
    // each item starts where the shortest column ended, so tops grow with the index: only items
    // starting less than the tallest item's extent before the window can reach into it
    auto first = std::lower_bound(m_rects.begin(), m_rects.end(), from - m_tallest,
                                  [](const QRectF& r, double y) { return r.top() < y; });
    // With from at 1000 and a tallest item of 300, the search starts at tops of 700. An item from
    // 750 to 850 is then visited but ends too early, so bottoms are checked one by one.
    for (auto it = first; it != m_rects.end() && it->top() < to; ++it)
        if (it->bottom() > from)
            out.push_back(static_cast<int>(it - m_rects.begin()));
    return out;
}

double LazyLayout::extent() {
    if (m_count == 0)
        return m_params.paddingMainStart + m_params.paddingMainEnd;
    if (!ownSizes())
        return gridRect(m_count - 1).bottom() + m_params.paddingMainEnd;
    // The code below reads the last box and divides by the measured count, so at least one item is
    // needed.
    if (measuredCount() == 0)
        measureUpTo(0);
    double known = 0;
    if (m_params.kind == LazyLayoutParams::Kind::list) {
        known = m_rects.back().bottom() + m_separators.back();
    } else {
        // Each used column end includes the spacing for a next item, which does not belong to the
        // content.
        known = *std::max_element(m_columnEnds.begin(), m_columnEnds.end()) - m_params.mainAxisSpacing;
    }
    const int left = m_count - measuredCount();
    if (left > 0) {
        // For a list without padding, 10 items reaching 500 average 50 with their gaps; 30 more
        // add 1500, giving 2000. The figure shifts as more items are measured.
        const double per = (known - m_params.paddingMainStart) / measuredCount();
        const int lanes = m_params.kind == LazyLayoutParams::Kind::list ? 1 : m_params.crossAxisCount;
        known += per * left / lanes;
    }
    return known + m_params.paddingMainEnd;
}

double LazyLayout::fullExtent() {
    // With nothing left to measure, extent adds no estimate. A grid is exact without this step.
    if (ownSizes() && m_count > 0)
        measureUpTo(m_count - 1);
    return extent();
}
