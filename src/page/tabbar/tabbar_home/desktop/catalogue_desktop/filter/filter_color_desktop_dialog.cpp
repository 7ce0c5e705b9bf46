/*
 * Fills the colour popover with a scrollable grid of square swatches, four to a row. The
 * constructor takes the group's choices from the base class, shows the empty view if there are
 * none, and otherwise sizes the cells to the box before making them. Each cell paints itself and
 * reports a click through a callback, which passes its tag to the base class's choose. Whether a
 * cell is chosen is fixed when it is made.
 */
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/filter/filter_color_desktop_dialog.h"

#include "common/utils/string_util.h"
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/filter/filter_popover_parts.h"
#include "res/screen_util.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {
class ColorCell : public QWidget {
public:
    ColorCell(QColor color, bool chosen, std::function<void()> onClick, QWidget* parent)
        : QWidget(parent)
        , m_color(color)
        , m_chosen(chosen)
        , m_onClick(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("colorCell"));
        // Chosen state and colour are also set as properties, so they can be read from outside
        // although the class is local to this file.
        setProperty("chosen", chosen);
        setProperty("color", color);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double r = W(6);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool white = m_color.rgb() == QColor(Qt::white).rgb();
        // Only pure white gets the grey outline, and only while unchosen, because the ring drawn
        // below already marks its edge.
        p.setPen(white && !m_chosen ? QPen(QColor(0xD5, 0xD5, 0xDA), 1) : Qt::NoPen);
        p.setBrush(m_color);
        p.drawRoundedRect(box, r, r);
        if (m_chosen) {
            const double ring = qMax(1.5, W(2));
            // A pen is centred on its path, so insetting by half its width keeps the ring inside
            // the box. With ring 2, thin 1 and radius 6, the outer path is inset by 1 with radius
            // 5, and the white line lies 1.5 further in with radius 3.5.
            const QRectF outer = box.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(StringUtil::primaryColor(), ring));
            p.drawRoundedRect(outer, r - ring / 2, r - ring / 2);
            const double thin = qMax(1.0, W(1));
            const QRectF inner = outer.adjusted(ring / 2 + thin / 2, ring / 2 + thin / 2,
                                                -ring / 2 - thin / 2, -ring / 2 - thin / 2);
            p.setPen(QPen(Qt::white, thin));
            // The radii are held at zero or above, since a small scale combined with the minimum
            // pen widths could make them negative.
            p.drawRoundedRect(inner, qMax(0.0, r - ring - thin / 2), qMax(0.0, r - ring - thin / 2));
        }
    }
    // Accepting the press lets the cell receive the release, where the click is decided; releasing
    // outside the cell cancels it.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (rect().contains(e->position().toPoint()) && m_onClick)
            m_onClick();
    }

private:
    QColor m_color;
    bool m_chosen;
    std::function<void()> m_onClick;
};
} // namespace

FilterColorDesktopDialog::FilterColorDesktopDialog(CatalogueDesktopLogic& logic, QWidget* parent)
    : FilterPopover(logic, CatalogueDesktopLogic::kColorPopover, QSize(182, 138), parent) {
    setObjectName(QStringLiteral("FilterColorDesktopDialog"));
    const QList<TagEntity> list = choices();
    if (showEmptyIfNone(list))
        return;
    constexpr int kColumns = 4;
    const int gap = Wi(14);
    // Four cells need five gaps, counting both edges: a width of 182 with gaps of 14 leaves 112,
    // so each cell is 28. The lower bound of 1 keeps the size positive.
    int cell = qMax(1, (width() - gap * (kColumns + 1)) / kColumns);
    // Rows taller than the box bring the bar, which takes its width from the row: the cells
    // then leave it that room, or the last column is cut at the box's right edge.
    const int rows = int((list.size() + kColumns - 1) / kColumns);
    // With those numbers two rows need 98 of a height of 138 and three need 140, so the ninth
    // colour is the first to bring the bar.
    if (gap * (rows + 1) + rows * cell > height())
        cell = qMax(1, (width() - filter_popover::slimBarWidth() - gap * (kColumns + 1)) / kColumns);
    auto* content = new QWidget;
    QGridLayout* grid = filter_popover::choiceGrid(content, gap);
    for (int i = 0; i < list.size(); ++i) {
        // Copied because the click callback outlives both the loop and the list.
        const TagEntity tag = list.at(i);
        auto* c = new ColorCell(
            StringUtil::hexToColor(tag.value.value_or(QString())), isChosen(tag),
            [this, tag] { choose(tag); }, content);
        c->setFixedSize(cell, cell);
        grid->addWidget(c, i / kColumns, i % kColumns);
    }
    filter_popover::scrollArea(content, this, true);
}
