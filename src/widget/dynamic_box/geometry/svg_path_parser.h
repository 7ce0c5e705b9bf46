#pragma once
#include <QPainterPath>
#include <QString>
#include <QStringList>
#include <optional>

// SVG path data (the "d" attribute) to QPainterPath: M L H V C S Q T A Z in absolute and relative
// form, implicit repeats, arcs as cubic segments. Paths use the non-zero fill rule, as in SVG.
class SvgPathParser {
public:
    struct Result {
        QPainterPath path; // as far as the data was valid, as SVG renderers draw it
        QString error;     // empty when the whole data parsed
        bool ok() const { return error.isEmpty(); }
    };

    static Result parse(const QString& data);
    static Result parse(const QByteArray& data);

    // The mask shape: every path parsed and united in list order. Fails on an empty list or on
    // any path that does not parse.
    static std::optional<QPainterPath> unite(const QStringList& paths, QString* error = nullptr);
};
