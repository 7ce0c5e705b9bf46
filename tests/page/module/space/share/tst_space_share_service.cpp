// Share codes against the real stand-in service: one account makes, deletes and copies codes of
// a starter picture on the share page; another enters a code, saves the picture from the
// receive sheet and finds it in its own space.
#include "app_session.h"
#include "net_fixture.h"
#include "page_window.h"
#include "service_process.h"
#include "test_kit.h"

#include "common/api/api_service.h"
#include "common/router/router.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/module/space/space_home/space_home_logic.h"
#include "page/module/space/space_home/space_route_args.h"
#include "page/module/space/space_phone/space_home_page.h"
#include "page/module/space/space_routes.h"
#include "page/module/space/space_share/space_share_logic.h"
#include "page/module/space/space_share/space_share_page.h"
#include "page/module/space/space_share/space_share_receive_dialog.h"
#include "widget/dialog_route.h"

#include <QAbstractButton>

namespace {
// The account's pictures, all groups.
std::optional<PagingData<AssetsEntity>> shareServicePictures() {
    // No collectionId goes into the query, so it is not tied to one group. At most 30 pictures are
    // asked for, which is why the test below compares total and not the length of the list.
    Json query = Json::object();
    query["offset"] = 1;
    query["limit"] = 30;
    query["type"] = json::enumName(SpaceEnum::space_asset_image);
    // The provider is looked up at call time, so the same helper counts the sharer's pictures or
    // the receiver's, depending on whose NetEnv is set up.
    return testkit::waitFor(ApiService::to().spaceProvider().getSpaceAssetsList(std::move(query)));
}

// A window with the space's phone routes over the real service.
std::unique_ptr<testkit::PageWindow> shareServiceWindow(SpaceActionsFactory deps) {
    // A bare widget takes the route of the tab bar page, so the window can be built without the
    // app's own tabs.
    std::vector<GetPage> routes{GetPage{QStringLiteral("/tabBarPage"), [] { return new QWidget; }, {}}};
    for (GetPage& p : SpacePages::pages(std::move(deps)))
        routes.push_back(std::move(p));
    auto w = std::make_unique<testkit::PageWindow>(std::move(routes), QString(), QSize(375, 812));
    // The test reads currentPage() straight after toNamed(), with no wait for a page transition.
    w->router()->setAnimationsEnabled(false);
    return w;
}
} // namespace

class TstSpaceShareService : public QObject {
    Q_OBJECT
    testkit::ServiceProcess m_service;

private Q_SLOTS:
    // When the service does not start, the failed check makes Qt Test skip the test functions
    // instead of letting them run into timeouts.
    void initTestCase() { QVERIFY(m_service.start({QStringLiteral("--demo-space")})); }
    void cleanupTestCase() { m_service.stop(); }
    // Qt Test calls this even after a QVERIFY has left the test early, so the global state is put
    // back here and not at the end of the test body.
    void cleanup() {
        testkit::unpointApp();
        DialogRoute::animationsEnabled = true;
        Get::removeAll();
    }

    void aCodeMadeByOneIsSavedByAnother() {
        QStandardPaths::setTestModeEnabled(true);
        DialogRoute::animationsEnabled = false;
        testkit::pointAppAt(m_service);
        const std::string sharer = m_service.login("13600000095");
        const std::string receiver = m_service.login("13600000096");
        QVERIFY(!sharer.empty() && !receiver.empty());

        // Declared outside the block because the code is the one thing handed from the sharer's
        // session to the receiver's.
        QString code;
        {
            // The block ends the sharer's session before the receiver's begins: the window goes
            // first, then this environment, as locals are destroyed in reverse order.
            NetEnv env(QString::fromStdString(sharer));
            Get::put<ApiService>(std::make_unique<ApiService>());
            GlobalBloc::to().state().isLogin.set(true);
            std::optional<PagingData<AssetsEntity>> pictures = shareServicePictures();
            QVERIFY(pictures && pictures->list && !pictures->list->empty());
            const qint64 picture = pictures->list->front().id.value_or(0);

            auto w = shareServiceWindow([] { return SpacePages::phoneDeps(); });
            QVERIFY(
                w->router()->toNamed(SpaceRoutes::spaceSharePage.path,
                                     SpaceRouteArgs::shareArgument(SpaceEnum::space_asset_image, picture)));
            auto* page = qobject_cast<SpaceSharePage*>(w->router()->currentPage());
            QVERIFY(page);
            SpaceShareLogic* logic = page->shareLogic();
            // Each click starts a request, so the list size is awaited before the next click. The
            // size goes from 0 to 1 to 2, then back to 1 after the delete.
            page->control(QStringLiteral("生成分享码"))->click();
            QTRY_COMPARE_WITH_TIMEOUT(logic->state.shareList.size(), 1, 10000);
            page->control(QStringLiteral("生成分享码"))->click();
            QTRY_COMPARE_WITH_TIMEOUT(logic->state.shareList.size(), 2, 10000);
            // The state can change before the page has built its rows, so pending events run
            // before "delete0" is looked up.
            QCoreApplication::processEvents();
            page->control(QStringLiteral("delete0"))->click();
            QTRY_COMPARE_WITH_TIMEOUT(logic->state.shareList.size(), 1, 10000);
            QCoreApplication::processEvents();
            page->control(QStringLiteral("copy0"))->click();
            QTRY_VERIFY_WITH_TIMEOUT(w->toasts().contains(QStringLiteral("复制成功")), 5000);
            QCOMPARE(w->toasts().count(QStringLiteral("生成成功")), 2);
            QCOMPARE(w->toasts().count(QStringLiteral("删除成功")), 1);
            // One code is left after the delete, so the front entry is a code that still exists.
            code = logic->state.shareList.front().code.value_or(QString());
            QVERIFY(!code.isEmpty());
        }

        NetEnv env(QString::fromStdString(receiver));
        Get::put<ApiService>(std::make_unique<ApiService>());
        GlobalBloc::to().state().isLogin.set(true);
        std::optional<PagingData<AssetsEntity>> before = shareServicePictures();
        QVERIFY(before);
        // Declared before the window, whose callback writes to it by reference, so it is destroyed
        // after the window.
        QStringList asked;
        auto w = shareServiceWindow([&asked, code] {
            SpaceActions d = SpacePages::phoneDeps();
            d.askText = [&asked, code](SpaceTextAsk ask, std::function<void(QString)> onText) {
                asked << ask.title;
                // Answers inside the call, in place of a text dialog. The check on asked has no
                // wait, so inputShareCode() has to ask before it returns.
                onText(code);
            };
            return d;
        });
        QVERIFY(w->router()->toNamed(SpaceRoutes::spacePage.path));
        auto* home = qobject_cast<SpaceHomePage*>(w->router()->currentPage());
        QVERIFY(home);
        QTRY_VERIFY_WITH_TIMEOUT(home->homeLogic()->state.statsEntity.has_value(), 10000);
        const qint64 count = home->homeLogic()->state.statsEntity->assetCount.value_or(0);
        home->homeLogic()->inputShareCode();
        QCOMPARE(asked, QStringList{"输入分享码"});
        SpaceShareReceiveDialog* sheet = nullptr;
        // The macro evaluates its expression again on each poll, so the assignment inside it picks
        // up the sheet once it opens.
        QTRY_VERIFY_WITH_TIMEOUT((sheet = qobject_cast<SpaceShareReceiveDialog*>(w->topDialog())), 10000);
        sheet->control(QStringLiteral("保存为我的"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(w->toasts().contains(QStringLiteral("保存成功")), 10000);
        // A successful save leaves the sheet open; the cancel button has to close it.
        QCOMPARE(w->topDialog(), sheet);
        sheet->control(QStringLiteral("取消"))->click();
        // closing the sheet reloads the quota, which counts the copy
        QTRY_COMPARE_WITH_TIMEOUT(home->homeLogic()->state.statsEntity->assetCount.value_or(0), count + 1,
                                  10000);

        // "全部" of the receiver's pictures now holds the copy
        std::optional<PagingData<AssetsEntity>> after = shareServicePictures();
        QVERIFY(after);
        QCOMPARE(after->total.value_or(0), before->total.value_or(0) + 1);
    }
};

MIVORA_TEST(TstSpaceShareService)
#include "tst_space_share_service.moc"
