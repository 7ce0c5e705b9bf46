/*
 * Builds the result a colour dialog hands to its opener, tells which kind of fill it carries and
 * writes it out as JSON. The factories each set one fill; kind(), keys() and toJson() read the
 * fields back, and the two text helpers check and compare "#rrggbb" colours.
 */
#include "widget/dialog/vuvorozo/color_result.h"

#include <algorithm>

Json ColorStop::toJson() const {
    Json j = Json::object();
    if (opacity)
        j["opacity"] = *opacity;
    if (color)
        j["color"] = *color;
    return j;
}

// A texture outranks a gradient, and a gradient outranks a solid colour. A result with none of
// them set, such as one holding only an angle, also reads as solid.
ColorResult::Kind ColorResult::kind() const {
    if (assetsEntity)
        return Kind::texture;
    if (curColors)
        return Kind::gradient;
    return Kind::solid;
}

QStringList ColorResult::keys() const {
    QStringList out;
    // A key that has a value and also stands in emptyKeys is listed once.
    const auto add = [&](const char* key, bool valued) {
        const QString k = QString::fromLatin1(key);
        if (valued || emptyKeys.contains(k))
            out << k;
    };
    add("curColor", curColor.has_value());
    add("curColors", curColors.has_value());
    add("angle", angle.has_value());
    add("opacity", opacity.has_value());
    add("assetsEntity", assetsEntity.has_value());
    return out;
}

Json ColorResult::toJson() const {
    Json j = Json::object();
    // The keys start as null and the valued ones are overwritten below, so a key named only in
    // emptyKeys stays in the JSON as null.
    for (const QString& k : keys())
        j[k.toStdString()] = nullptr;
    if (curColor)
        j["curColor"] = curColor->toJson();
    if (curColors) {
        Json list = Json::array();
        for (const ColorStop& s : *curColors)
            list.push_back(s.toJson());
        j["curColors"] = list;
    }
    if (angle)
        j["angle"] = *angle;
    if (opacity)
        j["opacity"] = *opacity;
    if (assetsEntity) {
        Json a = assetsEntity->toJson();
        if (assetsEntity->imgLocalFile)
            a["imgLocalFile"] = *assetsEntity->imgLocalFile;
        j["assetsEntity"] = a;
    }
    return j;
}

ColorResult ColorResult::solid(ColorStop color, bool isFinal) {
    ColorResult r;
    r.curColor = std::move(color);
    r.isFinal = isFinal;
    return r;
}

ColorResult ColorResult::gradient(std::vector<ColorStop> stops, std::optional<double> angle, bool isFinal) {
    ColorResult r;
    r.curColors = std::move(stops);
    r.angle = angle;
    r.isFinal = isFinal;
    return r;
}

ColorResult ColorResult::texture(AssetsEntity asset) {
    ColorResult r;
    r.assetsEntity = std::move(asset);
    return r;
}

bool isColorText(const QString& text) {
    // By hand: the preset grids ask this for every cell on every palette move.
    if (text.size() != 7 || text[0] != u'#')
        return false;
    // Starting at the second character is valid only after the length check. "#12aB9f" passes;
    // "#12ab9" has already failed on its length.
    return std::all_of(text.begin() + 1, text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
    });
}

bool sameColorText(const std::optional<QString>& a, const QString& b) {
    // Equal texts are both colour texts once one is.
    return a && a->compare(b, Qt::CaseInsensitive) == 0 && isColorText(b);
}
