/*
 * Fills in the gaps of a preview request and fits a picture of one size into a box of another. A
 * missing list becomes a list of one picture, so the number of pictures settles both the mode and
 * the range of the start index. The fitting function keeps no state and does not use the argument
 * struct.
 */
#include "widget/photo_view_gallery_args.h"

#include <algorithm>

PhotoViewGalleryArgs PhotoViewGalleryArgs::forPreview(const ImageSource& url, const QString& placeholder,
                                                      LoadType loadType,
                                                      const std::optional<QList<ImageSource>>& previewList,
                                                      const std::optional<QList<ImageSource>>& thumbnailList,
                                                      std::optional<int> initialIndex) {
    PhotoViewGalleryArgs a;
    const bool absent = std::holds_alternative<std::monostate>(url);
    // An absent url gives way to the placeholder, which is why the load type below then becomes
    // asset.
    const QList<ImageSource> one{absent ? ImageSource(placeholder) : url};
    a.images = previewList.value_or(one);
    a.thumbnails = thumbnailList.value_or(one);
    a.loadType = absent ? LoadType::asset : loadType;
    a.photoViewType = a.images.size() > 1 ? PhotoViewType::gallery : PhotoViewType::single;
    a.initialIndex = clampIndex(initialIndex.value_or(0), a.images.size());
    return a;
}

int PhotoViewGalleryArgs::clampIndex(int index, qsizetype count) {
    // Must come first: with no items the upper bound would be -1, and std::clamp requires it not
    // to lie below the lower one.
    if (count <= 0)
        return 0;
    return std::clamp(index, 0, static_cast<int>(count - 1));
}

QString PhotoViewGalleryArgs::counterText(int currentIndex, qsizetype count) {
    return QStringLiteral("%1/%2").arg(currentIndex + 1).arg(count);
}

QRectF fittedRect(const QSizeF& src, const QRectF& box, BoxFit fit, double ax, double ay) {
    if (src.isEmpty() || box.isEmpty())
        return {};
    const double sx = box.width() / src.width(), sy = box.height() / src.height();
    double scale = 1;
    QSizeF out;
    switch (fit) {
    case BoxFit::fill:
        out = box.size();
        break;
    case BoxFit::contain:
        scale = std::min(sx, sy);
        break;
    case BoxFit::cover:
        scale = std::max(sx, sy);
        break;
    case BoxFit::fitWidth:
        scale = sx;
        break;
    case BoxFit::fitHeight:
        scale = sy;
        break;
    case BoxFit::none:
        scale = 1;
        break;
    case BoxFit::scaleDown:
        scale = std::min(1.0, std::min(sx, sy));
        break;
    }
    if (fit != BoxFit::fill)
        out = src * scale;
    // Alignment -1, 0 and 1 mean start, centre and end. A 200x100 source contained in a 100x100
    // box scales by 0.5 to 100x50, and ay 0 puts it at 50 * 1 / 2 = 25 below the top.
    const double x = box.left() + (box.width() - out.width()) * (ax + 1) / 2;
    const double y = box.top() + (box.height() - out.height()) * (ay + 1) / 2;
    return QRectF(QPointF(x, y), out);
}
