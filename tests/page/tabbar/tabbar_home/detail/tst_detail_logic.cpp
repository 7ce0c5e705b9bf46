/*
 * Drives two detail dialog logics, one for catalogue templates and one for a user's spaces, with
 * no window and no network. Each test builds a recorder whose deps() installs a fake provider and
 * returns the actions that the logic is constructed with. Everything the logic then asks of the
 * window or the provider lands in the recorder as strings, in call order. Most tests fetch the
 * record first through fetchDetail or fetchSpace, because several operations do nothing until the
 * state holds one. The recorder is captured by pointer in the callbacks, so it is declared before
 * the logic and outlives it.
 */
#include "test_kit.h"
#include "test_wait.h"

#include "common/base/get.h"
#include "fake_card_provider.h"
#include "fake_common_provider.h"
#include "fake_space_provider.h"
#include "page/tabbar/tabbar_home/detail/space_detail_desktop_dialog_logic.h"
#include "page/tabbar/tabbar_home/detail/template_detail_dialog_logic.h"

namespace {
// A coroutine that never suspends, so the fake's answer is already there when the logic awaits it.
QCoro::Task<bool> detailReady(bool value) {
    co_return value;
}

CardTemplateEntity detailCard() {
    CardTemplateEntity doc;
    doc.width = 750;
    doc.height = 1000;
    Widgets w(1, WidgetType::image);
    w.imageWidget = ImageWidget{};
    w.imageWidget->imgUrl = QStringLiteral("p.png");
    w.imageWidget->imgLocalFile = QStringLiteral("/etc/passwd");
    doc.widgets.push_back(WidgetRef(std::move(w)));
    return doc;
}

// No dialog and the image "cached" at once.
PreloadDeps quietPreload() {
    PreloadDeps d;
    d.fullUrl = [](QString p) -> QString { return QStringLiteral("http://oss.test/") + p; };
    d.imagePath = [](QString u) -> QString { return QStringLiteral("/cache/") + u.section('/', -1); };
    // Must yield the same path as imagePath above for the same URL. The token and the progress
    // callback are ignored, so a load here can be neither cancelled nor seen in progress.
    d.loadImage = [](QString u, CancellationToken, PreloadDeps::Progress) -> QCoro::Task<QString> {
        co_return QStringLiteral("/cache/") + u.section('/', -1);
    };
    d.findProgress = [](QString) { return nullptr; };
    return d;
}

// Recorder for the template dialog. The flags are read when a callback runs, not when deps() is
// called, so a test may change them between two operations on the same logic.
struct DetailCalls {
    bool loggedIn = false;
    bool admin = false;
    bool favoriteOk = true;
    QStringList calls;
    QString route;
    QVariant arguments;

    // The window's side; the record and the favourites go to fake providers put in Get here.
    TemplateDetailActions deps() {
        // The reply echoes the requested id, so finding 7 in the editor's arguments shows that the
        // list item's id was the one asked for.
        testkit::FakeCardProvider::install().on.getTemplateDetail.replies(
            [](qint64 id) -> QCoro::Task<std::optional<TemplateDetailEntity>> {
                TemplateDetailEntity t;
                t.id = id;
                t.isFavorite = false;
                t.structureData = detailCard();
                co_return t;
            });
        testkit::FakeCommonProvider& common = testkit::FakeCommonProvider::install();
        // The call is noted before the answer is given, so a refused request still appears in
        // calls.
        common.on.favorites.replies([this](qint64 id) {
            calls << QStringLiteral("favorite %1").arg(id);
            return detailReady(favoriteOk);
        });
        common.on.unFavorites.replies([this](qint64 id) {
            calls << QStringLiteral("unfavorite %1").arg(id);
            return detailReady(favoriteOk);
        });
        TemplateDetailActions d;
        d.isLogin = [this] { return loggedIn; };
        d.isAdmin = [this] { return admin; };
        d.showLoading = [] {};
        d.dismissLoading = [] {};
        d.showLogin = [this] { calls << QStringLiteral("login"); };
        d.showReport = [this] { calls << QStringLiteral("report"); };
        d.closeDetail = [this] { calls << QStringLiteral("close"); };
        // Navigation is kept apart from calls: an empty route afterwards means that the editor was
        // not opened.
        d.openEditor = [this](const QString& r, const QVariant& a) {
            route = r;
            arguments = a;
        };
        d.preload = quietPreload();
        return d;
    }
};

TemplateEntity listItem() {
    TemplateEntity e;
    e.id = 7;
    e.title = QStringLiteral("歌单");
    return e;
}

// Brings the logic to the point where its record is loaded. The state is tested before waiting
// because the fake can answer inside markReady, and waiting for a further signal would then time
// out. QVERIFY returns only from this helper, so a failure here is recorded but the calling test
// goes on.
void fetchDetail(TemplateDetailDialogLogic& logic) {
    QSignalSpy updated(&logic, &Logic::updated);
    logic.markReady();
    QVERIFY(logic.state().detail || updated.wait(2000));
}
} // namespace

class TestTemplateDetailLogic : public QObject {
    Q_OBJECT
private slots:
    void loggedOutFavouriteAndReportCloseTheDetailAndAskForLogin_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("favourite") << QStringLiteral("favourite");
        QTest::newRow("report") << QStringLiteral("report");
    }
    // Both actions need a login and must give the same two calls. Comparing the whole list checks
    // the order, close before login, and also that no favourite request reached the provider.
    void loggedOutFavouriteAndReportCloseTheDetailAndAskForLogin() {
        QFETCH(QString, action);
        DetailCalls c;
        TemplateDetailDialogLogic logic(listItem(), c.deps());
        fetchDetail(logic);
        // favoriteTemplate returns a task that has to be waited for, while reportContent is
        // finished when it returns.
        if (action == QLatin1String("favourite"))
            testkit::waitFor(logic.favoriteTemplate());
        else
            logic.reportContent();
        QCOMPARE(c.calls, (QStringList{QStringLiteral("close"), QStringLiteral("login")}));
    }

    void loggedOutUseKeepsTheDetailUnderTheLogin() {
        DetailCalls c;
        TemplateDetailDialogLogic logic(listItem(), c.deps());
        logic.toUseTemplatePage(); // no record yet: nothing
        QVERIFY(c.calls.isEmpty());
        fetchDetail(logic);
        logic.toUseTemplatePage();
        // Unlike favourite and report, there is no "close" entry: the detail stays open while the
        // login is asked for.
        QCOMPARE(c.calls, QStringList{QStringLiteral("login")});
        QVERIFY(c.route.isEmpty());
    }

    // The fetched record starts as not favourite. The first call sends "favorite 7" and succeeds,
    // so the flag becomes true. The second therefore sends "unfavorite 7", is refused, and the
    // flag has to stay true.
    void favouriteTogglesOnlyOnSuccess() {
        DetailCalls c;
        c.loggedIn = true;
        TemplateDetailDialogLogic logic(listItem(), c.deps());
        testkit::waitFor(logic.favoriteTemplate()); // before the record: nothing
        QVERIFY(c.calls.isEmpty());
        fetchDetail(logic);
        testkit::waitFor(logic.favoriteTemplate());
        QCOMPARE(logic.state().detail->isFavorite, true);
        c.favoriteOk = false;
        testkit::waitFor(logic.favoriteTemplate());
        QCOMPARE(logic.state().detail->isFavorite, true);
        QCOMPARE(c.calls, (QStringList{QStringLiteral("favorite 7"), QStringLiteral("unfavorite 7")}));
    }

    // The bool handed to downloadSources picks the route: true opens the edit page with the
    // template, false the add page.
    void loggedInOpensTheEditorWithCachePaths_data() {
        QTest::addColumn<bool>("use");
        QTest::addColumn<QString>("route");
        QTest::newRow("立即使用") << true << QStringLiteral("/vuvoRozoEditPage");
        QTest::newRow("编辑模板") << false << QStringLiteral("/vuvoRozoAddPage");
    }
    void loggedInOpensTheEditorWithCachePaths() {
        QFETCH(bool, use);
        QFETCH(QString, route);
        DetailCalls c;
        c.loggedIn = true;
        TemplateDetailDialogLogic logic(listItem(), c.deps());
        fetchDetail(logic);
        testkit::waitFor(logic.downloadSources(use));
        QCOMPARE(c.route, route);
        // The editor receives the whole record inside a QVariant, so its type has to match exactly
        // for value() to give anything but a default record.
        const auto detail = c.arguments.value<TemplateDetailEntity>();
        QCOMPARE(detail.id, qint64(7));
        // The card came in with another local path; what the editor gets is the path the preload
        // returned for p.png.
        QCOMPARE(detail.structureData->widgets[0]->imageWidget->imgLocalFile, QStringLiteral("/cache/p.png"));
    }

    // The user is logged in and the record is loaded, so the close is the one thing left that can
    // keep the editor from opening.
    void closedControllerOpensNothing() {
        DetailCalls c;
        c.loggedIn = true;
        TemplateDetailDialogLogic logic(listItem(), c.deps());
        fetchDetail(logic);
        logic.onClose();
        testkit::waitFor(logic.downloadSources(true));
        QVERIFY(c.route.isEmpty());
    }

    // An absent key gives the text "null" and a present one is passed through unchanged.
    void tagIsTheKeyOrNull() {
        QCOMPARE(TemplateDetailDialogLogic::tagFor({}), QStringLiteral("null"));
        QCOMPARE(TemplateDetailDialogLogic::tagFor(QStringLiteral("[<'k1'>]")), QStringLiteral("[<'k1'>]"));
    }
};
MIVORA_TEST(TestTemplateDetailLogic)

namespace {
// Recorder for the space dialog. Title and document of a rename are kept in their own fields,
// since the "update" entry in calls holds only id, thumbnail and size.
struct SpaceCalls {
    QStringList calls;
    QString title;
    std::optional<CardTemplateEntity> document;
    bool renameOk = true;
    bool downloadOk = true;
    QString route;
    // The callback given along with the pushed route. A test calls it to play the editor returning
    // a result, as often as it needs.
    std::function<void(const QVariant&)> onResult;
    SpaceEntity changed;

    // The window's side; the record and the rename go to a fake space provider put in Get here.
    SpaceDetailActions deps() {
        testkit::FakeSpaceProvider& api = testkit::FakeSpaceProvider::install();
        api.on.getSpaces.replies([](qint64 id) -> QCoro::Task<std::optional<SpaceDetailEntity>> {
            SpaceDetailEntity s;
            s.id = id;
            s.structureData = detailCard();
            co_return s;
        });
        api.on.updateSpaces.replies([this](qint64 id, std::optional<CardTemplateEntity> doc, QString thumb,
                                           QString t, double w,
                                           double h) -> QCoro::Task<std::optional<SpaceDetailEntity>> {
            calls << QStringLiteral("update %1 %2 %3 %4").arg(id).arg(thumb).arg(w).arg(h);
            title = t;
            document = std::move(doc);
            // An empty optional stands for a failed rename. Success answers with a default record
            // that does not carry the sent title, so a new title shown afterwards comes from what
            // the logic sent, not from the reply.
            if (!renameOk)
                co_return std::nullopt;
            co_return SpaceDetailEntity{};
        });
        SpaceDetailActions d;
        d.dismissLoading = [this] { calls << QStringLiteral("dismiss"); };
        d.toast = [this](const QString& t) { calls << t; };
        d.imageCacheDirectory = [] { return QStringLiteral("/cache/"); };
        d.fullUrl = [](QString p) -> QString { return QStringLiteral("http://oss.test/") + p; };
        // Succeeds only if the flag allows it and the target is a .png under the cache directory.
        // A wrongly built target path thus shows up as a failed download in the saveImage test.
        d.downloadFile = [this](QString url, QString target,
                                SpaceDetailActions::Progress p) -> QCoro::Task<bool> {
            calls << QStringLiteral("download ") + url;
            // One report of 50 out of 100, which the logic turns into the fraction 0.5 before it
            // calls showProgress.
            p(50, 100);
            co_return downloadOk&& target.startsWith(QLatin1String("/cache/")) &&
                target.endsWith(QLatin1String(".png"));
        };
        d.showProgress = [this](double f, const QString& status) {
            calls << QStringLiteral("%1 %2").arg(status).arg(f);
        };
        d.saveImage = [this](QString) -> QCoro::Task<bool> {
            calls << QStringLiteral("save");
            co_return true;
        };
        // The route's arguments are dropped here; the tests look at the route and at what happens
        // when the callback is run.
        d.pushRoute = [this](const QString& r, const QVariant&, std::function<void(const QVariant&)> cb) {
            route = r;
            onResult = std::move(cb);
        };
        d.entityChanged = [this](const SpaceEntity& e) { changed = e; };
        d.preload = quietPreload();
        return d;
    }
};

SpaceEntity spaceItem(std::optional<QString> title) {
    SpaceEntity e;
    e.id = 9;
    e.title = std::move(title);
    e.thumbnailUrl = QStringLiteral("cover.png");
    return e;
}

// Here the fetch is a task that can be awaited directly, so no signal spy is needed as in
// fetchDetail.
void fetchSpace(SpaceDetailDesktopDialogLogic& logic) {
    testkit::waitFor(logic.getSpaceDetail());
    QVERIFY(logic.state().detail);
}
} // namespace

class TestSpaceDetailLogic : public QObject {
    Q_OBJECT
private slots:
    // Pairs of typed text and the title that must be sent. Empty input is replaced by a default
    // title, blanks at the ends are not trimmed, and 21 characters are cut to the first 20.
    void renameSendsTheDocumentAndTheTitle_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("empty") << QString() << QStringLiteral("未命名标题");
        QTest::newRow("spaces kept") << QStringLiteral(" a ") << QStringLiteral(" a ");
        QTest::newRow("20 characters") << QStringLiteral("一二三四五六七八九十一二三四五六七八九十")
                                       << QStringLiteral("一二三四五六七八九十一二三四五六七八九十");
        QTest::newRow("21st cut") << QStringLiteral("一二三四五六七八九十一二三四五六七八九十多")
                                  << QStringLiteral("一二三四五六七八九十一二三四五六七八九十");
    }
    void renameSendsTheDocumentAndTheTitle() {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        SpaceCalls c;
        SpaceDetailDesktopDialogLogic logic(spaceItem(std::nullopt), c.deps());
        // An item without a title is shown with a placeholder, and this text differs from the
        // default title that an empty rename sends.
        QCOMPARE(logic.shownTitle(), QStringLiteral("未命名"));
        fetchSpace(logic);
        logic.startEditTitle();
        QVERIFY(logic.state().isEditTitle);
        // The edit field starts empty for an untitled item; the placeholder is not copied into it.
        QCOMPARE(logic.state().titleController, QString());
        logic.setTitleText(typed);
        testkit::waitFor(logic.editTitleName());
        QCOMPARE(c.title, sent);
        // Id 9 and cover.png come from the list item, 750 and 1000 from the fetched document. This
        // is why the record has to be loaded before a rename.
        QCOMPARE(c.calls, QStringList{QStringLiteral("update 9 cover.png 750 1000")});
        QVERIFY(c.document);
        QCOMPARE(logic.shownTitle(), sent);
        QCOMPARE(c.changed.title, sent);
        QVERIFY(logic.state().isEditTitle); // the rename does not leave the mode
    }

    // After a refused rename the shown title goes back to none but the old one, while the typed
    // text stays in the field so it is not lost.
    void failedRenameKeepsTheTitle() {
        SpaceCalls c;
        c.renameOk = false;
        SpaceDetailDesktopDialogLogic logic(spaceItem(QStringLiteral("旧")), c.deps());
        fetchSpace(logic);
        logic.startEditTitle();
        QCOMPARE(logic.state().titleController, QStringLiteral("旧"));
        logic.setTitleText(QStringLiteral("新"));
        testkit::waitFor(logic.editTitleName());
        QCOMPARE(logic.shownTitle(), QStringLiteral("旧"));
        QCOMPARE(logic.state().titleController, QStringLiteral("新"));
    }

    // Expected call sequences. The loading display is dismissed in both cases; after a failed
    // download nothing is saved, and the message comes after the dismissal.
    void saveImage_data() {
        QTest::addColumn<bool>("downloadOk");
        QTest::addColumn<QStringList>("calls");
        const QString dl = QStringLiteral("download http://oss.test/cover.png");
        const QString progress = QStringLiteral("下载进度 0.5");
        QTest::newRow("saved") << true
                               << QStringList{dl, progress, QStringLiteral("save"),
                                              QStringLiteral("dismiss")};
        QTest::newRow("download failed")
            << false << QStringList{dl, progress, QStringLiteral("dismiss"), QStringLiteral("图片保存失败")};
    }
    void saveImage() {
        QFETCH(bool, downloadOk);
        QFETCH(QStringList, calls);
        SpaceCalls c;
        c.downloadOk = downloadOk;
        SpaceDetailDesktopDialogLogic logic(spaceItem(QStringLiteral("t")), c.deps());
        // No record is fetched first: the picture's address is taken from the list item's
        // thumbnail.
        testkit::waitFor(logic.saveImage());
        QCOMPARE(c.calls, calls);
    }

    void editDraftPushesTheEditorAndTakesItsResult() {
        SpaceCalls c;
        SpaceDetailDesktopDialogLogic logic(spaceItem(QStringLiteral("t")), c.deps());
        logic.toUseTemplatePage(); // no record yet: nothing
        QVERIFY(c.route.isEmpty());
        fetchSpace(logic);
        testkit::waitFor(logic.downloadSources());
        QCOMPARE(c.route, QStringLiteral("/vuvoRozoEditPage"));
        // The logic's own state is updated too, not just what is handed to the editor.
        QCOMPARE(logic.state().detail->structureData->widgets[0]->imageWidget->imgLocalFile,
                 QStringLiteral("/cache/p.png"));

        // A result that does not hold a space record leaves the item as it was.
        c.onResult(QVariant(QStringLiteral("closed without saving")));
        QCOMPARE(logic.entity().thumbnailUrl, QStringLiteral("cover.png"));

        SpaceDetailEntity saved;
        saved.id = 9;
        saved.thumbnailUrl = QStringLiteral("new.png");
        // A saved record has to reach three places: the logic's list item, the entityChanged
        // listener and the detail in the state.
        c.onResult(QVariant::fromValue(saved));
        QCOMPARE(logic.entity().thumbnailUrl, QStringLiteral("new.png"));
        QCOMPARE(c.changed.thumbnailUrl, QStringLiteral("new.png"));
        QCOMPARE(logic.state().detail->thumbnailUrl, QStringLiteral("new.png"));
    }

    // Sharing only shows a message, and needs no record for it.
    void shareIsNotOpenYet() {
        SpaceCalls c;
        SpaceDetailDesktopDialogLogic logic(spaceItem({}), c.deps());
        logic.shareTemplate();
        QCOMPARE(c.calls, QStringList{QStringLiteral("暂未开放")});
    }
};
MIVORA_TEST(TestSpaceDetailLogic)
#include "tst_detail_logic.moc"
