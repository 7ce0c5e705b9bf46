#include "widget/dialog/vuvorozo/color_receivers.h"

#include "page/module/vuvorozo/model/card_template_entity.h"
#include "page/module/vuvorozo/model/font_shadow.h"
#include "page/module/vuvorozo/model/image_shadow.h"
#include "page/module/vuvorozo/model/image_widget.h"
#include "page/module/vuvorozo/model/shape_widget.h"
#include "page/module/vuvorozo/model/text_widget.h"
#include "page/tool/collage/model/collage_template_entity.h"

#include <cmath>

namespace {

// The fields every receiver of a colour or gradient map writes (rule 2 of the receivers).
struct ReceiverFill {
    std::optional<QString> color;
    double opacity = 1.0;
    std::optional<std::vector<QString>> gradient;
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
        f.opacity = receiverFiniteOr(r.curColor->opacity, 1.0);
    }
    if (r.curColors) {
        std::vector<QString> colours;
        for (const ColorStop& s : *r.curColors) {
            if (!s.hasColor())
                continue;
            colours.push_back(*s.color);
            f.stopOpacities.push_back(receiverFiniteOr(s.opacity, 1.0));
        }
        f.gradient = std::move(colours);
    }
    f.angle = receiverFiniteOr(r.angle, 0.0);
    return f;
}

ColorStop receiverStop(const std::optional<QString>& color, double opacity) {
    return ColorStop{color, opacity};
}

} // namespace

std::optional<std::vector<ColorStop>>
ColorReceivers::stopsOf(const std::optional<std::vector<QString>>& gradient) {
    if (!gradient)
        return std::nullopt;
    std::vector<ColorStop> out;
    for (const QString& c : *gradient)
        out.push_back(ColorStop{c, 1.0});
    return out;
}

ColorSelectOptions ColorReceivers::textFillOptions(const TextWidget& t, RecommendedColors recommended) {
    ColorSelectOptions o;
    o.curColor = receiverStop(t.fontColor.value_or(QStringLiteral("#000000")), t.fontOpacity);
    o.curColors = stopsOf(t.gradient);
    o.angle = t.gradientDegree;
    o.recommendedColors = std::move(recommended);
    o.settingImg = true;
    AssetsEntity texture;
    texture.imgLocalFile = t.imgLocalFile.value_or(QString());
    texture.fileUrl = t.fontShader.value_or(QString());
    o.assetsEntity = texture;
    return o;
}

ColorSelectOptions ColorReceivers::textStrokeOptions(const TextWidget& t, RecommendedColors recommended,
                                                     bool isSingle) {
    ColorSelectOptions o;
    o.curColor = receiverStop(t.fontStrokeColor, t.fontStrokeOpacity);
    o.curColors = stopsOf(t.fontStrokeGradient);
    o.angle = t.fontStrokeGradientDegree;
    o.recommendedColors = std::move(recommended);
    o.settingImg = true;
    o.showClearColor = true;
    o.isStroke = isSingle;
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
    o.curColor = receiverStop(s.color, s.opacity);
    o.recommendedColors = std::move(recommended);
    o.onlyColor = true;
    return o;
}

ColorSelectOptions ColorReceivers::imageShadowOptions(const ImageShadow& s, RecommendedColors recommended) {
    ColorSelectOptions o;
    o.curColor = receiverStop(s.color, s.opacity);
    o.recommendedColors = std::move(recommended);
    o.onlyColor = true;
    o.showClearColor = true;
    return o;
}

ColorSelectOptions ColorReceivers::imageBorderOptions(const ImageWidget& image) {
    ColorSelectOptions o;
    o.curColor = receiverStop(image.borderColor, image.borderOpacity);
    o.onlyColor = true;
    o.showClearColor = true;
    return o;
}

ColorSelectOptions ColorReceivers::shapeOptions(const ShapeWidget& shape) {
    ColorSelectOptions o;
    o.curColor = receiverStop(shape.color, shape.opacity);
    o.curColors = stopsOf(shape.gradient);
    o.angle = shape.gradientDegree;
    o.showClearColor = true;
    return o;
}

ColorSelectOptions ColorReceivers::canvasBackgroundOptions(const CardTemplateEntity& doc) {
    ColorSelectOptions o;
    o.curColor = receiverStop(doc.backgroundColor.value_or(QStringLiteral("#ffffff")), doc.backgroundOpacity);
    o.curColors = stopsOf(doc.gradient);
    o.angle = doc.gradientDegree;
    return o;
}

ColorSelectOptions ColorReceivers::collageBackgroundOptions(const CollageTemplateEntity& doc) {
    ColorSelectOptions o;
    o.curColor = receiverStop(doc.backgroundColor.value_or(QStringLiteral("#ffffff")), 1.0);
    o.curColors = stopsOf(doc.gradient);
    return o;
}

void ColorReceivers::textFill(TextWidget& t, const ColorResult& r) {
    if (r.assetsEntity) {
        t.fontColor.reset();
        t.fontOpacity = 1.0;
        t.gradient.reset();
        t.gradientDegree = 0;
        t.imgLocalFile = r.assetsEntity->imgLocalFile;
        t.fontShader = r.assetsEntity->fileUrl;
        t.fontShaderImage = QImage();
        return;
    }
    const ReceiverFill f = receiverFillOf(r);
    t.fontColor = f.color;
    t.fontOpacity = f.opacity;
    t.gradient = f.gradient;
    t.gradientDegree = f.angle;
    t.imgLocalFile.reset();
    t.fontShader.reset();
    t.fontShaderImage = QImage();
}

void ColorReceivers::textStroke(TextWidget& t, const ColorResult& r) {
    if (r.assetsEntity) {
        t.fontStrokeColor.reset();
        t.fontStrokeOpacity = 1.0;
        t.fontStrokeGradient.reset();
        t.fontStrokeGradientDegree = 0;
        t.strokeImgLocalFile = r.assetsEntity->imgLocalFile;
        t.fontStrokeShader = r.assetsEntity->fileUrl;
        t.strokeShader = QImage();
        return;
    }
    const ReceiverFill f = receiverFillOf(r);
    t.fontStrokeColor = f.color;
    t.fontStrokeOpacity = f.opacity;
    t.fontStrokeGradient = f.gradient;
    t.fontStrokeGradientDegree = f.angle;
    t.strokeImgLocalFile.reset();
    t.fontStrokeShader.reset();
    t.strokeShader = QImage();
}

void ColorReceivers::textShadow(FontShadow& s, const ColorResult& r) {
    if (r.assetsEntity)
        return;
    const ReceiverFill f = receiverFillOf(r);
    // A text shadow always has a colour: a map without one keeps it.
    if (f.color)
        s.color = *f.color;
    s.opacity = f.opacity;
}

void ColorReceivers::imageShadow(ImageShadow& s, const ColorResult& r) {
    if (r.assetsEntity)
        return;
    const ReceiverFill f = receiverFillOf(r);
    s.color = f.color;
    s.opacity = f.opacity;
}

void ColorReceivers::imageBorder(ImageWidget& image, const ColorResult& r) {
    if (r.assetsEntity)
        return;
    const ReceiverFill f = receiverFillOf(r);
    image.borderColor = f.color;
    image.borderOpacity = f.opacity;
}

void ColorReceivers::shape(ShapeWidget& shape, const ColorResult& r) {
    if (r.assetsEntity)
        return;
    const ReceiverFill f = receiverFillOf(r);
    shape.color = f.color;
    shape.opacity = f.opacity;
    shape.gradient = f.gradient;
    if (f.gradient)
        shape.opacityList = f.stopOpacities;
    else
        shape.opacityList.reset();
    shape.gradientDegree = f.angle;
}

void ColorReceivers::canvasBackground(CardTemplateEntity& doc, const ColorResult& r) {
    if (r.assetsEntity)
        return;
    const ReceiverFill f = receiverFillOf(r);
    doc.backgroundColor = f.color;
    doc.backgroundOpacity = f.opacity;
    doc.gradient = f.gradient;
    doc.gradientDegree = f.angle;
    doc.backgroundImage.reset();
    doc.imgLocalFile.reset();
}

void ColorReceivers::collageBackground(CollageTemplateEntity& doc, const ColorResult& r) {
    if (r.assetsEntity)
        return;
    const ReceiverFill f = receiverFillOf(r);
    if (f.gradient) {
        doc.gradient = f.gradient;
        doc.backgroundColor.reset();
    } else {
        doc.backgroundColor = f.color;
        doc.gradient.reset();
    }
    doc.backgroundImage.reset();
}
