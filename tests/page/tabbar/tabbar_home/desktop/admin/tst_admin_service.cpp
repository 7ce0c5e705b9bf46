// The admin pages against the real stand-in service: the admin checks, publishes, lists and deletes
// an article; the statistics and works of a user match what that user saved.
#include "net_fixture.h"
#include "service_process.h"
#include "test_kit.h"

#include "common/api/api_service.h"
#include "page/tabbar/tabbar_home/desktop/articles_manage_desktop/articles_manage_desktop_logic.h"
#include "page/tabbar/tabbar_home/desktop/user_space_preview_desktop/user_space_preview_desktop_logic.h"

namespace {
// Passed to the service at start and used again for the login; both must be the same number for
// the session to have admin rights.
const char* kAdminServicePhone = "13600000300";

// Request body for saving one work. The type alone differs between calls, since the statistics are
// counted by it.
testkit::Json adminServiceWork(const std::string& type) {
    testkit::Json doc{{"width", 1000.0},
                      {"height", 1000.0},
                      {"backgroundColor", "#ffffff"},
                      {"widgets", testkit::Json::array()}};
    return testkit::Json{{"type", type},         {"collectionId", -1},      {"title", "作品"},
                         {"templateId", 0},      {"fileName", "cover.png"}, {"fileUrl", ""},
                         {"structureData", doc}, {"thumbnailUrl", ""},      {"description", ""},
                         {"width", 1000.0},      {"height", 1000.0}};
}

// Ids in list order; an article without an id shows as -1, so it cannot pass for a real one.
QList<qint64> adminServiceIds(ArticlesManageDesktopLogic& logic) {
    QList<qint64> out;
    for (const auto& a : logic.state().list.value())
        out << a.id.value_or(-1);
    return out;
}
} // namespace

// Both tests talk to one service process, started once for the class, and use the admin session
// from its login. What a test saves stays in that process, so the first test deletes its article
// again and the second counts the works of a user of its own.
class TstAdminService : public QObject {
    Q_OBJECT
    testkit::ServiceProcess m_service;
    std::string m_admin;

private slots:
    void initTestCase() {
        QVERIFY(m_service.start({QStringLiteral("--admin-phone"), QString::fromLatin1(kAdminServicePhone)}));
        m_admin = m_service.login(kAdminServicePhone);
        QVERIFY(!m_admin.empty());
    }
    void cleanupTestCase() { m_service.stop(); }
    // Runs after each test, also a failed one, so the address of this service does not leak into
    // the next test's environment.
    void cleanup() { qunsetenv("MIVORA_API_HOST"); }

    void theAdminPublishesListsAndDeletesAnArticle() {
        NetEnv env(QString::fromStdString(m_admin));
        // The host is set before ApiService is created and before the first request, so the
        // requests reach the local process.
        qputenv("MIVORA_API_HOST", QByteArray::fromStdString(m_service.origin()));
        Get::put<ApiService>(std::make_unique<ApiService>());
        QStringList toasts;
        ArticlesManageActions deps;
        deps.toast = [&toasts](const QString& t) { toasts << t; };
        // Confirms at once, so a delete goes straight on to the request without a dialog.
        deps.confirmDelete = [](std::function<void()> onConfirm) { onConfirm(); };
        ArticlesManageDesktopLogic logic(std::move(deps));
        logic.onInit();
        testkit::waitFor(logic.refreshData());
        QCOMPARE(logic.state().list.value().size(), 10); // the seed's twelve, a page of ten

        const QString link = QStringLiteral("https://mp.example.com/s/new-article");
        logic.setLinkText(link);
        testkit::waitFor(logic.checkLink());
        QVERIFY(logic.state().previewArticle);
        QCOMPARE(logic.state().previewArticle->authorName,
                 std::optional<QString>(QStringLiteral("mp.example.com")));
        testkit::waitFor(logic.submitData());
        QCOMPARE(toasts, QStringList{QStringLiteral("发布成功")});
        // A published article is put at the front of the list, so the first id is the new one.
        const qint64 published = adminServiceIds(logic).value(0);
        QCOMPARE(logic.state().list.value().front().articleUrl, std::optional<QString>(link));
        // The total is asked from the service directly, past the page's own list: twelve seeded
        // articles plus the new one.
        QCOMPARE(m_service.api("GET", "/v1/moment_articles?offset=1&limit=50").data()["total"].get<int>(),
                 13);

        logic.deleteMomentArticles(logic.state().list.value().front(), 0);
        // The delete is started without being awaited, so the list is polled until the id is gone.
        QTRY_VERIFY(!adminServiceIds(logic).contains(published));
        QCOMPARE(m_service.api("GET", "/v1/moment_articles?offset=1&limit=50").data()["total"].get<int>(),
                 12);
        QCOMPARE(env.loadingShown, env.loadingDismissed);
    }

    void theStatisticsOfAUserMatchTheirWorks() {
        const std::string user = m_service.login("13600000301");
        const qint64 uid = m_service.api("GET", "/v1/users/me", nullptr, user).data()["id"].get<qint64>();
        // Two cards and one song are saved, which gives the counts 2, 1 and 0 posters and the
        // three works expected below.
        for (const char* type : {"card", "card", "song"})
            QCOMPARE(m_service.api("POST", "/v1/space_templates", adminServiceWork(type), user).code(), 0);

        NetEnv env(QString::fromStdString(m_admin));
        qputenv("MIVORA_API_HOST", QByteArray::fromStdString(m_service.origin()));
        Get::put<ApiService>(std::make_unique<ApiService>());
        UserSpacePreviewActions deps;
        deps.isAdmin = [] { return true; };
        deps.showSpaceDetail = [](const SpaceEntity&) {};
        UserSpacePreviewDesktopLogic logic(std::move(deps));
        logic.onInit();
        // The id is typed with a space on both sides, so the search has to cope with padded input.
        logic.setSearchText(QStringLiteral(" %1 ").arg(uid));
        logic.searchData();
        QTRY_VERIFY(logic.state().statsEntity.has_value());
        // The -1 fallback makes a missing count fail here, while the poster count below may be
        // either absent or 0.
        QCOMPARE(logic.state().statsEntity->cardCount.value_or(-1), qint64(2));
        QCOMPARE(logic.state().statsEntity->songCount.value_or(-1), qint64(1));
        QCOMPARE(logic.state().statsEntity->posterCount.value_or(0), qint64(0));
        QTRY_COMPARE(logic.state().list.value().size(), 3);
        // Three works alone would not show whose they are, so the owner of each is compared too.
        for (const auto& work : logic.state().list.value())
            QCOMPARE(work.userId.value_or(0), uid);
    }
};

MIVORA_TEST(TstAdminService)
#include "tst_admin_service.moc"
