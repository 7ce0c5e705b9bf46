/*
 * Runs the home page's start-up logic and the media-tool installer against fakes and checks what
 * each leaves behind. In the start-up tests init() fills Get with fresh preferences and a
 * GlobalBloc, start() adds fake providers and the logic, and markReady() sets the work going; the
 * tests then read the counters, the recorded hooks and the stored draft. Fakes and drafts must
 * therefore be prepared before markReady(). The installer tests fetch a small zip from a local
 * server and look at what lands in a temporary folder. Much of this is asynchronous, hence the
 * many QTRY checks.
 */
#include "common/global/web_view_environment.h"
#include "common/service/sp_service.h"
#include "fake_card_provider.h"
#include "fake_common_provider.h"
#include "fake_user_provider.h"
#include "home_fakes.h"
#include "model/vuvorozo/card_document_reader.h"
#include "page/module/vuvorozo/logic/recovered_draft.h"
#include "test_fixtures.h"
#include "test_kit.h"
#include "widget/local_http_server.h"

#include <QCoroTimer>
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

Q_DECLARE_METATYPE(CardEditDraft)

namespace {
// An empty url leaves videoUrl without a value, which is how these tests describe a video that was
// not uploaded.
Widgets videoElement(qint64 id, const QString& localFile, const QString& url) {
    Widgets w(id, WidgetType::video);
    w.width = 100;
    w.height = 100;
    VideoWidget v;
    v.width = 100;
    v.height = 100;
    if (!url.isEmpty())
        v.videoUrl = url;
    v.videoLocalFile = localFile;
    w.videoWidget = v;
    return w;
}

CardTemplateEntity document(const std::vector<Widgets>& elements = {}) {
    CardTemplateEntity doc;
    doc.width = 1000;
    doc.height = 1000;
    for (const auto& e : elements)
        doc.widgets.push_back(WidgetRef(e));
    return doc;
}

// Builds the draft shape that belongs to a page type: authoring with template id 77, saved work
// with space id 55, and a bare document for other values. The continue test looks for these two
// ids in the route arguments, so they must change together.
CardEditDraft draftOf(int pageType, TemplateType type, const CardTemplateEntity& doc) {
    if (pageType == CardEditDraft::authoringPage) {
        TemplateDetailEntity detail;
        detail.id = 77;
        return CardEditDraft::authoring(detail, type, {}, doc);
    }
    if (pageType == CardEditDraft::cardPage) {
        SpaceDetailEntity space;
        space.id = 55;
        space.structureData = doc;
        return CardEditDraft::card(space, type, doc);
    }
    return CardEditDraft::bare(type, doc);
}

// Writes the archive to path and returns its bytes. The zip has to be closed before it is read
// back, because closing writes the central directory; bytes taken earlier would not form a
// complete archive.
QByteArray zipOf(const QMap<QString, QByteArray>& entries, const QString& path) {
    QuaZip zip(path);
    zip.open(QuaZip::mdCreate);
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        QuaZipFile f(&zip);
        f.open(QIODevice::WriteOnly, QuaZipNewInfo(it.key()));
        f.write(it.value());
        f.close();
    }
    zip.close();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
} // namespace

// The start-up tasks: media tool, web-view environment, version, user, tags and the draft.
class TstHomeDesktopStartup : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    // Fakes shared by the helpers and the tests. init() replaces them for each row, so a count
    // starts from zero there, but it runs on across a second start() within one test.
    FakeBodies bodies;
    HookRecorder hooks;
    // Get owns the bloc, so this pointer is stale after Get::removeAll() and must be taken again,
    // along with sp.
    GlobalBloc* bloc = nullptr;
    SpService* sp = nullptr;
    std::shared_ptr<FakeInstaller> installer;
    int versionChecks = 0;
    int userRequests = 0;
    // No value stands for a failed user request.
    std::optional<Json> userReply;
    std::map<int, std::pair<int, std::vector<TagEntity>>> tagReplies; // index → (delay ms, tags)
    // Counts calls of the factory, including those that refuse to make an environment.
    int environmentsMade = 0;

    // The start-up's requests answer through fake providers put in Get here.
    void installProviders() {
        // The replies capture this and read the members when a request comes in, so a test may set
        // userReply or tagReplies after this call as long as the request has not been made.
        testkit::FakeCommonProvider& common = testkit::FakeCommonProvider::install();
        common.on.getAppVersion.replies([this](bool) -> QCoro::Task<void> {
            ++versionChecks;
            co_return;
        });
        testkit::FakeUserProvider& user = testkit::FakeUserProvider::install();
        user.on.getUserInfo.replies([this]() -> QCoro::Task<std::optional<Json>> {
            ++userRequests;
            co_return userReply;
        });
        testkit::FakeCardProvider& card = testkit::FakeCardProvider::install();
        // index 0 colour, 1 ratio, 2 style
        card.on.getColorTags.replies([this] { return tagsReply(0); });
        card.on.getRatioTags.replies([this] { return tagsReply(1); });
        card.on.getStyleTags.replies([this] { return tagsReply(2); });
    }
    QCoro::Task<std::vector<TagEntity>> tagsReply(int index) {
        // The subscript adds {0, {}} for an index no test has set, so tests that don't care about
        // tags get a prompt, empty answer. The entry is copied before the wait, so the coroutine
        // does not depend on the map afterwards.
        const auto reply = tagReplies[index];
        co_await QCoro::sleepFor(std::chrono::milliseconds(reply.first));
        co_return reply.second;
    }
    // The providers go in before the logic exists, so its requests meet the fakes. The caller
    // still has to call markReady(); until then the logic holds its start-up work back.
    HomeDesktopLogic& start() {
        installProviders();
        return Get::put<HomeDesktopLogic>(
            std::make_unique<HomeDesktopLogic>(bodies.table(), hooks.deps(), installer));
    }
    // Waits for the write to finish, so a start() that follows finds the draft in the preferences.
    void storeDraft(const QByteArray& text) {
        testkit::waitFor(sp->setString(SpKeys::kCardEditDraft, QString::fromUtf8(text)));
    }
    bool hasDraft() const { return !sp->getString(SpKeys::kCardEditDraft).isEmpty(); }
    void fakeWebEngine(bool works) {
        WebViewEnvironment::resetForTests();
        WebViewEnvironment::setFactory([this, works](const QString&, QString* error) -> QObject* {
            // Counted before the refusal, so a test can wait for the attempt even when it yields
            // no environment.
            ++environmentsMade;
            if (!works) {
                *error = QStringLiteral("engine refused");
                return nullptr;
            }
            return new QObject;
        });
    }

private slots:
    // Runs before each data row as well as each test. A new directory gives empty preferences, so
    // a draft from an earlier row cannot bring up the dialog.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        sp = &testkit::registerPreferences(*dir);
        bloc = &Get::put<GlobalBloc>(std::make_unique<GlobalBloc>(std::make_unique<GlobalState>()));
        bodies = FakeBodies();
        hooks = HookRecorder();
        installer = std::make_shared<FakeInstaller>();
        versionChecks = userRequests = environmentsMade = 0;
        userReply.reset();
        tagReplies.clear();
        fakeWebEngine(true);
        // The folder lies outside dir and may be left from an earlier row; with it gone, the
        // isDir() checks prove that this start made it.
        QDir(WebViewEnvironment::folder()).removeRecursively();
    }
    void cleanup() {
        Get::removeAll();
        WebViewEnvironment::resetForTests();
        qunsetenv("MIVORA_FFMPEG_ARCHIVE_SHA256");
        qunsetenv("MIVORA_ASSET_HOST");
    }

    void toolPresentShowsNoOverlayAndTheWebViewFolderIsMade() {
        HomeDesktopLogic& logic = start();
        // Gives queued work a chance to run, so that a start-up begun too early would show in the
        // count below.
        QCoreApplication::processEvents();
        QCOMPARE(environmentsMade, 0); // not before the first frame
        logic.markReady();
        QTRY_COMPARE(environmentsMade, 1);
        QVERIFY(WebViewEnvironment::webViewEnvironment() != nullptr);
        QVERIFY(QFileInfo(WebViewEnvironment::folder()).isDir());
        QCOMPARE(installer->setups, 0);
        QCOMPARE(hooks.progressShown, 0);
        QCOMPARE(hooks.progressClosed, 0);
        QCOMPARE(versionChecks, 1);
    }

    void missingToolShowsTheOverlayAndClosesItWhateverTheAnswer_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("failed") << false;
        QTest::newRow("installed") << true;
    }
    void missingToolShowsTheOverlayAndClosesItWhateverTheAnswer() {
        QFETCH(bool, answer);
        installer->present = false;
        installer->answer = answer;
        HomeDesktopLogic& logic = start();
        logic.markReady();
        QTRY_COMPARE(hooks.progressClosed, 1);
        // The overlay may be reported more than once while the set-up goes on; only its closing
        // has an exact count.
        QVERIFY(hooks.progressShown >= 1);
        // Only the end of the address is compared, which leaves the host open.
        QVERIFY(installer->url.endsWith(
            QStringLiteral("/app_assets/ffmpeg-win64/ffmpeg-master-latest-win64-gpl.zip")));
        // The web-view environment is made even when the tool set-up has failed.
        QTRY_COMPARE(environmentsMade, 1);
    }

    void aWebEngineThatFailsLeavesTheEnvironmentEmpty() {
        fakeWebEngine(false);
        // Has to be registered before the start. Qt Test also fails the test if the expected
        // warning does not come, so this checks that the factory's error text is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("engine refused")));
        start().markReady();
        QTRY_COMPARE(environmentsMade, 1);
        QVERIFY(WebViewEnvironment::webViewEnvironment() == nullptr);
        // The folder is made although the engine refused.
        QVERIFY(QFileInfo(WebViewEnvironment::folder()).isDir());
    }

    // The draft question never appears under the set-up's black mask.
    void theDraftDialogWaitsForTheToolOverlay() {
        storeDraft(CardDocumentReader::writeDraft(draftOf(2, TemplateType::card, document())));
        installer->present = false;
        // With the gate closed the set-up stays pending and the overlay stays up until the test
        // opens it.
        installer->setupGate.close();
        HomeDesktopLogic& logic = start();
        logic.markReady();
        QTRY_VERIFY(hooks.overlayOpen);
        // Nothing signals that a dialog was held back, so the test gives a premature one 20 ms to
        // appear before it checks for none.
        QTest::qWait(20);
        QCOMPARE(hooks.draftDialogs, 0);
        installer->setupGate.open();
        QTRY_COMPARE(hooks.draftDialogs, 1);
        QVERIFY(!hooks.dialogUnderOverlay);
    }

    // The delays of 0, 40 and 5 ms make the answers arrive as index 0, 2, 1. Each must still land
    // under its own index rather than in order of arrival.
    void tagAnswersFillTheirOwnGroupInAnyOrder() {
        TagEntity red;
        red.name = QStringLiteral("红");
        TagEntity square;
        square.name = QStringLiteral("1:1");
        TagEntity cute;
        cute.name = QStringLiteral("可爱");
        tagReplies[0] = {0, {}}; // colours empty: the group keeps what it had
        tagReplies[1] = {40, {square}};
        tagReplies[2] = {5, {cute, red, TagEntity{}}}; // a tag without a name is handed on as it is
        start().markReady();
        // Two groups are expected, not three, because the empty colour answer adds no entry.
        // Waiting for both also covers the slowest answer, the ratio tags.
        for (const char* v : {"card", "song", "poster"})
            QTRY_COMPARE(bodies[v].tags.size(), size_t(2));
        for (const char* v : {"card", "song", "poster"}) {
            // count() is used because a subscript would create the very entry that must be absent.
            QVERIFY(!bodies[v].tags.count(0));
            QCOMPARE(bodies[v].tags[1].front().name, square.name);
            QCOMPARE(bodies[v].tags[2].size(), size_t(3));
        }
        // Tags go to the card, song and poster bodies; the space body gets no ratio group.
        QVERIFY(!bodies["space"].tags.count(1));
    }

    // The list and the text are valid JSON but not objects, so they must leave the old user in
    // place. The last row offers a good answer that must not even be requested.
    void userRefreshTakesOnlyAMap_data() {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("nickname");
        QTest::newRow("map") << true << QByteArray("{\"nickname\":\"小雨\",\"role\":\"admin\"}") << "小雨";
        QTest::newRow("list") << true << QByteArray("[1,2]") << "旧名";
        QTest::newRow("text") << true << QByteArray("\"x\"") << "旧名";
        QTest::newRow("failed") << true << QByteArray() << "旧名";
        QTest::newRow("logged out") << false << QByteArray("{\"nickname\":\"小雨\"}") << "旧名";
    }
    void userRefreshTakesOnlyAMap() {
        QFETCH(bool, loggedIn);
        QFETCH(QByteArray, reply);
        QFETCH(QString, nickname);
        UserModelEntity old;
        old.nickname = QStringLiteral("旧名");
        bloc->state().userInfo.set(old);
        bloc->state().isLogin.set(loggedIn);
        // The empty bytes of the "failed" row are not parsed; userReply then stays without a
        // value.
        if (!reply.isEmpty())
            userReply = Json::parse(reply.toStdString());
        HomeDesktopLogic& logic = start();
        logic.markReady();
        // A fixed wait, because in most rows the right outcome is that nothing changes and there
        // is no event to wait for.
        QTest::qWait(20);
        QCOMPARE(userRequests, loggedIn ? 1 : 0);
        QCOMPARE(bloc->state().userInfo.value().nickname.value_or(QString()), nickname);
        if (nickname == QLatin1String("小雨")) {
            // The stored copy is polled for, as it may be written after the state has changed.
            QTRY_COMPARE(QString::fromStdString(sp->getObject(SpKeys::kUserInfo).value("nickname", "")),
                         QStringLiteral("小雨"));
            // The role in the answer is "admin", so the refresh alone must add the admin group at
            // the end of the menu.
            QCOMPARE(logic.state.menuList.back().tab, QStringLiteral("管理中心"));
        }
    }

    void noDraftNoDialog() {
        start().markReady();
        QTest::qWait(10);
        QCOMPARE(hooks.draftDialogs, 0);
    }

    // The page type picks the route: 0 opens the add page, 1 and 2 the edit page. Two rows for
    // type 2 show that the template type travels in the arguments and does not alter the route.
    void continuingOpensTheEditorForThePageType_data() {
        QTest::addColumn<int>("pageType");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("route");
        QTest::newRow("0 authoring") << 0 << int(TemplateType::poster) << "/vuvoRozoAddPage";
        QTest::newRow("1 saved work") << 1 << int(TemplateType::card) << "/vuvoRozoEditPage";
        QTest::newRow("2 song") << 2 << int(TemplateType::song) << "/vuvoRozoEditPage";
        QTest::newRow("2 poster") << 2 << int(TemplateType::poster) << "/vuvoRozoEditPage";
    }
    void continuingOpensTheEditorForThePageType() {
        QFETCH(int, pageType);
        QFETCH(int, type);
        QFETCH(QString, route);
        storeDraft(CardDocumentReader::writeDraft(draftOf(pageType, TemplateType(type), document())));
        start().markReady();
        QTRY_COMPARE(hooks.draftDialogs, 1);
        // Stands for the user's choice in the dialog. The route is compared straight afterwards,
        // so it must be opened within this call.
        hooks.onContinue();
        QCOMPARE(hooks.route, route);
        // the editor learns that this card was never saved anywhere else
        bool recovered = false;
        // Takes the recovery mark off and returns the plain arguments that the page expects. The
        // flag starts as false, so only unmark() can make the check pass.
        const QVariant args = RecoveredDraft::unmark(hooks.args, recovered);
        QVERIFY(recovered);
        if (pageType == 0) {
            QCOMPARE(args.value<TemplateDetailEntity>().id, std::optional<qint64>(77));
        } else if (pageType == 1) {
            QCOMPARE(args.value<SpaceDetailEntity>().id, std::optional<qint64>(55));
        } else {
            // A bare document has no record to hand over, so the editor gets a map with the draft
            // flag, the type and the document itself.
            const QVariantMap m = args.toMap();
            QCOMPARE(m.value("isDraft").toBool(), true);
            QCOMPARE(int(m.value("type").value<TemplateType>()), type);
            QCOMPARE(m.value("templateEntity").value<CardTemplateEntity>().width, 1000.0);
        }
        QVERIFY(hasDraft()); // the editor keeps rewriting it
    }

    void closingTheDialogKeepsTheDraftForTheNextStart() {
        storeDraft(CardDocumentReader::writeDraft(draftOf(2, TemplateType::card, document())));
        start().markReady();
        QTRY_COMPARE(hooks.draftDialogs, 1);
        // Ends the first run with the dialog unanswered. dir stays, so the preferences registered
        // next read the same stored draft.
        Get::removeAll();
        // nothing was chosen: the next start asks again
        sp = &testkit::registerPreferences(*dir);
        bloc = &Get::put<GlobalBloc>(std::make_unique<GlobalBloc>(std::make_unique<GlobalState>()));
        QVERIFY(hasDraft());
        start().markReady();
        // hooks was not reset, so the total of 2 means one dialog for each start.
        QTRY_COMPARE(hooks.draftDialogs, 2);
    }

    // The rows break the draft at different depths: cut-off JSON, a missing document, a page type
    // outside 0 to 2, and too much text. In the last one the filler alone has kMaxBytes bytes, so
    // the wrapping puts the whole above that limit.
    void anUnreadableDraftOpensNothingAndIsKept_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("not JSON") << QByteArray("{\"object\": {\"pageType\": 2, ");
        QTest::newRow("no data") << QByteArray("{\"object\":{\"pageType\":2,\"templateType\":\"card\"}}");
        QTest::newRow("unknown pageType") << QByteArray(
            "{\"object\":{\"pageType\":9,\"data\":{\"width\":10,\"height\":10,\"widgets\":[]}}}");
        QTest::newRow("64 MB")
            << (QByteArray("{\"object\":{\"pageType\":2,\"data\":{\"width\":10,\"height\":10},\"x\":\"") +
                QByteArray(CardDocumentReader::kMaxBytes, 'a') + QByteArray("\"}}"));
    }
    void anUnreadableDraftOpensNothingAndIsKept() {
        QFETCH(QByteArray, stored);
        storeDraft(stored);
        HomeDesktopLogic& logic = start();
        logic.markReady();
        // The question appears for any stored text here; whether it can be read comes out when the
        // user continues.
        QTRY_COMPARE(hooks.draftDialogs, 1);
        // The spy must be connected before onContinue(), because the signal is expected during
        // that call.
        QSignalSpy unreadable(&logic, &HomeDesktopLogic::draftUnreadable);
        hooks.onContinue();
        QCOMPARE(unreadable.count(), 1);
        // The signal's first argument carries a text, which must not be empty.
        QVERIFY(!unreadable.first().first().toString().isEmpty());
        QVERIFY(hooks.route.isEmpty());
        QVERIFY(hasDraft());
        // discarding still removes it
        hooks.onDiscard();
        // A draft that cannot be read must still be removable, or the question would return at
        // every start.
        QTRY_VERIFY(!hasDraft());
    }

    // Discarding deletes only local videos never uploaded that lie inside the app's cache
    // (links resolved); the document comes from outside.
    void discardingDeletesOnlyUnuploadedCacheVideos_data() {
        QTest::addColumn<int>("pageType");
        QTest::newRow("bare document") << 2;
        QTest::newRow("saved work") << 1;
        QTest::newRow("authoring: no files") << 0;
    }
    // Five videos cover the cases: 1 is local and in the cache, so it goes; 2 has a url; 3 lies
    // outside; 4 is a link in the cache whose target lies outside; 5 names a file that does not
    // exist and must not stop the rest.
    void discardingDeletesOnlyUnuploadedCacheVideos() {
        QFETCH(int, pageType);
        QTemporaryDir cache;
        QTemporaryDir outside;
        const auto touch = [](const QString& p) {
            QFile f(p);
            f.open(QIODevice::WriteOnly);
            f.write("v");
        };
        const QString local = cache.filePath("a.mp4");
        const QString uploaded = cache.filePath("b.mp4");
        const QString foreign = outside.filePath("c.mp4");
        const QString target = outside.filePath("d.mp4");
        const QString link = cache.filePath("link.mp4");
        for (const QString& p : {local, uploaded, foreign, target})
            touch(p);
        QVERIFY(QFile::link(target, link));
        // Only this folder counts as cache, so everything under outside must survive.
        hooks.cacheFolders = {cache.path()};
        storeDraft(CardDocumentReader::writeDraft(
            draftOf(pageType, TemplateType::card,
                    document({videoElement(1, local, {}), videoElement(2, uploaded, "u/b.mp4"),
                              videoElement(3, foreign, {}), videoElement(4, link, {}),
                              videoElement(5, cache.filePath("gone.mp4"), {})}))));
        start().markReady();
        QTRY_COMPARE(hooks.draftDialogs, 1);
        hooks.onDiscard();
        QTRY_VERIFY(!hasDraft());
        // Checked as soon as the draft is gone, so the video has to be deleted no later than the
        // draft. For page type 0 the file stays.
        QCOMPARE(QFileInfo::exists(local), pageType == 0);
        // exists() follows links, so the entry for link holds only while both the link and its
        // target are there.
        for (const QString& p : {uploaded, foreign, target, link})
            QVERIFY2(QFileInfo::exists(p), qPrintable(p));
        QVERIFY(hooks.route.isEmpty());
    }
};

// Our media-tool installer: system tools, or a pinned download.
class TstMediaToolInstaller : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    LocalHttpServer server;
    // The served bytes, kept so that the tests can compute the matching hash and compare the
    // received size.
    QByteArray archive;

    // Unpacks into the test's folder and finds no tool on the system.
    SystemMediaToolInstaller::Deps deps() {
        SystemMediaToolInstaller::Deps d;
        // The folder is worked out when asked for, not when deps() runs. An empty lookup result
        // means that the tool was not found.
        d.toolFolder = [this] { return dir->filePath("tool"); };
        d.lookup = [](const QString&) { return QString(); };
        return d;
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        // Two tools deep in a folder, a name that climbs out of the target, and a file that is not
        // a tool. The zip itself lies beside the "tool" folder, so it does not appear in that
        // folder's listing.
        archive = zipOf({{"ffmpeg-master-latest-win64-gpl/bin/ffmpeg.exe", "FF"},
                         {"ffmpeg-master-latest-win64-gpl/bin/ffprobe.exe", "FP"},
                         {"../../escape.exe", "X"},
                         {"ffmpeg-master-latest-win64-gpl/doc/readme.txt", "R"}},
                        dir->filePath("a.zip"));
        server.files.clear();
        server.files["/ffmpeg.zip"] = archive;
        server.requests = 0;
    }
    void cleanup() { qunsetenv("MIVORA_FFMPEG_ARCHIVE_SHA256"); }

    void presentOnlyWhenBothToolsAreFound_data() {
        QTest::addColumn<QString>("ffmpeg");
        QTest::addColumn<QString>("ffprobe");
        QTest::addColumn<bool>("present");
        QTest::newRow("both") << "/usr/bin/ffmpeg"
                              << "/usr/bin/ffprobe" << true;
        QTest::newRow("no ffprobe") << "/usr/bin/ffmpeg"
                                    << "" << false;
        QTest::newRow("none") << ""
                              << "" << false;
    }
    void presentOnlyWhenBothToolsAreFound() {
        QFETCH(QString, ffmpeg);
        QFETCH(QString, ffprobe);
        QFETCH(bool, present);
        SystemMediaToolInstaller::Deps d = deps();
        // Captures the row's values by reference, which holds because the installer is used and
        // dropped within this test.
        d.lookup = [&](const QString& n) { return n == "ffmpeg" ? ffmpeg : ffprobe; };
        QCOMPARE(SystemMediaToolInstaller(d).isPresent(), present);
    }

    // Without a checksum in the environment the set-up must fail before it contacts the server,
    // hence the count of 0 requests.
    void withoutAPinNothingIsDownloaded() {
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("no pinned archive checksum"));
        SystemMediaToolInstaller installer(deps());
        QVERIFY(!testkit::waitFor(installer.setupWindows(server.url("/ffmpeg.zip"), {})));
        QCOMPARE(server.requests, 0);
    }

    void aWrongHashUnpacksNothing() {
        // Has the length of a SHA-256 in hex, so it is the comparison with the archive that fails
        // and not the form of the pin.
        qputenv("MIVORA_FFMPEG_ARCHIVE_SHA256", QByteArray(64, 'a'));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("checksum does not match"));
        SystemMediaToolInstaller installer(deps());
        qint64 received = 0;
        QVERIFY(!testkit::waitFor(
            installer.setupWindows(server.url("/ffmpeg.zip"), [&](const MediaToolProgress& p) {
                // Other phases are ignored, so received ends as the last download figure. It must
                // equal the archive's size, which shows that the hash was judged on the complete
                // file.
                if (p.phase == MediaToolProgress::Phase::downloading)
                    received = p.received;
            })));
        QCOMPARE(server.requests, 1);
        QCOMPARE(received, qint64(archive.size()));
        QVERIFY(!QFileInfo::exists(dir->filePath("tool/ffmpeg.exe")));
        // The rejected download must not stay behind in the archive folder.
        QVERIFY(QDir(SystemMediaToolInstaller::archiveFolder()).entryList(QDir::Files).isEmpty());
    }

    void thePinnedArchiveGivesBothToolsAndNothingElse() {
        // The pin is given in upper case, so the comparison must not depend on the case of the hex
        // digits.
        qputenv("MIVORA_FFMPEG_ARCHIVE_SHA256",
                QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex().toUpper());
        SystemMediaToolInstaller installer(deps());
        QVERIFY(testkit::waitFor(installer.setupWindows(server.url("/ffmpeg.zip"), {})));
        // The tools land directly in the folder, without the archive's "bin" path. entryList()
        // sorts by name, which fixes the order compared here.
        QCOMPARE(QDir(dir->filePath("tool")).entryList(QDir::Files),
                 (QStringList{"ffmpeg.exe", "ffprobe.exe"}));
        QVERIFY(!QFileInfo::exists(dir->filePath("escape.exe")));
        // From "tool", the entry "../../escape.exe" leads to the parent of dir. The check before
        // this one covers the level in between.
        QVERIFY(!QFileInfo::exists(QFileInfo(dir->path()).dir().filePath("escape.exe")));
    }

    void aMissingArchiveFails() {
        // Some pin is needed to get past the stop for a missing one; the server has no such file,
        // so the download itself fails and the tool folder is not created.
        qputenv("MIVORA_FFMPEG_ARCHIVE_SHA256", QByteArray(64, 'a'));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("download failed"));
        SystemMediaToolInstaller installer(deps());
        QVERIFY(!testkit::waitFor(installer.setupWindows(server.url("/nothing.zip"), {})));
        QVERIFY(!QFileInfo::exists(dir->filePath("tool")));
    }
};

MIVORA_TEST(TstHomeDesktopStartup)
MIVORA_TEST(TstMediaToolInstaller)
#include "tst_home_desktop_startup.moc"
