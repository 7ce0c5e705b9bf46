/*
 * Checks the card's picture and video commands: fitting an element to a mask, drawing the mask
 * overlay, adding and replacing media, cutting out a picture and leaving the crop editor. Most
 * tests build a Harness around a small document, put CommandFakes behind its logic where files or
 * requests are involved, wait for the command's task and then inspect the element, the video
 * controllers, the messages and the steps. Several change the selection or the list while a
 * request is running, to show that a result belongs to the element the command started on and not
 * to the current selection.
 */
#include "commands_fakes.h"
#include "test_kit.h"
#include "test_wait.h"

#include <QImage>
#include <numbers>

using namespace boxtest;

namespace {
// Two half circles of radius 150 around (150, 150), so the bounding box is 300 x 300.
const QString kCircle = "M150 0 A150 150 0 1 1 150 300 A150 150 0 1 1 150 0 Z"; // aspect 1
const QString kWide = "M0 0 H100 V50 H0 Z";                                     // aspect 2

// The frame size (w, h) and the size of the video inside it (vw, vh) are separate; their ratio
// gives the visible part when cropping.
Widgets video(qint64 id, double w, double h, double vw, double vh) {
    Widgets v = element(id, WidgetType::video, 10, 20, w, h);
    v.videoWidget->width = vw;
    v.videoWidget->height = vh;
    v.videoWidget->videoLocalFile = "/ok/v.mp4";
    return v;
}
// A url marks the file as one that already lies in the cloud, which makes the video commands copy
// it instead of compressing it. Without one it counts as a local file.
FilesEntity file(const QString& path, double w, double h, std::optional<QString> url = std::nullopt) {
    FilesEntity f;
    f.file = path;
    f.width = w;
    f.height = h;
    f.duration = 12;
    f.fileUrl = url;
    return f;
}
// Adds the comparison itself, which counts as 1 for a video and 0 for anything else.
int videos(Harness& h) {
    int n = 0;
    for (const WidgetRef& w : h.s().widgetList())
        n += w->type == WidgetType::video;
    return n;
}
} // namespace

class TstCardMedia : public QObject {
    Q_OBJECT
private slots:
    void init() {
        Clock::setSource([] { return qint64(1'700'000'000'000); });
    }
    void cleanup() { Clock::setSource({}); }

    // The squares share the area from 40 to 60. Under an odd-even fill this overlap would become a
    // hole, so the point (50, 50) tells a true union from paths that are merely appended. An empty
    // list gives no shape at all.
    void overlappingPathsUnite() {
        const auto shape = DynamicBoxLogic::getClipPath({"M0 0 H60 V60 H0 Z", "M40 40 H100 V100 H40 Z"});
        QVERIFY(shape);
        QVERIFY(shape->contains(QPointF(50, 50))); // the overlap stays inside
        QCOMPARE(shape->boundingRect(), QRectF(0, 0, 100, 100));
        QVERIFY(!DynamicBoxLogic::getClipPath({}));
    }

    // The new frame is the largest one with the mask's aspect inside the old 400 x 300: aspect 1
    // is limited by the height and gives 300 x 300, aspect 2 by the width and gives 400 x 200.
    void imageFitsTheMaskAspect_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("circle") << kCircle << QSizeF(300, 300);
        QTest::newRow("twice as wide") << kWide << QSizeF(400, 200);
    }
    void imageFitsTheMaskAspect() {
        QFETCH(QString, mask);
        QFETCH(QSizeF, size);
        Widgets img = element(1, WidgetType::image, 30, 40, 400, 300);
        img.imageWidget->width = 500;
        // Without corners from the old size, the check below could not tell whether they are
        // worked out again.
        img.cornerPoint = DynamicBoxLogic::cornerPointsOf(img); // laid out at the old size
        Harness h(document({img}));
        h.s().selectIndex = 0;
        int done = 0;
        QVERIFY(h.logic->updateImageInfo([&] { ++done; }, {mask}));
        QCOMPARE(QSizeF(h.at(0).width, h.at(0).height), size);
        QCOMPARE(QPointF(h.at(0).x, h.at(0).y), QPointF(30, 40));
        // the corners are those of the new box
        QCOMPARE(h.at(0).cornerPoint->at(2), (std::vector<double>{30 + size.width(), 40 + size.height()}));
        // Only the frame is resized; the picture inside keeps its own width.
        QCOMPARE(*h.at(0).imageWidget->width, 500.0);
        QCOMPARE(*h.at(0).clipPath, std::vector<QString>{mask});
        QCOMPARE(done, 1);
    }

    // A straight line parses, but its bounding box has no height and therefore no aspect to fit.
    void unusableMasksAreRefused_data() {
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("does not parse") << QStringList{"M 0 0 L"};
        QTest::newRow("a line") << QStringList{"M0 0 L100 0"};
        QTest::newRow("none") << QStringList{};
    }
    // A refusal leaves the element as it was, skips the callback, returns false and shows one
    // toast.
    void unusableMasksAreRefused() {
        QFETCH(QStringList, paths);
        Harness h(document({element(1, WidgetType::image, 0, 0, 400, 300)}));
        h.s().selectIndex = 0;
        bool called = false;
        QVERIFY(!h.logic->updateImageInfo([&] { called = true; }, paths));
        QVERIFY(!called);
        QCOMPARE(h.at(0).width, 400.0);
        QVERIFY(!h.at(0).clipPath);
        QCOMPARE(h.toasts.size(), qsizetype(1));
    }

    // The frame shows 500 of the video's 1000, that is half of it each way. The visible part
    // starts at the 0.1 set on the controller, so the far corner becomes 0.1 + 0.5 = 0.6. It must
    // reach both the element and the controller.
    void videoCropFollowsTheMask() {
        Harness h(document({video(1, 500, 500, 1000, 1000)}));
        h.videos[0]->cacheMinCrop({0.1, 0.1});
        h.videos[0]->applyCacheCrop();
        h.s().selectIndex = 0;
        QVERIFY(h.logic->updateVideoInfo({}, {kCircle}));
        QCOMPARE(h.at(0).videoWidget->cacheMaxCrop, (std::vector<double>{0.6, 0.6}));
        QCOMPARE(h.videos[0]->maxCrop(), QPointF(0.6, 0.6));
        QCOMPARE(*h.videos[0]->preferredCropAspectRatio(), 1.0);
    }

    // A mask of aspect 2 fits into 200 x 200 as 200 x 100, centred from y = 50 to 150. The samples
    // at y = 20 and 180 lie above and below it, and the one at (2, 52) sits just inside its
    // corner.
    void overlayIsGreenOutsideTheMask() {
        Harness h(document({}));
        CommandFakes f;
        f.install(h);
        const QString path = testkit::waitFor(h.logic->createMaskImage({kWide}, QSizeF(200, 200)));
        QCOMPARE(path, f.savedImage);
        const QImage png(path);
        QCOMPARE(png.size(), QSize(200, 200));
        QCOMPARE(png.pixelColor(100, 100).alpha(), 0); // inside: 200 x 100 at (0, 50)
        QCOMPARE(png.pixelColor(100, 20), QColor(0, 255, 0));
        QCOMPARE(png.pixelColor(100, 180), QColor(0, 255, 0));
        QCOMPARE(png.pixelColor(2, 52).alpha(), 0);
        // A mask that does not parse gives an empty path rather than a picture.
        QVERIFY(testkit::waitFor(h.logic->createMaskImage({"M 0 0 L"}, QSizeF(10, 10))).isEmpty());
    }

    void customMaskLandsOnTheElementItWasPickedFor() {
        Harness h(document(
            {element(1, WidgetType::image, 0, 0, 400, 300), element(2, WidgetType::image, 0, 0, 50, 50)}));
        // Declared after the harness and so destroyed before it: the provider, whose reply below
        // refers to h, is taken out while h still exists.
        CommandFakes f;
        f.pickedImage = file("/ok/mask.png", 10, 10);
        // Answers only for the key that the fake upload returns, so a command that passed on the
        // local path would get no outline.
        f.assets().on.pngToSvg.replies([&](QString key) -> QCoro::Task<std::optional<QStringList>> {
            if (key != CommandFakes::keyOf("/ok/mask.png", ResourceType::asset_image))
                co_return std::nullopt;
            h.s().selectIndex = 1; // the user moved on meanwhile
            co_return QStringList{kCircle};
        });
        f.install(h);
        h.s().selectIndex = 0;
        int done = 0;
        testkit::waitFor(h.logic->uploadMaskImage([&] { ++done; }, false));
        // The callback may arrive after the task has finished, so it is polled for instead of
        // being compared at once.
        QTRY_COMPARE(done, 1);
        // Element 1 got the mask, its 400 x 300 reduced to 300 x 300, although element 2 was
        // selected by the time the outline came back.
        QCOMPARE(h.at(0).width, 300.0);
        QVERIFY(h.at(0).clipPath);
        QVERIFY(!h.at(1).clipPath);
        QCOMPARE(f.loadingShown, 1);
        QCOMPARE(f.loadingDismissed, 1);

        // A failed upload: "保存失败", nothing changes.
        f.failing.insert("/ok/mask.png");
        f.install(h);
        h.s().selectIndex = 1;
        testkit::waitFor(h.logic->uploadMaskImage([&] { ++done; }, false));
        // The overlay shows the command's own text, not the message that came with the failed
        // upload.
        QCOMPARE(f.errors, QStringList{"保存失败"});
        QVERIFY(!h.at(1).clipPath);
    }

    // The short side is brought down to 1080 and the long side follows. For 1081 x 3000 that is
    // 3000 * 1080 / 1081 = 2997.2, rounded up to the even 2998. A square is not reduced even at
    // 2000, and odd sides go up by one.
    void videoTargetSizes_data() {
        QTest::addColumn<QSizeF>("source");
        QTest::addColumn<QSizeF>("target");
        QTest::newRow("full HD stays") << QSizeF(1920, 1080) << QSizeF(1920, 1080);
        QTest::newRow("4K landscape") << QSizeF(3840, 2160) << QSizeF(1920, 1080);
        QTest::newRow("tall, long side rounded up even") << QSizeF(1081, 3000) << QSizeF(1080, 2998);
        QTest::newRow("square keeps its size") << QSizeF(2000, 2000) << QSizeF(2000, 2000);
        QTest::newRow("odd sides made even") << QSizeF(721, 405) << QSizeF(722, 406);
    }
    void videoTargetSizes() {
        QFETCH(QSizeF, source);
        QFETCH(QSizeF, target);
        QCOMPARE(CardCommands::videoTargetSize(source.width(), source.height()), target);
    }

    // At a height of 500, 16:9 gives a width of 888.9. Centred on a page of 1000 x 2000, the video
    // starts at (1000 - 888.9) / 2 = 55.6 and (2000 - 500) / 2 = 750.
    void addedVideoIsCentredSelectedAndPlayable() {
        Harness h(document({}, 1000, 2000));
        CommandFakes f;
        f.install(h);
        testkit::waitFor(h.logic->addVideo(file("/ok/in.mp4", 1920, 1080)));
        QCOMPARE(h.s().widgetList().size(), std::size_t(1));
        const Widgets& v = h.at(0);
        QCOMPARE(v.type, WidgetType::video);
        QVERIFY(qAbs(v.width - 888.9) < 0.05 && v.height == 500);
        QVERIFY(qAbs(v.x - 55.6) < 0.05 && v.y == 750);
        // The element plays the compressed file, not the one picked. Compression runs even when
        // the size stays the same; only the overlay depends on a reduction.
        QCOMPARE(*v.videoWidget->videoLocalFile, QStringLiteral("/ok/in.mp4.out.mp4"));
        QCOMPARE(v.videoWidget->duration, 12.0);
        QCOMPARE(v.videoWidget->width, v.width);
        QCOMPARE(f.compressSizes, std::vector<QSizeF>{QSizeF(1920, 1080)});
        QCOMPARE(f.loadingShown, 0); // not reduced: no overlay
        QCOMPARE(h.s().selectIndex, 0);
        QCOMPARE(h.s().videoControllers.size(), std::size_t(1));
        // Controllers are matched to elements by id, so both must carry the same one.
        QCOMPARE(h.s().videoControllers[0].id, v.id);
        QVERIFY(h.videos.back()->isInitialized());
        QCOMPARE(h.takeSteps(), 1);
    }

    // The url makes this a cloud file. The element keeps that key and plays its own copy from the
    // video folder, so the source has to be a real file here and must still exist afterwards.
    void cloudVideoIsCopiedNotCompressed() {
        Harness h(document({}));
        CommandFakes f;
        f.install(h);
        const QString source = h.dir.filePath("space.mp4");
        QFile s(source);
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.write("data");
        s.close();
        testkit::waitFor(h.logic->handleVideo(file(source, 3840, 2160, "space/key.mp4")));
        QVERIFY(f.compressSizes.empty());
        const VideoWidget& v = *h.at(0).videoWidget;
        QCOMPARE(*v.videoUrl, QStringLiteral("space/key.mp4"));
        QVERIFY(v.videoLocalFile->startsWith(h.dir.filePath("video/")));
        QVERIFY(QFile::exists(*v.videoLocalFile));
        QVERIFY(QFile::exists(source));
        QCOMPARE(f.loadingShown, 1); // reduced to 1920 x 1080
    }

    // Compression fails in both rows. The second still reports an unreadable size, so the size is
    // checked before compression gets its turn.
    void failedPreparationAddsNothing_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("error");
        QTest::newRow("compression fails") << 640.0 << "视频压缩失败";
        QTest::newRow("unreadable size") << 0.0 << "无法读取该视频";
    }
    void failedPreparationAddsNothing() {
        QFETCH(double, width);
        QFETCH(QString, error);
        Harness h(document({}));
        CommandFakes f;
        f.compress = [](QString, QSizeF) { return QString(); };
        f.install(h);
        testkit::waitFor(h.logic->handleVideo(file("/ok/in.mp4", width, 480)));
        QVERIFY(h.s().widgetList().empty());
        QCOMPARE(f.errors, QStringList{error});
        QCOMPARE(h.takeSteps(), 0);
    }

    // The limit counts videos, not elements. Turning the image into a video would make six and is
    // refused just like adding one, and both refusals come before any compression.
    void fiveVideosAtMost() {
        std::vector<Widgets> list;
        for (int i = 1; i <= 5; ++i)
            list.push_back(video(i, 100, 100, 100, 100));
        list.push_back(element(6, WidgetType::image, 0, 0, 100, 100));
        Harness h(document(list));
        CommandFakes f;
        f.install(h);
        testkit::waitFor(h.logic->addVideo(file("/ok/in.mp4", 640, 480)));
        h.s().selectIndex = 5;
        testkit::waitFor(h.logic->replaceMedia(file("/ok/in.mp4", 640, 480)));
        QCOMPARE(h.toasts, (QStringList{"视频数量不能超过5个", "视频数量不能超过5个"}));
        QCOMPARE(videos(h), 5);
        QVERIFY(f.compressSizes.empty());
        // Replacing one of the five videos keeps the count at five: allowed.
        h.s().selectIndex = 0;
        testkit::waitFor(h.logic->replaceMedia(file("/ok/in.mp4", 640, 480)));
        QCOMPARE(h.toasts.size(), qsizetype(2));
        QCOMPARE(videos(h), 5);
        // The replacement gets a new id, so the old one can no longer be found.
        QVERIFY(h.s().indexOfId(1) < 0);
    }

    // The new picture is scaled to cover the old frame: 1600 x 900 at a height of 300 is 533.33
    // wide, and the surplus is cut off. Position, size, opacity and mask outline carry over, while
    // the rotation becomes 0, clipPathId is dropped and the id changes.
    void replacedPictureCoversTheFrame() {
        Widgets old = element(1, WidgetType::image, 10, 20, 300, 300, 0.5);
        old.opacity = 0.4;
        old.clipPath = std::vector<QString>{kCircle};
        old.clipPathId = 9;
        Harness h(document({old}));
        CommandFakes f;
        f.install(h);
        h.s().selectIndex = 0;
        testkit::waitFor(h.logic->replaceMedia(file("/ok/new.png", 1600, 900, "space/new.png"), false));
        const Widgets& e = h.at(0);
        QVERIFY(e.id != 1);
        QCOMPARE(e.type, WidgetType::image);
        QCOMPARE(QRectF(e.x, e.y, e.width, e.height), QRectF(10, 20, 300, 300));
        QCOMPARE(e.opacity, 0.4);
        QCOMPARE(e.rotationAngle, 0.0);
        QCOMPARE(*e.clipPath, std::vector<QString>{kCircle});
        QVERIFY(!e.clipPathId);
        QVERIFY(qAbs(*e.imageWidget->width - 533.33) < 0.01);
        QCOMPARE(*e.imageWidget->height, 300.0);
        QVERIFY(!e.imageWidget->dx);
        QCOMPARE(*e.imageWidget->imgUrl, QStringLiteral("space/new.png"));
        QCOMPARE(*e.imageWidget->imgLocalFile, QStringLiteral("/ok/new.png"));
        QCOMPARE(h.s().selectIndex, 0);
        QCOMPARE(h.takeSteps(), 1);
    }

    // The video covers the frame at 533.33 x 300. Only 300 / 533.33 = 0.5625 of its width is
    // visible, while the whole height is, so the far crop corner is (0.5625, 1).
    void replacedVideoShowsTheFrameSizedCorner() {
        Harness h(document({element(1, WidgetType::image, 10, 20, 300, 300)}));
        CommandFakes f;
        f.install(h);
        h.s().selectIndex = 0;
        testkit::waitFor(h.logic->replaceMedia(file("/ok/in.mp4", 1600, 900)));
        const Widgets& e = h.at(0);
        QCOMPARE(e.type, WidgetType::video);
        QVERIFY(qAbs(e.videoWidget->width - 533.33) < 0.01);
        QVERIFY(qAbs(e.videoWidget->cacheMaxCrop[0] - 300 / 533.333) < 1e-3);
        QCOMPARE(e.videoWidget->cacheMaxCrop[1], 1.0);
        QCOMPARE(h.takeSteps(), 1);
        // After the controller is ready: crop applied; the page is rebuilt and the element selected 200 ms
        // later.
        QVERIFY(qAbs(h.videos.back()->maxCrop().x() - 300 / 533.333) < 1e-3);
        QCOMPARE(f.delayed.size(), std::size_t(1));
        // The fake keeps delayed calls in a list, so the test runs them at once without waiting.
        f.runDelayed();
        QCOMPARE(h.s().selectIndex, 0);
    }

    // After the deletion, index 0 points to element 2. A replacement that went by the remembered
    // index would overwrite it, so the target has to be found again by its id.
    void replacementOfAnElementDeletedMeanwhileIsDropped() {
        Harness h(document(
            {element(1, WidgetType::image, 0, 0, 100, 100), element(2, WidgetType::image, 0, 0, 100, 100)}));
        CommandFakes f;
        // The compression step serves as the moment in the middle of the command when the list
        // changes.
        f.compress = [&](QString path, QSizeF) -> QString {
            h.s().widgetList().erase(h.s().widgetList().begin()); // element 1 goes while compressing
            return path + ".out";
        };
        f.install(h);
        h.s().selectIndex = 0;
        testkit::waitFor(h.logic->replaceMedia(file("/ok/in.mp4", 640, 480)));
        QCOMPARE(h.s().widgetList().size(), std::size_t(1));
        QCOMPARE(h.at(0).id, qint64(2));
        QCOMPARE(h.at(0).type, WidgetType::image);
    }

    // The cut-out is downloaded and becomes the picture's local file, and the old imgUrl is
    // cleared so that it no longer names the uncut picture. Although the selection moves to the
    // second image during the request, the first one gets the result.
    void mattingPutsTheCutOutIntoItsImage() {
        Harness h(document({image(1, {}, "pic/key"), image(2)}));
        CommandFakes f;
        Json sent;
        f.tools().on.matting.replies([&](Json body) -> QCoro::Task<std::optional<MattingImageEntity>> {
            sent = body;
            h.s().selectIndex = 1; // selection moves during the request
            MattingImageEntity m;
            m.result = MattingImageEntity::Result{};
            m.result->result = "https://cdn/cut.png";
            co_return m;
        });
        f.install(h);
        h.s().selectIndex = 0;
        testkit::waitFor(h.logic->imageMatting("pic/key"));
        QCOMPARE(QString::fromStdString(sent["fileUrl"].get<std::string>()), QStringLiteral("pic/key"));
        QVERIFY(!h.at(0).imageWidget->imgUrl);
        QCOMPARE(*h.at(0).imageWidget->imgLocalFile, QStringLiteral("/cache/https://cdn/cut.png"));
        QVERIFY(!h.at(1).imageWidget->imgLocalFile);
        QCOMPARE(f.loadingDismissed, 1);
        QCOMPARE(h.takeSteps(), 1);

        // An answer that arrives but names no picture counts as a failure: the error is shown and
        // no step is recorded.
        MattingImageEntity noPicture;
        noPicture.result = MattingImageEntity::Result{};
        f.tools().on.matting.returns(noPicture);
        f.install(h);
        testkit::waitFor(h.logic->imageMatting("pic/key"));
        QCOMPARE(f.errors, QStringList{"抠图失败"});
        QCOMPARE(h.takeSteps(), 0);
    }

    // The crop editor works on the selection frame's copy of the element. Leaving with false
    // throws that copy away and takes the rotation from the element again, pi / 2 being 90
    // degrees. Leaving without an argument writes the copy back as one step.
    void leavingImageCrop() {
        Widgets img = element(1, WidgetType::image, 0, 0, 100, 100);
        img.imageWidget->rotationAngle = std::numbers::pi / 2;
        Harness h(document({img}));
        h.logic->selectItemAddBorder(0);
        // Clears the count, so that the checks below see only the steps made by leaving the crop.
        h.takeSteps();
        // The crop editor turned and moved the picture in the frame's copy.
        h.s().isImageCrop = true;
        h.s().imageRotation = 30;
        h.s().selectBox->imageWidget->dx = 7;
        h.logic->exitImageCrop(false);
        QVERIFY(!h.s().isImageCrop.value());
        QCOMPARE(h.s().imageRotation.value(), 90);
        QVERIFY(!h.s().selectBox->imageWidget->dx);
        QCOMPARE(h.takeSteps(), 0);

        h.s().isImageCrop = true;
        h.s().selectBox->imageWidget->dx = 7;
        h.logic->exitImageCrop();
        QCOMPARE(*h.at(0).imageWidget->dx, 7.0);
        QCOMPARE(h.takeSteps(), 1);
        h.logic->exitImageCrop(); // not cropping: nothing
        QCOMPARE(h.takeSteps(), 0);
    }
};

MIVORA_TEST(TstCardMedia)
#include "tst_card_media.moc"
