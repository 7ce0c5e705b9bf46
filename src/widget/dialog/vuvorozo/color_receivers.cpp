/*
 * Carries colours between the document models and the colour dialog: one group of functions builds
 * the dialog's starting options from a model, the other writes the dialog's result back. Tables of
 * member pointers say where a model keeps its colour, opacity, gradient, angle and texture, and
 * fillOptions and receiveFill use the same table, so both directions reach the same fields. Text
 * shadows and collage backgrounds are handled by hand. Results other than textures are first
 * brought into one form by receiverFillOf, which fills in defaults.
 */
#include "widget/dialog/vuvorozo/color_receivers.h"

#include "model/collage/collage_template_entity.h"
#include "model/vuvorozo/card_template_entity.h"
#include "model/vuvorozo/font_shadow.h"
#include "model/vuvorozo/image_shadow.h"
#include "model/vuvorozo/image_widget.h"
#include "model/vuvorozo/shape_widget.h"
#include "model/vuvorozo/text_widget.h"

#include <cmath>

namespace {

// The fields every receiver of a colour or gradient map writes (rule 2 of the receivers).
struct ReceiverFill {
    std::optional<QString> color;
    double opacity = 1.0;
    std::optional<std::vector<QString>> gradient;
    // Runs parallel to gradient: entry i is the opacity of colour i.
    std::vector<double> stopOpacities;
    double angle = 0.0;
};

double receiverFiniteOr(std::optional<double> v, double fallback) {
    return v && std::isfinite(*v) ? *v : fallback;
}

ReceiverFill receiverFillOf(const ColorResult& r) {
    ReceiverFill f;
    if (r.curColor) {
        if (r.curColor->hasColor())
            f.color = r.curColor->color;
        // Taken even when the stop has no colour, so an opacity can arrive alone.
        f.opacity = receiverFiniteOr(r.curColor->opacity, 1.0);
    }
    if (r.curColors) {
        std::vector<QString> colours;
        for (const ColorStop& s : *r.curColors) {
            // A stop without a colour is dropped together with its opacity, which keeps the two
            // lists in step: red at 0.5, a colourless stop at 0.2 and blue without an opacity give
            // {red, blue} and {0.5, 1.0}.
            if (!s.hasColor())
                continue;
            colours.push_back(*s.color);
            f.stopOpacities.push_back(receiverFiniteOr(s.opacity, 1.0));
        }
        // Set whenever the result has a stop list, so a list without usable stops gives a present
        // but empty gradient, which is not the same as none.
        f.gradient = std::move(colours);
    }
    f.angle = receiverFiniteOr(r.angle, 0.0);
    return f;
}

ColorStop receiverStop(const std::optional<QString>& color, double opacity) {
    return ColorStop{color, opacity};
}

// Where one opener keeps its fill; a null member is a field that opener does not have. The
// texture fields hold a received texture (takesTexture: then every field is there), or the
// background picture that a colour replaces.
template <class T> struct FillSlot {
    // The colour and opacity members are used without a null test, so every table has to name
    // both.
    std::optional<QString> T::*color = nullptr;
    double T::*opacity = nullptr;
    std::optional<std::vector<QString>> T::*gradient = nullptr;
    double T::*angle = nullptr;
    std::optional<std::vector<double>> T::*stopOpacities = nullptr;
    std::optional<QString> T::*textureFile = nullptr;
    std::optional<QString> T::*textureUrl = nullptr;
    QImage T::*textureImage = nullptr;
    // When true, receiveFill also writes the gradient, angle and all three texture members without
    // testing them.
    bool takesTexture = false;
};

// Names no stop opacities, so a result's opacities for single stops are not stored for text; the
// stroke table below does the same.
constexpr FillSlot<TextWidget> kTextFill{
    .color = &TextWidget::fontColor,
    .opacity = &TextWidget::fontOpacity,
    .gradient = &TextWidget::gradient,
    .angle = &TextWidget::gradientDegree,
    .textureFile = &TextWidget::imgLocalFile,
    .textureUrl = &TextWidget::fontShader,
    .textureImage = &TextWidget::fontShaderImage,
    .takesTexture = true,
};
constexpr FillSlot<TextWidget> kTextStroke{
    .color = &TextWidget::fontStrokeColor,
    .opacity = &TextWidget::fontStrokeOpacity,
    .gradient = &TextWidget::fontStrokeGradient,
    .angle = &TextWidget::fontStrokeGradientDegree,
    .textureFile = &TextWidget::strokeImgLocalFile,
    .textureUrl = &TextWidget::fontStrokeShader,
    .textureImage = &TextWidget::strokeShader,
    .takesTexture = true,
};
// With only these two members, a gradient or angle in the result is passed over.
constexpr FillSlot<ImageShadow> kImageShadow{.color = &ImageShadow::color, .opacity = &ImageShadow::opacity};
constexpr FillSlot<ImageWidget> kImageBorder{.color = &ImageWidget::borderColor,
                                             .opacity = &ImageWidget::borderOpacity};
constexpr FillSlot<ShapeWidget> kShape{
    .color = &ShapeWidget::color,
    .opacity = &ShapeWidget::opacity,
    .gradient = &ShapeWidget::gradient,
    .angle = &ShapeWidget::gradientDegree,
    .stopOpacities = &ShapeWidget::opacityList,
};
// The picture fields are named so that a colour clears them; takesTexture stays false, so a
// texture result changes nothing.
constexpr FillSlot<CardTemplateEntity> kCanvasBackground{
    .color = &CardTemplateEntity::backgroundColor,
    .opacity = &CardTemplateEntity::backgroundOpacity,
    .gradient = &CardTemplateEntity::gradient,
    .angle = &CardTemplateEntity::gradientDegree,
    .textureFile = &CardTemplateEntity::imgLocalFile,
    .textureUrl = &CardTemplateEntity::backgroundImage,
};

// The dialog's starting fill; an absent colour shows as fallback when there is one.
template <class T>
ColorSelectOptions fillOptions(const T& item, const FillSlot<T>& slot,
                               const std::optional<QString>& fallback = {}) {
    ColorSelectOptions o;
    const std::optional<QString>& color = item.*slot.color;
    // The fallback goes only into the options and the item keeps its absent colour. It applies
    // even when the item has a gradient or texture instead.
    o.curColor = receiverStop(color ? color : fallback, item.*slot.opacity);
    if (slot.gradient)
        o.curColors = ColorReceivers::stopsOf(item.*slot.gradient);
    if (slot.angle)
        o.angle = item.*slot.angle;
    return o;
}

template <class T> void clearTexture(T& item, const FillSlot<T>& slot) {
    if (slot.textureFile)
        (item.*slot.textureFile).reset();
    if (slot.textureUrl)
        (item.*slot.textureUrl).reset();
    if (slot.textureImage)
        item.*slot.textureImage = QImage();
}

// Writes a received map into the slot: a texture replaces the colour and the gradient, a colour or
// gradient replaces the texture. A slot that takes no texture ignores one.
template <class T> void receiveFill(T& item, const FillSlot<T>& slot, const ColorResult& r) {
    // A texture is looked at first, so it wins over a colour or gradient in the same result.
    if (r.assetsEntity) {
        if (!slot.takesTexture)
            return;
        (item.*slot.color).reset();
        item.*slot.opacity = 1.0;
        (item.*slot.gradient).reset();
        item.*slot.angle = 0;
        item.*slot.textureFile = r.assetsEntity->imgLocalFile;
        item.*slot.textureUrl = r.assetsEntity->fileUrl;
        // Emptied so that the former texture's picture does not stay beside the new file and
        // address.
        item.*slot.textureImage = QImage();
        return;
    }
    const ReceiverFill f = receiverFillOf(r);
    // Written even when absent: a result with neither colour nor gradient clears both fields, and
    // the texture too.
    item.*slot.color = f.color;
    item.*slot.opacity = f.opacity;
    if (slot.gradient)
        item.*slot.gradient = f.gradient;
    // The opacities are set or removed together with the gradient, so a list from an earlier
    // gradient cannot outlive it.
    if (slot.stopOpacities) {
        if (f.gradient)
            item.*slot.stopOpacities = f.stopOpacities;
        else
            (item.*slot.stopOpacities).reset();
    }
    if (slot.angle)
        item.*slot.angle = f.angle;
    clearTexture(item, slot);
}

} // namespace

std::optional<std::vector<ColorStop>>
ColorReceivers::stopsOf(const std::optional<std::vector<QString>>& gradient) {
    // No gradient stays no gradient, while an empty one becomes an empty list of stops.
    if (!gradient)
        return std::nullopt;
    std::vector<ColorStop> out;
    for (const QString& c : *gradient)
        out.push_back(ColorStop{c, 1.0});
    return out;
}

ColorSelectOptions ColorReceivers::textFillOptions(const TextWidget& t, RecommendedColors recommended) {
    // Text without a colour opens the dialog on black.
    ColorSelectOptions o = fillOptions(t, kTextFill, QStringLiteral("#000000"));
    o.recommendedColors = std::move(recommended);
    o.settingImg = true;
    AssetsEntity texture;
    texture.imgLocalFile = t.imgLocalFile.value_or(QString());
    texture.fileUrl = t.fontShader.value_or(QString());
    // The texture entry is set in every case, with empty strings when the text has none; the
    // stroke options leave it out instead.
    o.assetsEntity = texture;
    return o;
}

ColorSelectOptions ColorReceivers::textStrokeOptions(const TextWidget& t, RecommendedColors recommended,
                                                     bool isSingle) {
    // No fallback here: a text without a stroke colour opens with no colour chosen.
    ColorSelectOptions o = fillOptions(t, kTextStroke);
    o.recommendedColors = std::move(recommended);
    o.settingImg = true;
    o.showClearColor = true;
    // Follows isSingle, so a caller passing false gets stroke options that are not marked as a
    // stroke.
    o.isStroke = isSingle;
    // The local file decides: an absent or empty one means no texture entry, whatever the address
    // holds.
    if (t.strokeImgLocalFile && !t.strokeImgLocalFile->isEmpty()) {
        AssetsEntity texture;
        texture.imgLocalFile = t.strokeImgLocalFile;
        texture.fileUrl = t.fontStrokeShader;
        o.assetsEntity = texture;
    }
    return o;
}

ColorSelectOptions ColorReceivers::textShadowOptions(const FontShadow& s, RecommendedColors recommended) {
    ColorSelectOptions o;
    // Built directly from the shadow's fields, as no slot table describes them.
    o.curColor = receiverStop(s.color, s.opacity);
    o.recommendedColors = std::move(recommended);
    o.onlyColor = true;
    return o;
}

ColorSelectOptions ColorReceivers::imageShadowOptions(const ImageShadow& s, RecommendedColors recommended) {
    ColorSelectOptions o = fillOptions(s, kImageShadow);
    o.recommendedColors = std::move(recommended);
    o.onlyColor = true;
    o.showClearColor = true;
    return o;
}

ColorSelectOptions ColorReceivers::imageBorderOptions(const ImageWidget& image) {
    ColorSelectOptions o = fillOptions(image, kImageBorder);
    o.onlyColor = true;
    o.showClearColor = true;
    return o;
}

ColorSelectOptions ColorReceivers::shapeOptions(const ShapeWidget& shape) {
    ColorSelectOptions o = fillOptions(shape, kShape);
    o.showClearColor = true;
    return o;
}

ColorSelectOptions ColorReceivers::canvasBackgroundOptions(const CardTemplateEntity& doc) {
    // A canvas without a background colour is shown as white.
    return fillOptions(doc, kCanvasBackground, QStringLiteral("#ffffff"));
}

ColorSelectOptions ColorReceivers::collageBackgroundOptions(const CollageTemplateEntity& doc) {
    ColorSelectOptions o;
    // The opacity is fixed at 1, and collageBackground does not store one either.
    o.curColor = receiverStop(doc.backgroundColor.value_or(QStringLiteral("#ffffff")), 1.0);
    o.curColors = stopsOf(doc.gradient);
    return o;
}

void ColorReceivers::textFill(TextWidget& t, const ColorResult& r) {
    receiveFill(t, kTextFill, r);
}

void ColorReceivers::textStroke(TextWidget& t, const ColorResult& r) {
    receiveFill(t, kTextStroke, r);
}

void ColorReceivers::textShadow(FontShadow& s, const ColorResult& r) {
    // A texture leaves the shadow untouched, its opacity included.
    if (r.assetsEntity)
        return;
    const ReceiverFill f = receiverFillOf(r);
    // A text shadow always has a colour: a map without one keeps it.
    if (f.color)
        s.color = *f.color;
    // Replaced even when the colour is kept: a result with no colour and an opacity of 0.3 fades
    // the present one, and a result without a colour entry sets 1.
    s.opacity = f.opacity;
}

void ColorReceivers::imageShadow(ImageShadow& s, const ColorResult& r) {
    receiveFill(s, kImageShadow, r);
}

void ColorReceivers::imageBorder(ImageWidget& image, const ColorResult& r) {
    receiveFill(image, kImageBorder, r);
}

void ColorReceivers::shape(ShapeWidget& shape, const ColorResult& r) {
    // The shape's table names stop opacities, so here each stop's opacity is stored beside the
    // gradient.
    receiveFill(shape, kShape, r);
}

void ColorReceivers::canvasBackground(CardTemplateEntity& doc, const ColorResult& r) {
    receiveFill(doc, kCanvasBackground, r);
}

void ColorReceivers::collageBackground(CollageTemplateEntity& doc, const ColorResult& r) {
    if (r.assetsEntity)
        return;
    const ReceiverFill f = receiverFillOf(r);
    // A gradient wins over a colour in the same result, so at most one of the two fields is left
    // set; receiveFill, by contrast, stores both.
    if (f.gradient) {
        doc.gradient = f.gradient;
        doc.backgroundColor.reset();
    } else {
        // Without a colour in the result this clears the field, and the options then show white.
        doc.backgroundColor = f.color;
        doc.gradient.reset();
    }
    // Both branches replace the background picture, so it is dropped in either case.
    doc.backgroundImage.reset();
}
