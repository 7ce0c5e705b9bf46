// What drawing a card reads from the document (the reader, outline geometry, mask paths, colours)
// works on worker threads with no session, preferences or theme set up.
#include "common/base/get.h"
#include "common/global/global_bloc.h"
#include "common/service/sp_service.h"
#include "model/vuvorozo/card_document_reader.h"
#include "test_kit.h"
#include "widget/dynamic_box/geometry/box_geometry.h"
#include "widget/dynamic_box/geometry/collage_rotation_image_utils.h"
#include "widget/dynamic_box/geometry/svg_path_parser.h"
#include "widget/dynamic_box/render/render_context.h"

#include <QFile>
#include <atomic>
#include <thread>

namespace {

// A file that can't be opened yields an empty array rather than an error, so a caller has to check
// for emptiness before treating the bytes as a document.
QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(MIVORA_TEST_DATA_DIR "/card/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hex digits with alpha first and no leading '#': an opaque 0xFF123456 becomes "ff123456", the
// form the test searches for in the summary.
QString rgb(const QColor& c) {
    return QString::number(c.rgba(), 16);
}

// One pass over the document as a painter would make it, summed up as text.
QString drawPass(const QByteArray& bytes, const RenderContext& ctx) {
    auto read = CardDocumentReader::read(bytes);
    // A failed read becomes ordinary summary text, so on a worker thread it counts as a
    // difference, and the test thread can recognise it by its prefix.
    if (!read.ok())
        return QStringLiteral("read failed: ") + read.detail;
    const CardTemplateEntity& doc = *read.value;
    // The fixed "#bad" goes through the same lookup as the document's colours, which puts a colour
    // in the summary that doesn't depend on the fixture.
    QStringList out{rgb(ctx.color(doc.backgroundColor)), rgb(ctx.color(QStringLiteral("#bad")))};
    if (doc.gradient)
        for (const QString& c : *doc.gradient)
            out << rgb(ctx.color(c));
    for (const WidgetRef& w : doc.widgets) {
        if (w->textWidget)
            out << rgb(ctx.color(w->textWidget->fontColor)) << rgb(ctx.color(w->textWidget->fontStrokeColor));
        if (w->cornerPoint) {
            // Needs at least one corner, since the last one is turned about the first. The polygon
            // test below takes a point that is itself a vertex, a border case where only the same
            // answer on every pass matters.
            const std::vector<QPointF> corners = BoxGeometry::toPoints(*w->cornerPoint);
            const QPointF turned =
                BoxGeometry::rotatePoint(corners.back(), corners[0].x(), corners[0].y(), 0.5);
            out << QStringLiteral("%1,%2").arg(turned.x()).arg(turned.y())
                << QString::number(BoxGeometry::isPointInPolygon(corners.back(), corners));
        }
        const QSizeF box =
            CollageRotationImageUtils::rotationSize(QSizeF(w->width, w->height), w->rotationAngle);
        out << QStringLiteral("%1x%2").arg(box.width()).arg(box.height());
        if (w->clipPath && !w->clipPath->empty()) {
            QStringList paths(w->clipPath->begin(), w->clipPath->end());
            auto mask = SvgPathParser::unite(paths);
            out << (mask ? QStringLiteral("%1").arg(mask->boundingRect().width())
                         : QStringLiteral("no mask"));
        }
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

class TstDrawingInputs : public QObject {
    Q_OBJECT
private slots:
    void readsNoSessionOnEightThreads() {
        QVERIFY(!Get::isRegistered<GlobalBloc>());
        QVERIFY(!Get::isRegistered<SpService>());
        const QByteArray bytes = fixture("full_card.json");
        QVERIFY(!bytes.isEmpty());
        RenderContext ctx;
        ctx.fallbackColor = QColor::fromRgba(0xFF123456);

        // One pass on the test thread comes first and serves as the baseline for the workers.
        const QString expected = drawPass(bytes, ctx);
        QVERIFY2(!expected.startsWith(QLatin1String("read failed")), qPrintable(expected));
        QVERIFY(expected.contains(QLatin1String("ff123456"))); // the fallback, not a theme colour

        // Workers only count mismatches: a QVERIFY inside the lambda would return from the lambda,
        // not from the test.
        std::atomic<int> differing{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 50; ++i)
                    if (drawPass(bytes, ctx) != expected)
                        ++differing;
            });
        // The threads hold references to locals of this test, so they must end before it returns.
        // Joining also makes the count final before it is compared.
        for (std::thread& t : threads)
            t.join();
        QCOMPARE(differing.load(), 0);
        // Asked again after the 8 x 50 passes, to show that none of them registered it on demand.
        QVERIFY(!Get::isRegistered<GlobalBloc>());
    }
};

MIVORA_TEST(TstDrawingInputs)
#include "tst_drawing_inputs.moc"
