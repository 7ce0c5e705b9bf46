// The user page and the notifications against the stand-in service, through the real providers.
#include "app_session.h"
#include "common/api/api_service.h"
#include "common/service/sp_service.h"
#include "common/utils/file_utils.h"
#include "net_fixture.h"
#include "page/tabbar/tabbar_community/api/api_community_provider.h"
#include "page/tabbar/tabbar_community/message_list/message_list_logic.h"
#include "page/tabbar/tabbar_community/my_content_list/my_content_list_logic.h"
#include "service_process.h"
#include "test_kit.h"

#include <QImage>

// Runs the real controllers and providers against a service process. The process lives for the
// whole class, so each test signs in with a different account and makes its own first post.
class TstListsStandIn : public QObject {
    Q_OBJECT
    testkit::ServiceProcess m_service;

private Q_SLOTS:
    void initTestCase() {
        // The second test sends no likes or comments itself, so it depends on the service being
        // started with this option to have notifications to list.
        MIVORA_START_STAND_IN(m_service, testkit::StandInReach::api, {QStringLiteral("--demo-community")});
    }
    void cleanupTestCase() { m_service.stop(); }
    // The app is unhooked from the service after each test, while the process itself keeps running
    // until cleanupTestCase.
    void cleanup() {
        Get::removeAll();
        testkit::unpointApp();
    }

    void ownPageReadsTheProfileAndChangesTheBackground() {
        NetEnv env;
        QVERIFY(testkit::standInSession(m_service, "13700000611"));
        // Falls back to 0 when the session has no id; the profile, the list and the reread below
        // are all about this account.
        const qint64 me = GlobalBloc::to().state().userInfo.value().id.value_or(0);
        // One post gives the own page a known content: exactly one row.
        QVERIFY(testkit::waitFor(ApiService::to().communityProvider().uploadMomentPosts(
            QStringLiteral("我的第一条动态"), {}, {}, false)));

        // the cropped picture lies in the cache, as the crop page leaves it
        QDir().mkpath(FileUtils::cacheRoot());
        const QString cropped = FileUtils::cacheRoot() + QStringLiteral("/standin_background.png");
        // A real picture is needed because it is saved, picked and uploaded as a file. 375 by 302
        // is the ratio the page asks of the crop step, 375 / 302 = 1.2417...
        QImage image(375, 302, QImage::Format_RGB32);
        image.fill(QColor(0x33, 0x66, 0x99));
        QVERIFY(image.save(cropped));
        MyContentListActions deps;
        // Picking and cropping both answer with the prepared file, so no dialog is opened and the
        // rest of the change runs as usual.
        deps.pickImage = [cropped]() -> QCoro::Task<QString> { co_return cropped; };
        deps.cropImage = [cropped](QString, double) -> QCoro::Task<QString> { co_return cropped; };
        // An empty argument means the signed-in user's own page.
        MyContentListLogic logic(QVariant(), std::move(deps));
        logic.onInit();
        testkit::waitFor(logic.getUserData());
        QCOMPARE(logic.state().userInfo->id, me);
        // Polled, since the profile may reach the storage a little after getUserData has returned.
        QTRY_VERIFY(!SpService::to().getString(SpKeys::kUserInfo).isEmpty());
        testkit::waitFor(logic.refreshData());
        QCOMPARE(logic.state().list.value().size(), 1);
        QCOMPARE(logic.state().list.value()[0].content, QStringLiteral("我的第一条动态"));

        testkit::waitFor(logic.updateBackground());
        QVERIFY(env.toasts.contains(QStringLiteral("保存成功")));
        const QString key = logic.state().userInfo->backgroundUrl.value_or(QString());
        QVERIFY(!key.isEmpty());
        QCOMPARE(GlobalBloc::to().state().userInfo.value().backgroundUrl, key);
        // Asks the service once more, because the two checks above would also pass if the key had
        // been changed in the app alone.
        const auto again = testkit::waitFor(ApiService::to().userProvider().getUserInfoById(me));
        QVERIFY(again);
        QCOMPARE(again->backgroundUrl, key);
        QFile::remove(cropped);
    }

    void demoNotificationsAreListedAndCleared() {
        NetEnv env;
        QVERIFY(testkit::standInSession(m_service, "13700000612"));
        // The post comes before the list is read, so that the notifications have something to
        // refer to; its text is looked for in every row at the end.
        QVERIFY(testkit::waitFor(ApiService::to().communityProvider().uploadMomentPosts(
            QStringLiteral("第一条，等大家来看"), {}, {}, false)));
        MessageListLogic logic;
        testkit::waitFor(logic.refreshData());
        QStringList types;
        // the clear sent with page 1 marks them read
        auto allRead = [] {
            // Each poll asks for page 1 anew through the provider, not through the controller, so
            // it sees the read marks as the service holds them. The empty list is ruled out first
            // because all_of is true for it.
            const auto page = testkit::waitFor(ApiService::to().communityProvider().getMomentNotifiesList(
                Json{{"offset", 1}, {"limit", 10}}));
            return page && page->list && !page->list->empty() &&
                   std::all_of(page->list->begin(), page->list->end(),
                               [](const NotifiesEntity& n) { return n.read.value_or(0) == 1; });
        };
        QTRY_VERIFY(allRead());
        for (const NotifiesEntity& n : logic.state().list.value())
            types << n.type.value_or(QString());
        QVERIFY(types.contains(QStringLiteral("post_like")));
        QVERIFY(types.contains(QStringLiteral("post_comment")));
        QVERIFY(types.size() >= 3);
        // The account has a single post, so the stub built from any of its notifications must
        // carry that post's text.
        for (const NotifiesEntity& n : logic.state().list.value())
            QCOMPARE(MessageListLogic::stubPost(n).content,
                     std::optional<QString>(QStringLiteral("第一条，等大家来看")));
    }
};
MIVORA_TEST(TstListsStandIn)
#include "tst_lists_standin.moc"
