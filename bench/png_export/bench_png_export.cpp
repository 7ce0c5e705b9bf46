// bench_png_export --prepare DIR: writes DIR/card.json, a 2000 × 2000 card with 200 texts (stroke,
// shadow, gradient). bench_png_export --ours DIR RUNS: exports it as the editor's "超清保存" does
// (the capture at ×1.5, then the file written) and prints the median in ms.
#include "common/base/allocator_tuning.h"
#include "model/vuvorozo/card_document_reader.h"
#include "widget/dynamic_box/card_capture.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
const char* kPngColors[] = {"#ff3366", "#3366ff", "#33cc99", "#ffaa00", "#9933ff"};

CardTemplateEntity pngExportCard() {
    CardTemplateEntity doc;
    doc.width = 2000;
    doc.height = 2000;
    doc.backgroundColor = QStringLiteral("#faf6ee");
    doc.backgroundOpacity = 1;
    for (int i = 0; i < 200; ++i) {
        Widgets e(2000 + i, WidgetType::text);
        // Four columns 490 apart and fifty rows 39 apart. The last text, i = 199, starts at 1490,
        // 1931 and ends at 1970, 1971, inside the card. Rows are one unit closer than the texts
        // are high, so neighbours overlap slightly.
        e.x = 20 + (i % 4) * 490;
        e.y = 20 + (i / 4) * 39;
        e.width = 480;
        e.height = 40;
        TextWidget t(QStringLiteral("第%1行 歌词 Lyric %1").arg(i), TextAxis::horizontal, 30);
        t.fontFamily = QStringLiteral("Noto Sans CJK SC");
        t.fontBold = i % 2 == 0;
        // The offset of 2 modulo 5 means the two colours always differ: i = 4 takes entries 4 and
        // 1.
        t.gradient = std::vector<QString>{kPngColors[i % 5], kPngColors[(i + 2) % 5]};
        // 37 and 180 share no factor, so the first 180 texts each get their own angle; i = 5 gives
        // 185 % 180 = 5.
        t.gradientDegree = (i * 37) % 180;
        t.fontStrokeWidth = 2;
        t.fontStrokeColor = QStringLiteral("#ffffff");
        t.fontShadow = std::vector<FontShadow>{FontShadow{"#000000", 0.5, 3, 3, 4}};
        e.textWidget = t;
        doc.widgets.push_back(e);
    }
    return doc;
}
} // namespace

int main(int argc, char** argv) {
    AllocatorTuning::apply(); // as the app starts
    // A platform chosen by the caller is kept; the default has to be in place before the
    // application is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("--prepare")) {
        QSaveFile out(args[2] + QStringLiteral("/card.json"));
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        out.write(QByteArray::fromStdString(pngExportCard().toJson().dump()));
        // commit fails if an earlier write failed, so the unchecked write above is covered, and
        // card.json is replaced only by a complete file.
        return out.commit() ? 0 : 1;
    }
    if (args.size() < 4 || args[1] != QLatin1String("--ours")) {
        std::fprintf(stderr, "usage: bench_png_export --prepare DIR | --ours DIR RUNS\n");
        return 2;
    }
    QFile in(args[2] + QStringLiteral("/card.json"));
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    // Read and parsed once before the loop, so the timings hold no parsing.
    const auto doc = CardDocumentReader::read(in.readAll());
    if (!doc.ok())
        return 1;
    // Text that is not a number converts to 0 and becomes one run.
    const int runs = std::max(1, args[3].toInt());
    std::vector<double> times;
    QSize size;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray png = QCoro::waitFor(CardCapture::png(*doc.value, RenderContext{}, 1.5));
        QSaveFile out(args[2] + QStringLiteral("/ours.png"));
        // The write and the commit belong to the measured export. A short write or failed commit
        // ends the program without printing a median.
        if (png.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(png) != png.size() || !out.commit())
            return 1;
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Decoded after the time is stored, so reading back the size costs the measurement
        // nothing.
        size = QImage::fromData(png, "PNG").size();
    }
    std::sort(times.begin(), times.end());
    // With an even number of runs this is the upper of the two middle times: four runs print the
    // third smallest.
    std::printf("ours_ms %.1f\nsize %dx%d\n", times[times.size() / 2], size.width(), size.height());
    return 0;
}
