/*
 * Drives the template space's controllers over an in-memory fake service and checks the quota
 * text, list queries, selection, delete and move. A fixture registers the home logic first and
 * builds the tabs and lists on demand, each holding a pointer to the one before it. Tests put
 * replies into the fake, call a controller, and then read its state and the calls the fake
 * recorded. Replies for groups and works have to be in place before the tabs or a list is first
 * asked for, because building them loads them. Dialogs are only recorded, and a test answers them
 * through the fake's stored callbacks.
 */
#include "page/module/space/space_group/group_move_logic.h"
#include "space_fakes.h"
#include "test_kit.h"
#include "test_wait.h"

#include <QSignalSpy>

namespace {
// The template space as the desktop holds it: the home in the window's scope, the template tabs
// and the group lists registered beside it under their group ids.
struct TemplateSpace {
    FakeSpace fake;
    SpaceTemplateHomeLogic* home = nullptr;

    TemplateSpace() {
        // Get is global, so logics left over from an earlier test would otherwise be found by
        // tabs() and list() and used with the wrong fake.
        Get::removeAll();
        // Registering the home already sends one quota request. Tests that count requests
        // therefore compare with a number taken afterwards.
        home = &Get::put<SpaceTemplateHomeLogic>(std::make_unique<SpaceTemplateHomeLogic>(fake.deps()));
    }
    // Runs before the members are destroyed, so the logics go while the fake their callbacks lead
    // to still exists.
    ~TemplateSpace() { Get::removeAll(); }

    // Registered (its groups asked for) and the 50 ms step run.
    SpaceTemplateLogic& tabs() {
        // Later calls return the registered tabs without loading again, so changing the fake's
        // groups after the first call has no effect until something reloads them.
        if (SpaceTemplateLogic* t = Get::find<SpaceTemplateLogic>())
            return *t;
        SpaceTemplateLogic& t = Get::put<SpaceTemplateLogic>(std::make_unique<SpaceTemplateLogic>(home));
        // Runs the queued step at once instead of waiting for its delay, so the groups are in
        // place when the reference is returned.
        fake.runPending();
        return t;
    }
    // Builds and loads the list on the first call for a group and returns the same one afterwards.
    // A test that changes the works later has to call refreshData itself.
    TemplateListLogic& list(qint64 groupId) {
        const QString tag = QString::number(groupId);
        if (TemplateListLogic* l = Get::find<TemplateListLogic>(tag))
            return *l;
        SpaceCollectionsEntity g = groupId == -1 ? SpaceGroupTabsLogic::allGroup() : group(groupId, tag);
        // The call to tabs() makes sure the tabs exist before a list points to them, whatever
        // order a test uses.
        TemplateListLogic& l =
            Get::put<TemplateListLogic>(std::make_unique<TemplateListLogic>(g, &tabs()), tag);
        // The first page is awaited, so callers can read loadedIds straight away. It also leaves a
        // query in the fake's record, which is why tests clear workQueries before the step they
        // measure.
        testkit::waitFor(l.refreshData());
        return l;
    }
    // Groups 5 and 6 of the service, their lists and the "全部" list loaded.
    void withGroups() {
        fake.groups[SpaceEnum::space_template] = {group(5, QStringLiteral("五")),
                                                  group(6, QStringLiteral("六"))};
        // Only the replies are prepared here. A list is built when a test first calls list(), so a
        // test can leave a group unbuilt and check that no request is made for it.
        fake.works[-1] = workList({1, 2, 3});
        fake.works[5] = workList({1});
        fake.works[6] = workList({2, 3});
        // Comes last because building the tabs fetches the groups set above.
        tabs();
    }
};

// A work without an id becomes 0, the same value the selection uses for it.
QList<qint64> templateIdsOf(const TemplateListLogic& list) {
    QList<qint64> out;
    for (const auto& id : list.loadedIds())
        out << id.value_or(0);
    return out;
}
} // namespace

class TstSpaceTemplate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt's test mode moves the writable standard paths to separate directories, so a run does not
    // mix with the user's own settings.
    void init() { QStandardPaths::setTestModeEnabled(true); }

    // A row holds the login state, the service's JSON with an empty text for no reply, the
    // expected text, and the number of requests one call may send.
    void quotaText_data() {
        QuotaRow::columns();
        QTest::newRow("count and limit") << true << R"({"templateCount":12,"templateLimitCount":100})"
                                         << "12/100个" << 1;
        // A reply without a limit gives 0, while no reply at all leaves the starting 100. The two
        // cases must stay distinct.
        QTest::newRow("no limit is 0") << true << R"({"templateCount":3})"
                                       << "3/0个" << 1;
        // The reply has sizes but no counts, so both numbers read 0 and the sizes do not leak into
        // the text.
        QTest::newRow("sizes are not shown") << true << R"({"templateSize":5000,"templateLimitSize":90000})"
                                             << "0/0个" << 1;
        QTest::newRow("no reply keeps the start text") << true << ""
                                                       << "0/100个" << 1;
        // A reply is ready in the fake, yet the text stays at its start value, because without a
        // login the request is not sent.
        QTest::newRow("logged out asks nothing") << false << R"({"templateCount":1})"
                                                 << "0/100个" << 0;
    }
    void quotaText() {
        const auto [login, reply, text, requests] = QuotaRow::fetch();
        TemplateSpace s; // its registration asked once already, with no reply
        QCOMPARE(s.home->state.spaceText.value(), QStringLiteral("0/100个"));
        // Taken after the registration's own request, so the difference below counts only the
        // explicit call.
        const int before = s.fake.templateStatsCalls;
        s.fake.login = login;
        // With an empty text the fake keeps having no quota to give, which stands for a request
        // that brings no reply.
        if (!reply.isEmpty())
            s.fake.templateStats = SpaceTemplateStatsEntity::fromJson(Json::parse(reply.toStdString()));
        QSignalSpy rebuilt(s.home, &Logic::updated);
        s.home->getSpaceTemplatesStats();
        QCOMPARE(s.home->state.spaceText.value(), text);
        QCOMPARE(s.fake.templateStatsCalls - before, requests);
        QCOMPARE(s.home->state.statsEntity.has_value(), login && !reply.isEmpty());
        // The home asks for a rebuild only when a reply was taken in. The spy is attached after
        // the registration, so signals from that do not count.
        QCOMPARE(rebuilt.size(), login && !reply.isEmpty() ? 1 : 0);
        QVERIFY(s.fake.statsCalls == 0); // never the asset quota
    }

    void listQueryOnTheWire_data() {
        QTest::addColumn<qint64>("groupId");
        QTest::addColumn<QString>("query");
        QTest::newRow("全部") << qint64(-1) << R"({"offset":1,"limit":30})";
        // Only a positive id is sent as collectionId. Group 0 therefore asks the same question as
        // "全部", and group 9 adds "collectionId":9.
        QTest::newRow("group 0") << qint64(0) << R"({"offset":1,"limit":30})";
        QTest::newRow("group 9") << qint64(9) << R"({"offset":1,"limit":30,"collectionId":9})";
    }
    void listQueryOnTheWire() {
        QFETCH(qint64, groupId);
        QFETCH(QString, query);
        TemplateSpace s;
        // The fake keeps the works for queries without a collectionId under -1, so the reply for
        // group 0 has to be stored there too.
        s.fake.works[groupId > 0 ? groupId : -1] = workList({1});
        TemplateListLogic& l = s.list(groupId);
        // Comparing the whole list also proves that building and loading a list sends a single
        // query.
        QCOMPARE(s.fake.workQueries, QStringList{query});
        QCOMPARE(templateIdsOf(l), QList<qint64>{1});
        QVERIFY(s.fake.assetQueries.isEmpty());
    }

    // A first page that fails or does not read shows as an empty list ("暂无数据") and empties the
    // selection; a later page only turns all-selected off.
    void pagesResetTheSelection() {
        TemplateSpace s;
        std::vector<SpaceEntity> many;
        // One work more than the page limit of 30: the first page brings 30 and loadMoreData
        // brings the last one, 31 in all.
        for (qint64 i = 1; i <= 31; ++i)
            many.push_back(work(i));
        s.fake.works[-1] = many;
        TemplateListLogic& l = s.list(-1);
        QCOMPARE(l.loadedIds().size(), 30);
        s.home->changeEditState();
        // Two ids together with the all-selected flag are set by hand, so that the later page can
        // be seen to drop the flag and keep the ids.
        s.home->state.selectIds = {1, 2};
        s.home->state.isAllSelect = true;
        testkit::waitFor(l.loadMoreData());
        QCOMPARE(l.loadedIds().size(), 31);
        QCOMPARE(s.home->state.selectIds, (QList<qint64>{1, 2}));
        // The newly loaded work is not in the selection, so all-selected can no longer hold.
        QVERIFY(!s.home->state.isAllSelect.value());

        s.fake.works.erase(-1); // the reply does not read
        testkit::waitFor(l.refreshData());
        QVERIFY(l.loadedIds().isEmpty());
        // A reply that cannot be read ends in the same status as an empty group, so the page shows
        // no separate error.
        QCOMPARE(l.pagingState().status, EmptyPageType::noData);
        QVERIFY(s.home->state.selectIds.isEmpty());
    }

    void groupsStartWithAll_data() {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QString>("titles");
        QTest::newRow("no template groups") << QList<qint64>{} << "全部";
        // Group 4 gets no title and group 8 gets "八", so the joined titles have an empty place
        // between the two commas.
        QTest::newRow("a group without title") << QList<qint64>{4, 8} << "全部,,八";
    }
    void groupsStartWithAll() {
        QFETCH(QList<qint64>, ids);
        QFETCH(QString, titles);
        TemplateSpace s;
        for (qint64 id : ids) {
            SpaceCollectionsEntity g = group(id, QStringLiteral("八"));
            if (id == 4)
                g.title.reset();
            s.fake.groups[SpaceEnum::space_template].push_back(g);
        }
        SpaceTemplateLogic& t = s.tabs();
        // One request, for template groups only. The groups of the asset kinds are not asked for.
        QCOMPARE(s.fake.groupCalls, QList<SpaceEnum>{SpaceEnum::space_template});
        QCOMPARE(groupTitles(t), titles);
        QCOMPARE(t.currentGroup()->id, std::optional<qint64>(-1));
        // Without groups there is only "全部", so index 1 does not exist and the rest cannot run.
        if (ids.isEmpty())
            return;
        t.selectGroup(1); // the untitled group still selects its page
        // Set before list(4) is called, because that call loads the page.
        s.fake.works[4] = workList({40});
        TemplateListLogic& l = s.list(4);
        // currentList returns the base type, so the cast lets the two addresses be compared as the
        // same pointer type.
        QCOMPARE(t.currentList(), static_cast<SpaceGroupList*>(&l));
        QCOMPARE(templateIdsOf(l), QList<qint64>{40});
    }

    // Edit mode flips with an empty selection; the main window's refresh (login, each choice of
    // "我的空间") leaves it and reloads the quota and, once built, the groups.
    void refreshGroupEndsEditMode() {
        TemplateSpace s;
        s.home->onRefreshGroup(); // the template space was never shown: only the quota
        // The tabs do not exist yet, so the refresh has nobody to ask for groups. After withGroups
        // the same call does reach the service.
        QVERIFY(s.fake.groupCalls.isEmpty());
        s.withGroups();
        s.home->changeEditState();
        QVERIFY(s.home->state.isEdit.value());
        // Selection and flag are filled so that the second changeEditState has something to clear.
        s.home->state.selectIds = {1};
        s.home->state.isAllSelect = true;
        s.home->changeEditState();
        QVERIFY(!s.home->state.isEdit.value());
        QVERIFY(s.home->state.selectIds.isEmpty());
        QVERIFY(!s.home->state.isAllSelect.value());

        s.home->changeEditState();
        s.home->state.selectIds = {1, 2};
        const int stats = s.fake.templateStatsCalls;
        // withGroups has already fetched the groups once. Clearing the record leaves only the
        // fetch caused by the refresh.
        s.fake.groupCalls.clear();
        s.home->onRefreshGroup();
        QVERIFY(!s.home->state.isEdit.value());
        QVERIFY(s.home->state.selectIds.isEmpty());
        QCOMPARE(s.fake.templateStatsCalls, stats + 1);
        QCOMPARE(s.fake.groupCalls, QList<SpaceEnum>{SpaceEnum::space_template});
    }

    void selectAllTwiceSelectsLoadedThenNone() {
        TemplateSpace s;
        s.withGroups();
        // Replaces the works from withGroups before the list is first built, so the first page
        // already holds the work without an id.
        s.fake.works[-1] = {work(3), work(std::nullopt), work(1)};
        TemplateListLogic& all = s.list(-1);
        QSignalSpy rebuilt(&all, &Logic::updated);
        s.home->changeAllSelect(); // outside edit mode: only a rebuild
        QVERIFY(s.home->state.selectIds.isEmpty());
        QCOMPARE(rebuilt.size(), 1);
        s.home->changeEditState();
        s.home->changeAllSelect();
        // The selection follows the order of the list, and the work without an id enters it as 0.
        QCOMPARE(s.home->state.selectIds, (QList<qint64>{3, 0, 1}));
        QVERIFY(!s.home->state.isAllSelect.value()); // a work without id never counts as selected
        // Now both works have ids, so the same call selects 3 and 1 and sets the flag. With the
        // flag set, the next call clears the selection instead.
        s.fake.works[-1] = workList({3, 1});
        testkit::waitFor(all.refreshData());
        s.home->changeAllSelect();
        QCOMPARE(s.home->state.selectIds, (QList<qint64>{3, 1}));
        QVERIFY(s.home->state.isAllSelect.value());
        s.home->changeAllSelect();
        QVERIFY(s.home->state.selectIds.isEmpty());
        QVERIFY(!s.home->state.isAllSelect.value());
    }

    void tapOpensOrToggles() {
        TemplateSpace s;
        s.withGroups();
        s.fake.works[-1] = {work(1), work(std::nullopt, TemplateType::song, QStringLiteral("无号"))};
        TemplateListLogic& all = s.list(-1);
        TemplateListLogic& five = s.list(5);
        // Holds the list as first loaded. The later taps use these entries, even after the title
        // in the controller's list has changed.
        const QList<SpaceEntity> items = all.pagingState().list.value();
        all.tapItem(items.at(0));
        QCOMPARE(s.fake.workDetails.size(), 1);
        QCOMPARE(s.fake.workDetails.at(0).id, std::optional<qint64>(1));
        // a new title from the dialog shows in the list
        SpaceEntity renamed = items.at(0);
        renamed.title = QStringLiteral("新名");
        // Plays the part of the open dialog reporting a change. The controller puts the new title
        // into its own list without loading again.
        s.fake.lastWorkChanged(renamed);
        QCOMPARE(all.pagingState().list.value().at(0).title, std::optional<QString>(QStringLiteral("新名")));

        s.home->changeEditState();
        QSignalSpy thisList(&all, &Logic::updated);
        QSignalSpy otherList(&five, &Logic::updated);
        all.tapItem(items.at(1));
        // Tapping the work without an id selects 0, and tapping it again takes the 0 out, so it
        // toggles like the others.
        QCOMPARE(s.home->state.selectIds, QList<qint64>{0});
        QCOMPARE(thisList.size(), 1);
        // The signal names only this list's refresh id and the other list stays silent, so a tap
        // does not rebuild each list that exists.
        QCOMPARE(thisList.at(0).at(0).toStringList(), QStringList{all.pagingState().refreshId});
        QCOMPARE(otherList.size(), 0);
        all.tapItem(items.at(1));
        QVERIFY(s.home->state.selectIds.isEmpty());
        // Still the one dialog from before edit mode: taps inside it select and do not open.
        QCOMPARE(s.fake.workDetails.size(), 1);
    }

    void deleteRefreshesTheBuiltLists_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("refreshed");
        // Index 0 is "全部" and index 2 is group 6. The list on screen is refreshed first, then the
        // other built ones, so the second row expects 6 before all.
        QTest::newRow("on 全部: every built list in chip order") << 0 << QStringList{"all", "6"};
        QTest::newRow("on a group: that list, then 全部") << 2 << QStringList{"6", "all"};
    }
    void deleteRefreshesTheBuiltLists() {
        QFETCH(int, tab);
        QFETCH(QStringList, refreshed);
        TemplateSpace s;
        s.withGroups();
        // The lists are built in the opposite order to the chips, so the expected all, 6 cannot
        // come from the order of registration.
        s.list(6); // group 5 was never shown: no list
        s.list(-1);
        s.tabs().selectGroup(tab);
        s.home->changeEditState();
        s.home->state.selectIds = {2, 3};
        s.home->state.isAllSelect = true;
        const int stats = s.fake.templateStatsCalls;
        // Building the two lists sent queries of its own, which must not count as refreshes.
        s.fake.workQueries.clear();
        s.home->deleteFiles();
        QCOMPARE(s.fake.confirms.size(), 1);
        QCOMPARE(s.fake.confirms.at(0).title, QStringLiteral("草稿删除"));
        QCOMPARE(s.fake.confirms.at(0).content, QStringLiteral("确定删除所选草稿，删除后将无法恢复"));
        QCOMPARE(s.fake.confirms.at(0).cancelText, QStringLiteral("取消"));
        QCOMPARE(s.fake.confirms.at(0).confirmText, QStringLiteral("确定"));
        QVERIFY(s.fake.workDeletes.isEmpty()); // nothing before the confirm
        // Runs the callback that the recorded dialog was given, as a press on 确定 would.
        s.fake.lastConfirm();
        // Both works go out in one request, not one request each.
        QCOMPARE(s.fake.workDeletes, (QList<std::vector<qint64>>{{2, 3}}));
        QVERIFY(s.home->state.selectIds.isEmpty());
        QVERIFY(!s.home->state.isAllSelect.value());
        QVERIFY(s.home->state.isEdit.value()); // edit mode stays
        QCOMPARE(s.fake.templateStatsCalls, stats + 1);
        QCOMPARE(queriedGroups(s.fake.workQueries), refreshed);
    }

    void failedDeleteChangesNothing() {
        TemplateSpace s;
        s.withGroups();
        s.list(-1);
        s.home->changeEditState();
        s.home->state.selectIds = {1};
        // The fake now answers the delete with a failure. The selection must survive it, so the
        // user can try again without choosing the works anew.
        s.fake.deleteWorksResult = false;
        const int stats = s.fake.templateStatsCalls;
        s.fake.workQueries.clear();
        s.home->deleteFiles();
        s.fake.lastConfirm();
        QCOMPARE(s.fake.workDeletes.size(), 1);
        QCOMPARE(s.home->state.selectIds, QList<qint64>{1});
        // Quota and lists are reloaded only after a successful delete, since a failed one has
        // changed no counts.
        QCOMPARE(s.fake.templateStatsCalls, stats);
        QVERIFY(s.fake.workQueries.isEmpty());
    }

    void emptySelectionOpensNothing() {
        TemplateSpace s;
        s.withGroups();
        s.home->changeEditState();
        // Edit mode is on and nothing is selected. Both actions stop before their dialog, so no
        // request with an empty id list can follow.
        s.home->deleteFiles();
        s.home->moveFilesTo();
        QVERIFY(s.fake.confirms.isEmpty());
        QVERIFY(s.fake.moves.isEmpty());
    }

    // The move sheet gets the groups after "全部" and the selection; a move sends templateIds,
    // leaves edit mode and refreshes the lists it changed.
    void moveSendsTemplateIdsAndLeavesEditMode() {
        TemplateSpace s;
        s.withGroups();
        s.list(-1);
        s.list(5);
        s.list(6);
        s.home->changeEditState();
        s.home->state.selectIds = {2, 3};
        s.home->moveFilesTo();
        QCOMPARE(s.fake.moves.size(), 1);
        const SpaceMoveRequest r = s.fake.moves.at(0);
        QCOMPARE(groupTitles(s.tabs()), QStringLiteral("全部,五,六"));
        // "全部" is not a real group to move into, so two of the three tabs remain and index 0 in
        // the sheet is group 5.
        QCOMPARE(r.tags.size(), 2);
        QCOMPARE(r.tags.at(0).id, std::optional<qint64>(5));
        QCOMPARE(r.ids, (QList<qint64>{2, 3}));
        QCOMPARE(r.spaceEnum, SpaceEnum::space_template);
        // The sheet was opened from "全部", which is passed on as -1. The move uses this to decide
        // which lists to refresh.
        QCOMPARE(r.currentCollectionId, qint64(-1));
        QVERIFY(!r.isFromDetail);
        QVERIFY(r.asBottomSheet);

        // Built with the home's own callbacks, so the move request reaches the same fake that the
        // checks below read.
        auto& mover =
            Get::put<GroupManageDialogLogic>(std::make_unique<GroupManageDialogLogic>(r, s.home->deps()));
        bool closed = false;
        // No sheet is on screen here, so closing only sets a flag that is checked after the move.
        mover.close = [&] { closed = true; };
        mover.select(0);
        // Both records are emptied after the lists were built, so the checks see only what the
        // move and the new group cause.
        s.fake.workQueries.clear();
        s.fake.groupCalls.clear();
        mover.onMoveGroup();
        // The exact text pins the key name templateIds and the order of the ids.
        QCOMPARE(s.fake.moveBodies, QStringList{R"({"collectionId":5,"templateIds":[2,3]})"});
        QVERIFY(!s.home->state.isEdit.value());
        QVERIFY(s.home->state.selectIds.isEmpty());
        // from "全部": every group of the sheet; "全部" keeps the works
        QCOMPARE(queriedGroups(s.fake.workQueries), (QStringList{"5", "6"}));
        QVERIFY(closed);
        // a group made in the sheet reloads the template tabs
        mover.onAddGroup();
        s.fake.lastAnswer(QStringLiteral("新"));
        // groupCalls was cleared before the move and holds one entry now, so the move itself did
        // not reload the groups. Only the new one did.
        QCOMPARE(s.fake.groupCalls, QList<SpaceEnum>{SpaceEnum::space_template});
    }

    void moveFromAGroupRefreshesSourceAndTarget() {
        TemplateSpace s;
        s.withGroups();
        s.list(-1);
        s.list(5);
        s.list(6);
        // Index 2 among the tabs is group 6, which becomes the source of the move.
        s.tabs().selectGroup(2);
        s.home->changeEditState();
        s.home->state.selectIds = {2};
        s.home->moveFilesTo();
        QCOMPARE(s.fake.moves.at(0).currentCollectionId, qint64(6));
        auto& mover = Get::put<GroupManageDialogLogic>(
            std::make_unique<GroupManageDialogLogic>(s.fake.moves.at(0), s.home->deps()));
        // Index 0 in the sheet is group 5, the target. The sheet's index is one lower than the
        // tab's because "全部" is missing.
        mover.select(0);
        s.fake.workQueries.clear();
        mover.onMoveGroup();
        // The source is refreshed first, then the target. The "全部" list is built too but gets no
        // query, since a move between groups does not change which works it holds.
        QCOMPARE(queriedGroups(s.fake.workQueries), (QStringList{"6", "5"}));
    }

    void typeBadgeAndTitle_data() {
        QTest::addColumn<int>("type"); // -1 absent
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("shown");
        QTest::newRow("card") << int(TemplateType::card) << "甲"
                              << "卡片"
                              << "甲";
        QTest::newRow("song") << int(TemplateType::song) << ""
                              << "歌单"
                              << "未命名";
        QTest::newRow("poster") << int(TemplateType::poster) << "<b>乙</b>"
                                << "海报"
                                << "<b>乙</b>";
        // search has no badge of its own and falls back to 卡片, as does a work without a type.
        QTest::newRow("search") << int(TemplateType::search) << "丙"
                                << "卡片"
                                << "丙";
        QTest::newRow("absent") << -1 << "丁"
                                << "卡片"
                                << "丁";
    }
    void typeBadgeAndTitle() {
        QFETCH(int, type);
        QFETCH(QString, title);
        QFETCH(QString, badge);
        QFETCH(QString, shown);
        // The data column is a plain int, so -1 stands for no type and is turned into nullopt
        // before the other values are cast.
        SpaceEntity w =
            work(1, type < 0 ? std::nullopt : std::optional<TemplateType>(TemplateType(type)), title);
        QCOMPARE(TemplateListLogic::typeBadge(w), badge);
        QCOMPARE(TemplateListLogic::titleText(w), shown);
        // A missing title gets the same substitute as an empty one, which the song row covers.
        // Markup in a title comes back unchanged.
        w.title.reset();
        QCOMPARE(TemplateListLogic::titleText(w), QStringLiteral("未命名"));
    }
};

MIVORA_TEST(TstSpaceTemplate)
#include "tst_space_template.moc"
