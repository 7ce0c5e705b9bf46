/*
 * Checks picture cropping at three levels: the plain geometry, the logic that reads a picture and
 * cuts it, and the page that hands the cut to its caller. The geometry cases pass numbers or an
 * in-memory image straight to CropGeometry and need no window. The other two write a real picture
 * to a temporary directory and wait with QTRY checks, because the picture may become ready only
 * after the event loop has run. The page case needs its window and overlay host before it opens
 * anything.
 */
#include "common/base/get.h"
#include "common/base/overlay_host.h"
#include "page_window.h"
#include "test_kit.h"
#include "widget/crop/crop_geometry.h"
#include "widget/crop/crop_image_page.h"

#include <QAbstractButton>
#include <QTemporaryDir>

namespace {
// Returns the path of a single-colour PNG. The name is fixed, so a second call with the same
// directory replaces the first picture, and the directory object must outlive each use of the path
// because its destructor removes the files.
QString writePicture(const QTemporaryDir& dir, QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(200, 40, 40));
    const QString path = dir.filePath(QStringLiteral("photo.png"));
    img.save(path);
    return path;
}
} // namespace

class TstCropImage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Get::removeAll(); }

    void initialAreaIsTheLargestOfTheRatio_data() {
        QTest::addColumn<QSizeF>("image");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QRectF>("area");
        QTest::newRow("square in landscape") << QSizeF(400, 300) << 1.0 << QRectF(50, 0, 300, 300);
        QTest::newRow("circle asks for a square") << QSizeF(400, 300) << 0.0 << QRectF(50, 0, 300, 300);
        // A ratio is width over height: 300 wide at 1.5 gives 200 high, and the spare 400 is split
        // evenly, so the top is at 200.
        QTest::newRow("background in portrait") << QSizeF(300, 600) << 1.5 << QRectF(0, 200, 300, 200);
        QTest::newRow("background in landscape") << QSizeF(600, 200) << 1.5 << QRectF(150, 0, 300, 200);
    }
    void initialAreaIsTheLargestOfTheRatio() {
        QFETCH(QSizeF, image);
        QFETCH(double, ratio);
        QFETCH(QRectF, area);
        QCOMPARE(CropGeometry::initialRect(image, ratio), area);
    }

    void movingAndResizingStayInsideAtTheRatio() {
        const QSizeF img(400, 300);
        // The 300-wide area can go no further right than 400 - 300 = 100, and at full picture
        // height it cannot move down at all.
        QCOMPARE(CropGeometry::moved(QRectF(50, 0, 300, 300), QPointF(500, 20), img),
                 QRectF(100, 0, 300, 300));
        // dragging the bottom-right corner far out: limited by the picture, ratio kept
        const QRectF r = CropGeometry::resized(QRectF(0, 0, 100, 50), 2, QPointF(1000, 1000), img, 2, 10);
        // The width reaches the picture's 400 first; at ratio 2 that makes 200 high, still within
        // 300.
        QCOMPARE(r, QRectF(0, 0, 400, 200));
        // dragging the top-left corner inwards: the bottom-right corner stays
        const QRectF s = CropGeometry::resized(QRectF(100, 100, 200, 100), 0, QPointF(250, 120), img, 2, 10);
        // The pointer leaves 50 by 80 to the fixed corner, which is not 2:1. The checks leave open
        // which side decides the size and pin just the corner, the ratio and a least width.
        QCOMPARE(s.bottomRight(), QPointF(300, 200));
        QCOMPARE(s.width() / s.height(), 2.0);
        QVERIFY(s.width() >= 20);
    }

    void circularCutsLeaveTheCornersClear() {
        QImage img(100, 80, QImage::Format_RGB32);
        img.fill(Qt::blue);
        // The source format has no alpha, so the clear corner must come from the cut and survive
        // encoding. Pixel (1, 1) lies about 55 from the centre, outside the radius of 40.
        const QImage round = QImage::fromData(CropGeometry::crop(img, QRectF(10, 0, 80, 80), true));
        QCOMPARE(round.size(), QSize(80, 80));
        QCOMPARE(qAlpha(round.pixel(1, 1)), 0);
        QCOMPARE(round.pixelColor(40, 40), QColor(Qt::blue));
        const QImage rect = QImage::fromData(CropGeometry::crop(img, QRectF(0, 10, 50, 20), false));
        QCOMPARE(rect.size(), QSize(50, 20));
        QCOMPARE(qAlpha(rect.pixel(0, 0)), 255);
    }

    void finishBeforeThePictureIsReadDoesNothing() {
        QTemporaryDir dir;
        CropImageLogic logic(writePicture(dir, QSize(400, 300)), std::nullopt);
        int finished = 0;
        logic.onFinished = [&](const QByteArray&) { ++finished; };
        // pressed while the picture is not read yet (the read may finish at once on a fast disk)
        logic.finish();
        QVERIFY(!logic.state.viewReady);
        logic.onInit();
        QCOMPARE(logic.state.ratio, 1.0);
        QTRY_VERIFY(logic.state.viewReady);
        // Gives a finish that was remembered from before the read time to show up; the early press
        // must be dropped, not carried out later.
        QTest::qWait(20);
        QCOMPARE(finished, 0);
        QVERIFY(!logic.state.croppedBytes);
    }

    void pageClosesWithTheCutOrWithNothing() {
        testkit::PageWindow window(QSize(1280, 812));
        OverlayHost* host = window.overlays();
        QTemporaryDir dir;
        const QString file = writePicture(dir, QSize(400, 300));

        // The outer optional tells whether the callback ran, the inner one whether it brought
        // bytes, so closing without a cut differs from no answer yet.
        std::optional<std::optional<QByteArray>> result;
        CropImagePage* page =
            CropImagePage::open(file, 1.5, [&](std::optional<QByteArray> b) { result = b; });
        QVERIFY(page);
        QTRY_VERIFY(page->cropView());
        QTest::mouseClick(page->finishButton(), Qt::LeftButton);
        QTRY_VERIFY(result.has_value());
        QVERIFY(result->has_value());
        // 400 / 1.5 is 266.67, which rounds to 267 rows.
        QCOMPARE(QImage::fromData(**result).size(), QSize(400, 267));
        QTRY_VERIFY(!host->hasOverlay());

        // the back step: no result
        result.reset();
        CropImagePage::open(file, std::nullopt, [&](std::optional<QByteArray> b) { result = b; });
        QVERIFY(host->hasOverlay());
        host->dismissTop();
        // Checked without waiting: the callback has to run inside dismissTop.
        QVERIFY(result.has_value());
        QVERIFY(!result->has_value());
    }
};

MIVORA_TEST(TstCropImage)
#include "tst_crop_image.moc"
