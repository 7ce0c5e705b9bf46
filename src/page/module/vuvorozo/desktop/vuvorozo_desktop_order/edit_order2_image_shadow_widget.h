#pragma once
// The shadow sub-page of the image panel: the selected image's shadows. An image that still
// carries the single shadow of older documents shows it as the first entry; the card keeps the
// converted list from then on, without a redraw or an undo step of its own.
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/shadow_list_panel.h"

class EditOrder2ImageShadowWidget : public ShadowListPanel {
    Q_OBJECT
public:
    EditOrder2ImageShadowWidget(DynamicBoxLogic& logic, std::function<void()> onBack,
                                EditOrderPanelActions deps = {}, QWidget* parent = nullptr);

    std::optional<std::vector<ShadowFields>> shadows() const override;
    // Opens the colour popover (solid colours and "no colour") for the shadow at index.
    void setImageShadowColor(int index, QWidget* anchor);
    // A result of that popover: one without a colour removes the colour and sets the opacity to 1.
    void applyColor(int index, const ColorResult& result);

protected:
    void write(const std::function<void(std::vector<ShadowFields>&)>& fn) override;
    void openColor(int index, QWidget* anchor) override { setImageShadowColor(index, anchor); }
    void prepare() override;

private:
    const ImageWidget* image() const;
};
