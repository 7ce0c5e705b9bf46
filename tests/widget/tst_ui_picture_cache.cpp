/*
 * Checks that UiPictureCache decodes or draws a picture once and then hands out the kept one, for
 * bitmaps, packaged SVGs and SVG bytes passed in by the caller. Two kinds of comparison work
 * together: equal cacheKey values prove that two images share the same pixel data, while comparing
 * the images proves that the content matches an uncached decode or drawing. The cache is shared by
 * the whole process, so it is emptied before each test.
 */
#include "test_kit.h"

#include "common/base/work_pools.h"
#include "widget/ui_assets.h"
#include "widget/ui_load_image.h"
#include "widget/ui_picture_cache.h"

#include <QThreadPool>
#include <QtConcurrent>

namespace {
const QString kPng = QString::fromLatin1(UiAssets::kImagePlaceholder);
const QString kSvg = QString::fromLatin1(UiAssets::kIconClose);
// Must name no packaged file, as the missing-picture test depends on it.
const QString kMissing = QStringLiteral("assets/images/svg/no_such_icon.svg");
} // namespace

class TestUiPictureCache : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function, so the first ask in a test is a true miss and
    // the tests don't depend on their order.
    void init() { UiPictureCache::clear(); }

    // decoded and drawn once: a second ask hands out the same pixels, not a copy
    void picturesAreMadeOnceAndShared() {
        const QImage png = UiPictureCache::asset(kPng);
        QCOMPARE(png, QImage::fromData(UiAssets::bytes(kPng)));
        // A second decode would have equal pixels but a new cacheKey, so comparing the images
        // alone could not prove sharing.
        QCOMPARE(UiPictureCache::asset(kPng).cacheKey(), png.cacheKey());

        const QImage icon = UiPictureCache::svg(kSvg, QSize(30, 30), QColor(Qt::red), 2);
        // The size counts device pixels: with ratio 2 the image stays 30 by 30 and is not enlarged
        // to 60 by 60.
        QCOMPARE(icon.size(), QSize(30, 30));
        QCOMPARE(icon.devicePixelRatio(), 2.0);
        QCOMPARE(UiPictureCache::svg(kSvg, QSize(30, 30), QColor(Qt::red), 2).cacheKey(), icon.cacheKey());

        const QImage scaled = UiPictureCache::assetScaled(kPng, QSize(24, 24));
        QCOMPARE(scaled.size(), QSize(24, 24));
        QCOMPARE(UiPictureCache::assetScaled(kPng, QSize(24, 24)).cacheKey(), scaled.cacheKey());
    }

    // size, tint and pixel ratio each make their own picture, drawn as the uncached drawing is
    void everyVariantIsItsOwnPicture() {
        const QImage plain = UiPictureCache::svg(kSvg, QSize(24, 24));
        QCOMPARE(plain, UiLoadImage::renderSvg(UiAssets::bytes(kSvg), QSize(24, 24)));
        const QImage red = UiPictureCache::svg(kSvg, QSize(24, 24), QColor(Qt::red));
        QCOMPARE(red, UiLoadImage::renderSvg(UiAssets::bytes(kSvg), QSize(24, 24), QColor(Qt::red)));
        QVERIFY(red != plain);
        QVERIFY(UiPictureCache::svg(kSvg, QSize(24, 24), QColor(Qt::blue)) != red);
        QCOMPARE(UiPictureCache::svg(kSvg, QSize(48, 48)).size(), QSize(48, 48));
        QCOMPARE(UiPictureCache::svg(kSvg, QSize(24, 24), std::nullopt, 2).devicePixelRatio(), 2.0);
        // Asked after the ratio 2 variant of the same size, so a key without the ratio, or a ratio
        // set on the shared image, would show up here.
        QCOMPARE(UiPictureCache::svg(kSvg, QSize(24, 24)).devicePixelRatio(), 1.0);
        // an empty size is the drawing's own (its view box)
        QCOMPARE(UiPictureCache::svgSize(kSvg), std::optional<QSize>(QSize(24, 24)));
        QCOMPARE(UiPictureCache::svg(kSvg, QSize()).size(), QSize(24, 24));
    }

    void missingPicturesStayMissing() {
        QVERIFY(UiPictureCache::asset(kMissing).isNull());
        // The repeat matters: whatever the first failed ask left in the cache must still come back
        // as a null image.
        QVERIFY(UiPictureCache::asset(kMissing).isNull());
        QVERIFY(!UiPictureCache::svgSize(kMissing));
        QVERIFY(UiPictureCache::svg(kMissing, QSize(16, 16)).isNull());
        QVERIFY(!UiPictureCache::svgDataSize(QStringLiteral("broken"), QByteArray("<svg")));
    }

    // a downloaded SVG is kept under its own key, apart from a packaged one of the same name
    void downloadedSvgsKeepTheirBytes() {
        // There is no view box here, so the size of 10 by 20 comes from width and height.
        const QByteArray square = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20">)"
                                  R"(<rect width="10" height="20" fill="#00ff00"/></svg>)";
        QCOMPARE(UiPictureCache::svgDataSize(kSvg, square), std::optional<QSize>(QSize(10, 20)));
        const QImage drawn = UiPictureCache::svgData(kSvg, square, QSize(10, 20));
        QCOMPARE(drawn.pixelColor(5, 10), QColor(0, 255, 0));
        // The packaged icon is asked for last, at the same name and size. If both kinds shared a
        // key, this would return the green picture just kept.
        QVERIFY(UiPictureCache::svg(kSvg, QSize(10, 20)) != drawn);
    }

    void workersShareOnePicture() {
        // Only the number of entries matters: 32 jobs whose zero values the lambda ignores.
        QList<int> jobs(32);
        // Blocks until all the jobs are done, so the ask after it finds a picture already kept.
        const QList<qint64> keys = QtConcurrent::blockingMapped(WorkPools::cpu(), jobs, [](int) {
            return UiPictureCache::svg(kSvg, QSize(64, 64), QColor(Qt::red)).cacheKey();
        });
        // racing first draws may each draw it, but later asks all get the kept one
        const qint64 kept = UiPictureCache::svg(kSvg, QSize(64, 64), QColor(Qt::red)).cacheKey();
        // The kept key must be one a worker received. A new one would mean the picture was drawn
        // yet again after the race.
        QVERIFY(keys.contains(kept));
        QCOMPARE(UiPictureCache::svg(kSvg, QSize(64, 64), QColor(Qt::red)),
                 UiLoadImage::renderSvg(UiAssets::bytes(kSvg), QSize(64, 64), QColor(Qt::red)));
    }
};

MIVORA_TEST(TestUiPictureCache)
#include "tst_ui_picture_cache.moc"
