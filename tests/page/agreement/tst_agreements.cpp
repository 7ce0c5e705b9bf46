/*
 * Checks which title and document each kind of agreement gets, and which links the page may
 * follow. The document host is taken from an environment variable set before each test, so the
 * expected addresses are built on a local one. A recording launcher stands in for the real one,
 * and links handed to the outside land in opened instead of starting a browser.
 */
#include "common/utils/url_launcher.h"
#include "page/agreement/agreements_logic.h"
#include "test_kit.h"

namespace {
// Writes to a list it does not own; the list has to outlive the launcher, which is why it is a
// member of the test class.
struct RecordingLauncher : UrlLauncher {
    QList<QUrl>* opened;
    explicit RecordingLauncher(QList<QUrl>* out)
        : opened(out) {}
    bool canLaunch(const QUrl&) override { return true; }
    bool launch(const QUrl& url) override {
        opened->append(url);
        return true;
    }
};
} // namespace

class TstAgreements : public QObject {
    Q_OBJECT
    QList<QUrl> opened;

private Q_SLOTS:
    void init() {
        // The trailing slash is deliberate input: the expected addresses have a single slash
        // before the file name.
        qputenv("MIVORA_DOC_HOST", "http://127.0.0.1:8787/");
        opened.clear();
        UrlLauncher::setInstance(std::make_unique<RecordingLauncher>(&opened));
    }
    void cleanup() {
        // The variable belongs to the whole process and would otherwise reach tests that run
        // later.
        qunsetenv("MIVORA_DOC_HOST");
        UrlLauncher::setInstance(nullptr);
    }

    void titleAndDocumentPerKind_data() {
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("url");
        QTest::newRow("privacy") << QVariant::fromValue(AgreementsType::privateAgreementType)
                                 << "用户协议及隐私政策"
                                 << "http://127.0.0.1:8787/privacy.html";
        QTest::newRow("service") << QVariant::fromValue(AgreementsType::serviceAgreementType) << "用户协议"
                                 << "http://127.0.0.1:8787/terms.html";
        // Shares the terms document with the service agreement; only the title differs.
        QTest::newRow("close account")
            << QVariant::fromValue(AgreementsType::closeAccountAgreementType) << "注销协议"
            << "http://127.0.0.1:8787/terms.html";
        QTest::newRow("no argument") << QVariant() << ""
                                     << "http://127.0.0.1:8787/terms.html";
        // A plain 0 is not taken for an enum value: it gives an empty title and the terms
        // document, just like no argument.
        QTest::newRow("a number") << QVariant(0) << ""
                                  << "http://127.0.0.1:8787/terms.html";
    }
    void titleAndDocumentPerKind() {
        QFETCH(QVariant, argument);
        QFETCH(QString, title);
        QFETCH(QString, url);
        AgreementsLogic logic(argument);
        logic.onInit();
        QCOMPARE(logic.state.title, title);
        QCOMPARE(logic.getURL().toString(), url);
    }

    void linksStayOnTheDocumentHost_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<bool>("external");
        QTest::newRow("document") << "http://127.0.0.1:8787/terms.html" << true << false;
        // The port is part of the match, so the same host on another port neither loads nor opens
        // outside.
        QTest::newRow("other port") << "http://127.0.0.1:9/x" << false << false;
        // An https link elsewhere is the one case handed to the launcher; plain http and other
        // schemes are dropped.
        QTest::newRow("https elsewhere") << "https://example.com/a" << false << true;
        QTest::newRow("http elsewhere") << "http://example.com/a" << false << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false << false;
        QTest::newRow("file") << "file:///etc/passwd" << false << false;
        // Host and port match, yet a user name in the address is enough to refuse it.
        QTest::newRow("user info") << "http://evil@127.0.0.1:8787/" << false << false;
    }
    void linksStayOnTheDocumentHost() {
        QFETCH(QString, url);
        QFETCH(bool, loads);
        QFETCH(bool, external);
        // The return value only says whether the page itself loads the link; the hand-over outside
        // is a side effect seen in opened.
        QCOMPARE(AgreementsLogic::acceptNavigation(QUrl(url)), loads);
        QCOMPARE(opened.size(), external ? 1 : 0);
    }
};

MIVORA_TEST(TstAgreements)
#include "tst_agreements.moc"
