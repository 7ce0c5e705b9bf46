#include "common/service/sp_service.h"
#include "test_kit.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

namespace {
// Counts writes and can play a store that never answers.
class FakeSecretStore : public MemorySecretStore {
public:
    bool answers = true;
    QCoro::Task<bool> load(const QStringList&) override { co_return answers; }
};
} // namespace

class TstSpService : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString file() const { return dir.path() + "/prefs.ini"; }
    std::unique_ptr<SpService> open() {
        auto sp = std::make_unique<SpService>(std::make_unique<MemorySecretStore>(), file());
        QCoro::waitFor(sp->init());
        return sp;
    }

private slots:
    void init() { QFile::remove(file()); }

    void missingKeysReadAsDefaults() {
        auto sp = open();
        QCOMPARE(sp->getString("nothing"), QString());
        QCOMPARE(sp->getInt("nothing"), 0);
        QCOMPARE(sp->getBool("nothing"), false);
        QCOMPARE(sp->getBool("nothing", true), true);
        QVERIFY(sp->getObject("nothing").is_null());
    }

    void typedValuesSurviveAReopen() {
        {
            auto sp = open();
            QVERIFY(QCoro::waitFor(sp->setString("s", "文字")));
            QVERIFY(QCoro::waitFor(sp->setBool("b", true)));
            QVERIFY(QCoro::waitFor(sp->setInt("i", 7)));
        }
        auto sp = open();
        QCOMPARE(sp->getString("s"), QString("文字"));
        QCOMPARE(sp->getBool("b"), true);
        QCOMPARE(sp->getInt("i"), 7);
    }

    void objectsAreWrappedInObjectMember_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("map") << QByteArray(R"({"a":1})");
        QTest::newRow("list") << QByteArray("[1,2]");
        QTest::newRow("text") << QByteArray(R"("x")");
        QTest::newRow("double") << QByteArray("1000.0");
    }
    void objectsAreWrappedInObjectMember() {
        QFETCH(QByteArray, value);
        auto sp = open();
        Json v = *json::parse(value).value;
        QCoro::waitFor(sp->setObject("k", v));
        QCOMPARE(sp->getObject("k"), v);
        QSettings raw(file(), QSettings::IniFormat);
        QCOMPARE(raw.value("k").toString().toUtf8(), QByteArray(R"({"object":)") + value + "}");
    }

    void wrongFormsReadAsDefaults_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not json") << "{oops";
        QTest::newRow("no object member") << R"({"other":1})";
        QTest::newRow("a list") << "[1]";
        QTest::newRow("text") << "abc";
    }
    void wrongFormsReadAsDefaults() {
        QFETCH(QString, stored);
        {
            QSettings raw(file(), QSettings::IniFormat);
            raw.setValue("k", stored);
        }
        auto sp = open();
        QVERIFY(sp->getObject("k").is_null());
        QCOMPARE(sp->getInt("k"), 0);
        QCOMPARE(sp->getBool("k", true), true);
    }

    void corruptFileStartsWithDefaults() {
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\x00\xff[[[=\n\x01garbage=\"unterminated\n", 30);
        f.close();
        auto sp = open();
        QCOMPARE(sp->getString("kUserInfo"), QString());
        QVERIFY(sp->getObject("kUserInfo").is_null());
    }

    void secretsNeverReachThePreferencesFile() {
        auto sp = open();
        QCoro::waitFor(sp->setString(SpKeys::kAppToken, "secret-token"));
        QCoro::waitFor(sp->setString(SpKeys::kAppCookie, "c=1"));
        QCOMPARE(sp->getString(SpKeys::kAppToken), QString("secret-token"));
        QFile f(file());
        QVERIFY(!f.exists() || (f.open(QIODevice::ReadOnly) && !f.readAll().contains("secret-token")));
        QCoro::waitFor(sp->remove(SpKeys::kAppToken));
        QCOMPARE(sp->getString(SpKeys::kAppToken), QString());
    }

    void storeThatDoesNotAnswerKeepsSecretsInMemory() {
        auto store = std::make_unique<FakeSecretStore>();
        store->answers = false;
        SpService sp(std::move(store), file());
        QCoro::waitFor(sp.init());
        QCoro::waitFor(sp.setString(SpKeys::kAppToken, "t"));
        QCOMPARE(sp.getString(SpKeys::kAppToken), QString("t"));
    }

    void keychainFallsBackToMemoryWhenUnavailable() {
        // no credential service runs under the test: the store must still work for this run
        KeychainSecretStore store("mivora-test", 2000);
        QCoro::waitFor(store.load({"kAppToken"}));
        QCoro::waitFor(store.write("kAppToken", "abc"));
        QCOMPARE(store.read("kAppToken").value_or(QString()), QString("abc"));
        QCoro::waitFor(store.remove("kAppToken"));
        QVERIFY(!store.read("kAppToken"));
    }
};
MIVORA_TEST(TstSpService)
#include "tst_sp_service.moc"
