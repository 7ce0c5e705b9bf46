// A user's posts page against a fake service: own or other, the profile header, the title bar
// switch, the background change and the row rules that differ from the feeds.
#include "common/base/get.h"
#include "fake_community_provider.h"
#include "fake_user_provider.h"
#include "page/tabbar/tabbar_community/my_content_list/my_content_list_page.h"
#include "res/screen_util.h"
#include "test_kit.h"
#include "test_wait.h"
#include "widget/refresh/ui_lazy_items_view.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A post of user 9 with both marks set to 0, so that a later change to 1 is visible.
MomentPostInfo myContentPost(qint64 id) {
    MomentPostInfo p;
    p.id = id;
    p.userId = 9;
    p.content = QStringLiteral("动态 %1").arg(id);
    p.isLike = 0;
    p.isFavorite = 0;
    return p;
}

// Records every call; answers at once.
struct MyContentFake {
    // The signed-in user is 7. An argument of 7 or none leads to the own page, and 9 to another
    // user's.
    qint64 currentUser = 7;
    bool loggedIn = true;
    // When false, the profile request is answered with nothing, as a failed request would be.
    bool profileOk = true;
    QString cropResult; // empty: the crop page was left
    // The key given back by a successful upload; reset it to let the upload fail.
    std::optional<QString> uploadKey = QStringLiteral("background/7/new.png");
    QString picked;
    // One log for service calls and window actions alike, with the argument in the text, such as
    // "profile 9" or "block 9", so that a test can check what was called and for whom.
    QStringList calls;
    // Filled by the two list handlers alone, so its last entry is the latest page request.
    QList<Json> queries;
    QStringList toasts;
    // The session and the stored profile are recorded apart, here and in the counter below,
    // because a background change updates the first and not the second.
    QList<UserModelEntity> currentUsers;
    int stored = 0;
    int closes = 0;
    int dismissed = 0;
    // Stands for the loading overlay: showLoading and dismissLoading flip it and isLoading reads
    // it back, so the controller sees the effect of its own calls.
    bool loading = false;
    // The callback handed over with a report, kept so that a test can choose to block as the
    // sheet's user would. It stays empty as long as no report was opened.
    std::function<void()> blockAction;
    QList<CommunityOptionsRequest> shown;
    int optionCloses = 0;

    // The window's side; the service side goes to fake community and user providers in Get.
    MyContentListActions deps() {
        testkit::FakeCommunityProvider& community = testkit::FakeCommunityProvider::installed();
        testkit::FakeUserProvider& user = testkit::FakeUserProvider::install();
        // Makes one handler for each of the two lists, which differ just in the name they log. The
        // inner lambda copies the name, so it outlives this function's locals.
        auto page = [this](QString name) {
            return [this, name](Json q) -> QCoro::Task<std::optional<PagingData<MomentPostInfo>>> {
                calls << name;
                queries << q;
                PagingData<MomentPostInfo> p;
                p.list = std::vector<MomentPostInfo>{myContentPost(1), myContentPost(2)};
                // Equal to the number of rows, so the first page is also the last.
                p.total = 2;
                co_return p;
            };
        };
        community.on.getMomentPostsMeList.replies(page(QStringLiteral("me")));
        community.on.getMomentPostsOtherList.replies(page(QStringLiteral("other")));
        user.on.getUserInfoById.replies([this](qint64 id) -> QCoro::Task<std::optional<UserModelEntity>> {
            calls << QStringLiteral("profile %1").arg(id);
            if (!profileOk)
                co_return std::nullopt;
            // Echoes the id that was asked for, so the same answer serves the own page and another
            // user's. The background is an old key that a change must replace.
            co_return UserModelEntity::fromJson(Json{{"id", id},
                                                     {"nickname", "阿青"},
                                                     {"signature", "今天也要开心"},
                                                     {"backgroundUrl", "bg/old.png"}});
        });
        // Answers with the patched record, whose background is the key just sent; the page is
        // expected to show that key afterwards.
        user.on.updateBackground.replies([this](QString key) -> QCoro::Task<std::optional<Json>> {
            calls << QStringLiteral("patch ") + key;
            co_return Json{{"id", currentUser}, {"nickname", "阿青"}, {"backgroundUrl", key.toStdString()}};
        });
        community.on.momentBlocks.replies([this](qint64 id) -> QCoro::Task<bool> {
            calls << QStringLiteral("block %1").arg(id);
            co_return true;
        });
        community.on.getMomentDetail.replies([this](qint64 id) -> QCoro::Task<std::optional<MomentPostInfo>> {
            calls << QStringLiteral("detail %1").arg(id);
            MomentPostInfo p = myContentPost(id);
            // Differs from the text in the list, so a row showing it must have been read again.
            p.content = QStringLiteral("重读");
            co_return p;
        });
        MyContentListActions d;
        d.currentUserId = [this] { return currentUser; };
        d.isLogin = [this] { return loggedIn; };
        d.setCurrentUser = [this](const UserModelEntity& u) { currentUsers << u; };
        d.storeUserInfo = [this](const Json&) { ++stored; };
        d.pickImage = [this]() -> QCoro::Task<QString> { co_return picked; };
        d.cropImage = [this](QString path, double ratio) -> QCoro::Task<QString> {
            // Seventeen significant digits are enough to tell any two doubles apart, so the log
            // pins the exact ratio and not a rounded one.
            calls << QStringLiteral("crop %1").arg(ratio, 0, 'g', 17);
            Q_UNUSED(path);
            co_return cropResult;
        };
        d.uploadBackground = [this](QString) -> QCoro::Task<std::optional<QString>> {
            calls << QStringLiteral("upload");
            co_return uploadKey;
        };
        // Opens no sheet. The id and the callback are kept, and nothing is blocked until the test
        // runs the callback.
        d.report = [this](qint64 id, std::function<void()> onBlock) {
            calls << QStringLiteral("report %1").arg(id);
            blockAction = std::move(onBlock);
        };
        d.toNamed = [this](const QString& name) { calls << QStringLiteral("to ") + name; };
        d.toast = [this](const QString& t) { toasts << t; };
        // Error toasts go to the same list as ordinary ones, so a test sees all messages in their
        // order.
        d.errorToast = [this](const QString& t) { toasts << t; };
        d.showLoading = [this] { loading = true; };
        d.dismissLoading = [this] {
            loading = false;
            ++dismissed;
        };
        d.isLoading = [this] { return loading; };
        d.close = [this] { ++closes; };
        d.list.showOptions = [this](const CommunityOptionsRequest& r) { shown << r; };
        d.list.closeOptions = [this] { ++optionCloses; };
        // Leaves the callback unused, so no post is deleted in these tests.
        d.list.confirmDelete = [](std::function<void()>) {};
        return d;
    }
};

// Gives null when no child has the name, which the tests use to check that a button is absent. The
// plain QWidget default is enough where a value is read through property().
template <class W = QWidget> W* myContentChild(QWidget* root, const char* name) {
    return root->findChild<W*>(QLatin1String(name));
}

} // namespace

class TstMyContentList : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;

    // The page at phone width, its profile read and page 1 loaded.
    std::unique_ptr<MyContentListPage> openPage(MyContentFake& fake, QVariant argument) {
        // The actions hold a pointer to the fake, so the caller has to keep it alive longer than
        // the returned page.
        auto page = std::make_unique<MyContentListPage>(std::move(argument), fake.deps());
        page->resize(400, 700);
        page->show();
        // The two waits below drop their results, so a page that does not load is returned all the
        // same and the caller's checks report it. The first one looks for the profile request in
        // the log, not for the answer in the state.
        MyContentListLogic* logic = page->listLogic();
        // the profile is asked at once, page 1 comes by itself shortly after the first show
        (void)QTest::qWaitFor([&] { return !fake.calls.filter(QStringLiteral("profile")).isEmpty(); });
        (void)QTest::qWaitFor([&] { return logic->state().list.value().size() == 2; });
        return page;
    }

private Q_SLOTS:
    void initTestCase() {
        // Points QStandardPaths at test locations, so the run does not touch the user's real
        // settings and cache.
        QStandardPaths::setTestModeEnabled(true);
        ScreenUtil::instance().setLogicalSize({1280, 812});
    }
    // Runs before each test function and each data row. Replacing the pointer removes the previous
    // directory together with its pictures.
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { Get::removeAll(); }

    // A row holds the page argument, whether it is the own page, and the exact query of page 1. No
    // argument and the own id must behave alike, and a userId is sent for another user alone.
    void ownOrOtherPage_data() {
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<bool>("own");
        QTest::addColumn<QString>("query");
        QTest::newRow("no argument") << QVariant() << true << R"({"offset":1,"limit":10})";
        QTest::newRow("own id") << QVariant(qint64(7)) << true << R"({"offset":1,"limit":10})";
        QTest::newRow("other id") << QVariant(qint64(9)) << false << R"({"offset":1,"limit":10,"userId":9})";
    }
    void ownOrOtherPage() {
        QFETCH(QVariant, argument);
        QFETCH(bool, own);
        QFETCH(QString, query);
        MyContentFake fake;
        auto page = openPage(fake, argument);
        QCOMPARE(page->listLogic()->isMyselfHomePage(), own);
        // The count must be exactly one: opening the page may not load the first page twice.
        QCOMPARE(fake.calls.count(own ? QStringLiteral("me") : QStringLiteral("other")), 1);
        // Compared as text, so a userId sent along on the own page would fail here.
        QCOMPARE(QString::fromStdString(fake.queries.last().dump()), query);
        QCOMPARE(page->listLogic()->state().list.value().size(), 2);
        QWidget* bar = page->bar();
        // The own page has a fixed title, while another user's page takes the nickname from the
        // profile.
        QCOMPARE(myContentChild(bar, "title")->property("text").toString(),
                 own ? QStringLiteral("我的动态") : QStringLiteral("阿青"));
        // Before any scrolling the two buttons exclude each other: the own page can change its
        // background, and another user's page offers the sheet with more.
        QCOMPARE(myContentChild(bar, "changeBackground") != nullptr, own);
        QCOMPARE(myContentChild(bar, "more") != nullptr, !own);
        QCOMPARE(page->itemsView()->count(), 2);
    }

    // The last column serves two counters: how often the profile was stored and how often it
    // became the session's user. Another user's profile must do neither, or the session would take
    // over a stranger's data.
    void profileHeaderAndSession_data() {
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<bool>("profileOk");
        QTest::addColumn<int>("stored");
        QTest::newRow("own profile is kept") << QVariant() << true << 1;
        QTest::newRow("another's is not") << QVariant(qint64(9)) << true << 0;
        QTest::newRow("failed profile") << QVariant() << false << 0;
    }
    void profileHeaderAndSession() {
        QFETCH(QVariant, argument);
        QFETCH(bool, profileOk);
        QFETCH(int, stored);
        MyContentFake fake;
        fake.profileOk = profileOk;
        auto page = openPage(fake, argument);
        // openPage waits for the request and not for its answer, so the state is polled here
        // before the counters are read.
        QTRY_COMPARE(page->listLogic()->state().userInfo.has_value(), profileOk);
        QCOMPARE(fake.stored, stored);
        QCOMPARE(fake.currentUsers.size(), stored);
        QWidget* header = page->findChild<QWidget*>(QStringLiteral("header"));
        // Without a profile the header still shows a name and a signature, both placeholders.
        QCOMPARE(myContentChild(header, "nickname")->property("text").toString(),
                 profileOk ? QStringLiteral("阿青") : QStringLiteral("匿名用户"));
        QCOMPARE(myContentChild(header, "signature")->property("text").toString(),
                 profileOk ? QStringLiteral("今天也要开心") : QStringLiteral("暂无签名"));
        const QString background = myContentChild(header, "background")->property("source").toString();
        // The bundled picture is used just when the profile failed; otherwise the source is the
        // background from the profile.
        QCOMPARE(background.endsWith(QStringLiteral("icon_mine_top_bg.png")), !profileOk);
        // The data tag keeps the rows' pictures apart: "own profile is kept" becomes
        // my_content_list_own_profile_is_kept.png.
        page->grab().save(testkit::outputDir() + QStringLiteral("/my_content_list_%1.png")
                                                     .arg(QTest::currentDataTag())
                                                     .replace(QLatin1Char(' '), QLatin1Char('_')));
    }

    void titleBarSwitchesAtTheLineBothWays() {
        MyContentFake fake;
        auto page = openPage(fake, QVariant());
        MyContentListLogic* logic = page->listLogic();
        // Sets the scroll position directly instead of scrolling the view. The switch needs a
        // position beyond W(170), so one unit more is the smallest that turns the bar white.
        logic->state().scrollController.set(ScrollMetrics{W(170) + 1, W(2000)});
        QCOMPARE(logic->state().titleColor.value(), QStringLiteral("#333333"));
        QVERIFY(page->bar()->property("white").toBool());
        QVERIFY(myContentChild(page->bar(), "title")->property("visibleTitle").toBool());
        // scrolled, the own page offers the report sheet, for the own id
        QVERIFY(!myContentChild(page->bar(), "changeBackground"));
        // On a scrolled own page the button for the background gives way to the one with more.
        QVERIFY(myContentChild(page->bar(), "more"));
        logic->reportContent();
        QVERIFY(fake.calls.contains(QStringLiteral("report 7")));

        // Exactly on the line counts as not yet scrolled, and coming back must undo every part of
        // the switch: colour, title and button.
        logic->state().scrollController.set(ScrollMetrics{W(170), W(2000)});
        QCOMPARE(logic->state().titleColor.value(), QStringLiteral("#ffffff"));
        QVERIFY(!page->bar()->property("white").toBool());
        QVERIFY(!myContentChild(page->bar(), "title")->property("visibleTitle").toBool());
        QVERIFY(myContentChild(page->bar(), "changeBackground"));
    }

    // The first three columns decide how far the change gets: reading the picture, cropping it,
    // uploading it. Each failing row stops at a different step and must not reach the patch.
    void backgroundChange_data() {
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("cropped");
        QTest::addColumn<bool>("uploaded");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("patched");
        // Leaving the crop page is the user's choice and not an error, so it ends without a toast.
        QTest::newRow("crop page left") << true << false << true << QString() << false;
        QTest::newRow("picture does not read")
            << false << true << true << QStringLiteral("保存失败") << false;
        QTest::newRow("upload failed") << true << true << false << QStringLiteral("保存失败") << false;
        QTest::newRow("saved") << true << true << true << QStringLiteral("保存成功") << true;
    }
    void backgroundChange() {
        QFETCH(bool, readable);
        QFETCH(bool, cropped);
        QFETCH(bool, uploaded);
        QFETCH(QString, toast);
        QFETCH(bool, patched);
        MyContentFake fake;
        fake.picked = dir->filePath(QStringLiteral("picked.png"));
        if (readable) {
            QImage image(30, 20, QImage::Format_RGB32);
            image.fill(Qt::red);
            QVERIFY(image.save(fake.picked));
        } else {
            // The file exists but holds no picture, so the failure comes from decoding and not
            // from a missing file.
            QFile f(fake.picked);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("no picture");
        }
        // This path is handed on without a file behind it, which is enough because the fake upload
        // ignores its argument.
        fake.cropResult = cropped ? dir->filePath(QStringLiteral("cropped.png")) : QString();
        if (!uploaded)
            fake.uploadKey.reset();
        auto page = openPage(fake, QVariant());
        MyContentListLogic* logic = page->listLogic();
        // The counts are taken after opening, since opening has already loaded page 1 and kept the
        // own profile. The checks below then measure the change alone.
        const int pagesBefore = fake.calls.count(QStringLiteral("me"));
        const int currentBefore = fake.currentUsers.size();
        const int storedBefore = fake.stored;
        // Runs the whole chain to its end: pick, read, crop, upload, patch and toast.
        testkit::waitFor(logic->updateBackground());

        // 375 / 302 = 1.2417218543046358 is the shape of the header picture asked from the crop
        // page. Cropping must not start for a picture that does not read.
        QCOMPARE(fake.calls.contains(QStringLiteral("crop 1.2417218543046358")), readable);
        // The upload needs both a readable picture and a cropped result; its own failure shows up
        // one step later, in the missing patch.
        QCOMPARE(fake.calls.contains(QStringLiteral("upload")), readable && cropped);
        QCOMPARE(fake.toasts, toast.isEmpty() ? QStringList{} : QStringList{toast});
        QCOMPARE(fake.calls.contains(QStringLiteral("patch background/7/new.png")), patched);
        QVERIFY(!fake.loading || patched); // the provider takes its overlay down on the reply
        if (patched) {
            QCOMPARE(logic->state().userInfo->backgroundUrl, QStringLiteral("background/7/new.png"));
            QWidget* header = page->findChild<QWidget*>(QStringLiteral("header"));
            // The header that is already on screen must change with the state, without the page
            // being opened again.
            QVERIFY(myContentChild(header, "background")
                        ->property("source")
                        .toString()
                        .endsWith(QStringLiteral("background/7/new.png")));
            // The session's user is replaced once more, so other pages can show the new
            // background.
            QCOMPARE(fake.currentUsers.size(), currentBefore + 1);
            QCOMPARE(fake.stored, storedBefore); // "kUserInfo" is not rewritten here
        }
        QCOMPARE(fake.calls.count(QStringLiteral("me")), pagesBefore); // no reload
    }

    void reportAndBlock() {
        MyContentFake fake;
        auto page = openPage(fake, QVariant(qint64(9)));
        MyContentListLogic* logic = page->listLogic();
        // The profile has to be in the state before the report is tried.
        QTRY_VERIFY(logic->state().userInfo);
        // Signed out, the report leads to the login page and no sheet is opened, which the empty
        // callback shows.
        fake.loggedIn = false;
        logic->reportContent();
        QVERIFY(fake.calls.contains(QStringLiteral("to /loginPage")));
        QVERIFY(!fake.blockAction);

        fake.loggedIn = true;
        logic->reportContent();
        QVERIFY(fake.calls.contains(QStringLiteral("report 9")));
        // Plays the user choosing to block in the sheet. The request runs as a coroutine, so the
        // closing of the page that follows it is polled.
        fake.blockAction();
        QTRY_COMPARE(fake.closes, 1);
        QVERIFY(fake.calls.contains(QStringLiteral("block 9")));
    }

    void rowRulesOfTheUserPage() {
        MyContentFake fake;
        auto page = openPage(fake, QVariant());
        MyContentListLogic* logic = page->listLogic();
        // A copy, not a reference, because the steps below change the row in the list.
        const MomentPostInfo second = logic->state().list.value()[1];
        // "updateList" from the detail page re-reads the row instead of reloading
        logic->onDetailResult(second, 1, QStringLiteral("updateList"));
        // The fake's detail answers with this text, so it proves that row 1 was read again; the
        // list count of 1 on the next line is the load from opening.
        QTRY_COMPARE(logic->state().list.value()[1].content, QStringLiteral("重读"));
        QCOMPARE(fake.calls.count(QStringLiteral("me")), 1);
        // a favourite is flagged in place and the bar stays open
        logic->openOptions(nullptr, second, 1);
        QCOMPARE(fake.shown.size(), 1);
        // Calls the sheet's callback as a tap on the favourite would. The mark goes from 0 to 1
        // and the row stays, so the list keeps its two posts.
        fake.shown[0].onFavorite(true);
        QCOMPARE(logic->state().list.value()[1].isFavorite, 1);
        QCOMPARE(logic->state().list.value().size(), 2);
        QCOMPARE(fake.optionCloses, 0);
        // a card's refresh closes the page
        logic->closePage();
        QCOMPARE(fake.closes, 1);
    }

    void backTakesTheLoadingOverlayFirst() {
        MyContentFake fake;
        auto page = openPage(fake, QVariant());
        // Sets the overlay without a running request, as if back were pressed in the middle of
        // one.
        fake.loading = true;
        page->listLogic()->pageBack();
        // The first back is used up by the overlay and the page stays. Dismissing clears the flag,
        // so the second back finds no overlay and closes the page.
        QCOMPARE(fake.dismissed, 1);
        QCOMPARE(fake.closes, 0);
        page->listLogic()->pageBack();
        QCOMPARE(fake.closes, 1);
    }
};
MIVORA_TEST(TstMyContentList)
#include "tst_my_content_list.moc"
