/*
 * Shows and edits the selected image's shadow list through the generic ShadowFields form of the
 * base panel. shadows() reads the image's own entries into that form, and write() runs one change
 * on such a copy and stores the whole list back. A colour choice goes from setImageShadowColor()
 * through the popover to applyColor(), which calls write(), saves a step for a final result and
 * rebuilds. prepare() first turns an old single shadow into a list entry.
 */
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order2_image_shadow_widget.h"

#include "widget/dialog/vuvorozo/color_receivers.h"
#include "widget/dynamic_box/render/widget_image_util.h"

EditOrder2ImageShadowWidget::EditOrder2ImageShadowWidget(DynamicBoxLogic& logic, std::function<void()> onBack,
                                                         EditOrderPanelActions deps, QWidget* parent)
    : ShadowListPanel(logic, std::move(onBack), std::move(deps), parent) {
    setObjectName(QStringLiteral("EditOrder2ImageShadowWidget"));
    // Runs here because a virtual call from the base constructor would not reach this class's
    // overrides.
    rebuild();
}

const ImageWidget* EditOrder2ImageShadowWidget::image() const {
    const Widgets* e = selected();
    return e && e->imageWidget ? &*e->imageWidget : nullptr;
}

// Converts only when an old colour is set and the list is missing or empty, so an existing list is
// not overwritten.
void EditOrder2ImageShadowWidget::prepare() {
    const ImageWidget* img = image();
    if (!img || !img->shadowColor || img->shadowColor->isEmpty() ||
        (img->imageShadows && !img->imageShadows->empty()))
        return;
    // nothing drawn changes, so no redraw and no step: the next step records the converted list
    m_logic->editSelected(
        [](Widgets& e) {
            // Needs no null check: image() above has already found an image on the selected
            // element.
            ImageWidget& w = *e.imageWidget;
            if (WidgetImageUtil::adoptLegacyShadow(w)) {
                // Dropping the old fields after a successful conversion makes the guard above
                // return next time. If the conversion reports false, they stay as they were.
                w.shadowColor.reset();
                w.shadowOffsetX.reset();
                w.shadowOffsetY.reset();
            }
        },
        DynamicBoxLogic::Edit::quiet);
}

std::optional<std::vector<ShadowFields>> EditOrder2ImageShadowWidget::shadows() const {
    const ImageWidget* img = image();
    if (!img)
        return std::nullopt;
    std::vector<ShadowFields> out;
    if (img->imageShadows)
        for (const ImageShadow& s : *img->imageShadows)
            out.push_back(fieldsOf(s));
    return out;
}

void EditOrder2ImageShadowWidget::write(const std::function<void(std::vector<ShadowFields>&)>& fn) {
    m_logic->editSelected([&fn](Widgets& e) {
        if (!e.imageWidget)
            return;
        std::vector<ShadowFields> fields;
        if (e.imageWidget->imageShadows)
            for (const ImageShadow& s : *e.imageWidget->imageShadows)
                fields.push_back(fieldsOf(s));
        fn(fields);
        std::vector<ImageShadow> out;
        for (const ShadowFields& f : fields)
            out.push_back(shadowOf<ImageShadow>(f));
        // The list is set even when it ends up empty, so an image without a list has an empty one
        // after a write.
        e.imageWidget->imageShadows = std::move(out);
    });
}

void EditOrder2ImageShadowWidget::setImageShadowColor(int index, QWidget* anchor) {
    const auto list = shadows();
    if (!m_logic || !list || index < 0 || index >= int(list->size()))
        return;
    QPointer<EditOrder2ImageShadowWidget> self(this);
    deps().openColor(anchor, m_logic,
                     ColorReceivers::imageShadowOptions(shadowOf<ImageShadow>((*list)[std::size_t(index)]),
                                                        m_logic->getTemplateTextColors()),
                     [self, index](const ColorResult& r) {
                         if (self)
                             self->applyColor(index, r);
                     });
}

void EditOrder2ImageShadowWidget::applyColor(int index, const ColorResult& result) {
    const auto list = shadows();
    // Checked again because the popover answers later, when the selection or the list may have
    // changed.
    if (!m_logic || !list || index < 0 || index >= int(list->size()) || !result.curColor)
        return;
    write([index, &result](std::vector<ShadowFields>& l) {
        ImageShadow s = shadowOf<ImageShadow>(l[std::size_t(index)]);
        ColorReceivers::imageShadow(s, result);
        if (!s.color)
            s.opacity = 1; // the clear choice
        l[std::size_t(index)] = fieldsOf(s);
    });
    if (result.isFinal)
        m_logic->saveStepNode();
    rebuild();
}
