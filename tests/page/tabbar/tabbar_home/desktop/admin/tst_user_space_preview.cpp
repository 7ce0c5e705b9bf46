/*
 * Drives the logic and the page of the desktop space preview against a fake space provider and
 * checks the requests they send and the state they end in. A test fills a FakeSpace, make()
 * installs its provider and starts the logic, and a search or tab choice then causes requests that
 * the fake records and answers. The replies come from coroutines, so results are awaited with the
 * QTRY macros, and a short fixed wait is used where nothing further should happen. The FakeSpace
 * is declared before the logic because the logic's hooks point back to it.
 */
#include "test_fixtures.h"
#include "test_kit.h"

#include "common/global/global_bloc.h"
#include "fake_space_provider.h"
#include "page/tabbar/tabbar_home/desktop/user_space_preview_desktop/user_space_preview_desktop_page.h"
#include "widget/ui_label.h"

#include <QCoroTimer>
#include <QTemporaryDir>

namespace {
// The owner is fixed at 42, which is the number the page test later expects in the user id strip.
// Width and height stay optional so that a work without a size can be built too.
SpaceEntity work(qint64 id, std::optional<double> w, std::optional<double> h) {
    SpaceEntity e;
    e.id = id;
    e.userId = 42;
    e.width = w;
    e.height = h;
    return e;
}

// The space provider as the page sees it: every request recorded; a statistics request for a
// user listed in slowUsers answers after the others.
struct FakeSpace {
    // Filled before any delay or lookup, so the order is that of the requests, and slow or failing
    // ones are counted as well.
    QList<std::optional<QString>> statsRequests;
    QList<Json> listRequests;
    std::map<QString, StatsEntity> stats; // by user id; others fail
    QStringList slowUsers;
    bool admin = true;
    QList<SpaceEntity> detailsOpened;

    // The window's side; the requests go to a fake space provider put in Get here.
    UserSpacePreviewActions deps() {
        // The replies and hooks below capture this, so the FakeSpace has to stay at its address
        // for as long as the logic can call them.
        testkit::FakeSpaceProvider& api = testkit::FakeSpaceProvider::install();
        api.on.getUserTemplateStats.replies(
            [this](std::optional<QString> userId) -> QCoro::Task<std::optional<StatsEntity>> {
                statsRequests << userId;
                // A slow user's reply is held for 60 ms, long enough for a reply to a later
                // request to overtake it. An absent id is looked up as an empty string.
                if (slowUsers.contains(userId.value_or(QString())))
                    co_await QCoro::sleepFor(std::chrono::milliseconds(60));
                auto it = stats.find(userId.value_or(QString()));
                // A user without an entry gets nullopt, which is how these tests produce a failed
                // statistics request.
                if (it == stats.end())
                    co_return std::nullopt;
                co_return it->second;
            });
        api.on.getSpacesPreviewList.replies(
            [this](Json query) -> QCoro::Task<std::optional<PagingData<SpaceEntity>>> {
                listRequests << query;
                PagingData<SpaceEntity> page;
                // The same two works answer every query, whatever its filter or offset. The second
                // has size 0 by 0, so the page also has to lay out an item without a usable ratio.
                page.list = std::vector<SpaceEntity>{work(1, 561, 1122), work(2, 0, 0)};
                page.total = 2;
                co_return page;
            });
        UserSpacePreviewActions d;
        // Read at call time, so a test may change admin after the logic has been made.
        d.isAdmin = [this] { return admin; };
        d.showSpaceDetail = [this](const SpaceEntity& e) { detailsOpened << e; };
        return d;
    }
};

StatsEntity statsOf(qint64 cards) {
    StatsEntity s;
    // The count doubles as a marker: the tests give each user a different one and can tell from it
    // whose reply is in the state.
    s.cardCount = cards;
    s.cardSize = 1536;
    return s;
}
} // namespace

class TstUserSpacePreview : public QObject {
    Q_OBJECT

    std::unique_ptr<UserSpacePreviewDesktopLogic> make(FakeSpace& fake) {
        // The logic takes its hooks at construction and is then started by hand, since no page
        // does it in the tests without a view.
        auto logic = std::make_unique<UserSpacePreviewDesktopLogic>(fake.deps());
        logic->onInit();
        return logic;
    }

private slots:
    // Clears what the previous test left in Get, such as its fake provider, whose replies point
    // into a FakeSpace that no longer exists.
    void init() { Get::removeAll(); }

    void searchSendsTrimmedIds_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("statsUser");
        QTest::addColumn<QString>("listUser");
        // An empty search asks the two requests for different things: the statistics go out for
        // user "0", while the list is sent with an empty user id.
        QTest::newRow("empty") << QString() << "0"
                               << "";
        QTest::newRow("spaces only") << "   "
                                     << "0"
                                     << "";
        QTest::newRow("padded") << " 42 "
                                << "42"
                                << "42";
        QTest::newRow("not a number") << "abc"
                                      << "abc"
                                      << "abc";
    }
    void searchSendsTrimmedIds() {
        QFETCH(QString, typed);
        QFETCH(QString, statsUser);
        QFETCH(QString, listUser);
        FakeSpace fake;
        auto logic = make(fake);
        logic->setSearchText(typed);
        // The keyword keeps the text exactly as typed. For " 42 " the state still holds the
        // spaces, and just the ids in the two requests are trimmed to "42".
        QCOMPARE(logic->state().keyword.value(), typed);
        logic->searchData();
        QTRY_COMPARE(fake.listRequests.size(), 1);
        // Compared without waiting, so the statistics request has to be on record by the time the
        // list request is.
        QCOMPARE(fake.statsRequests, QList<std::optional<QString>>{statsUser});
        const Json& q = fake.listRequests.at(0);
        // The fallback "missing" tells an absent key from an empty one: in the first two rows
        // userId must be present and empty.
        QCOMPARE(q.value("userId", std::string("missing")), listUser.toStdString());
        QCOMPARE(q.value("limit", 0), 30);
        // Page numbers start at 1. The fallback 0 makes the check fail if offset is left out.
        QCOMPARE(q.value("offset", 0), 1);
        QVERIFY(!q.contains("type"));
    }

    void aTabReloadsTheGridButNotTheStatistics() {
        FakeSpace fake;
        fake.stats[QStringLiteral("42")] = statsOf(3);
        auto logic = make(fake);
        logic->setSearchText(QStringLiteral("42"));
        logic->searchData();
        QTRY_COMPARE(logic->state().statsEntity.has_value(), true);
        QTRY_COMPARE(fake.listRequests.size(), 1);

        // Indexed by tab. The null entry stands for the tab that applies no filter, where the type
        // key must be left out, not sent empty.
        const char* types[] = {nullptr, "card", "song", "poster"};
        // Starts away from tab 0, which is current at first, and no index follows itself, so each
        // of the four choices is a real change and must send one request.
        for (int i : {2, 1, 3, 0}) {
            const qsizetype before = fake.listRequests.size();
            logic->selectTab(i);
            QTRY_COMPARE(fake.listRequests.size(), before + 1);
            const Json& q = fake.listRequests.last();
            if (types[i])
                QCOMPARE(q.value("type", std::string()), std::string(types[i]));
            else
                QVERIFY(!q.contains("type"));
            QCOMPARE(q.value("userId", std::string()), std::string("42"));
        }
        // Still the one request from searchData(): the four tab changes reloaded the list without
        // asking for the statistics again.
        QCOMPARE(fake.statsRequests.size(), 1);
        QCOMPARE(logic->state().statsEntity->cardCount, std::optional<qint64>(3));

        // the current tab again sends nothing
        logic->selectTab(0);
        // A QTRY check would pass at once here, as the count is already right. The wait gives an
        // unwanted sixth request time to show up; five is one search plus four tab changes.
        QTest::qWait(20);
        QCOMPARE(fake.listRequests.size(), 5);
    }

    void aChangedWorkReplacesItsItemOnly() {
        FakeSpace fake;
        auto logic = make(fake);
        logic->searchData();
        QTRY_COMPARE(logic->state().list.value().size(), 2);
        // A changed copy of the second work. It keeps id 2, which is what replaceItem() has to
        // find it by.
        SpaceEntity changed = logic->state().list.value().at(1);
        changed.thumbnailUrl = QStringLiteral("new.png");
        logic->replaceItem(changed);
        QCOMPARE(logic->state().list.value().at(1).thumbnailUrl, QStringLiteral("new.png"));
        QCOMPARE(logic->state().list.value().at(0).id, std::optional<qint64>(1));
        SpaceEntity stranger;
        stranger.id = 99;
        // An id that is not in the list must be ignored, neither appended nor put in place of
        // another work.
        logic->replaceItem(stranger);
        QCOMPARE(logic->state().list.value().size(), 2);
    }

    void aNonAdminGetsAnEmptyGridWithoutARequest() {
        FakeSpace fake;
        fake.admin = false;
        auto logic = make(fake);
        logic->searchData();
        // Being refused ends in the fail state, the sign that the load has finished. The absence
        // of a request can therefore be checked right after it.
        QTRY_COMPARE(logic->state().status, EmptyPageType::fail);
        QVERIFY(fake.listRequests.isEmpty());
        QVERIFY(logic->state().list.value().isEmpty());
    }

    void aFailedOrOlderStatisticsReplyKeepsTheNewestValues() {
        FakeSpace fake;
        fake.stats[QStringLiteral("1")] = statsOf(1);
        fake.stats[QStringLiteral("2")] = statsOf(2);
        fake.slowUsers << QStringLiteral("1");
        auto logic = make(fake);
        logic->setSearchText(QStringLiteral("1"));
        logic->searchData();
        logic->setSearchText(QStringLiteral("2"));
        // The second search starts while the reply for user "1" is still held back, so two
        // statistics requests are under way at once.
        logic->searchData();
        QTRY_COMPARE(logic->state().statsEntity.has_value(), true);
        QCOMPARE(logic->state().statsEntity->cardCount, std::optional<qint64>(2));
        QTest::qWait(100); // the reply for "1" comes now and is dropped
        QCOMPARE(logic->state().statsEntity->cardCount, std::optional<qint64>(2));

        logic->setSearchText(QStringLiteral("999")); // fails
        logic->searchData();
        QTRY_COMPARE(fake.statsRequests.size(), 3);
        // The recorded request shows just that the call was made. The wait lets its failed reply
        // be handled before the old count of 2 is checked.
        QTest::qWait(20);
        QCOMPARE(logic->state().statsEntity->cardCount, std::optional<qint64>(2));
    }

    void aLoginChangeReloadsPageOne() {
        QTemporaryDir dir;
        testkit::registerPreferences(dir);
        // Put in Get before make() runs, so the bloc is there when the logic starts.
        GlobalBloc& bloc =
            Get::put<GlobalBloc>(std::make_unique<GlobalBloc>(std::make_unique<GlobalState>()));
        FakeSpace fake;
        auto logic = make(fake);
        // Inverted rather than set to a fixed value, so it is a change whatever the stored
        // preference gave. No search is run here, so the one list request must come from this
        // change.
        bloc.state().isLogin.set(!bloc.state().isLogin.value());
        QTRY_COMPARE(fake.listRequests.size(), 1);
        QCOMPARE(fake.listRequests.at(0).value("offset", 0), 1);
        // The logic goes while the bloc is still registered; the reverse order would leave it
        // alive after the things it uses.
        logic.reset();
        Get::removeAll();
    }

    void itemHeights_data() {
        QTest::addColumn<std::optional<double>>("w");
        QTest::addColumn<std::optional<double>>("h");
        QTest::addColumn<double>("height");
        // The expected height is 187 * h / w: 187 * 1122 / 561 gives 374, and 187 * 100 / 200
        // gives 93.5. Without a usable size the item is a square of 187.
        QTest::newRow("portrait") << std::optional<double>(561) << std::optional<double>(1122) << 374.0;
        QTest::newRow("landscape") << std::optional<double>(200) << std::optional<double>(100) << 93.5;
        QTest::newRow("zero") << std::optional<double>(0) << std::optional<double>(0) << 187.0;
        // A height alone is not enough, since dividing by the width of 0 would give no finite
        // height.
        QTest::newRow("width 0") << std::optional<double>(0) << std::optional<double>(300) << 187.0;
        QTest::newRow("absent") << std::optional<double>() << std::optional<double>() << 187.0;
    }
    void itemHeights() {
        QFETCH(std::optional<double>, w);
        QFETCH(std::optional<double>, h);
        QFETCH(double, height);
        QCOMPARE(UserSpacePreviewDesktopLogic::itemHeight(work(1, w, h)), height);
    }

    void thePageShowsStatisticsTabsAndOpensAWork() {
        FakeSpace fake;
        StatsEntity s;
        s.templateCount = 7;
        s.templateSize = 1536;
        s.posterSize = 5 * 1024 * 1024; // posterCount absent
        fake.stats[QStringLiteral("42")] = s;
        auto logic = make(fake);
        UserSpacePreviewDesktopPage page(logic.get());
        page.resize(1280, 800);
        page.show();
        logic->setSearchText(QStringLiteral("42"));
        logic->searchData();
        QTRY_COMPARE(logic->state().list.value().size(), 2);
        // The label may not exist yet, so the first half guards the call to text() on every retry.
        QTRY_VERIFY(page.findChild<UiLabel*>(QStringLiteral("草稿数量")) &&
                    page.findChild<UiLabel*>(QStringLiteral("草稿数量"))->text() == QStringLiteral("7"));
        auto text = [&](const char* name) {
            return page.findChild<UiLabel*>(QString::fromUtf8(name))->text();
        };
        // Sizes are shown in steps of 1024 with two decimals: 1536 / 1024 is 1.50K. Counts and
        // sizes absent from the entity appear as 0 and 0B.
        QCOMPARE(text("草稿大小"), QStringLiteral("1.50K"));
        QCOMPARE(text("海报数量"), QStringLiteral("0"));
        QCOMPARE(text("海报大小"), QStringLiteral("5.00M"));
        QCOMPARE(text("卡片大小"), QStringLiteral("0B"));

        QCOMPARE(page.tabButtons().size(), 4);
        QTRY_COMPARE(page.findChildren<QWidget*>(QStringLiteral("spacePreviewItem")).size(), 2);
        auto strips = page.findChildren<UiLabel*>(QStringLiteral("userIdStrip"));
        QVERIFY(!strips.isEmpty());
        // The number comes from the userId that work() gives the item, not from the search text,
        // which happens to be 42 too.
        QCOMPARE(strips.first()->text(), QStringLiteral("用户ID：42"));

        QWidget* item = page.findChildren<QWidget*>(QStringLiteral("spacePreviewItem")).first();
        QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
        QTRY_COMPARE(fake.detailsOpened.size(), 1);
    }
};

MIVORA_TEST(TstUserSpacePreview)
#include "tst_user_space_preview.moc"
