#pragma once
// Each opener of the colour dialog: the options it passes and how it writes a received map into
// its fields. Panels call these and never write colour fields themselves. A texture map is
// ignored by receivers that have no texture.
#include "widget/dialog/vuvorozo/color_select_desktop_state.h"

#include <QString>
#include <vector>

struct TextWidget;
struct FontShadow;
struct ImageShadow;
struct ImageWidget;
struct ShapeWidget;
struct CardTemplateEntity;
struct CollageTemplateEntity;

using RecommendedColors = std::vector<std::vector<QString>>;

class ColorReceivers {
public:
    // A stored gradient as stops, each at opacity 1.0; none for an absent list.
    static std::optional<std::vector<ColorStop>> stopsOf(const std::optional<std::vector<QString>>& gradient);

    static ColorSelectOptions textFillOptions(const TextWidget& t, RecommendedColors recommended);
    // isSingle: the stroke of one text (not the batch), whose texture tab edits the stroke texture.
    static ColorSelectOptions textStrokeOptions(const TextWidget& t, RecommendedColors recommended,
                                                bool isSingle);
    static ColorSelectOptions textShadowOptions(const FontShadow& s, RecommendedColors recommended);
    static ColorSelectOptions imageShadowOptions(const ImageShadow& s, RecommendedColors recommended);
    static ColorSelectOptions imageBorderOptions(const ImageWidget& image);
    static ColorSelectOptions shapeOptions(const ShapeWidget& shape);
    static ColorSelectOptions canvasBackgroundOptions(const CardTemplateEntity& doc);
    static ColorSelectOptions collageBackgroundOptions(const CollageTemplateEntity& doc);

    // Text fill, also of every batch-marked text.
    static void textFill(TextWidget& t, const ColorResult& r);
    static void textStroke(TextWidget& t, const ColorResult& r);
    static void textShadow(FontShadow& s, const ColorResult& r);
    static void imageShadow(ImageShadow& s, const ColorResult& r);
    static void imageBorder(ImageWidget& image, const ColorResult& r);
    static void shape(ShapeWidget& shape, const ColorResult& r);
    // Also drops the background picture.
    static void canvasBackground(CardTemplateEntity& doc, const ColorResult& r);
    static void collageBackground(CollageTemplateEntity& doc, const ColorResult& r);
};
