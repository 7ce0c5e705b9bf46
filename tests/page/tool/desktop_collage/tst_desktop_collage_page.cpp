// The desktop collage page offscreen: its panels driven through their widgets, the canvas and
// the saved picture.
#include "common/base/overlay_host.h"
#include "common/router/router.h"
#include "common/utils/file_dialogs.h"
#include "desktop_collage_rig.h"
#include "page/module/vuvorozo/common_widget/progress_input_widget.h"
#include "page/tool/collage/logic/collage_box_model.h"
#include "page/tool/collage/view/collage_box.h"
#include "page/tool/collage/view/collage_canvas.h"
#include "page/tool/collage/view/collage_layout_widget.h"
#include "page/tool/desktop_collage/desktop_collage_binding.h"
#include "page/tool/desktop_collage/desktop_collage_crop_widget.h"
#include "page/tool/desktop_collage/desktop_collage_page.h"
#include "page/tool/desktop_collage/desktop_collage_setting_widget.h"
#include "page/tool/desktop_collage/desktop_collage_template_list.h"
#include "page/tool/tool_routes.h"
#include "page_window.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "test_kit.h"
#include "widget/dialog/common/saver_progress_dialog.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace collagetest;
using namespace desktopcollagetest;

namespace {

// The page in a window of design proportions, its controller in the route's scope with fakes.
struct PageRig {
    Fakes fakes;
    DesktopFakes desk;
    // Owns the controller; the raw logic pointer is valid until this scope closes.
    Get::ScopePtr scope;
    DesktopCollageLogic* logic = nullptr;
    std::unique_ptr<QWidget> window;
    // Owned by the window through its layout, so it goes when the window does.
    DesktopCollagePage* page = nullptr;
    QTemporaryDir dir;

    explicit PageRig(int width = 1280, bool fakeSave = true, double dpr = 1,
                     std::function<void(CollageActions&)> tweak = {},
                     std::function<void(DesktopCollageActions&)> deskTweak = {}, bool overlays = false) {
        Get::removeAll();
        window = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(window.get());
        l->setContentsMargins(0, 0, 0, 0);
        // Keeps the 1280 to 812 proportion in whole pixels: a width of 640 gives a height of 406.
        window->resize(width, width * 812 / 1280);
        // Must come before the page is built, because W() and Wi() take their scale from it.
        ScreenUtil::instance().setLogicalSize(QSizeF(window->size()));
        if (overlays)
            new OverlayHost(window.get());
        scope = Get::openScope(QStringLiteral("/desktopCollagePage"), Get::appScopeHandle());
        // The scope stays entered until the constructor ends, so the controller is registered in
        // it and the page finds it there.
        Get::Enter in(scope.get());
        desk.fakeSave = fakeSave;
        // The renderer is left out of the fakes and taken from the window's binding instead, so
        // exported pixels come from the actual canvas.
        DesktopCollageActions d = desk.deps(true);
        d.renderPng = DesktopCollageBinding::windowDeps().renderPng;
        // A fixed ratio makes the size of the exported picture independent of the screen the test
        // runs on.
        d.devicePixelRatio = [dpr](QObject*) { return dpr; };
        // Runs after the fakes are in place, so a test can replace or clear single actions.
        if (deskTweak)
            deskTweak(d);
        CollageActions c = fakes.deps();
        if (tweak)
            tweak(c);
        // Registered under the base type CollageController, under which it is shared with the
        // collage widgets. The cast back is valid because the object put in is the one created
        // here.
        logic = static_cast<DesktopCollageLogic*>(
            &Get::put<CollageController>(std::make_unique<DesktopCollageLogic>(std::move(c), std::move(d))));
        page = new DesktopCollagePage;
        l->addWidget(page);
        window->show();
        settle();
    }
    ~PageRig() {
        // The order matters: the page goes first while its controller still exists, then the scope
        // closes, then the remaining registrations are removed.
        window.reset();
        scope->close();
        Get::removeAll();
        // These hooks are static and may hold lambdas that refer to a test's local variables, so
        // they must not outlast the test.
        FileDialogs::saveFile = nullptr;
        FileDialogs::openFiles = nullptr;
    }
    CollageTemplateEntity& doc() { return *logic->state().templateEntity; }
    CollageCanvas* canvas() { return page->canvas(); }
    void settle() {
        QCoreApplication::processEvents();
        // Painting into a pixmap makes the canvas lay out and paint even when the window system
        // sends no paint event. Callbacks waiting on the fake timer are fired after that, and only
        // then is the canvas expected to settle.
        canvas()->grab();
        fakes.timer->fireAll();
        // On a timeout the macro records the failure and returns from the lambda alone, so the
        // calling code goes on.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(canvas()->settled(), 10000); }();
    }
    // Gives a cell a picture file of two colours, then lets the page's own canvas lay it out. The
    // two halves make a turned, moved or swapped picture visible in pixel comparisons.
    void give(int id, QColor a = Qt::red, QColor b = Qt::blue) {
        const QString path = writeHalvesPicture(dir, QStringLiteral("p%1").arg(id), a, b);
        auto& cell = logic->cells.at(id);
        cell.imageEntity = CollageImageEntity{path, 400, 300};
        cell.key->refresh();
        logic->update();
        settle();
    }
    // Returns a copy, so it has to be called again after each step that may change the picture.
    CollagePictureState picture(int id) { return logic->cells.at(id).key->state(); }
    void click(QAbstractButton* b) {
        // A missing button fails the test here and skips the click instead of dereferencing null.
        QVERIFY(b);
        b->click();
        QCoreApplication::processEvents();
    }
    QAbstractButton* button(QWidget* in, const QString& name) {
        // Accepts a null panel, so a panel that isn't open ends as a failed check in click().
        return in ? in->findChild<QAbstractButton*>(name) : nullptr;
    }
    bool tabCurrent(int i) { return page->tabButton(i)->property("current").toBool(); }
};

// The number the row's field shows.
double pageFieldValue(ProgressInputWidget* row) {
    // A missing row gives -1, which none of the expected values equals.
    return row ? row->field()->text().toDouble() : -1;
}

} // namespace

// Most tests drive a PageRig; the two that go through the router use the route's own window and
// controller instead.
class TstDesktopCollagePage : public QObject {
    Q_OBJECT

private slots:
    // Points the standard paths at test locations, so nothing is read from or written to the
    // user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void opensOnAnEmptyGridOnWhite() {
        PageRig r;
        QCOMPARE(r.logic->cells.size(), std::size_t(4));
        for (const auto& [id, cell] : r.logic->cells)
            QVERIFY(!cell.imageEntity);
        QCOMPARE(r.doc().scaleEntity->title, QStringLiteral("1:1"));
        QCOMPARE(r.doc().backgroundColor, std::optional<QString>(QStringLiteral("#ffffff")));
        QVERIFY(r.page->templateList());
        // Section 2, item 0 is the 2 x 2 grid the page starts with.
        QCOMPARE(r.page->templateList()->selectedSection(), 2);
        QCOMPARE(r.page->templateList()->selectedItem(), 0);
        QCOMPARE(r.page->templateList()->scaleButton()->text(), QStringLiteral("比例（1:1）"));
        QVERIFY(r.tabCurrent(0) && !r.tabCurrent(1));
        QVERIFY(!r.logic->state().drawerOpen);
        // The closed drawer sits 230 design units to the left of its open place at 66, which is
        // -164 before scaling.
        QCOMPARE(r.page->drawer()->x(), Wi(66) - Wi(230));
        QVERIFY(r.page->drawerArrowMirrored());
        QCOMPARE(r.page->rightPanel(), DesktopCollagePage::RightPanel::background);
        QCOMPARE(r.page->swatchColor(), QColor(Qt::white));
        // the 1:1 canvas fills the area's height
        const double ah = r.page->paintingArea()->height() - 2 * W(14);
        // viewScale is document units per screen pixel. At one pixel per design unit the area is
        // 812 - 50 = 762 high, less two margins of 14 makes 734, and 750 / 734 is about 1.022.
        QVERIFY(near(r.logic->state().viewScale, 750.0 / ah, 1e-6));
    }

    void theRouteOpensThePageWithoutALoginGuard() {
        Get::removeAll();
        std::vector<GetPage> pages = ToolPages::pages();
        // The test relies on the desktop collage being the last entry in the list; an entry added
        // after it makes this check fail.
        QCOMPARE(pages.back().name, ToolRoutes::desktopCollagePage.path);
        QVERIFY(pages.back().middlewares.empty());
        testkit::PageWindow window(testkit::withHome(std::move(pages)), "/home");
        Router* router = window.router();
        // Without animations the new page is current as soon as toNamed returns.
        router->setAnimationsEnabled(false);
        QVERIFY(router->toNamed(ToolRoutes::desktopCollagePage.path));
        auto* page = qobject_cast<DesktopCollagePage*>(router->currentPage());
        QVERIFY(page);
        // A guarded pointer turns null when the controller is destroyed, which is how the test
        // sees it go. The check waits because the page may be deleted later than the click.
        QPointer<DesktopCollageLogic> logic = page->collageLogic();
        QVERIFY(logic);
        QCOMPARE(logic->cells.size(), std::size_t(4));
        // its back button leaves, and the controller goes with the page
        page->backButton()->click();
        QTRY_VERIFY(!logic);
        QVERIFY(!qobject_cast<DesktopCollagePage*>(router->currentPage()));
        Get::removeAll();
    }

    // Through the route's window: a cell with a picture is selected and its picture panned by the
    // mouse; the selection frame stays drawn around the cell in what the window shows.
    void aPictureIsPannedInTheRoutesWindow() {
        Get::removeAll();
        QTemporaryDir dir;
        testkit::PageWindow window(testkit::withHome(ToolPages::pages()), "/home");
        Router* router = window.router();
        router->setAnimationsEnabled(false);
        QVERIFY(router->toNamed(ToolRoutes::desktopCollagePage.path));
        auto* page = qobject_cast<DesktopCollagePage*>(router->currentPage());
        QVERIFY(page);
        DesktopCollageLogic* logic = page->collageLogic();
        // A 400 x 300 picture covering a square cell is wider than it: in a cell of 375 units it
        // becomes 500 wide, which leaves 62.5 on either side to pan sideways.
        logic->cells.at(0).imageEntity = CollageImageEntity{
            writeHalvesPicture(dir, QStringLiteral("p"), Qt::red, Qt::green, {400, 300}), 400, 300};
        logic->update();
        CollageCanvas* canvas = page->canvas();
        // The offset is empty until the picture has been laid out, and the code below dereferences
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(canvas->settled() && logic->cells.at(0).key->state().imageOffset, 10000);
        const double vs = *canvas->viewScale();
        QRectF shown;
        // Box rectangles are in document units. Dividing by the view scale gives widget pixels,
        // and the canvas corner is then added. At a scale of 2, a box at 375 lies 187.5 pixels
        // from that corner.
        for (CollageBox* b : canvas->layoutWidget()->boxes())
            if (b->id() == 0)
                shown = QRectF(canvas->boxRect().topLeft() + b->rect().topLeft() / vs, b->rect().size() / vs);
        const QPoint centre = shown.center().toPoint();
        // The first click selects the cell; the drag is a separate press, made once the selection
        // is in place.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, centre);
        QTRY_COMPARE(logic->state().selectedId, std::optional<int>(0));
        const QPointF before = *logic->cells.at(0).key->state().imageOffset;
        QTest::mousePress(canvas, Qt::LeftButton, {}, centre);
        // Eight moves of 3 pixels end at 24, the point of release, with events handled in between
        // so that the drag arrives in steps.
        for (int i = 1; i <= 8; ++i) {
            QTest::mouseMove(canvas, centre + QPoint(3 * i, 0));
            QCoreApplication::processEvents();
        }
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, centre + QPoint(24, 0));
        QTRY_VERIFY(*logic->cells.at(0).key->state().imageOffset != before);
        QCoreApplication::processEvents();
        // Reads the screen instead of rendering the widget again, so a frame missing from the
        // shown window would be noticed.
        const QImage onScreen =
            QGuiApplication::primaryScreen()->grabWindow(window.window()->winId()).toImage();
        // One pixel inside the cell's left edge at half its height, which is where the selection
        // frame runs.
        const QPoint edge =
            canvas->mapTo(window.window(), QPoint(int(shown.left()) + 1, int(shown.center().y())));
        const QColor theme = ThemeConfig::primaryColor();
        // The grab is in device pixels, so the logical point is multiplied by the ratio: at 2, x =
        // 100 is read at 200.
        const QColor seen = onScreen.pixelColor(edge * onScreen.devicePixelRatio());
        // A difference of up to 3 per channel is allowed for colour conversion on the way to the
        // screen.
        QVERIFY2(std::abs(seen.red() - theme.red()) <= 3 && std::abs(seen.green() - theme.green()) <= 3 &&
                     std::abs(seen.blue() - theme.blue()) <= 3,
                 qPrintable(seen.name()));
        page->backButton()->click();
        Get::removeAll();
    }

    void theChooserStartsFromTheBackground() {
        // With no colour set the chooser starts from opaque white, and curColors stays empty so
        // that it isn't shown a gradient.
        ColorSelectOptions unset = DesktopCollageBinding::colorOptions(std::nullopt, std::nullopt);
        QCOMPARE(unset.curColor, (ColorStop{QStringLiteral("#ffffff"), 1.0}));
        QVERIFY(!unset.curColors);
        QVERIFY(!unset.onlyColor && !unset.settingImg);
        // The solid colour is passed along even when there is a gradient, and each gradient stop
        // gets opacity 1.0.
        ColorSelectOptions set = DesktopCollageBinding::colorOptions(
            QStringLiteral("#123456"),
            std::vector<QString>{QStringLiteral("#000000"), QStringLiteral("#ffffff")});
        QCOMPARE(set.curColor, (ColorStop{QStringLiteral("#123456"), 1.0}));
        QCOMPARE(*set.curColors, (std::vector<ColorStop>{{QStringLiteral("#000000"), 1.0},
                                                         {QStringLiteral("#ffffff"), 1.0}}));
    }

    void theCanvasFillsTheAreasWidthOrHeight_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("byWidth");
        // At one pixel per design unit the usable area is 946 x 734. For 1920 x 1080 the ratios
        // are about 2.03 by width and 1.47 by height; for 750 x 1500 they are about 0.79 and 2.04.
        // The larger one must win, or the canvas would stick out of the area.
        QTest::newRow("1920 x 1080") << 1920.0 << 1080.0 << true;
        QTest::newRow("750 x 1500") << 750.0 << 1500.0 << false;
    }
    void theCanvasFillsTheAreasWidthOrHeight() {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, byWidth);
        PageRig r;
        r.logic->onScaleChanged(ScaleEntity{width, height, std::nullopt, std::nullopt, QStringLiteral("r")});
        // The view scale is computed while the canvas is laid out, so it is read only after
        // settling.
        r.settle();
        const double aw = W(974) - 2 * W(14);
        const double ah = r.window->height() - W(50) - 2 * W(14);
        QVERIFY(near(r.logic->state().viewScale, byWidth ? width / aw : height / ah, 1e-6));
    }

    void tabsAndHandleMoveTheDrawer() {
        PageRig r;
        r.click(r.page->tabButton(1));
        QVERIFY(r.logic->state().drawerOpen);
        // The target is known at once and is counted from the open position, while the drawer's
        // own x gets there gradually; that is why one is compared directly and the other waited
        // for.
        QCOMPARE(r.page->drawerTargetX(), 0);
        // Just the current tab's panel exists; the other is null, so pointers to a panel end with
        // a tab change.
        QVERIFY(r.page->settingWidget() && !r.page->templateList());
        QVERIFY(r.tabCurrent(1));
        QVERIFY(!r.page->drawerArrowMirrored());
        QTRY_COMPARE(r.page->drawer()->x(), Wi(66));
        r.click(r.page->drawerHandle());
        QVERIFY(!r.logic->state().drawerOpen);
        QCOMPARE(r.page->drawerTargetX(), -Wi(230));
        r.click(r.page->drawerHandle());
        QVERIFY(r.logic->state().drawerOpen);
        // a tap beside the canvas closes it and clears the selection
        r.logic->didSelectedItemAtId(0);
        r.logic->openDrawer();
        // The point (3, 3) lies within the margin of 14 design units around the canvas, so the
        // click goes to the area and not to a cell.
        QTest::mouseClick(r.page->paintingArea(), Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!r.logic->state().selectedId && !r.logic->state().drawerOpen);
        r.click(r.page->backButton());
        // Leaving goes through the faked back action, so the page stays and only the event is
        // recorded.
        QCOMPARE(r.fakes.events, QStringList{QStringLiteral("back")});
    }

    void aRatioResetsSpacingAndBorderInTheReopenedPanel() {
        PageRig r;
        r.click(r.page->tabButton(1));
        DesktopCollageSettingWidget* setting = r.page->settingWidget();
        // Calls the slider's handler directly, as a drag would. The field then shows the stored
        // 12.3 and not the typed 12.345.
        setting->row(0)->slider()->onMoved(12.345);
        QCOMPARE(pageFieldValue(setting->row(0)), 12.3);
        QCOMPARE(r.doc().margin, std::optional<double>(12.3));
        // the spacing slider keeps dragged sizes, the border slider drops them
        r.logic->cells.at(0).height = 200;
        setting->row(2)->slider()->onMoved(40);
        setting->row(0)->slider()->onMoved(20);
        QCOMPARE(r.logic->cells.at(0).height, std::optional<double>(200));
        setting->row(1)->slider()->onMoved(8);
        // A new layout may already have written a height of its own, so the check asks only that
        // the dragged 200 is gone.
        QVERIFY(!r.logic->cells.at(0).height || *r.logic->cells.at(0).height != 200);
        QCOMPARE(r.doc().padding, std::optional<double>(8));

        r.click(r.page->tabButton(0));
        DesktopCollageTemplateList* list = r.page->templateList();
        r.click(list->scaleButton());
        QVERIFY(list->isScaleListOpen());
        r.click(list->ratioButtons()[1]);
        QCOMPARE(list->scaleButton()->text(), QStringLiteral("比例（3:4）"));
        // Choosing a ratio leaves the list open; the button that opened it closes it again.
        QVERIFY(list->isScaleListOpen());
        QCOMPARE(r.doc().scaleEntity->title, QStringLiteral("3:4"));
        r.click(list->scaleButton());
        QVERIFY(!list->isScaleListOpen());

        r.click(r.page->tabButton(1));
        // Fetched anew because the tab change replaced the panel. The new one reads its values
        // from the document: spacing 20 and border 8 are now 0, the radius of 40 is kept.
        setting = r.page->settingWidget();
        QCOMPARE(setting->margin(), 0.0);
        QCOMPARE(setting->padding(), 0.0);
        QCOMPARE(setting->radius(), 40.0);
        QCOMPARE(pageFieldValue(setting->row(1)), 0.0);
    }

    void cropPanel() {
        PageRig r;
        r.give(0);
        // "裁剪" on an empty cell changes nothing
        r.logic->didSelectedItemAtId(1);
        QCOMPARE(r.page->rightPanel(), DesktopCollagePage::RightPanel::picture);
        // The panel for a selected cell is shown even when the cell is empty, so the button can be
        // clicked and the controller has to refuse.
        r.click(r.button(r.page->rightPanelWidget(), QStringLiteral("crop")));
        QCOMPARE(r.page->rightPanel(), DesktopCollagePage::RightPanel::picture);

        r.logic->didSelectedItemAtId(0);
        // The smallest size that covers the cell at rotation 0, used as the reference for the zoom
        // checks below.
        const QSizeF cover = *r.picture(0).imageSize;
        r.click(r.button(r.page->rightPanelWidget(), QStringLiteral("crop")));
        QCOMPARE(r.page->rightPanel(), DesktopCollagePage::RightPanel::crop);
        DesktopCollageCropWidget* crop = r.page->cropWidget();

        // reset brings slider and cell back to the rotation at entry and stays in crop mode
        r.logic->cells.at(0).rotation = 30;
        // Crop mode was entered at rotation 0, so both values are set by hand to act as if it had
        // been entered at 30.
        r.logic->state().cropStartRotation = 30;
        crop->rotationRow()->slider()->onMoved(200);
        QCOMPARE(r.logic->getSelectedWidgetRotation(), 200);
        r.click(crop->resetButton());
        QCOMPARE(crop->sliderRotation(), 30);
        QCOMPARE(r.logic->getSelectedWidgetRotation(), 30);
        QCOMPARE(r.page->rightPanel(), DesktopCollagePage::RightPanel::crop);
        QCOMPARE(crop->resetButton()->toolTip(), QStringLiteral("重置"));

        // whole degrees, truncated
        crop->rotationRow()->slider()->onMoved(359.8);
        // 359.8 becomes 359. Rounding would give 360, a full turn.
        QCOMPARE(crop->sliderRotation(), 359);
        QCOMPARE(r.logic->getSelectedWidgetRotation(), 359);

        // ten steps up grow the picture by 1.01^10; a slider move shows the minimal cover again
        crop->rotationRow()->slider()->onMoved(0);
        for (int i = 0; i < 10; ++i)
            r.click(crop->enlargeButton());
        // The steps multiply: 1.01^10 is about 1.1046, clearly apart from the 1.10 that adding ten
        // steps of 0.01 would give.
        QVERIFY(near(r.picture(0).imageSize->width(), cover.width() * std::pow(1.01, 10), 0.01));
        // 0.5 is cut to 0 degrees, so the picture must return to the very size measured at
        // rotation 0, with the zoom dropped.
        crop->rotationRow()->slider()->onMoved(0.5);
        QVERIFY(near(r.picture(0).imageSize->width(), cover.width(), 0.01));
        r.click(crop->reduceButton()); // never below the cover
        QVERIFY(near(r.picture(0).imageSize->width(), cover.width(), 0.01));

        // the back arrow restores the rotation at entry
        crop->rotationRow()->slider()->onMoved(90);
        // The entry value is still the 30 set above; neither the reset nor the slider moves
        // changed it.
        r.click(crop->backButton());
        QCOMPARE(r.page->rightPanel(), DesktopCollagePage::RightPanel::picture);
        QCOMPARE(r.logic->getSelectedWidgetRotation(), 30);

        // "确定并返回" keeps the rotation and the zoom made at it
        r.click(r.button(r.page->rightPanelWidget(), QStringLiteral("crop")));
        // Entering crop mode again builds a new panel, so the old pointer must not be used any
        // more.
        crop = r.page->cropWidget();
        QCOMPARE(crop->sliderRotation(), 30);
        crop->rotationRow()->slider()->onMoved(90);
        r.click(crop->enlargeButton());
        // Taken before confirming and compared exactly, because leaving crop mode must not fit the
        // picture again.
        const QSizeF zoomed = *r.picture(0).imageSize;
        r.click(crop->confirmButton());
        QCOMPARE(r.page->rightPanel(), DesktopCollagePage::RightPanel::picture);
        QCOMPARE(r.logic->getSelectedWidgetRotation(), 90);
        QCOMPARE(*r.picture(0).imageSize, zoomed);
    }

    void opacityRowShowsWholePercent() {
        PageRig r;
        r.logic->didSelectedItemAtId(1);
        QVERIFY(r.page->opacityRow());
        // The row exists for an empty cell too but is not shown, as there is no picture to make
        // see-through.
        QVERIFY(r.page->opacityRow()->isHidden() || !r.page->opacityRow()->isVisibleTo(r.page));
        QVERIFY(r.page->previewPath().isEmpty());
        r.give(0);
        // Set before the cell is selected, so the row takes its value from the cell when it
        // appears: 0.456 is 45.6 percent and shows as 46.
        r.logic->cells.at(0).opacity = 0.456;
        r.logic->didSelectedItemAtId(0);
        ProgressInputWidget* row = r.page->opacityRow();
        QVERIFY(row && row->isVisibleTo(r.page));
        QCOMPARE(pageFieldValue(row), 46.0);
        QCOMPARE(r.page->previewPath(), r.logic->cells.at(0).imageEntity->path);
        row->slider()->onMoved(30);
        // The slider counts in percent and the cell in fractions, so 30 is stored as 0.3; the
        // picture on the canvas gets the same value.
        QCOMPARE(r.logic->cells.at(0).opacity, std::optional<double>(0.3));
        QCOMPARE(pageFieldValue(r.page->opacityRow()), 30.0);
        QCOMPARE(r.picture(0).opacity, 0.3);
    }

    void backgroundPanel() {
        PageRig r;
        r.logic->onLayoutValueChanged(0, 40, 0); // a border, so the background shows around the cells
        r.settle();
        const auto borderPixel = [&r] {
            // At a ratio of 1 one image pixel is one document unit, so (5, 5) lies inside the
            // border of 40, where only the background is drawn.
            const QImage img = r.canvas()->renderImage(1);
            return img.pixelColor(5, 5);
        };
        // a local picture with see-through parts keeps the colour under it
        QImage clear(20, 20, QImage::Format_ARGB32);
        // A fully transparent picture lets the fill under it decide the pixel's colour.
        clear.fill(Qt::transparent);
        const QString clearPath = r.dir.filePath(QStringLiteral("clear.png"));
        clear.save(clearPath);
        r.doc().backgroundColor = QStringLiteral("#ff0000");
        // What the faked picker will answer to the next click on the upload button.
        r.fakes.picked = picture(clearPath, 20, 20);
        r.click(r.button(r.page->rightPanelWidget(), QStringLiteral("上传图片")));
        QTRY_COMPARE(r.doc().backgroundImage, std::optional<QString>(clearPath));
        r.settle();
        QCOMPARE(borderPixel(), QColor(Qt::red));
        QCOMPARE(r.page->swatchColor(), QColor(Qt::red));
        QCOMPARE(r.page->previewPath(), clearPath);

        // the swatch opens the chooser; a gradient shows white on the swatch and drops the picture
        r.click(r.page->swatch());
        QVERIFY(r.desk.colorChanged);
        QCOMPARE(r.desk.colorOptions->curColor.color, std::optional<QString>(QStringLiteral("#ff0000")));
        ColorResult gradient;
        // Both stops are the same green, so the pixel is green wherever in the gradient it lies.
        gradient.curColors =
            std::vector<ColorStop>{{QStringLiteral("#00ff00"), 1.0}, {QStringLiteral("#00ff00"), 1.0}};
        r.desk.colorChanged(gradient);
        r.settle();
        QCOMPARE(r.page->swatchColor(), QColor(Qt::white));
        QVERIFY(!r.doc().backgroundImage);
        QCOMPARE(borderPixel(), QColor(Qt::green));

        // a cloud picture drops colour and gradient: the fill under it is the page's grey
        r.click(r.button(r.page->rightPanelWidget(), QStringLiteral("图库")));
        QVERIFY(r.desk.galleryPick);
        AssetsEntity cloud;
        cloud.imgLocalFile = clearPath;
        r.desk.galleryPick(cloud);
        r.settle();
        QCOMPARE(r.page->swatchColor(), QColor(Qt::white));
        // The same transparent picture now lies over no colour and no gradient, which leaves the
        // grey fill.
        QCOMPARE(borderPixel(), QColor(0xF1, 0xF2, 0xF4));
    }

    void anUnreadablePickIsSaidAndChangesNothing() {
        // Clearing the faked picker makes the controller use its own, which asks FileDialogs and
        // reads the file.
        PageRig r(1280, true, 1, [](CollageActions& c) { c.pickImage = nullptr; });
        QFile text(r.dir.filePath(QStringLiteral("notes.png")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        // The name ends in .png but the content is text, so only an attempt to read the file can
        // tell.
        text.write("no picture here");
        text.close();
        FileDialogs::openFiles = [&](const QString&, const QString&, bool) {
            return QStringList{text.fileName()};
        };
        r.logic->didSelectedItemAtId(2);
        r.click(r.button(r.page->rightPanelWidget(), QStringLiteral("上传图片")));
        QTRY_COMPARE(r.fakes.toasts, QStringList{QStringLiteral("图片读取失败")});
        QVERIFY(!r.logic->cells.at(2).imageEntity);
        // a closed dialog says nothing
        FileDialogs::openFiles = [](const QString&, const QString&, bool) { return QStringList(); };
        r.click(r.button(r.page->rightPanelWidget(), QStringLiteral("上传图片")));
        QCoreApplication::processEvents();
        // The count is still 1: cancelling the dialog adds no second message.
        QCOMPARE(r.fakes.toasts.size(), 1);
    }

    void choosingAPresetEmptiesTheCellsAndReopensCentred() {
        PageRig r;
        r.give(0);
        // Choosing the preset that is already current still rebuilds the cells, so the picture is
        // lost here as well.
        r.page->templateList()->didSelectItem(2, 0); // the chosen one too
        QVERIFY(!r.logic->cells.at(0).imageEntity);
        r.page->templateList()->didSelectItem(7, 2);
        QCOMPARE(r.logic->cells.size(), std::size_t(9));
        QCOMPARE(r.logic->state().indexPath, (IndexPath{7, 2}));
        // Going to the other tab and back builds a new list, which must find the chosen preset and
        // scroll to it by itself.
        r.click(r.page->tabButton(1));
        r.click(r.page->tabButton(0));
        DesktopCollageTemplateList* list = r.page->templateList();
        QVERIFY(list);
        QCOMPARE(list->selectedSection(), 7);
        QCOMPARE(list->selectedItem(), 2);
        const int viewport = list->scrollArea()->viewport()->height();
        // The chosen section's top lands in the middle of the viewport: a top at 1000 with a
        // viewport 600 high would give a scroll value of 700.
        QTRY_COMPARE(list->scrollArea()->verticalScrollBar()->value(), list->sectionTop(7) - viewport / 2);
        // hovering the chosen one keeps its blue frame; another one is shaded
        list->setHover(IndexPath{7, 2});
        QCOMPARE(list->selectedItem(), 2);
        const QImage chosen = list->thumbnail(7, 2)->grab().toImage();
        const QColor edge = chosen.pixelColor(1, chosen.height() / 2);
        // The frame counts as blue when blue exceeds red by more than 80 at a point one pixel from
        // the left edge.
        QVERIFY2(edge.blue() - edge.red() > 80, qPrintable(edge.name()));
        // Grabbed before the hover moves to this thumbnail, to have the unshaded state for the
        // comparison.
        const QImage plain = list->thumbnail(7, 0)->grab().toImage();
        list->setHover(IndexPath{7, 0});
        const QImage shaded = list->thumbnail(7, 0)->grab().toImage();
        const QPoint at(plain.width() / 2, plain.height() / 2);
        QVERIFY(shaded.pixelColor(at).lightness() < plain.pixelColor(at).lightness());
        // an early section starts at the top
        list->didSelectItem(1, 0);
        r.click(r.page->tabButton(1));
        r.click(r.page->tabButton(0));
        list = r.page->templateList();
        // Here the scroll value is the section's top itself, with no half viewport taken off.
        QTRY_COMPARE(list->scrollArea()->verticalScrollBar()->value(), list->sectionTop(1));
    }

    void exportSavesWhatTheCanvasShows_data() {
        QTest::addColumn<QString>("answer"); // the save dialog's path; empty: cancelled
        QTest::newRow("saved") << QStringLiteral("collage.png");
        QTest::newRow("cancelled") << QString();
    }
    void exportSavesWhatTheCanvasShows() {
        QFETCH(QString, answer);
        // Uses the controller's own save step, with the dialog answered through FileDialogs, and a
        // ratio of 1.5.
        PageRig r(1280, false, 1.5);
        // Eight different colours, so a swapped or wrongly turned picture can't pass the
        // comparison.
        r.give(0, Qt::red, Qt::blue);
        r.give(1, Qt::green, Qt::yellow);
        r.give(2, Qt::cyan, Qt::magenta);
        r.give(3, Qt::darkRed, Qt::darkBlue);
        // turned and moved like a user would
        r.logic->cells.at(1).rotation = 30;
        r.logic->didSelectedItemAtId(1);
        // Setting the cell's rotation field alone does not turn the picture; these calls bring its
        // state to the same 30 degrees.
        r.logic->willSetRotation();
        r.logic->setRotation(30);
        r.logic->clearFocus();
        r.doc().gradient = std::vector<QString>{QStringLiteral("#ff8800"), QStringLiteral("#0088ff")};
        r.logic->onLayoutValueChanged(10, 10, 10);
        r.settle();
        const QString path = answer.isEmpty() ? QString() : r.dir.filePath(answer);
        QString startPath;
        FileDialogs::saveFile = [&](const QString&, const QString& start, const QString&) {
            startPath = start;
            return path;
        };
        // Rendered before the click and with nothing selected, as the export also clears the
        // selection before it renders.
        const QImage expected = r.canvas()->renderImage(1.5);
        r.click(r.page->saveButton());
        // Waits for the start first: isExporting() is false before the export begins too, so the
        // next wait alone could pass at once.
        QTRY_VERIFY(r.logic->state().progressLogic || r.desk.events.contains(QStringLiteral("progress")));
        QTRY_VERIFY(!r.logic->isExporting());
        QVERIFY(startPath.endsWith(QStringLiteral(".png")));
        SaverProgressLogic* p = r.logic->state().progressLogic;
        QVERIFY(p);
        // A cancelled dialog leaves no file to compare, so the row ends with the failure shown.
        if (answer.isEmpty()) {
            QVERIFY(p->failed.value());
            return;
        }
        QCOMPARE(p->title.value(), DesktopCollageLogic::kExported);
        const QImage saved(path);
        // The canvas is 750 units wide and high, and 750 * 1.5 = 1125.
        QCOMPARE(saved.size(), QSize(1125, 1125));
        // A loaded PNG may come back in another pixel format, so both are brought to one format
        // before they are compared.
        QCOMPARE(saved.convertToFormat(QImage::Format_ARGB32),
                 expected.convertToFormat(QImage::Format_ARGB32));
        saved.save(testkit::outputDir() + QStringLiteral("/desktop_collage_saved.png"));
    }

    void exportDrivesTheWindowsProgressDialog() {
        // Turns a lookup made without an entered scope into a failure, even if the export would
        // otherwise finish.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("looked up with no scope entered")));
        // Puts the window's own progress dialog in place of the fake. With tag and wait cleared,
        // the controller falls back to its own.
        const auto real = [](DesktopCollageActions& d) {
            d.showProgress = DesktopCollageBinding::windowDeps().showProgress;
            d.findProgress = DesktopCollageBinding::windowDeps().findProgress;
            d.newTag = nullptr;
            d.wait = nullptr;
        };
        // The overlay host is needed here because the progress dialog is shown inside the window.
        PageRig r(1280, false, 1, {}, real, true);
        for (int id = 0; id < 4; ++id)
            r.give(id);
        const QString path = r.dir.filePath(QStringLiteral("out.png"));
        FileDialogs::saveFile = [path](const QString&, const QString&, const QString&) { return path; };
        r.click(r.page->saveButton());
        // Looked up right after the click without waiting, so the dialog has to open before the
        // export first pauses.
        auto* dialog = r.window->findChild<SaverProgressDialog*>();
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(!r.logic->isExporting(), 5000);
        QVERIFY(r.logic->state().progressLogic);
        // The controller must have found, by its tag, the very logic the visible dialog shows.
        QCOMPARE(r.logic->state().progressLogic.data(), dialog->logic());
        QCOMPARE(dialog->logic()->title.value(), DesktopCollageLogic::kExported);
        QCOMPARE(dialog->logic()->phase(), SaverProgressLogic::Phase::finished);
        QCOMPARE(dialog->shownSubtitle(),
                 DesktopCollageLogic::kExportedHint + QStringLiteral("\n") + QDir::toNativeSeparators(path));
        QCOMPARE(QImage(path).size(), QSize(750, 750));
    }

    void grabsAt1280And640() {
        PageRig r(1280);
        r.give(0);
        r.give(3, Qt::darkGreen, Qt::white);
        r.logic->didSelectedItemAtId(0);
        r.logic->onTabChanged(0);
        QTRY_COMPARE(r.page->drawer()->x(), Wi(66));
        r.settle();
        r.window->grab().save(testkit::outputDir() + QStringLiteral("/desktop_collage_1280.png"));
        // a smaller window rebuilds the page at the new scale, keeping what it shows
        r.window->resize(640, 406);
        // The new logical size is what changes the scale; resizing the window alone only changes
        // the room the page has.
        ScreenUtil::instance().setLogicalSize(QSizeF(640, 406));
        QTRY_COMPARE(r.page->rightPanelWidget()->parentWidget()->width(), Wi(240));
        QTRY_COMPARE(r.page->drawer()->x(), Wi(66));
        QVERIFY(r.page->templateList());
        // The picture panel is still shown, so the selection was kept in the controller and not
        // lost with the old widgets.
        QCOMPARE(r.page->rightPanel(), DesktopCollagePage::RightPanel::picture);
        r.settle();
        // At half a pixel per design unit this is 406 - 25 - 14 = 367, so about 2.04. The
        // tolerance is wider than in the other tests because sizes in whole pixels weigh more at
        // this scale.
        QVERIFY(near(r.logic->state().viewScale, 750.0 / (406 - W(50) - 2 * W(14)), 0.01));
        const QImage img = r.window->grab().toImage();
        QCOMPARE(img.width(), 640);
        img.save(testkit::outputDir() + QStringLiteral("/desktop_collage_640.png"));
    }
};

MIVORA_TEST(TstDesktopCollagePage)
#include "tst_desktop_collage_page.moc"
