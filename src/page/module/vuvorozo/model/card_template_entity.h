#pragma once
#include "common/utils/json_util.h"
#include "page/module/vuvorozo/model/text_area.h"
#include "page/module/vuvorozo/model/widgets.h"
#include <QString>
#include <optional>
#include <vector>

// The card document: canvas size, background fill and the elements in drawing order (the first
// is drawn lowest). A non-empty gradient wins over the colour; the picture lies over both.
struct CardTemplateEntity {
    double width = 0;
    double height = 0;
    std::optional<QString> backgroundColor = QStringLiteral("#ffffff");
    double backgroundOpacity = 1;
    std::optional<QString> backgroundImage;
    std::optional<std::vector<QString>> gradient;
    double gradientDegree = 0;
    std::vector<Widgets> widgets;
    std::optional<std::vector<TextArea>> textAreas;
    std::optional<QString> imgLocalFile;

    template <class V> void visit(V& v) {
        v.required("width", width);
        v.required("height", height);
        v("backgroundColor", backgroundColor);
        v("backgroundOpacity", backgroundOpacity);
        v("backgroundImage", backgroundImage);
        v("gradient", gradient);
        v("gradientDegree", gradientDegree);
        v("widgets", widgets);
        v("textAreas", textAreas);
        v("imgLocalFile", imgLocalFile);
    }

    static std::optional<CardTemplateEntity> fromJson(const Json& j, QString* error = nullptr);
    Json toJson() const;
    // A full copy: elements, payloads and text areas are values, so the copy shares nothing.
    // Undo snapshots additionally clear the selection marks (snapshot()).
    CardTemplateEntity copyWith() const;
    // The private copy an undo step keeps: every element copied under its own id and type with
    // isBatchEditSelect and isMoveSelect false.
    CardTemplateEntity snapshot() const;
};
