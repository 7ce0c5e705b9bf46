// The catalogue and the cloud space against the real stand-in service: list the templates, save a
// work, rename it from a list (no document held) and delete it.
#include "../http/net_fixture.h"
#include "app_session.h"
#include "service_process.h"
#include "test_kit.h"

#include "common/api/api_service.h"
#include "page/module/space/api/api_space_provider.h"
#include "page/tabbar/tabbar_home/api/api_card_provider.h"

// The service process and one login are shared by the whole class, while each test sets up its own
// NetEnv and ApiService and cleanup() points the app away again.
class TstApiServiceSmoke : public QObject {
    Q_OBJECT

    testkit::ServiceProcess m_service;
    // Used twice: for the direct probes and as the login of the app's NetEnv.
    std::string m_token;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_service.start());
        m_token = m_service.login("13600000041");
        QVERIFY(!m_token.empty());
    }
    void cleanupTestCase() { m_service.stop(); }
    void cleanup() { testkit::unpointApp(); }

    void catalogueAndWorkRoundTrip() {
        // The probes go straight to the service, before the app is set up. Only a 404 skips the
        // test; other statuses let it run on, so a broken endpoint shows up as a failure below.
        for (const char* probe : {"/v1/templates?offset=1&limit=1", "/v1/space_templates?offset=1&limit=1"}) {
            const testkit::Reply r = m_service.api("GET", probe, nullptr, m_token);
            if (r.status == 404)
                QSKIP(qPrintable(QStringLiteral("the stand-in service does not serve %1 yet (404)")
                                     .arg(QString::fromLatin1(probe))));
        }

        // Login, then address, then service: the new ApiService finds both in place.
        NetEnv env(QString::fromStdString(m_token));
        testkit::pointAppAt(m_service);
        Get::put<ApiService>(std::make_unique<ApiService>());
        ApiCardProvider& card = ApiService::to().cardProvider();
        ApiSpaceProvider& space = ApiService::to().spaceProvider();

        Json query = Json::object();
        query["offset"] = 1;
        query["limit"] = 10;
        const auto page = testkit::waitFor(card.getTemplatesList(query));
        QVERIFY2(page && page->list, "the template list did not read");

        // A work from the first template, or from a blank card when the catalogue is empty.
        CardTemplateEntity doc;
        // The blank card's size, kept when the catalogue is empty, its first entry has no id or
        // the detail carries no document.
        doc.width = 750;
        doc.height = 1334;
        qint64 templateId = 0;
        TemplateType type = TemplateType::card;
        if (!page->list->empty() && page->list->front().id) {
            const auto detail = testkit::waitFor(card.getTemplateDetail(*page->list->front().id));
            QVERIFY2(detail, "the template detail did not read");
            if (detail->structureData)
                doc = *detail->structureData;
            // Taken even when the detail has no document, so a blank card can still be saved under
            // a template's id and type.
            templateId = detail->id.value_or(0);
            type = detail->type.value_or(TemplateType::card);
        }
        const auto saved = testkit::waitFor(space.createSpaces(
            -1, templateId, type, QStringLiteral("cover.png"), QString(), doc.width, doc.height, doc));
        QVERIFY2(saved && saved->id, "the work was not saved");
        const qint64 id = *saved->id;

        // Sends no document and a size of 0 by 0. The checks after the reread make sure that this
        // changes the title alone and leaves the stored width and widget count as they were saved.
        const auto renamed = testkit::waitFor(
            space.updateSpaces(id, std::nullopt, QString(), QStringLiteral("改名作品"), 0, 0));
        QVERIFY2(renamed, "the rename failed");
        const auto reread = testkit::waitFor(space.getSpaces(id));
        QVERIFY(reread && reread->structureData);
        QCOMPARE(reread->title, std::optional<QString>(QStringLiteral("改名作品")));
        QCOMPARE(reread->structureData->width, doc.width);
        QCOMPARE(reread->structureData->widgets.size(), doc.widgets.size());

        QVERIFY(testkit::waitFor(space.deleteSpaces({id})));
        // A deleted work must read as no value, which is what proves the deletion beyond its own
        // answer.
        QVERIFY(!testkit::waitFor(space.getSpaces(id)));
        // Counts over all calls above, the failing reread included: each loading display shown
        // must have been dismissed.
        QCOMPARE(env.loadingShown, env.loadingDismissed);
    }
};

MIVORA_TEST(TstApiServiceSmoke)
#include "tst_api_service_smoke.moc"
