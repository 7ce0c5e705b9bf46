#include "widget/dialog/vuvorozo/color_result.h"

#include <QRegularExpression>

Json ColorStop::toJson() const {
    Json j = Json::object();
    if (opacity)
        j["opacity"] = *opacity;
    if (color)
        j["color"] = *color;
    return j;
}

ColorResult::Kind ColorResult::kind() const {
    if (assetsEntity)
        return Kind::texture;
    if (curColors)
        return Kind::gradient;
    return Kind::solid;
}

QStringList ColorResult::keys() const {
    QStringList out;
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
    static const QRegularExpression re(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return re.match(text).hasMatch();
}

bool sameColorText(const std::optional<QString>& a, const QString& b) {
    return a && isColorText(*a) && isColorText(b) && a->compare(b, Qt::CaseInsensitive) == 0;
}
