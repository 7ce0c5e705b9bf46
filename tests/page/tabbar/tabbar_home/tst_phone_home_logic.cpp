/*
 * Checks the controllers behind the phone home and its search without any widgets: what they send,
 * how their state changes and where they navigate. Most tests build a controller on a fake API
 * that records queries and navigations, change the state as a tap would, start a load and compare
 * what was recorded. Replies can be delayed or given by query, which makes loading states and
 * overtaken replies repeatable. One test uses the real service and a local server instead, to feed
 * it replies that cannot be read. The controllers live in a global registry that is emptied after
 * each test.
 */
#include "../../../common/http/net_fixture.h"
#include "phone_home_fakes.h"
#include "test_fixtures.h"
#include "test_kit.h"

#include "common/api/api_service.h"
#include "common/global/global_bloc.h"
#include "page/tabbar/tab_bar_logic.h"
#include "page/tabbar/tabbar_home/card_search/card_search_logic.h"
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/catalogue_desktop_logic.h"
#include "page/tabbar/tabbar_home/tabbar_home/tabbar_home_logic.h"

namespace {
// A template without an id is listed as -1, so it shows up in a comparison instead of being left
// out.
QList<qint64> phoneListedIds(PhoneCatalogueLogic& logic) {
    QList<qint64> out;
    for (const TemplateEntity& t : logic.hostState().list.value())
        out << t.id.value_or(-1);
    return out;
}

// The query of an untouched home, compared as text, so key order and nulls count. "All labels" is
// sent as 0, unlike the other filters, which are null when unset, and the default sort adds no
// orderBy key at all.
const char* const kPhoneHomeDefaults =
    R"({"offset":1,"limit":20,"type":"card","colorId":null,"ratioId":null,)"
    R"("styleId":null,"labelId":0,"searchKeyword":"","isFavorite":false})";
} // namespace

// The phone home's and the search's controllers: their queries, the sheet rule, the tools, the
// label row and the route arguments.
class TstPhoneHomeLogic : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // Hands its functions to the controllers through deps() and keeps what they did with them.
    // Settings such as labels have to be made before putHome(), delays and ids before the load
    // they are meant for.
    PhoneFakeApi m_api;

    // The tab bar's controller is made sure of first, so that it exists by the time the home is
    // built and registered.
    TabbarHomeLogic& putHome() {
        TabBarLogic::ensure();
        return Get::put<TabbarHomeLogic>(std::make_unique<TabbarHomeLogic>(m_api.deps()));
    }

private Q_SLOTS:
    // The application state is registered on a new temporary folder, so the folder has to exist
    // first and nothing stored by one test is seen by the next. The fake is replaced as well,
    // which empties its lists of queries and navigations.
    void init() {
        QStandardPaths::setTestModeEnabled(true);
        m_dir = std::make_unique<QTemporaryDir>();
        testkit::registerAppState(*m_dir);
        m_api = PhoneFakeApi{};
    }
    // Runs while m_api still exists, so the controllers that hold its functions are gone before
    // the next init() replaces it.
    void cleanup() { Get::removeAll(); }

    void homeQueryFollowsTheChoices_data() {
        QTest::addColumn<qint64>("sort");
        QTest::addColumn<qint64>("color");
        QTest::addColumn<bool>("favorite");
        QTest::addColumn<QString>("query");
        // Sort 1 adds no order, 2 adds "id" and 3 adds "viewCount". A colour of 0 in these rows
        // means none is chosen, and the query then has null, not 0.
        QTest::newRow("defaults: no order") << qint64(1) << qint64(0) << false << kPhoneHomeDefaults;
        QTest::newRow("newest") << qint64(2) << qint64(0) << false
                                << R"({"offset":1,"limit":20,"type":"card","colorId":null,"ratioId":null,)"
                                   R"("styleId":null,"labelId":0,"searchKeyword":"","isFavorite":false,)"
                                   R"("orderBy":"id"})";
        QTest::newRow("hottest, a colour, favourites")
            << qint64(3) << qint64(7) << true
            << R"({"offset":1,"limit":20,"type":"card","colorId":7,"ratioId":null,"styleId":null,)"
               R"("labelId":0,"searchKeyword":"","isFavorite":true,"orderBy":"viewCount"})";
    }
    void homeQueryFollowsTheChoices() {
        QFETCH(qint64, sort);
        QFETCH(qint64, color);
        QFETCH(bool, favorite);
        QFETCH(QString, query);
        TabbarHomeLogic& home = putHome();
        home.state().syntheticSort.selectId = sort;
        if (color)
            home.state().filterList[FilterEntity::kColor].selectId = color;
        home.state().isFavorite = favorite;
        testkit::waitFor(home.refreshData());
        // Comparing the whole list also proves that the refresh sent one query and that building
        // the home sent none.
        QCOMPARE(m_api.queries, QStringList{query});
        QCOMPARE(phoneListedIds(home), (QList<qint64>{1, 2}));
    }

    // The label row: "全部" first; the chosen label again and "全部" both go back to all.
    void labelsSelectAndReturnToAll() {
        m_api.labels = {phoneTag(5, "情侣"), phoneTag(6, "生日")};
        TabbarHomeLogic& home = putHome();
        // Two labels from the fake plus "全部" with id 0 in front. They are fetched after the home
        // is registered, hence the wait.
        QTRY_COMPARE(home.state().labelList.size(), 3);
        QCOMPARE(home.state().labelList.at(0).name, QString("全部"));
        QCOMPARE(home.state().labelList.at(0).id, qint64(0));

        // Each pair is a tap and the label id expected after it: 5 chooses, 5 again goes back to
        // 0, 6 chooses, and "全部" gives 0, even when it is already chosen. A tag without an id
        // counts as "全部".
        const QList<std::pair<TagEntity, qint64>> taps{{phoneTag(5, "情侣"), 5}, {phoneTag(5, "情侣"), 0},
                                                       {phoneTag(6, "生日"), 6}, {phoneTag(0, "全部"), 0},
                                                       {phoneTag(0, "全部"), 0}, {TagEntity{}, 0}};
        for (const auto& [tag, expected] : taps) {
            // Every tap must load again, including the one that changes nothing, so the count is
            // taken before each. The comma in the search text keeps 5 from matching a longer
            // number.
            const int before = int(m_api.queries.size());
            home.selectKeyWord(tag);
            QCOMPARE(home.state().labelId, expected);
            QTRY_COMPARE(int(m_api.queries.size()), before + 1);
            QVERIFY(m_api.queries.last().contains(QStringLiteral("\"labelId\":%1,").arg(expected)));
        }
    }

    void anEmptyLabelListShowsNoRow() {
        TabbarHomeLogic& home = putHome();
        // The short wait gives the label request time to be answered; without it the list would be
        // empty simply because nothing had come yet. "全部" must not be added when there are no
        // labels to go with it.
        QTest::qWait(20);
        QVERIFY(home.state().labelList.isEmpty());
    }

    void searchDataShowsTheLoadingViewAndReloadsPageOne() {
        TabbarHomeLogic& home = putHome();
        testkit::waitFor(home.refreshData());
        QCOMPARE(home.state().status, EmptyPageType::normal);
        // Holds the next reply back for 100 ms, so that the checks right after searchData() see
        // the state before it arrives: status none and an empty list.
        m_api.delayFor = [](const Json&) { return 100; };
        int updates = 0;
        // Counts just the updates that name no ids; those for single parts of the page add 0.
        // Clearing the list and status must cause one such update, not one for each change.
        connect(&home, &Logic::updated, this,
                [&updates](const QStringList& ids) { updates += ids.isEmpty(); });
        home.searchData();
        QCOMPARE(home.state().status, EmptyPageType::none);
        QVERIFY(home.state().list.value().isEmpty());
        QCOMPARE(updates, 1);
        QTRY_COMPARE(home.state().status, EmptyPageType::normal);
        QVERIFY(m_api.queries.last().startsWith(R"({"offset":1,"limit":20,)"));
    }

    // Nothing is loaded by hand: assigning the flag is enough to make the home load again, for a
    // login as well as for a logout. The home has to exist before the first change, or there would
    // be no one to notice it.
    void aLoginChangeReloadsPageOne() {
        TabbarHomeLogic& home = putHome();
        Q_UNUSED(home);
        GlobalBloc::to().state().isLogin = true;
        QTRY_COMPARE(m_api.queries.size(), 1);
        GlobalBloc::to().state().isLogin = false;
        QTRY_COMPARE(m_api.queries.size(), 2);
        QCOMPARE(m_api.queries.last(), QString(kPhoneHomeDefaults));
    }

    // A slow first page of the old filter never replaces the list of the new one.
    void aStaleFirstPageIsDropped() {
        TabbarHomeLogic& home = putHome();
        // The query without a colour is answered after 300 ms with ids 1 and 2, the one with a
        // colour at once with id 100, so the first request is overtaken by the second.
        m_api.delayFor = [](const Json& q) { return q["colorId"].is_null() ? 300 : 0; };
        m_api.idsFor = [](const Json& q) {
            return q["colorId"].is_null() ? QList<qint64>{1, 2} : QList<qint64>{100};
        };
        home.searchData();
        // The first request must be on its way before the colour changes. Otherwise both would
        // carry the new colour and there would be no old reply to drop.
        QTRY_COMPARE(m_api.queries.size(), 1);
        home.state().filterList[FilterEntity::kColor].selectId = 3;
        home.searchData();
        QTRY_COMPARE(phoneListedIds(home), QList<qint64>{100});
        // 400 ms is longer than the old reply's delay of 300, so it has certainly come in before
        // the list is checked again.
        QTest::qWait(400); // the old reply comes back
        QCOMPARE(phoneListedIds(home), QList<qint64>{100});
        QCOMPARE(home.state().status, EmptyPageType::normal);
    }

    void searchQuerySendsTheKeywordAsTyped() {
        CardSearchLogic& search =
            Get::put<CardSearchLogic>(std::make_unique<CardSearchLogic>(QVariant(), m_api.deps()));
        // The blanks around the keyword stay in the query, whereas the desktop page drops them.
        // The search also asks for 10 items a page, where the home asks for 20.
        search.setSearchText(QStringLiteral(" 歌 "));
        search.state().syntheticSort.selectId = FilterEntity::kSortNewest;
        testkit::waitFor(search.refreshData());
        QCOMPARE(m_api.queries,
                 QStringList{
                     R"({"offset":1,"limit":10,"type":"card","colorId":null,"ratioId":null,"styleId":null,)"
                     R"("labelId":0,"searchKeyword":" 歌 ","isFavorite":false,"orderBy":"id"})"});
    }

    // Typing keeps the keyword; only the clear icon (or a submit) searches, and the status of the
    // last load stays.
    void searchClearsAndSearchesButTypingDoesNot() {
        CardSearchLogic& search =
            Get::put<CardSearchLogic>(std::make_unique<CardSearchLogic>(QVariant(), m_api.deps()));
        testkit::waitFor(search.refreshData());
        search.setSearchText(QStringLiteral("abc"));
        // Leaves time for a late query, so the count of 1 shows that typing really started none.
        QTest::qWait(20);
        QCOMPARE(m_api.queries.size(), 1);
        search.clearSearch();
        // Read straight after the call, before the reply: unlike the home's searchData(), clearing
        // does not put the status back to none, so the old results stay on screen while the new
        // ones load.
        QCOMPARE(search.state().status, EmptyPageType::normal);
        QTRY_COMPARE(m_api.queries.size(), 2);
        QVERIFY(m_api.queries.last().contains(R"("searchKeyword":"")"));
        QCOMPARE(search.state().searchText.value(), QString());
    }

    // The search starts from copies of the tab bar's groups (with the loaded choices); what is
    // chosen there changes neither the tab bar's nor the home's groups.
    void theSearchWorksOnCopies() {
        CatalogueDesktopLogic::applyFilterChoices(FilterEntity::kColor, {phoneTag(1, "红", "#FF0000")});
        TabbarHomeLogic& home = putHome();
        home.state().tabBarLogic = &TabBarLogic::ensure();
        // The fake just records the route and opens nothing, so the arguments for the search are
        // put together by hand below, in the same form.
        home.toCardSearchPage();
        QCOMPARE(m_api.navigated.size(), 1);
        QVERIFY(m_api.navigated.first().startsWith(QStringLiteral("/cardSearchPage")));

        TabBarLogic& tabBar = TabBarLogic::ensure();
        QVariantMap args;
        args.insert("type", QVariant::fromValue(TemplateType::card));
        QList<FilterEntity> groups;
        // copyWith() shares the list of choices but gives each copy its own chosen id. That is
        // what lets the search choose a colour without the tab bar or the home seeing it.
        for (const FilterEntity& g : tabBar.state.filterList)
            groups << g.copyWith();
        args.insert("filter", QVariant::fromValue(groups));
        CardSearchLogic& search =
            Get::put<CardSearchLogic>(std::make_unique<CardSearchLogic>(args, m_api.deps()));
        QCOMPARE(search.state().filterList.at(0).child->size(), 1);
        search.state().filterList[0].selectId = 1;
        // The choice reaches the query, which shows that the search works with the groups it was
        // given; the checks after it show that the same choice did not reach the other two
        // controllers.
        testkit::waitFor(search.refreshData());
        QVERIFY(m_api.queries.last().contains(R"("colorId":1,)"));
        QVERIFY(!tabBar.state.filterList.at(0).selectId);
        QVERIFY(!home.state().filterList.at(0).selectId);
        QCOMPARE(home.state().filterList.at(0).child->size(), 1);
    }

    void searchArgumentsFallBackToDefaults_data() {
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("groups");
        QVariantMap good;
        good.insert("type", QVariant::fromValue(TemplateType::poster));
        good.insert("filter",
                    QVariant::fromValue(QList<FilterEntity>{FilterEntity::catalogueGroups().at(0)}));
        QVariantMap bad;
        // A map with the right keys but the wrong kinds of value: a number for the type and plain
        // strings for the groups. Each falls back by itself to its default.
        bad.insert("type", 42);
        bad.insert("filter", QStringList{"颜色"});
        QVariantMap named;
        named.insert("type", "song");
        QTest::newRow("none") << QVariant() << int(TemplateType::card) << 3;
        QTest::newRow("not a map") << QVariant(QStringLiteral("x")) << int(TemplateType::card) << 3;
        QTest::newRow("wrong kinds") << QVariant(bad) << int(TemplateType::card) << 3;
        QTest::newRow("type by name") << QVariant(named) << int(TemplateType::song) << 3;
        // The groups are read by place, so a list of one is filled up to three with the missing
        // defaults, while the type that came with it is kept.
        QTest::newRow("one group is padded") << QVariant(good) << int(TemplateType::poster) << 3;
    }
    void searchArgumentsFallBackToDefaults() {
        QFETCH(QVariant, arguments);
        QFETCH(int, type);
        QFETCH(int, groups);
        const CardSearchLogic::Arguments a = CardSearchLogic::readArguments(arguments);
        QCOMPARE(int(a.type), type);
        QCOMPARE(a.filter.size(), groups);
        // Reads the last place, since a list that was not filled up would have no style group
        // there.
        QCOMPARE(a.filter.at(2).title, QString("风格"));
    }

    // Open, the same again closes, another switches; the home keeps the tab bar's flag in step,
    // the search never touches it.
    void selectFilterOpensClosesAndSwitches() {
        TabbarHomeLogic& home = putHome();
        home.state().tabBarLogic = &TabBarLogic::ensure();
        TabBarLogic& tabBar = TabBarLogic::ensure();
        // 1 opens the colour, format or style sheet at that index; nullopt stands for the sort
        // sheet. A call with another value while a sheet is open switches and leaves it open, and
        // a call with the same value closes it. Both an open flag and an index are therefore
        // needed: a missing index alone would not tell "sort open" from "closed".
        home.selectFilter(1);
        QVERIFY(home.state().filterDialogOpen.value());
        QCOMPARE(home.state().selectFilterIndex, std::optional<int>(1));
        QVERIFY(tabBar.state.filterDialogOpen);
        home.selectFilter(std::nullopt); // another sheet: the sort
        QVERIFY(home.state().filterDialogOpen.value());
        QVERIFY(!home.state().selectFilterIndex);
        QVERIFY(tabBar.state.filterDialogOpen);
        home.selectFilter(std::nullopt); // the same again
        QVERIFY(!home.state().filterDialogOpen.value());
        QVERIFY(!tabBar.state.filterDialogOpen);

        CardSearchLogic& search =
            Get::put<CardSearchLogic>(std::make_unique<CardSearchLogic>(QVariant(), m_api.deps()));
        // The same rule holds for the search, but its flag is its own. The tab bar's flag was
        // false before and must still be false after the last selectFilter(2) has opened a sheet
        // again.
        search.selectFilter(0);
        QVERIFY(search.state().filterDialogOpen.value());
        search.selectFilter(2);
        QCOMPARE(search.state().selectFilterIndex, std::optional<int>(2));
        search.closeFilterSheet(TemplateType::search);
        QVERIFY(!search.state().filterDialogOpen.value());
        search.selectFilter(2);
        QVERIFY(!tabBar.state.filterDialogOpen);
        QVERIFY(m_api.queries.isEmpty()); // opening and closing never searches
    }

    void toolsNeedALogin_data() {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("opened");
        const QStringList tools{"create_canvas", "video_extraction", "text_extraction",
                                "sort",          "saw_puzzle",       "matting"};
        // Logged out, each of the six tools leads to the login page and nowhere else; logged in,
        // each has its own target.
        for (const QString& t : tools)
            QTest::addRow("logged out, %s", qPrintable(t)) << false << t << "/loginPage";
        QTest::newRow("new canvas") << true << "create_canvas"
                                    << "dialog:create_canvas";
        QTest::newRow("material") << true << "video_extraction"
                                  << "/videoExtract";
        QTest::newRow("song list") << true << "text_extraction"
                                   << "/textExtractPage";
        QTest::newRow("sorting") << true << "sort"
                                 << "/textExtractEditorPage data= type=1";
        QTest::newRow("collage") << true << "saw_puzzle"
                                 << "/desktopCollagePage";
        QTest::newRow("matting") << true << "matting"
                                 << "/mattingPage";
    }
    void toolsNeedALogin() {
        QFETCH(bool, loggedIn);
        QFETCH(QString, tool);
        QFETCH(QString, opened);
        m_api.loggedIn = loggedIn;
        TabbarHomeLogic& home = putHome();
        QStringList names;
        for (const TagEntity& t : home.state().toolList)
            names << t.name.value_or(QString());
        // The row's names and their order are fixed, and they are checked before the tap, in every
        // row of the data.
        QCOMPARE(names,
                 (QStringList{"新建画布", "素材提取", "歌单识别", "歌单排序", "图片拼接", "智能抠图"}));
        TagEntity entry;
        // The entry is taken from the home's own list by its value rather than built here. A tool
        // that is missing there leaves an empty tag, and the navigation check then fails.
        for (const TagEntity& t : home.state().toolList)
            if (t.value == tool)
                entry = t;
        home.toToolPage(entry);
        QCOMPARE(m_api.navigated, QStringList{opened});
    }

    // Replies of the real providers that do not read give no label row and the failure view.
    void badRepliesNeverReachThePage_data() {
        QTest::addColumn<QByteArray>("labels");
        QTest::addColumn<QStringList>("names");
        // One null among the labels makes the whole list unreadable: the good label next to it is
        // not shown either, and neither is "全部".
        QTest::newRow("a null label")
            << QByteArray(R"({"code":0,"data":[null,{"id":5,"name":"生日"}]})") << QStringList{};
        // Markup in a name is kept as it came. The controller neither strips nor changes it, so it
        // is up to the widget to show it as plain text.
        QTest::newRow("labels") << QByteArray(R"({"code":0,"data":[{"id":5,"name":"<b>生日</b>"}]})")
                                << QStringList{"全部", "<b>生日</b>"};
    }
    void badRepliesNeverReachThePage() {
        QFETCH(QByteArray, labels);
        QFETCH(QStringList, names);
        NetEnv env;
        const std::string labelBody = labels.toStdString();
        // The body is captured by value because the handler runs outside the test's own flow. Any
        // other path gets a page whose one item is null although its total says 1.
        TestServer server([labelBody](const httplib::Request& req, httplib::Response& res) {
            if (req.path == "/api/v1/tags")
                reply(res, 200, labelBody);
            else
                reply(res, 200, R"({"code":0,"data":{"offset":1,"limit":20,"list":[null],"total":1}})");
        });
        qputenv("MIVORA_API_HOST", server.url().toUtf8());
        Get::put<ApiService>(std::make_unique<ApiService>());
        TabBarLogic::ensure();
        // Built without the fake, so it uses the real providers and the service registered above.
        // As the last local it is destroyed before the server and the network environment it
        // depends on.
        TabbarHomeLogic home;
        testkit::waitFor(home.initData());
        QStringList got;
        for (const TagEntity& t : home.state().labelList)
            got << t.name.value_or(QString());
        QCOMPARE(got, names);
        testkit::waitFor(home.refreshData());
        // Either empty view will do here; what counts is that the null item is not listed and that
        // the status does not become normal.
        QVERIFY(home.state().status == EmptyPageType::fail || home.state().status == EmptyPageType::noData);
        QVERIFY(home.state().list.value().isEmpty());
        qunsetenv("MIVORA_API_HOST");
    }

    void aCardOpensTheDetail() {
        TabbarHomeLogic& home = putHome();
        TemplateEntity t;
        t.id = 9;
        // Opening a card goes through the same recorded navigation as the tools, here with the
        // template's id, and sends no query.
        home.toCardEditPage(t);
        QCOMPARE(m_api.navigated, QStringList{"detail:9"});
    }
};

MIVORA_TEST(TstPhoneHomeLogic)
#include "tst_phone_home_logic.moc"
