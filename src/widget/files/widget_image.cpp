/*
 * Renders a widget and its children into a transparent image and encodes it as PNG, with no result
 * for unusable input or a failed encode.
 */
#include "widget/files/widget_image.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cmath>

std::optional<QByteArray> WidgetImage::getImageData(QWidget* boundary, double pixelRatio) {
    // The negated comparison also rejects NaN; infinity would pass it, hence isfinite.
    if (!boundary || boundary->size().isEmpty() || !(pixelRatio > 0) || !std::isfinite(pixelRatio))
        return std::nullopt;
    // Rounded up so the last partial pixel is kept: 101 at ratio 1.5 gives 152.
    const QSize pixels(int(std::ceil(boundary->width() * pixelRatio)),
                       int(std::ceil(boundary->height() * pixelRatio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    {
        // The scope ends the painter before the image is saved. DrawChildren alone leaves out the
        // widget's own window background.
        QPainter painter(&image);
        boundary->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}
