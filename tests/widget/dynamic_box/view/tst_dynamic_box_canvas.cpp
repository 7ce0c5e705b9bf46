/*
 * Drives the canvas widget with mouse and wheel events and with edits through the controller, then
 * checks the document, the undo steps and the pixels. Canvas joins a harness and a view at one
 * pixel per unit. Measuring is deferred, so its helpers call flushMeasurements() before sizes are
 * read. Repaint tests compare the window with a full repaint or with a canvas newly opened on the
 * same elements, and counters of measures and rasters show how much work an edit caused. The tap
 * filter reads its time from g_now, which init() moves on before each test.
 */
#include "../dynamic_box_harness.h"
#include "test_kit.h"

#include "common/utils/clock.h"
#include "res/theme_config.h"
#include "widget/dynamic_box/render/widget_text_util.h"
#include "widget/dynamic_box/view/dynamic_box_canvas.h"

#include <QApplication>
#include <QBuffer>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <random>
#include <utility>

using namespace boxtest;

namespace {
constexpr double kPi = std::numbers::pi;

// A 1000 x 1000 card shown at one view pixel per document unit.
struct Canvas {
    // Must stay declared before view: members are built in this order and destroyed in reverse,
    // and the view works on the harness's controller.
    Harness h;
    DynamicBoxCanvas view;
    explicit Canvas(std::vector<Widgets> elements)
        : h(document(std::move(elements)))
        , view(init(h)) {
        view.resize(1000, 1000);
        // Lets the first measuring change the elements now, and then runs any waiting step, so
        // that a test counts its steps from zero.
        view.flushMeasurements();
        h.takeSteps();
    }
    // Called from the initialiser list, so that scale and zoom are set before the view is built.
    static DynamicBoxLogic* init(Harness& h) {
        h.s().documentScale = 1;
        h.s().zoom = 1;
        return h.logic.get();
    }
    void send(QEvent::Type type, QPointF pos, Qt::MouseButtons buttons = Qt::LeftButton,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Qt reports no button for a move, only the held ones in buttons; a release names its
        // button but no longer holds it, which is why callers pass NoButton there.
        const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, pos, view.mapToGlobal(pos), b, buttons, mods);
        QApplication::sendEvent(&view, &e);
    }
    // What the window shows now, and what a full repaint of the view draws.
    QImage onScreen() {
        // Reads the window's pixels from the screen, so the view must be shown and exposed first.
        // Both images are turned into RGB32 to make them comparable.
        return QGuiApplication::primaryScreen()
            ->grabWindow(view.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // grab() has the widget paint itself completely, which gives the reference for the partial
    // repaints.
    QImage repainted() { return view.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    void click(QPointF pos) {
        send(QEvent::MouseButtonPress, pos);
        send(QEvent::MouseButtonRelease, pos, Qt::NoButton);
        QCoreApplication::processEvents();
        view.flushMeasurements();
    }
    // Press at from, move in equal steps, release at the last point.
    void drag(QPointF from, QPointF to, int steps, Qt::KeyboardModifiers mods = Qt::NoModifier,
              bool release = true) {
        // Move k goes to from + (to - from) * k / steps, so the last one lands on to: 348 pixels
        // in 29 steps are 12 each. With release false the gesture stays open, for looking at
        // guides or cancelling it.
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
        for (int k = 1; k <= steps; ++k) {
            send(QEvent::MouseMove, from + (to - from) * k / steps, Qt::LeftButton, mods);
            view.flushMeasurements();
        }
        if (release)
            send(QEvent::MouseButtonRelease, to, Qt::NoButton, mods);
        view.flushMeasurements();
    }
    // Selects through the controller, without a mouse event, so the tap filter plays no part.
    void select(int i) {
        h.logic->selectItemAddBorder(i);
        view.flushMeasurements();
    }
    // One slider step of the selected element's angle; what the view shows after it.
    QImage turnSelected(double angle) {
        h.logic->editSelected(
            [angle](Widgets& e) {
                e.rotationAngle = angle;
                // The stored points belong to the old angle; they are dropped and computed anew so
                // that box and points agree.
                e.cornerPoint.reset();
                e.cornerPoint = DynamicBoxLogic::cornerPointsOf(e);
            },
            DynamicBoxLogic::Edit::live);
        return view.grab().toImage();
    }
};

// The snapping rule read plainly: every target against every moving point, candidate lists in
// moving-point order, then target order.
struct PlainSnap {
    std::vector<TransformFrame::Segment> lines;
    QPointF position;
};
// Expects five points, the four corners and then the centre. Returns the guides, the vertical one
// first, and the position after snapping. The centre wins over the edges; without a hit there,
// left and up choose which edge counts.
PlainSnap plainSnap(const std::vector<QPointF>& targets, const std::vector<QPointF>& pts, QPointF position,
                    bool left, bool up) {
    double minX = pts[0].x(), maxX = minX, minY = pts[0].y(), maxY = minY;
    // Only the corners make the extent; the centre can never be its edge.
    for (int k = 0; k < 4; ++k) {
        minX = std::min(minX, pts[k].x());
        maxX = std::max(maxX, pts[k].x());
        minY = std::min(minY, pts[k].y());
        maxY = std::max(maxY, pts[k].y());
    }
    const double cx = pts[4].x(), cy = pts[4].y();
    std::vector<QPointF> l, r, t, b, mx, my;
    for (const QPointF& p : pts)
        for (const QPointF& q : targets) {
            // The reach of 5 is inclusive, and the two axes are tested apart: a target may be near
            // in x and far in y.
            const bool nx = std::abs(p.x() - q.x()) <= 5, ny = std::abs(p.y() - q.y()) <= 5;
            // Compared exactly, as minX is copied from one of these points. A level box has two
            // points on its left edge, so a target can be listed twice, which changes neither the
            // first entry nor the range.
            if (p.x() == minX && nx)
                l.push_back(q);
            if (p.x() == maxX && nx)
                r.push_back(q);
            if (p.y() == minY && ny)
                t.push_back(q);
            if (p.y() == maxY && ny)
                b.push_back(q);
            // A corner that shares the centre's x counts here too, not just the centre itself.
            if (p.x() == cx && nx)
                mx.push_back(q);
            if (p.y() == cy && ny)
                my.push_back(q);
        }
    PlainSnap out{{}, position};
    // If nothing is near the centre, only the edge on the side of the movement is considered; a
    // hit on the other edge is ignored.
    const auto& xs = !mx.empty() ? mx : (left ? l : r);
    if (!xs.empty()) {
        double lo = xs.front().y(), hi = lo;
        for (const QPointF& q : xs) {
            lo = std::min(lo, q.y());
            hi = std::max(hi, q.y());
        }
        // The guide spans the targets and, unless the box has no height, the box as well.
        if (minY != maxY) {
            lo = std::min(lo, minY);
            hi = std::max(hi, maxY);
        }
        out.lines.push_back({QPointF(xs.front().x(), lo), QPointF(xs.front().x(), hi)});
        // Moves the box by the gap to the first candidate: a centre at 498 with a target at 500
        // adds 2.
        out.position.rx() += xs.front().x() - (!mx.empty() ? cx : (left ? minX : maxX));
    }
    const auto& ys = !my.empty() ? my : (up ? t : b);
    if (!ys.empty()) {
        double lo = ys.front().x(), hi = lo;
        for (const QPointF& q : ys) {
            lo = std::min(lo, q.x());
            hi = std::max(hi, q.x());
        }
        if (minX != maxX) {
            lo = std::min(lo, minX);
            hi = std::max(hi, maxX);
        }
        out.lines.push_back({QPointF(lo, ys.front().y()), QPointF(hi, ys.front().y())});
        out.position.ry() += ys.front().y() - (!my.empty() ? cy : (up ? minY : maxY));
    }
    return out;
}

// Fake time in milliseconds; tests move it on by hand.
qint64 g_now = 1'000'000;

// Two views alike but for Qt's blend rounding (a raster blended in other spans may differ by one).
bool sameWithinRounding(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // Compares the colour channels one by one and stops at the first pixel that is off by
            // more than 1, naming its place.
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1 ||
                std::abs(qBlue(p) - qBlue(q)) > 1) {
                qWarning() << "differs at" << x << y;
                return false;
            }
        }
    return true;
}

// The areas a widget was asked to paint since the last take().
struct PaintedAreas : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
        // Only looks on: returning false lets the paint event go on to the widget.
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
    // Hands over the collected region and leaves an empty one, so that each take() covers only
    // what came after the last.
    QRegion take() { return std::exchange(painted, {}); }
};

// A 600 x 600 card whose picture is noise of the given size, shown scaled at zoom 1.37 in a
// 900 x 820 view; the picture is written into dir.
void showOnNoisePicture(Canvas& c, const QTemporaryDir& dir, QSize size, unsigned seed) {
    // Neighbouring pixels of noise have unrelated colours, so a shift in the scaled drawing shows
    // up in the comparison. The seed keeps the picture the same from run to run.
    QImage pic(size, QImage::Format_RGB32);
    std::mt19937 noise(seed);
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            pic.setPixel(x, y, qRgb(int(noise() % 256), int(noise() % 256), int(noise() % 256)));
    const QString path = dir.filePath(QStringLiteral("card.png"));
    QVERIFY(pic.save(path));
    c.h.s().templateInfo.width = 600;
    c.h.s().templateInfo.height = 600;
    c.h.s().templateInfo.imgLocalFile = path;
    c.h.s().zoom = 1.37;
    c.view.resize(900, 820);
}
} // namespace

class TstDynamicBoxCanvas : public QObject {
    Q_OBJECT
private slots:
    // Runs before every data row too. Ten seconds separate a row from the one before, far more
    // than the tap filter's 200 ms, so its first click is never dropped.
    void init() {
        g_now += 10'000;
        Clock::setSource([] { return g_now; });
    }
    // Takes the fake source out again after each row.
    void cleanup() { Clock::setSource({}); }

    void dragRecordsOneStepAndSnaps_data() {
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QPointF>("expected");
        // The centre reaches 498: it snaps to the card's middle line (x 450). Shift keeps y.
        QTest::newRow("free") << false << QPointF(450, 129);
        QTest::newRow("shift locks the axis") << true << QPointF(450, 100);
    }
    void dragRecordsOneStepAndSnaps() {
        QFETCH(bool, shift);
        QFETCH(QPointF, expected);
        Canvas c({element(1, WidgetType::shape, 100, 100, 100, 100)});
        c.click({150, 150});
        QCOMPARE(c.h.s().selectIndex, 0);
        QCOMPARE(c.h.takeSteps(), 0);

        // 29 moves of 12 across and 1 down. The button stays down, because the guides are examined
        // during the drag.
        c.drag({150, 150}, {150 + 348, 150 + 29}, 29, shift ? Qt::ShiftModifier : Qt::NoModifier, false);
        QVERIFY(c.view.frame().showMoveAuxiliaryLine());
        // The guide stands at the middle of the card, x 500, which puts the 100 wide box at 450.
        QCOMPARE(c.view.frame().auxiliaryLines.front().start.x(), 500.0);
        QVERIFY(c.view.grab(QRect(300, 0, 400, 400))
                    .save(testkit::outputDir() +
                          QStringLiteral("/canvas_drag_guides_%1.png").arg(shift ? "shift" : "free")));
        // Released where the pointer is, at 150 + 348 and 150 + 29.
        c.send(QEvent::MouseButtonRelease, {498, 179}, Qt::NoButton);
        QCOMPARE(QPointF(c.h.at(0).x, c.h.at(0).y), expected);
        QCOMPARE(QPointF(c.h.s().selectBox->x, c.h.s().selectBox->y), expected);
        // The 29 moves together make a single undo step.
        QCOMPARE(c.h.takeSteps(), 1);
        // Guides stay until 100 ms after the release.
        QVERIFY(!c.view.frame().auxiliaryLines.empty());
        QTRY_VERIFY_WITH_TIMEOUT(c.view.frame().auxiliaryLines.empty(), 1000);
        QVERIFY(!c.view.frame().isMoving);
    }

    // A held box does not lose the pointer: once free, x is 100 + (510 - 150) = 460, counted from
    // the press and not from the held 450.
    void snapLetsGoAfterFiveViewPixels() {
        Canvas c({element(1, WidgetType::shape, 100, 100, 100, 100)});
        c.select(0);
        c.drag({150, 150}, {498, 150}, 29, Qt::NoModifier, false);
        QCOMPARE(c.h.at(0).x, 450.0);
        c.send(QEvent::MouseMove, {502, 150});
        QCOMPARE(c.h.at(0).x, 450.0); // 4 pixels: still held
        c.send(QEvent::MouseMove, {510, 150});
        QCOMPARE(c.h.at(0).x, 460.0); // past 5 pixels: back under the pointer, out of reach
        c.send(QEvent::MouseButtonRelease, {510, 150}, Qt::NoButton);
    }

    void snapPassMatchesThePlainScan_data() {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<double>("angle");
        QTest::newRow("level") << 1u << 0.0;
        QTest::newRow("turned") << 2u << 0.4;
        QTest::newRow("quarter turn") << 3u << kPi / 2;
        QTest::newRow("level, crowded") << 4u << 0.0;
    }
    void snapPassMatchesThePlainScan() {
        QFETCH(unsigned, seed);
        QFETCH(double, angle);
        // Coordinates on a half-unit grid: targets land exactly 5 units away, share coordinates
        // and sit just past the reach (5.000000000000014 for 105.3 - 100.3).
        std::mt19937 rng(seed);
        // Whole numbers halved: grid(0, 800) gives 0 to 400 in steps of 0.5.
        auto grid = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng) / 2.0; };
        // The fourth seed also stands for the crowded card.
        const int count = seed == 4 ? 400 : 12;
        std::vector<Widgets> elements{element(1, WidgetType::shape, 200, 200, 40, 30, angle)};
        for (int n = 0; n < count; ++n)
            elements.push_back(element(n + 2, WidgetType::shape, grid(0, 800) + 0.3, grid(0, 800),
                                       2 * grid(10, 60), 2 * grid(10, 60), n % 7 == 0 ? 0.3 : 0));
        Canvas c(elements);
        c.select(0);
        TransformFrame& f = c.view.frame();
        // The card's own targets: corners, middles of the sides, and centre of 1000 x 1000.
        std::vector<QPointF> targets{{0, 0},      {0, 500},     {0, 1000},   {500, 0},  {1000, 0},
                                     {1000, 500}, {1000, 1000}, {500, 1000}, {500, 500}};
        // Starts at 1, since the moving element must not snap to itself.
        for (int n = 1; n < int(elements.size()); ++n)
            for (const std::vector<double>& pair : *c.h.at(n).cornerPoint)
                targets.emplace_back(pair[0], pair[1]);
        int snaps = 0;
        for (int k = 0; k < 300; ++k) {
            // Sets the frame directly, without mouse events, so that each round tests exactly one
            // snap pass.
            f.position = QPointF(grid(0, 860), grid(0, 860));
            f.rotationAngle = angle;
            // Bits 0 and 1 of k run through the four pairs of directions.
            f.isMovingLeft = k & 1;
            f.isMovingUp = k & 2;
            // Forgets a snap held from the round before, which would otherwise affect this one.
            f.isSnappedX = f.isSnappedY = false;
            const QPointF centre = f.position + QPointF(f.width / 2, f.height / 2);
            std::vector<QPointF> pts;
            for (const QPointF& p :
                 {f.position, f.position + QPointF(f.width, 0), f.position + QPointF(f.width, f.height),
                  f.position + QPointF(0, f.height)})
                pts.push_back(DynamicBoxLogic::rotatePoint(centre, p.x(), p.y(), angle));
            pts.push_back(centre);
            // Worked out before the pass, which changes the frame's position.
            const PlainSnap expected = plainSnap(targets, pts, f.position, f.isMovingLeft, f.isMovingUp);
            f.getRectBoxCorner();
            QCOMPARE(f.auxiliaryLines.size(), expected.lines.size());
            for (std::size_t i = 0; i < expected.lines.size(); ++i) {
                QCOMPARE(f.auxiliaryLines[i].start, expected.lines[i].start);
                QCOMPARE(f.auxiliaryLines[i].end, expected.lines[i].end);
            }
            QCOMPARE(f.position, expected.position);
            snaps += !expected.lines.empty();
        }
        // On the crowded card a round without a snap may never occur, so the upper bound is not
        // asked of it.
        QVERIFY(snaps > 0 && (count == 400 || snaps < 300)); // both outcomes are exercised
    }

    void dragRepaintsMatchAFullRepaint_data() {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QString>("background");
        QTest::newRow("one to one") << 1.0 << QStringLiteral("#ffffff");
        QTest::newRow("fractional zoom, tinted card") << 1.3 << QStringLiteral("#80ffe8cc");
    }
    void dragRepaintsMatchAFullRepaint() {
        QFETCH(double, zoom);
        QFETCH(QString, background);
        // Overlapping, turned and faded elements on a card smaller than the view, so the frame
        // and the guides also cross the grey surround.
        std::vector<Widgets> elements;
        for (int n = 0; n < 80; ++n) {
            // Unsigned arithmetic wraps, which scatters the elements the same way on every run.
            // Left and top stay below 560 and the sides between 30 and 69, so some elements cross
            // the edge of the 600 card.
            const unsigned h = unsigned(n + 1) * 2654435761u;
            Widgets e = element(n + 1, WidgetType::shape, h % 560, (h / 560) % 560, 30 + h % 40,
                                30 + (h / 7) % 40, n % 5 == 0 ? 0.5 : 0);
            e.shapeWidget->color = n % 2 ? QStringLiteral("#88C0D0") : QStringLiteral("#BF616A");
            if (n % 6 == 0)
                e.opacity = 0.5;
            elements.push_back(e);
        }
        Canvas c(elements);
        // Set after the canvas was built for 1000 x 1000; the larger view leaves a surround for
        // the frame and guides to cross.
        c.h.s().templateInfo.width = 600;
        c.h.s().templateInfo.height = 600;
        c.h.s().templateInfo.backgroundColor = background;
        c.h.s().zoom = zoom;
        c.view.resize(900, 820);
        c.view.show();
        // onScreen() reads the real window, so nothing can be compared until it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&c.view));
        // The last element lies on top of the others.
        c.select(79);
        QCoreApplication::processEvents();
        const Widgets& top = c.h.at(79);
        QPointF pos = c.view.toView(QPointF(top.x + top.width / 2, top.y + top.height / 2));
        c.send(QEvent::MouseButtonPress, pos);
        int guided = 0;
        for (int k = 0; k < 120; ++k) {
            // A path that returns: x goes 90 right in 30 moves and back in the next 30, y 40 down
            // in 20 and back in 20. It crosses the same elements in several directions.
            pos += QPointF((k / 30) % 2 ? -3 : 3, (k / 20) % 2 ? -2 : 2);
            c.send(QEvent::MouseMove, pos);
            QCoreApplication::processEvents();
            guided += !c.view.frame().auxiliaryLines.empty();
            // Grabbing the whole window is slow, so every tenth move is compared; areas left stale
            // by the moves between would still show.
            if (k % 10 == 9)
                QCOMPARE(c.onScreen(), c.repainted());
        }
        // Without a guide on the way, the repainting of guides would not have been tested.
        QVERIFY(guided > 0);
        c.send(QEvent::MouseButtonRelease, pos, Qt::NoButton);
        // The guides go by a timer after the release; the place they leave must be repainted as
        // well.
        QTRY_VERIFY_WITH_TIMEOUT(c.view.frame().auxiliaryLines.empty(), 1000);
        QCoreApplication::processEvents();
        QCOMPARE(c.onScreen(), c.repainted());
    }

    // Colour steps of the selected text over a card picture, each painted before the next: the
    // window shows what a full repaint draws, the frame included, and only the text was redrawn.
    void colourStepsOfTheSelectedTextMatchAFullRepaint() {
        QTemporaryDir dir;
        // Placed between pixels and given an outline, so that soft edges and the stroke around the
        // glyphs have to be repainted too.
        Widgets t = element(2, WidgetType::text, 150.3, 120.6, 220, 60);
        t.textWidget->fontStrokeWidth = 2;
        t.textWidget->fontStrokeColor = QStringLiteral("#ffffff");
        Canvas c({element(1, WidgetType::shape, 130, 110, 90, 90), t});
        showOnNoisePicture(c, dir, {61, 53}, 11);
        c.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c.view));
        c.select(1);
        QCoreApplication::processEvents();
        const int measured = c.view.measuresMade();
        for (const char* colour : {"#ff0000", "#20a0c0", "#333333", "#fefefe"}) {
            c.h.logic->editSelected(
                [&](Widgets& e) { e.textWidget->fontColor = QString::fromLatin1(colour); });
            c.view.flushMeasurements();
            QCoreApplication::processEvents();
            QCOMPARE(c.onScreen(), c.repainted());
        }
        // A colour does not change the text's size, so four colours cause no measuring.
        QCOMPARE(c.view.measuresMade(), measured);
    }

    // A card picture drawn scaled: a repaint of any part of the view, wherever it starts, draws
    // what a whole repaint draws there (Qt's scaled drawing depends on where its clip starts).
    void partsOfAScaledCardPictureMatchAWholeRepaint() {
        QTemporaryDir dir;
        Canvas c({element(1, WidgetType::shape, 100, 100, 100, 100)});
        showOnNoisePicture(c, dir, {97, 89}, 7);
        c.view.update();
        const QImage whole = c.view.grab().toImage();
        // Starts at various offsets, from 1 to 417, and includes a strip over the full width down
        // to the bottom edge, 600 + 220 = 820.
        for (const QRect& part : {QRect(163, 28, 648, 134), QRect(1, 1, 333, 211), QRect(417, 250, 229, 317),
                                  QRect(0, 600, 900, 220)})
            QCOMPARE(c.view.grab(part).toImage(), whole.copy(part));
    }

    // A new selection repaints the frames that went and came, not the card: what the view shows
    // afterwards is what a full repaint draws.
    void selectionRepaintsOnlyTheFrames() {
        // Four columns 220 apart and three rows 300 apart, with images among the texts, so that
        // selections jump across the card.
        std::vector<Widgets> elements;
        for (int n = 0; n < 12; ++n) {
            const WidgetType type = n % 3 == 0 ? WidgetType::image : WidgetType::text;
            elements.push_back(element(n + 1, type, 60 + (n % 4) * 220, 60 + (n / 4) * 300, 160, 90));
        }
        Canvas c(elements);
        c.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c.view));
        // Declared after the canvas and so destroyed first; a QObject that goes away is removed
        // from the objects it filters.
        PaintedAreas areas;
        c.view.installEventFilter(&areas);
        for (const int i : {1, 2, 0, 3, 7, 11, 5}) {
            QCoreApplication::processEvents();
            // Discards the paints caused by earlier events, so that only this selection is
            // counted.
            areas.take();
            c.select(i);
            QCoreApplication::processEvents();
            const QRect painted = areas.take().boundingRect();
            QVERIFY(!painted.isEmpty());
            // The bound is half the view, taken on the bounding box of what was painted. The jump
            // from 11 to 5 spans about 600 x 390, or 234,000 of the allowed 500,000 pixels.
            QVERIFY2(qint64(painted.width()) * painted.height() < 1000 * 1000 / 2,
                     qPrintable(QDebug::toString(painted)));
            QVERIFY(sameWithinRounding(c.onScreen(), c.repainted()));
        }
        c.h.logic->clearFocus();
        QCoreApplication::processEvents();
        QVERIFY(sameWithinRounding(c.onScreen(), c.repainted()));
    }

    // A locked element can still be selected, but the drag changes nothing, and the frame offers
    // neither handles nor the knob.
    void lockedBoxDoesNotMove() {
        Widgets e = element(1, WidgetType::shape, 100, 100, 100, 100);
        e.isLock = true;
        Canvas c({e});
        c.select(0);
        c.drag({150, 150}, {300, 300}, 5);
        QCOMPARE(c.h.at(0).x, 100.0);
        QCOMPARE(c.h.takeSteps(), 0);
        QVERIFY(c.view.frame().visibleHandles().empty());
        QVERIFY(!c.view.frame().knobVisible());
    }

    void tapsWithin200MsAreDropped_data() {
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("selected");
        QTest::newRow("200 ms") << 200 << 0;
        QTest::newRow("201 ms") << 201 << 1;
    }
    void tapsWithin200MsAreDropped() {
        QFETCH(int, gap);
        QFETCH(int, selected);
        Canvas c(
            {element(1, WidgetType::shape, 0, 0, 100, 100), element(2, WidgetType::shape, 300, 0, 100, 100)});
        c.click({50, 50});
        QCOMPARE(c.h.s().selectIndex, 0);
        // Only the fake clock moves: a gap of exactly 200 still drops the second tap, and 201 lets
        // it through.
        g_now += gap;
        c.click({350, 50});
        QCOMPARE(c.h.s().selectIndex, selected);
    }

    void modesAndDisabledElementsTakeNoTapOrHover_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("image crop") << 0;
        QTest::newRow("video crop") << 1;
        QTest::newRow("text area") << 2;
        QTest::newRow("disabled element") << 3;
    }
    // Each of the four states blocks both: the pointer over the element gives no hover index and a
    // tap selects nothing.
    void modesAndDisabledElementsTakeNoTapOrHover() {
        QFETCH(int, mode);
        Widgets e = element(1, WidgetType::shape, 0, 0, 100, 100);
        e.isEnable = mode != 3;
        Canvas c({e});
        if (mode == 0)
            c.h.s().isImageCrop = true;
        if (mode == 1)
            c.h.s().isVideoCrop = true;
        if (mode == 2)
            c.h.s().currentMenu = MenuEntity(BottomMenu::textArea);
        c.send(QEvent::MouseMove, {50, 50}, Qt::NoButton);
        QCOMPARE(c.view.hoverIndex(), -1);
        c.click({50, 50});
        QCOMPARE(c.h.s().selectIndex, -1);
    }

    // An element is outlined under the pointer while it is not selected. During capturing none is,
    // so that the outline stays out of the picture: the last move is over an element that would
    // otherwise be outlined.
    void hoverOutlineOnlyOffTheSelection() {
        Canvas c(
            {element(1, WidgetType::shape, 0, 0, 100, 100), element(2, WidgetType::shape, 300, 0, 100, 100)});
        c.send(QEvent::MouseMove, {50, 50}, Qt::NoButton);
        QCOMPARE(c.view.hoverIndex(), 0);
        c.select(0);
        c.send(QEvent::MouseMove, {51, 50}, Qt::NoButton);
        QCOMPARE(c.view.hoverIndex(), -1);
        c.h.s().isCapturing = true;
        c.send(QEvent::MouseMove, {350, 50}, Qt::NoButton);
        QCOMPARE(c.view.hoverIndex(), -1);
    }

    void passThroughSelectsTheElementBeneath() {
        // A small box over a large one; its knob and handles lie over the large one.
        Canvas c(
            {element(1, WidgetType::shape, 0, 0, 400, 400), element(2, WidgetType::shape, 100, 100, 50, 50)});
        c.select(1);
        // The knob lies 25 pixels below the bottom edge at 150, outside the small box but within
        // the large one.
        const QPointF knob(125, 150 + 25);
        QVERIFY(c.view.frame().knobAt(knob));
        // A press and release without a move is a tap, not a turn, so it passes through the knob
        // to the element beneath.
        c.click(knob);
        QCOMPARE(c.h.s().selectIndex, 0);
    }

    void dragAnywhereMovesTheSelectionAndReusesRasters() {
        Canvas c({element(1, WidgetType::text, 100, 100, 200, 50),
                  element(2, WidgetType::shape, 600, 600, 80, 80)});
        c.view.grab();
        c.select(0);
        c.view.grab();
        // Counted after the selection was drawn, so that only rasters made by the drag could raise
        // it.
        const int made = c.view.rastersMade();
        const QPointF before(c.h.at(0).x, c.h.at(0).y);
        c.drag({800, 300}, {830, 320}, 10); // far from the box: the frame's move area is the whole canvas
        c.view.grab();
        QCOMPARE(QPointF(c.h.at(0).x, c.h.at(0).y), before + QPointF(30, 20));
        // Moving changes only where a raster is drawn, so the existing ones must serve.
        QCOMPARE(c.view.rastersMade(), made);
    }

    void badDragsKeepTheDocumentValid() {
        Canvas c({element(1, WidgetType::shape, 100, 100, 0, 0),
                  element(2, WidgetType::image, 300, 300, 100, 100)});
        c.select(0);
        // A box without size dragged far off the card: the coordinates have to stay finite, and
        // the drag still counts as one step.
        c.drag({100, 100}, {-50000, 90000}, 3);
        const Widgets& e = c.h.at(0);
        QVERIFY(std::isfinite(e.x) && std::isfinite(e.y));
        QCOMPARE(c.h.takeSteps(), 1);
        // Resize of a zero-size box and a turn across a full circle.
        c.select(1);
        // The corner handle answers one pixel outside the corner (400, 400).
        const QPointF corner(400 + 1, 400 + 1);
        QCOMPARE(c.view.frame().handleAt(corner), CornerPosition::bottomRight);
        c.drag(corner, {100, 100}, 10); // through and past the anchor
        // The pointer ends beyond the opposite corner (300, 300); the width stops at 10 and does
        // not turn negative.
        QVERIFY(c.h.at(1).width >= 10 && std::isfinite(c.h.at(1).width));
        c.view.frame().onRotateStart({350, 500});
        // Starts straight below the pivot and goes round two and a half times in steps of 0.3
        // radians; the stored angle must wrap into the range from 0 to below a full turn.
        for (double a = 0; a < 5 * kPi; a += 0.3)
            c.view.frame().onRotateUpdate(QPointF(350, 350) +
                                          150 * QPointF(std::cos(kPi / 2 + a), std::sin(kPi / 2 + a)));
        QVERIFY(c.h.at(1).rotationAngle >= 0 && c.h.at(1).rotationAngle < 2 * kPi);
        c.view.grab();
    }

    // 88 is 2 degrees from a right angle and is pulled to it, 84 is 6 away and is not. Near the
    // full circle nothing is pulled: 358 stays, and -1 is stored as 359.
    void knobSnapsToRightAngles_data() {
        QTest::addColumn<double>("degrees");
        QTest::addColumn<double>("expected");
        QTest::newRow("89.95") << 89.95 << 90.0;
        QTest::newRow("88") << 88.0 << 90.0;
        QTest::newRow("84") << 84.0 << 84.0;
        QTest::newRow("358 stays") << 358.0 << 358.0;
        QTest::newRow("-1 wraps") << -1.0 << 359.0;
    }
    void knobSnapsToRightAngles() {
        QFETCH(double, degrees);
        QFETCH(double, expected);
        Canvas c({element(1, WidgetType::shape, 200, 200, 100, 100)});
        c.select(0);
        const QPointF pivot(250, 250);
        // 25 pixels below the bottom edge at 300.
        const QPointF knob(250, 300 + 25);
        QVERIFY(c.view.frame().knobAt(knob));
        // The knob hangs below the pivot, so an angle of 0 is the direction straight down, kPi / 2
        // in screen coordinates.
        const double a = kPi / 2 + degrees * kPi / 180;
        // The pointer ends 300 from the pivot although the knob began at 75: only the direction
        // sets the angle.
        c.drag(knob, pivot + 300 * QPointF(std::cos(a), std::sin(a)), 6);
        QVERIFY(std::abs(c.h.at(0).rotationAngle - expected * kPi / 180) < 1e-3);
        QCOMPARE(c.h.takeSteps(), 1);
    }

    void resizeSteps_data() {
        QTest::addColumn<int>("kind"); // 0 shape right edge, 1 shape corner, 2 nine-patch bound
        QTest::addColumn<double>("factor");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("edge doubles the width") << 0 << 2.0 << QSizeF(200, 50);
        QTest::newRow("corner keeps proportions") << 1 << 2.0 << QSizeF(200, 100);
        QTest::newRow("nine-patch bound refuses") << 2 << 0.5 << QSizeF(100, 50);
    }
    void resizeSteps() {
        QFETCH(int, kind);
        QFETCH(double, factor);
        QFETCH(QSizeF, size);
        Widgets e = element(1, WidgetType::shape, 100, 100, 100, kind == 1 ? 50 : 50);
        if (kind == 2) {
            e.shapeWidget->width = 100;
            e.shapeWidget->height = 60;
            // The outer parts of the slice, 30 on the left and 100 - 80 = 20 on the right, already
            // take 50 of the width.
            e.shapeWidget->centerSlice = std::vector<double>{30, 0, 80, 60}; // width must stay above 51
        }
        Canvas c({e});
        c.select(0);
        // Handles are taken one pixel outside the box: the right edge is at 200, the middle of its
        // height at 125.
        const QPointF handle = kind == 1 ? QPointF(201, 151) : QPointF(201, 125);
        const QPointF anchor = kind == 1 ? QPointF(100, 100) : QPointF(100, 125);
        QVERIFY(c.view.frame().handleAt(handle) != CornerPosition::none);
        // The pointer's distance from the anchor is scaled: 101 * 2 puts it at x 302 and doubles
        // the width. The nine-patch row makes a single move, since smaller ones would first ask
        // for widths that are allowed.
        c.drag(handle, anchor + (handle - anchor) * factor, kind == 2 ? 1 : 8);
        QVERIFY(std::abs(c.h.at(0).width - size.width()) < 0.5);
        QVERIFY(std::abs(c.h.at(0).height - size.height()) < 0.5);
        QCOMPARE(c.h.at(0).x, 100.0); // the left edge stays
        QVERIFY(c.h.at(0).fixedSize);
        QCOMPARE(c.h.takeSteps(), 1);
    }

    void cornerResizeOfTextScalesItsFontSize() {
        Widgets t = element(1, WidgetType::text, 100, 100, 100, 30);
        t.textWidget->fontSize = 20;
        Canvas c({t});
        c.select(0);
        // Read from the document and not from t: the canvas has measured the text, so its height
        // may no longer be 30.
        const Widgets& e = c.h.at(0);
        const QPointF corner(e.x + e.width + 1, e.y + e.height + 1);
        QCOMPARE(c.view.frame().handleAt(corner), CornerPosition::bottomRight);
        // A copy of the numbers; e refers to the element itself and changes during the drag.
        const QPointF anchor(e.x, e.y);
        c.drag(corner, anchor + (corner - anchor) * 1.5, 10);
        // The size follows the box: 20 * 1.5 = 30, as the width goes from 100 to 150.
        QVERIFY2(std::abs(c.h.at(0).textWidget->fontSize - 30) < 0.05,
                 qPrintable(QString::number(c.h.at(0).textWidget->fontSize)));
        QVERIFY(std::abs(c.h.at(0).width - 150) < 0.5);
        QCOMPARE(c.h.at(0).x, 100.0);
        // The flag marks a resize in progress, so it must be off after the release.
        QVERIFY(!c.h.s().selectBox->isHandleResizing);
        QCOMPARE(c.h.takeSteps(), 1);
    }

    void cancelledResizeKeepsSizeWithoutAStep() {
        Canvas c({element(1, WidgetType::shape, 100, 100, 100, 50)});
        c.select(0);
        c.drag({201, 125}, {301, 125}, 4, Qt::NoModifier, false);
        c.view.frame().onHandlePanCancel();
        // The pointer's distance from the left edge went from 101 to 201, so the width is 100 *
        // 201 / 101, about 199. Cancelling keeps that width but asks for no step.
        QVERIFY(std::abs(c.h.at(0).width - 100.0 * 201 / 101) < 0.01);
        QVERIFY(!c.h.s().selectBox->isHandleResizing);
        QCOMPARE(c.h.takeSteps(), 0);
    }

    void refreshByIdMeasuresTextAndAllDoesNot() {
        Widgets t = element(1, WidgetType::text, 100, 100, 300, 5);
        Canvas c({t});
        // Set again after the canvas was built, as its first measuring has already replaced the 5.
        c.h.edit(0).height = 5;
        // Id 0 refreshes all elements without measuring, so the wrong height stays.
        c.h.s().refreshWidgetRefreshId(0);
        c.view.flushMeasurements();
        QCOMPARE(c.h.at(0).height, 5.0);
        // Naming the element measures its text: the height grows to fit, while width and position
        // hold.
        c.h.s().refreshWidgetRefreshId(1);
        c.view.flushMeasurements();
        QVERIFY(c.h.at(0).height > 10);
        QCOMPARE(c.h.at(0).width, 300.0);
        QCOMPARE(c.h.at(0).x, 100.0);
    }

    // The box turns about its centre, so a growing width would move the turned top-left corner.
    // Measuring has to shift x and y to keep that corner where the user sees it.
    void measuringKeepsTheRotatedTopLeft() {
        Widgets t = element(1, WidgetType::text, 100, 100, 100, 40, kPi / 2);
        t.fixedSize = false; // one line: the width follows the text
        t.textWidget->content = QStringLiteral("一段比较长的文字内容");
        Canvas c({t});
        const auto& p = *c.h.at(0).cornerPoint;
        // Taken from t, which the canvas does not touch, and so from before the measuring.
        const QPointF before = QPointF(*t.cornerPoint->begin()->begin(), (*t.cornerPoint)[0][1]);
        QVERIFY(c.h.at(0).width > 100);
        // The tolerance leaves room for points rounded to a tenth.
        QVERIFY(std::abs(p[0][0] - before.x()) <= 0.15 && std::abs(p[0][1] - before.y()) <= 0.15);
    }

    // The height grows by the rise of the arc, r - r * cos(w / 2r). With r 100 and w 100 that is
    // 100 * (1 - cos 0.5), about 12.2, for either sign. Curvature 0 gives the same as a very small
    // one: the radius stops at 100000 and the rise is about 0.1.
    void curvedTextSize_data() {
        QTest::addColumn<double>("curvature");
        QTest::addColumn<QSizeF>("flat");
        QTest::addColumn<double>("height");
        QTest::newRow("1") << 1.0 << QSizeF(100, 40) << 40 + 100 - 100 * std::cos(0.5);
        QTest::newRow("-1") << -1.0 << QSizeF(100, 40) << 40 + 100 - 100 * std::cos(0.5);
        QTest::newRow("radius capped") << 0.0001 << QSizeF(200, 40) << 40 + 100000 - 100000 * std::cos(0.001);
        QTest::newRow("0") << 0.0 << QSizeF(200, 40) << 40 + 100000 - 100000 * std::cos(0.001);
    }
    void curvedTextSize() {
        QFETCH(double, curvature);
        QFETCH(QSizeF, flat);
        QFETCH(double, height);
        TextWidget t(QStringLiteral("弯"), TextAxis::horizontal, 20);
        t.curvature = curvature;
        const QSizeF s = WidgetTextUtil::curvedTextSize(t, flat);
        QCOMPARE(s.width(), flat.width());
        QVERIFY(std::abs(s.height() - height) < 1e-6);
    }

    void imageCropKeepsItsClamps() {
        Widgets img = element(1, WidgetType::image, 100, 100, 200, 100);
        img.imageWidget->width = 200;
        img.imageWidget->height = 100;
        img.imageWidget->dx = 0;
        img.imageWidget->dy = 0;
        Canvas c({img});
        c.select(0);
        c.h.s().isImageCrop = true;
        // The editor is fetched after the crop mode is switched on.
        ImageCropEditor* ed = c.view.imageCropEditor();
        QVERIFY(ed);
        // More notches than needed: the scale has to stop at 0.3 however far the wheel turns.
        for (int k = 0; k < 30; ++k) {
            QWheelEvent w(QPointF(200, 150), c.view.mapToGlobal(QPointF(200, 150)), {}, QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&c.view, &w);
        }
        QCOMPARE(ed->scale(), 0.3);
        ed->controllerUpdateScale(true); // never below the wheel's bound
        QCOMPARE(ed->scale(), 0.3);
        ed->controllerUpdateScale(false);
        // One call changes the scale by 0.01.
        QVERIFY(std::abs(ed->scale() - 0.31) < 1e-9);
        // About 470 calls would do from 0.31; the rest press against the upper bound of 5.
        for (int k = 0; k < 1000; ++k)
            ed->controllerUpdateScale(false);
        QCOMPARE(ed->scale(), 5.0);
        // A drag moves the picture freely; the report lands in the selection copy.
        c.drag({200, 150}, {230, 170}, 3);
        const ImageWidget& r = *c.h.s().selectBox->imageWidget;
        // dx is the picture's left edge relative to the frame, which starts at x 100.
        QVERIFY(std::abs(*r.dx - (ed->imageRect().left() - 100)) < 0.1);
        // The original 200 at scale 5.
        QVERIFY(std::abs(*r.width - 1000) < 1e-6);
        QCOMPARE(c.h.at(0).x, 100.0); // the frame stays
        c.h.s().imageRotation = 90;   // the crop page's slider
        // The slider counts in degrees while the picture keeps radians: 90 becomes kPi / 2.
        QVERIFY(std::abs(*c.h.s().selectBox->imageWidget->rotationAngle - kPi / 2) < 1e-9);
        ed->resetScale(c.h.at(0));
        QCOMPARE(ed->scale(), 1.0);
        QCOMPARE(*c.h.s().selectBox->imageWidget->dx, 0.0);
    }

    void videoCropCoversItsWindow() {
        Widgets v = element(1, WidgetType::video, 100, 100, 160, 90);
        Canvas c({v});
        // The players are opened before the crop editor is used; the future is awaited because
        // opening is asynchronous.
        testkit::waitFor(c.h.logic->initVideosController());
        c.select(0);
        c.h.s().isVideoCrop = true;
        VideoCropEditor* ed = c.view.videoCropEditor();
        QVERIFY(ed);
        // Video and window have the same size here, so 1 is the smallest scale that leaves no gap.
        QCOMPARE(ed->minCoverScale(), 1.0);
        ed->controllerUpdateScale(true); // at the covering minimum: nothing
        QCOMPARE(ed->scale(), 1.0);
        c.drag({150, 150}, {250, 150}, 4); // would pull the left edge inside the window
        QCOMPARE(ed->imageRect().left(), 100.0);
        // A 9:16 window on a 16:9 video, then a square: the window keeps its top-left corner and
        // stays covered.
        const QSizeF tall = ed->presetSize(9.0 / 16);
        // Takes the height first and then the width.
        ed->correctedPosition(tall.height(), tall.width());
        QCOMPARE(ed->rect().topLeft(), QPointF(100, 100));
        ed->correctedPosition(200, 200); // larger than the video: it grows to cover
        // False means that the picture covers the window on all sides.
        QVERIFY(!ed->checkOverstep(ed->imageRect().left(), ed->imageRect().top(), ed->imageRect().width(),
                                   ed->imageRect().height()));
        // Writes the window back as fractions of the video, which must lie in 0 to 1, and gives
        // its size to both the element and the frame box.
        ed->saveData();
        const VideoWidget& vw = *c.h.at(0).videoWidget;
        for (double f : {vw.cacheMinCrop[0], vw.cacheMinCrop[1], vw.cacheMaxCrop[0], vw.cacheMaxCrop[1]})
            QVERIFY(f >= 0 && f <= 1);
        QCOMPARE(c.h.at(0).width, 200.0);
        QCOMPARE(c.h.s().selectBox->width, 200.0);
    }

    // A tap that selects a video starts it; refreshing all elements pauses it again.
    void focusedVideoPlaysAndRefreshAllPauses() {
        Canvas c({element(1, WidgetType::video, 100, 100, 160, 90),
                  element(2, WidgetType::shape, 400, 400, 50, 50)});
        testkit::waitFor(c.h.logic->initVideosController());
        auto video = c.h.videos.front();
        c.click({150, 150});
        QVERIFY(video->isPlaying());
        c.h.logic->refreshData();
        QVERIFY(!video->isPlaying());
    }

    // Selected while its player still opens: it plays once the player is ready, and the cover made
    // after that is drawn without another edit. A later pause (the trim popover) is left alone.
    void videoSelectedWhileOpeningPlaysAndDrawsItsCover() {
        Canvas c({element(1, WidgetType::video, 100, 100, 160, 90)});
        auto video = c.h.videos.front();
        // The click comes before the player is open, so it cannot start yet; the wish to play has
        // to outlive the opening.
        c.click({150, 150});
        QVERIFY(!video->isPlaying());
        testkit::waitFor(c.h.logic->initVideosController());
        QVERIFY(video->isPlaying());
        video->pause();
        // Draws the element once without a cover, so that the next grab shows whether the new
        // cover replaced what was kept.
        c.view.grab();
        QImage cover(16, 9, QImage::Format_RGB32);
        cover.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        cover.save(&buffer, "PNG");
        video->setSelectedCover(png);
        // The middle of the element: 100 + 160 / 2 and 100 + 90 / 2.
        const QColor mid = c.view.grab().toImage().pixelColor(180, 145);
        QVERIFY2(mid.red() > 200 && mid.green() < 80 && mid.blue() < 80, qPrintable(mid.name()));
        QVERIFY(!video->isPlaying());
    }

    // Saving without having moved anything gives the crop from (0, 0) to (1, 1), and the
    // controller receives it too.
    void uncroppedVideoSavesTheWholeFrame() {
        Canvas c({element(1, WidgetType::video, 100, 100, 160, 90)});
        testkit::waitFor(c.h.logic->initVideosController());
        c.select(0);
        c.h.s().isVideoCrop = true;
        c.view.videoCropEditor()->saveData();
        const VideoWidget& vw = *c.h.at(0).videoWidget;
        QVERIFY(std::abs(vw.cacheMinCrop[0]) < 1e-3 && std::abs(vw.cacheMinCrop[1]) < 1e-3);
        QVERIFY(std::abs(vw.cacheMaxCrop[0] - 1) < 1e-3 && std::abs(vw.cacheMaxCrop[1] - 1) < 1e-3);
        QVERIFY(c.h.videos.front()->cropApplied > 0);
    }

    void videoWithoutAWorkingControllerStillDraws() {
        Harness h(document({element(1, WidgetType::video, 100, 100, 160, 90)}));
        h.s().documentScale = 1;
        DynamicBoxCanvas view(h.logic.get());
        view.resize(400, 400);
        h.logic->selectItemAddBorder(0);
        h.s().isVideoCrop = true; // no controller was ever opened
        QVERIFY(view.videoCropEditor());
        // Scaling and saving have to work from the element alone when there is no open player to
        // ask.
        view.videoCropEditor()->controllerUpdateScale(false);
        view.videoCropEditor()->saveData();
        QVERIFY(!view.grab().isNull());
    }

    // An edit through the controller redraws that element and nothing else, and asks for one step.
    void anEditRedrawsExactlyThatElement() {
        Canvas c({element(1, WidgetType::text, 100, 100, 200, 50),
                  element(2, WidgetType::text, 100, 400, 200, 50),
                  element(3, WidgetType::text, 500, 100, 200, 50)});
        const QImage before = c.view.grab().toImage();
        const int made = c.view.rastersMade();
        c.h.logic->editElement(
            2, [](Widgets& e) { e.textWidget->fontColor = QStringLiteral("#FF0000"); },
            DynamicBoxLogic::Edit::step);
        c.view.flushMeasurements();
        const QImage after = c.view.grab().toImage();
        QCOMPARE(c.view.rastersMade(), made + 1);
        // The edit was asked for as a step, so exactly one is waiting.
        QCOMPARE(c.h.takeSteps(), 1);
        // Grows into the smallest rectangle around the pixels that differ.
        QRect changed;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (after.pixel(x, y) != before.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        QVERIFY(!changed.isEmpty());
        // The element's box, 200 x 50 from (100, 400), with 10 pixels around it for what reaches
        // past the edge.
        QVERIFY2(QRect(90, 390, 220, 70).contains(changed), qPrintable(QDebug::toString(changed)));
    }

    // What does not size a text measures nothing again, and an opacity makes no new raster.
    void editsRedoOnlyWhatTheyChange_data() {
        // Content and font size change the measure, so they need a measure and a raster. Colour
        // and shadow need only a raster. Opacity is applied when the finished raster is drawn and
        // needs neither.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("measures");
        QTest::addColumn<int>("rasters");
        QTest::newRow("colour") << "colour" << 0 << 1;
        QTest::newRow("shadow") << "shadow" << 0 << 1;
        QTest::newRow("opacity") << "opacity" << 0 << 0;
        QTest::newRow("content") << "content" << 1 << 1;
        QTest::newRow("font size") << "size" << 1 << 1;
    }
    void editsRedoOnlyWhatTheyChange() {
        QFETCH(QString, edit);
        QFETCH(int, measures);
        QFETCH(int, rasters);
        Canvas c({element(1, WidgetType::text, 100, 100, 200, 50),
                  element(2, WidgetType::text, 100, 400, 200, 50)});
        c.view.grab();
        // Counters are read after the first grab, so that only the edit's own work is in the
        // differences.
        const int measured = c.view.measuresMade();
        const int made = c.view.rastersMade();
        c.h.logic->editElement(2, [&](Widgets& e) {
            TextWidget& t = *e.textWidget;
            if (edit == "colour")
                t.fontColor = QStringLiteral("#FF0000");
            else if (edit == "shadow")
                t.fontShadow = std::vector<FontShadow>{FontShadow{"#000000", 0.5, 2, 2, 3}};
            else if (edit == "opacity")
                e.opacity = 0.4;
            else if (edit == "content")
                t.content = QStringLiteral("文字文字文字");
            else
                t.fontSize = 40;
        });
        c.view.flushMeasurements();
        const QImage shot = c.view.grab().toImage();
        QCOMPARE(c.view.measuresMade() - measured, measures);
        QCOMPARE(c.view.rastersMade() - made, rasters);
        // What a canvas opened on the edited card shows.
        Canvas fresh({c.h.at(0), c.h.at(1)});
        // Fewer redraws must not cost correctness: the result has to equal a canvas that never saw
        // the old state.
        QCOMPARE(shot, fresh.view.grab().toImage());
    }

    // A slider step shows the raster the element has, turned onto its new box; the drag's last
    // edit, or a rest of the step delay, draws it exactly.
    void sliderStepsTurnTheRasterTheyHave() {
        Canvas c({element(1, WidgetType::text, 300, 300, 200, 50),
                  element(2, WidgetType::shape, 100, 100, 80, 80)});
        c.select(0);
        c.view.grab();
        // The first step after the selection draws the element once; the rest reuse that raster.
        c.turnSelected(0.05);
        const int made = c.view.rastersMade();
        QImage live;
        for (double a : {0.2, 0.4, 0.6})
            live = c.turnSelected(a);
        QCOMPARE(c.view.rastersMade(), made);
        // Changes nothing, but as an edit of kind step it ends the row of live ones and so asks
        // for the exact raster.
        c.h.logic->editSelected([](Widgets&) {}, DynamicBoxLogic::Edit::step);
        c.view.flushMeasurements();
        const QImage exact = c.view.grab().toImage();
        QCOMPARE(c.view.rastersMade(), made + 1);
        // The turned raster lies where the exact one does, within resampling.
        qint64 sum = 0;
        int off = 0;
        for (int y = 0; y < exact.height(); ++y)
            for (int x = 0; x < exact.width(); ++x) {
                const int d = std::abs(qGray(exact.pixel(x, y)) - qGray(live.pixel(x, y)));
                sum += d;
                // Counts only strong differences in grey. Resampling softens edges, which makes
                // many small ones; more than a few strong ones would mean that the turned raster
                // lies in the wrong place.
                off += d > 96;
            }
        QVERIFY2(off < 60, qPrintable(QString::number(off)));
        // Some difference must remain: it shows that the live view used the turned raster and not
        // an exact one.
        QVERIFY(sum > 0);
        Canvas fresh({c.h.at(0), c.h.at(1)});
        fresh.select(0);
        QCOMPARE(exact, fresh.view.grab().toImage());

        // Another live step with no final edit after it. Nothing new is made at once; the exact
        // raster follows by itself after the rest.
        c.turnSelected(0.8);
        QCOMPARE(c.view.rastersMade(), made + 1);
        QTRY_COMPARE_WITH_TIMEOUT(c.view.rastersMade(), made + 2, 2000);
        // The raster made at rest (off this thread) is the exact one, where it belongs.
        Canvas rested({c.h.at(0), c.h.at(1)});
        rested.select(0);
        QCOMPARE(c.view.grab().toImage(), rested.view.grab().toImage());
    }

    // While a slider turns one element, what lies under and over it is composed once and each step
    // draws the turned raster between the two: a change of another element between two steps shows
    // at the next one, and away from the turned element the view is what a canvas opened on the
    // card shows.
    void sliderStepsKeepTheViewAroundTheElement() {
        Canvas c({element(1, WidgetType::shape, 280, 290, 80, 80),
                  element(2, WidgetType::text, 300, 300, 200, 50),
                  element(3, WidgetType::image, 700, 300, 100, 100)});
        c.select(1);
        c.view.grab();
        // Two steps, so that the layers under and over the text have been composed and used before
        // another element changes.
        c.turnSelected(0.1);
        c.turnSelected(0.2);
        // Moves the picture that lies over the text in the order but away from it on the card,
        // which makes the composed layer out of date.
        c.h.logic->editElement(3, [](Widgets& e) {
            e.y = 550;
            e.cornerPoint.reset();
            e.cornerPoint = DynamicBoxLogic::cornerPointsOf(e);
        });
        c.view.flushMeasurements();
        const QImage live = c.turnSelected(0.3);
        Canvas fresh({c.h.at(0), c.h.at(1), c.h.at(2)});
        fresh.select(1);
        const QImage exact = fresh.view.grab().toImage();
        int differ = 0;
        for (int y = 0; y < exact.height(); ++y)
            for (int x = 0; x < exact.width(); ++x) {
                // The text's centre is (400, 325) and its half diagonal about 103, so a circle of
                // 140 holds the turned box and its frame.
                if (std::hypot(x - 400, y - 325) < 140)
                    continue; // the turned raster and its frame
                const QRgb a = live.pixel(x, y), b = exact.pixel(x, y);
                differ += std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 ||
                          std::abs(qBlue(a) - qBlue(b)) > 2;
            }
        QCOMPARE(differ, 0);
    }

    // A change of the selected element's colour repaints its place over what lies under it,
    // composed once: the window shows what a full repaint draws, after changes of the elements
    // under and over it too.
    void colourStepsShowWhatAFullRepaintDraws() {
        std::vector<Widgets> elements;
        for (int n = 0; n < 6; ++n) {
            Widgets e = element(n + 1, WidgetType::shape, 250 + n * 12, 280 + (n % 3) * 10, 90, 60, n * 7);
            e.shapeWidget->color = n % 2 ? QStringLiteral("#88C0D0") : QStringLiteral("#BF616A");
            e.opacity = n % 3 == 0 ? 0.6 : 1;
            elements.push_back(e);
        }
        // Put in the middle of the order: the shapes with ids 1 to 3 lie under the text, 4 to 6
        // over it.
        elements.insert(elements.begin() + 3, element(7, WidgetType::text, 260, 290, 200, 50));
        Canvas c(elements);
        c.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c.view));
        c.select(3);
        QCoreApplication::processEvents();
        const auto colour = [&c](const char* hex) {
            c.h.logic->editSelected([hex](Widgets& e) { e.textWidget->fontColor = QString::fromLatin1(hex); },
                                    {});
            // Measures and paints each colour before the next one, as two changes painted together
            // would hide a wrong partial repaint.
            c.view.flushMeasurements();
            QCoreApplication::processEvents();
        };
        for (const char* hex : {"#ff0000", "#00ff00", "#0000ff"}) {
            colour(hex);
            QCOMPARE(c.onScreen(), c.repainted());
        }
        // Under it: another colour, then a move within its place; over it: another colour.
        c.h.logic->editElement(2, [](Widgets& e) { e.shapeWidget->color = QStringLiteral("#202020"); });
        c.view.flushMeasurements();
        // A colour step follows each change of a neighbour, since that step is what draws from the
        // composed layers.
        colour("#ffff00");
        QCOMPARE(c.onScreen(), c.repainted());
        c.h.logic->editElement(1, [](Widgets& e) { e.x += 20; });
        c.view.flushMeasurements();
        colour("#00ffff");
        QCOMPARE(c.onScreen(), c.repainted());
        c.h.logic->editElement(6, [](Widgets& e) { e.shapeWidget->color = QStringLiteral("#ffffff"); });
        c.view.flushMeasurements();
        colour("#ff00ff");
        QCOMPARE(c.onScreen(), c.repainted());
    }

    // An element edited in place keeps its address; the canvas still sees that it changed.
    void anElementEditedInPlaceIsDrawnAgain() {
        Canvas c({element(1, WidgetType::text, 100, 100, 200, 50),
                  element(2, WidgetType::text, 100, 400, 200, 50)});
        c.view.grab();
        // If the element were shared, the edit would detach it and give it a new address; the test
        // needs the case where the address stays.
        QVERIFY(!c.h.s().widgetList()[0].isShared());
        const Widgets* address = &c.h.at(0);
        // Quiet, so that the edit itself does not tell the views.
        c.h.logic->editElement(
            1, [](Widgets& e) { e.textWidget->fontColor = QStringLiteral("#FF0000"); },
            DynamicBoxLogic::Edit::quiet);
        // With the address unchanged, comparing pointers could not tell the canvas that its raster
        // is out of date.
        QCOMPARE(&c.h.at(0), address);
        c.h.logic->editElement(2, [](Widgets&) {}); // any refresh of the views
        const QImage shot = c.view.grab().toImage();
        // Counts clearly red pixels inside the element's box; soft glyph edges blend with the
        // background and are not counted.
        int red = 0;
        for (int y = 100; y < 150; ++y)
            for (int x = 100; x < 300; ++x)
                if (const QColor p = shot.pixelColor(x, y); p.red() > 200 && p.green() < 80 && p.blue() < 80)
                    ++red;
        QVERIFY(red > 20);
    }

    // Colours that do not read take the theme's colour, on the canvas as in exports.
    void theCanvasDrawsWithTheCardsContext() {
        ColorSwatch green;
        green.primary = QColor(0x20, 0xA0, 0x40);
        ThemeConfig::setThemeColor(green);
        // Resets the theme also when a failed check leaves the function early, so that later tests
        // keep their colours.
        const auto restore = qScopeGuard([] { ThemeConfig::resetThemeColor(); });
        Widgets t = element(1, WidgetType::text, 100, 100, 200, 50);
        // Too few digits for a colour, so the theme's colour has to step in.
        t.textWidget->fontColor = QStringLiteral("#12");
        Canvas c({t});
        QCOMPARE(c.view.renderContext().fallbackColor, green.primary);
        QCOMPARE(c.view.renderContext().images, c.h.s().imageCache);
        QVERIFY(c.view.renderContext().layers); // the canvas's own
        const QImage shot = c.view.grab().toImage();
        int themed = 0;
        for (int y = 100; y < 150; ++y)
            for (int x = 100; x < 300; ++x)
                if (const QColor p = shot.pixelColor(x, y); std::abs(p.red() - 0x20) < 12 &&
                                                            std::abs(p.green() - 0xA0) < 12 &&
                                                            std::abs(p.blue() - 0x40) < 12)
                    ++themed;
        QVERIFY(themed > 20);
    }

    // A shape offers all eight handles. Flat text, along either axis, has six; curved text, images
    // and videos have four. A lock, a group or a crop in progress hides them, and the zoom does
    // not change the number.
    void frameGrabsPerKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("handles");
        QTest::newRow("text") << 0 << 6;
        QTest::newRow("vertical text") << 1 << 6;
        QTest::newRow("curved text") << 2 << 4;
        QTest::newRow("image") << 3 << 4;
        QTest::newRow("shape") << 4 << 8;
        QTest::newRow("video") << 5 << 4;
        QTest::newRow("locked") << 6 << 0;
        QTest::newRow("group") << 7 << 0;
        QTest::newRow("image crop") << 8 << 0;
        QTest::newRow("zoom 2") << 9 << 8;
    }
    void frameGrabsPerKind() {
        QFETCH(int, kind);
        QFETCH(int, handles);
        // Kinds 0 to 2 are texts, 3 and 8 images, 5 a video, and the rest shapes. Kind 7 starts as
        // a shape and gets its group frame further down.
        Widgets e = element(1,
                            kind <= 2                ? WidgetType::text
                            : kind == 3 || kind == 8 ? WidgetType::image
                            : kind == 5              ? WidgetType::video
                                                     : WidgetType::shape,
                            60, 60, 120, 60, kind == 4 ? 0.3 : 0);
        if (kind == 1)
            e.textWidget->textAxis = TextAxis::vertical;
        if (kind == 2)
            e.textWidget->curvature = 0.5;
        if (kind == 6)
            e.isLock = true;
        if (e.shapeWidget)
            e.shapeWidget->color = QStringLiteral("#88C0D0");
        Canvas c({e, element(2, WidgetType::shape, 160, 160, 40, 40)});
        if (kind == 9) {
            // The zoom is written straight into the state, so the views have to be told by a
            // refresh.
            c.h.s().zoom = 2;
            c.h.logic->refreshData();
        }
        c.h.s().templateInfo.width = 300;
        c.h.s().templateInfo.height = 300;
        c.view.resize(300, 300);
        if (kind == 7) {
            // A drag of one pixel that ends an ordinary pan; the frame it leaves is then replaced
            // by a group box of known size, announced by hand because the state was written
            // directly.
            c.h.drag(c.view.mapToGlobal(QPointF(0, 0)), c.view.mapToGlobal(QPointF(1, 1)));
            Widgets g(99, WidgetType::borderGroup);
            g.x = 50;
            g.y = 50;
            g.width = 160;
            g.height = 160;
            c.h.s().selectBox = g;
            c.h.logic->announce(DynamicBoxLogic::Refresh::selection);
        } else {
            c.select(0);
        }
        if (kind == 8)
            c.h.s().isImageCrop = true;
        QCOMPARE(int(c.view.frame().visibleHandles().size()), handles);
        const QImage shot = c.view.grab().toImage();
        // Saved for viewing by eye, one picture per row, with blanks in the row's name turned into
        // underscores.
        QVERIFY(
            shot.save(testkit::outputDir() +
                      QStringLiteral("/canvas_frame_%1.png").arg(QTest::currentDataTag()).replace(' ', '_')));
    }

    void textCornerDragMeasuresAtTheStoredWidth() {
        Widgets t = element(1, WidgetType::text, 100, 100, 100, 30);
        t.textWidget->fontSize = 20;
        Canvas c({t});
        c.select(0);
        const QPointF corner(201, 131);
        c.drag(corner, corner + QPointF(30, 9), 5, Qt::NoModifier, false);
        // Checked for a value first, as the next line reads it. In mid-drag the text must be
        // measured at the width the element stores, or its lines could break differently after the
        // release.
        QVERIFY(c.view.frame().measureWidth);
        QCOMPARE(*c.view.frame().measureWidth, c.h.at(0).width);
        c.send(QEvent::MouseButtonRelease, corner + QPointF(30, 9), Qt::NoButton);
    }

    void wheelZoomsAndADragPansWithoutAMarquee() {
        Canvas c({element(1, WidgetType::image, 100, 100, 100, 100)});
        int refreshes = 0;
        c.h.s().widgetRefreshId.listen(&c.view, [&] { ++refreshes; });
        // One notch is 120 units of angle, the usual wheel step.
        auto wheel = [&](QPointF at, int notches) {
            QWheelEvent e(at, c.view.mapToGlobal(at), {}, QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&c.view, &e);
        };
        wheel({500, 500}, 8);
        // Eight notches a little more than double the zoom, so one is worth about a tenth.
        QVERIFY(c.h.s().zoom > 2 && c.h.s().zoom < 2.3);
        QCOMPARE(refreshes, 0); // the views follow once, when the gesture ends
        QTRY_COMPARE(refreshes, 1);
        // Kept up to date when the gesture ends.
        QCOMPARE(c.h.s().lastZoom, c.h.s().zoom);
        QCOMPARE(c.view.toView({500, 500}), QPointF(500, 500)); // zoomed about the pointer

        const QPointF before = c.view.toView({0, 0});
        c.drag({900, 900}, {950, 960}, 5);
        // Zoomed in, the drag carries the card by the pointer's own 50 and 60 pixels, and neither
        // a group nor a start position is left behind.
        QCOMPARE(c.view.toView({0, 0}), before + QPointF(50, 60));
        QVERIFY(c.h.s().groupList.empty());
        QVERIFY(c.h.s().selectStartPosition.value().isNull());
        QCOMPARE(refreshes, 1); // a pan ends at the same zoom: no refresh
        c.drag({500, 500}, {-4000, -4000}, 5);
        // A pan far past the end stops when the card's right edge meets the view's, at 1000.
        QCOMPARE(c.view.toView({1000, 1000}).x(), 1000.0); // the content never leaves the view

        // The zoom stays between 1 and 5 however far the wheel goes.
        wheel({500, 500}, 100);
        QCOMPARE(c.h.s().zoom, 5.0);
        wheel({500, 500}, -100);
        QCOMPARE(c.h.s().zoom, 1.0);
        // The two bursts follow each other closely and so end as one gesture, with one more
        // refresh.
        QTRY_COMPARE(refreshes, 2);
        c.drag({50, 50}, {250, 250}, 5); // zoom 1: the marquee again
        QVERIFY(c.h.s().selectIndex == 0 || !c.h.s().groupList.empty());

        c.h.s().isImageCrop = true;
        // While a picture is cropped the wheel belongs to the crop editor, and the canvas zoom
        // must not move.
        wheel({500, 500}, 3);
        QCOMPARE(c.h.s().zoom, 1.0);
    }

    // What the user sees is what is exported: a masked picture with a soft shadow, its box
    // between pixels, is the same on the canvas and in the PNG.
    void maskedShadowedPictureIsExportedAsShown() {
        QTemporaryDir dir;
        QImage pic(64, 64, QImage::Format_ARGB32);
        pic.fill(QColor(0x30, 0x90, 0xE0));
        const QString path = dir.filePath(QStringLiteral("pic.png"));
        QVERIFY(pic.save(path));
        // Position and size end between pixels on purpose: rounding them differently on the canvas
        // and in the export would shift the edges.
        Widgets e = element(1, WidgetType::image, 200.5, 150.4, 300.3, 300.3);
        e.imageWidget->width = e.width;
        e.imageWidget->height = e.height;
        e.imageWidget->imgLocalFile = path;
        // A diamond in a space of its own, 200 x 100, which has to be fitted to the square box in
        // the same way on both sides.
        e.clipPath = std::vector<QString>{QStringLiteral("M0 50 L100 0 L200 50 L100 100 Z")};
        e.imageWidget->imageShadows = std::vector<ImageShadow>{ImageShadow{"#000000", 0.3, 0, 8, 16}};
        Canvas c({e});
        c.h.s().templateInfo.backgroundColor = QStringLiteral("#ffffff");
        c.h.s().templateInfo.backgroundOpacity = 1;
        c.view.update();
        const QImage screen = c.view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // The export gets a fresh context and shares no raster with the canvas.
        const QImage png = CardRenderer::render(c.h.s().templateInfo, RenderContext{})
                               .convertToFormat(QImage::Format_ARGB32);
        int worst = 0, shaded = 0;
        // The box, about 200 to 501 across and 150 to 451 down, with at least 49 pixels around it
        // for the shadow.
        for (int y = 100; y < 520; ++y)
            for (int x = 150; x < 550; ++x) {
                const QRgb a = screen.pixel(x, y), b = png.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
                if (qRed(b) < 200 && qBlue(b) < 200) // grey: the shadow, not the blue picture
                    ++shaded;
            }
        QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
        // Makes sure that there was a shadow to compare; two pictures without one would match as
        // well.
        QVERIFY(shaded > 1000);
    }

    // Half red over white leaves green and blue at 255 * 0.5, about 128. The canvas draws on white
    // and ends opaque, while the export keeps the transparency, with alpha 128 and pure red.
    void halfOpaqueBackgroundLiesOverWhite() {
        Canvas c({});
        c.h.s().templateInfo.backgroundColor = QStringLiteral("#ff0000");
        c.h.s().templateInfo.backgroundOpacity = 0.5;
        c.view.update();
        const QColor px = c.view.grab().toImage().pixelColor(500, 500);
        QCOMPARE(px.red(), 255);
        QVERIFY(std::abs(px.green() - 128) <= 1 && std::abs(px.blue() - 128) <= 1);
        QCOMPARE(px.alpha(), 255);
        RenderContext ctx;
        const QImage png = CardRenderer::render(c.h.s().templateInfo, ctx);
        const QColor out = png.pixelColor(png.width() / 2, png.height() / 2);
        QVERIFY2(std::abs(out.alpha() - 128) <= 1, qPrintable(QString::number(out.alpha())));
        QCOMPARE(out.red(), 255);
    }

    // The area spans 100 to 300 by 100 to 200; handle 0 is its top-left corner, 3 the right side
    // and 4 the bottom-right corner. Alt mirrors the change about the centre: 20 and 10 become 40
    // and 20. Shift holds the 2 : 1 shape, so a side pulled by 40 makes 240 x 120, spread evenly
    // up and down. With both, the width grows by 80 to 280 and the height to 140.
    void textAreaResize_data() {
        QTest::addColumn<int>("handle");
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QRectF>("result");
        const QPointF d(20, 10);
        QTest::newRow("corner, free") << 4 << d << false << false << QRectF(100, 100, 220, 110);
        QTest::newRow("corner, Alt: about the centre") << 4 << d << true << false << QRectF(80, 90, 240, 120);
        QTest::newRow("corner, Shift: the aspect") << 4 << d << false << true << QRectF(100, 100, 220, 110);
        QTest::newRow("side, Shift") << 3 << QPointF(40, 0) << false << true << QRectF(100, 90, 240, 120);
        QTest::newRow("both: scaled about the centre")
            << 3 << QPointF(40, 0) << true << true << QRectF(60, 80, 280, 140);
        // The width stops at the minimum of 10, the last argument of the call, and the left side
        // stays.
        QTest::newRow("never mirrored")
            << 3 << QPointF(-500, 0) << false << false << QRectF(100, 100, 10, 100);
        // Both sides stop at the card's origin while the bottom-right corner stays at (300, 200).
        QTest::newRow("never past the card")
            << 0 << QPointF(-500, -500) << false << false << QRectF(0, 0, 300, 200);
    }
    void textAreaResize() {
        QFETCH(int, handle);
        QFETCH(QPointF, delta);
        QFETCH(bool, alt);
        QFETCH(bool, shift);
        QFETCH(QRectF, result);
        QCOMPARE(DynamicBoxCanvas::resizedTextArea(QRectF(100, 100, 200, 100), handle, delta, alt, shift,
                                                   QRectF(0, 0, 1000, 1000), 10),
                 result);
    }

    void eachTextAreaDragIsOneStep() {
        Canvas c({});
        c.h.s().currentMenu = MenuEntity(BottomMenu::textArea);
        // Stored from bottom right to top left, as a drag in that direction leaves it; moving has
        // to cope with either order.
        c.h.s().templateInfo.textAreas = std::vector<TextArea>{TextArea(300, 200, 100, 100, TextWidget{})};
        c.drag({200, 150}, {250, 170}, 5);
        const TextArea& a = c.h.s().templateInfo.textAreas->front();
        // The area, 100 to 300 by 100 to 200, moved by (50, 20). It is now stored from its
        // top-left corner.
        QCOMPARE(QRectF(QPointF(a.startX, a.startY), QPointF(a.endX, a.endY)), QRectF(150, 120, 200, 100));
        QCOMPARE(c.h.takeSteps(), 1);
        c.drag({200, 150}, {-900, 150}, 5); // stops at the edge
        QCOMPARE(c.h.s().templateInfo.textAreas->front().startX, 0.0);
        QCOMPARE(c.h.takeSteps(), 1);
        // After the stop at the edge the area spans 0 to 200 across and 120 to 220 down, so this
        // press hits its bottom-right corner and resizes it.
        c.drag({200, 220}, {260, 260}, 4); // the bottom-right corner
        QCOMPARE(c.h.s().templateInfo.textAreas->front().endX, 260.0);
        QCOMPARE(c.h.takeSteps(), 1);
        c.click({100, 150}); // a tap changes nothing
        QCOMPARE(c.h.takeSteps(), 0);
        c.drag({600, 600}, {700, 700}, 4); // outside every area: a new one
        QCOMPARE(c.h.s().templateInfo.textAreas->size(), std::size_t(2));
        QCOMPARE(c.h.takeSteps(), 1);
    }
};

MIVORA_TEST(TstDynamicBoxCanvas)
#include "tst_dynamic_box_canvas.moc"
