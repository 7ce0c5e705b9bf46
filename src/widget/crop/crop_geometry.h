#pragma once
// The crop area of the crop page in picture pixels: the largest area of the ratio that fits the
// picture, moved and resized inside it, and the cut itself.
#include <QByteArray>
#include <QImage>
#include <QRectF>

struct CropGeometry {
    // ratio: width / height; 0 asks for a circle (a square area).
    static double areaRatio(double ratio) { return ratio > 0 ? ratio : 1.0; }
    // The largest area of that ratio that fits, centred (an initial size of 1).
    static QRectF initialRect(const QSizeF& image, double ratio);
    // rect moved by delta, kept inside the picture.
    static QRectF moved(const QRectF& rect, const QPointF& delta, const QSizeF& image);
    // rect resized by dragging one corner (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left)
    // to point; the opposite corner stays, the ratio holds, and it stays inside the picture.
    static QRectF resized(const QRectF& rect, int corner, const QPointF& point, const QSizeF& image,
                          double ratio, double minSide);
    // The cut as PNG bytes; a circular cut leaves the corners transparent. Empty for an empty area.
    static QByteArray crop(const QImage& image, const QRectF& rect, bool circle);
};
