#pragma once
// The panel of batch mode: the text panel over every marked text. It shows the first marked text
// in list order; each change goes to all marked texts with one undo step. A content is spread
// line by line over the marked texts from left to right.
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_text_widget.h"

class EditOrderBatchEditTextWidget : public EditOrderTextWidget {
    Q_OBJECT
public:
    static const QString kContentHint;

    explicit EditOrderBatchEditTextWidget(DynamicBoxLogic& logic, EditOrderPanelActions deps = {},
                                          QWidget* parent = nullptr);

    // The header's back row: batch mode ends.
    void leaveBatch();
};
