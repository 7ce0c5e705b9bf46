#pragma once
// Kinds of picture sources and the source value itself.
#include <QByteArray>
#include <QString>
#include <variant>

enum class LoadType { file, asset, network, memory, svg, svgNetwork };
enum class PhotoViewType { gallery, single };

// A path or URL (text) or image bytes; monostate is an absent source.
using ImageSource = std::variant<std::monostate, QString, QByteArray>;

// Absent, or an empty text: the placeholder box is shown instead.
inline bool isMissingSource(const ImageSource& s) {
    if (std::holds_alternative<std::monostate>(s))
        return true;
    if (auto* t = std::get_if<QString>(&s))
        return t->isEmpty();
    return false;
}
inline QString sourceText(const ImageSource& s) {
    auto* t = std::get_if<QString>(&s);
    return t ? *t : QString();
}

// How a picture fills its box.
enum class BoxFit { fill, contain, cover, fitWidth, fitHeight, none, scaleDown };

#include <QRectF>
// The destination of a picture of size src in box, aligned by (ax, ay) in -1..1.
QRectF fittedRect(const QSizeF& src, const QRectF& box, BoxFit fit, double ax = 0, double ay = 0);
