/*
 * Resolves a path by trying sources in a fixed order: built-in icons, the drawn placeholder, Qt
 * resources, GeneratedAssets, then files on disk. The first source that has the path wins, so a
 * file on disk cannot replace a built-in picture.
 */
#include "widget/ui_assets.h"

#include "widget/generated_assets.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {
const char* kCloseSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M4 4L20 20M20 4L4 20" )"
    R"(stroke="#333333" stroke-width="2.4" stroke-linecap="round" fill="none"/></svg>)";
const char* kTrueSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M3 12.5L9.5 19L21 5.5" )"
    R"(stroke="#333333" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round" fill="none"/></svg>)";

QByteArray placeholderPng() {
    // a mountain-and-sun glyph in light grey
    QImage img(96, 96, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before drawing.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor grey(0xD5, 0xD5, 0xDA);
    p.setPen(QPen(grey, 5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(10, 18, 76, 60), 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(grey);
    p.drawEllipse(QPointF(64, 36), 7, 7);
    QPainterPath hill;
    hill.moveTo(16, 72);
    hill.lineTo(38, 44);
    hill.lineTo(54, 62);
    hill.lineTo(64, 52);
    hill.lineTo(80, 72);
    hill.closeSubpath();
    p.drawPath(hill);
    // The painter has to finish before the image is saved.
    p.end();
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}
} // namespace

QByteArray UiAssets::bytes(const QString& path) {
    // Refuses paths that could climb out of the base folders; a name such as a..b.png is turned
    // away as well.
    if (path.isEmpty() || path.contains(QLatin1String("..")))
        return {};
    if (path == QLatin1String(kIconClose))
        return kCloseSvg;
    if (path == QLatin1String(kIconTrue))
        return kTrueSvg;
    if (path == QLatin1String(kImagePlaceholder)) {
        // Drawn on the first request and kept, so later calls skip the painting and encoding.
        static const QByteArray png = placeholderPng();
        return png;
    }
    // pictures compiled into the program by the page families
    if (QFile res(QStringLiteral(":/") + path); res.open(QIODevice::ReadOnly))
        return res.readAll();
    // An empty result means not found here, and the search goes on to the disk.
    if (QByteArray drawn = GeneratedAssets::bytes(path); !drawn.isEmpty())
        return drawn;
    // The program's own folder comes before the working directory, so its copy wins when both have
    // the file.
    for (const QString& base : {QCoreApplication::applicationDirPath(), QDir::currentPath()}) {
        QFile f(base + QLatin1Char('/') + path);
        if (f.open(QIODevice::ReadOnly))
            return f.readAll();
    }
    return {};
}
