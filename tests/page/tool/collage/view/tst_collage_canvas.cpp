#include "common/base/get.h"
#include "model/collage/collage_template_helper.h"
#include "page/tool/collage/collage_harness.h"
#include "page/tool/collage/logic/collage_box_model.h"
#include "page/tool/collage/view/collage_canvas.h"
#include "page/tool/collage/view/collage_layout_widget.h"
#include "page/tool/desktop_collage/desktop_collage_logic.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "test_kit.h"
#include "test_media.h"

#include "common/base/work_pools.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtConcurrent>
#include <cmath>
#include <functional>

using namespace collagetest;

namespace {

// The desktop controller registered where the canvas looks for it, a canvas on top.
struct CanvasRig {
    Fakes fakes;
    DesktopCollageLogic* logic;
    std::unique_ptr<CollageCanvas> canvas;
    QTemporaryDir dir;

    explicit CanvasRig(QSize size = {750, 750}) {
        Get::removeAll();
        logic = static_cast<DesktopCollageLogic*>(
            &Get::put<CollageController>(std::make_unique<DesktopCollageLogic>(fakes.deps())));
        canvas = std::make_unique<CollageCanvas>(CollageCanvas::kDesktopFallback);
        canvas->resize(size);
    }
    ~CanvasRig() {
        canvas.reset();
        Get::removeAll();
    }
    CollageTemplateEntity& doc() { return *logic->state().templateEntity; }
    // A layout pass, the deferred fits, and the picture decodes.
    QImage settle() {
        canvas->grab();
        fakes.timer->fireAll();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(canvas->settled(), 10000); }();
        return canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QString picture(const QString& name, QColor a, QColor b, QSize size = {400, 300}) {
        return testkit::writeHalvesPicture(dir, name, a, b, size);
    }
    void give(int cell, const QString& path, QSize size = {400, 300}) {
        logic->cells.at(cell).imageEntity =
            CollageImageEntity{path, double(size.width()), double(size.height())};
        logic->update();
    }
    CollageBox* box(int id) {
        for (CollageBox* b : canvas->layoutWidget()->boxes())
            if (b->id() == id)
                return b;
        return nullptr;
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton,
               Qt::MouseButtons buttons = Qt::LeftButton) {
        QMouseEvent e(type, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas.get(), &e);
    }
    void drag(QPointF from, QPointF to, int steps = 4) {
        mouse(QEvent::MouseButtonPress, from);
        for (int i = 1; i <= steps; ++i)
            mouse(QEvent::MouseMove, from + (to - from) * i / steps, Qt::NoButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    void tap(QPointF at) {
        mouse(QEvent::MouseButtonPress, at);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
};

QColor over(QColor under, QRgb top) {
    const double a = qAlpha(top) / 255.0;
    const auto mix = [a](int u, int t) { return int(std::lround(u + (t - u) * a)); };
    return QColor(mix(under.red(), qRed(top)), mix(under.green(), qGreen(top)),
                  mix(under.blue(), qBlue(top)));
}

bool nearColor(QColor a, QColor b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QString named(QColor c) {
    return c.name();
}

// The largest difference of any channel between two images of one size.
int levelsApart(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb u = x.pixel(col, row), v = y.pixel(col, row);
            worst = std::max({worst, std::abs(qRed(u) - qRed(v)), std::abs(qGreen(u) - qGreen(v)),
                              std::abs(qBlue(u) - qBlue(v))});
        }
    return worst;
}

// A small JPEG whose frame header claims 20000 x 15000 pixels: a reader that honours the size
// asked for never allocates the whole picture.
QString hugeJpeg(const QTemporaryDir& dir) {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG");
    const int sof = int(bytes.indexOf(QByteArray("\xFF\xC0", 2)));
    if (sof >= 0) {
        bytes[sof + 5] = char(15000 >> 8);
        bytes[sof + 6] = char(15000 & 0xFF);
        bytes[sof + 7] = char(20000 >> 8);
        bytes[sof + 8] = char(20000 & 0xFF);
    }
    const QString path = dir.filePath(QStringLiteral("huge.jpg"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Some pixel of the square of side around centre differs from fill: the add icon shows there.
bool iconShows(const QImage& img, QPointF centre, double side, QColor fill) {
    for (int y = int(centre.y() - side / 2); y <= int(centre.y() + side / 2); ++y)
        for (int x = int(centre.x() - side / 2); x <= int(centre.x() + side / 2); ++x)
            if (!nearColor(img.pixelColor(x, y), fill, 6))
                return true;
    return false;
}

} // namespace

class TestCollageCanvas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { ScreenUtil::instance().setLogicalSize({1280, 812}); }

    void theFirstPassRecordsEverySizeSilently() {
        CanvasRig r;
        r.doc().margin = 10;
        QSignalSpy updates(r.logic, &Logic::updated);
        r.canvas->grab();
        QCOMPARE(updates.count(), 0);
        QCOMPARE(*r.logic->cells.at(0).width, 375.0);
        QCOMPARE(*r.logic->groups.at(1).height, 750.0);
        // facing sides inset by half the spacing, outer sides not
        QCOMPARE(r.box(0)->rect(), QRectF(0, 0, 370, 370));
        QCOMPARE(r.box(3)->rect(), QRectF(380, 380, 370, 370));
        r.canvas->rebuild();
        r.canvas->grab();
        QCOMPARE(r.box(3)->rect(), QRectF(380, 380, 370, 370));
        QCOMPARE(updates.count(), 0);
    }

    void emptyCellOutlineAnswersHoverAndSelection() {
        CanvasRig r;
        const QColor white(Qt::white);
        QImage g = r.settle();
        const QColor idle = over(over(white, CollageRenderer::kEmptyCell), CollageBox::kOutlineIdle);
        QVERIFY2(nearColor(g.pixelColor(2, 0), idle), qPrintable(named(g.pixelColor(2, 0))));
        // the tinted icon at the centre of the empty cell
        QVERIFY(iconShows(g, {187.5, 187.5}, W(26), g.pixelColor(100, 100)));

        r.mouse(QEvent::MouseMove, {100, 100}, Qt::NoButton, Qt::NoButton);
        g = r.canvas->grab().toImage();
        QVERIFY2(nearColor(g.pixelColor(2, 0), QColor::fromRgb(CollageBox::kOutline)),
                 qPrintable(named(g.pixelColor(2, 0))));
        QVERIFY(r.logic->cells.at(0).key->state().hovered);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(r.canvas.get(), &leave);
        QVERIFY(!r.logic->cells.at(0).key->state().hovered);

        r.tap({100, 100});
        QCOMPARE(r.logic->state().selectedId, std::optional<int>(0));
        g = r.canvas->grab().toImage();
        QVERIFY2(nearColor(g.pixelColor(1, 100), ThemeConfig::primaryColor()),
                 qPrintable(named(g.pixelColor(1, 100))));
        // the outline is gone: inside the frame only the faint fill shows
        QVERIFY(nearColor(g.pixelColor(5, 100), over(white, CollageRenderer::kEmptyCell)));
    }

    void cornerRadiusScalesWithTheTemplate() {
        CanvasRig r;
        r.doc().radius = 50;
        r.settle();
        QCOMPARE(r.logic->cells.at(0).key->state().cornerRadius, 187.5);
        r.doc().radius.reset();
        r.logic->update();
        r.settle();
        QCOMPARE(r.logic->cells.at(0).key->state().cornerRadius, 0.0);
    }

    void handlesOnlyOnSidesFacingAnotherCell() {
        CanvasRig r;
        r.logic->onTemplateChanged(CollageTemplateHelper::layoutEntitiesAtImageCount(9)[2], IndexPath{7, 2});
        r.canvas->grab();
        const auto sides = [&](int id) {
            QStringList out;
            const char* names[] = {"left", "right", "top", "bottom"};
            for (int s = 0; s < 4; ++s)
                if (r.box(id)->hasHandle(CollageDirection(s)))
                    out << QLatin1String(names[s]);
            return out.join(QLatin1Char(' '));
        };
        r.logic->didSelectedItemAtId(4);
        r.canvas->grab();
        QCOMPARE(sides(4), QStringLiteral("left right top bottom"));
        QCOMPARE(sides(3), QString()); // not selected
        r.logic->didSelectedItemAtId(5);
        r.canvas->grab();
        QCOMPARE(sides(5), QStringLiteral("left top bottom")); // at the right edge
    }

    // The selection frame is kept as an image between repaints: it goes with its cell when the cell
    // changes size or the selection moves, and a repaint of any part draws what a whole one draws.
    void selectionFrameFollowsItsCellAndRepaintsInParts() {
        CanvasRig r;
        r.doc().radius = 30;
        r.give(0, r.picture(QStringLiteral("a"), Qt::red, Qt::green));
        r.settle();
        r.logic->didSelectedItemAtId(0);
        const QColor theme = ThemeConfig::primaryColor();
        QImage g = r.canvas->grab().toImage();
        QVERIFY2(nearColor(g.pixelColor(1, 200), theme), qPrintable(named(g.pixelColor(1, 200))));
        // an empty cell's frame, its corners and its handles, cut by the parts' edges (a cell's
        // picture drawn through the view may come out a level apart between parts)
        r.logic->didSelectedItemAtId(1);
        const QImage whole = r.canvas->grab().toImage();
        for (const QRect& part : {QRect(370, 0, 60, 60), QRect(690, 300, 60, 160), QRect(380, 330, 370, 60),
                                  QRect(357, 17, 41, 300)})
            QCOMPARE(r.canvas->grab(part).toImage(), whole.copy(part));
        // the middle of a corner's arc, far from both edges, is drawn as well
        const QRectF cell = r.box(1)->rect();
        const double radius = r.logic->cells.at(1).key->state().cornerRadius;
        const double k = radius - radius / std::sqrt(2.0);
        QVERIFY(radius > 50);
        bool arc = false;
        for (double d = 0; d <= 3; d += 0.5)
            arc =
                arc || nearColor(whole.pixelColor(QPointF(cell.left() + k + d, cell.top() + k + d).toPoint()),
                                 theme, 24);
        QVERIFY(arc);
        r.logic->didSelectedItemAtId(0);
        r.canvas->grab();

        // the selection moves on: the frame goes with it, none is left around cell 0
        r.logic->didSelectedItemAtId(3);
        g = r.canvas->grab().toImage();
        QVERIFY(!nearColor(g.pixelColor(1, 200), theme));
        QVERIFY2(nearColor(g.pixelColor(748, 560), theme), qPrintable(named(g.pixelColor(748, 560))));
    }

    void bandsDragBordersInTemplatePixels_data() {
        QTest::addColumn<int>("side");
        QTest::addColumn<double>("viewScale");
        QTest::newRow("750 on screen") << 750 << 1.0;
        QTest::newRow("375 on screen") << 375 << 2.0;
    }
    void bandsDragBordersInTemplatePixels() {
        QFETCH(int, side);
        QFETCH(double, viewScale);
        CanvasRig r({side, side});
        r.canvas->grab();
        QCOMPARE(*r.canvas->viewScale(), viewScale);
        r.logic->didSelectedItemAtId(0);
        r.canvas->grab();
        // the right band of cell 0, on screen: 25 px right, a little drag of 25 screen px
        const QPointF start(375 / viewScale - 10, 100 / viewScale);
        r.drag(start, start + QPointF(25, 0));
        QCOMPARE(*r.logic->groups.at(0).width, 375 + 25 * viewScale);
        QCOMPARE(*r.logic->groups.at(1).width, 375 - 25 * viewScale);
        QVERIFY(!r.logic->state().dragMode.has_value());
        // the bottom band: cells of one group trade height
        const QPointF down(100 / viewScale, 375 / viewScale - 10);
        r.drag(down, down + QPointF(0, -25));
        QCOMPARE(*r.logic->cells.at(0).height, 375 - 25 * viewScale);
        QCOMPARE(*r.logic->cells.at(1).height, 375 + 25 * viewScale);
    }

    void aTapOnABandReachesTheCellBeneath() {
        CanvasRig r;
        r.canvas->grab();
        r.logic->didSelectedItemAtId(0);
        r.canvas->grab();
        QVERIFY(r.box(0)->handleAt({400, 100}).has_value());
        r.tap({400, 100});
        QCOMPARE(r.logic->state().selectedId, std::optional<int>(2));
    }

    void aTapOutsideEveryCellClearsTheSelection() {
        CanvasRig r;
        r.doc().padding = 20; // a 20 wide frame on 750
        r.canvas->grab();
        r.tap({100, 100});
        QCOMPARE(r.logic->state().selectedId, std::optional<int>(0));
        r.tap({5, 5});
        QVERIFY(!r.logic->state().selectedId.has_value());
    }

    void dragAndCtrlWheelMoveAndZoomTheSelectedPicture() {
        CanvasRig r({375, 375}); // two template pixels per screen pixel
        r.give(0, r.picture(QStringLiteral("a"), Qt::red, Qt::green));
        r.settle();
        r.logic->didSelectedItemAtId(0);
        const CollagePictureState& s = r.logic->cells.at(0).key->state();
        QCOMPARE(*s.imageSize, QSizeF(500, 375));
        QCOMPARE(s.imageOffset->x(), -62.5);
        // the picture follows the raw pointer movement
        r.mouse(QEvent::MouseButtonPress, {60, 60});
        r.mouse(QEvent::MouseMove, {90, 60}, Qt::NoButton);
        QCOMPARE(s.imageOffset->x(), -32.5);
        r.mouse(QEvent::MouseMove, {160, 60}, Qt::NoButton);
        QCOMPARE(s.imageOffset->x(), 37.5); // off the left edge
        r.mouse(QEvent::MouseButtonRelease, {160, 60}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(s.imageOffset->x(), 0.0); // glides back to cover the cell
        QVERIFY(r.box(0)->animating());
        QVERIFY(r.box(0)->shownPlace()->x() != 0.0); // the view animates; the state is already there
        QTRY_VERIFY(!r.box(0)->animating());
        QCOMPARE(r.box(0)->shownPlace()->x(), 0.0);

        QWheelEvent wheel({60, 60}, r.canvas->mapToGlobal(QPointF(60, 60)), {}, {0, 120}, Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(r.canvas.get(), &wheel);
        QCOMPARE(*s.imageSize, QSizeF(600, 450));
        QCOMPARE(s.scaleType, CollageScaleType::scale);
        QTRY_COMPARE(s.scaleType, CollageScaleType::unknown); // the pause ends the gesture
        QCOMPARE(*s.imageSize, QSizeF(600, 450));
    }

    void theRenderEqualsTheCanvas() {
        CanvasRig r;
        r.doc().margin = 10;
        r.doc().padding = 10;
        r.doc().radius = 8;
        r.doc().backgroundColor = QStringLiteral("#336699");
        const QColor colours[] = {Qt::red, Qt::yellow, Qt::darkGreen, Qt::gray};
        for (int i = 0; i < 4; ++i)
            r.give(i, r.picture(QString::number(i), colours[i], colours[(i + 1) % 4], {800 + 100 * i, 600}));
        const QImage shown = r.settle();
        // the saved picture is drawn on a worker, as the export does
        const CollageRenderInput input = r.canvas->renderInput();
        const CollageRenderer::ImageLoader loader = r.canvas->imageLoader();
        QFuture<QImage> rendering = QtConcurrent::run(
            WorkPools::cpu(), [input, loader] { return CollageRenderer::render(input, 1, loader); });
        const QImage saved = rendering.result().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(saved.size(), shown.size());
        int worst = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor a = shown.pixelColor(x, y), b = saved.pixelColor(x, y);
                worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                  std::abs(a.blue() - b.blue())});
            }
        QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
    }

    // While a picture only moves, a copy made at its size is shifted by whole device pixels: it
    // shows the picture, size and scale shown now, never an earlier one's; at rest the picture is
    // drawn exactly again, so the window shows what a fresh paint and the saved picture show.
    void aPannedPictureShowsWhatAFreshPaintShows() {
        CanvasRig r({375, 375}); // two template pixels per screen pixel: a pointer step moves it by halves
        r.canvas->show();
        r.give(0, r.picture(QStringLiteral("a"), Qt::red, Qt::green));
        r.settle();
        r.logic->didSelectedItemAtId(0);
        CollageBox* box = r.box(0);
        QColor left = Qt::red, right = Qt::green;
        // a step past the drag distance, then small ones; each time the halves' border is where
        // the view places the picture now
        const auto pan = [&](QPointF from, int steps, const std::function<void()>& midway = {}) {
            r.mouse(QEvent::MouseButtonPress, from);
            for (int i = 1; i <= steps; ++i) {
                if (i == 2 && midway)
                    midway();
                r.mouse(QEvent::MouseMove, from + QPointF(12 + 3 * i, 1), Qt::NoButton);
                QVERIFY(box->animating());
                const QImage g = r.canvas->grab().toImage();
                const double vs = *r.canvas->viewScale();
                const QPointF border = r.canvas->boxRect().topLeft() +
                                       (box->rect().topLeft() + box->shownPlace()->center()) / vs;
                const int y = int(r.canvas->boxRect().top() + box->rect().center().y() / vs);
                const QColor l = g.pixelColor(int(border.x()) - 3, y),
                             rt = g.pixelColor(int(border.x()) + 3, y);
                QVERIFY2(nearColor(l, left, 8) && nearColor(rt, right, 8), qPrintable(named(l) + named(rt)));
                QCoreApplication::processEvents();
            }
            r.mouse(QEvent::MouseButtonRelease, from + QPointF(12 + 3 * steps, 1), Qt::LeftButton,
                    Qt::NoButton);
            QTRY_VERIFY(!box->animating());
            QCoreApplication::processEvents();
        };
        // the window against a fresh paint, and the cell inside its frame against the saved picture
        const auto atRest = [&] {
            const QImage shown = QGuiApplication::primaryScreen()
                                     ->grabWindow(r.canvas->winId())
                                     .toImage()
                                     .copy(r.canvas->rect());
            const QImage fresh = r.canvas->grab().toImage();
            QCOMPARE(levelsApart(shown, fresh), 0);
            const double vs = *r.canvas->viewScale();
            const QRect inside =
                QRectF(r.canvas->boxRect().topLeft() + box->rect().topLeft() / vs, box->rect().size() / vs)
                    .toRect()
                    .adjusted(8, 8, -8, -8);
            QVERIFY(levelsApart(fresh.copy(inside), r.canvas->renderImage(1 / vs).copy(inside)) <= 2);
        };
        pan({60, 60}, 4);
        atRest();

        // the cells narrower: the copy is made again at the picture's new size
        r.logic->onLayoutValueChanged(40, 0, 0);
        r.settle();
        pan({60, 60}, 3);

        // another picture
        r.give(0, r.picture(QStringLiteral("b"), Qt::blue, Qt::yellow));
        r.settle();
        left = Qt::blue;
        right = Qt::yellow;
        pan({60, 60}, 3);

        // the window grows in the middle of a pan: the next step's copy is made at the new scale
        pan({60, 60}, 3, [&] { r.canvas->resize(500, 500); });
        atRest();
    }

    // A pan repaints every pixel of its cell and what of its neighbours' it must: at a scale that
    // puts the cells' shared edge mid-pixel, the window shows what a fresh paint shows.
    void aPanRepaintsItsWholeCell() {
        CanvasRig r({375, 375}); // cells 187.5 pixels wide
        r.canvas->show();
        const auto stripes = [&](const QString& name, QColor a, QColor b) {
            QImage img(400, 300, QImage::Format_RGB32);
            for (int x = 0; x < img.width(); ++x)
                for (int y = 0; y < img.height(); ++y)
                    img.setPixelColor(x, y, (x / 7) % 2 ? a : b);
            const QString path = r.dir.filePath(name + QStringLiteral(".png"));
            img.save(path);
            return path;
        };
        r.give(0, stripes(QStringLiteral("s0"), Qt::red, Qt::white));
        r.give(1, stripes(QStringLiteral("s1"), Qt::blue, Qt::black));
        r.settle();
        r.logic->didSelectedItemAtId(0);
        QCoreApplication::processEvents();
        // past the cell's left edge, then back as it glides to cover the cell again
        r.mouse(QEvent::MouseButtonPress, {60, 60});
        for (int i = 1; i <= 8; ++i) {
            r.mouse(QEvent::MouseMove, QPointF(60 + 12 * i, 61), Qt::NoButton);
            QCoreApplication::processEvents();
        }
        r.mouse(QEvent::MouseButtonRelease, {156, 61}, Qt::LeftButton, Qt::NoButton);
        QTRY_VERIFY(!r.box(0)->animating());
        QCoreApplication::processEvents();
        const QImage shown =
            QGuiApplication::primaryScreen()->grabWindow(r.canvas->winId()).toImage().copy(r.canvas->rect());
        QCOMPARE(levelsApart(shown, r.canvas->grab().toImage()), 0);
    }

    void theSavedPictureHasNoSelectionFrame() {
        CanvasRig r({600, 800});
        r.logic->state().templateEntity->scaleEntity = ScaleEntity{750, 1000, 72, 96, QStringLiteral("3:4")};
        r.logic->update();
        r.give(0, r.picture(QStringLiteral("p"), Qt::red, Qt::yellow));
        r.settle();
        r.logic->didSelectedItemAtId(0);
        const QImage shown = r.canvas->grab().toImage();
        const QColor theme = ThemeConfig::primaryColor();
        const auto frames = [&](const QImage& img) {
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    n += nearColor(img.pixelColor(x, y), theme, 2);
            return n;
        };
        QVERIFY(frames(shown) > 100);
        const QImage saved = r.canvas->renderImage(1.5);
        QCOMPARE(saved.size(), QSize(1125, 1500));
        QCOMPARE(frames(saved), 0);
    }

    void theBoxFitsTheArea_data() {
        QTest::addColumn<QSizeF>("ratio");
        QTest::addColumn<bool>("fillsWidth");
        QTest::newRow("16:9") << QSizeF(1920, 1080) << true;
        QTest::newRow("1:2") << QSizeF(750, 1500) << false;
    }
    void theBoxFitsTheArea() {
        QFETCH(QSizeF, ratio);
        QFETCH(bool, fillsWidth);
        const QSize area(qRound(W(974) - 2 * W(14)), qRound(812 - W(50) - 2 * W(14)));
        CanvasRig r(area);
        r.logic->state().templateEntity->scaleEntity =
            ScaleEntity{ratio.width(), ratio.height(), 72, 72, QStringLiteral("r")};
        r.logic->update();
        QSignalSpy scales(r.canvas.get(), &CollageCanvas::viewScaleChanged);
        r.canvas->grab();
        QCOMPARE(scales.count(), 1);
        const QRectF box = r.canvas->boxRect();
        if (fillsWidth)
            QCOMPARE(box.width(), double(area.width()));
        else
            QCOMPARE(box.height(), double(area.height()));
        QCOMPARE(*r.canvas->viewScale(),
                 fillsWidth ? ratio.width() / area.width() : ratio.height() / area.height());
    }

    void badInputDrawsWhatItCanAndNeverCrashes() {
        CanvasRig r;
        r.give(0, QStringLiteral("/nonexistent/missing.png"));
        QFile junk(r.dir.filePath(QStringLiteral("junk.jpg")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a picture");
        junk.close();
        r.give(1, junk.fileName());
        const QImage g = r.settle();
        // the loader's placeholder: a light fill with its mark
        QVERIFY2(nearColor(g.pixelColor(20, 20), QColor(0xF7, 0xF7, 0xF7)),
                 qPrintable(named(g.pixelColor(20, 20))));
        QVERIFY(nearColor(g.pixelColor(20, 400), QColor(0xF7, 0xF7, 0xF7)));

        // a 20000 x 15000 JPEG (its header says so) is read at most at twice its drawn size
        const QString huge = hugeJpeg(r.dir);
        QCOMPARE(QImageReader(huge).size(), QSize(20000, 15000));
        const QImage small = CollageRenderer::loadLocal(huge, {300, 200});
        QVERIFY(small.width() <= 300 && small.height() <= 200);
        r.give(2, huge, {20000, 15000});
        r.settle();

        // records missing from the maps: a missing cell takes no room, a missing group shows nothing
        r.logic->cells.erase(3);
        r.logic->groups.erase(0);
        r.logic->update();
        r.canvas->grab();
        QCOMPARE(r.canvas->layoutWidget()->boxes().size(), 1u);

        // a minimised window lays nothing out
        r.canvas->resize(0, 0);
        r.canvas->grab();
        r.canvas->ensureLayout();
        QVERIFY(!r.canvas->viewScale().has_value());
        r.tap({1, 1});
    }

    void aStackLayoutShowsOnlyTheBackground() {
        CanvasRig r;
        r.doc().layoutEntity->widgetName = QStringLiteral("stack");
        r.doc().backgroundColor = QStringLiteral("#224466");
        r.logic->update();
        const QImage g = r.settle();
        QVERIFY(r.canvas->layoutWidget()->boxes().empty());
        for (QPoint p : {QPoint(0, 0), QPoint(375, 375), QPoint(749, 749)})
            QCOMPARE(g.pixelColor(p), QColor(0x22, 0x44, 0x66));
    }

    void grabsAtTwoWindowWidths_data() {
        QTest::addColumn<double>("windowWidth");
        QTest::newRow("1280") << 1280.0;
        QTest::newRow("640") << 640.0;
    }
    void grabsAtTwoWindowWidths() {
        QFETCH(double, windowWidth);
        ScreenUtil::instance().setLogicalSize({windowWidth, windowWidth * 812 / 1280});
        CanvasRig r({qRound(W(946)), qRound(W(946))});
        r.doc().margin = 10;
        r.doc().radius = 6;
        r.give(0, r.picture(QStringLiteral("g"), Qt::red, Qt::blue));
        r.settle();
        r.logic->didSelectedItemAtId(1);
        const QImage g = r.canvas->grab().toImage();
        g.save(testkit::outputDir() + QStringLiteral("/collage_canvas_%1.png").arg(int(windowWidth)));
        // the add icon keeps its size on screen: W(26)
        const CollageBox* empty = r.box(3);
        const double vs = *r.canvas->viewScale();
        const QPointF c = r.canvas->boxRect().topLeft() + empty->rect().center() / vs;
        const QColor fill = g.pixelColor(
            (r.canvas->boxRect().topLeft() + empty->rect().topLeft() / vs).toPoint() + QPoint(20, 20));
        QVERIFY(iconShows(g, c, W(26), fill));
        QVERIFY(!iconShows(g, c + QPointF(W(26) + 4, 0), W(26), fill));
    }
};
MIVORA_TEST(TestCollageCanvas)
#include "tst_collage_canvas.moc"
