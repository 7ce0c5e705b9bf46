// Saving a seed template into the space of the real stand-in service: the cover and the record
// land, the draft goes only after success, and a PNG of the card has its own size.
#include "app_session.h"
#include "common/http/net_fixture.h"
#include "page/module/vuvorozo/logic/desk_harness.h"
#include "service_process.h"
#include "test_kit.h"

#include "common/api/api_service.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/tabbar/tabbar_home/api/api_card_provider.h"

#include <QImage>

using namespace desktest;

class TstCardSaveStandIn : public QObject {
    Q_OBJECT
    testkit::ServiceProcess m_service;

    // The app's own services, except leaving the route, waiting and the save dialog.
    static EditorSaveActions standInDeps(std::vector<QVariant>& closes, QByteArray& png) {
        EditorSaveActions d;
        d.close = [&closes](QVariant r) { closes.push_back(r); };
        d.wait = [](int) -> QCoro::Task<void> { co_return; };
        d.savePng = [&png](QByteArray bytes) -> QCoro::Task<QString> {
            png = bytes;
            co_return QStringLiteral("/home/user/Downloads/card.png");
        };
        d.checkStoragePermission = [] { return true; };
        return d;
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        MIVORA_START_STAND_IN(m_service);
    }
    void cleanupTestCase() { testkit::unpointApp(); }

    void aSeedTemplateIsSavedToTheSpaceThenUpdated() {
        const std::string token = m_service.login("13600000091");
        QVERIFY(!token.empty());
        NetEnv env(QString::fromStdString(token));
        Get::put<ApiService>(std::make_unique<ApiService>());
        GlobalBloc::to().state().isLogin.set(true);
        // stored keys carry the user's id
        GlobalBloc::to().state().userInfo.set(
            UserModelEntity::fromJson(m_service.api("GET", "/v1/users/me", nullptr, token).data()));

        Json query = Json::object();
        query["offset"] = 1;
        query["limit"] = 5;
        query["type"] = "card";
        const auto page = testkit::waitFor(ApiService::to().cardProvider().getTemplatesList(query));
        QVERIFY(page && page->list && !page->list->empty());
        const auto seed = testkit::waitFor(
            ApiService::to().cardProvider().getTemplateDetail(page->list->front().id.value_or(0)));
        QVERIFY(seed && seed->structureData);

        std::vector<QVariant> closes;
        QByteArray png;
        EditHarness h(QVariant::fromValue(*seed));
        h.logic->commandServices = CardCommandActions{};
        h.logic->saveDeps = standInDeps(closes, png);
        h.save.removeProviders(); // the real service answers
        testkit::waitFor(SpService::to().setString(SpKeys::kCardEditDraft, QStringLiteral("{}")));
        testkit::waitFor(h.logic->saveDraft());
        QVERIFY2(h.toasts.contains("保存草稿成功"), qPrintable(h.toasts.join(',') + env.toasts.join(',')));
        QVERIFY(closes.empty()); // a card from a template stays open
        QTRY_VERIFY(SpService::to().getString(SpKeys::kCardEditDraft).isEmpty());

        Json list = Json::object();
        list["offset"] = 1;
        list["limit"] = 50;
        list["collectionId"] = -1;
        const auto saved = testkit::waitFor(ApiService::to().spaceProvider().getSpacesList(list));
        QVERIFY(saved && saved->list && !saved->list->empty());
        qint64 id = 0;
        for (const SpaceEntity& e : *saved->list)
            id = std::max(id, e.id.value_or(0));
        const auto record = testkit::waitFor(ApiService::to().spaceProvider().getSpaces(id));
        QVERIFY(record && record->structureData);
        QCOMPARE(record->structureData->widgets.size(), seed->structureData->widgets.size());
        QVERIFY(!record->thumbnailUrl.value_or(QString()).isEmpty());

        // the saved work opened again: an update closes the editor with the record
        EditHarness again(QVariant::fromValue(*record));
        again.logic->commandServices = CardCommandActions{};
        again.logic->saveDeps = standInDeps(closes, png);
        again.save.removeProviders(); // the real service answers
        testkit::waitFor(again.logic->saveDraft());
        QCOMPARE(closes.size(), std::size_t(1));
        QCOMPARE(closes[0].value<SpaceDetailEntity>().id, std::optional<qint64>(id));

        // the PNG of the seed has the card's own size
        testkit::waitFor(again.logic->exportImage(true));
        const QImage image = QImage::fromData(png, "PNG");
        QCOMPARE(image.size(), QSize(qRound(record->structureData->width * 1.5),
                                     qRound(record->structureData->height * 1.5)));

        // a record of another user: the service refuses, the draft stays
        SpaceDetailEntity foreign = *record;
        foreign.id = 999999;
        EditHarness refused(QVariant::fromValue(foreign));
        refused.logic->commandServices = CardCommandActions{};
        refused.logic->saveDeps = standInDeps(closes, png);
        refused.save.removeProviders(); // the real service answers
        testkit::waitFor(SpService::to().setString(SpKeys::kCardEditDraft, QStringLiteral("{}")));
        testkit::waitFor(refused.logic->saveDraft());
        QCOMPARE(closes.size(), std::size_t(1));
        QVERIFY(!refused.toasts.contains("保存草稿成功"));
        QCOMPARE(SpService::to().getString(SpKeys::kCardEditDraft), QString("{}"));
        Get::removeAll();
    }
};

MIVORA_TEST(TstCardSaveStandIn)
#include "tst_card_save_standin.moc"
