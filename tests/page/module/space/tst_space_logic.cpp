/*
 * Tests the home, kind tabs and group lists of the asset space as controllers, with no widgets
 * involved. The home handles quota, edit mode and selection and passes toolbar actions to the tab
 * of the current kind; the tab loads its groups and knows its lists; a list loads pages and
 * reports taps. They find one another through the Get registry, lists under their group id, so a
 * tab or list that was never built is not reached. Group replies take effect after a pause that
 * tests end with runPending(), and prompts wait for lastConfirm().
 */
#include "space_fakes.h"
#include "test_kit.h"
#include "test_wait.h"

#include <QCoro/QCoroTask>

namespace {
// The asset space as the desktop builds it: the home in the window's scope, a kind tab and its
// group lists registered beside it under their group ids.
struct Space {
    FakeSpace fake;
    SpaceHomeLogic* home = nullptr;

    // Registering the home already asks for the quota once, which is why tests compare differences
    // in statsCalls and not totals.
    Space() {
        Get::removeAll();
        home = &Get::put<SpaceHomeLogic>(std::make_unique<SpaceHomeLogic>(fake.deps()));
    }
    // Empties the registry before the fake is destroyed, since the controllers hold actions that
    // lead back to it.
    ~Space() { Get::removeAll(); }

    // Returns the registered tab or registers a new one. Registering sends the group request, but
    // the pause after the reply is left pending; use readyTab() when the groups must already be
    // there.
    template <class Tab> Tab& tab() {
        if (Tab* t = Get::find<Tab>())
            return *t;
        return Get::put<Tab>(std::make_unique<Tab>(home));
    }
    // The groups loaded and the pause run.
    template <class Tab> Tab& readyTab() {
        Tab& t = tab<Tab>();
        fake.runPending();
        return t;
    }
    // The tab is handed over as a function, so it is looked up or created when the helper calls it
    // and not before.
    template <class List, class Tab> List& list(qint64 groupId) {
        return groupList<List>(groupId, [this] { return &tab<Tab>(); });
    }
    ImageListLogic& imageList(qint64 groupId) { return list<ImageListLogic, SpaceImageLogic>(groupId); }
};

// An item without an id is written as 0, so the positions of the others stay comparable.
QList<qint64> idsOf(const SpaceAssetListLogic& list) {
    QList<qint64> out;
    for (const auto& id : list.loadedIds())
        out << id.value_or(0);
    return out;
}

// Records which of the kinds the home's toolbar reached.
template <class Base> class CountingTab : public Base {
public:
    // Not owned. The tabs of one test append to the same list, so the order of calls across kinds
    // can be checked too.
    QStringList* calls;
    QString name;
    CountingTab(SpaceHomeLogic* home, QStringList* c, QString n)
        : Base(home)
        , calls(c)
        , name(std::move(n)) {}
    // None of the overrides calls the base, so the toolbar's call is noted and nothing is
    // prompted, sent or deleted.
    void selectAll() override { *calls << name + QStringLiteral(":selectAll"); }
    void fileDelete() override { *calls << name + QStringLiteral(":delete"); }
    void fileMoveTo() override { *calls << name + QStringLiteral(":move"); }
    void onUploadAssets() override { *calls << name + QStringLiteral(":upload"); }
};
} // namespace

class TstSpaceLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QStandardPaths::setTestModeEnabled(true); }

    void quotaText_data() {
        QuotaRow::columns();
        // The last column counts the requests made by the call under test. With no reply the start
        // text 0M/0M has to survive, while an empty record counts as a reply and gives 0B/0B.
        QTest::newRow("no reply keeps the start text") << true << ""
                                                       << "0M/0M" << 1;
        // 1572864 / 1048576 is 1.50, and the limit divides to exactly 1024.00, which still reads
        // as MB: the step to GB comes only above 1024.
        QTest::newRow("1.5 M of exactly 1024 M")
            << true << R"({"assetSize":1572864,"assetLimitSize":1073741824})"
            << "1.50MB/1024.00MB" << 1;
        QTest::newRow("empty record") << true << "{}"
                                      << "0B/0B" << 1;
        // Below 1024 a size is shown in whole bytes; 1536 / 1024 gives 1.50KB.
        QTest::newRow("bytes and K") << true << R"({"assetSize":512,"assetLimitSize":1536})"
                                     << "512B/1.50KB" << 1;
        QTest::newRow("above 1024 M is G") << true << R"({"assetSize":0,"assetLimitSize":2147483648})"
                                           << "0B/2.00GB" << 1;
        QTest::newRow("logged out asks nothing") << false << R"({"assetSize":1})"
                                                 << "0M/0M" << 0;
    }
    void quotaText() {
        const auto [login, reply, text, requests] = QuotaRow::fetch();
        Space s; // its registration asked once already, with no reply
        QCOMPARE(s.home->state.spaceText.value(), QStringLiteral("0M/0M"));
        const int before = s.fake.statsCalls;
        s.fake.login = login;
        if (!reply.isEmpty())
            s.fake.stats = SpaceStatsEntity::fromJson(Json::parse(reply.toStdString()));
        s.home->getSpaceAssetsStats();
        QCOMPARE(s.home->state.spaceText.value(), text);
        QCOMPARE(s.fake.statsCalls - before, requests);
        // The record is stored when a logged-in request gets a reply, and in neither of the other
        // cases.
        QCOMPARE(s.home->state.statsEntity.has_value(), login && !reply.isEmpty());
    }

    void listQueryOnTheWire_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("groupId");
        QTest::addColumn<QString>("query");
        // Ids -1 and 0 both mean no group filter, so collectionId is left out rather than sent as
        // -1 or 0. Pages are counted from 1, with 30 items each.
        QTest::newRow("images, 全部")
            << 0 << qint64(-1) << R"({"offset":1,"limit":30,"type":"space_asset_image"})";
        QTest::newRow("images, group 0")
            << 0 << qint64(0) << R"({"offset":1,"limit":30,"type":"space_asset_image"})";
        QTest::newRow("images, group 7")
            << 0 << qint64(7) << R"({"offset":1,"limit":30,"type":"space_asset_image","collectionId":7})";
        QTest::newRow("videos, 全部")
            << 1 << qint64(-1) << R"({"offset":1,"limit":30,"type":"space_asset_video"})";
        QTest::newRow("videos, group 7")
            << 1 << qint64(7) << R"({"offset":1,"limit":30,"type":"space_asset_video","collectionId":7})";
        QTest::newRow("fonts, group 0")
            << 2 << qint64(0) << R"({"offset":1,"limit":30,"type":"space_asset_font"})";
        QTest::newRow("fonts, group 7")
            << 2 << qint64(7) << R"({"offset":1,"limit":30,"type":"space_asset_font","collectionId":7})";
    }
    // Building a list loads its first page, so a single query is expected. It is compared as text,
    // which makes the order of the keys part of the check.
    void listQueryOnTheWire() {
        QFETCH(int, kind);
        QFETCH(qint64, groupId);
        QFETCH(QString, query);
        Space s;
        s.fake.groupCalls.clear();
        if (kind == 0)
            s.list<ImageListLogic, SpaceImageLogic>(groupId);
        else if (kind == 1)
            s.list<VideoListLogic, SpaceVideoLogic>(groupId);
        else
            s.list<FontListLogic, SpaceFontLogic>(groupId);
        QCOMPARE(s.fake.assetQueries, QStringList{query});
    }

    // Follows a group load step by step: the request leaves at once, the reply waits out one
    // pause, and only then do the chips appear. 全部 is put in front with id -1, and the first chip
    // is chosen.
    void groupsArriveAfterThePause() {
        Space s;
        s.fake.groups[SpaceEnum::space_asset_image] = {group(5, "A"), group(6, "B")};
        SpaceImageLogic& tab = s.tab<SpaceImageLogic>(); // registering loads the groups
        QCOMPARE(s.fake.groupCalls, QList<SpaceEnum>{SpaceEnum::space_asset_image});
        QVERIFY(tab.state.tags.isEmpty());
        QVERIFY(!tab.state.tabController);
        QCOMPARE(int(s.fake.pending.size()), 1);
        s.fake.runPending();
        QCOMPARE(groupTitles(tab), QStringLiteral("全部,A,B"));
        QCOMPARE(tab.state.tags.first().id, std::optional<qint64>(-1));
        QCOMPARE(tab.state.tabController, std::optional<int>(0));
        QCOMPARE(tab.state.currentIndex, 0);
    }

    void overlappingReloadsShowEachGroupOnce() {
        Space s;
        s.fake.groups[SpaceEnum::space_asset_image] = {group(5, "A"), group(6, "B")};
        // The closed gate holds the replies back, so the tab's own load and the explicit second
        // one are both under way at once.
        s.fake.groupGate.close();
        SpaceImageLogic& tab = s.tab<SpaceImageLogic>();
        tab.getSpaceCollections();
        QCOMPARE(s.fake.groupGate.held(), 2);
        // both replies within one pause: the older one changes nothing
        QVERIFY(s.fake.groupGate.releaseOne());
        QVERIFY(s.fake.groupGate.releaseOne());
        // Lets the released replies run on to their pause; runPending() has nothing to run before
        // that.
        QCoreApplication::processEvents();
        s.fake.runPending();
        QCOMPARE(groupTitles(tab), QStringLiteral("全部,A,B"));
        // a reply whose pause is overtaken by a newer request: its pause does nothing
        tab.getSpaceCollections();
        QVERIFY(s.fake.groupGate.releaseOne());
        QCoreApplication::processEvents();
        QCOMPARE(int(s.fake.pending.size()), 1);
        tab.getSpaceCollections();
        QVERIFY(s.fake.groupGate.releaseOne());
        QCoreApplication::processEvents();
        // Both pauses are now waiting, the first belonging to a request that has been overtaken.
        // Running both must fill the chips once; if the stale one acted too, A and B could appear
        // twice.
        QCOMPARE(int(s.fake.pending.size()), 2);
        s.fake.runPending();
        QCOMPARE(groupTitles(tab), QStringLiteral("全部,A,B"));
    }

    // Reloading the groups rebuilds the chips and returns to 全部, but it must not throw away lists
    // that are already loaded: B's list stays the same object, with its items and without a new
    // query.
    void reloadWhileOnAGroupReusesItsList() {
        Space s;
        s.fake.groups[SpaceEnum::space_asset_image] = {group(5, "A"), group(6, "B")};
        s.fake.assets[6] = assets({61, 62});
        SpaceImageLogic& tab = s.readyTab<SpaceImageLogic>();
        // Chip 0 is 全部 and chip 1 is A, so chip 2 is B with id 6.
        tab.selectGroup(2);
        ImageListLogic& b = s.imageList(6);
        QCOMPARE(tab.currentList(), static_cast<SpaceGroupList*>(&b));
        const int queries = s.fake.assetQueries.size();
        s.home->onRefreshGroup();
        // The chip controller is empty from the start of a reload until its pause is over, so
        // there is no valid tab position in between.
        QVERIFY(!tab.state.tabController);
        s.fake.runPending();
        QCOMPARE(tab.state.currentIndex, 0);
        QCOMPARE(tab.state.tabController, std::optional<int>(0));
        QCOMPARE(tab.listOf(6), static_cast<SpaceGroupList*>(&b));
        QCOMPARE(idsOf(b), (QList<qint64>{61, 62}));
        QCOMPARE(s.fake.assetQueries.size(), queries);
    }

    void failedGroupsLeaveOnlyAll() {
        Space s; // no groups for the kind: the fake answers an empty list like a failure
        SpaceVideoLogic& tab = s.readyTab<SpaceVideoLogic>();
        QCOMPARE(groupTitles(tab), QStringLiteral("全部"));
    }

    void selectAllTogglesAndPagesClearTheFlag() {
        Space s;
        // 33 items against a page size of 30: the first page fills up and the second brings the
        // last 3.
        std::vector<AssetsEntity> many = assets({1, 2, 3});
        for (qint64 id = 4; id <= 33; ++id)
            many.push_back(asset(id));
        s.fake.assets[-1] = many;
        s.readyTab<SpaceImageLogic>();
        ImageListLogic& list = s.imageList(-1);
        QCOMPARE(list.loadedIds().size(), 30);
        s.home->changeEditState();
        QVERIFY(s.home->state.isEdit.value());

        s.home->changeAllSelect();
        QCOMPARE(s.home->state.selectIds.size(), 30);
        QVERIFY(s.home->state.isAllSelect.value());
        // With everything loaded already selected, the same call empties the selection.
        s.home->changeAllSelect();
        QVERIFY(s.home->state.selectIds.isEmpty());
        QVERIFY(!s.home->state.isAllSelect.value());

        // a tap twice leaves the selection as it was
        s.home->changeAllSelect();
        const QList<qint64> before = s.home->state.selectIds;
        // Passes a newly made asset with the same id, so the selection has to match by id. The
        // first tap removes 2 and clears the flag, the second adds it again and restores the flag.
        list.tapItem(asset(2));
        QVERIFY(!s.home->state.isAllSelect.value());
        list.tapItem(asset(2));
        QVERIFY(s.home->state.isAllSelect.value());
        // Compared as sets because an id that is removed and added again need not return to its
        // old position.
        QCOMPARE(QSet<qint64>(s.home->state.selectIds.begin(), s.home->state.selectIds.end()),
                 QSet<qint64>(before.begin(), before.end()));

        // the next page clears the flag and keeps the selection
        testkit::waitFor(list.loadMoreData());
        QCOMPARE(list.loadedIds().size(), 33);
        QVERIFY(!s.home->state.isAllSelect.value());
        // 30 of the 33 loaded items are selected now, which is why the flag cannot stay on.
        QCOMPARE(s.home->state.selectIds.size(), 30);

        // a pull-down empties it
        testkit::waitFor(list.refreshData());
        QVERIFY(s.home->state.selectIds.isEmpty());
        QVERIFY(!s.home->state.isAllSelect.value());
    }

    void allSelectedComparesAsMultisets_data() {
        QTest::addColumn<QList<qint64>>("loaded"); // -9: an item without id
        QTest::addColumn<QList<qint64>>("selected");
        QTest::addColumn<bool>("all");
        QTest::newRow("same, other order") << QList<qint64>{1, 2, 3} << QList<qint64>{3, 1, 2} << true;
        QTest::newRow("one missing") << QList<qint64>{1, 2, 3} << QList<qint64>{1, 2} << false;
        // Both sides have three entries and the same distinct ids, so neither a length check nor a
        // set comparison would tell them apart; the number of repeats does.
        QTest::newRow("repeats count") << QList<qint64>{1, 1, 2} << QList<qint64>{1, 2, 2} << false;
        // Two empty lists are equal, yet nothing may count as "all selected" when nothing is
        // loaded.
        QTest::newRow("nothing loaded") << QList<qint64>{} << QList<qint64>{} << false;
        QTest::newRow("nothing selected") << QList<qint64>{1} << QList<qint64>{} << false;
        // A missing id is not the same as id 0, so the two must not match.
        QTest::newRow("an item without id") << QList<qint64>{-9} << QList<qint64>{0} << false;
    }
    void allSelectedComparesAsMultisets() {
        QFETCH(QList<qint64>, loaded);
        QFETCH(QList<qint64>, selected);
        QFETCH(bool, all);
        QList<std::optional<qint64>> ids;
        // The table column holds plain numbers, so -9 stands in it for a missing id and is turned
        // into nullopt here.
        for (qint64 id : loaded)
            ids << (id == -9 ? std::nullopt : std::optional<qint64>(id));
        QCOMPARE(SpaceGroupTabsLogic::sameIds(ids, selected), all);
    }

    // Outside edit mode a tap opens the detail and leaves the selection alone. The request hands
    // over all the chips, 全部 included, so one group gives two tags; a move request from the
    // toolbar leaves 全部 out.
    void tapOutsideEditOpensTheDetailWithTheGroups() {
        Space s;
        s.fake.groups[SpaceEnum::space_asset_font] = {group(9, "F")};
        s.fake.assets[-1] = assets({1});
        s.readyTab<SpaceFontLogic>();
        FontListLogic& list = s.list<FontListLogic, SpaceFontLogic>(-1);
        list.tapItem(asset(1));
        QCOMPARE(s.fake.details.size(), 1);
        QCOMPARE(s.fake.details[0].spaceEnum, SpaceEnum::space_asset_font);
        QCOMPARE(s.fake.details[0].tags.size(), 2);
        QCOMPARE(s.fake.details[0].tags[0].title, std::optional<QString>(QStringLiteral("全部")));
        QVERIFY(s.home->state.selectIds.isEmpty());
    }

    // The signal names the parts to rebuild. The tapped list must announce its own refreshId once,
    // and the other list nothing, so a tap does not redraw every grid that is kept alive.
    void aTapInEditModeRebuildsOnlyThatList() {
        Space s;
        s.fake.groups[SpaceEnum::space_asset_image] = {group(5, "A")};
        s.fake.assets[-1] = assets({1, 2});
        s.fake.assets[5] = assets({1});
        s.readyTab<SpaceImageLogic>();
        ImageListLogic& all = s.imageList(-1);
        ImageListLogic& a = s.imageList(5);
        s.home->changeEditState();
        QStringList allIds, aIds;
        connect(&all, &Logic::updated, this, [&](const QStringList& ids) { allIds << ids; });
        connect(&a, &Logic::updated, this, [&](const QStringList& ids) { aIds << ids; });
        all.tapItem(asset(2));
        QCOMPARE(s.home->state.selectIds, QList<qint64>{2});
        QCOMPARE(allIds, QStringList{all.pagingState().refreshId});
        QVERIFY(aIds.isEmpty());
    }

    // On 全部 the deleted asset may belong to any group, so each built list is loaded again. On a
    // group, its own list comes first and then 全部.
    void deleteRefreshesTheListsItTouched_data() {
        QTest::addColumn<int>("groupIndex"); // 0 全部, 1 group 5
        QTest::addColumn<QStringList>("refreshed");
        QTest::newRow("on 全部: every built list in chip order") << 0 << QStringList{"-1", "5"};
        QTest::newRow("on a group: it, then 全部") << 1 << QStringList{"5", "-1"};
    }
    void deleteRefreshesTheListsItTouched() {
        QFETCH(int, groupIndex);
        QFETCH(QStringList, refreshed);
        Space s;
        s.fake.groups[SpaceEnum::space_asset_image] = {group(5, "A"), group(6, "B")};
        s.fake.assets[-1] = assets({1, 2});
        s.fake.assets[5] = assets({1});
        s.fake.assets[6] = assets({2});
        SpaceImageLogic& tab = s.readyTab<SpaceImageLogic>();
        s.imageList(-1);
        s.imageList(5); // 6 is never built
        // The current chip decides which of the two refresh orders applies.
        tab.selectGroup(groupIndex);
        s.home->changeEditState();
        s.home->state.selectIds = {1};
        // The lists built above have already asked for their first pages; these queries must not
        // be counted as refreshes.
        s.fake.assetQueries.clear();
        const int stats = s.fake.statsCalls;

        s.home->deleteFiles();
        QCOMPARE(s.fake.confirms.size(), 1);
        QCOMPARE(s.fake.confirms[0].title, QStringLiteral("文件删除"));
        QCOMPARE(s.fake.confirms[0].content, QStringLiteral("确定删除所选文件，删除后将无法恢复"));
        QCOMPARE(s.fake.confirms[0].cancelText, QStringLiteral("取消"));
        QCOMPARE(s.fake.confirms[0].confirmText, QStringLiteral("确定"));
        s.fake.lastConfirm();
        // Keeps the event loop running until the expected number of refreshes has arrived; their
        // order is compared further down.
        QTRY_COMPARE(s.fake.assetQueries.size(), refreshed.size());

        QCOMPARE(s.fake.deletes, (QList<std::vector<qint64>>{{1}}));
        QStringList groups;
        for (const QString& q : s.fake.assetQueries) {
            // A query without collectionId belongs to 全部 and is written as -1, matching the table.
            const Json j = Json::parse(q.toStdString());
            groups << (j.contains("collectionId") ? QString::number(j["collectionId"].get<qint64>()) : "-1");
        }
        QCOMPARE(groups, refreshed);
        QVERIFY(s.home->state.selectIds.isEmpty());
        QVERIFY(!s.home->state.isAllSelect.value());
        // Deleting empties the selection but stays in edit mode, unlike a move from the grid,
        // which ends it.
        QVERIFY(s.home->state.isEdit.value());
        // The used space has changed, so the quota is asked for once more.
        QCOMPARE(s.fake.statsCalls, stats + 1);
    }

    // Two cases. With nothing selected neither the confirmation nor the move dialog opens. When
    // the service refuses a confirmed delete, the selection stays as it was, no list reloads and
    // the quota is not asked for again.
    void deleteWithoutSelectionOrFailingChangesNothing() {
        Space s;
        s.fake.assets[-1] = assets({1});
        s.readyTab<SpaceImageLogic>();
        s.imageList(-1);
        s.home->changeEditState();
        s.home->deleteFiles();
        s.home->moveFilesTo();
        QVERIFY(s.fake.confirms.isEmpty());
        QVERIFY(s.fake.moves.isEmpty());

        s.fake.deleteResult = false;
        s.home->state.selectIds = {1};
        s.fake.assetQueries.clear();
        const int stats = s.fake.statsCalls;
        s.home->deleteFiles();
        s.fake.lastConfirm();
        // Waits until the refused request has really been sent; otherwise the checks below would
        // hold simply because nothing had happened yet.
        QTRY_COMPARE(s.fake.deletes.size(), 1);
        QCOMPARE(s.home->state.selectIds, QList<qint64>{1});
        QVERIFY(s.fake.assetQueries.isEmpty());
        QCOMPARE(s.fake.statsCalls, stats);
    }

    // Images get the centred dialog, videos and fonts the bottom sheet.
    void moveAsksForTheGroupsWithoutAll_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("sheet");
        QTest::newRow("images: centred") << 0 << false;
        QTest::newRow("videos: a sheet") << 1 << true;
        QTest::newRow("fonts: a sheet") << 2 << true;
    }
    void moveAsksForTheGroupsWithoutAll() {
        QFETCH(int, kind);
        QFETCH(bool, sheet);
        Space s;
        const SpaceEnum e = kind == 0   ? SpaceEnum::space_asset_image
                            : kind == 1 ? SpaceEnum::space_asset_video
                                        : SpaceEnum::space_asset_font;
        s.fake.groups[e] = {group(5, "A"), group(6, "B")};
        // The three tabs are different types, so each branch is cast to their common base to give
        // the conditional one result type.
        SpaceAssetTabLogic& tab = kind == 0 ? static_cast<SpaceAssetTabLogic&>(s.readyTab<SpaceImageLogic>())
                                  : kind == 1
                                      ? static_cast<SpaceAssetTabLogic&>(s.readyTab<SpaceVideoLogic>())
                                      : static_cast<SpaceAssetTabLogic&>(s.readyTab<SpaceFontLogic>());
        // The home's tab position has to match the tab built above, since the toolbar acts on the
        // kind at that position.
        s.home->state.tabController = kind;
        // Chip 2 is group B, so the request must name 6 as the current group while offering just 5
        // and 6 as targets.
        tab.selectGroup(2);
        s.home->state.isEdit = true;
        s.home->state.selectIds = {3, 4};
        s.home->moveFilesTo();
        QCOMPARE(s.fake.moves.size(), 1);
        const SpaceMoveRequest& r = s.fake.moves[0];
        QCOMPARE(r.tags.size(), 2);
        QCOMPARE(r.tags[0].id, std::optional<qint64>(5));
        QCOMPARE(r.ids, (QList<qint64>{3, 4}));
        QCOMPARE(r.spaceEnum, e);
        QCOMPARE(r.currentCollectionId, qint64(6));
        QVERIFY(!r.isFromDetail);
        QCOMPARE(r.asBottomSheet, sheet);
    }

    void toolbarReachesTheCurrentKindOnly() {
        Space s;
        QStringList calls;
        // Registered under the base type, which is the type the home looks up, so the counting
        // version takes the real tab's place.
        Get::put<SpaceImageLogic>(std::make_unique<CountingTab<SpaceImageLogic>>(s.home, &calls, "image"));
        Get::put<SpaceVideoLogic>(std::make_unique<CountingTab<SpaceVideoLogic>>(s.home, &calls, "video"));
        Get::put<SpaceFontLogic>(std::make_unique<CountingTab<SpaceFontLogic>>(s.home, &calls, "font"));
        s.home->setTabIndex(1);
        s.home->changeEditState();
        s.home->setTabIndex(2); // the kind tabs are hidden in edit mode
        // Everything from here on must go to video. Nothing is selected, yet move and delete still
        // arrive: the home passes them on, and the check for an empty selection is left to the
        // tab.
        s.home->changeAllSelect();
        s.home->moveFilesTo();
        s.home->deleteFiles();
        s.home->onUploadAssets();
        QCOMPARE(calls, (QStringList{"video:selectAll", "video:move", "video:delete", "video:upload"}));
        // Group management does not pass through the tab; the home calls the action with the
        // current kind.
        s.home->toGroupManage();
        QCOMPARE(s.fake.groupManages, QList<SpaceEnum>{SpaceEnum::space_asset_video});
    }

    // The refresh goes through the kinds in the order images, videos, fonts and ends at the first
    // one without a registered tab. Asking for the quota, leaving edit mode and emptying the
    // selection happen even when no tab exists at all.
    void refreshGroupStopsAtTheFirstKindNotBuilt() {
        Space s;
        s.home->changeEditState();
        s.home->state.selectIds = {1};
        const int stats = s.fake.statsCalls;
        s.home->onRefreshGroup();
        QCOMPARE(s.fake.statsCalls, stats + 1);
        QVERIFY(s.fake.groupCalls.isEmpty());
        QVERIFY(!s.home->state.isEdit.value());
        QVERIFY(s.home->state.selectIds.isEmpty());

        s.tab<SpaceImageLogic>();
        s.tab<SpaceFontLogic>(); // videos never shown: fonts wait too
        s.fake.groupCalls.clear();
        s.home->onRefreshGroup();
        QCOMPARE(s.fake.groupCalls, QList<SpaceEnum>{SpaceEnum::space_asset_image});
    }

    // Leaving edit mode has to clear both the selection and the flag, or the next round of editing
    // would start with old ids.
    void editModeTwiceLeavesNothingSelected() {
        Space s;
        s.home->changeEditState();
        s.home->state.selectIds = {1, 2};
        s.home->state.isAllSelect = true;
        s.home->changeEditState();
        QVERIFY(!s.home->state.isEdit.value());
        QVERIFY(s.home->state.selectIds.isEmpty());
        QVERIFY(!s.home->state.isAllSelect.value());
    }

    void uploadWaitsForRoomInTheQuota_data() {
        QTest::addColumn<QString>("stats");
        QTest::addColumn<bool>("starts");
        // An unknown quota is treated like a full one. Used equal to limit is full as well, while
        // 9 of 10 leaves room: a single free byte is enough to start.
        QTest::newRow("no quota yet") << "" << false;
        QTest::newRow("full") << R"({"assetSize":10,"assetLimitSize":10})" << false;
        QTest::newRow("room left") << R"({"assetSize":9,"assetLimitSize":10})" << true;
    }
    void uploadWaitsForRoomInTheQuota() {
        QFETCH(QString, stats);
        QFETCH(bool, starts);
        Space s;
        // Set in the state directly, so the case depends on the stored record and not on a
        // request.
        if (!stats.isEmpty())
            s.home->state.statsEntity = SpaceStatsEntity::fromJson(Json::parse(stats.toStdString()));
        s.readyTab<SpaceImageLogic>();
        s.home->onUploadAssets();
        QCOMPARE(s.fake.uploads.size(), starts ? 1 : 0);
        QCOMPARE(s.fake.toasts, starts ? QStringList{"上传完成：成功1个，失败0个"}
                                       : QStringList{"可用空间不足，请清理后再试"});
        if (starts)
            QCOMPARE(s.fake.uploads[0].second, qint64(-1));
    }

    // A first page that fails is shown as an empty page, with the status noData.
    void failedFirstPageIsAnEmptyPage() {
        Space s;
        s.fake.failAssets = true;
        s.readyTab<SpaceImageLogic>();
        // Set before the list exists: loading a first page empties the selection, and a failed
        // load has to do so too.
        s.home->state.selectIds = {4};
        ImageListLogic& list = s.imageList(-1);
        QCOMPARE(list.pagingState().status, EmptyPageType::noData);
        QVERIFY(s.home->state.selectIds.isEmpty());
    }

    void cardTexts_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("badge");
        QTest::newRow("a.mov") << "a.mov"
                               << "MOV";
        QTest::newRow("clip") << "clip"
                              << "";
        QTest::newRow("two dots") << "a.b.png"
                                  << "PNG";
        // A null QString in the table means that the asset gets no file name at all.
        QTest::newRow("none") << QString() << "";
    }
    void cardTexts() {
        QFETCH(QString, fileName);
        QFETCH(QString, badge);
        AssetsEntity a;
        // isNull() and not isEmpty(): the field stays unset for the null row alone, so a missing
        // name is tested and not an empty one.
        if (!fileName.isNull())
            a.fileName = fileName;
        QCOMPARE(SpaceAssetListLogic::extensionBadge(a), badge);
    }

    // A missing size reads as 0B. A missing title and an empty one both give 未命名, while text that
    // looks like markup is passed on unchanged; showing it literally is left to the widget.
    void fontAndTitleTexts() {
        AssetsEntity a;
        QCOMPARE(SpaceAssetListLogic::fontSizeText(a), QStringLiteral("占用空间：0B"));
        QCOMPARE(SpaceAssetListLogic::titleText(a), QStringLiteral("未命名"));
        a.fileSize = 1536;
        a.title = QString();
        QCOMPARE(SpaceAssetListLogic::fontSizeText(a), QStringLiteral("占用空间：1.50K"));
        QCOMPARE(SpaceAssetListLogic::titleText(a), QStringLiteral("未命名"));
        a.title = QStringLiteral("<b>x</b>");
        QCOMPARE(SpaceAssetListLogic::titleText(a), QStringLiteral("<b>x</b>"));
    }
};

MIVORA_TEST(TstSpaceLogic)
#include "tst_space_logic.moc"
