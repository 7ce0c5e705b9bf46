// render_card <document.json> <out.png> [--scale S] [--fonts DIR] [--level N]
// Draws a card document with the same painters as the editor and its exports. Relative picture
// paths are read from the document's folder; --fonts registers every font file of DIR under its
// file name (the name the documents use as fontFamily).
#include "common/base/allocator_tuning.h"
#include "model/vuvorozo/card_document_reader.h"
#include "widget/dynamic_box/render/element_renderer.h"
#include "widget/dynamic_box/render/png_encoder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QThread>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

int main(int argc, char** argv) {
    // A card's element rasters (a few hundred KB each) come and go by the hundred: kept in the heap,
    // the next raster reuses the pages of the last, as in the app.
    AllocatorTuning::apply();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStringList positional;
    double scale = 1;
    int level = 1;
    QString fontDir;
    bool timing = false;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        const bool valued = i + 1 < argc;
        if (a == QLatin1String("--scale") && valued)
            scale = QString::fromLocal8Bit(argv[++i]).toDouble();
        else if (a == QLatin1String("--fonts") && valued)
            fontDir = QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--level") && valued)
            level = QString::fromLocal8Bit(argv[++i]).toInt();
        else if (a == QLatin1String("--timing"))
            timing = true;
        else
            positional << a;
    }
    if (positional.size() != 2 || !(scale > 0) || scale > 16) {
        std::fprintf(stderr, "usage: render_card <document.json> <out.png> [--scale S] [--fonts DIR]\n");
        return 2;
    }
    // The document is read while Qt starts: neither needs the other. Qt takes the first thread that
    // makes a QObject for its main thread; the reader's QFile must not win that race.
    QThread::currentThread();
    bool readable = false;
    std::optional<decltype(CardDocumentReader::read(QByteArray()))> doc;
    std::thread reader([&] {
        QFile in(positional[0]);
        readable = in.open(QIODevice::ReadOnly);
        if (readable)
            doc = CardDocumentReader::read(in.readAll());
    });
    QGuiApplication app(argc, argv);
    // fontconfig reads every installed font the first time any font is asked for. Done here while
    // the document is read, not by the first text with every layer worker waiting on it.
    QThreadPool::globalInstance()->start([] { QFontDatabase::families(); });
    reader.join();
    if (!readable || !doc->ok()) {
        if (!readable)
            std::fprintf(stderr, "cannot read %s\n", qPrintable(positional[0]));
        else
            std::fprintf(stderr, "%s: %s\n", qPrintable(doc->message), qPrintable(doc->detail));
        QThreadPool::globalInstance()->waitForDone(); // the font database goes with the application
        return 1;
    }
    const QString outPath = QFileInfo(positional[1]).absoluteFilePath();

    RenderContext ctx;
    ctx.scale = scale;
    if (!fontDir.isEmpty()) {
        const QDir dir(fontDir);
        for (const QFileInfo& f : dir.entryInfoList({"*.ttf", "*.otf", "*.ttc"}, QDir::Files)) {
            const int id = QFontDatabase::addApplicationFont(f.absoluteFilePath());
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                ctx.fontFamilies.insert(f.completeBaseName(), families.first());
        }
    }
    QDir::setCurrent(QFileInfo(positional[0]).absolutePath());

    QElapsedTimer timer;
    timer.start();
    const QImage image = CardRenderer::render(*doc->value, ctx);
    const qint64 drawn = timer.nsecsElapsed();
    timer.restart();
    if (!PngEncoder::write(image, outPath, level)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(outPath));
        QThreadPool::globalInstance()->waitForDone();
        return 1;
    }
    const qint64 encoded = timer.nsecsElapsed();
    if (timing)
        std::printf("draw %.1f ms, encode %.1f ms\n", drawn / 1e6, encoded / 1e6);
    // The file is written and committed: the system takes the process's memory back at once, so
    // the caches, fonts and pools are not torn down piece by piece first.
    std::fflush(stdout);
    std::_Exit(0);
}
