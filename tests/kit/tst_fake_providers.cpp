// The provider seam: a fake registered in Get answers in place of the network, records its calls
// and holds replies behind its gate.
#include "fake_asset_provider.h"
#include "fake_auth_provider.h"
#include "fake_card_provider.h"
#include "fake_common_provider.h"
#include "fake_community_provider.h"
#include "fake_space_provider.h"
#include "fake_tool_provider.h"
#include "fake_user_provider.h"
#include "test_kit.h"
#include "test_wait.h"

#include "common/api/api_service.h"

namespace {
QCoro::Task<void> deleteInto(ApiCardProvider* p, std::optional<bool>* out) {
    std::vector<qint64> ids{9};
    *out = co_await p->deleteTemplates(std::move(ids));
}
} // namespace

class TstFakeProviders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Get::removeAll(); }

    // No provider without the back end; the REST one once the ApiService is there; a registered
    // fake before both, in the scope it was put in and the scopes below.
    void lookupOrder() {
        QCOMPARE(api::find<ApiSpaceProvider>(), nullptr);
        Get::create<ApiService>();
        ApiSpaceProvider* rest = api::find<ApiSpaceProvider>();
        QVERIFY(dynamic_cast<RestSpaceProvider*>(rest));
        QCOMPARE(api::find<ApiSpaceProvider>(), rest);
        QCOMPARE(&ApiService::to().spaceProvider(), rest);

        testkit::FakeSpaceProvider& fake = testkit::FakeSpaceProvider::install();
        QCOMPARE(api::find<ApiSpaceProvider>(), &fake);
        QCOMPARE(&ApiService::to().spaceProvider(), &fake);
        // the other areas are untouched
        QVERIFY(dynamic_cast<RestCardProvider*>(api::find<ApiCardProvider>()));

        auto fakeTool = std::make_unique<testkit::FakeToolProvider>();
        testkit::FakeToolProvider* inRoute = fakeTool.get();
        Get::ScopePtr route = Get::openScope(QStringLiteral("route"), Get::appScopeHandle());
        Get::put<ApiToolProvider>(std::move(fakeTool), {}, route.get());
        {
            Get::Enter in(route.get());
            QCOMPARE(api::find<ApiToolProvider>(), inRoute);
        }
        route->close();
        QVERIFY(dynamic_cast<RestToolProvider*>(api::find<ApiToolProvider>()));

        // installed(): the REST provider gives way to a fake, which later calls share
        testkit::FakeToolProvider& shared = testkit::FakeToolProvider::installed();
        QCOMPARE(api::find<ApiToolProvider>(), &shared);
        QCOMPARE(&testkit::FakeToolProvider::installed(), &shared);
    }

    // Calls are recorded with their arguments; the canned value answers, an unset one answers
    // empty, a reply function sees the arguments.
    void repliesAndCalls() {
        testkit::FakeSpaceProvider& fake = testkit::FakeSpaceProvider::install();
        ApiSpaceProvider& p = *api::find<ApiSpaceProvider>();
        QCOMPARE(testkit::waitFor(p.deleteSpaces({1, 2})), false);
        fake.on.deleteSpaces.returns(true);
        QCOMPARE(testkit::waitFor(p.deleteSpaces({3})), true);
        QCOMPARE(fake.on.deleteSpaces.count(), 2);
        QCOMPARE(std::get<0>(fake.on.deleteSpaces.calls[0]), (std::vector<qint64>{1, 2}));

        fake.on.createSpaceShares.replies([](int, qint64 id, SpaceEnum) {
            return [](qint64 id) -> QCoro::Task<std::optional<SpaceShareEntity>> {
                SpaceShareEntity s;
                s.relationId = id;
                co_return s;
            }(id);
        });
        const auto share = testkit::waitFor(p.createSpaceShares(7, 42, SpaceEnum::space_asset_video));
        QVERIFY(share);
        QCOMPARE(share->relationId, std::optional<qint64>(42));
        QCOMPARE(std::get<2>(fake.on.createSpaceShares.last()), SpaceEnum::space_asset_video);

        testkit::FakeCommonProvider& common = testkit::FakeCommonProvider::install();
        testkit::waitFor(api::find<ApiCommonProvider>()->getAppVersion(true));
        QCOMPARE(std::get<0>(common.on.getAppVersion.last()), true);
    }

    // A closed gate holds the reply until it opens; the call is recorded at once.
    void gateHoldsReply() {
        testkit::FakeCardProvider& fake = testkit::FakeCardProvider::install();
        fake.on.deleteTemplates.returns(true);
        fake.on.deleteTemplates.gate.close();
        std::optional<bool> answer;
        QCoro::Task<void> task = deleteInto(api::find<ApiCardProvider>(), &answer);
        QVERIFY(fake.on.deleteTemplates.gate.waitHeld(1));
        QCOMPARE(fake.on.deleteTemplates.count(), 1);
        QVERIFY(!answer);
        fake.on.deleteTemplates.gate.open();
        QVERIFY(QTest::qWaitFor([&] { return answer.has_value(); }));
        QCOMPARE(*answer, true);
    }
};
MIVORA_TEST(TstFakeProviders)
#include "tst_fake_providers.moc"
