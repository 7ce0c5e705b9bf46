// The asset space's controllers against the real stand-in service: quota, groups and a first page.
#include "net_fixture.h"
#include "service_process.h"
#include "space_fakes.h"
#include "test_kit.h"

#include "common/api/api_service.h"

class TstSpaceService : public QObject {
    Q_OBJECT
    testkit::ServiceProcess m_service;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_service.start()); }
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
};

MIVORA_TEST(TstSpaceService)
#include "tst_space_service.moc"
