/*
 * Turns a text into a black-on-white QR picture and returns it as PNG bytes built in memory.
 */
#include "service/qr_image.h"

#include <QBuffer>
#include <QImage>

#include <qrencode.h>

#include <stdexcept>

namespace mivora::service {

std::string QrImage::png(const std::string& text, int pixelsPerModule) {
    // Version 0 lets the library pick the smallest symbol that holds the text.
    QRcode* code = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M);
    if (!code)
        throw std::runtime_error("QR encoding failed");
    const int margin = 4;
    // A 21-module code at 6 pixels per module gives (21 + 8) * 6 = 174 pixels a side.
    const int size = (code->width + 2 * margin) * pixelsPerModule;
    QImage image(size, size, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Only the lowest bit of a byte says whether the module is dark.
            if (!(code->data[y * code->width + x] & 1))
                continue;
            for (int dy = 0; dy < pixelsPerModule; ++dy) {
                // QImage pads its rows to four bytes, so each row is reached through scanLine and
                // not by multiplying with size.
                uchar* line = image.scanLine((y + margin) * pixelsPerModule + dy);
                for (int dx = 0; dx < pixelsPerModule; ++dx)
                    line[(x + margin) * pixelsPerModule + dx] = 0;
            }
        }
    }
    QRcode_free(code);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

} // namespace mivora::service
