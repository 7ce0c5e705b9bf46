#pragma once
// The drawer's "快捷编辑" list: the elements the template marks for quick editing, top layer first;
// a click selects one (or drops it when it is selected).
#include "page/module/vuvorozo/logic/vuvo_rozo_desktop_logic_mixin.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class QVBoxLayout;

class QuickEditWidget : public QWidget {
    Q_OBJECT
public:
    explicit QuickEditWidget(VuvoRozoDesktopLogicMixin& logic, QWidget* parent = nullptr);

    // Ids of the listed elements, in row order.
    const std::vector<qint64>& list() const { return m_list; }
    // The row of the selected element, -1 when none is listed.
    int outlinedRow() const;
    void clickRow(int row);

private:
    void build();

    QPointer<VuvoRozoDesktopLogicMixin> m_logic;
    std::vector<qint64> m_list;
    QVBoxLayout* m_rows = nullptr;
    QWidget* m_content = nullptr;
};
