/*
 * Runs the phone home and the search page against a local service process, with the real API
 * classes in place of a fake. One long test loads the colour tags, opens the home, filters by a
 * colour, sorts by newest and then searches by a title. The steps build on each other: the tags
 * must be applied before the home opens, and the title comes from the sorted list. Expected values
 * are taken from the service's own answers, so the test names no seed entry.
 */
#include "../../../common/http/net_fixture.h"
#include "app_session.h"
#include "page_window.h"
#include "service_process.h"
#include "test_kit.h"

#include "common/api/api_service.h"
#include "common/router/router.h"
#include "common/utils/string_util.h"
#include "page/tabbar/filter_dialog.h"
#include "page/tabbar/filter_widget.h"
#include "page/tabbar/tabbar_home/api/api_card_provider.h"
#include "page/tabbar/tabbar_home/card_search/card_search_logic.h"
#include "page/tabbar/tabbar_home/card_search/card_search_page.h"
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/catalogue_desktop_logic.h"
#include "page/tabbar/tabbar_home/home_routes.h"
#include "page/tabbar/tabbar_home/tabbar_home/tabbar_home_logic.h"
#include "page/tabbar/tabbar_home/tabbar_home/tabbar_home_page.h"

#include <QLineEdit>

// The phone home and the search over the stand-in service's seed catalogue, opened by the router
// as the debug gallery opens them.
class TstPhoneHomeStandIn : public QObject {
    Q_OBJECT
    testkit::ServiceProcess m_service;

private Q_SLOTS:
    // Started once for the whole class, before the first test, as the pages can load nothing
    // without it.
    void initTestCase() { MIVORA_START_STAND_IN(m_service, testkit::StandInReach::apiAndCdn); }
    void cleanupTestCase() { testkit::unpointApp(); }

    void listsFiltersSortsAndSearchesTheSeedCatalogue() {
        // Declared first so that it is destroyed last, after the window and its pages.
        NetEnv env;
        Get::put<ApiService>(std::make_unique<ApiService>());
        ApiCardProvider& api = ApiService::to().cardProvider();
        const auto colours = testkit::waitFor(api.getColorTags());
        // Also guards the later uses of colours.front() and of the sheet's first button, which
        // need at least one tag.
        QVERIFY(!colours.empty());
        CatalogueDesktopLogic::applyFilterChoices(FilterEntity::kColor,
                                                  QList<TagEntity>(colours.begin(), colours.end()));

        testkit::PageWindow window(testkit::withHome(HomePages::pages()), {}, QSize(640, 812));
        Router* router = window.router();
        router->setAnimationsEnabled(false);

        QVERIFY(router->toNamed(HomeRoutes::tabBarHomePage.path));
        auto* home = qobject_cast<TabbarHomePage*>(router->currentPage());
        QVERIFY(home);
        TabbarHomeLogic* logic = home->homeLogic();
        // No load is started by hand: opening the page is enough. The long timeout leaves room for
        // real requests.
        QTRY_COMPARE_WITH_TIMEOUT(logic->state().status, EmptyPageType::normal, 10000);
        const QList<TemplateEntity> all = logic->state().list.value();
        QVERIFY(!all.isEmpty());
        QVERIFY(all.size() <= TabbarHomeLogic::kPageSize);

        // a colour through its sheet, then the newest first
        QTest::mouseClick(home->strip(), Qt::LeftButton, {}, home->strip()->entryRect(0).center());
        QTRY_VERIFY(qobject_cast<FilterDialog*>(home->sheet()));
        auto* sheet = static_cast<FilterDialog*>(home->sheet());
        QCOMPARE(sheet->choiceButtons().size(), int(colours.size()));
        QTest::mouseClick(sheet->choiceButtons().at(0), Qt::LeftButton);
        QTest::mouseClick(sheet->doneButton(), Qt::LeftButton);
        // Done has copied the sheet's choice into the home's state; button 0 stands for the first
        // tag the service sent.
        QCOMPARE(logic->state().filterList.at(0).selectId, colours.front().id);
        // A colour may match no template, so noData is as good as normal here; a status outside
        // these two fails the check below.
        QTRY_VERIFY_WITH_TIMEOUT(logic->state().status != EmptyPageType::none, 10000);
        QVERIFY(logic->state().status == EmptyPageType::normal ||
                logic->state().status == EmptyPageType::noData);
        // Written straight into the state, past the sheets, so searchData() has to be called by
        // hand. The colour is dropped first so that the full list is sorted and normal can be
        // expected.
        logic->state().filterList[0].selectId.reset();
        logic->state().syntheticSort.selectId = FilterEntity::kSortNewest;
        logic->searchData();
        QTRY_COMPARE_WITH_TIMEOUT(logic->state().status, EmptyPageType::normal, 10000);
        QList<qint64> ids;
        for (const TemplateEntity& t : logic->state().list.value())
            ids << t.id.value_or(0);
        // Newest first is checked by descending ids: 9, 5, 2 read backwards is 2, 5, 9, which is
        // sorted. A template without an id would count as 0.
        QVERIFY(std::is_sorted(ids.rbegin(), ids.rend()));

        // the search finds a seed template by its title
        const TemplateEntity wanted = logic->state().list.value().first();
        // An empty title would make an empty keyword, which singles out nothing.
        QVERIFY(wanted.title && !wanted.title->isEmpty());
        QTest::mouseClick(home->searchBox(), Qt::LeftButton);
        auto* search = qobject_cast<CardSearchPage*>(router->currentPage());
        QVERIFY(search);
        // Lets the page finish its first load before the keyword is entered.
        QTRY_COMPARE_WITH_TIMEOUT(search->searchLogic()->state().status, EmptyPageType::normal, 10000);
        search->field()->insert(*wanted.title);
        QTest::mouseClick(search->searchButton(), Qt::LeftButton);
        // The lambda is called inside the polled expression, so each try reads the list afresh.
        // Templates are matched by id, since titles need not be unique.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const TemplateEntity& t : search->searchLogic()->state().list.value())
                    if (t.id == wanted.id)
                        return true;
                return false;
            }(),
            10000);
        QVERIFY(window.window()->grab().save(testkit::outputDir() + "/phone_search_standin.png"));
    }
};

MIVORA_TEST(TstPhoneHomeStandIn)
#include "tst_phone_home_standin.moc"
