// The cloud space's phone routes, offscreen, over a fake service: guards and arguments, the edit
// sheet, the swipe rule, the bottom bars, group management and the asset detail, with grabs.
#include "../space_fakes.h"
#include "page_window.h"
#include "test_fixtures.h"
#include "test_kit.h"

#include "common/base/overlay_host.h"
#include "common/global/global_bloc.h"
#include "common/router/router.h"
#include "page/debug/debug_gallery_page.h"
#include "page/module/space/space_detail/space_assets_detail_logic.h"
#include "page/module/space/space_group/group_manage_logic.h"
#include "page/module/space/space_group/space_group_bar.h"
#include "page/module/space/space_group/space_group_reorder_list.h"
#include "page/module/space/space_home/space_phone_parts.h"
#include "page/module/space/space_home/space_route_args.h"
#include "page/module/space/space_list/space_asset_cards.h"
#include "page/module/space/space_phone/edit_order_dialog.h"
#include "page/module/space/space_phone/group_manage_page.h"
#include "page/module/space/space_phone/space_assets_detail_page.h"
#include "page/module/space/space_phone/space_group_tab_page.h"
#include "page/module/space/space_phone/space_home_page.h"
#include "page/module/space/space_routes.h"
#include "res/screen_util.h"
#include "widget/dialog_route.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QLabel>

// Opens the phone pages in a window with a router and checks what they leave behind: the state of
// their logics, the calls recorded by the fake service and the widgets on screen. The fake's
// answers and the login flag are set before toNamed(), since the guard and the first loads depend
// on them. Most changes show up after the event loop has run, hence the processEvents(), settle()
// and QTRY steps between an action and its check.
class TstSpacePhone : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared before the window and so destroyed after it: the route table is built with a raw
    // pointer to this object.
    std::unique_ptr<FakeSpace> m_fake;
    std::unique_ptr<testkit::PageWindow> m_window;
    // Taken from m_window and renewed by openWindow() for each test.
    Router* m_router = nullptr;

    void openWindow() {
        m_fake = std::make_unique<FakeSpace>();
        m_fake->stats =
            SpaceStatsEntity::fromJson(Json::parse(R"({"assetSize":1572864,"assetLimitSize":1073741824})"));
        // Bare first route; leaving a space page with its back button lands here.
        std::vector<GetPage> routes{GetPage{QStringLiteral("/tabBarPage"), [] { return new QWidget; }, {}}};
        FakeSpace* fake = m_fake.get();
        for (GetPage& p : SpacePages::pages([fake] {
                 SpaceActions d = fake->deps();
                 // These two actions are the real ones, so the sheet opens as a dialog and a group
                 // change reaches the pages below. The others stay with the fake.
                 d.openEditOrderDialog = [](SpaceEditOrder home) { EditOrderDialog::open(std::move(home)); };
                 d.reloadOpenGroups = &SpacePages::reloadOpenGroups;
                 return d;
             }))
            routes.push_back(std::move(p));
        // Target of the login guard, present so that the redirect has a page to open.
        routes.push_back(GetPage{QStringLiteral("/loginPage"), [] { return new QWidget; }, {}});
        m_window = std::make_unique<testkit::PageWindow>(std::move(routes), QStringLiteral("/tabBarPage"));
        m_router = m_window->router();
        // Without animations the current page and route can be checked right after toNamed() or
        // pop().
        m_router->setAnimationsEnabled(false);
    }
    // The guard looks at this flag when a route is opened, so set it before toNamed().
    void login(bool on) { GlobalBloc::to().state().isLogin.set(on); }
    // Runs the group pauses and waits for the first page of the lists on screen.
    void settle() { m_fake->settle(SpaceAssetListLogic::kFirstLoadDelayMs); }
    // Null when the page on top is of another type, which is also how a test tells the two home
    // pages apart.
    template <class P> P* page() const { return qobject_cast<P*>(m_router->currentPage()); }
    // Names instead of enum values, to compare with the strings in the data rows.
    static QStringList kinds(const QList<SpaceEnum>& calls) {
        QStringList out;
        for (SpaceEnum k : calls)
            out << QString::fromLatin1(json::enumName(k));
        return out;
    }
    void grab(const QString& name) {
        // Lets pending layout and painting finish before the picture is taken. The pictures are
        // only saved, not compared; a failed save fails the test but returns from this helper
        // alone, so the caller runs on.
        QCoreApplication::processEvents();
        QVERIFY(m_window->window()->grab().save(testkit::outputDir() + QLatin1Char('/') + name));
    }

private Q_SLOTS:
    void init() {
        // Points QStandardPaths at Qt's test locations, away from the user's own settings and
        // data.
        QStandardPaths::setTestModeEnabled(true);
        m_dir = std::make_unique<QTemporaryDir>();
        testkit::registerAppState(*m_dir); // the session reads its flags from them
        // A static flag shared by the whole process, so cleanup() puts it back.
        DialogRoute::animationsEnabled = false;
        openWindow();
    }
    void cleanup() {
        // The window must be gone before the next openWindow(), which replaces m_fake first and
        // would otherwise pull the service from under a living page.
        closePage(m_window, m_fake);
        DialogRoute::animationsEnabled = true;
    }

    void routeTableAndLoginGuard() {
        QStringList names;
        for (const GetPage& p : SpacePages::pages())
            names << p.name;
        // Order counts as well as the names, so a new or moved route has to be entered here too.
        QCOMPARE(names, (QStringList{"/spacePage", "/groupManagePage", "/spaceTemplateHomePage",
                                     "/spaceDetailPage", "/spaceAssetsDetailPage", "/spaceSharePage"}));
        login(false);
        for (const QString& path : {SpaceRoutes::spacePage.path, SpaceRoutes::spaceTemplateHomePage.path}) {
            // A redirected call still returns true; only the current route shows that the guard
            // stepped in.
            QVERIFY(m_router->toNamed(path));
            QCOMPARE(m_router->currentRoute(), QStringLiteral("/loginPage"));
            m_router->pop();
        }
        // Neither home asked for its quota, so the guard acted before a page could load.
        QCOMPARE(m_fake->statsCalls + m_fake->templateStatsCalls, 0);
    }

    // The kind may come as the enum or as its name. Any other argument still opens the page, but
    // no groups are requested.
    void groupPageArgument_data() {
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QStringList>("requests");
        const QStringList none;
        const QStringList font{"space_asset_font"};
        QTest::newRow("none") << QVariant() << none;
        QTest::newRow("a number") << QVariant(3) << none;
        QTest::newRow("an unknown name") << QVariant(QStringLiteral("space_sticker")) << none;
        QTest::newRow("the kind") << QVariant::fromValue(SpaceEnum::space_asset_font) << font;
        QTest::newRow("the kind's name") << QVariant(QStringLiteral("space_asset_font")) << font;
    }
    void groupPageArgument() {
        QFETCH(QVariant, argument);
        QFETCH(QStringList, requests);
        login(false); // the group page has no guard
        // A known kind with no groups, so the rows with a kind also end without a list.
        m_fake->groups[SpaceEnum::space_asset_font] = {};
        QVERIFY(m_router->toNamed(SpaceRoutes::groupManagePage.path, argument));
        auto* groups = page<GroupManagePage>();
        QVERIFY(groups);
        QTRY_COMPARE(kinds(m_fake->groupCalls), requests);
        QCoreApplication::processEvents();
        // Adding is offered with or without a kind, while the list and the bottom bar are not
        // built when there are no groups.
        QVERIFY(groups->addButton() && groups->addButton()->isVisible());
        QVERIFY(!groups->list());
        QVERIFY(!groups->bottomOrder());
    }

    // The template home has no kind tabs; its -1 is never used, because the cast to SpaceHomePage
    // below gives null for that page.
    void sheetManagesTheGroupsOfTheKindOnScreen_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("kind");
        QTest::newRow("fonts tab") << SpaceRoutes::spacePage.path << 2 << "space_asset_font";
        QTest::newRow("videos tab") << SpaceRoutes::spacePage.path << 1 << "space_asset_video";
        QTest::newRow("template home") << SpaceRoutes::spaceTemplateHomePage.path << -1 << "space_template";
    }
    void sheetManagesTheGroupsOfTheKindOnScreen() {
        QFETCH(QString, route);
        QFETCH(int, tab);
        QFETCH(QString, kind);
        login(true);
        QVERIFY(m_router->toNamed(route));
        if (auto* home = page<SpaceHomePage>())
            home->homeLogic()->setTabIndex(tab);
        QCoreApplication::processEvents();
        QWidget* current = m_router->currentPage();
        // Found by object name, since the two homes are different types.
        auto* more = current->findChild<QAbstractButton*>(QStringLiteral("more"));
        QVERIFY(more);
        more->click();
        auto* sheet = m_window->window()->findChild<EditOrderDialog*>();
        QVERIFY(sheet);
        QCOMPARE(sheet->size(), QSize(m_window->window()->width(), Wi(160)));
        sheet->row(QStringLiteral("分组管理"))->click();
        // The new page is on top as soon as the row is clicked, while the sheet may take a little
        // longer to go, so its end is waited for further down.
        QCOMPARE(m_router->currentRoute(), SpaceRoutes::groupManagePage.path);
        QVERIFY(page<GroupManagePage>());
        QCOMPARE(QString::fromLatin1(json::enumName(page<GroupManagePage>()->groupLogic()->state.spaceEnum)),
                 kind);
        // Only asks that the kind is among the calls: the home below may have loaded its own chips
        // as well.
        QTRY_VERIFY(kinds(m_fake->groupCalls).contains(kind));
        QTRY_VERIFY(!m_window->window()->findChild<EditOrderDialog*>());

        // a group added here reloads the kind's chips of the home below
        const int before = int(kinds(m_fake->groupCalls).count(kind));
        page<GroupManagePage>()->addButton()->click();
        QCOMPARE(m_fake->asks.last().title, QStringLiteral("添加分组"));
        // Plays the user confirming the name prompt.
        m_fake->lastAnswer(QStringLiteral("新分组"));
        // The fake holds no groups for this kind, so the new one is the only tag.
        QTRY_COMPARE(page<GroupManagePage>()->groupLogic()->state.tags.size(), 1);
        // One more request is the home's reload through reloadOpenGroups; the manage page shows
        // its new group without asking for the list again.
        QTRY_COMPARE(int(kinds(m_fake->groupCalls).count(kind)), before + 1);
    }

    void sheetStartsBatchEditing() {
        login(true);
        QVERIFY(m_router->toNamed(SpaceRoutes::spacePage.path));
        auto* home = page<SpaceHomePage>();
        home->homeLogic()->openEditOrderDialog();
        auto* sheet = m_window->window()->findChild<EditOrderDialog*>();
        QVERIFY(sheet);
        grab(QStringLiteral("space_phone_sheet.png"));
        sheet->row(QStringLiteral("批量编辑"))->click();
        // Edit mode is on right after the click, before the sheet has gone. The route stays the
        // same, unlike with 分组管理, which opens a page.
        QVERIFY(home->homeLogic()->state.isEdit.value());
        QTRY_VERIFY(!m_window->window()->findChild<EditOrderDialog*>());
        QCOMPARE(m_router->currentRoute(), SpaceRoutes::spacePage.path);
    }

    // position counts in pages: 0.95 is almost all the way from page 0 to page 1. The index
    // follows only close to a whole page, so 0.95 moves 0 to 1 and 0.05 moves 1 to 0, while 0.5
    // changes nothing. Edit mode holds the index whatever the position.
    void swipeRule_data() {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("tab");
        QTest::addColumn<double>("position");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<int>("expected");
        QTest::newRow("nearly the next page") << 0 << 0 << 0.95 << false << 1;
        QTest::newRow("half way") << 0 << 0 << 0.5 << false << 0;
        QTest::newRow("nearly the previous page") << 1 << 1 << 0.05 << false << 0;
        QTest::newRow("back towards its own page") << 1 << 1 << 0.95 << false << 1;
        QTest::newRow("edit mode") << 0 << 0 << 0.95 << true << 0;
    }
    void swipeRule() {
        QFETCH(int, current);
        QFETCH(int, tab);
        QFETCH(double, position);
        QFETCH(bool, edit);
        QFETCH(int, expected);
        // No page is opened; the rule is checked on the logics alone, with the home logic held by
        // Get.
        auto& home = Get::put<SpaceHomeLogic>(std::make_unique<SpaceHomeLogic>(m_fake->deps()));
        SpaceAssetTabLogic* images = SpaceAssetTabLogic::ensure(&home, SpaceEnum::space_asset_image);
        images->state.tags = {SpaceGroupTabsLogic::allGroup(), group(5, "a"), group(6, "b")};
        // State is written directly and the spy is made afterwards, so the spy counts only what
        // onPageScroll() reports.
        images->state.tabController = tab;
        images->state.currentIndex = current;
        home.state.isEdit = edit;
        QSignalSpy updates(images, &Logic::updated);
        images->onPageScroll(position);
        QCOMPARE(images->state.currentIndex, expected);
        // One update for a changed index and none otherwise, so the many scroll positions of a
        // swipe don't each refresh the view.
        QCOMPARE(updates.size(), expected == current ? 0 : 1);
    }

    void homeShowsTheKindsChipsAndUpload() {
        login(true);
        m_fake->groups[SpaceEnum::space_asset_image] = {group(5, "旅行"), group(6, QString())};
        std::vector<AssetsEntity> images;
        for (int i = 1; i <= 7; ++i) {
            AssetsEntity a = asset(i, QStringLiteral("p%1.png").arg(i));
            // Without a file url the cards have no picture to fetch.
            a.fileUrl.reset();
            // Heights run 150, 200, 100 and repeat, which gives the grid cards of uneven height.
            a.height = 100 + 50 * (i % 3);
            images.push_back(a);
        }
        // Key -1 answers for the "全部" group, the one on screen first; the other keys are group
        // ids.
        m_fake->assets[-1] = images;
        QVERIFY(m_router->toNamed(SpaceRoutes::spacePage.path));
        auto* home = page<SpaceHomePage>();
        QVERIFY(home);
        settle();
        // 1572864 / 1024 / 1024 is 1.50 and 1073741824 gives 1024.00: the limit stays in MB and
        // does not turn into GB.
        QTRY_COMPARE(home->findChild<QLabel*>(QStringLiteral("quotaText"))->text(),
                     QStringLiteral("1.50MB/1024.00MB"));
        SpaceGroupTabPage* tab = home->tabPage(0);
        QVERIFY(tab);
        QVERIFY(!home->tabPage(1)); // made when first shown
        QVERIFY(tab->groupBar());
        QCOMPARE(tab->groupBar()->height(), Wi(42));
        // Three chips: "全部", 旅行 and the group whose title is empty.
        QCOMPARE(tab->groupBar()->findChildren<QAbstractButton*>().size(), 3); // the untitled group too
        QVERIFY(tab->uploadButton() && !tab->bottomOrder());
        QVERIFY(tab->pager()->swipeEnabled() && home->kindPager()->swipeEnabled());
        grab(QStringLiteral("space_phone_home.png"));

        // a swipe: the chip follows the page, and the group settles on it
        tab->pager()->dragTo(0.95);
        // At 0.95 the chip has already moved, but the group itself changes only once the swipe has
        // finished.
        QCOMPARE(tab->tabLogic()->state.currentIndex, 1);
        tab->pager()->finish();
        // value_or(-1) makes a missing value fail the comparison instead of throwing.
        QTRY_COMPARE(tab->tabLogic()->state.tabController.value_or(-1), 1);
        QVERIFY(tab->pager()->page(1) && tab->pager()->page(1)->isVisible());

        // "上传云端" runs the tab's upload into the current group
        tab->uploadButton()->button()->click();
        QTRY_COMPARE(m_fake->uploads.size(), 1);
        // Chip 1 is 旅行, so its group id 5 goes along with the upload.
        QCOMPARE(m_fake->uploads.at(0), qMakePair(SpaceEnum::space_asset_image, qint64(5)));

        // the kind tabs: the video page with its notice under the chips
        home->control(QStringLiteral("视频"))->click();
        settle();
        QCOMPARE(home->homeLogic()->state.tabController.value(), 1);
        QVERIFY(home->tabPage(1));
        QTRY_VERIFY(home->tabPage(1)->notice() && home->tabPage(1)->notice()->isVisible());

        // the fonts: one column of 75-high cards
        AssetsEntity font = asset(40, QStringLiteral("f.ttf"));
        // 1536 / 1024 gives the 1.50K checked on the card.
        font.fileSize = 1536;
        m_fake->assets[-1] = {font}; // the fake answers by group only
        home->control(QStringLiteral("字体"))->click();
        settle();
        SpaceGroupTabPage* fonts = home->tabPage(2);
        QVERIFY(fonts);
        QTRY_VERIFY(fonts->pager()->page(0) && fonts->pager()->page(0)->findChild<SpaceFontCard*>());
        auto* card = fonts->pager()->page(0)->findChild<SpaceFontCard*>();
        QCOMPARE(card->height(), Wi(75));
        QCOMPARE(card->sizeText(), QStringLiteral("占用空间：1.50K"));
        grab(QStringLiteral("space_phone_fonts.png"));

        home->control(QStringLiteral("leading"))->click(); // outside edit mode: back
        QTRY_COMPARE(m_router->currentRoute(), QStringLiteral("/tabBarPage"));
    }

    void aDragAcrossTheListSwipesTheGroups() {
        login(true);
        m_fake->groups[SpaceEnum::space_asset_image] = {group(5, "旅行")};
        // Two assets in "全部" and one in group 5, so both pages have a list to drag on.
        m_fake->assets[-1] = assets({1, 2});
        m_fake->assets[5] = assets({3});
        QVERIFY(m_router->toNamed(SpaceRoutes::spacePage.path));
        auto* home = page<SpaceHomePage>();
        settle();
        SpaceGroupTabPage* tab = home->tabPage(0);
        QTRY_VERIFY(tab->pager()->page(0));
        // a press on the list, a move of fractions of its width, a release
        // the page moves under the pointer: positions on the screen are taken once, at the press
        auto drag = [](QWidget* on, const QList<double>& fractions) {
            // The drag starts in the middle of the widget, leaving room to move either way.
            const QPointF from = QRectF(on->rect()).center();
            const QPointF screenFrom = on->mapToGlobal(from);
            auto send = [on](QEvent::Type type, QPointF screen, Qt::MouseButton button,
                             Qt::MouseButtons held) {
                // The local point is worked out anew for each event: the widget has moved since
                // the last one, and the screen point is what stays true.
                QMouseEvent e(type, on->mapFromGlobal(screen), screen, button, held, Qt::NoModifier);
                QApplication::sendEvent(on, &e);
            };
            send(QEvent::MouseButtonPress, screenFrom, Qt::LeftButton, Qt::LeftButton);
            QPointF at = screenFrom;
            for (double f : fractions) {
                // A positive fraction moves the pointer left, towards the next page: 0.1 on a
                // widget 300 wide is 30 to the left. Each step is measured from the press, not
                // from the step before.
                at = screenFrom - QPointF(on->width() * f, 0);
                send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
            }
            // Released where the last move ended, so the final fraction decides whether the page
            // turns.
            send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        };
        // 0.6 is past half way, enough to turn the page on release, yet too far from a whole page
        // for the index to follow during the drag.
        drag(tab->pager()->page(0), {0.1, 0.3, 0.5, 0.6});
        QCOMPARE(tab->tabLogic()->state.currentIndex, 0); // 0.6 of the way: the chip has not moved yet
        QTRY_COMPARE(tab->tabLogic()->state.tabController.value_or(-1), 1); // and the page turns
        QCOMPARE(tab->tabLogic()->state.currentIndex, 1);
        QCOMPARE(home->homeLogic()->state.tabController.value(), 0); // the kind stays

        // in edit mode the same drag back moves nothing
        home->homeLogic()->changeEditState();
        // Lets the pages take up edit mode, which switches swiping off, before the drag begins.
        QCoreApplication::processEvents();
        drag(tab->pager()->page(1), {-0.3, -0.6});
        // The expected values hold already, so a QTRY would pass at once. Waiting longer than the
        // snap gives an unwanted page turn time to show.
        QTest::qWait(SpaceSwipePager::kSnapMs + 50);
        QCOMPARE(tab->pager()->position(), 1.0);
        QCOMPARE(tab->tabLogic()->state.tabController.value_or(-1), 1);
    }

    void bottomBarIsDimmedButPressable() {
        login(true);
        m_fake->assets[-1] = assets({1, 2, 3});
        QVERIFY(m_router->toNamed(SpaceRoutes::spacePage.path));
        auto* home = page<SpaceHomePage>();
        settle();
        SpaceHomeLogic* logic = home->homeLogic();
        logic->changeEditState();
        QCoreApplication::processEvents();
        auto* tab = home->tabPage(0);
        // Edit mode takes away the chips, the upload button and the kind tabs, and stops both
        // pagers, so the group on screen cannot change under a selection.
        QVERIFY(!tab->groupBar() && !tab->uploadButton());
        QVERIFY(!home->findChild<QWidget*>(QStringLiteral("kindTabs")));
        QVERIFY(!tab->pager()->swipeEnabled() && !home->kindPager()->swipeEnabled());
        WidgetBottomOrder* bar = tab->bottomOrder();
        QVERIFY(bar);
        QVERIFY(!bar->isActive());
        QCOMPARE(bar->height(), Wi(52));
        for (const char* label : {"移动到", "彻底删除"}) {
            QAbstractButton* b = bar->button(QString::fromUtf8(label));
            // The buttons look faded at 0.4 but stay enabled. Inactive is a matter of looks here,
            // and the click handlers have to cope with an empty selection themselves.
            QVERIFY2(b && b->isEnabled(), label);
            auto* fade = qobject_cast<QGraphicsOpacityEffect*>(b->graphicsEffect());
            QVERIFY(fade);
            QCOMPARE(fade->opacity(), 0.4);
            b->click(); // runs, and an empty selection opens nothing
        }
        // Both clicks above ran with nothing selected and left no move and no confirmation behind.
        QVERIFY(m_fake->moves.isEmpty());
        QVERIFY(m_fake->confirms.isEmpty());

        QCOMPARE(home->control(QStringLiteral("selectAll"))->text(), QStringLiteral("全选"));
        home->control(QStringLiteral("selectAll"))->click();
        QCoreApplication::processEvents();
        // All three assets of the group on screen; the label then offers the opposite action.
        QCOMPARE(logic->state.selectIds.size(), 3);
        QCOMPARE(home->control(QStringLiteral("selectAll"))->text(), QStringLiteral("取消全选"));
        // Asked for again instead of using bar, since a refresh may have built a new one.
        QVERIFY(tab->bottomOrder()->isActive());
        // An active bar has no opacity effect at all, rather than one set to 1.
        QVERIFY(!tab->bottomOrder()->button(QStringLiteral("移动到"))->graphicsEffect());
        grab(QStringLiteral("space_phone_edit.png"));
        tab->bottomOrder()->button(QStringLiteral("移动到"))->click();
        QCOMPARE(m_fake->moves.size(), 1);
        // The same button clears the selection once everything is selected, and the bar is dimmed
        // again.
        home->control(QStringLiteral("selectAll"))->click();
        QCoreApplication::processEvents();
        QVERIFY(logic->state.selectIds.isEmpty());
        QCOMPARE(home->control(QStringLiteral("selectAll"))->text(), QStringLiteral("全选"));
        QVERIFY(!tab->bottomOrder()->isActive());

        home->control(QStringLiteral("leading"))->click(); // the close icon leaves edit mode
        QCoreApplication::processEvents();
        QVERIFY(!logic->state.isEdit.value());
        QVERIFY(tab->uploadButton());
        // In edit mode this button only ends editing. The same button leaves the page when edit
        // mode is off.
        QCOMPARE(m_router->currentRoute(), SpaceRoutes::spacePage.path);
    }

    void templateHomeHasNoUploadButton() {
        login(true);
        // Templates are counted in pieces, not bytes, so the quota reads 12/100个.
        m_fake->templateStats = SpaceTemplateStatsEntity::fromJson(
            Json::parse(R"({"templateCount":12,"templateLimitCount":100})"));
        m_fake->works[-1] = workList({1, 2, 3});
        QVERIFY(m_router->toNamed(SpaceRoutes::spaceTemplateHomePage.path));
        auto* home = page<SpaceTemplateHomePage>();
        QVERIFY(home);
        settle();
        QTRY_COMPARE(home->findChild<QLabel*>(QStringLiteral("quotaText"))->text(),
                     QStringLiteral("12/100个"));
        SpaceGroupTabPage* works = home->templatePage();
        QVERIFY(works && works->groupBar());
        QVERIFY(!works->uploadButton() && !works->bottomOrder());
        grab(QStringLiteral("space_phone_templates.png"));
        home->homeLogic()->changeEditState();
        QCoreApplication::processEvents();
        // The bottom bar takes the place of the chips, as on the asset home, and the share code
        // button makes way for the edit actions.
        QVERIFY(works->bottomOrder() && !works->groupBar());
        QVERIFY(!home->control(QStringLiteral("shareCode"))); // the edit actions instead
        QVERIFY(home->control(QStringLiteral("selectAll")));
    }

    void groupPageDeletesTheMarkedRow() {
        login(true);
        m_fake->groups[SpaceEnum::space_asset_image] = {group(1, "一"), group(2, "二"), group(3, "三")};
        // Passing the kind makes the page load these three groups by itself.
        QVERIFY(m_router->toNamed(SpaceRoutes::groupManagePage.path,
                                  QVariant::fromValue(SpaceEnum::space_asset_image)));
        auto* groups = page<GroupManagePage>();
        QTRY_COMPARE(groups->groupLogic()->state.tags.size(), 3);
        QCoreApplication::processEvents();
        QVERIFY(groups->list());
        // The bottom bar depends on a marked row, not on there being groups.
        QVERIFY(!groups->bottomOrder());

        // a tap marks a row, a tap elsewhere clears it
        QTest::mouseClick(groups->row(0), Qt::LeftButton);
        QCOMPARE(groups->groupLogic()->state.selectIndex, 0);
        // 4 pixels from the right edge at mid height, a spot the rows do not cover; selectIndex -1
        // means that no row is marked.
        QTest::mouseClick(groups, Qt::LeftButton, {}, QPoint(groups->width() - 4, groups->height() / 2));
        QCOMPARE(groups->groupLogic()->state.selectIndex, -1);

        QTest::mouseClick(groups->row(1), Qt::LeftButton);
        QCOMPARE(groups->groupLogic()->state.selectIndex, 1);
        QVERIFY(groups->bottomOrder());
        grab(QStringLiteral("space_phone_groups.png"));
        groups->bottomOrder()->button(QStringLiteral("删除"))->click(); // no question asked
        QTRY_COMPARE(groups->groupLogic()->state.tags.size(), 2);
        // The request carries the group's id. Here id 2 sits at index 1, so a mix-up of the two
        // would show.
        QCOMPARE(m_fake->groupRequests.last(), QStringLiteral("delete:2"));
        // The index is kept, not the group: removing 二 from 一, 二, 三 leaves 三 at index 1, which is
        // now the marked row, and the bar stays.
        QCOMPARE(groups->groupLogic()->state.selectIndex, 1);
        QCOMPARE(groups->groupLogic()->state.tags.at(1).title.value(), QStringLiteral("三"));
        QVERIFY(groups->bottomOrder());

        groups->bottomOrder()->button(QStringLiteral("删除"))->click(); // the last row
        QTRY_COMPARE(groups->groupLogic()->state.tags.size(), 1);
        // Index 1 no longer exists with one group left, so the mark is cleared and the bar goes
        // with it.
        QCOMPARE(groups->groupLogic()->state.selectIndex, -1);
        QVERIFY(!groups->bottomOrder());

        // the add button clears the mark before it asks for a name
        QTest::mouseClick(groups->row(0), Qt::LeftButton);
        groups->addButton()->click();
        QCOMPARE(groups->groupLogic()->state.selectIndex, -1);
        QCOMPARE(m_fake->asks.last().title, QStringLiteral("添加分组"));
    }

    void detailTitleTapRenamesAsTyped() {
        login(true);
        AssetsEntity a = asset(7, QStringLiteral("photo.final.jpg"));
        // Differs from the file name, which lets the prompt below show which of the two it starts
        // from.
        a.title = QStringLiteral("旧名");
        a.fileUrl.reset();
        a.fileSize = 1536;
        // The page gets the asset, its kind and the groups through the route argument, with "全部"
        // among the groups as on the home.
        SpaceAssetDetailRequest request{
            a, SpaceEnum::space_asset_image, {SpaceGroupTabsLogic::allGroup(), group(5, "旅行")}};
        QVERIFY(m_router->toNamed(SpaceRoutes::spaceAssetsDetailPage.path,
                                  SpaceRouteArgs::detailArgument(request)));
        auto* detail = page<SpaceAssetsDetailPage>();
        QVERIFY(detail);
        QCoreApplication::processEvents();
        QVERIFY(detail->findChild<QWidget*>(QStringLiteral("factsBox")));
        grab(QStringLiteral("space_phone_detail.png"));

        detail->control(QStringLiteral("title"))->click();
        QCOMPARE(m_fake->asks.size(), 1);
        QCOMPARE(m_fake->asks.last().title, QStringLiteral("编辑名称"));
        // The prompt starts from the title, not from photo.final.jpg.
        QCOMPARE(m_fake->asks.last().initialText, QStringLiteral("旧名"));
        QCOMPARE(m_fake->asks.last().hintText, QStringLiteral("请输入"));
        m_fake->lastAnswer(QStringLiteral(" 新名 "));
        // The name goes out with its spaces, and the page shows it the same way; neither step
        // trims it.
        QTRY_COMPARE(m_fake->renames, QStringList{"7: 新名 "});
        QTRY_COMPARE(detail->findChild<QLabel*>(QStringLiteral("titleText"))->text(),
                     QStringLiteral(" 新名 "));

        detail->control(QStringLiteral("移动到"))->click();
        QCOMPARE(m_fake->moves.size(), 1);
        // Two groups went in with the request; "全部" is not a place to move to, so one remains.
        QCOMPARE(m_fake->moves.last().tags.size(), 1); // without "全部"
        QVERIFY(m_fake->moves.last().isFromDetail);
    }

    void detailWithoutArgumentIsEmpty() {
        // A string is not a detail request, so the page opens without an asset: no title, no
        // actions, just the way back.
        QVERIFY(m_router->toNamed(SpaceRoutes::spaceAssetsDetailPage.path, QVariant(QStringLiteral("7"))));
        auto* detail = page<SpaceAssetsDetailPage>();
        QVERIFY(detail);
        QCoreApplication::processEvents();
        QVERIFY(!detail->control(QStringLiteral("title")));
        QVERIFY(!detail->control(QStringLiteral("移动到")));
        QVERIFY(detail->control(QStringLiteral("back")));
    }

    void galleryOpensTheRoutes() {
        login(true);
        DebugGalleryPage::open();
        QAbstractButton* fonts = nullptr;
        // The gallery's buttons are told apart by their text alone, which joins the route and a
        // label, so changing that text there breaks this search.
        for (QAbstractButton* b : m_window->window()->findChildren<QAbstractButton*>())
            if (b->text() == QStringLiteral("/groupManagePage 字体"))
                fonts = b;
        QVERIFY(fonts);
        fonts->click();
        QCOMPARE(m_router->currentRoute(), SpaceRoutes::groupManagePage.path);
        // The button passes the font kind along with the route.
        QCOMPARE(page<GroupManagePage>()->groupLogic()->state.spaceEnum, SpaceEnum::space_asset_font);
        // The gallery is an overlay and not a route, so currentRoute() says nothing about it and
        // its closing is checked by itself.
        QTRY_VERIFY(!OverlayHost::instance()->isShowing(QStringLiteral("debugGallery")));
    }
};

MIVORA_TEST(TstSpacePhone)
#include "tst_space_phone.moc"
