/*
 * Checks the picture and video crop pages together with the crop editors they drive. The page
 * finds its editor through a callback in its deps, and the logic's isImageCrop and isVideoCrop
 * flags start and end a crop. A test therefore builds the page first and raises the flag
 * afterwards, because the page takes its starting values at that change. Step counts separate the
 * ways out: confirming a video crop records one step, going back records none.
 */
#include "media_test_util.h"
#include "page/module/vuvorozo/desktop/vuvorozo_desktop_order/edit_order2_crop_widget.h"
#include "test_kit.h"
#include "widget/dynamic_box/view/crop_editors.h"

namespace {
std::vector<QPointF> cropCorners(const Widgets& e) {
    std::vector<QPointF> out;
    for (const std::vector<double>& p : DynamicBoxLogic::cornerPointsOf(e))
        out.emplace_back(p[0], p[1]);
    return out;
}

// A 400 × 300 picture selected, a crop editor over it and the crop page that drives that editor.
desktest::EditHarness selectedPicture() {
    desktest::EditHarness h = mediatest::editor({mediatest::picture(1, 400, 300, 400, 300)});
    h.tap(0);
    return h;
}
// The lookup ignores which logic asks and answers with the given editor, so the page's controls
// act on an object the test can inspect.
MediaPanelActions drivingEditor(ImageCropEditor& editor) {
    MediaPanelActions deps = mediatest::FakeMedia().deps();
    deps.imageCropEditor = [&editor](DynamicBoxLogic*) { return &editor; };
    return deps;
}
// Members are built in this order and destroyed in reverse. The editor refers to the harness and
// the page refers to both, so reordering the fields would leave references to objects not yet
// built.
struct CropRig {
    desktest::EditHarness h = selectedPicture();
    ImageCropEditor editor{*h.logic, h.at(0), cropCorners(h.at(0)), [](const ImageWidget&) {}};
    EditOrder2CropWidget page{*h.logic, {}, drivingEditor(editor)};
};
} // namespace

class TstCropPages : public QObject {
    Q_OBJECT
private slots:
    // Each click changes the scale by 0.01, so 69 clicks go from 1.00 to 0.31. Of the three
    // further clicks, one reaches the bound of 0.30 and the other two must change nothing.
    void zoomOutClicksStopAtTheBound() {
        CropRig rig;
        ImageCropEditor& editor = rig.editor;
        EditOrder2CropWidget& page = rig.page;
        for (int i = 0; i < 69; ++i) {
            page.zoom().press(true);
            page.zoom().release();
        }
        // Repeated steps of 0.01 gather rounding error, so the scale is compared within a
        // tolerance.
        QVERIFY(qAbs(editor.scale() - 0.31) < 1e-9);
        for (int i = 0; i < 3; ++i) {
            page.zoom().press(true);
            page.zoom().release();
        }
        QVERIFY(qAbs(editor.scale() - 0.30) < 1e-9);
    }

    // One second of hold after it is recognised: twenty 50 ms steps, none at the release.
    void heldZoomRepeatsEveryFiftyMs() {
        CropRig rig;
        ImageCropEditor& editor = rig.editor;
        EditOrder2CropWidget& page = rig.page;
        page.zoom().press(false);
        page.zoom().longPressStart(false);
        QCOMPARE(page.zoom().repeatTimer().interval(), 50);
        QVERIFY(page.zoom().isRepeating());
        // The ticks are called directly, so the test neither waits a second nor depends on timer
        // accuracy.
        for (int tick = 0; tick < 1000 / 50; ++tick)
            page.zoom().tick();
        page.zoom().release();
        QVERIFY(!page.zoom().isRepeating());
        // 1.00 + 20 × 0.01 = 1.20, so the press and the start of the hold add no step of their own
        // either.
        QVERIFY(qAbs(editor.scale() - 1.20) < 1e-9);
    }

    // The preset keeps one side of the box and derives the other from the ratio. For 9:16 in 800 ×
    // 450 the height stays and the width is 450 × 9 / 16 = 253.125; for 16:9 in 450 × 800 the
    // width stays and the height gets that value.
    void presetSizes_data() {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<double>("video");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("9:16 on a wide box")
            << 9.0 / 16 << QSizeF(800, 450) << 16.0 / 9 << QSizeF(253.125, 450);
        QTest::newRow("16:9 on a tall box")
            << 16.0 / 9 << QSizeF(450, 800) << 9.0 / 16 << QSizeF(450, 253.125);
        QTest::newRow("source on a square")
            << 16.0 / 9 << QSizeF(450, 450) << 16.0 / 9 << QSizeF(450, 253.125);
    }
    void presetSizes() {
        QFETCH(double, ratio);
        QFETCH(QSizeF, box);
        QFETCH(double, video);
        QFETCH(QSizeF, size);
        QCOMPARE(EditOrder2VideoCropWidget::presetSize(ratio, box, video), size);
    }

    void presetReshapesTheWindowAndBackDropsIt() {
        auto h = mediatest::editor({mediatest::video(1, 800, 450, 1920, 1080)});
        h.tap(0);
        h.takeSteps();
        VideoCropEditor editor(*h.logic, h.at(0), cropCorners(h.at(0)));
        MediaPanelActions deps = mediatest::FakeMedia().deps();
        deps.videoCropEditor = [&editor](DynamicBoxLogic*) { return &editor; };
        EditOrder2VideoCropWidget page(*h.logic, {}, deps);
        h.s().isVideoCrop = true;
        ordertest::child<QAbstractButton>(&page, "preset2")->click(); // 9:16
        QCOMPARE(page.ratioIndex(), 2);
        QCOMPARE(editor.rect().size(), QSizeF(253.125, 450));
        // Going back discards the reshaped window: the preset index returns to 0, the element
        // keeps its 800 width and no step is recorded.
        page.back();
        QCOMPARE(page.ratioIndex(), 0);
        QVERIFY(!h.s().isVideoCrop.value());
        QCOMPARE(h.at(0).width, 800.0);
        QCOMPARE(h.takeSteps(), 0);

        h.s().isVideoCrop = true;
        page.choosePreset(1);
        page.confirm();
        QCOMPARE(page.ratioIndex(), 1); // the next visit shows the chosen preset
        QVERIFY(!h.s().isVideoCrop.value());
        // Preset 1 is square, and only confirming writes it to the element, so the 800 × 450 video
        // now has equal sides.
        QCOMPARE(h.at(0).width, h.at(0).height);
        QCOMPARE(h.takeSteps(), 1);
    }

    // The element the presets measure is the one whose crop starts, not the first one shown.
    void widgetInfoIsTakenWhenCropStarts() {
        auto h = mediatest::editor(
            {mediatest::video(1, 800, 450, 1920, 1080), mediatest::video(2, 300, 300, 1080, 1920)});
        h.tap(0);
        // The page is built while the first video is selected and the second is tapped afterwards,
        // so a value taken at construction would give id 1.
        EditOrder2VideoCropWidget page(*h.logic, {}, mediatest::FakeMedia().deps());
        h.tap(1);
        h.s().isVideoCrop = true;
        QCOMPARE(page.widgetInfo()->id, qint64(2));
    }

    void rotationTruncatesAndResetGoesBack() {
        auto h = selectedPicture();
        h.s().imageRotation = 30;
        EditOrder2CropWidget page(*h.logic, {}, mediatest::FakeMedia().deps());
        h.s().isImageCrop = true;
        QCOMPARE(page.oldRotationAngle(), 30);
        // The angle is cut to a whole number, not rounded: 359.9 gives 359. A full 360 is kept and
        // does not wrap to 0.
        page.rotate(359.9);
        QCOMPARE(h.s().imageRotation.value(), 359);
        page.rotate(360);
        QCOMPARE(h.s().imageRotation.value(), 360);
        page.reset();
        // Reset returns to the 30 degrees held when the crop started, not to zero.
        QCOMPARE(h.s().imageRotation.value(), 30);
        QCOMPARE(h.takeSteps(), 0);
    }

    void flipThenBackKeepsTheFlip() {
        auto h = selectedPicture();
        h.takeSteps();
        EditOrder2CropWidget page(*h.logic, {}, mediatest::FakeMedia().deps());
        h.s().isImageCrop = true;
        ordertest::child<QAbstractButton>(&page, "水平翻转")->click();
        QVERIFY(h.at(0).flipX);
        // A flip is applied to the element and recorded at once, without waiting for a
        // confirmation. That is why leaving through the back button keeps it and adds no further
        // step.
        QCOMPARE(h.takeSteps(), 1);
        ordertest::child<QAbstractButton>(&page, "cropBack")->click();
        QVERIFY(!h.s().isImageCrop.value());
        QVERIFY(h.at(0).flipX);
        QCOMPARE(h.takeSteps(), 0);
    }
};

MIVORA_TEST(TstCropPages)
#include "tst_crop_pages.moc"
