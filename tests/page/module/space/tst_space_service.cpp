// The cloud space's controllers against the real stand-in service: quota, groups and a first page,
// and for the template space the move and the delete of a starter work.
#include "net_fixture.h"
#include "service_process.h"
#include "space_fakes.h"
#include "test_kit.h"

#include "common/api/api_service.h"
#include "page/module/space/space_group/group_move_logic.h"

class TstSpaceService : public QObject {
    Q_OBJECT
    testkit::ServiceProcess m_service;

private Q_SLOTS:
    // new accounts start with the starter space (four saved works in two groups)
    void initTestCase() { QVERIFY(m_service.start({QStringLiteral("--demo-space")})); }
    void cleanupTestCase() { m_service.stop(); }
    void cleanup() { qunsetenv("MIVORA_API_HOST"); }

    void quotaGroupsAndListFromTheService() {
        QStandardPaths::setTestModeEnabled(true);
        const std::string token = m_service.login("13600000077");
        QVERIFY(!token.empty());
        const testkit::Reply made =
            m_service.api("POST", "/v1/space_collections",
                          testkit::Json{{"type", "space_asset_image"}, {"title", "旅行"}}, token);
        QCOMPARE(made.code(), 0);

        NetEnv env(QString::fromStdString(token));
        qputenv("MIVORA_API_HOST", QByteArray::fromStdString(m_service.origin()));
        Get::put<ApiService>(std::make_unique<ApiService>());
        GlobalBloc::to().state().isLogin.set(true);

        SpaceHomeLogic& home = Get::put<SpaceHomeLogic>(std::make_unique<SpaceHomeLogic>());
        QTRY_VERIFY_WITH_TIMEOUT(home.state.statsEntity.has_value(), 5000);
        QVERIFY(home.state.spaceText.value().startsWith(QStringLiteral("0B/")) ||
                home.state.spaceText.value().contains(QLatin1Char('/')));
        QVERIFY(home.state.spaceText.value() != QStringLiteral("0M/0M"));

        SpaceImageLogic& tab = Get::put<SpaceImageLogic>(std::make_unique<SpaceImageLogic>(&home));
        QTRY_VERIFY_WITH_TIMEOUT(tab.state.tabController.has_value(), 5000);
        QCOMPARE(tab.state.tags.first().title, std::optional<QString>(QStringLiteral("全部")));
        QVERIFY(groupTitles(tab).contains(QStringLiteral("旅行")));

        ImageListLogic& all = Get::put<ImageListLogic>(
            std::make_unique<ImageListLogic>(SpaceGroupTabsLogic::allGroup(), &tab), "-1");
        testkit::waitFor(all.refreshData());
        QVERIFY(all.pagingState().status == EmptyPageType::noData ||
                all.pagingState().status == EmptyPageType::normal);
        Get::removeAll();
    }

    void templateSpaceOfANewAccount() {
        QStandardPaths::setTestModeEnabled(true);
        const std::string token = m_service.login("13600000078");
        QVERIFY(!token.empty());
        NetEnv env(QString::fromStdString(token));
        qputenv("MIVORA_API_HOST", QByteArray::fromStdString(m_service.origin()));
        Get::put<ApiService>(std::make_unique<ApiService>());
        GlobalBloc::to().state().isLogin.set(true);

        QList<SpaceMoveRequest> moves;
        SpaceDeps deps;
        deps.confirm = [](SpaceConfirm, std::function<void()> onConfirm) { onConfirm(); };
        deps.openMoveDialog = [&moves](SpaceMoveRequest r) { moves << r; };
        auto& home = Get::put<SpaceTemplateHomeLogic>(std::make_unique<SpaceTemplateHomeLogic>(deps));
        QTRY_COMPARE_WITH_TIMEOUT(home.state.spaceText.value(), QStringLiteral("4/200个"), 5000);
        auto& tabs = Get::put<SpaceTemplateLogic>(std::make_unique<SpaceTemplateLogic>(&home));
        QTRY_VERIFY_WITH_TIMEOUT(tabs.state.tabController.has_value(), 5000);
        QCOMPARE(groupTitles(tabs), QStringLiteral("全部,草稿,海报"));
        const qint64 posters = tabs.state.tags.at(2).id.value_or(0);
        auto& all = Get::put<TemplateListLogic>(
            std::make_unique<TemplateListLogic>(SpaceGroupTabsLogic::allGroup(), &tabs), "-1");
        testkit::waitFor(all.refreshData());
        QCOMPARE(all.loadedIds().size(), 4);
        auto& posterList = Get::put<TemplateListLogic>(
            std::make_unique<TemplateListLogic>(tabs.state.tags.at(2), &tabs), QString::number(posters));
        testkit::waitFor(posterList.refreshData());
        const qsizetype postersBefore = posterList.loadedIds().size();

        // move the first work that is not a poster yet into 海报
        qint64 moved = 0;
        for (const SpaceEntity& w : all.pagingState().list.value())
            if (w.collectionId.value_or(0) != posters)
                moved = w.id.value_or(0);
        QVERIFY(moved > 0);
        home.changeEditState();
        home.state.selectIds = {moved};
        home.moveFilesTo();
        QCOMPARE(moves.size(), 1);
        auto& mover = Get::put<GroupManageDialogLogic>(
            std::make_unique<GroupManageDialogLogic>(moves.at(0), home.deps()));
        mover.select(1); // 海报
        mover.onMoveGroup();
        QTRY_VERIFY_WITH_TIMEOUT(!home.state.isEdit.value(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(posterList.loadedIds().size(), postersBefore + 1, 5000);

        // and delete it
        home.changeEditState();
        home.state.selectIds = {moved};
        home.deleteFiles();
        QTRY_COMPARE_WITH_TIMEOUT(home.state.spaceText.value(), QStringLiteral("3/200个"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(all.loadedIds().size(), 3, 5000);
        QVERIFY(home.state.isEdit.value());
        Get::removeAll();
    }
};

MIVORA_TEST(TstSpaceService)
#include "tst_space_service.moc"
