/*
 * Checks the image CollageRenderer::render makes from a snapshot of a DesktopCollageLogic: its
 * size, the colours of chosen pixels, the size asked of the picture loader, and what comes out
 * when there is little or nothing to draw. A test sets up the logic first and takes the snapshot
 * after its last change, then passes it to render with a ratio and, in one case, a loader of its
 * own. Expected colours and sizes follow from the 750 x 1000 canvas.
 */
#include "collage_harness.h"
#include "model/collage/collage_template_helper.h"
#include "page/tool/collage/render/collage_renderer.h"
#include "page/tool/desktop_collage/desktop_collage_logic.h"
#include "test_kit.h"

#include <QTemporaryDir>

using namespace collagetest;

namespace {

// Two stacked halves (2_6) on a 750 x 1000 canvas, a red picture in the upper one.
struct Stacked {
    Fakes fakes;
    DesktopCollageLogic logic{fakes.deps()};
    QTemporaryDir dir;
    QString red;
    // The steps depend on each other: the template entity is written through after onInit, and
    // cell 0 gets its picture after the template change has set the two-cell layout. The recorded
    // 400 x 300 matches the file on disk.
    Stacked() {
        logic.onInit();
        logic.state().templateEntity->scaleEntity = ScaleEntity{750, 1000, 72, 96, QStringLiteral("3:4")};
        logic.onTemplateChanged(CollageTemplateHelper::layoutEntitiesAtImageCount(2)[5], IndexPath{0, 5});
        QImage img(400, 300, QImage::Format_RGB32);
        img.fill(Qt::red);
        red = dir.filePath(QStringLiteral("red.png"));
        img.save(red);
        logic.cells.at(0).imageEntity = CollageImageEntity{red, 400, 300};
    }
    CollageTemplateEntity& doc() { return *logic.state().templateEntity; }
};

bool close(QColor a, QColor b, int tolerance = 2) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TestCollageRenderer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rendersAtTheTemplateSizeTimesTheRatio() {
        Stacked s;
        const QImage out = CollageRenderer::render(CollageRenderer::snapshot(s.logic, Qt::white), 1.5);
        QCOMPARE(out.size(), QSize(1125, 1500));
        // At ratio 1.5 each half is 1125 x 750, so y 300 lies in the upper cell and y 1200 in the
        // lower.
        QVERIFY(close(out.pixelColor(562, 300), Qt::red));
        // the empty cell: white under a faint blue
        const QColor empty = out.pixelColor(562, 1200);
        QVERIFY(empty.red() >= 245 && empty.blue() >= empty.red());
    }

    void usesTheFittedStateOfEachCell() {
        Stacked s;
        CollageItemLayoutEntity& cell = s.logic.cells.at(0);
        layOut(cell, {750, 500}, *s.fakes.timer);
        s.logic.didSelectedItemAtId(0);
        s.logic.setScale(-0.5); // never below the cover
        s.logic.changeWidgetTransparency(0.5);
        const QImage out = CollageRenderer::render(CollageRenderer::snapshot(s.logic, Qt::white), 1);
        const QColor c = out.pixelColor(375, 250);
        // Half-transparent red over the white background keeps red at 255 and brings green and
        // blue to about 128.
        QVERIFY2(close(c, QColor(255, 128, 128), 3), qPrintable(c.name()));
    }

    void backgroundFrameAndCorners() {
        Stacked s;
        s.doc().gradient = std::vector<QString>{QStringLiteral("#ff0000"), QStringLiteral("#0000ff")};
        s.doc().backgroundColor = QStringLiteral("#00ff00"); // hidden by the gradient
        s.doc().padding = 20.0;
        s.doc().radius = 10.0; // 37.5 on 750
        // Without its picture, cell 0 shows the empty fill that the last check looks for.
        s.logic.cells.at(0).imageEntity.reset();
        const QImage out = CollageRenderer::render(CollageRenderer::snapshot(s.logic, Qt::white), 1);
        QVERIFY(close(out.pixelColor(0, 500), Qt::red, 3));
        QVERIFY(close(out.pixelColor(749, 500), Qt::blue, 3));
        QVERIFY(out.pixelColor(375, 10).green() < 10); // frame: background, no cell
        // The cell starts at (20, 20) and its corner arc is centred at (57.5, 57.5). (23, 23) is
        // about 49 away, beyond the 37.5 radius, so only the gradient shows. Red to blue holds no
        // green, so any green at (60, 60) comes from the cell's fill.
        QVERIFY(out.pixelColor(23, 23).green() < 10);  // outside the rounded corner
        QVERIFY(out.pixelColor(60, 60).green() > 0);   // inside the empty cell's faint fill
    }

    void picturesAreDecodedAtMostTwiceTheirDrawnSize() {
        Stacked s;
        QSize asked;
        // Notes the size limit render passes, then decodes as usual. Only cell 0 has a picture, so
        // no other request can overwrite it.
        const auto loader = [&](const QString& path, const QSize& max) {
            asked = max;
            return CollageRenderer::loadLocal(path, max);
        };
        CollageRenderer::render(CollageRenderer::snapshot(s.logic, Qt::white), 1.5, loader);
        QCOMPARE(asked, QSize(2250, 1688)); // cover 750 x 562.5, x 1.5 x 2
        QVERIFY(CollageRenderer::loadLocal(QStringLiteral("/nonexistent.png"), {10, 10}).isNull());
        QVERIFY(CollageRenderer::loadLocal(QStringLiteral("https://example.com/a.png"), {10, 10}).isNull());
        // The limit is a box to fit in, with the ratio kept: 400 x 300 shrinks by 10 to 40 x 30.
        QCOMPARE(CollageRenderer::loadLocal(s.red, {40, 40}).size(), QSize(40, 30));
    }

    void nothingToDrawGivesNoCrash() {
        CollageRenderInput empty;
        QCOMPARE(CollageRenderer::render(empty, 1).size(), QSize(750, 1000));
        QVERIFY(CollageRenderer::render(empty, 0).isNull());
        Stacked s;
        s.logic.cells.at(0).imageEntity = CollageImageEntity{QStringLiteral("/nonexistent.png"), 100, 100};
        // The file exists here but its recorded size is zero, so no cover scale can be derived
        // from it.
        s.logic.cells.at(1).imageEntity = CollageImageEntity{s.red, 0, 0};
        QCOMPARE(CollageRenderer::render(CollageRenderer::snapshot(s.logic, Qt::white), 1).size(),
                 QSize(750, 1000));
    }
};
MIVORA_TEST(TestCollageRenderer)
#include "tst_collage_renderer.moc"
