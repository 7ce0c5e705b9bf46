/*
 * Runs the app version check against a local HTTP server and compares the slogan and closable flag
 * that reach the dialog hook. Each data row supplies the JSON of the answer's data field; the test
 * wraps it, serves it, points MIVORA_API_HOST at the server and records the hook's arguments. The
 * variable and the hook are process-wide, so cleanup resets both after each row.
 */
#include "../http/net_fixture.h"
#include "test_kit.h"

#include "common/api/api_common_provider.h"
#include "common/api/api_service.h"

// The version check picks the update dialog's slogan and whether it can be closed.
class TstUpdateCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        qunsetenv("MIVORA_API_HOST");
        // The test's hook captures its locals by reference, so it must not outlive the row;
        // cleanup also runs after a failed check.
        ApiCommonProvider::openUpdateDialog = nullptr;
    }

    void sloganAndClosable_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("slogan");
        QTest::addColumn<bool>("closable");
        QTest::newRow("important, not forced")
            << QByteArray(R"({"isUpdate":true,"isForceUpdate":false,"versionRating":"important"})")
            << "更好体验！请及时更新!" << false;
        // With isForceUpdate left out, the rating alone keeps the dialog from being closed.
        QTest::newRow("urgent") << QByteArray(R"({"isUpdate":true,"versionRating":"urgent"})")
                                << "紧急修复！请立即更新!" << false;
        QTest::newRow("normal, forced")
            << QByteArray(R"({"isUpdate":true,"isForceUpdate":true,"versionRating":"normal"})")
            << "全面升级！请保持更新!" << false;
        QTest::newRow("normal") << QByteArray(R"({"isUpdate":true,"versionRating":"normal"})")
                                << "全面升级！请保持更新!" << true;
        QTest::newRow("other rating, force missing")
            << QByteArray(R"({"isUpdate":true,"versionRating":"minor"})") << "全面升级！请保持更新!" << true;
    }
    void sloganAndClosable() {
        QFETCH(QByteArray, data);
        QFETCH(QString, slogan);
        QFETCH(bool, closable);
        NetEnv env;
        const std::string body = R"({"code":0,"data":)" + data.toStdString() + "}";
        TestServer server([&](const httplib::Request&, httplib::Response& res) { reply(res, 200, body); });
        qputenv("MIVORA_API_HOST", server.url().toUtf8());
        Get::put<ApiService>(std::make_unique<ApiService>());
        // Stays empty if the hook is not called, which tells that case from a wrong slogan.
        std::optional<std::pair<QString, bool>> opened;
        ApiCommonProvider::openUpdateDialog = [&](const QString& s, bool c, const AppVersionEntity&) {
            opened = std::make_pair(s, c);
        };
        testkit::waitFor(ApiService::to().commonProvider().getAppVersion());
        QVERIFY(opened.has_value());
        QCOMPARE(opened->first, slogan);
        QCOMPARE(opened->second, closable);
    }
};

MIVORA_TEST(TstUpdateCheck)
#include "tst_update_check.moc"
