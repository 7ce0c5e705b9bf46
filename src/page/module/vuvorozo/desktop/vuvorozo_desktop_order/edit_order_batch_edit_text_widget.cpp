/*
 * Sets up the text panel in batch mode by passing true to its base, and ends that mode by clearing
 * the focus in the logic; the hint shows that each line becomes an item.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_batch_edit_text_widget.h"

const QString EditOrderBatchEditTextWidget::kContentHint =
    QStringLiteral("请输入内容(点击换行作为新添加项)\n示例：\n最炫民族风\n同桌的你\n月亮代表我的心\n忘情水");

EditOrderBatchEditTextWidget::EditOrderBatchEditTextWidget(DynamicBoxLogic& logic, EditOrderPanelActions deps,
                                                           QWidget* parent)
    : EditOrderTextWidget(logic, true, std::move(deps), parent) {
    setObjectName(QStringLiteral("EditOrderBatchEditTextWidget"));
}

void EditOrderBatchEditTextWidget::leaveBatch() {
    if (m_logic)
        m_logic->clearFocus();
}
