#pragma once
// The tutorial page ("/helperCenter"): the tutorial's title and one white card per step, each with
// its text and picture. Empty, without a title, until a tutorial arrived as the route's argument.
#include "common/base/page.h"
#include "page/tool/tool_help_center/tool_help_center_logic.h"

#include <QPointer>

class UiScaffold;

// Registers the page's controller in the route's scope with the route's argument.
struct ToolHelpCenterBinding {
    static void dependencies(QVariant routeArguments);
};

class ToolHelpCenterPage : public Page {
    Q_OBJECT
public:
    explicit ToolHelpCenterPage(ToolHelpCenterLogic* logic, QWidget* parent = nullptr);

    ToolHelpCenterLogic* helpLogic() const { return m_logic; }
    // The scaffold while a tutorial is shown, else null.
    UiScaffold* scaffold() const;
    // The cards' holders in step order; each holds one card and its bottom margin.
    QList<QWidget*> cardHolders() const;

protected:
    void build() override;

private:
    QWidget* buildCard(const HelperItemEntity& item, QWidget* parent);

    QPointer<ToolHelpCenterLogic> m_logic;
    QPointer<UiScaffold> m_scaffold;
    QPointer<QWidget> m_list;
};
