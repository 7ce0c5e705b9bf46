#pragma once
#include "common/utils/json_util.h"
#include "model/vuvorozo/text_area.h"
#include "model/vuvorozo/widgets.h"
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
    std::vector<WidgetRef> widgets; // read through ->, write through widgets[i].edit()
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
    // An independent copy: text areas are copied, elements are shared handles, so writing an
    // element of either document (edit()) copies that element and leaves the other document as it
    // was. Undo snapshots additionally clear the selection marks (snapshot()).
    CardTemplateEntity copyWith() const;
    // The private copy an undo step keeps, equal to copying every element under its own id and
    // type with isBatchEditSelect and isMoveSelect false. Only elements that carry editing marks
    // are copied; the rest are shared, so a step of a large card costs one handle per element.
    CardTemplateEntity snapshot() const;
};
