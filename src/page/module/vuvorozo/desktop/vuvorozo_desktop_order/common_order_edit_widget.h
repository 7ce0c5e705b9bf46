#pragma once
// The geometry section of the element panels: heading "选区", position X/Y, size W/H, the angle
// row and (unless it sits in the shape panel) the switches "快捷编辑" and "不可选中". It rebuilds
// on every change of the history too, so moves made on the canvas show in its fields. Tab and
// Enter in the angle field stay inside the section.
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_panel.h"

#include <optional>

class CommonOrderEditWidget : public EditOrderPanel {
    Q_OBJECT
public:
    static constexpr double kMaxPosition = 10000;
    static constexpr double kMinSide = 10;

    // sideMargin: left and right of the rows; 0 in a panel whose column has margins of its own,
    // where the label and the two 84 wide fields of a row take the column's whole width.
    CommonOrderEditWidget(DynamicBoxLogic& logic, bool isShape, EditOrderPanelActions deps = {},
                          QWidget* parent = nullptr, double sideMargin = 12);

    // Commits of the fields, as the fields call them.
    void commitX(const QString& text) { commitPosition(text, true); }
    void commitY(const QString& text) { commitPosition(text, false); }
    void commitW(const QString& text) { commitSide(text, true); }
    void commitH(const QString& text) { commitSide(text, false); }
    void angleChanged(double degrees);
    void toggleQuickEdit();
    void toggleEnable();
    // Redraws the selected element, records an undo step and rebuilds the section.
    void saveData();
    // Resizes the selected image to w (or h) keeping its aspect ratio; its picture keeps its place
    // relative to the frame.
    void fixedImageSize(double oldWidth, double oldHeight, std::optional<double> w, std::optional<double> h);

    // The whole number a field shows for a coordinate or side (cut towards zero).
    static QString shownWhole(double v);

protected:
    void build() override;
    bool rebuildsOn(const QStringList& ids) const override;

private:
    void commitPosition(const QString& text, bool isX);
    void commitSide(const QString& text, bool isWidth);

    bool m_isShape;
    double m_sideMargin;
};
