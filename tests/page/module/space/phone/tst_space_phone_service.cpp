// The cloud space's phone routes against the real stand-in service and its starter space: the
// works with their quota and groups, a delete from the bottom bar, the group page's add, rename
// and delete, the asset space and a rename from the asset detail.
#include "app_session.h"
#include "net_fixture.h"
#include "page_window.h"
#include "service_process.h"
#include "test_kit.h"

#include "common/api/api_service.h"
#include "common/router/router.h"
#include "page/module/space/space_group/group_manage_logic.h"
#include "page/module/space/space_group/space_group_tabs_logic.h"
#include "page/module/space/space_home/space_home_logic.h"
#include "page/module/space/space_home/space_phone_parts.h"
#include "page/module/space/space_home/space_route_args.h"
#include "page/module/space/space_list/space_asset_list_desktop_view.h"
#include "page/module/space/space_list/space_asset_tabs.h"
#include "page/module/space/space_phone/group_manage_page.h"
#include "page/module/space/space_phone/space_assets_detail_page.h"
#include "page/module/space/space_phone/space_group_tab_page.h"
#include "page/module/space/space_phone/space_home_page.h"
#include "page/module/space/space_routes.h"
#include "page/module/space/space_template/space_template_logic.h"
#include "page/module/space/space_template/template_list_desktop_view.h"
#include "page/module/space/space_template_home/space_template_home_logic.h"
#include "widget/dialog_route.h"

#include <QAbstractButton>
#include <QLabel>

namespace {
// Joins the tag titles in order, so one compare checks names, count and order at once; a tag
// without a title leaves an empty slot between commas instead of vanishing.
QString phoneServiceTitles(const SpaceGroupTabsLogic& tabs) {
    QStringList t;
    for (const auto& g : tabs.state.tags)
        t << g.title.value_or(QString());
    return t.join(QLatin1Char(','));
}
} // namespace

// One service process serves the whole class, and the single test is one long scenario: each step
// builds on what the step before left on the service, so the steps can't be reordered.
class TstSpacePhoneService : public QObject {
    Q_OBJECT
    testkit::ServiceProcess m_service;

private Q_SLOTS:
    // new accounts start with the starter space (four saved works in two groups)
    void initTestCase() { QVERIFY(m_service.start({QStringLiteral("--demo-space")})); }
    void cleanupTestCase() { m_service.stop(); }
    // Runs after a failed test too, since a failing QVERIFY only returns from the test function;
    // the service address and the static animation flag are therefore put back here, not at the
    // end of the test.
    void cleanup() {
        testkit::unpointApp();
        DialogRoute::animationsEnabled = true;
    }

    void phonePagesWorkOnTheStarterSpace() {
        QStandardPaths::setTestModeEnabled(true);
        DialogRoute::animationsEnabled = false;
        const std::string token = m_service.login("13600000091");
        QVERIFY(!token.empty());
        NetEnv env(QString::fromStdString(token));
        testkit::pointAppAt(m_service);
        Get::put<ApiService>(std::make_unique<ApiService>());
        GlobalBloc::to().state().isLogin.set(true);

        // the window's dialogs, with a user who answers the text dialogs and confirms
        QStringList answers;
        QStringList asked;
        auto deps = [&answers, &asked] {
            SpaceActions d = SpacePages::phoneDeps();
            // Answers at once with the next queued text, so an answer has to be queued before the
            // click that asks. With an empty queue the title is still recorded and the dialog
            // counts as left unanswered.
            d.askText = [&answers, &asked](SpaceTextAsk ask, std::function<void(QString)> onText) {
                asked << ask.title;
                if (!answers.isEmpty())
                    onText(answers.takeFirst());
            };
            d.confirm = [](SpaceConfirm, std::function<void()> onConfirm) { onConfirm(); };
            return d;
        };
        // A bare widget stands in for the app's tab page, so the space pages have a route beneath
        // them.
        std::vector<GetPage> routes{GetPage{QStringLiteral("/tabBarPage"), [] { return new QWidget; }, {}}};
        for (GetPage& p : SpacePages::pages(deps))
            routes.push_back(std::move(p));
        testkit::PageWindow window(std::move(routes));
        Router* router = window.router();
        router->setAnimationsEnabled(false);
        QVERIFY(QTest::qWaitForWindowExposed(window.window()));

        // the works: quota, groups, the first page, and a delete from the bottom bar
        QVERIFY(router->toNamed(SpaceRoutes::spaceTemplateHomePage.path));
        // This page stays on the router's stack while the group page is opened over it, which is
        // why its logic can still be checked further down.
        auto* works = qobject_cast<SpaceTemplateHomePage*>(router->currentPage());
        QVERIFY(works);
        SpaceTemplateHomeLogic* workHome = works->homeLogic();
        QTRY_COMPARE_WITH_TIMEOUT(workHome->state.spaceText.value(), QStringLiteral("4/200个"), 10000);
        // Both the list logic and its tab controller turn up some time after the page, so the
        // first is checked for null before the second is read.
        QTRY_VERIFY_WITH_TIMEOUT(workHome->templateLogic() && workHome->templateLogic()->state.tabController,
                                 10000);
        // Three tabs for two groups: "全部" is put in front of the groups the service holds.
        QCOMPARE(phoneServiceTitles(*workHome->templateLogic()), QStringLiteral("全部,草稿,海报"));
        QTRY_VERIFY_WITH_TIMEOUT(works->templatePage()->pager()->page(0), 5000);
        auto* allWorks = qobject_cast<TemplateListDesktopView*>(works->templatePage()->pager()->page(0));
        QVERIFY(allWorks);
        QTRY_COMPARE_WITH_TIMEOUT(allWorks->listLogic()->loadedIds().size(), 4, 10000);
        workHome->changeEditState();
        QCoreApplication::processEvents();
        // In edit mode a tap selects the work, which is what makes the bottom bar active; the
        // event rounds before and after let the page follow each change.
        allWorks->listLogic()->tapItem(allWorks->listLogic()->pagingState().list.value().front());
        QCoreApplication::processEvents();
        QVERIFY(works->templatePage()->bottomOrder() && works->templatePage()->bottomOrder()->isActive());
        works->templatePage()->bottomOrder()->button(QStringLiteral("彻底删除"))->click();
        // The quota text and the list are refreshed separately, so each gets its own wait: 4 works
        // less the deleted one leaves 3 in both.
        QTRY_COMPARE_WITH_TIMEOUT(workHome->state.spaceText.value(), QStringLiteral("3/200个"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(allWorks->listLogic()->loadedIds().size(), 3, 10000);
        works->control(QStringLiteral("leading"))->click(); // leaves edit mode
        QVERIFY(!workHome->state.isEdit.value());

        // the groups of works: add, rename and delete; the home's chips follow in the service's order
        QVERIFY(router->toNamed(SpaceRoutes::groupManagePage.path,
                                QVariant::fromValue(SpaceEnum::space_template)));
        auto* groups = qobject_cast<GroupManagePage*>(router->currentPage());
        QVERIFY(groups);
        // The page lists just the two real groups, without the "全部" entry that the home's chips
        // carry.
        QTRY_COMPARE_WITH_TIMEOUT(groups->groupLogic()->state.tags.size(), 2, 10000);
        answers << QStringLiteral("新分组");
        groups->addButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(groups->groupLogic()->state.tags.size(), 3, 10000);
        // The home lies under the group page now, yet its chips have to pick up the new group; it
        // comes last there.
        QTRY_COMPARE_WITH_TIMEOUT(phoneServiceTitles(*workHome->templateLogic()),
                                  QStringLiteral("全部,草稿,海报,新分组"), 10000);
        QCoreApplication::processEvents();
        // Row 0 is the group just added: once it has been renamed and deleted, the home is back to
        // "草稿,海报". The group page thus puts the new group first while the home puts it last.
        QTest::mouseClick(groups->row(0), Qt::LeftButton);
        answers << QStringLiteral("改名");
        groups->bottomOrder()->button(QStringLiteral("重命名"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(groups->groupLogic()->state.tags.at(0).title.value_or(QString()),
                                  QStringLiteral("改名"), 10000);
        // The renamed row is still selected, so the delete acts on the same group without another
        // click.
        groups->bottomOrder()->button(QStringLiteral("删除"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(groups->groupLogic()->state.tags.size(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(phoneServiceTitles(*workHome->templateLogic()),
                                  QStringLiteral("全部,草稿,海报"), 10000);
        // Only the add and the rename ask for a text; the delete adds no title here.
        QCOMPARE(asked, (QStringList{"添加分组", "编辑分组"}));

        // the asset space: quota and the pictures, then the first one's detail renamed
        QVERIFY(router->toNamed(SpaceRoutes::spacePage.path));
        auto* assets = qobject_cast<SpaceHomePage*>(router->currentPage());
        QVERIFY(assets);
        QTRY_VERIFY_WITH_TIMEOUT(assets->homeLogic()->state.statsEntity.has_value(), 10000);
        // The exact figure is left open; it only has to differ from the text for an empty quota.
        QVERIFY(assets->homeLogic()->state.spaceText.value() != QStringLiteral("0M/0M"));
        QTRY_VERIFY_WITH_TIMEOUT(assets->tabPage(0) && assets->tabPage(0)->pager()->page(0), 10000);
        auto* pictures = qobject_cast<SpaceAssetListDesktopView*>(assets->tabPage(0)->pager()->page(0));
        QVERIFY(pictures);
        QTRY_VERIFY_WITH_TIMEOUT(!pictures->listLogic()->loadedIds().isEmpty(), 10000);
        // The detail page gets the item, its kind and the groups of that kind's tab, all taken
        // from the loaded home, so the waits above must come first.
        SpaceAssetDetailRequest request{
            pictures->listLogic()->pagingState().list.value().front(), SpaceEnum::space_asset_image,
            SpaceAssetTabLogic::tabOf(*assets->homeLogic(), SpaceEnum::space_asset_image)->state.tags};
        QVERIFY(router->toNamed(SpaceRoutes::spaceAssetsDetailPage.path,
                                SpaceRouteArgs::detailArgument(request)));
        auto* detail = qobject_cast<SpaceAssetsDetailPage*>(router->currentPage());
        QVERIFY(detail);
        QCoreApplication::processEvents();
        // Three characters are enough for an asset's name, while the page of a saved work refuses
        // fewer than four.
        answers << QStringLiteral("新名字");
        detail->control(QStringLiteral("title"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(detail->findChild<QLabel*>(QStringLiteral("titleText"))->text(),
                                  QStringLiteral("新名字"), 10000);
        // The list still holds the two group titles from before, so just the last entry is
        // compared.
        QCOMPARE(asked.last(), QStringLiteral("编辑名称"));
    }
};

MIVORA_TEST(TstSpacePhoneService)
#include "tst_space_phone_service.moc"
