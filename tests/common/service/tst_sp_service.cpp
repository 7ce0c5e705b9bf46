/*
 * Checks where SpService keeps its values and what it reads back: ordinary ones in an INI file,
 * the card draft in a file of its own, secrets in a secret store. open() builds a service on the
 * same prefs.ini and waits for its init(), so ending one service's scope and calling open() again
 * plays a restart. Several tests go around the service, either reading the files to see what
 * reached the disk or writing them first to play damaged or older data. The temporary directory
 * lives as long as the test object, so init() removes both files before each test.
 */
#include "common/service/sp_service.h"
#include "test_kit.h"
#include "test_wait.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

namespace {
// Counts writes and can play a store that never answers.
class FakeSecretStore : public MemorySecretStore {
public:
    // What load() reports; the task itself finishes at once either way.
    bool answers = true;
    QCoro::Task<bool> load(const QStringList&) override { co_return answers; }
};
} // namespace

class TstSpService : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString file() const { return dir.path() + "/prefs.ini"; }
    QString draftFile() const { return SpService::valueFilePath(file(), SpKeys::kCardEditDraft); }
    // A file that is missing or cannot be opened reads as empty, so a check that must tell the two
    // apart needs QFile::exists().
    static QByteArray readAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A draft-sized object whose text differs throughout from one made with another mark.
    static Json bigObject(char mark) {
        Json list = Json::array();
        // 4000 entries of 200 marks make 800,000 bytes of text alone, and the mark in each entry
        // lets a mix of two values show up wherever it was cut. The non-ASCII member also takes
        // UTF-8 through every path that stores the object.
        for (int i = 0; i < 4000; ++i)
            list.push_back(Json{{"id", i}, {"text", std::string(200, mark)}, {"名", "文字"}});
        return Json{{"pageType", 2}, {"data", list}};
    }
    // Each call brings an empty MemorySecretStore, so only what is in the files survives from one
    // service to the next.
    std::unique_ptr<SpService> open() {
        auto sp = std::make_unique<SpService>(std::make_unique<MemorySecretStore>(), file());
        testkit::waitFor(sp->init());
        return sp;
    }

private slots:
    void init() {
        QFile::remove(file());
        QFile::remove(draftFile());
    }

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
            // The inner scope destroys this service before the second one opens, so the values
            // below must be loaded again and cannot come from the first one's memory.
            auto sp = open();
            QVERIFY(testkit::waitFor(sp->setString("s", "文字")));
            QVERIFY(testkit::waitFor(sp->setBool("b", true)));
            QVERIFY(testkit::waitFor(sp->setInt("i", 7)));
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
        // The fraction must survive: the stored text is compared byte for byte, so 1000 in place
        // of 1000.0 would fail.
        QTest::newRow("double") << QByteArray("1000.0");
    }
    void objectsAreWrappedInObjectMember() {
        QFETCH(QByteArray, value);
        auto sp = open();
        Json v = *json::parse(value).value;
        testkit::waitFor(sp->setObject("k", v));
        QCOMPARE(sp->getObject("k"), v);
        // A separate QSettings shows the raw text under the key, for example {"object":{"a":1}}
        // for the map row.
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
            // The scope ends before the service opens because QSettings writes its pending changes
            // when destroyed.
            QSettings raw(file(), QSettings::IniFormat);
            raw.setValue("k", stored);
        }
        auto sp = open();
        QVERIFY(sp->getObject("k").is_null());
        QCOMPARE(sp->getInt("k"), 0);
        // Asking with true shows that the caller's default comes back, not just a plain false.
        QCOMPARE(sp->getBool("k", true), true);
    }

    void corruptFileStartsWithDefaults() {
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The length is explicit because the data starts with a NUL byte, where a C string would
        // end; 30 counts every byte up to the last newline.
        f.write("\x00\xff[[[=\n\x01garbage=\"unterminated\n", 30);
        f.close();
        auto sp = open();
        QCOMPARE(sp->getString("kUserInfo"), QString());
        QVERIFY(sp->getObject("kUserInfo").is_null());
    }

    void largeValueLivesInItsOwnFile() {
        const Json draft = bigObject('a');
        {
            auto sp = open();
            QVERIFY(testkit::waitFor(sp->setInt("i", 3)));
            QVERIFY(testkit::waitFor(sp->setObject(SpKeys::kCardEditDraft, draft)));
            QVERIFY(sp->contains(SpKeys::kCardEditDraft));
        }
        // The INI file must not even name the key, while the value file holds the same
        // {"object":...} text that other objects get inside the INI file.
        QVERIFY(!readAll(file()).contains("kCardEditDraft"));
        QCOMPARE(readAll(draftFile()), json::dump(Json{{"object", draft}}));
        auto sp = open();
        QCOMPARE(sp->getObject(SpKeys::kCardEditDraft), draft);
        // getString() on this key gives the whole stored text, wrapper included.
        QCOMPARE(sp->getString(SpKeys::kCardEditDraft).toUtf8(), readAll(draftFile()));
        QCOMPARE(sp->getInt("i"), 3);
        QVERIFY(testkit::waitFor(sp->remove(SpKeys::kCardEditDraft)));
        QVERIFY(!QFile::exists(draftFile()));
        QVERIFY(!sp->contains(SpKeys::kCardEditDraft));
        QVERIFY(sp->getObject(SpKeys::kCardEditDraft).is_null());
        QCOMPARE(sp->getString(SpKeys::kCardEditDraft), QString());
        // Removing the draft leaves the ordinary keys alone.
        QCOMPARE(sp->getInt("i"), 3);
    }

    // A draft stored inside the INI file by an earlier version is read once and moved; a value
    // file written after the INI file's last change is newer and stays.
    void draftLeftInTheIniMovesToItsOwnFile_data() {
        QTest::addColumn<bool>("newerFile");
        QTest::newRow("ini only") << false;
        QTest::newRow("newer file beside") << true;
    }
    void draftLeftInTheIniMovesToItsOwnFile() {
        QFETCH(bool, newerFile);
        const QString old = QString::fromUtf8(json::dump(Json{{"object", bigObject('o')}}));
        {
            // Closed before the value file is made, so the INI file is on disk and has its
            // modification time when that time is read below.
            QSettings raw(file(), QSettings::IniFormat);
            raw.setValue(SpKeys::kCardEditDraft, old);
            // An unrelated key that has to stay in the INI file when the draft moves out.
            raw.setValue("kThemeColorIndex", "2");
        }
        const QByteArray newer = json::dump(Json{{"object", bigObject('n')}});
        if (newerFile) {
            QVERIFY(SpService::writeValueFile(draftFile(), newer));
            QFile f(draftFile());
            // ReadWrite keeps the content just written; WriteOnly alone would truncate it before
            // the time is set.
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Two writes in quick succession can get the same time stamp, so the value file is set
            // five seconds ahead to make it clearly newer.
            QVERIFY(f.setFileTime(QFileInfo(file()).lastModified().addSecs(5),
                                  QFileDevice::FileModificationTime));
        }
        const QByteArray expected = newerFile ? newer : old.toUtf8();
        {
            auto sp = open();
            QCOMPARE(sp->getString(SpKeys::kCardEditDraft).toUtf8(), expected);
            QCOMPARE(sp->getInt("kThemeColorIndex"), 2);
        }
        QSettings raw(file(), QSettings::IniFormat);
        // The key leaves the INI file in both rows, also when its value lost to the newer file.
        QVERIFY(!raw.contains(SpKeys::kCardEditDraft));
        QCOMPARE(raw.value("kThemeColorIndex").toString(), QString("2"));
        QCOMPARE(readAll(draftFile()), expected);
        auto sp = open(); // moved once: a second start reads the file alone
        QCOMPARE(sp->getString(SpKeys::kCardEditDraft).toUtf8(), expected);
    }

    // A reader (or the next start after a crash mid-write) sees one whole value, never a mix.
    void aReaderSeesTheOldOrTheNewValueNeverATornOne() {
        const QByteArray a = json::dump(Json{{"object", bigObject('a')}});
        const QByteArray b = json::dump(Json{{"object", bigObject('b')}});
        // Written before the thread starts, so the reader finds a whole value from its first pass.
        QVERIFY(SpService::writeValueFile(draftFile(), a));
        std::atomic<bool> done = false;
        std::thread writer([&] {
            // Even passes write b and odd ones write a, so the last pass, i = 39, leaves a, which
            // the check after the join expects.
            for (int i = 0; i < 40; ++i)
                SpService::writeValueFile(draftFile(), i % 2 ? a : b);
            done = true;
        });
        int reads = 0;
        // Mismatches are only counted while the writer runs. A failing QCOMPARE returns from the
        // function, and destroying a thread that is not yet joined would end the whole process.
        int torn = 0;
        while (!done) {
            const QByteArray seen = readAll(draftFile());
            // Adds 1 when the content is neither value; an empty read, as from a file missing for
            // a moment, counts too.
            torn += seen != a && seen != b;
            ++reads;
        }
        writer.join();
        QCOMPARE(torn, 0);
        // Without at least one read during the writes, a torn count of 0 would prove nothing.
        QVERIFY(reads > 0);
        QCOMPARE(readAll(draftFile()), a);
        // no half-written copy left behind
        QCOMPARE(QDir(dir.path()).entryList({"prefs.kCardEditDraft*"}, QDir::Files),
                 QStringList{QFileInfo(draftFile()).fileName()});
    }

    void secretsNeverReachThePreferencesFile() {
        auto sp = open();
        testkit::waitFor(sp->setString(SpKeys::kAppToken, "secret-token"));
        testkit::waitFor(sp->setString(SpKeys::kAppCookie, "c=1"));
        QCOMPARE(sp->getString(SpKeys::kAppToken), QString("secret-token"));
        QFile f(file());
        // The service may not have created the file at all, which is as good as a file without the
        // token.
        QVERIFY(!f.exists() || (f.open(QIODevice::ReadOnly) && !f.readAll().contains("secret-token")));
        testkit::waitFor(sp->remove(SpKeys::kAppToken));
        QCOMPARE(sp->getString(SpKeys::kAppToken), QString());
    }

    void storeThatDoesNotAnswerKeepsSecretsInMemory() {
        auto store = std::make_unique<FakeSecretStore>();
        store->answers = false;
        // Built directly because open() supplies a store that is not this fake.
        SpService sp(std::move(store), file());
        testkit::waitFor(sp.init());
        testkit::waitFor(sp.setString(SpKeys::kAppToken, "t"));
        QCOMPARE(sp.getString(SpKeys::kAppToken), QString("t"));
    }

    void keychainFallsBackToMemoryWhenUnavailable() {
        // no credential service runs under the test: the store must still work for this run
        KeychainSecretStore store("mivora-test", 2000);
        // The result is not checked, since the store has to work for this run whatever load()
        // reports.
        testkit::waitFor(store.load({"kAppToken"}));
        testkit::waitFor(store.write("kAppToken", "abc"));
        QCOMPARE(store.read("kAppToken").value_or(QString()), QString("abc"));
        testkit::waitFor(store.remove("kAppToken"));
        // read() returns an optional, so a removed key has no value at all, which differs from an
        // empty string.
        QVERIFY(!store.read("kAppToken"));
    }
};
MIVORA_TEST(TstSpService)
#include "tst_sp_service.moc"
