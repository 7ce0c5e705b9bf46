// The cloud space's controllers against the real stand-in service: quota, groups and a first page,
// and for the template space the move and the delete of a starter work.
#include "app_session.h"
#include "net_fixture.h"
#include "service_process.h"
#include "space_fakes.h"
#include "test_kit.h"

#include "common/api/api_service.h"
#include "common/utils/ffmpeg_util.h"
#include "common/utils/file_utils.h"
#include "page/module/space/space_group/group_move_logic.h"

#include <QDirIterator>
#include <QImage>
#include <QProcess>

// One service process is started for the whole class and shared by its tests, so each test logs in
// with its own number. The template test relies on this: its counts start from the four starter
// works of an account that no other test has changed.
class TstSpaceService : public QObject {
    Q_OBJECT
    testkit::ServiceProcess m_service;

private Q_SLOTS:
    // new accounts start with the starter space (four saved works in two groups)
    void initTestCase() { QVERIFY(m_service.start({QStringLiteral("--demo-space")})); }
    void cleanupTestCase() { m_service.stop(); }
    // QtTest calls this after each test function, also when a QVERIFY has returned early, so
    // undoing pointAppAt here does not depend on a test reaching its last line.
    void cleanup() { testkit::unpointApp(); }

    void quotaGroupsAndListFromTheService() {
        QStandardPaths::setTestModeEnabled(true);
        const std::string token = m_service.login("13600000077");
        QVERIFY(!token.empty());
        // The group is made through the plain HTTP interface before any controller exists, so the
        // tab's first request for groups already finds it and no reload is needed.
        const testkit::Reply made =
            m_service.api("POST", "/v1/space_collections",
                          testkit::Json{{"type", "space_asset_image"}, {"title", "旅行"}}, token);
        QCOMPARE(made.code(), 0);

        NetEnv env(QString::fromStdString(token));
        testkit::pointAppAt(m_service);
        Get::put<ApiService>(std::make_unique<ApiService>());
        GlobalBloc::to().state().isLogin.set(true);

        // Nothing below asks for the quota: registering the home logic starts that request, which
        // is why the login flag is set first and the test only polls for the reply.
        SpaceHomeLogic& home = Get::put<SpaceHomeLogic>(std::make_unique<SpaceHomeLogic>());
        QTRY_VERIFY_WITH_TIMEOUT(home.state.statsEntity.has_value(), 5000);
        QVERIFY(home.state.spaceText.value().startsWith(QStringLiteral("0B/")) ||
                home.state.spaceText.value().contains(QLatin1Char('/')));
        // A slash alone would also be found in "0M/0M", so that text is ruled out separately.
        QVERIFY(home.state.spaceText.value() != QStringLiteral("0M/0M"));

        SpaceImageLogic& tab = Get::put<SpaceImageLogic>(std::make_unique<SpaceImageLogic>(&home));
        // The set tabController serves as the sign that the groups have arrived. Only then is it
        // sound to read tags, since first() needs a list that is not empty.
        QTRY_VERIFY_WITH_TIMEOUT(tab.state.tabController.has_value(), 5000);
        QCOMPARE(tab.state.tags.first().title, std::optional<QString>(QStringLiteral("全部")));
        QVERIFY(groupTitles(tab).contains(QStringLiteral("旅行")));

        // Lists of one type are told apart by their tag, which is the group id as text. "-1" is
        // the id of the "全部" group.
        ImageListLogic& all = Get::put<ImageListLogic>(
            std::make_unique<ImageListLogic>(SpaceGroupTabsLogic::allGroup(), &tab), "-1");
        testkit::waitFor(all.refreshData());
        // The test leaves open whether a new account owns images. An empty page and a filled one
        // both pass, while another status, such as one for a failed load, does not.
        QVERIFY(all.pagingState().status == EmptyPageType::noData ||
                all.pagingState().status == EmptyPageType::normal);
        Get::removeAll();
    }

    // Uploads one picture, one video and one font through the three tabs. The file pickers and
    // messages are replaced by lambdas, and each upload must then show up in the tab's list and in
    // the used size that the service reports.
    void eachTabUploadsIntoTheService() {
        QStandardPaths::setTestModeEnabled(true);
        QDirIterator fonts(QStringLiteral("/usr/share/fonts"), {QStringLiteral("*.ttf")}, QDir::Files,
                           QDirIterator::Subdirectories);
        // The check comes before the login and before any logic is registered, so a skipped run
        // leaves nothing behind.
        if (!fonts.hasNext())
            QSKIP("no TrueType font on this machine");
        const QString cache = FileUtils::getImageCacheDirectoryPath();
        const QString picture = cache + QStringLiteral("upload_test.png");
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        QVERIFY(img.save(picture));
        const QString font = cache + QStringLiteral("upload_test.ttf");
        // QFile::copy refuses to overwrite, so a font left by an earlier run would make the next
        // line fail. The picture needs no such step because save() replaces it, and ffmpeg gets -y
        // for the clip.
        QFile::remove(font);
        QVERIFY(QFile::copy(fonts.next(), font));
        const QString clip = cache + QStringLiteral("upload_test.mp4");
        QProcess make;
        // Generates a two second test pattern at 10 frames a second, so 20 frames. Size and
        // duration must agree with the 2560, 1440 and 2 that selectVideo reports below.
        make.start(FFmpegUtil::ffmpegPath(),
                   {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=2560x1440:rate=10:duration=2",
                    "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", clip});
        // waitForFinished gives false when the program did not start or ran longer than a minute.
        // The exit code is needed as well, because a failed encode also counts as finished.
        QVERIFY(make.waitForFinished(60000) && make.exitCode() == 0);

        const std::string token = m_service.login("13600000078");
        QVERIFY(!token.empty());
        NetEnv env(QString::fromStdString(token));
        testkit::pointAppAt(m_service);
        Get::put<ApiService>(std::make_unique<ApiService>());
        GlobalBloc::to().state().isLogin.set(true);
        // stored keys carry the user's id
        GlobalBloc::to().state().userInfo.set(
            UserModelEntity::fromJson(m_service.api("GET", "/v1/users/me", nullptr, token).data()));

        // The callbacks hold this list by reference and live inside the home logic, so it has to
        // stay in scope until Get::removeAll at the end.
        QStringList toasts;
        SpaceUploadActions up;
        // The path is captured by value, and the body never awaits, so the captures are not read
        // again after a suspension. The other picker lambdas follow the same pattern.
        up.selectMultiImage = [picture]() -> QCoro::Task<Picked<std::vector<FilesEntity>>> {
            FilesEntity f;
            f.file = picture;
            co_return Picked<std::vector<FilesEntity>>{std::vector<FilesEntity>{f}, {}};
        };
        up.selectVideo = [clip]() -> QCoro::Task<Picked<FilesEntity>> {
            FilesEntity f;
            f.file = clip;
            f.width = 2560;
            f.height = 1440;
            f.duration = 2;
            // The preview keeps the clip's 16:9 shape, 32 x 18 against 2560 x 1440. It is encoded
            // in memory, since QBuffer writes straight into png.
            QImage still(32, 18, QImage::Format_RGB32);
            still.fill(Qt::gray);
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            still.save(&buf, "PNG");
            f.thumbnail = png;
            co_return Picked<FilesEntity>{f, {}};
        };
        up.selectFont = [font]() -> QCoro::Task<Picked<QString>> { co_return Picked<QString>{font, {}}; };
        // Takes the place of the naming step: it packs the chosen font into a zip under a fixed
        // name and hands over the test picture with it. A failed zip gives nullopt, so no font
        // files reach the upload.
        up.nameFont = [picture](QString path) -> QCoro::Task<std::optional<SpaceFontFiles>> {
            const FileOutcome zip = FileUtils::compressFontZip(path, QStringLiteral("测试字体"));
            if (!zip.ok())
                co_return std::nullopt;
            co_return SpaceFontFiles{picture, zip.path, QStringLiteral("测试字体")};
        };
        up.showLoading = [](QString, std::optional<double>) {};
        up.dismissLoading = [] {};
        up.toast = [&toasts](QString t) { toasts << t; };
        // Errors go into the same list with a prefix, so the exact comparison in uploadInto also
        // fails when an error is shown.
        up.showError = [&toasts](QString t) { toasts << QStringLiteral("error:") + t; };
        SpaceActions deps;
        deps.upload = SpaceUploadActions::withDefaults(std::move(up));
        SpaceHomeLogic& home = Get::put<SpaceHomeLogic>(std::make_unique<SpaceHomeLogic>(std::move(deps)));
        QTRY_VERIFY_WITH_TIMEOUT(home.state.statsEntity.has_value(), 5000);

        // The order matters here: wait for the groups, load the list, note the used size, clear
        // the messages, and only then upload. Each later check is a comparison with that starting
        // point.
        auto uploadInto = [&](SpaceAssetTabLogic& tab, SpaceAssetListLogic& all, const QString& done) {
            QTRY_VERIFY_WITH_TIMEOUT(tab.state.tabController.has_value(), 5000);
            testkit::waitFor(all.refreshData());
            // An absent size counts as 0. The last check wants a strictly larger value, so it
            // passes only once a newer quota reply has replaced this one.
            const qint64 used = home.state.statsEntity->assetSize.value_or(0);
            toasts.clear();
            tab.onUploadAssets();
            // The whole list is compared, so exactly one message may appear. The limit is a minute
            // because the message comes only when the upload is over.
            QTRY_COMPARE_WITH_TIMEOUT(toasts, QStringList{done}, 60000);
            QTRY_VERIFY_WITH_TIMEOUT(!all.loadedIds().isEmpty(), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(home.state.statsEntity->assetSize.value_or(0) > used, 5000);
        };
        SpaceImageLogic& images = Get::put<SpaceImageLogic>(std::make_unique<SpaceImageLogic>(&home));
        ImageListLogic& allImages = Get::put<ImageListLogic>(
            std::make_unique<ImageListLogic>(SpaceGroupTabsLogic::allGroup(), &images), "-1");
        // The picture picker returns a list of files, so its message counts successes and
        // failures. The video and font pickers return one file and get the plain message.
        uploadInto(images, allImages, QStringLiteral("上传完成：成功1个，失败0个"));
        QVERIFY(!allImages.pagingState().list.value().isEmpty());
        // The title is the file name without its extension: upload_test.png becomes upload_test.
        QCOMPARE(allImages.pagingState().list.value().first().title, std::optional<QString>("upload_test"));

        SpaceVideoLogic& videos = Get::put<SpaceVideoLogic>(std::make_unique<SpaceVideoLogic>(&home));
        VideoListLogic& allVideos = Get::put<VideoListLogic>(
            std::make_unique<VideoListLogic>(SpaceGroupTabsLogic::allGroup(), &videos), "-1");
        uploadInto(videos, allVideos, QStringLiteral("上传成功"));

        SpaceFontLogic& fontsTab = Get::put<SpaceFontLogic>(std::make_unique<SpaceFontLogic>(&home));
        FontListLogic& allFonts = Get::put<FontListLogic>(
            std::make_unique<FontListLogic>(SpaceGroupTabsLogic::allGroup(), &fontsTab), "-1");
        uploadInto(fontsTab, allFonts, QStringLiteral("上传成功"));
        QTRY_VERIFY_WITH_TIMEOUT(!allFonts.pagingState().list.value().isEmpty(), 5000);
        // The name comes from the zip built in nameFont, not from the upload_test.ttf that was
        // picked.
        QCOMPARE(allFonts.pagingState().list.value().first().fileName,
                 std::optional<QString>("测试字体.zip"));
        Get::removeAll();
    }

    void templateSpaceOfANewAccount() {
        QStandardPaths::setTestModeEnabled(true);
        const std::string token = m_service.login("13600000076");
        QVERIFY(!token.empty());
        NetEnv env(QString::fromStdString(token));
        testkit::pointAppAt(m_service);
        Get::put<ApiService>(std::make_unique<ApiService>());
        GlobalBloc::to().state().isLogin.set(true);

        QList<SpaceMoveRequest> moves;
        SpaceActions deps;
        // Confirms at once, so deleteFiles further down goes straight on to the delete request.
        deps.confirm = [](SpaceConfirm, std::function<void()> onConfirm) { onConfirm(); };
        // Only records the request. The test builds the move dialog's logic from it by hand.
        deps.openMoveDialog = [&moves](SpaceMoveRequest r) { moves << r; };
        auto& home = Get::put<SpaceTemplateHomeLogic>(std::make_unique<SpaceTemplateHomeLogic>(deps));
        QTRY_COMPARE_WITH_TIMEOUT(home.state.spaceText.value(), QStringLiteral("4/200个"), 5000);
        auto& tabs = Get::put<SpaceTemplateLogic>(std::make_unique<SpaceTemplateLogic>(&home));
        QTRY_VERIFY_WITH_TIMEOUT(tabs.state.tabController.has_value(), 5000);
        QCOMPARE(groupTitles(tabs), QStringLiteral("全部,草稿,海报"));
        // "全部" is put in front of the service's groups, so 海报 sits at index 2 here.
        const qint64 posters = tabs.state.tags.at(2).id.value_or(0);
        auto& all = Get::put<TemplateListLogic>(
            std::make_unique<TemplateListLogic>(SpaceGroupTabsLogic::allGroup(), &tabs), "-1");
        testkit::waitFor(all.refreshData());
        QCOMPARE(all.loadedIds().size(), 4);
        // This list must be registered before the move, because the move refreshes lists that
        // already exist and the test reads the new count from this one.
        auto& posterList = Get::put<TemplateListLogic>(
            std::make_unique<TemplateListLogic>(tabs.state.tags.at(2), &tabs), QString::number(posters));
        testkit::waitFor(posterList.refreshData());
        const qsizetype postersBefore = posterList.loadedIds().size();

        // move the first work that is not a poster yet into 海报
        qint64 moved = 0;
        // The loop has no break, so moved ends as the last work outside the group. If none is
        // found, or that work has no id, it is 0 and the check below stops the test.
        for (const SpaceEntity& w : all.pagingState().list.value())
            if (w.collectionId.value_or(0) != posters)
                moved = w.id.value_or(0);
        QVERIFY(moved > 0);
        home.changeEditState();
        // The selection is set after changeEditState, since switching the mode empties it.
        home.state.selectIds = {moved};
        home.moveFilesTo();
        QCOMPARE(moves.size(), 1);
        auto& mover = Get::put<GroupManageDialogLogic>(
            std::make_unique<GroupManageDialogLogic>(moves.at(0), home.deps()));
        // The dialog's groups leave out "全部", so 海报 is 1 here although it is 2 in tags.
        mover.select(1); // 海报
        mover.onMoveGroup();
        // A completed move ends edit mode, so this is the sign that the service has answered.
        QTRY_VERIFY_WITH_TIMEOUT(!home.state.isEdit.value(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(posterList.loadedIds().size(), postersBefore + 1, 5000);

        // and delete it
        home.changeEditState();
        // The move has ended edit mode and emptied the selection, so both are set up again for the
        // delete.
        home.state.selectIds = {moved};
        home.deleteFiles();
        QTRY_COMPARE_WITH_TIMEOUT(home.state.spaceText.value(), QStringLiteral("3/200个"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(all.loadedIds().size(), 3, 5000);
        // Unlike a move, a delete leaves edit mode on.
        QVERIFY(home.state.isEdit.value());
        Get::removeAll();
    }
};

MIVORA_TEST(TstSpaceService)
#include "tst_space_service.moc"
