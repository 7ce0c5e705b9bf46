// The desktop collage controller without its page: tabs and drawer, ratio and settings, crop
// mode, background and export.
#include "desktop_collage_rig.h"
#include "test_kit.h"
#include "test_wait.h"

using namespace collagetest;
using namespace desktopcollagetest;

namespace {

// A controller started on its 2 x 2 grid, each cell laid out at 375 x 375 and mounted.
struct LogicRig {
    // The fakes are declared before the controller and so are destroyed after it; its actions
    // point into both of them.
    Fakes fakes;
    DesktopFakes desk;
    std::unique_ptr<DesktopCollageLogic> logic;

    LogicRig() {
        logic = std::make_unique<DesktopCollageLogic>(fakes.deps(), desk.deps());
        // The cells exist only after onInit, so the layout loop has to follow it.
        logic->onInit();
        for (auto& [id, cell] : logic->cells)
            layOut(cell, QSizeF(375, 375), *fakes.timer);
    }
    CollageTemplateEntity& doc() { return *logic->state().templateEntity; }
    // The default picture is wider than the square cell: covering 375 x 375 takes a factor of
    // 1.25, which gives 500 x 375. The cell is laid out again after the picture is set, so that
    // the sizes a test reads belong to this picture.
    void fill(int id, QSizeF pixels = {400, 300}) {
        auto& cell = logic->cells.at(id);
        cell.imageEntity =
            CollageImageEntity{QStringLiteral("/tmp/p%1.png").arg(id), pixels.width(), pixels.height()};
        cell.key->refresh();
        layOut(cell, QSizeF(375, 375), *fakes.timer);
    }
    // Ids 0 to 3 are the whole 2 x 2 grid; an export goes past its first check only when each of
    // them has a picture.
    void fillAll() {
        for (int id = 0; id < 4; ++id)
            fill(id);
    }
    SaverProgressLogic* progress() { return logic->state().progressLogic.data(); }
};

} // namespace

// Each test builds its own LogicRig, so no selection, drawer or export state carries over from one
// to the next.
class TstDesktopCollageLogic : public QObject {
    Q_OBJECT

private slots:
    void layoutValuesAreStoredToOneDecimal_data() {
        QTest::addColumn<double>("typed");
        QTest::addColumn<double>("stored");
        // 12.34 and 37.26 together tell rounding from cutting off: 37.26 goes up to 37.3, while
        // 12.34 goes down to 12.3.
        QTest::newRow("12.34") << 12.34 << 12.3;
        QTest::newRow("37.26") << 37.26 << 37.3;
        QTest::newRow("12.345") << 12.345 << 12.3;
        QTest::newRow("100") << 100.0 << 100.0;
    }
    void layoutValuesAreStoredToOneDecimal() {
        QFETCH(double, typed);
        QFETCH(double, stored);
        LogicRig r;
        // The arguments are margin, padding and radius, in this order; one value for all three
        // shows that each is rounded.
        r.logic->onLayoutValueChanged(typed, typed, typed);
        QCOMPARE(*r.doc().margin, stored);
        QCOMPARE(*r.doc().padding, stored);
        QCOMPARE(*r.doc().radius, stored);
    }

    void onlyANewBorderUndoesDraggedSizes() {
        LogicRig r;
        r.logic->cells.at(0).height = 200;
        r.logic->groups.at(0).width = 300;
        r.logic->onLayoutValueChanged(10, 0, 20); // spacing and radius, border as it was
        QCOMPARE(r.logic->cells.at(0).height, std::optional<double>(200));
        QCOMPARE(r.logic->groups.at(0).width, std::optional<double>(300));
        // Only the second argument differs from the call before, from 0 to 5, so the loss of the
        // dragged sizes must come from the border.
        r.logic->onLayoutValueChanged(10, 5, 20);
        QVERIFY(!r.logic->cells.at(0).height);
        QVERIFY(!r.logic->groups.at(0).width);
    }

    void aRatioResetsSpacingAndBorderAndKeepsRadius() {
        LogicRig r;
        r.fill(0);
        r.logic->onLayoutValueChanged(10, 20, 30);
        // A dragged width, which must not survive the new canvas shape.
        r.logic->cells.at(1).width = 100;
        const ScaleEntity ratio{750, 1000, 72, 96, QStringLiteral("3:4")};
        r.logic->onScaleChanged(ratio);
        QCOMPARE(*r.doc().scaleEntity, ratio);
        // Both values become empty rather than 0, while the radius of 30 set in the same call
        // stays.
        QVERIFY(!r.doc().padding && !r.doc().margin);
        QCOMPARE(r.doc().radius, std::optional<double>(30));
        QVERIFY(!r.logic->cells.at(1).width);
        // the pictures are fitted anew at the next layout pass
        QVERIFY(!r.logic->cells.at(0).key->state().cellSize);
    }

    void tabsOpenTheDrawerOnTheirPanel_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("open");
        QTest::newRow("templates") << 0 << true;
        QTest::newRow("border") << 1 << true;
        QTest::newRow("other") << 2 << false;
    }
    void tabsOpenTheDrawerOnTheirPanel() {
        QFETCH(int, tab);
        QFETCH(bool, open);
        LogicRig r;
        // Starts from the opposite of the expected state, so the tab change itself has to set the
        // drawer.
        r.logic->state().drawerOpen = !open;
        r.logic->onTabChanged(tab);
        QCOMPARE(r.logic->state().tabIndex, tab);
        QCOMPARE(r.logic->state().drawerOpen, open);
    }

    void cropModeNeedsASelectedCellWithAPicture() {
        LogicRig r;
        r.logic->willShowCropOrderWidget(); // nothing selected
        QVERIFY(!r.logic->state().cropMode);
        r.logic->didSelectedItemAtId(1); // empty cell
        r.logic->willShowCropOrderWidget();
        QVERIFY(!r.logic->state().cropMode);
        r.fill(2);
        // The rotation is set before crop mode is entered, because entry copies it into
        // cropStartRotation, the value the back arrow later returns to.
        r.logic->cells.at(2).rotation = 15;
        r.logic->didSelectedItemAtId(2);
        r.logic->willShowCropOrderWidget();
        QVERIFY(r.logic->state().cropMode);
        QCOMPARE(r.logic->state().cropStartRotation, std::optional<int>(15));
    }

    void leavingCropModeSetsTheRotation_data() {
        QTest::addColumn<std::optional<int>>("leaveWith");
        QTest::addColumn<int>("rotation");
        // An empty argument means leave without confirming, a number means keep that rotation.
        // Both rows turn the picture from 15 to 90 first, so 15 can come only from the value
        // stored at entry.
        QTest::newRow("back arrow: the rotation at entry") << std::optional<int>() << 15;
        QTest::newRow("confirm: the rotation as shown") << std::optional<int>(90) << 90;
    }
    void leavingCropModeSetsTheRotation() {
        QFETCH(std::optional<int>, leaveWith);
        QFETCH(int, rotation);
        LogicRig r;
        r.fill(0);
        r.logic->cells.at(0).rotation = 15;
        r.logic->didSelectedItemAtId(0);
        r.logic->willShowCropOrderWidget();
        r.logic->onRotationChanged(90);
        QCOMPARE(r.logic->getSelectedWidgetRotation(), 90);
        r.logic->onDesktopRotationChangeEnd(leaveWith);
        QVERIFY(!r.logic->state().cropMode);
        QCOMPARE(r.logic->getSelectedWidgetRotation(), rotation);
        // The cell stores whole degrees and the picture state radians, and both must agree after
        // leaving: 15 degrees is about 0.2618, 90 degrees about 1.5708.
        QVERIFY(near(r.logic->cells.at(0).key->state().angle, rotation * M_PI / 180, 1e-9));
    }

    void confirmingKeepsTheZoomJustMade() {
        LogicRig r;
        r.fill(0);
        r.logic->didSelectedItemAtId(0);
        r.logic->willShowCropOrderWidget();
        r.logic->onRotationChanged(30);
        // Taken after the turn, because turning fits the picture anew; the zoom is measured
        // against the size at 30 degrees.
        const QSizeF turned = *r.logic->cells.at(0).key->state().imageSize;
        for (int i = 0; i < 5; ++i)
            r.logic->setScale(0.01);
        const QSizeF zoomed = *r.logic->cells.at(0).key->state().imageSize;
        // Five steps of 0.01 come to about 1.051 times the size, so a bound of 1.04 proves that
        // the zoom took hold.
        QVERIFY(zoomed.width() > turned.width() * 1.04);
        // Confirms the rotation already shown. Fitting the picture again here would throw the zoom
        // away, hence the exact comparison of sizes.
        r.logic->onDesktopRotationChangeEnd(30);
        QCOMPARE(*r.logic->cells.at(0).key->state().imageSize, zoomed);
        QCOMPARE(r.logic->getSelectedWidgetRotation(), 30);
    }

    void backgroundRules() {
        LogicRig r;
        // Both are set directly in the document, so the steps below can show which of them each
        // kind of background removes.
        r.doc().backgroundColor = QStringLiteral("#ff0000");
        r.doc().gradient = std::vector<QString>{QStringLiteral("#000000"), QStringLiteral("#ffffff")};
        // a local picture lies over colour and gradient
        r.fakes.picked = picture(QStringLiteral("/tmp/bg.png"), 10, 10);
        testkit::waitFor(r.logic->setBackgroundImageFromFile());
        QCOMPARE(r.doc().backgroundImage, std::optional<QString>(QStringLiteral("/tmp/bg.png")));
        QVERIFY(r.doc().backgroundColor && r.doc().gradient);
        // a cancelled picker changes nothing
        r.fakes.picked.reset();
        testkit::waitFor(r.logic->setBackgroundImageFromFile());
        QCOMPARE(r.doc().backgroundImage, std::optional<QString>(QStringLiteral("/tmp/bg.png")));
        // the chooser starts from the colour and gradient; a solid colour drops gradient and picture
        r.logic->setBackgroundColor(nullptr);
        QVERIFY(r.desk.colorOptions && r.desk.colorOptions->curColors);
        QCOMPARE(r.desk.colorOptions->curColors->size(), std::size_t(2));
        ColorResult solid;
        // The opacity of 0.5 is not kept: the document stores just the colour string, and the same
        // holds for the 0.2 in the gradient below.
        solid.curColor = ColorStop{QStringLiteral("#00ff00"), 0.5};
        r.desk.colorChanged(solid);
        QCOMPARE(r.doc().backgroundColor, std::optional<QString>(QStringLiteral("#00ff00")));
        QVERIFY(!r.doc().gradient && !r.doc().backgroundImage);
        // a gradient drops the colour
        ColorResult gradient;
        gradient.curColors =
            std::vector<ColorStop>{{QStringLiteral("#111111"), 1.0}, {QStringLiteral("#222222"), 0.2}};
        // The same callback is called a second time, as an open chooser does when the user goes on
        // changing the colour.
        r.desk.colorChanged(gradient);
        QCOMPARE(r.doc().gradient,
                 std::optional<std::vector<QString>>({QStringLiteral("#111111"), QStringLiteral("#222222")}));
        QVERIFY(!r.doc().backgroundColor);
        // a cloud picture drops both; one without a local copy is ignored
        r.logic->openBackgroundGallery();
        // A default entity has no local file, so the pick must leave the gradient from the step
        // before in place.
        AssetsEntity pending;
        r.desk.galleryPick(pending);
        QVERIFY(r.doc().gradient);
        AssetsEntity cloud;
        cloud.imgLocalFile = QStringLiteral("/tmp/cloud.png");
        r.desk.galleryPick(cloud);
        QCOMPARE(r.doc().backgroundImage, std::optional<QString>(QStringLiteral("/tmp/cloud.png")));
        QVERIFY(!r.doc().gradient && !r.doc().backgroundColor);
    }

    void exportWithAnEmptyCellOnlyToasts() {
        LogicRig r;
        r.fill(0);
        r.fill(1);
        // Cell 3 stays empty, which is enough to stop the export.
        r.fill(2);
        r.logic->didSelectedItemAtId(0);
        r.logic->state().drawerOpen = true;
        testkit::waitFor(r.logic->exportImage());
        QCOMPARE(r.fakes.toasts, QStringList{DesktopCollageLogic::kNotFilled});
        // No event at all means the check comes before the progress dialog opens, not just before
        // rendering.
        QVERIFY(r.desk.events.isEmpty());
        // the export starts by clearing the selection and closing the drawer
        QVERIFY(!r.logic->state().selectedId);
        QVERIFY(!r.logic->state().drawerOpen);
    }

    void exportEndsInTheProgressDialog_data() {
        QTest::addColumn<QByteArray>("rendered");
        QTest::addColumn<bool>("saveAnswer");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<bool>("failed");
        const QStringList all{QStringLiteral("progress"), QStringLiteral("render"), QStringLiteral("save")};
        // The three rows end at different points: a path from the save step means success, an
        // empty path means failure, and empty image bytes stop the export before the save step is
        // reached.
        QTest::newRow("saved") << QByteArray("png") << true << all << false;
        QTest::newRow("save dialog cancelled") << QByteArray("png") << false << all << true;
        QTest::newRow("nothing rendered: no dialog")
            << QByteArray() << true << QStringList{QStringLiteral("progress"), QStringLiteral("render")}
            << true;
    }
    void exportEndsInTheProgressDialog() {
        QFETCH(QByteArray, rendered);
        QFETCH(bool, saveAnswer);
        QFETCH(QStringList, events);
        QFETCH(bool, failed);
        LogicRig r;
        r.fillAll();
        r.desk.renderBytes = rendered;
        r.desk.saveAnswer = saveAnswer;
        testkit::waitFor(r.logic->exportImage());
        QCOMPARE(r.desk.events, events);
        // Still readable after the export because the fakes own it.
        SaverProgressLogic* p = r.progress();
        QVERIFY(p);
        // The percentage is hidden on success and on failure alike.
        QVERIFY(!p->showPercentage.value());
        QCOMPARE(p->failed.value(), failed);
        if (!failed) {
            QCOMPARE(r.desk.savedBytes, rendered);
            QCOMPARE(p->title.value(), DesktopCollageLogic::kExported);
            // the hint and where the file went
            QCOMPARE(p->subtitle.value(), DesktopCollageLogic::kExportedHint + QStringLiteral("\n") +
                                              QDir::toNativeSeparators(QStringLiteral("/saved/collage.png")));
            QCOMPARE(p->progress.value(), 100.0);
        } else {
            // On failure the title stays as it was during the export; only the failed flag tells
            // the outcome.
            QCOMPARE(p->title.value(), DesktopCollageLogic::kExporting);
        }
        // The running flag must be released on each of the three paths, or a later export would be
        // ignored.
        QVERIFY(!r.logic->isExporting());
    }

    void aSecondExportWhileOneRunsIsIgnored() {
        LogicRig r;
        r.fillAll();
        // Holds the first export suspended inside the save step, which leaves time to start a
        // second one.
        r.desk.saveDelayMs = 150;
        QCoro::Task<void> first = r.logic->exportImage();
        // Runs the event loop until the first export has reached its save step, so the next call
        // surely overlaps it.
        QTRY_VERIFY(r.desk.events.contains(QStringLiteral("save")));
        testkit::waitFor(r.logic->exportImage());
        testkit::waitFor(std::move(first));
        // The ignored call returned without opening a dialog of its own, so one progress event is
        // left from two calls.
        QCOMPARE(r.desk.events.count(QStringLiteral("progress")), 1);
        // and once it ended, the next one runs
        testkit::waitFor(r.logic->exportImage());
        QCOMPARE(r.desk.events.count(QStringLiteral("progress")), 2);
    }
};

MIVORA_TEST(TstDesktopCollageLogic)
#include "tst_desktop_collage_logic.moc"
