#pragma once
// The panel "文本区域" while the editor is in text-area mode: one bar per text area of the card
// (区域1, 区域2, …) with copy and delete, "清空" for all, and the header to leave the mode. Each
// change of the list is one undo step.
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_panel.h"

class EditTextAreaListWidget : public EditOrderPanel {
    Q_OBJECT
public:
    explicit EditTextAreaListWidget(DynamicBoxLogic& logic, QWidget* parent = nullptr);

    // The bar titles in list order.
    QStringList titles() const;
    void copyArea(int index);
    void deleteArea(int index);
    void clearAreas();
    void leave();

protected:
    void build() override;

private:
    // Writes the card's list through fn when it has one; the page is refreshed either way.
    void changeAreas(const std::function<bool(std::vector<TextArea>&)>& fn);
};
