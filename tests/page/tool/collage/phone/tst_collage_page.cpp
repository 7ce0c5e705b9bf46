// The phone collage page opened by its route: the pictures it lays out, its menus, sheets,
// rotation panel, canvas fit, background, tutorial and save. The sheets are the real ones; the
// file picker, cloud picker, progress dialog and save are faked.
#include "common/base/overlay_host.h"
#include "common/router/router.h"
#include "common/utils/string_util.h"
#include "model/collage/source_helper.h"
#include "model/tool/helper_entity.h"
#include "page/tool/collage/collage_binding.h"
#include "page/tool/collage/collage_harness.h"
#include "page/tool/collage/collage_page.h"
#include "page/tool/collage/dialog/collage_crop_dialog.h"
#include "page/tool/collage/dialog/collage_layout_dialog.h"
#include "page/tool/collage/dialog/collage_scale_dialog.h"
#include "page/tool/collage/dialog/collage_template_dialog.h"
#include "page/tool/collage/logic/collage_logic.h"
#include "page/tool/collage/view/collage_canvas.h"
#include "page/tool/collage/view/collage_layout_widget.h"
#include "page/tool/desktop_collage/desktop_collage_rig.h"
#include "page/tool/tool_help_center/tool_help_center_logic.h"
#include "page/tool/tool_routes.h"
#include "page_window.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "res/ui_text_styles.h"
#include "test_kit.h"
#include "widget/dialog/vuvorozo/image_transparency_setting_dialog.h"
#include "widget/dialog/vuvorozo/text_color_select_dialog.h"
#include "widget/dynamic_box/horizontal_numberpicker/horizontal_number_picker_wrapper.h"

#include <QAbstractButton>
#include <QTemporaryDir>

using namespace collagetest;

namespace {

// Writes a picture of one solid colour and returns its path. Pixel checks can then tell by colour
// which picture is shown. The default size matches the 300 by 400 that pictures() states for the
// entity.
QString collagePagePicture(const QTemporaryDir& dir, const QString& name, QColor color,
                           QSize size = {300, 400}) {
    QImage img(size, QImage::Format_ARGB32);
    img.fill(color);
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    img.save(path);
    return path;
}

// The window, the router over the tool table with the collage binding faked where the page needs
// it, and the overlay host.
struct PhoneRig {
    QTemporaryDir dir;
    Fakes fakes;
    desktopcollagetest::DesktopFakes save;
    // The callback the page handed over when it asked for a background; a test calls it to play
    // the user's choice. Empty until then.
    std::function<void(const AssetsEntity&)> backgroundPick;
    bool noPicture = false; // the renderer gives no bytes
    QStringList events;     // "back" and "toast:<text>" in order
    // The window owns the router and the overlay host, so the two raw pointers below are valid
    // only as long as it lives.
    std::unique_ptr<testkit::PageWindow> window;
    Router* router = nullptr;
    OverlayHost* host = nullptr;

    // Clears what an earlier rig registered, then swaps the binding of the collage route and
    // leaves the other routes of the table as they are. The binding captures this, so the rig must
    // stay in place and outlive the window.
    explicit PhoneRig(QSize size = {1280, 812}) {
        Get::removeAll();
        std::vector<GetPage> pages = ToolPages::pages();
        for (GetPage& p : pages)
            if (p.name == ToolRoutes::collagePage.path)
                p.binding = [this] { bind(); };
        window = std::make_unique<testkit::PageWindow>(testkit::withHome(std::move(pages)), "/home", size);
        // the scale follows the width alone, whatever the window's height
        ScreenUtil::instance().setLogicalSize(QSizeF(size.width(), size.width() * 812.0 / 1280));
        router = window->router();
        router->setAnimationsEnabled(false);
        host = window->overlays();
    }
    ~PhoneRig() {
        // Open sheets go first, while the host still exists; after the reset the host pointer is
        // no longer valid.
        host->dismissAll();
        window.reset();
    }

    void bind() {
        CollageActions deps = fakes.deps();
        // Taken as a copy at opening time, so a later navigation, such as the one to the tutorial,
        // cannot change what this page sees as its arguments.
        const QVariant arguments = router->arguments();
        deps.routeArguments = [arguments] { return arguments; };
        // Replaces the fake's back, which merely records: here the page must really leave, and the
        // event still shows that it asked to.
        deps.back = [this] {
            events << QStringLiteral("back");
            router->back();
        };
        deps.toast = [this](const QString& t) { events << QStringLiteral("toast:") + t; };
        CollageBinding::installColorSheet(deps);
        CollagePageActions page = CollageBinding::windowDeps();
        // Assigns just the base part of the actions. The members that CollagePageActions adds
        // itself keep the values from windowDeps() until they are replaced below.
        static_cast<CollageExportActions&>(page) = save.deps(true);
        page.renderPng = &CollageCanvas::pngOf;
        if (noPicture)
            page.renderPng = [](QObject*, double) { return QByteArray(); };
        // A fixed ratio of 1 keeps the saved picture's size independent of the screen the test
        // runs on; the save test expects exactly 750 by 1000.
        page.devicePixelRatio = [](QObject*) { return 1.0; };
        page.openBackgroundPicker = [this](std::function<void(const AssetsEntity&)> onPicked) {
            backgroundPick = std::move(onPicked);
        };
        // Registered under the base type CollageController, although the object is a CollageLogic.
        Get::put<CollageController>(std::make_unique<CollageLogic>(std::move(deps), std::move(page)));
    }

    // Makes n pictures named p0, p1 and so on. There are six colours, so with ten pictures p6 is
    // red again like p0. Tests that compare pixels use the first ones.
    std::vector<FilesEntity> pictures(int n) {
        const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
        std::vector<FilesEntity> out;
        for (int i = 0; i < n; ++i)
            out.push_back(
                picture(collagePagePicture(dir, QStringLiteral("p%1").arg(i), colors[i % 6]), 300, 400));
        return out;
    }
    // Opens the route and returns the page once its logic is ready and the canvas has settled.
    // Gives null if the route is refused, if another page is current, or if the page left by
    // itself, which is the expected end for bad arguments.
    CollagePage* open(const QVariant& args) {
        if (!router->toNamed(ToolRoutes::collagePage.path, args))
            return nullptr;
        // a page given nothing usable leaves at once
        QPointer<CollagePage> page = qobject_cast<CollagePage*>(router->currentPage());
        if (!page)
            return nullptr;
        (void)QTest::qWaitFor([page] { return !page || (page->logic() && page->logic()->isReady()); }, 2000);
        if (!page)
            return nullptr;
        settle(page);
        return page;
    }
    CollagePage* openWith(int n) {
        return open(
            QVariantMap{{QStringLiteral("data"), QVariant::fromValue(CollagePictureList(pictures(n)))}});
    }
    // Brings the page to rest after a change. The order counts: pending events first, then a grab
    // that forces a paint, then the timers fired by hand, and last a wait of up to ten seconds for
    // the canvas to report that it has settled.
    void settle(CollagePage* page) {
        QCoreApplication::processEvents();
        if (!page || !page->canvas())
            return;
        // The image is thrown away; the grab is wanted for the painting it forces, before the
        // timers fire.
        page->canvas()->grab();
        fakes.timer->fireAll();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(page->canvas()->settled(), 10000); }();
    }
    // The middle of a cell on screen, in canvas coordinates.
    static QPoint cellCentre(CollagePage* page, int id) {
        CollageCanvas* canvas = page->canvas();
        canvas->ensureLayout();
        for (CollageBox* box : canvas->layoutWidget()->boxes())
            if (box->id() == id)
                return (canvas->boxRect().topLeft() + box->rect().center() / canvas->viewScale().value_or(1))
                    .toPoint();
        return {};
    }
    // Events run first, so a menu that is rebuilt after a selection is read in its new form.
    QStringList menuNames(CollagePage* page) {
        QCoreApplication::processEvents();
        QStringList out;
        for (QAbstractButton* b : page->menuButtons())
            out << b->objectName();
        return out;
    }
    // Gives null when the top panel is of another type, so a test notices a wrong sheet as well as
    // a missing one.
    template <class T> T* sheet() {
        QCoreApplication::processEvents();
        return qobject_cast<T*>(host->topPanel());
    }
};

} // namespace

class TstCollagePage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard paths to test locations, away from the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void opensWithThePicturesItWasGiven_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("cells");
        QTest::addColumn<QString>("ratio");
        // The limits at both ends: a single picture fills two cells, and of ten pictures the tenth
        // is dropped. The ratio belongs to the template that opens for that number of cells.
        QTest::newRow("one, used twice") << 1 << 2 << "3:4";
        QTest::newRow("four") << 4 << 4 << "1:1";
        QTest::newRow("ten: the first nine") << 10 << 9 << "3:4";
    }
    void opensWithThePicturesItWasGiven() {
        QFETCH(int, count);
        QFETCH(int, cells);
        QFETCH(QString, ratio);
        PhoneRig r;
        CollagePage* page = r.openWith(count);
        QVERIFY(page);
        CollageLogic* logic = page->collageLogic();
        QCOMPARE(int(logic->cells.size()), cells);
        QCOMPARE(logic->state().templateEntity->scaleEntity->title, ratio);
        QCOMPARE(logic->state().templateEntity->padding, std::optional<double>(0.0));
        QCOMPARE(r.menuNames(page), (QStringList{"模版", "边框", "背景"}));
        QVERIFY(r.events.isEmpty());
    }

    void badArgumentsLeaveWithAToast_data() {
        QTest::addColumn<QVariant>("args");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no data") << QVariant() << "图片读取失败";
        QTest::newRow("not a list") << QVariant(QVariantMap{{"data", 3}}) << "图片读取失败";
        // A readable but empty list gets its own message, unlike the two rows above, where there
        // is no list to read.
        QTest::newRow("empty list") << QVariant(
                                           QVariantMap{{"data", QVariant::fromValue(CollagePictureList{})}})
                                    << "至少选择两张图片";
    }
    void badArgumentsLeaveWithAToast() {
        QFETCH(QVariant, args);
        QFETCH(QString, toast);
        PhoneRig r;
        // The result is ignored, because the page is meant to leave while open() is still waiting
        // for it.
        r.open(args);
        QTRY_COMPARE(r.router->currentRoute(), QString("/home"));
        QVERIFY(r.events.contains(QStringLiteral("toast:") + toast));
        QVERIFY(r.events.contains(QStringLiteral("back")));
    }

    void menusFollowTheSelectionAndTheRotationPanelHidesOutside() {
        PhoneRig r;
        CollagePage* page = r.openWith(3);
        CollageLogic* logic = page->collageLogic();
        QTest::mouseClick(page->canvas(), Qt::LeftButton, {}, PhoneRig::cellCentre(page, 1));
        QCOMPARE(logic->state().selectedId, std::optional<int>(1));
        QCOMPARE(r.menuNames(page), (QStringList{"back", "替换", "裁剪", "透明度"}));
        // An empty optional is what the picker returns when the user cancels; the cell must then
        // keep the same picture.
        r.fakes.picked.reset();
        const auto before = logic->cells.at(1).imageEntity;
        page->menuButtons().at(1)->click(); // 替换, the file dialog cancelled
        QCoreApplication::processEvents();
        QCOMPARE(logic->cells.at(1).imageEntity, before);
        page->menuButtons().at(2)->click(); // 裁剪
        QCoreApplication::processEvents();
        QVERIFY(page->cropDialog());
        QVERIFY(page->cropDialog()->isVisible());
        // a tap beside the collage: home again, no panel
        QTest::mouseClick(page->canvas(), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(logic->state().selectedId, std::nullopt);
        QCOMPARE(r.menuNames(page), (QStringList{"模版", "边框", "背景"}));
        // The tap outside has to close the rotation panel together with the selection, since the
        // panel belongs to the selected cell.
        QVERIFY(!page->cropDialog());

        page->menuButtons().at(2)->click(); // 背景
        QCOMPARE(r.menuNames(page), (QStringList{"back", "背景图", "背景色"}));
        page->menuButtons().at(0)->click();
        QCOMPARE(r.menuNames(page), (QStringList{"模版", "边框", "背景"}));
        QCOMPARE(logic->state().menuIndex, 0);
    }

    void theRotationPanelTurnsLiveAndItsCloseReturnsTheStart() {
        PhoneRig r;
        CollagePage* page = r.openWith(2);
        CollageLogic* logic = page->collageLogic();
        logic->didSelectedItemAtId(0);
        // Turned before the panel opens, so 45 is the angle that closing must bring back.
        logic->setRotation(45);
        logic->onActions(BottomMenu::crop);
        QCoreApplication::processEvents();
        CollageCropDialog* panel = page->cropDialog();
        QVERIFY(panel);
        HorizontalNumberPicker* ruler = panel->ruler()->picker();
        QCOMPARE(ruler->value(), 45);
        // Scrolling the ruler turns the cell at once, without a confirmation: the next line
        // already finds -20.
        ruler->scrollTo(ruler->config().offsetOf(-20));
        QCOMPARE(logic->cells.at(0).rotation, std::optional<int>(-20));
        panel->closeButton()->click();
        // Close undoes the live turn and goes back to 45. Further down, confirm keeps the angle
        // instead.
        QCOMPARE(logic->cells.at(0).rotation, std::optional<int>(45));
        QVERIFY(logic->state().cropHidden.value());
        // Polled because the panel may disappear a little after the state says that it is hidden.
        QTRY_VERIFY(!page->cropDialog());
        // opened again: a fresh panel at the cell's angle
        logic->setRotation(10);
        logic->onActions(BottomMenu::crop);
        QCoreApplication::processEvents();
        QVERIFY(page->cropDialog());
        QCOMPARE(page->cropDialog()->ruler()->picker()->value(), 10);
        page->cropDialog()->confirmButton()->click();
        QCOMPARE(logic->cells.at(0).rotation, std::optional<int>(10));
    }

    void theCanvasFitsTheFreeArea_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<bool>("byWidth");
        QTest::newRow("16:9 in a narrow area") << QSize(400, 800) << "16:9" << true;
        QTest::newRow("9:16 in a wide area") << QSize(1280, 812) << "9:16" << false;
    }
    // The scale is document units per pixel, with 1920 as the long side. The tighter side of the
    // free area decides: 16:9 on a page 400 pixels wide gives 1920 / 400 = 4.8, while 9:16 on a
    // wide page is bound by the height left between the bars.
    void theCanvasFitsTheFreeArea() {
        QFETCH(QSize, window);
        QFETCH(QString, ratio);
        QFETCH(bool, byWidth);
        PhoneRig r(window);
        CollagePage* page = r.openWith(2);
        CollageLogic* logic = page->collageLogic();
        for (const ScaleEntity& s : SourceHelper::scaleList())
            if (s.title == ratio)
                logic->updateTemplateScale(s);
        // The new ratio reaches the canvas and the view scale only after another layout, so the
        // page is settled before measuring.
        r.settle(page);
        const double freeHeight =
            page->height() - CollagePage::kAppBarHeight - Wi(CollagePage::kBottomBarHeight);
        QCOMPARE(page->canvas()->height(), int(freeHeight));
        const double expected = byWidth ? 1920.0 / page->width() : 1920.0 / freeHeight;
        QVERIFY2(near(logic->state().viewScale, expected, 1e-6),
                 qPrintable(QString::number(logic->state().viewScale)));
    }

    void theSheetsChangeLayoutRatioBorderAndOpacity() {
        PhoneRig r;
        CollagePage* page = r.openWith(4);
        CollageLogic* logic = page->collageLogic();
        logic->didSelectedItemAtId(0);

        logic->onActions(BottomMenu::template_); // the selection goes first
        QVERIFY(!logic->state().selectedId);
        auto* layouts = r.sheet<CollageTemplateDialog>();
        QVERIFY(layouts);
        QCOMPARE(int(layouts->thumbnails().size()), 14);
        QCOMPARE(layouts->ratioText(), QString("1:1"));
        // The thumbnail's position is also the template index that ends up in the state.
        layouts->thumbnails().at(5)->click();
        QCOMPARE(logic->state().templateIndex, 5);
        layouts->ratioButton()->click(); // closes this sheet, opens the ratios
        auto* ratios = r.sheet<CollageScaleDialog>();
        QVERIFY(ratios);
        // One overlay left means that the ratio sheet took the place of the layout sheet and does
        // not lie on top of it.
        QCOMPARE(r.host->overlayCount(), 1);
        QCOMPARE(ratios->markedTitles(), QStringList{"1:1"});
        // Gives frame and spacing a value first; otherwise the check that a new ratio clears them
        // would prove nothing.
        logic->onLayoutChanged(20, 20, 0);
        ratios->chips().at(1)->click(); // 3:4: frame and spacing cleared
        QCOMPARE(logic->state().templateEntity->scaleEntity->title, QString("3:4"));
        QVERIFY(!logic->state().templateEntity->padding && !logic->state().templateEntity->margin);
        r.host->dismissAll();

        page->menuButtons().at(1)->click(); // 边框
        auto* border = r.sheet<CollageLayoutDialog>();
        QVERIFY(border);
        // A click in the middle of the frame slider stands for a drag to about half its range.
        QTest::mouseClick(border->slider(CollageLayoutDialog::frameRow), Qt::LeftButton, {},
                          QPoint(border->slider(CollageLayoutDialog::frameRow)->width() / 2, 5));
        QVERIFY(logic->state().templateEntity->padding.value_or(0) > 40);
        // The change of ratio had left the margin without a value. Moving the frame slider now
        // writes it as 0, which is not the same as unset.
        QCOMPARE(logic->state().templateEntity->margin, std::optional<double>(0.0));
        r.host->dismissAll();

        logic->didSelectedItemAtId(2);
        // Lets the menu for the selected cell replace the main one; the index 3 on the next line
        // refers to the cell's menu.
        QCoreApplication::processEvents();
        page->menuButtons().at(3)->click(); // 透明度
        auto* opacity = r.sheet<ImageTransparencySettingDialog>();
        QVERIFY(opacity);
        opacity->slide(40);
        // The sheet counts in percent, the cell from 0 to 1, so 40 becomes 0.4. The fallback of 1
        // makes a missing value fail here, as the fallback of 0 does after closing.
        QVERIFY(near(logic->cells.at(2).opacity.value_or(1), 0.4));
        opacity->pressClose(); // back to where it was
        QVERIFY(near(logic->cells.at(2).opacity.value_or(0), 1.0));
    }

    void aBackgroundPictureReplacesTheColourAndKeepsTheGradient() {
        PhoneRig r;
        CollagePage* page = r.openWith(2);
        CollageLogic* logic = page->collageLogic();
        logic->onActions(BottomMenu::color);
        auto* colours = r.sheet<TextColorSelectDialog>();
        QVERIFY(colours);
        // Planted so that its removal by the preset colour can be seen.
        logic->state().templateEntity->backgroundImage = QStringLiteral("/old.png");
        colours->tapSolidCell(3); // a preset colour: the picture goes
        QVERIFY(logic->state().templateEntity->backgroundColor);
        QVERIFY(!logic->state().templateEntity->backgroundImage);
        r.host->dismissAll();
        // Both ends of the gradient are the same blue, so a pixel check gives one exact colour
        // wherever the gradient shows.
        logic->applyBackgroundColorResult(
            Json{{"curColors", Json::array({Json{{"color", "#0000ff"}}, Json{{"color", "#0000ff"}}})}});
        logic->onLayoutChanged(40, 0, 0); // a frame, where the background shows
        // Set behind the sheet's back, so that colour and gradient are both present when the
        // picture is picked: the first must go, the second must stay.
        logic->state().templateEntity->backgroundColor = QStringLiteral("#00ff00");

        // left half transparent, right half red
        QImage half(200, 200, QImage::Format_ARGB32);
        half.fill(Qt::transparent);
        for (int y = 0; y < 200; ++y)
            for (int x = 100; x < 200; ++x)
                half.setPixelColor(x, y, Qt::red);
        const QString path = r.dir.filePath("half.png");
        half.save(path);
        logic->onActions(BottomMenu::image);
        QVERIFY(r.backgroundPick);
        AssetsEntity asset;
        asset.imgLocalFile = path;
        // Plays the choice of a local file; its path is taken over unchanged.
        r.backgroundPick(asset);
        const CollageTemplateEntity& doc = *logic->state().templateEntity;
        QCOMPARE(doc.backgroundImage, std::optional<QString>(path));
        QVERIFY(!doc.backgroundColor);
        QCOMPARE(doc.gradient->size(), std::size_t(2));
        r.settle(page);
        const QImage shown = page->canvas()->renderImage(1);
        // Both points lie inside the frame of 40, where no cell covers the background: x = 5 under
        // the clear half, x = 745 under the red one near the right edge of 750.
        QCOMPARE(shown.pixelColor(5, 500), QColor(Qt::blue)); // the gradient under the clear half
        QCOMPARE(shown.pixelColor(745, 500), QColor(Qt::red));

        // a cloud picture's address, its storage path made whole
        AssetsEntity cloud;
        cloud.fileUrl = QStringLiteral("/space/a.png");
        cloud.imgLocalFile = path;
        // This asset has a cloud address and a local file; the address must win.
        r.backgroundPick(cloud);
        QCOMPARE(logic->state().templateEntity->backgroundImage,
                 std::optional<QString>(StringUtil::oss("/space/a.png")));
    }

    // The answer is what the faked save returns. In the last row it would be yes, but without
    // picture data the save is never reached.
    void savingShowsTheOutcomeInTheProgressDialog_data() {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("noPicture");
        QTest::newRow("saved") << true << false;
        QTest::newRow("cancelled") << false << false;
        QTest::newRow("no picture") << true << true;
    }
    void savingShowsTheOutcomeInTheProgressDialog() {
        QFETCH(bool, answer);
        QFETCH(bool, noPicture);
        PhoneRig r;
        r.save.saveAnswer = answer;
        CollagePage* page = r.openWith(2);
        CollageLogic* logic = page->collageLogic();
        // Swapped after the page has opened, because the test needs a normal page up to the moment
        // of saving. The cast is needed as pageDeps() hands out a const reference.
        if (noPicture)
            const_cast<CollagePageActions&>(logic->pageDeps()).renderPng = [](QObject*, double) {
                return QByteArray();
            };
        // A cell is selected on purpose: saving must drop the selection, so that its frame does
        // not end up in the picture.
        QTest::mouseClick(page->canvas(), Qt::LeftButton, {}, PhoneRig::cellCentre(page, 0));
        QVERIFY(logic->state().selectedId);
        page->saveButton()->click();
        // Waits for the start before waiting for the end; isExporting() alone could also be false
        // because nothing has begun.
        QTRY_VERIFY(r.save.events.contains(QStringLiteral("progress")));
        QTRY_VERIFY(!logic->isExporting());
        QVERIFY(!logic->state().selectedId);
        SaverProgressLogic* p = logic->state().progressLogic;
        QVERIFY(p);
        QVERIFY(!p->showPercentage.value());
        if (!answer || noPicture) {
            QVERIFY(p->failed.value());
            // Tells the two failures apart: a cancelled save was asked for and refused, while an
            // empty picture must fail before the save is called.
            QCOMPARE(r.save.events.contains(QStringLiteral("save")), !noPicture);
            return;
        }
        QCOMPARE(p->title.value(), QString("导出成功"));
        QCOMPARE(p->subtitle.value(), QString("图片已导出，请前往相册查看\n") +
                                          QDir::toNativeSeparators(QStringLiteral("/saved/collage.png")));
        QCOMPARE(p->progress.value(), 100.0);
        // Decodes the bytes passed to the faked save, so size and colours are checked on the real
        // output and not on the canvas.
        const QImage saved = QImage::fromData(r.save.savedBytes, "PNG");
        QCOMPARE(saved.size(), QSize(750, 1000));
        // the cell that was selected shows its picture to its very edge: no frame
        const QColor theme = ThemeConfig::primaryColor();
        for (int x : {1, 2, 3, 247, 248}) // the first cell is a third wide
            QVERIFY2(saved.pixelColor(x, 500) != theme, qPrintable(QString::number(x)));
        // Red is the first of the test colours, so this shows that cell 0 holds the first picture
        // up to its left edge.
        QCOMPARE(saved.pixelColor(2, 500), QColor(Qt::red));
    }

    void theTutorialOpensWithItsFourSteps() {
        PhoneRig r;
        // A fixed local host makes the picture addresses predictable and keeps the test away from
        // a real asset server.
        StringUtil::setAssetHostSource([] { return QStringLiteral("http://127.0.0.1:1"); });
        CollagePage* page = r.openWith(2);
        page->tutorialButton()->click();
        QTRY_COMPARE(r.router->currentRoute(), ToolRoutes::helperCenter.path);
        const HelperEntity e = r.router->arguments().value<HelperEntity>();
        // The source is global, so it is reset before the comparisons: a failing QCOMPARE returns
        // at once and would leave it set for later tests.
        StringUtil::setAssetHostSource({});
        QCOMPARE(e.title, QString("如何拼图"));
        QCOMPARE(e.items.size(), 4);
        QCOMPARE(e.items.at(0).image, QString("http://127.0.0.1:1/images/helper_center/collage_0.png"));
        // The cast gives the function the pointer type that a run stores, so both can be compared.
        // A run in the accent style is listed with a plus and the others with a minus, which
        // checks text and style in one list.
        const auto accent = static_cast<HelperTextRun::Style>(&UiTextStyles::textTheme15MediumStyle);
        QStringList runs;
        for (const HelperItemEntity& item : e.items)
            for (const HelperTextRun& run : item.content)
                runs << (run.style == accent ? "+" : "-") + run.text;
        QCOMPARE(runs, (QStringList{"+上传", "- 选择 ", "+对应数量", "- 的图片", "-选择拼接图片模版", "-设置",
                                    "+ 边框 ", "-大小", "-最后选择", "+ 保存 ", "-即可"}));
    }

    void grabsAt1280And640() {
        for (int width : {1280, 640}) {
            // The height keeps the proportions of 1280 by 812, so a width of 640 gives 406. The
            // rig is made anew in each round, because its constructor sets the screen scale that
            // the bar height below depends on.
            PhoneRig r(QSize(width, width * 812 / 1280));
            CollagePage* page = r.openWith(4);
            QVERIFY(page);
            page->collageLogic()->didSelectedItemAtId(1);
            page->collageLogic()->onActions(BottomMenu::crop);
            r.settle(page);
            r.window->window()->grab().save(testkit::outputDir() +
                                            QStringLiteral("/collage_page_%1.png").arg(width));
            QCOMPARE(page->bottomBar()->height(), Wi(66));
            QVERIFY(page->cropDialog()->isVisible());
        }
    }
};

MIVORA_TEST(TstCollagePage)
#include "tst_collage_page.moc"
