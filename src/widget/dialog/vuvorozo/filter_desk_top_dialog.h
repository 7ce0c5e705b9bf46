#pragma once
// The tag filter dialog of the authoring page's canvas panel: one tag group's choices on a
// working copy; "完成" writes them back, a click outside writes nothing.
#include "common/base/page.h"
#include "widget/dialog/vuvorozo/filter_desk_top_logic.h"

#include <QPointer>
#include <functional>

class UiButton;

class FilterDeskTopDialog : public Page {
    Q_OBJECT
public:
    explicit FilterDeskTopDialog(FilterDeskTopLogic* logic, QWidget* parent = nullptr);

    // Shows the dialog for the group at index of box's filterList; onClosed runs however it closes.
    static FilterDeskTopDialog* open(DynamicBoxLogic* box, int index, std::function<void()> onClosed = {});

    FilterDeskTopLogic* filterLogic() const { return static_cast<FilterDeskTopLogic*>(logic()); }
    // The choice buttons in their order (for the format group the three format buttons).
    QList<QWidget*> choices() const;
    UiButton* resetButton() const { return m_reset; }
    UiButton* doneButton() const { return m_done; }

protected:
    void build() override;

private:
    QWidget* buildContent(QWidget* parent);

    QPointer<UiButton> m_reset;
    QPointer<UiButton> m_done;
    QList<QPointer<QWidget>> m_choices;
};
