#pragma once
// The tutorial page's controller ("/helperCenter"): shows the HelperEntity handed as the route's
// argument.
#include "common/base/logic.h"
#include "model/tool/helper_entity.h"

#include <QVariant>
#include <functional>
#include <optional>

struct ToolHelpCenterState {
    // Absent until the controller is ready, and for an argument that is not a tutorial.
    std::optional<HelperEntity> entity;
};

struct ToolHelpCenterActions {
    // The route's argument; none when unset.
    std::function<QVariant()> routeArguments;
};

class ToolHelpCenterLogic : public Logic {
    Q_OBJECT
public:
    explicit ToolHelpCenterLogic(ToolHelpCenterActions deps = {}, QObject* parent = nullptr);

    ToolHelpCenterState state;

    void onReady() override;

private:
    ToolHelpCenterActions m_deps;
};

// The two run styles of a tutorial step: the theme colour and #333333, both 15 and medium.
namespace HelperRuns {
HelperTextRun accent(const QString& text);
HelperTextRun dark(const QString& text);
} // namespace HelperRuns
