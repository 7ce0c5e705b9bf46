// Writes the layout pickers' thumbnails, one SVG per layout of the table ("N_k.svg"), into the
// folder given as the only argument. Run by the build, so the pictures always match the table.
#include "model/collage/collage_template_helper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>

namespace {

constexpr double kSize = 60;     // the picture's side
constexpr double kFrame = 2;     // outer frame
constexpr double kHalfGap = 1.5; // half the gap between neighbouring cells
constexpr const char* kCellColour = "#C9D2E3";

QByteArray svgOf(const CollageLayoutEntity& layout) {
    QString out;
    QTextStream s(&out);
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kSize << "\" height=\"" << kSize
      << "\" viewBox=\"0 0 " << kSize << ' ' << kSize << "\">\n";
    const std::vector<QRectF> rects = CollageTemplateHelper::cellRectsOnUnitSquare(layout);
    // With a side of 60 and a frame of 2 on both sides, the unit square is spread over 56.
    const double inner = kSize - 2 * kFrame;
    for (const CollageItemLayoutEntity& cell : layout.itemLayouts) {
        // The id is used as an index, so a layout's cell ids must count from 0 and stay within
        // rects.
        const QRectF& r = rects[static_cast<std::size_t>(cell.id)];
        // Only flagged sides are pulled in. For two equal columns flagged on their shared side,
        // the left cell ends at 2 + 28 - 1.5 = 28.5 and the right one starts at 31.5, leaving a
        // gap of 3.
        double left = kFrame + r.left() * inner + (cell.marginLeft ? kHalfGap : 0);
        double top = kFrame + r.top() * inner + (cell.marginTop ? kHalfGap : 0);
        double right = kFrame + r.right() * inner - (cell.marginRight ? kHalfGap : 0);
        double bottom = kFrame + r.bottom() * inner - (cell.marginBottom ? kHalfGap : 0);
        s << QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"2\" fill=\"%5\"/>\n")
                 .arg(left, 0, 'f', 2)
                 .arg(top, 0, 'f', 2)
                 .arg(right - left, 0, 'f', 2)
                 .arg(bottom - top, 0, 'f', 2)
                 .arg(QLatin1String(kCellColour));
    }
    s << "</svg>\n";
    // QTextStream buffers its output, so out may be incomplete until this flush.
    s.flush();
    return out.toUtf8();
}

// Identical content is left alone, which keeps the file's modification time and spares build steps
// that depend on it.
bool writeIfChanged(const QString& path, const QByteArray& bytes) {
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
        return true;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves the old file in place.
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: collage_thumbnail_tool <output folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // mkpath also succeeds when the folder already exists, so repeated runs pass.
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const auto table = CollageTemplateHelper::layoutEntities();
    for (std::size_t section = 0; section < table.size(); ++section) {
        for (std::size_t k = 0; k < table[section].size(); ++k) {
            // Sections are numbered from 2 and layouts from 1, so the very first file is 2_1.svg.
            const QString name = QStringLiteral("%1_%2.svg").arg(section + 2).arg(k + 1);
            // The first failure ends the run with exit code 1; thumbnails written before it
            // remain.
            if (!writeIfChanged(dir + QLatin1Char('/') + name, svgOf(table[section][k]))) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
                return 1;
            }
        }
    }
    return 0;
}
