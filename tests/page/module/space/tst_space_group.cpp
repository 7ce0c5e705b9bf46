/*
 * Drives the group-management, group-move and asset-detail controllers without a window, against a
 * fake service that records each request, prompt and toast. A test builds a GroupFixture, which
 * registers the home controller in the Get registry, then adds just the tabs and lists it needs.
 * It calls the controller, answers any prompt through the fake, and compares the recorded calls
 * with the controller's state. The lists registered beforehand decide which refreshes can be seen,
 * and records left by the setup are often cleared first so that the step under test is counted
 * alone.
 */
#include "page/module/space/space_detail/space_assets_detail_logic.h"
#include "page/module/space/space_group/group_manage_logic.h"
#include "page/module/space/space_group/group_move_logic.h"
#include "space_fakes.h"
#include "test_kit.h"
#include "test_wait.h"

#include <QSignalSpy>

namespace {
// The asset space as the desktop holds it: the home, the image tab and its group lists in the
// window's scope, with the controller under test registered beside them.
struct GroupFixture {
    FakeSpace fake;
    SpaceHomeLogic* home = nullptr;
    // Taken from the home rather than from the fake, so the controllers under test work with the
    // same actions object as the home.
    std::shared_ptr<const SpaceActions> deps;

    GroupFixture() {
        // The registry is global: without this, a find() in this test could return a controller
        // left behind by an earlier one.
        Get::removeAll();
        home = &Get::put<SpaceHomeLogic>(std::make_unique<SpaceHomeLogic>(fake.deps()));
        deps = home->deps();
    }
    // The destructor body runs before the members are destroyed, so the registry is emptied while
    // the fake that the controllers call into still exists.
    ~GroupFixture() { Get::removeAll(); }

    // Returns the registered tab or creates it. On creation the pause after the group load is run
    // as well, so the tab already has its groups when a test receives it; a second call runs
    // nothing.
    SpaceImageLogic& imageTab() {
        if (SpaceImageLogic* t = Get::find<SpaceImageLogic>())
            return *t;
        SpaceImageLogic& t = Get::put<SpaceImageLogic>(std::make_unique<SpaceImageLogic>(home));
        fake.runPending();
        return t;
    }
    // Finds or builds the list registered under the decimal group id. Id -1 takes the 全部 group
    // from allGroup(), any other id a group titled with its own number. The image tab is created
    // on the way if needed. The first page is awaited, so its query is already in the fake's
    // record on return and a test that counts refreshes has to clear assetQueries afterwards.
    ImageListLogic& imageList(qint64 groupId) {
        const QString tag = QString::number(groupId);
        if (ImageListLogic* l = Get::find<ImageListLogic>(tag))
            return *l;
        SpaceCollectionsEntity g = groupId == -1 ? SpaceGroupTabsLogic::allGroup() : group(groupId, tag);
        ImageListLogic& l = Get::put<ImageListLogic>(std::make_unique<ImageListLogic>(g, &imageTab()), tag);
        testkit::waitFor(l.refreshData());
        return l;
    }
    // The groups go into the fake before open(), because open() loads them from there. The tests
    // read state.tags straight after this call, with no pause to run.
    GroupManageLogic& manage(SpaceEnum kind, QList<SpaceCollectionsEntity> groups) {
        fake.groups[kind] = std::vector<SpaceCollectionsEntity>(groups.begin(), groups.end());
        GroupManageLogic& m = Get::put<GroupManageLogic>(std::make_unique<GroupManageLogic>(deps));
        m.open(kind);
        return m;
    }
    // The registry owns the controller, so the returned reference holds until the fixture empties
    // the registry.
    GroupManageDialogLogic& mover(SpaceMoveRequest r) {
        return Get::put<GroupManageDialogLogic>(std::make_unique<GroupManageDialogLogic>(std::move(r), deps));
    }
};

// Joins the titles into one string, so a single comparison checks count, order and text. A group
// without a title leaves an empty place between commas instead of vanishing.
QString groupManageTitles(const QList<SpaceCollectionsEntity>& tags) {
    QStringList t;
    for (const auto& g : tags)
        t << g.title.value_or(QString());
    return t.join(QLatin1Char(','));
}

// Each id is the row index plus one; deleteKeepsTheSelectedIndex() relies on this to predict the
// id it expects in the request.
QList<SpaceCollectionsEntity> groupsABC() {
    return {group(1, QStringLiteral("A")), group(2, QStringLiteral("B")), group(3, QStringLiteral("C"))};
}
} // namespace

class TstSpaceGroup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt's test mode points the standard paths at separate test folders, so a run leaves the
    // user's own settings and data alone.
    void init() { QStandardPaths::setTestModeEnabled(true); }

    void reorderSendsTheNewOrder_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("titles");
        QTest::addColumn<QString>("sent");
        // "to" is a gap in the list as it stood before the drag, from 0 to 3, not the final row.
        // Taking A from row 0 moves gap 3 down to 2, which gives B,C,A. The request carries all
        // the ids in their new order.
        QTest::newRow("first below the third") << 0 << 3 << "B,C,A"
                                               << "sort:2,3,1";
        QTest::newRow("third to the top") << 2 << 0 << "C,A,B"
                                          << "sort:3,1,2";
        // A drop that changes nothing still sends the full order.
        QTest::newRow("middle onto its own gap") << 1 << 1 << "A,B,C"
                                                 << "sort:1,2,3";
    }
    void reorderSendsTheNewOrder() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, titles);
        QFETCH(QString, sent);
        GroupFixture f;
        SpaceImageLogic& tab = f.imageTab();
        Q_UNUSED(tab);
        GroupManageLogic& m = f.manage(SpaceEnum::space_asset_image, groupsABC());
        // Building the tab has already asked for the groups once; clearing the record leaves just
        // the reload that the reorder causes.
        f.fake.groupCalls.clear();
        QSignalSpy rebuilt(&m, &Logic::updated);
        m.handleReorder(from, to);
        QCOMPARE(groupManageTitles(m.state.tags), titles);
        QCOMPARE(f.fake.groupRequests, QStringList{sent});
        QCOMPARE(rebuilt.count(), 0); // the list draws the drop itself
        QCOMPARE(f.fake.groupCalls, QList<SpaceEnum>{SpaceEnum::space_asset_image}); // the tabs reload
    }

    // A drop the service refuses must not stay on show: 0 to 3 would give B,C,A, but the titles
    // are A,B,C again once the refusal has been handled.
    void refusedOrderReloadsTheStoredOne() {
        GroupFixture f;
        GroupManageLogic& m = f.manage(SpaceEnum::space_asset_image, groupsABC());
        f.fake.sortResult = false;
        m.handleReorder(0, 3);
        QCOMPARE(groupManageTitles(m.state.tags), QStringLiteral("A,B,C"));
    }

    // The selection is kept as a number, not as a group. Deleting row 1 of A,B,C leaves index 1,
    // which now means C. Deleting row 2 leaves two rows, so index 2 no longer fits and becomes -1.
    void deleteKeepsTheSelectedIndex_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("titles");
        QTest::addColumn<int>("selectedAfter");
        QTest::newRow("middle: the former third is selected") << 1 << "A,C" << 1;
        QTest::newRow("last row: none") << 2 << "A,B" << -1;
        QTest::newRow("first row") << 0 << "B,C" << 0;
    }
    void deleteKeepsTheSelectedIndex() {
        QFETCH(int, selected);
        QFETCH(QString, titles);
        QFETCH(int, selectedAfter);
        GroupFixture f;
        f.imageTab();
        GroupManageLogic& m = f.manage(SpaceEnum::space_asset_image, groupsABC());
        m.setSelectIndex(selected);
        f.fake.groupCalls.clear();
        m.onDeleteGroup();
        // Row index plus one is the group's id here, so selected = 1 must send delete:2.
        QCOMPARE(f.fake.groupRequests, QStringList{QStringLiteral("delete:%1").arg(selected + 1)});
        QCOMPARE(groupManageTitles(m.state.tags), titles);
        QCOMPARE(m.state.selectIndex, selectedAfter);
        QCOMPARE(f.fake.groupCalls.size(), 1);
    }

    // After open() nothing is selected, and index -1 must stop both handlers before they prompt or
    // send. Otherwise -1 would be used as a row.
    void noSelectionSendsNothing() {
        GroupFixture f;
        GroupManageLogic& m = f.manage(SpaceEnum::space_asset_image, groupsABC());
        QCOMPARE(m.state.selectIndex, -1);
        m.onEditGroup();
        m.onDeleteGroup();
        QVERIFY(f.fake.asks.isEmpty());
        QVERIFY(f.fake.groupRequests.isEmpty());
    }

    // Sends one delete, one rename and one create, all refused. The delete goes out directly,
    // while the other two go out when lastAnswer() supplies the prompt's text. Three recorded
    // requests prove that each was tried; neither the titles nor the selected index may change.
    void failedWritesLeaveTheList() {
        GroupFixture f;
        GroupManageLogic& m = f.manage(SpaceEnum::space_asset_image, groupsABC());
        f.fake.groupWriteResult = false;
        m.setSelectIndex(1);
        m.onDeleteGroup();
        m.onEditGroup();
        f.fake.lastAnswer(QStringLiteral("X"));
        m.onAddGroup();
        f.fake.lastAnswer(QStringLiteral("Y"));
        QCOMPARE(f.fake.groupRequests.size(), 3);
        QCOMPARE(groupManageTitles(m.state.tags), QStringLiteral("A,B,C"));
        QCOMPARE(m.state.selectIndex, 1);
    }

    // Spaces around a name are part of it: they must reach the request and the list untrimmed. A
    // created group goes to the top of the list, ahead of A.
    void addAndRenameSendTheTextAsTyped() {
        GroupFixture f;
        f.imageTab();
        GroupManageLogic& m = f.manage(SpaceEnum::space_asset_image, groupsABC());
        f.fake.groupCalls.clear();
        m.onAddGroup();
        QCOMPARE(f.fake.asks.last().title, QStringLiteral("添加分组"));
        QCOMPARE(f.fake.asks.last().hintText, QStringLiteral("请输入分组名称"));
        f.fake.lastAnswer(QStringLiteral("  分组 "));
        QCOMPARE(f.fake.groupRequests.last(), QStringLiteral("create:space_asset_image:  分组 "));
        QCOMPARE(groupManageTitles(m.state.tags), QStringLiteral("  分组 ,A,B,C"));

        // The new group has pushed B from row 1 to row 2, so the index chosen here and the id in
        // update:2 are equal by coincidence.
        m.setSelectIndex(2);
        m.onEditGroup();
        QCOMPARE(f.fake.asks.last().title, QStringLiteral("编辑分组"));
        QCOMPARE(f.fake.asks.last().initialText, QStringLiteral("B"));
        f.fake.lastAnswer(QStringLiteral("B2"));
        QCOMPARE(f.fake.groupRequests.last(), QStringLiteral("update:2:B2"));
        QCOMPARE(groupManageTitles(m.state.tags), QStringLiteral("  分组 ,A,B2,C"));
        QCOMPARE(m.state.selectIndex, 2);
        QCOMPARE(f.fake.groupCalls.size(), 2); // each confirmed change reloads the tabs
    }

    // The sort is still sent, but the image tab, although registered, must not reload for a change
    // to audio groups.
    void audioReloadsNoTabs() {
        GroupFixture f;
        f.imageTab();
        GroupManageLogic& m = f.manage(SpaceEnum::space_asset_audio, groupsABC());
        f.fake.groupCalls.clear();
        m.handleReorder(0, 2);
        QCOMPARE(f.fake.groupRequests.size(), 1);
        QVERIFY(f.fake.groupCalls.isEmpty());
    }

    // With no row chosen the move ends in a toast. The close callback stands for the dialog, so
    // the flag shows that it stays open.
    void moveWithoutChoiceSendsNothing() {
        GroupFixture f;
        GroupManageDialogLogic& d = f.mover(SpaceMoveRequest{groupsABC(), {5}, SpaceEnum::space_asset_image});
        bool closed = false;
        d.close = [&] { closed = true; };
        d.onMoveGroup();
        QCOMPARE(f.fake.toasts, QStringList{QStringLiteral("请选择分组")});
        QVERIFY(f.fake.moveBodies.isEmpty());
        QVERIFY(!closed);
    }

    // Moves three assets out of 全部 into B and checks which lists ask for their page again.
    // Refreshes follow the dialog's rows, 新 (100), A (1), B (2), C (3), and skip a row with no
    // registered list, so the expected order is 100, 1, 3. The 全部 list is registered too but is
    // not asked.
    void moveFromAllRefreshesEveryDialogRow() {
        GroupFixture f;
        f.fake.assets[-1] = assets({11, 12, 13});
        // 100 is the id that the group added further down receives from the fake; its list needs
        // an entry here as well.
        for (qint64 g : {1, 3, 100})
            f.fake.assets[g] = {};
        f.imageList(-1);
        f.imageList(1);
        f.imageList(3); // group 2 was never shown: no list
        f.home->changeEditState();
        f.home->state.selectIds = {11, 12, 13};
        // The last two values are the current group, -1 for 全部, and whether the request comes from
        // the detail. False matters here: a move from the grid ends edit mode.
        GroupManageDialogLogic& d =
            f.mover(SpaceMoveRequest{groupsABC(), {11, 12, 13}, SpaceEnum::space_asset_image, -1, false});
        bool closed = false;
        d.close = [&] { closed = true; };
        d.onAddGroup();
        f.fake.lastAnswer(QStringLiteral("新"));
        // Built after the group exists and before the move, so that the refresh of a freshly added
        // row can be observed.
        f.imageList(100);
        QCOMPARE(groupManageTitles(d.state.tags), QStringLiteral("新,A,B,C"));
        QCOMPARE(d.state.selectIndex, -1);
        d.select(2); // B, id 2
        // Drops the first-page queries of the four lists; what follows comes from the move alone.
        f.fake.assetQueries.clear();
        d.onMoveGroup();
        QCOMPARE(f.fake.moveBodies, QStringList{R"({"collectionId":2,"assetIds":[11,12,13]})"});
        QVERIFY(!f.home->state.isEdit.value());
        QVERIFY(f.fake.toasts.contains(QStringLiteral("移动成功")));
        QStringList groupsAsked;
        // A query for 全部 carries no collectionId, so its absence is recorded as "all" and would
        // show up in the comparison.
        for (const QString& q : std::as_const(f.fake.assetQueries)) {
            const Json j = Json::parse(q.toStdString());
            groupsAsked << (j.contains("collectionId") ? QString::number(j["collectionId"].get<qint64>())
                                                       : QStringLiteral("all"));
        }
        QCOMPARE(groupsAsked, (QStringList{QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("3")}));
        QVERIFY(closed);
    }

    // A move out of a real group touches the list it leaves and the list it enters, in that order:
    // 5, then 7. Group 6 and 全部 have lists as well and must stay quiet.
    void moveBetweenGroupsRefreshesTwoLists() {
        GroupFixture f;
        for (qint64 g : {-1, 5, 6, 7})
            f.fake.assets[g] = {};
        for (qint64 g : {-1, 5, 6, 7})
            f.imageList(g);
        QList<SpaceCollectionsEntity> tags{group(5, QStringLiteral("5")), group(6, QStringLiteral("6")),
                                           group(7, QStringLiteral("7"))};
        GroupManageDialogLogic& d =
            f.mover(SpaceMoveRequest{tags, {9}, SpaceEnum::space_asset_image, 5, true});
        f.home->changeEditState(); // the detail's move leaves the mode alone
        // Row 2 of the dialog is the group with id 7.
        d.select(2);
        f.fake.assetQueries.clear();
        d.onMoveGroup();
        QVERIFY(f.home->state.isEdit.value());
        QCOMPARE(f.fake.assetQueries.size(), 2);
        QVERIFY(f.fake.assetQueries.at(0).contains(QStringLiteral("\"collectionId\":5")));
        QVERIFY(f.fake.assetQueries.at(1).contains(QStringLiteral("\"collectionId\":7")));
    }

    // A refused move keeps both the dialog and the chosen row, and shows no success toast. The
    // kind is a template, so the ids travel under templateIds instead of assetIds. The target is
    // also the current group, and the request is sent all the same.
    void refusedMoveKeepsTheDialog() {
        GroupFixture f;
        f.fake.moveResult = false;
        GroupManageDialogLogic& d =
            f.mover(SpaceMoveRequest{groupsABC(), {4, 5}, SpaceEnum::space_template, 1, false});
        bool closed = false;
        d.close = [&] { closed = true; };
        d.select(0);
        d.onMoveGroup();
        QCOMPARE(f.fake.moveBodies, QStringList{R"({"collectionId":1,"templateIds":[4,5]})"});
        QVERIFY(!closed);
        QCOMPARE(d.state.selectIndex, 0);
        QVERIFY(f.fake.toasts.isEmpty());
    }

    void detailFacts_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("dimensions");
        QTest::addColumn<QString>("duration");
        // The extension is what follows the last dot, in capitals. 1536 / 1024 gives 1.50K, a
        // width of 1920.6 is cut to 1920 rather than rounded to 1921, and 61500 milliseconds
        // become 61.50 seconds.
        QTest::newRow("two dots, K, fraction cut")
            << R"({"fileName":"photo.final.jpg","fileSize":1536,"width":1920.6,"height":1080,"duration":61500})"
            << "JPG"
            << "1.50K"
            << "1920*1080"
            << "61.50秒";
        // An empty record must still give texts: no format, and zeros for the rest.
        QTest::newRow("nothing known") << "{}"
                                       << ""
                                       << "0B"
                                       << "0*0"
                                       << "0.00秒";
        QTest::newRow("no extension") << R"({"fileName":"README","fileSize":0})"
                                      << ""
                                      << "0B"
                                      << "0*0"
                                      << "0.00秒";
    }
    // QTEST fetches the expected value from the column of the given name itself, so only the
    // record needs a QFETCH.
    void detailFacts() {
        QFETCH(QString, record);
        const AssetsEntity a = AssetsEntity::fromJson(Json::parse(record.toStdString()));
        QTEST(SpaceAssetsDetailLogic::formatText(a), "format");
        QTEST(SpaceAssetsDetailLogic::sizeText(a), "size");
        QTEST(SpaceAssetsDetailLogic::dimensionText(a), "dimensions");
        QTEST(SpaceAssetsDetailLogic::durationText(a), "duration");
    }

    // The asset is present in two loaded lists, 全部 and group 4, and a rename has to reach the copy
    // in both. The title field also has to survive the press that comes before the confirm tap.
    void detailRenameEndsLaterAndShowsInTheList() {
        GroupFixture f;
        f.fake.assets[-1] = assets({11, 12});
        f.fake.assets[4] = assets({11});
        ImageListLogic& all = f.imageList(-1);
        ImageListLogic& group4 = f.imageList(4);
        auto& d = Get::put<SpaceAssetsDetailLogic>(std::make_unique<SpaceAssetsDetailLogic>(f.deps));
        AssetsEntity a = asset(11);
        a.collectionId = 4;
        d.takeArguments(SpaceAssetDetailRequest{a, SpaceEnum::space_asset_image, {}});
        d.startEditTitle();
        QCOMPARE(d.state.titleController, QStringLiteral("a.png"));

        // A name of spaces alone counts as empty and is refused with a toast; any other text keeps
        // its spaces, as the next step shows.
        d.state.titleController = QStringLiteral("   ");
        d.editAssetsTitle();
        QCOMPARE(f.fake.toasts, QStringList{QStringLiteral("请输入文件名称")});
        QVERIFY(f.fake.renames.isEmpty());

        // the confirm tap: a press outside first, then the rename, then the edit ends
        d.state.titleController = QStringLiteral(" 新名 ");
        QSignalSpy allRebuilt(&all, &Logic::updated);
        QSignalSpy groupRebuilt(&group4, &Logic::updated);
        // The press merely schedules the end of editing, so the rename after it still finds the
        // field open with its text. runPending() then plays the end of the pause.
        d.pressOutsideTitle();
        d.editAssetsTitle();
        QCOMPARE(f.fake.renames, QStringList{QStringLiteral("11: 新名 ")});
        QVERIFY(d.state.isEditTitle);
        f.fake.runPending();
        QVERIFY(!d.state.isEditTitle);
        QCOMPARE(d.state.assetEntity.title, std::optional<QString>(QStringLiteral(" 新名 ")));
        // Position 0 is asset 11 in both lists.
        QCOMPARE(all.pagingState().list.value().at(0).title,
                 std::optional<QString>(QStringLiteral(" 新名 ")));
        QCOMPARE(group4.pagingState().list.value().at(0).title,
                 std::optional<QString>(QStringLiteral(" 新名 ")));
        // kept-alive grids rebuild at once, so the card shows the new title
        QCOMPARE(allRebuilt.size(), 1);
        QCOMPARE(groupRebuilt.size(), 1);

        // a press outside alone sends nothing
        d.startEditTitle();
        d.pressOutsideTitle();
        f.fake.runPending();
        QVERIFY(!d.state.isEditTitle);
        QCOMPARE(f.fake.renames.size(), 1);
    }

    // The detail offers the groups without 全部, which is not a group to move into, and reports -1
    // as the current group of this asset. The move is flagged as coming from the detail.
    void detailMoveAndShare() {
        GroupFixture f;
        SpaceAssetsDetailLogic d(f.deps);
        AssetsEntity a = asset(11);
        d.takeArguments(
            SpaceAssetDetailRequest{a,
                                    SpaceEnum::space_asset_video,
                                    {SpaceGroupTabsLogic::allGroup(), group(2, QStringLiteral("B"))}});
        d.fileMoveTo();
        d.onShare();
        QCOMPARE(f.fake.moves.size(), 1);
        const SpaceMoveRequest& r = f.fake.moves.at(0);
        QCOMPARE(r.currentCollectionId, qint64(-1));
        QCOMPARE(r.ids, QList<qint64>{11});
        QVERIFY(r.isFromDetail);
        QCOMPARE(groupManageTitles(r.tags), QStringLiteral("B"));
        QCOMPARE(f.fake.toasts, QStringList{QStringLiteral("暂未开放")});
    }

    // The player reports readiness on its own time, possibly after the detail has closed. A late
    // report must neither start playback nor set videoReady.
    void videoReadinessAfterCloseIsIgnored_data() {
        QTest::addColumn<bool>("closeFirst");
        QTest::newRow("ready while open plays") << false;
        QTest::newRow("ready after close plays nothing") << true;
    }
    void videoReadinessAfterCloseIsIgnored() {
        QFETCH(bool, closeFirst);
        GroupFixture f;
        SpaceAssetsDetailLogic d(f.deps);
        d.takeArguments(
            SpaceAssetDetailRequest{asset(3, QStringLiteral("v.mp4")), SpaceEnum::space_asset_video, {}});
        QVERIFY(f.fake.player);
        // Copied before the close, so the test can still fire onReady() and read the counters
        // afterwards.
        auto player = f.fake.player;
        if (closeFirst)
            d.onClose();
        player->onReady();
        QCOMPARE(player->plays, closeFirst ? 0 : 1);
        QCOMPARE(d.state.videoReady, !closeFirst);
        // Closing disposes the player; while the detail is open it has to stay alive.
        QCOMPARE(player->disposed, closeFirst);
    }

    // The same asset gets a player in the test above; a height of zero is the one difference that
    // leaves it without one.
    void videoWithoutSizeGetsNoPlayer() {
        GroupFixture f;
        SpaceAssetsDetailLogic d(f.deps);
        AssetsEntity a = asset(3, QStringLiteral("v.mp4"));
        a.height = 0;
        d.takeArguments(SpaceAssetDetailRequest{a, SpaceEnum::space_asset_video, {}});
        QVERIFY(!f.fake.player);
    }
};

// The Q_OBJECT class lives in a .cpp, so the moc output must be included below; without it the
// class's meta-object would be undefined at link time.
MIVORA_TEST(TstSpaceGroup)
#include "tst_space_group.moc"
