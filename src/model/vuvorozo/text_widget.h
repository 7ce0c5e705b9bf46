/*
 * Holds the content and style of a text and maps them to JSON through visit(). Beside the stored
 * fields it has working data that visit() leaves out, so that data lives only as long as the
 * object. copyWith() and plain assignment differ: the first drops the imported texts, the second
 * keeps them.
 */
#pragma once
#include "common/utils/json_util.h"
#include "model/vuvorozo/enum/text_align_enum.h"
#include "model/vuvorozo/enum/text_axis.h"
#include "model/vuvorozo/font_shadow.h"
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Payload of a text element; also the style of a text area and of a preset text style.
struct TextWidget {
    std::optional<QString> content;
    std::optional<QString> fontColor; // "#00000000" marks a text without fill
    double fontOpacity = 1;
    std::optional<std::vector<QString>> gradient;
    double gradientDegree = 0;
    // Applies to a default-constructed text and also to a stored text without the key, so changing
    // it alters how such older cards read.
    double fontSize = 13;
    std::optional<QString> fontFamily;
    std::optional<QString> fontUrl;
    std::optional<QString> fontFileName;
    bool fontItalic = false;
    bool fontBold = false;
    double fontStrokeWidth = 0;
    std::optional<QString> fontStrokeColor;
    double fontStrokeOpacity = 1;
    std::optional<std::vector<QString>> fontStrokeGradient;
    double fontStrokeGradientDegree = 0;
    std::optional<QString> fontStrokeShader;
    QString textDecoration = QStringLiteral("none"); // a plain text: unknown values draw no line
    TextAlignEnum textAlign = TextAlignEnum::left;
    double lineHeight = 0;
    double letterSpacing = 0;
    TextAxis textAxis = TextAxis::horizontal;
    std::optional<std::vector<FontShadow>> fontShadow;
    std::optional<QString> fontShader;
    bool enableImport = false;
    bool enableEditRect = false;
    // Cards stored without the next keys read as editNo 1, editWidth 0, editLines 1 and
    // editInterval 0.
    int editNo = 1;
    double editWidth = 0;
    int editLines = 1;
    double editInterval = 0;
    bool enableFill = true;
    double curvature = 0;
    // Null until set, unlike curvature, whose absence reads as 0; check both base sizes before
    // using them.
    std::optional<double> baseCurvatureWidth;
    std::optional<double> baseCurvatureHeight;
    std::optional<QString> imgLocalFile;
    std::optional<QString> strokeImgLocalFile;

    // In memory only: decoded textures (shared by copies, QImage is implicitly shared) and the
    // chunks of lines that song-list import handed to this text.
    QImage fontShaderImage;
    // Neither texture passes through visit(), so a text read back from JSON starts with null
    // images whatever its other fields say.
    QImage strokeShader;
    // A non-empty list makes CardTemplateEntity::snapshot() copy the element instead of sharing
    // it, so that the undo step holds no import data.
    QStringList importTexts;

    TextWidget() = default;
    // Sets three fields and leaves the rest at their initialisers: content "A", vertical axis and
    // size 20 give that text with fontOpacity 1 and a null fontColor. Members are initialised in
    // declaration order, so fontSize is set before textAxis.
    TextWidget(std::optional<QString> content, TextAxis axis, double size)
        : content(std::move(content))
        , fontSize(size)
        , textAxis(axis) {}

    // A field that belongs in stored cards must be listed here. No key is required, so a new field
    // needs an initialiser that suits cards written before it existed.
    template <class V> void visit(V& v) {
        v("content", content);
        v("fontColor", fontColor);
        v("fontOpacity", fontOpacity);
        v("gradient", gradient);
        v("gradientDegree", gradientDegree);
        v("fontSize", fontSize);
        v("fontFamily", fontFamily);
        v("fontUrl", fontUrl);
        v("fontFileName", fontFileName);
        v("fontItalic", fontItalic);
        v("fontBold", fontBold);
        v("fontStrokeWidth", fontStrokeWidth);
        v("fontStrokeColor", fontStrokeColor);
        v("fontStrokeOpacity", fontStrokeOpacity);
        v("fontStrokeGradient", fontStrokeGradient);
        v("fontStrokeGradientDegree", fontStrokeGradientDegree);
        v("fontStrokeShader", fontStrokeShader);
        v("textDecoration", textDecoration);
        v("textAlign", textAlign);
        v("lineHeight", lineHeight);
        v("letterSpacing", letterSpacing);
        v("textAxis", textAxis);
        v("fontShadow", fontShadow);
        v("fontShader", fontShader);
        v("enableImport", enableImport);
        v("enableEditRect", enableEditRect);
        v("editNo", editNo);
        v("editWidth", editWidth);
        v("editLines", editLines);
        v("editInterval", editInterval);
        v("enableFill", enableFill);
        v("curvature", curvature);
        v("baseCurvatureWidth", baseCurvatureWidth);
        v("baseCurvatureHeight", baseCurvatureHeight);
        v("imgLocalFile", imgLocalFile);
        v("strokeImgLocalFile", strokeImgLocalFile);
    }

    static std::optional<TextWidget> fromJson(const Json& j, QString* error = nullptr);
    Json toJson() const;

    using Changes = RecordChanges<TextWidget>;
    // Every field copied (lists are values, textures shared), importTexts empty.
    TextWidget copyWith(const Changes& changes = {}) const;
};
