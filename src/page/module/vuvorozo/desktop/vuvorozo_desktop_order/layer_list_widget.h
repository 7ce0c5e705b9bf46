#pragma once
// The layer list of the left drawer: every element of the card, top layer first, each row with
// its lock toggle, its selectability toggle (template authoring and bare documents only), its
// preview and its visibility toggle. A click selects; a drag moves the element to another layer.
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_panel.h"

#include <vector>

class LayerListWidget : public EditOrderPanel {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 36;
    static constexpr double kRowGap = 8;

    explicit LayerListWidget(DynamicBoxLogic& logic, QWidget* parent = nullptr);

    // Element ids in row order (the card's list reversed).
    const std::vector<qint64>& rows() const { return m_rows; }
    // The row of the selected element, -1 when none.
    int selectedRow() const;
    bool showsEnableToggle() const;

    void clickRow(int row);
    void toggleLock(int row);
    void toggleEnable(int row);
    void toggleVisible(int row);
    // A dragged row dropped: o its row, p the drop position counted before the row is taken out.
    void handleReorder(int o, int p);
    // The drop position for a point in the list's coordinates; -1 outside the list.
    int dropPosition(const QPoint& pos) const;

protected:
    void build() override;
    // Also after an undo step: the rows show the elements it changed, selected or not.
    bool rebuildsOn(const QStringList& ids) const override;
    // The same elements in the same order: changed rows refresh in place, the selection's outline
    // moves.
    bool refreshInPlace() override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int rowAt(const QPoint& pos) const;
    // Row r's preview and toggles from its element as it is now; false when the row cannot.
    bool refreshRow(std::size_t r);
    // The element's preview at that revision, kept across builds.
    QWidget* preview(const Widgets& e, std::uint64_t revision, QWidget* row);
    QWidget* rowWidget(int row) const;
    // The element index of a row; -1 when the row or its element is gone.
    int widgetIndexOfRow(int row) const;

    // What the rows were built from: each element's id and revision in row order, and whether
    // the rows have the selectability toggle.
    std::vector<std::pair<qint64, std::uint64_t>> rowSources() const;

    std::vector<qint64> m_rows;
    std::vector<std::pair<qint64, std::uint64_t>> m_rowSources;
    bool m_builtEnableToggle = false;
    std::vector<QPointer<QWidget>> m_rowWidgets;
    int m_pressRow = -1;
    QPoint m_pressPos;
    bool m_dragging = false;
};

// The layer popover: one layer up or down, to the top or the bottom, and "高级调整" to the list.
class LayerSettingWidget : public EditOrderPanel {
    Q_OBJECT
public:
    LayerSettingWidget(DynamicBoxLogic& logic, std::function<void()> cancelFunc = {},
                       QWidget* parent = nullptr);

    enum class Move { up, top, down, bottom };
    bool isEnabled(Move move) const;
    void press(Move move);
    void advanced();

protected:
    void build() override;
    void paintEvent(QPaintEvent*) override;

private:
    std::function<void()> m_cancelFunc;
};
