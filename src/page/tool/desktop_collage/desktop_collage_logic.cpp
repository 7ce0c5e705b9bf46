#include "page/tool/desktop_collage/desktop_collage_logic.h"

DesktopCollageLogic::DesktopCollageLogic(CollageDeps deps)
    : CollageController(std::make_unique<DesktopCollageState>(), std::move(deps)) {}

void DesktopCollageLogic::onInit() {
    CollageController::onInit();
    init();
}

CollageLayoutEntity DesktopCollageLogic::startLayout() {
    const QString column = QStringLiteral("column");
    CollageLayoutEntity layout;
    layout.widgetName = QStringLiteral("row");
    layout.children = {
        CollageFlexEntity{column, {{0, 0}, {1, 0}}, 1, 0, std::nullopt, std::nullopt},
        CollageFlexEntity{column, {{2, 1}, {3, 1}}, 1, 1, std::nullopt, std::nullopt},
    };
    const auto cell = [](int id, int parentId, bool left, bool right, bool top, bool bottom) {
        CollageItemLayoutEntity c(1, id, parentId);
        if (left)
            c.marginLeft = 0.0;
        if (right)
            c.marginRight = 0.0;
        if (top)
            c.marginTop = 0.0;
        if (bottom)
            c.marginBottom = 0.0;
        return c;
    };
    layout.itemLayouts = {
        cell(0, 0, false, true, false, true),
        cell(1, 0, false, true, true, false),
        cell(2, 1, true, false, false, true),
        cell(3, 1, true, false, true, false),
    };
    return layout;
}

void DesktopCollageLogic::init() {
    const CollageLayoutEntity layout = startLayout();
    CollageTemplateEntity doc;
    doc.layoutEntity = layout;
    doc.backgroundColor = QStringLiteral("#ffffff");
    doc.scaleEntity = ScaleEntity{750, 750, 72, 72, QStringLiteral("1:1")};
    doc.padding = 0.0;
    doc.margin = 0.0;
    state().templateEntity = std::move(doc);
    onTemplateChanged(layout, IndexPath{2, 0});
}

void DesktopCollageLogic::onTemplateChanged(const CollageLayoutEntity& layout, IndexPath indexPath) {
    DesktopCollageState& s = state();
    s.indexPath = indexPath;
    const std::optional<CollageTemplateEntity> old = s.templateEntity;
    CollageTemplateEntity doc;
    doc.layoutEntity = applyLayout(layout, nullptr);
    if (old) {
        doc.backgroundImage = old->backgroundImage;
        doc.gradient = old->gradient;
        doc.backgroundColor = old->backgroundColor;
        doc.scaleEntity = old->scaleEntity;
    }
    if (!doc.scaleEntity)
        doc.scaleEntity = ScaleEntity{750, 750, std::nullopt, std::nullopt, QStringLiteral("1:1")};
    s.templateEntity = std::move(doc);
    clearData();
    update();
}

void DesktopCollageLogic::clearData() {
    state().selectedId.reset();
    state().selectedKey.reset();
}
