#pragma once
// Shared by the text panel tests: a box harness whose texts sit where a test puts them, a slider
// end timer fired by hand, colour popovers recorded instead of shown, and counted redraws.
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order_panel.h"
#include "page/module/vuvorozo/desktop_order/order_test_util.h"
#include "widget/dialog/vuvorozo/color_result.h"
#include "widget/dialog/vuvorozo/color_select_desktop_state.h"
#include "widget/dynamic_box/dynamic_box_harness.h"

namespace textpaneltest {

struct OpenedColor {
    ColorSelectOptions options;
    EditOrderPanelActions::ColorChanged onChanged;
};

struct PanelFixture {
    boxtest::Harness h;
    std::shared_ptr<boxtest::ManualStepTimer> sliderEnd = std::make_shared<boxtest::ManualStepTimer>();
    std::vector<OpenedColor> colors;
    int redraws = 0;

    explicit PanelFixture(CardTemplateEntity doc, int pageType = 2)
        : h(std::move(doc), pageType) {
        h.s().widgetRefreshId.listen(h.logic.get(), [this] { ++redraws; });
    }

    EditOrderPanelActions deps() {
        EditOrderPanelActions d;
        d.sliderEndTimer = sliderEnd;
        d.openColor = [this](QWidget*, DynamicBoxLogic*, const ColorSelectOptions& o,
                             EditOrderPanelActions::ColorChanged cb) {
            colors.push_back({o, std::move(cb)});
        };
        return d;
    }
    // Marks these elements for batch editing and turns batch mode on.
    void batch(std::initializer_list<int> marked) {
        for (int i : marked)
            h.edit(i).isBatchEditSelect = true;
        h.s().isBatchEdit.set(true);
    }
    // Ends a slider gesture: the row's 50 ms delay, then the undo steps asked for.
    int endGesture() {
        sliderEnd->fireAll();
        return h.takeSteps();
    }
};

inline Widgets text(qint64 id, double x, double w = 100, QString content = {}) {
    Widgets e = boxtest::element(id, WidgetType::text, x, 10, w, 40);
    if (!content.isNull())
        e.textWidget->content = content;
    return e;
}

} // namespace textpaneltest
