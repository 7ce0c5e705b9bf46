/*
 * Checks how one collage cell sizes and places its picture, from the first fit through pinching,
 * panning, zoom steps and rotation. A test reports a cell size, fires a hand-driven timer to let
 * the fit land, then calls the gesture methods and reads the resulting size, offset and angle from
 * the model's state. Nearly all numbers come from a 1000 x 1000 picture in a 300 x 200 cell, which
 * covers the cell at 300 x 300 with offset (0, -50). The order matters: before the fit there is no
 * size to work on, and a rotation edit starts with willSetRotation().
 */
#include "collage_harness.h"
#include "page/tool/collage/logic/collage_box_model.h"
#include "test_kit.h"

#include <QSignalSpy>
#include <numbers>

using namespace collagetest;

namespace {

constexpr double pi = std::numbers::pi;

// A 300 x 200 cell showing a 1000 x 1000 picture, fitted.
struct FittedCell {
    // Declared before the model because members are built in that order and the model takes the
    // timer in its initialiser.
    std::shared_ptr<ManualTimer> timer = std::make_shared<ManualTimer>();
    CollageBoxModel model{timer};
    FittedCell(QSizeF cell = {300, 200}, QSizeF picture = {1000, 1000}) {
        model.setMounted(true);
        // This only asks for a fit; the sizes stay unset until the timer fires.
        model.initConstraintsFromDesktop(
            cell, CollageImageEntity{QStringLiteral("a.png"), picture.width(), picture.height()});
        // Firing by hand lands the fit at once, so no test sleeps.
        timer->fireAll();
    }
    const CollagePictureState& s() const { return model.state(); }
    // One whole gesture. With scale 1 it pans, unless the step before it was a zoom, in which case
    // that update counts as a pinch step.
    void drag(QPointF delta, double scale = 1) {
        model.onScaleStart();
        model.onScaleUpdate({scale, delta});
        model.onScaleEnd();
    }
    // Opens a rotation edit and leaves it open. The size from before the edit comes back only
    // through onRotationEnd(), which a test calls itself.
    void rotateTo(int degrees) {
        model.willSetRotation();
        model.refreshRotation(degrees);
    }
};

} // namespace

class TestCollageBoxModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The larger of 300/1000 and 200/1000 wins, so the picture becomes 300 x 300. Centring gives
    // the offset: (300 - 300) / 2 = 0 across and (200 - 300) / 2 = -50 down.
    void firstFitCoversTheCellAfter50ms() {
        auto timer = std::make_shared<ManualTimer>();
        CollageBoxModel m(timer);
        m.initConstraintsFromDesktop({300, 200}, CollageImageEntity{QStringLiteral("a.png"), 1000, 1000});
        QVERIFY(!m.state().cellSize);
        QCOMPARE(timer->pending.size(), 1u);
        QCOMPARE(timer->pending[0].ms, 50);
        // a second pass before the fit lands asks for nothing more
        m.initConstraintsFromDesktop({300, 200}, CollageImageEntity{QStringLiteral("a.png"), 1000, 1000});
        QCOMPARE(timer->pending.size(), 1u);
        timer->fireAll();
        QCOMPARE(*m.state().cellSize, QSizeF(300, 200));
        QCOMPARE(*m.state().coverSize, QSizeF(300, 300));
        QCOMPARE(*m.state().imageSize, QSizeF(300, 300));
        QCOMPARE(*m.state().imageOffset, QPointF(0, -50));
    }

    // Turned by 30 degrees, the 300 x 200 cell spans 300 * 0.866 + 200 * 0.5 = 359.81 across and
    // 323.21 down, so a square picture needs a side of 359.81. Centred, that starts at -29.90 and
    // -79.90.
    void turnedThenResizedBackCoversTheTurnedCell() {
        FittedCell c;
        c.rotateTo(30);
        // The detour through 400 x 200 makes both passes real size changes.
        c.model.initConstraintsFromDesktop({400, 200},
                                           CollageImageEntity{QStringLiteral("a.png"), 1000, 1000});
        // A cell that has been fitted before waits 5 ms, against 50 ms for the first fit.
        QCOMPARE(c.timer->pending.at(0).ms, 5);
        c.timer->fireAll();
        c.model.initConstraintsFromDesktop({300, 200},
                                           CollageImageEntity{QStringLiteral("a.png"), 1000, 1000});
        c.timer->fireAll();
        QVERIFY(near(c.s().imageSize->width(), 359.81) && near(c.s().imageSize->height(), 359.81));
        QVERIFY(near(c.s().imageOffset->x(), -29.90) && near(c.s().imageOffset->y(), -79.90));
        // The cover size is that of the unturned cell; the rotation shows in the image size alone.
        QCOMPARE(*c.s().coverSize, QSizeF(300, 300));
        QVERIFY(near(c.s().angle, pi / 6, 1e-12));
    }

    void unusableSizesLeaveTheCellUnfitted_data() {
        QTest::addColumn<QSizeF>("cell");
        QTest::addColumn<double>("pictureWidth");
        QTest::addColumn<double>("pictureHeight");
        QTest::newRow("zero-wide cell") << QSizeF(0, 200) << 100.0 << 100.0;
        QTest::newRow("zero-high cell") << QSizeF(300, 0) << 100.0 << 100.0;
        QTest::newRow("unbounded cell") << QSizeF(qInf(), 200) << 100.0 << 100.0;
        QTest::newRow("zero-wide picture") << QSizeF(300, 200) << 0.0 << 100.0;
        // NaN fails every ordered comparison, so a plain test for "zero or less" would let it
        // through.
        QTest::newRow("NaN picture") << QSizeF(300, 200) << qQNaN() << 100.0;
        QTest::newRow("negative picture") << QSizeF(300, 200) << 100.0 << -5.0;
    }
    void unusableSizesLeaveTheCellUnfitted() {
        QFETCH(QSizeF, cell);
        QFETCH(double, pictureWidth);
        QFETCH(double, pictureHeight);
        auto timer = std::make_shared<ManualTimer>();
        CollageBoxModel m(timer);
        m.initConstraintsFromDesktop(
            cell, CollageImageEntity{QStringLiteral("a.png"), pictureWidth, pictureHeight});
        // Nothing was pending at all: bad sizes are turned down before a timer is asked for, not
        // when it fires.
        QCOMPARE(timer->fireAll(), 0);
        QVERIFY(!m.state().cellSize && !m.state().imageSize);
    }

    // With no picture, or one whose width and height are unknown, there is no ratio to keep. The
    // image then takes the cell's own size at offset (0, 0).
    void emptyCellsAndUnmeasuredPicturesFitTheCell() {
        for (const std::optional<CollageImageEntity>& picture :
             {std::optional<CollageImageEntity>(),
              std::optional(CollageImageEntity{QStringLiteral("a.png")})}) {
            auto timer = std::make_shared<ManualTimer>();
            CollageBoxModel m(timer);
            m.initConstraintsFromDesktop({300, 200}, picture);
            timer->fireAll();
            QCOMPARE(*m.state().imageSize, QSizeF(300, 200));
            QCOMPARE(*m.state().imageOffset, QPointF(0, 0));
        }
    }

    // refresh() forgets the cell size, so the next layout pass counts as a first fit: 50 ms again,
    // and 300 x 300 instead of the 450 of the zoom or the 359.81 of the turned cell.
    void refreshFitsAnewIgnoringTheRotation() {
        FittedCell c;
        c.model.setScale(0.5);
        c.rotateTo(30);
        c.model.refresh();
        QVERIFY(!c.s().cellSize);
        c.model.initConstraintsFromDesktop({300, 200},
                                           CollageImageEntity{QStringLiteral("a.png"), 1000, 1000});
        QCOMPARE(c.timer->pending.at(0).ms, 50);
        c.timer->fireAll();
        QCOMPARE(*c.s().imageSize, QSizeF(300, 300));
        QCOMPARE(*c.s().imageOffset, QPointF(0, -50));
        QVERIFY(near(c.s().angle, pi / 6, 1e-12)); // kept, though the fit ignores it
    }

    void aGoneCellIgnoresItsFit() {
        auto timer = std::make_shared<ManualTimer>();
        {
            CollageBoxModel m(timer);
            m.initConstraintsFromDesktop({300, 200}, std::nullopt);
        }
        // Destroying the model leaves its request in the timer, so the callback itself has to
        // notice that its owner is gone.
        QCOMPARE(timer->pending.size(), 1u);
        timer->fireAll(); // the context is gone: nothing runs
    }

    // One pinch step is limited to factors from 0.3 to 3, applied to the fitted 300: 0.1 gives 90
    // and 5 gives 900.
    void pinchIsClampedAndReleasedToTheCover_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("during");
        QTest::addColumn<double>("after");
        QTest::newRow("0.1 acts as 0.3, released to the cover") << 0.1 << 90.0 << 300.0;
        QTest::newRow("5 acts as 3") << 5.0 << 900.0 << 900.0;
        QTest::newRow("2") << 2.0 << 600.0 << 600.0;
    }
    void pinchIsClampedAndReleasedToTheCover() {
        QFETCH(double, scale);
        QFETCH(double, during);
        QFETCH(double, after);
        FittedCell c;
        c.model.onScaleStart();
        c.model.onScaleUpdate({scale, QPointF(40, 40)}); // the focal point is not used
        QCOMPARE(*c.s().imageSize, QSizeF(during, during));
        // The picture stays centred in the cell during a pinch. At 90 it sits at (105, 55), at 900
        // at (-300, -350).
        QCOMPARE(*c.s().imageOffset, QPointF((300 - during) / 2, (200 - during) / 2));
        QCOMPARE(c.s().scaleType, CollageScaleType::scale);
        // Below the cover size the release grows the picture back, 90 to 300; anything larger
        // keeps its size.
        c.model.onScaleEnd();
        QCOMPARE(*c.s().imageSize, QSizeF(after, after));
        QCOMPARE(*c.s().imageOffset, QPointF((300 - after) / 2, (200 - after) / 2));
        QCOMPARE(c.s().scaleType, CollageScaleType::unknown);
    }

    void theFirstDragAfterAPinchDoesNotPan() {
        FittedCell c;
        c.drag({}, 2.0); // pinch to 600
        c.drag({30, 0}); // scale 1 against lastScale 2: a pinch step of 1, centred
        QCOMPARE(*c.s().imageOffset, QPointF(-150, -200));
        // The step before left the last scale at 1, so this gesture pans: -150 + 30 = -120.
        c.model.onScaleStart();
        c.model.onScaleUpdate({1, QPointF(30, 0)});
        QCOMPARE(*c.s().imageOffset, QPointF(-120, -200));
        c.model.onScaleEnd();
    }

    // The fitted picture starts at (0, -50) and has 100 to spare in height but none in width.
    // Dragged up by 80 it ends at 170, short of the cell's 200, so it returns to 200 - 300 = -100.
    // Dragged down by 20 it still covers and stays.
    void unturnedPicturesGlideBackToTheEdges_data() {
        QTest::addColumn<int>("degrees");
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<QPointF>("end");
        QTest::newRow("0, right: left edges meet") << 0 << QPointF(40, 0) << QPointF(0, -50);
        QTest::newRow("180, right: left edges meet") << 180 << QPointF(40, 0) << QPointF(0, -50);
        QTest::newRow("0, up: bottom edges meet") << 0 << QPointF(0, -80) << QPointF(0, -100);
        QTest::newRow("0, down: top edges meet") << 0 << QPointF(0, 70) << QPointF(0, 0);
        QTest::newRow("0, small move stays") << 0 << QPointF(0, 20) << QPointF(0, -30);
    }
    void unturnedPicturesGlideBackToTheEdges() {
        QFETCH(int, degrees);
        QFETCH(QPointF, delta);
        QFETCH(QPointF, end);
        FittedCell c;
        if (degrees)
            c.rotateTo(degrees);
        // False selects the return to the nearest edges; a quarter turn makes it true and selects
        // the last covering position instead.
        QVERIFY(!c.model.moveCondition());
        c.model.onScaleStart();
        c.model.onScaleUpdate({1, delta});
        QCOMPARE(*c.s().imageOffset, QPointF(0, -50) + delta); // free while dragging
        // The state holds the final offset as soon as the gesture ends, with no timer to fire.
        c.model.onScaleEnd();
        QCOMPARE(*c.s().imageOffset, end);
        QCOMPARE(*c.s().imageSize, QSizeF(300, 300));
    }

    void aQuarterTurnReturnsToWhereItLastCovered() {
        FittedCell c;
        c.model.setScale(0.5); // 450 x 450, centred at (-75, -125)
        c.drag({}, 1);         // the pinch step of 1 after a zoom step
        c.rotateTo(90);
        QVERIFY(c.model.moveCondition());
        QCOMPARE(*c.s().imageSize, QSizeF(300, 300)); // a rotation edit drops the zoom
        c.model.onRotationEnd(90);                    // back to the size before the edit
        QCOMPARE(*c.s().imageSize, QSizeF(450, 450));
        QCOMPARE(*c.s().imageOffset, QPointF(-75, -125));

        c.model.onScaleStart();
        c.model.onScaleUpdate({1, QPointF(50, 0)}); // (-25, -125): still covers
        QVERIFY(!c.s().lastCoverOffset);
        // The left edge passes 0 and uncovers the cell, so the offset from before this step is
        // remembered. The next step is uncovered too and must not replace it.
        c.model.onScaleUpdate({1, QPointF(50, 0)}); // (25, -125): no longer
        QCOMPARE(*c.s().lastCoverOffset, QPointF(-25, -125));
        c.model.onScaleUpdate({1, QPointF(50, 0)});
        QCOMPARE(*c.s().imageOffset, QPointF(75, -125));
        c.model.onScaleEnd();
        QCOMPARE(*c.s().imageOffset, QPointF(-25, -125));
        // Cleared after use, so a later gesture cannot jump back to an old position.
        QVERIFY(!c.s().lastCoverOffset);

        c.drag({10, 10}); // covering all along: stays where it is
        QCOMPARE(*c.s().imageOffset, QPointF(-15, -115));
    }

    // Each step multiplies the current size by 1 + step. A step of -0.01 would give 297, under the
    // cover, and is held at 300; two steps of 0.01 compound to 306.03.
    void zoomStepsNeverGoBelowTheCover() {
        FittedCell c;
        c.model.setScale(-0.01);
        QCOMPARE(*c.s().imageSize, QSizeF(300, 300));
        QCOMPARE(*c.s().imageOffset, QPointF(0, -50));
        c.model.setScale(0.01);
        c.model.setScale(0.01);
        QVERIFY(near(c.s().imageSize->width(), 300 * 1.01 * 1.01, 1e-9));
        QCOMPARE(c.s().scaleType, CollageScaleType::unknown);
    }

    void rotationCoversTheTurnedCellAndDropsTheZoom() {
        FittedCell c;
        c.model.setScale(0.5);
        c.rotateTo(30);
        QVERIFY(near(c.s().imageSize->width(), 359.81) && near(c.s().imageSize->height(), 359.81));
        QVERIFY(near(c.s().imageOffset->x(), -29.90) && near(c.s().imageOffset->y(), -79.90));
        // Still the same edit, so the size is worked out from the cover again and is 300, not the
        // 450 from before the edit.
        c.model.refreshRotation(0);
        QCOMPARE(*c.s().imageSize, QSizeF(300, 300));
        QCOMPARE(c.s().angle, 0.0);
    }

    // Degrees become radians from 0 up to, but not including, a full turn: -30 is stored as 330
    // degrees, 540 as 180, and 360 as 0.
    void anglesAreNormalised_data() {
        QTest::addColumn<int>("degrees");
        QTest::addColumn<double>("angle");
        QTest::newRow("180") << 180 << pi;
        QTest::newRow("-180") << -180 << pi;
        QTest::newRow("-30") << -30 << 11 * pi / 6;
        QTest::newRow("360") << 360 << 0.0;
        QTest::newRow("0") << 0 << 0.0;
        QTest::newRow("540") << 540 << pi;
    }
    void anglesAreNormalised() {
        QFETCH(int, degrees);
        QFETCH(double, angle);
        FittedCell c;
        c.rotateTo(degrees);
        QVERIFY2(near(c.s().angle, angle, 1e-12), qPrintable(QString::number(c.s().angle)));
    }

    // Each call returns without touching the state or asking for a repaint, since gestures can
    // arrive while the first fit is still waiting.
    void nothingHappensBeforeTheFit() {
        auto timer = std::make_shared<ManualTimer>();
        CollageBoxModel m(timer);
        QSignalSpy spy(&m, &CollageBoxModel::changed);
        m.onScaleStart();
        m.onScaleUpdate({2, QPointF(10, 10)});
        m.onScaleEnd();
        m.setScale(0.5);
        m.willSetRotation();
        m.refreshRotation(30);
        m.onRotationEnd(30);
        m.animateToNearestPosition();
        QCOMPARE(spy.count(), 0);
        QVERIFY(!m.state().imageSize && !m.state().imageOffset);
        QCOMPARE(m.state().angle, 0.0);
    }

    void eachOperationRepaintsOnce() {
        FittedCell c;
        QSignalSpy spy(&c.model, &CollageBoxModel::changed);
        // Size and offset both change here, yet they are announced together by one signal.
        c.model.setScale(0.1);
        QCOMPARE(spy.count(), 1);
        c.model.refreshTransparency(0.4);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(c.s().opacity, 0.4);
        // NaN is ignored and the last good opacity stays.
        c.model.refreshTransparency(qQNaN());
        QCOMPARE(c.s().opacity, 0.4);
    }
};
MIVORA_TEST(TestCollageBoxModel)
#include "tst_collage_box_model.moc"
