#include "page/tool/tool_help_center/tool_help_center_logic.h"

#include "res/ui_text_styles.h"

ToolHelpCenterLogic::ToolHelpCenterLogic(ToolHelpCenterActions deps, QObject* parent)
    : Logic(parent)
    , m_deps(std::move(deps)) {}

void ToolHelpCenterLogic::onReady() {
    const QVariant argument = m_deps.routeArguments ? m_deps.routeArguments() : QVariant();
    // only a tutorial is shown; a map or anything else leaves the page empty
    if (argument.metaType() != QMetaType::fromType<HelperEntity>())
        return;
    state.entity = argument.value<HelperEntity>();
    update();
}

namespace HelperRuns {

HelperTextRun accent(const QString& text) {
    return HelperTextRun{text, &UiTextStyles::textTheme15MediumStyle};
}

HelperTextRun dark(const QString& text) {
    return HelperTextRun{text, &UiTextStyles::textBlack15MediumStyle};
}

} // namespace HelperRuns
