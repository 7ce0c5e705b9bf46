/*
 * Checks how links are opened and how content is shared to WeChat, without starting a browser or
 * an app. Before a test function or data row runs, init() installs a fake launcher, a fake WeChat
 * SDK and a toast hook, and puts the ids and the website address into the environment. The tests
 * then call the static entry points of CommonUtils and WXShareUtil and look at what the fakes
 * recorded. cleanup() takes the fakes and the hook out again, so no recorded state passes from one
 * test to the next.
 */
#include "common/http/ui_hooks.h"
#include "common/utils/common_utils.h"
#include "common/utils/url_launcher.h"
#include "common/utils/wx_share_util.h"
#include "test_kit.h"

#include <QSet>

namespace {
// Opens nothing: records what it was asked to open; "installed" schemes and pages can be opened.
class FakeLauncher : public UrlLauncher {
public:
    // Starts with web links only, which stands for a machine with no profile app installed; a test
    // inserts a scheme to "install" its app.
    QSet<QString> handled{QStringLiteral("https")};
    bool failLaunch = false;
    QList<QUrl> launched;
    bool canLaunch(const QUrl& url) override { return isAllowed(url) && handled.contains(url.scheme()); }
    // Does not look at handled, so an allowed scheme launches even when canLaunch() would refuse
    // it. A refused or failed launch returns before the append, so launched holds successes only.
    bool launch(const QUrl& url) override {
        if (!isAllowed(url) || failLaunch)
            return false;
        launched << url;
        return true;
    }
};

class FakeSdk : public WeChatSdk {
public:
    bool installed = false;
    QStringList calls;
    bool isWXAppInstalled() override { return installed; }
    // The call is flattened to one line of text so that a test can compare it. compress is a bool
    // and prints as 1 or 0, and a missing thumbnail prints as "-".
    void shareImage(const QString& source, const QString& suffix, const QString& thumb, const QString&,
                    WeChatScene scene, bool compress) override {
        calls << QStringLiteral("image %1 %2 %3 %4 %5")
                     .arg(source, suffix, thumb.isEmpty() ? "-" : "thumb")
                     .arg(scene == WeChatScene::session ? "session" : "timeline")
                     .arg(compress);
    }
    void shareText(const QString& text, const QString&, const QString&, WeChatScene scene) override {
        calls << QStringLiteral("text %1 %2")
                     .arg(text)
                     .arg(scene == WeChatScene::timeline ? "timeline" : "session");
    }
    bool openCustomerServiceChat(const QString&, const QString&) override {
        calls << QStringLiteral("chat");
        return true;
    }
};
} // namespace

class TstLinks : public QObject {
    Q_OBJECT
    FakeLauncher* m_launcher = nullptr;
    // Borrowed, like m_launcher: init() moves the owning pointer into setInstance(), so neither
    // may be deleted here or used after cleanup().
    FakeSdk* m_sdk = nullptr;
    QStringList m_toasts;

private Q_SLOTS:
    void init() {
        auto l = std::make_unique<FakeLauncher>();
        // The raw pointer has to be taken before the move, because l is empty afterwards.
        m_launcher = l.get();
        UrlLauncher::setInstance(std::move(l));
        auto s = std::make_unique<FakeSdk>();
        m_sdk = s.get();
        WeChatSdk::setInstance(std::move(s));
        m_toasts.clear();
        // The hook captures this, so it must not outlive the test object; cleanup() resets it.
        UiHooks::showToast = [this](const QString& t) { m_toasts << t; };
        qputenv("MIVORA_DOUYIN_ID", "123456");
        qputenv("MIVORA_KUAISHOU_ID", "ks_id");
        qputenv("MIVORA_XIAOHONGSHU_ID", "xhs id");
        qputenv("MIVORA_OFFICIAL_WEBSITE", "https://site.example/");
    }
    // The environment variables stay set. A test may change them, since init() writes the four
    // values again before the next one.
    void cleanup() {
        UrlLauncher::setInstance(nullptr);
        WeChatSdk::setInstance(nullptr);
        UiHooks::showToast = nullptr;
    }

    void onlyHttpsAndTheProfileAppsAreAllowed_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://www.example.com/a?b=1" << true;
        QTest::newRow("douyin app") << "snssdk1128://user/profile/1" << true;
        QTest::newRow("kuaishou app") << "kwai://profile/x" << true;
        QTest::newRow("xiaohongshu app") << "xhsdiscover://user/x" << true;
        QTest::newRow("http") << "http://www.example.com" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("https without host") << "https:///path" << false;
        QTest::newRow("custom app") << "ms-settings:privacy" << false;
    }
    void onlyHttpsAndTheProfileAppsAreAllowed() {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(UrlLauncher::isAllowed(QUrl(url)), allowed);
        // The app rows return true here although handled holds only "https", because the fake's
        // launch() checks just the allow list.
        QCOMPARE(UrlLauncher::instance().launch(QUrl(url)), allowed);
        DesktopUrlLauncher desktop;
        // the desktop opens web pages only: it never runs another scheme's handler
        QCOMPARE(desktop.canLaunch(QUrl(url)), allowed && url.startsWith("https"));
    }

    void weMediaOpensTheFirstLinkThatCanBeOpened() {
        // no app installed: the Douyin web page
        QVERIFY(CommonUtils::openWeMediaApp());
        QCOMPARE(m_launcher->launched,
                 QList<QUrl>{QUrl("https://www.douyin.com/user/123456?from_tab_name=main")});
        // the Kuaishou app installed: its profile
        m_launcher->launched.clear();
        // "https" stays handled, so this also proves that the Kuaishou app link is tried before
        // the Douyin web page that won above.
        m_launcher->handled.insert("kwai");
        QVERIFY(CommonUtils::openWeMediaApp());
        QCOMPARE(m_launcher->launched, QList<QUrl>{QUrl("kwai://profile/ks_id")});
        // nothing can be opened: nothing happens
        m_launcher->launched.clear();
        // Removes "https" too, which leaves no web page to fall back on.
        m_launcher->handled.clear();
        QVERIFY(!CommonUtils::openWeMediaApp());
        QVERIFY(m_launcher->launched.isEmpty());
    }

    // The result is an optional error text: nullopt means the page was opened, a string says what
    // failed.
    void officialWebsiteReportsAFailure() {
        QCOMPARE(CommonUtils::openOfficialWebsite(), std::nullopt);
        QCOMPARE(m_launcher->launched, QList<QUrl>{QUrl("https://site.example/")});
        m_launcher->failLaunch = true;
        QCOMPARE(CommonUtils::openOfficialWebsite(),
                 std::optional<QString>("Could not launch https://site.example/"));
        // a site set to another scheme is not opened
        m_launcher->failLaunch = false;
        // failLaunch is off again by now, so the error below can only come from the refused scheme
        // and not from a simulated failure.
        qputenv("MIVORA_OFFICIAL_WEBSITE", "file:///tmp/x.html");
        QVERIFY(CommonUtils::openOfficialWebsite().has_value());
        // Still the one entry from the first call; the two failed attempts added nothing.
        QCOMPARE(m_launcher->launched.size(), 1);
    }

    void sharingNeedsWeChat() {
        WXShareUtil::shareImage(WeChatScene::session, "a/b.png");
        WXShareUtil::shareWords("hello");
        // One toast for the image and one for the words: a missing WeChat is reported per call,
        // and the SDK is not asked to share.
        QCOMPARE(m_toasts, (QStringList{"请先安装微信", "请先安装微信"}));
        QVERIFY(m_sdk->calls.isEmpty());
        m_sdk->installed = true;
        WXShareUtil::shareWords("hello");
        WXShareUtil::shareImage(WeChatScene::timeline, "a/b.png");
        QCOMPARE(m_sdk->calls.size(), 2);
        // shareWords() was given no scene, so this pins the timeline as its default.
        QCOMPARE(m_sdk->calls[0], QStringLiteral("text hello timeline"));
        QVERIFY(m_sdk->calls[1].startsWith("image "));
        // The suffix "png" comes from the file name, a thumbnail was supplied and compression is
        // on. Only the start and the end of the line are compared, which leaves the source text
        // itself unchecked.
        QVERIFY(m_sdk->calls[1].contains(" png thumb timeline 1"));
        // the layer of this desktop answers "not installed"
        NoWeChatSdk none;
        QVERIFY(!none.isWXAppInstalled());
    }
};

MIVORA_TEST(TstLinks)
#include "tst_links.moc"
