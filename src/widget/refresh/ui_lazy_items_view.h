#pragma once
// A scrolling list, grid or waterfall that creates item widgets only for what is on screen
// (plus a cache extent) and deletes them once they scroll away.
#include "widget/refresh/lazy_layout.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QPointer>
#include <functional>
#include <optional>

class UiLazyItemsView : public QAbstractScrollArea {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*(int index)>;

    struct Options {
        LazyLayoutParams layout;
        Qt::Orientation direction = Qt::Vertical;
        std::optional<double> cacheExtent; // none: one viewport
        bool scrollable = true;            // false: wheel goes to the parent
        bool shrinkWrap = false;           // as high as the content (a short list inside another view)
    };

    explicit UiLazyItemsView(Options options, QWidget* parent = nullptr);
    ~UiLazyItemsView() override;

    // keepMeasured: the first items are unchanged (a page was appended), so their sizes are kept.
    void setItems(int count, Factory item, Factory separator = {}, bool keepMeasured = false);
    // A tap anywhere on an item (its transparent parts too); hand shows the pointing cursor.
    void setOnItemClick(std::function<void(int)> onClick, bool handCursor);
    // A widget after the last item (vertical lists), owned by the view.
    void setFooter(QWidget* footer);
    QWidget* footer() const { return m_footer; }
    // The footer's size changed.
    void footerChanged() { relayout(); }
    // Fills the viewport behind the items. An opaque colour lets a scroll shift what is already
    // drawn and paint only the strip that comes into view; without one the view is transparent.
    void setBackground(const QColor& color);
    // Makes w a child of the viewport that floats over the items (a badge, a pill) and stays
    // where it is put while they scroll. A widget over the items from outside the viewport makes
    // every step repaint the whole viewport; a floating child lets the drawn items shift and
    // repaints only its own place and where it was. Forgotten once w has another parent.
    void keepFloating(QWidget* w);
    // Called with the scroll offset and the largest offset after every scroll or relayout.
    void setOnScroll(std::function<void(double offset, double maxExtent)> fn) { m_onScroll = std::move(fn); }

    int count() const { return m_layout.count(); }
    int liveItemCount() const { return static_cast<int>(m_items.size()); }
    QWidget* itemWidget(int index) const { return m_items.value(index); }
    QList<int> liveIndexes() const;
    double offset() const;
    double maxOffset() const;
    void scrollTo(double offset);
    bool atStart() const;
    const Options& options() const { return m_options; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int w) const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool viewportEvent(QEvent* e) override;

private:
    bool vertical() const { return m_options.direction == Qt::Vertical; }
    double viewportMain() const;
    double viewportCross() const;
    double footerExtent() const;
    QWidget* make(const Factory& f, int index);
    void raiseFloating();
    double measure(const Factory& f, QWidget* w, double cross) const;
    QRect toWidget(const QRectF& r, double offset) const;
    void relayout();
    void place(double offset);
    void updateScrollBar();
    void reportScroll();

    Options m_options;
    mutable LazyLayout m_layout;
    Factory m_item;
    Factory m_separator;
    std::function<void(int)> m_onClick;
    bool m_hand = false;
    std::function<void(double, double)> m_onScroll;
    QHash<int, QWidget*> m_items;      // live item widgets by index
    QHash<int, QWidget*> m_separators; // live separators by the index before them
    QHash<int, QWidget*> m_measured;   // created while measuring, not yet placed
    QPointer<QWidget> m_footer;
    QList<QPointer<QWidget>> m_floating;
    bool m_madeSinceRaise = false;
    int m_pressIndex = -1;
    QPoint m_pressPos;
    bool m_inRelayout = false;
    bool m_reportPending = false;
};
