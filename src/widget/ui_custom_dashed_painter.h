#pragma once
// The outline of a box, solid or dashed, or a dashed line along its top edge.
#include <QColor>
#include <QMarginsF>
#include <QPainterPath>
#include <QSizeF>
#include <vector>

class QPainter;

class UiCustomDashedPainter {
public:
    UiCustomDashedPainter(QColor color, std::vector<double> dashPattern, double strokeWidth,
                          bool enableBorder = true, bool isDish = true, bool isLine = false,
                          QMarginsF padding = {});

    double strokeWidth;
    std::vector<double> dashPattern;
    QColor color;
    double radius = 0;
    Qt::PenCapStyle strokeCap = Qt::RoundCap;
    QMarginsF padding;
    bool enableBorder;
    bool isDish;
    bool isLine;

    // The path in the box's coordinates, before it is cut into dashes.
    QPainterPath outlinePath(const QSizeF& size) const;
    // The dashes of path: dash, gap, dash... from each contour's start; the pattern carries on.
    static QPainterPath dashPath(const QPainterPath& path, const std::vector<double>& pattern);
    void paint(QPainter& p, const QSizeF& size) const;
    bool shouldRepaint(const UiCustomDashedPainter& old) const;
};
