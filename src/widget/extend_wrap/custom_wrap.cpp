/*
 * Fits the run calculation of CustomWrapLayout into Qt's layout protocol. Size queries and
 * setGeometry collect the items' sizes afresh and hand them over with the current parameters; only
 * the run count of the last setGeometry is kept. In unbounded mode the layout demands its full
 * size as the minimum, otherwise the given width decides the height. The layout owns its items
 * until takeAt hands one out.
 */
#include "widget/extend_wrap/custom_wrap.h"

#include "res/screen_util.h"

#include <QWidget>
#include <cmath>

CustomWrap::CustomWrap(std::optional<int> maxLine, double spacing, double runSpacing, QWidget* parent)
    : QLayout(parent)
    , m_maxLine(maxLine)
    , m_spacing(spacing)
    , m_runSpacing(runSpacing) {
    // Without this the style's default margins would surround the flow.
    setContentsMargins(0, 0, 0, 0);
}

CustomWrap::~CustomWrap() {
    // takeAt gives null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void CustomWrap::setUnboundedWidth(bool on) {
    m_unbounded = on;
    // Tells Qt that the cached sizes are stale, so the hints are asked for again.
    invalidate();
}

void CustomWrap::setMaxLine(std::optional<int> maxLine) {
    m_maxLine = maxLine;
    invalidate();
}

void CustomWrap::addItem(QLayoutItem* item) {
    m_items.append(item);
}

QLayoutItem* CustomWrap::itemAt(int index) const {
    // value() gives null for an index out of range, which Qt relies on to end its walk over the
    // items.
    return m_items.value(index);
}

QLayoutItem* CustomWrap::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

std::vector<QSizeF> CustomWrap::sizes() const {
    std::vector<QSizeF> out;
    out.reserve(static_cast<size_t>(m_items.size()));
    for (QLayoutItem* item : m_items)
        out.emplace_back(item->isEmpty() ? QSizeF(0, 0) : QSizeF(item->sizeHint()));
    return out;
}

CustomWrapLayout::Params CustomWrap::params() const {
    CustomWrapLayout::Params p;
    p.maxLine = m_maxLine;
    p.spacing = m_spacing;
    p.runSpacing = m_runSpacing;
    p.windowWidth = ScreenUtil::instance().logicalSize().width();
    p.direction = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    return p;
}

CustomWrapLayout::Result CustomWrap::compute(double maxWidth) const {
    CustomWrapLayout::Constraints c;
    c.maxWidth = maxWidth;
    return CustomWrapLayout::layout(sizes(), c, params());
}

int CustomWrap::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    CustomWrapLayout::Constraints c;
    c.maxWidth = std::max(0, width - m.left() - m.right());
    const auto r = CustomWrapLayout::dryLayout(sizes(), c, params());
    // Rounded up so that a fractional height is not cut: 40.2 needs 41. The margins taken off the
    // width do not affect this sum; the vertical ones are added here.
    return static_cast<int>(std::ceil(r.size.height())) + m.top() + m.bottom();
}

QSize CustomWrap::sizeHint() const {
    const QMargins m = contentsMargins();
    const auto r = compute(CustomWrapLayout::kUnbounded);
    return QSize(static_cast<int>(std::ceil(r.size.width())) + m.left() + m.right(),
                 static_cast<int>(std::ceil(r.size.height())) + m.top() + m.bottom());
}

QSize CustomWrap::minimumSize() const {
    // Asking for the full size as the minimum keeps a surrounding scroll area from squeezing the
    // strip.
    if (m_unbounded)
        return sizeHint();
    const QMargins m = contentsMargins();
    int widest = 0;
    for (QLayoutItem* item : m_items)
        widest = std::max(widest, item->minimumSize().width());
    // A bounded flow can wrap down to one child per run, so the widest child sets the minimum
    // width. The height depends on the width and is left to heightForWidth.
    return QSize(widest + m.left() + m.right(), m.top() + m.bottom());
}

void CustomWrap::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const auto r = compute(m_unbounded ? CustomWrapLayout::kUnbounded : double(inner.width()));
    m_lastRuns = r.runs;
    const std::vector<QSizeF> s = sizes();
    for (int i = 0; i < m_items.size(); ++i) {
        const QPointF at = r.positions[static_cast<size_t>(i)];
        // Positions are relative to the inner rectangle, and a child wider than it is cut to its
        // width.
        const QSizeF sz(std::min(s[static_cast<size_t>(i)].width(), double(inner.width())),
                        s[static_cast<size_t>(i)].height());
        m_items[i]->setGeometry(QRect(inner.topLeft() + QPoint(qRound(at.x()), qRound(at.y())), sz.toSize()));
    }
}
