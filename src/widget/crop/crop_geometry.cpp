/*
 * Computes crop rectangles as floating-point values and keeps no state, so a caller feeds each
 * result back in as the next rect. The first one comes from initialRect, drags go through moved or
 * resized, and crop rounds to whole pixels only at the end, then encodes the cut.
 */
#include "widget/crop/crop_geometry.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

QRectF CropGeometry::initialRect(const QSizeF& image, double ratio) {
    const double r = areaRatio(ratio);
    if (image.isEmpty())
        return {};
    double w = image.width();
    double h = w / r;
    // The full width is tried first and the height decides if that is too tall. A 400x300 picture
    // at ratio 1 first gives 400x400, then 300x300 at (50, 0).
    if (h > image.height()) {
        h = image.height();
        w = h * r;
    }
    return QRectF((image.width() - w) / 2, (image.height() - h) / 2, w, h);
}

QRectF CropGeometry::moved(const QRectF& rect, const QPointF& delta, const QSizeF& image) {
    QRectF r = rect.translated(delta);
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow,
    // when the area is larger than the picture.
    r.moveLeft(std::clamp(r.left(), 0.0, std::max(0.0, image.width() - r.width())));
    r.moveTop(std::clamp(r.top(), 0.0, std::max(0.0, image.height() - r.height())));
    return r;
}

QRectF CropGeometry::resized(const QRectF& rect, int corner, const QPointF& point, const QSizeF& image,
                             double ratio, double minSide) {
    const double r = areaRatio(ratio);
    // the fixed corner and the direction the dragged one moves away from it
    const QPointF fixed = corner == 0   ? rect.bottomRight()
                          : corner == 1 ? rect.bottomLeft()
                          : corner == 2 ? rect.topLeft()
                                        : rect.topRight();
    const double sx = (corner == 1 || corner == 2) ? 1 : -1;
    const double sy = (corner == 2 || corner == 3) ? 1 : -1;
    // the room the picture leaves on that side of the fixed corner
    const double roomW = sx > 0 ? image.width() - fixed.x() : fixed.x();
    const double roomH = sy > 0 ? image.height() - fixed.y() : fixed.y();
    // A pull past the fixed corner counts as 0, so the area cannot flip over to the other side.
    double w = std::max(sx * (point.x() - fixed.x()), 0.0);
    double h = std::max(sy * (point.y() - fixed.y()), 0.0);
    // the larger of the two pulls decides, at the ratio
    w = std::max(w, h * r);
    // roomH * r is the widest area whose height still fits. With r = 2, roomW = 300 and roomH =
    // 100, w is capped at 200 and h becomes 100.
    w = std::min({w, roomW, roomH * r});
    // The minimum holds for the shorter side: minSide 40 at r = 2 asks for a width of 80 and so a
    // height of 40. The room caps it, so close to an edge the area gets smaller than the minimum
    // rather than leave the picture.
    const double minW = std::min(std::max(minSide, minSide * r), std::min(roomW, roomH * r));
    w = std::max(w, minW);
    h = w / r;
    const QPointF other(fixed.x() + sx * w, fixed.y() + sy * h);
    return QRectF(fixed, other).normalized();
}

QByteArray CropGeometry::crop(const QImage& image, const QRectF& rect, bool circle) {
    // Rounding can carry the rectangle past the edge, and QImage::copy would fill the excess with
    // transparent pixels, so it is cut to the image bounds first.
    const QRect px =
        QRect(qRound(rect.left()), qRound(rect.top()), qRound(rect.width()), qRound(rect.height()))
            .intersected(image.rect());
    if (px.isEmpty())
        return {};
    QImage out = image.copy(px).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (circle) {
        QImage round(out.size(), QImage::Format_ARGB32_Premultiplied);
        round.fill(Qt::transparent);
        QPainter p(&round);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addEllipse(QRectF(out.rect()));
        p.setClipPath(path);
        p.drawImage(0, 0, out);
        p.end();
        out = round;
    }
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    out.save(&buf, "PNG");
    return bytes;
}
