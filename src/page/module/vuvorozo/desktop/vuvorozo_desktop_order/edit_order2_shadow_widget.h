#pragma once
// The shadow sub-page of the text panels. Outside batch mode it edits the selected text's
// shadows; in batch mode it shows those of the first marked text and gives every marked text its
// own copy of the list after each change.
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/shadow_list_panel.h"

class EditOrder2ShadowWidget : public ShadowListPanel {
    Q_OBJECT
public:
    EditOrder2ShadowWidget(DynamicBoxLogic& logic, std::function<void()> onBack,
                           EditOrderPanelActions deps = {}, QWidget* parent = nullptr);

    std::optional<std::vector<ShadowFields>> shadows() const override;
    // Opens the colour popover (solid colours only) for the shadow at index.
    void setFontShadowColor(int index, QWidget* anchor);
    // A result of that popover: a result without a colour changes nothing.
    void applyColor(int index, const ColorResult& result);
    // The element whose shadows are shown, -1 when none.
    int shownIndex() const;

protected:
    void write(const std::function<void(std::vector<ShadowFields>&)>& fn) override;
    void openColor(int index, QWidget* anchor) override { setFontShadowColor(index, anchor); }
};
