#pragma once
// The small popovers of the element menus that move or mirror the selection: the nudge cross
// "微调", the flip pair "翻转" and the batch texts' "坐标对齐". Each works on whatever is selected
// when a button is pressed; a press with nothing selected changes nothing and closes the popover.
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_panel.h"

#include <optional>

class OrderCellButton;

// A popover panel: the dialog box decoration around its content.
class OrderPopoverPanel : public EditOrderPanel {
    Q_OBJECT
public:
    OrderPopoverPanel(DynamicBoxLogic& logic, std::function<void()> cancelFunc, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
    void close();
    // True when something is selected (an element or a group); closes the popover otherwise.
    bool hasSelectionOrClose();
    std::function<void()> m_cancelFunc;
};

class AdjustmentSettingWidget : public OrderPopoverPanel {
    Q_OBJECT
public:
    enum class Arrow { left, top, right, bottom };
    AdjustmentSettingWidget(DynamicBoxLogic& logic, std::function<void()> cancelFunc = {},
                            QWidget* parent = nullptr);
    void press(Arrow arrow);

protected:
    void build() override;
};

class FlipSettingWidget : public OrderPopoverPanel {
    Q_OBJECT
public:
    FlipSettingWidget(DynamicBoxLogic& logic, std::function<void()> cancelFunc = {},
                      QWidget* parent = nullptr);
    void pressHorizontal();
    void pressVertical();

protected:
    void build() override;

private:
    std::optional<Widgets> m_element; // as read at the last build
};

class CoordinateAlignmentWidget : public OrderPopoverPanel {
    Q_OBJECT
public:
    CoordinateAlignmentWidget(DynamicBoxLogic& logic, std::function<void()> cancelFunc,
                              QWidget* parent = nullptr);
    void pressTop();
    void pressLeft();

protected:
    void build() override;
    bool rebuildsOn(const QStringList&) const override { return false; }
};
