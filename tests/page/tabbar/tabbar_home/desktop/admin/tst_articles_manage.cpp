/*
 * Drives the article management logic, and at the end its page, against a fake community provider
 * and fake window actions. FakeArticles records the requests and toasts and decides the answers;
 * make() fills its first page, builds the logic on it and waits for the first load. From there a
 * test sets a link, checks it to get a preview, publishes or deletes, and compares the ids left in
 * the list. Coroutines that are awaited go through settle(), while deletes and clicks are started
 * and then polled. The provider is registered globally in Get, so init() empties that registry
 * before each test.
 */
#include "test_kit.h"

#include "fake_community_provider.h"
#include "gate.h"
#include "page/tabbar/tabbar_home/desktop/articles_manage_desktop/article_link.h"
#include "page/tabbar/tabbar_home/desktop/articles_manage_desktop/articles_manage_desktop_page.h"
#include "widget/ui_button.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QScopeGuard>

namespace {
// Without a url the link is derived from the id. The title carries markup on purpose, so the page
// test can check that it is shown as plain text.
MomentArticlesEntity article(qint64 id, const QString& url = {}) {
    MomentArticlesEntity a;
    a.id = id;
    a.articleTitle = QStringLiteral("<b>标题 %1</b>").arg(id);
    a.articleUrl = url.isEmpty() ? QStringLiteral("https://mp.example.com/s/%1").arg(id) : url;
    a.authorName = QStringLiteral("作者");
    return a;
}

// The community provider and the window as the page sees them; a delete waits while its gate is closed.
struct FakeArticles {
    // The raw query of each page request, kept so a test can check which offset and limit were
    // sent.
    QList<Json> pageRequests;
    QStringList checks;
    // The link and the redirect flag, as they arrived in the publish request.
    QList<std::pair<QString, bool>> publishes;
    QList<qint64> deletes;
    QStringList toasts;
    QStringList launched;
    // Shows minus dismissals: back at 0 means that each loading display was closed again, on
    // failing paths too.
    int loading = 0;
    std::optional<QString> clipboard;
    std::function<void()> confirm; // the open dialog's "删除"
    int dialogs = 0;
    bool deleteAnswer = true;
    testkit::Gate deleteGate; // closed: the delete waits until it opens
    // Starts well above the ids 1 to 13 that the tests use, so a published article is easy to tell
    // from a loaded one.
    qint64 nextId = 100;
    // pages by offset
    std::map<qint64, std::vector<MomentArticlesEntity>> pages;
    // The total reported with each page, set apart from the pages so that a test can announce more
    // articles than it has listed.
    qint64 total = 0;

    // The window's side; the requests go to a fake community provider put in Get here.
    ArticlesManageActions deps() {
        // The handlers below capture this, so the FakeArticles object has to outlive the logic
        // that uses them; the tests declare it first for that reason.
        testkit::FakeCommunityProvider& api = testkit::FakeCommunityProvider::install();
        api.on.getMomentArticles.replies(
            [this](Json q) -> QCoro::Task<std::optional<PagingData<MomentArticlesEntity>>> {
                pageRequests << q;
                PagingData<MomentArticlesEntity> page;
                // The offset is used as a page number starting at 1. A page that no test filled
                // comes back as an empty list.
                page.list = pages[q.value("offset", qint64(1))];
                page.total = total;
                co_return page;
            });
        api.on.checkMomentArticles.replies(
            [this](QString url) -> QCoro::Task<std::optional<MomentArticlesEntity>> {
                checks << url;
                // Any link containing "fail" gets no article, which is how a test provokes a
                // failed check.
                if (url.contains(QLatin1String("fail")))
                    co_return std::nullopt;
                // The suffix makes the checked link differ from the typed one, so a test can tell
                // which of them is published. The id is removed because a checked article is not
                // published yet.
                MomentArticlesEntity a = article(0, url + QStringLiteral("?checked"));
                a.id.reset();
                co_return a;
            });
        api.on.publishMomentArticles.replies(
            [this](QString url, bool redirect) -> QCoro::Task<std::optional<MomentArticlesEntity>> {
                publishes << std::make_pair(url, redirect);
                if (url.isEmpty())
                    co_return std::nullopt; // the service refuses a link it did not check
                co_return article(nextId++, url);
            });
        api.on.deleteMomentArticles.replies([this](qint64 id) -> QCoro::Task<bool> {
            deletes << id;
            // The answer is taken when the request arrives, so changing deleteAnswer while the
            // gate holds the request has no effect on it.
            const bool answer = deleteAnswer;
            if (!deleteGate.isOpen())
                co_await deleteGate.pass();
            co_return answer;
        });
        ArticlesManageActions d;
        d.toast = [this](const QString& t) { toasts << t; };
        d.showLoading = [this] { ++loading; };
        d.dismissLoading = [this] { --loading; };
        d.clipboardText = [this] { return clipboard; };
        // Only stores the confirmation. A test presses "删除" by calling confirm(), and leaving it
        // uncalled stands for "取消".
        d.confirmDelete = [this](std::function<void()> onConfirm) {
            ++dialogs;
            confirm = std::move(onConfirm);
        };
        d.launchUrl = [this](const QString& link) {
            launched << link;
            return link.startsWith(QLatin1String("https://"));
        };
        return d;
    }
};

QList<qint64> ids(ArticlesManageDesktopLogic& logic) {
    QList<qint64> out;
    for (const auto& a : logic.state().list.value())
        out << a.id.value_or(-1);
    return out;
}

// Runs a coroutine to its end from a plain test function: it is started detached, and QTRY_VERIFY
// keeps the event loop turning until done is set.
void settle(std::function<QCoro::Task<void>()> make) {
    bool done = false;
    // Kept as a named local because a coroutine lambda reads its captures from the lambda object,
    // which must still exist when the coroutine resumes.
    auto run = [&]() -> QCoro::Task<void> {
        co_await make();
        done = true;
    };
    startDetached(run(), QStringLiteral("test"));
    QTRY_VERIFY(done);
}
} // namespace

class TstArticlesManage : public QObject {
    Q_OBJECT

    std::unique_ptr<ArticlesManageDesktopLogic> make(FakeArticles& fake, int count = 5, int total = 0) {
        // Lists articles 1 to count on page 1. A total above count tells the logic that more pages
        // follow; 0 means the listed ones are all there is.
        for (int i = 1; i <= count; ++i)
            fake.pages[1].push_back(article(i));
        fake.total = total > 0 ? total : count;
        auto logic = std::make_unique<ArticlesManageDesktopLogic>(fake.deps());
        logic->onInit();
        settle([&] { return logic->refreshData(); });
        return logic;
    }

private slots:
    // Drops the provider of the previous test, whose handlers point to a FakeArticles object that
    // no longer exists.
    void init() { Get::removeAll(); }

    // The whole text has to match, so a leading space or a trailing line break is enough to refuse
    // it. The scheme may be missing or in any case, but if given it must be a web or ftp one.
    void linkTest_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("word") << "abc" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("path with _ and -") << "https://mp.example.com/s/a_b-1" << true;
        QTest::newRow("upper scheme, two ports") << "HTTP://a1.example.cn:8080:9090/x" << true;
        QTest::newRow("host starts with -") << "https://-a.example.com" << false;
        QTest::newRow("digit in top level") << "https://example.c0m" << false;
        QTest::newRow("space in path") << "https://example.com/a b" << false;
        QTest::newRow("no scheme") << "www.example.com" << true;
        QTest::newRow("ftps") << "FtPs://files.example.org/" << true;
        QTest::newRow("other scheme") << "javascript://example.com" << false;
        QTest::newRow("port of six digits") << "https://example.com:123456" << false;
        QTest::newRow("double slash") << "https://example.com//x" << false;
        QTest::newRow("leading space") << " https://example.com" << false;
        QTest::newRow("trailing line break") << "https://example.com\n" << false;
        QTest::newRow("query") << "https://example.com/a?x=1&y=%20#top" << true;
    }
    void linkTest() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(isArticleLink(text), accepted);
    }

    void badLinksAreRefusedWithoutARequest_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toast");
        QTest::newRow("empty") << ""
                               << "请输入链接";
        // Spaces do not count as empty input: they get the wrong format message, not the request
        // to enter a link.
        QTest::newRow("spaces") << "  "
                                << "请输入正确链接格式";
        QTest::newRow("word") << "abc"
                              << "请输入正确链接格式";
    }
    void badLinksAreRefusedWithoutARequest() {
        QFETCH(QString, text);
        QFETCH(QString, toast);
        FakeArticles fake;
        auto logic = make(fake);
        logic->setLinkText(text);
        settle([&] { return logic->checkLink(); });
        QCOMPARE(fake.toasts, QStringList{toast});
        QVERIFY(fake.checks.isEmpty());
        QCOMPARE(fake.loading, 0);
    }

    void pasteReplacesTheInputCutToItsLimit() {
        FakeArticles fake;
        auto logic = make(fake);
        logic->setLinkText(QStringLiteral("old"));
        // The clipboard is still nullopt here, and pasting then must leave the typed text alone.
        logic->linkOnPaste(); // no text on the clipboard
        QCOMPARE(logic->state().linkController, QStringLiteral("old"));
        fake.clipboard = QString(2000, QLatin1Char('a'));
        logic->linkOnPaste();
        QCOMPARE(logic->state().linkController.size(), 500);
    }

    void publishSendsThePreviewedLinkAndResetsThePanel() {
        FakeArticles fake;
        auto logic = make(fake);
        logic->setLinkText(QStringLiteral("https://mp.example.com/s/new"));
        settle([&] { return logic->checkLink(); });
        QCOMPARE(fake.checks, QStringList{QStringLiteral("https://mp.example.com/s/new")});
        QVERIFY(logic->state().previewArticle);
        QCOMPARE(fake.loading, 0);

        // a failed check keeps the preview
        logic->setLinkText(QStringLiteral("https://fail.example.com"));
        settle([&] { return logic->checkLink(); });
        QCOMPARE(logic->state().previewArticle->articleUrl,
                 std::optional<QString>(QStringLiteral("https://mp.example.com/s/new?checked")));
        QCOMPARE(fake.loading, 0);

        // Typed after the check, so it differs from the preview. The publish below has to send the
        // previewed link, not this one.
        logic->setLinkText(QStringLiteral("https://edited.example.com"));
        logic->toggleRedirect();
        settle([&] { return logic->submitData(); });
        QCOMPARE(fake.publishes.size(), 1);
        QCOMPARE(fake.publishes.at(0).first, QStringLiteral("https://mp.example.com/s/new?checked"));
        QCOMPARE(fake.publishes.at(0).second, true);
        QCOMPARE(fake.toasts, QStringList{QStringLiteral("发布成功")});
        // The new article goes to the front of the loaded list without another page request being
        // needed to show it.
        QCOMPARE(ids(*logic), (QList<qint64>{100, 1, 2, 3, 4, 5}));
        QVERIFY(logic->state().linkController.isEmpty());
        QVERIFY(!logic->state().previewArticle);
        QVERIFY(!logic->state().allowRedirect);
    }

    void publishWithoutAPreviewSendsAnEmptyLink() {
        FakeArticles fake;
        auto logic = make(fake);
        logic->setLinkText(QStringLiteral("https://typed.example.com"));
        // Without a preview an empty link is sent and the fake refuses it. A refused publish
        // leaves both the list and the typed link as they were.
        settle([&] { return logic->submitData(); });
        QCOMPARE(fake.publishes.at(0).first, QString());
        QCOMPARE(ids(*logic), (QList<qint64>{1, 2, 3, 4, 5}));
        QCOMPARE(logic->state().linkController, QStringLiteral("https://typed.example.com"));
        QVERIFY(fake.toasts.isEmpty());
    }

    void deleteRemovesExactlyThatArticleOnceConfirmed() {
        FakeArticles fake;
        auto logic = make(fake);
        const auto third = logic->state().list.value().at(2);

        logic->deleteMomentArticles(third, 2); // "取消": the dialog closes, nothing is sent
        QCOMPARE(fake.dialogs, 1);
        QVERIFY(fake.deletes.isEmpty());

        fake.deleteAnswer = false;
        logic->deleteMomentArticles(third, 2);
        fake.confirm();
        QTRY_COMPARE(fake.deletes, QList<qint64>{3});
        // The ids are already as expected at this moment, so the wait gives a wrong removal time
        // to happen before they are compared.
        QTest::qWait(10);
        QCOMPARE(ids(*logic), (QList<qint64>{1, 2, 3, 4, 5}));

        fake.deleteAnswer = true;
        logic->deleteMomentArticles(third, 2);
        fake.confirm();
        QTRY_COMPARE(ids(*logic), (QList<qint64>{1, 2, 4, 5}));
        QVERIFY(fake.toasts.isEmpty());
    }

    void aPublishWhileTheDeleteIsOnTheWayStillRemovesTheRightCard() {
        FakeArticles fake;
        // Closed before the delete is confirmed, so the request hangs while an article is
        // published in between.
        fake.deleteGate.close();
        auto logic = make(fake);
        logic->deleteMomentArticles(logic->state().list.value().at(2), 2);
        fake.confirm();
        QTRY_COMPARE(fake.deletes.size(), 1);
        logic->setLinkText(QStringLiteral("https://mp.example.com/s/x"));
        settle([&] { return logic->checkLink(); });
        settle([&] { return logic->submitData(); });
        // The delete was asked for index 2, where article 2 stands now that 100 is in front.
        // Removing by that index would take the wrong card, so article 3 has to be found by its
        // id.
        QCOMPARE(ids(*logic), (QList<qint64>{100, 1, 2, 3, 4, 5}));
        fake.deleteGate.open();
        QTRY_COMPARE(ids(*logic), (QList<qint64>{100, 1, 2, 4, 5}));
        // already gone: a second confirmation changes nothing
        logic->deleteMomentArticles(article(3), 3);
        // Index 3 now holds article 4, which must stay although the service answers the second
        // delete with success.
        fake.confirm();
        QTRY_COMPARE(fake.deletes.size(), 2);
        QTest::qWait(10);
        QCOMPARE(ids(*logic), (QList<qint64>{100, 1, 2, 4, 5}));
    }

    void aLaterPageLeavesOutArticlesAlreadyListed() {
        FakeArticles fake;
        // Ten of thirteen are loaded, so the logic has a reason to ask for another page.
        auto logic = make(fake, 10, 13);
        logic->setLinkText(QStringLiteral("https://mp.example.com/s/n"));
        settle([&] { return logic->checkLink(); });
        settle([&] { return logic->submitData(); }); // id 100 first
        // the service's page 2 now starts with the old tenth article
        fake.pages[2] = {article(10), article(11), article(12)};
        // The list holds 100 and 1 to 10, eleven in all. Page 2 brings 10, 11 and 12; the 10 is
        // skipped as already listed, which makes thirteen.
        settle([&] { return logic->loadMoreData(); });
        QCOMPARE(fake.pageRequests.last().value("offset", 0), 2);
        QCOMPARE(fake.pageRequests.last().value("limit", 0), 10);
        const QList<qint64> got = ids(*logic);
        QCOMPARE(got.size(), 13);
        QCOMPARE(got.count(10), 1);
        QCOMPARE(got.first(), qint64(100));
        QCOMPARE(got.last(), qint64(12));
    }

    void aRefusedLinkIsOnlyLogged() {
        FakeArticles fake;
        auto logic = make(fake);
        // the line is a debug line of its own category, shown here
        QLoggingCategory::setFilterRules(QStringLiteral("mivora.links.debug=true"));
        // A failed check returns from the test early; the guard resets the filter rules in that
        // case too.
        const auto quiet = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
        // Has to be announced before the call that logs it. The test also fails if the message
        // never comes, so this checks the log line as well as hiding it.
        QTest::ignoreMessage(QtDebugMsg, "Could not launch javascript:alert(1)");
        logic->openArticle(article(1, QStringLiteral("javascript:alert(1)")));
        logic->openArticle(article(2));
        // Both links reach the launcher. The logic does not filter them itself but reacts to the
        // refusal, with a log line and no toast.
        QCOMPARE(fake.launched.size(), 2);
        QVERIFY(fake.toasts.isEmpty());
    }

    void thePageChecksPublishesAndDeletes() {
        FakeArticles fake;
        auto logic = make(fake, 3);
        // The page works on a plain pointer to the logic. The logic is declared first, so it is
        // destroyed after the page.
        ArticlesManageDesktopPage page(logic.get());
        page.resize(1280, 800);
        page.show();
        QPlainTextEdit* input = page.linkInput();
        QVERIFY(input);
        QCOMPARE(input->placeholderText(), QStringLiteral("请在此输入文章链接"));
        // The limit of 500 has to hold in the input field and in the state alike, or the two would
        // drift apart.
        input->setPlainText(QString(2000, QLatin1Char('x')));
        QCOMPARE(input->toPlainText().size(), 500);
        QCOMPARE(logic->state().linkController.size(), 500);

        input->setPlainText(QStringLiteral("https://mp.example.com/s/page"));
        QVERIFY(!page.findChild<QWidget*>(QStringLiteral("previewCard")));
        // A click only starts the check, so the preview card is waited for, not expected at once.
        page.findChild<UiButton*>(QStringLiteral("checkLink"))->click();
        QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("previewCard")));
        // texts from the service are plain text
        auto* title = page.findChild<QWidget*>(QStringLiteral("previewCard"))
                          ->findChild<QLabel*>(QStringLiteral("articleTitle"));
        QCOMPARE(title->textFormat(), Qt::PlainText);
        // The preview is not published yet, so its card offers no delete button, unlike a card for
        // a listed article.
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("previewCard"))
                    ->findChildren<QWidget*>(QStringLiteral("deleteArticle"))
                    .isEmpty());

        page.findChild<UiButton*>(QStringLiteral("publish"))->click();
        // value(0) gives 0 for an empty list, so polling is harmless until the published article
        // 100 arrives in front.
        QTRY_COMPARE(ids(*logic).value(0), qint64(100));
        QTRY_VERIFY(!page.findChild<QWidget*>(QStringLiteral("previewCard")));
        // The reset of the logic's link has to reach the input field as well, not just the state.
        QCOMPARE(input->toPlainText(), QString());

        // Three loaded articles plus the published one; the cards are polled because the list may
        // be redrawn later than the state changes.
        QTRY_COMPARE(page.list()->findChildren<QWidget*>(QStringLiteral("articleCard")).size(), 4);
    }
};

MIVORA_TEST(TstArticlesManage)
#include "tst_articles_manage.moc"
