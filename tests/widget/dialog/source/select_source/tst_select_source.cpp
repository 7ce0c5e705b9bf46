/*
 * Tests the source picker at three levels against FakeSource: controllers alone, group lists
 * registered in Get, and whole dialogs in a window. The controller tests build their objects
 * through shell(), tabs() and list(), then look at what the callbacks and the fake recorded. Tests
 * with a window call openWindow() first, open a dialog with raw actions and wait for its pages
 * with QTRY checks. In both, group tabs appear only after the fake's pending pause is run, and
 * downloads move only when the test says so. cleanup() takes everything down in a fixed order.
 */
#include "page_window.h"
#include "source_fakes.h"
#include "test_kit.h"
#include "test_wait.h"

#include "common/base/overlay_host.h"
#include "common/utils/string_util.h"
#include "page/module/space/select_source/select_source_desktop_dialog.h"
#include "page/module/space/select_source/select_source_dialog.h"
#include "page/module/space/select_source/select_source_logic.h"
#include "page/module/space/select_source/source_list_dialog_logic.h"
#include "page/module/space/select_source/source_list_dialog_view.h"
#include "page/module/space/select_source/space_dialog_logic.h"
#include "res/screen_util.h"
#include "widget/dialog_route.h"

#include <QAbstractButton>
#include <QStandardPaths>

// The cloud source picker: what a pick returns, the group lists, downloads and uploads.
class TstSelectSource : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeSource> m_fake;
    std::unique_ptr<testkit::PageWindow> m_window;

    // Collects what a picker hands out. The callbacks hold references to it, so it is declared
    // before the controller and outlives it.
    struct Picks {
        QList<AssetsEntity> assets;
        QList<FilesEntity> files;
        int closes = 0;
    };

    // Builds the desktop picker's controller without a dialog. close is replaced by a counter
    // before onInit(), so a request to close can be checked with no window present.
    std::unique_ptr<SelectSourceDesktopDialogLogic> shell(int type, bool replace, Picks& picks) {
        SelectSourceArgs args;
        args.type = type;
        args.isReplace = replace;
        args.onSelectAsset = [&picks](const AssetsEntity& a) { picks.assets << a; };
        args.onSelectFile = [&picks](const FilesEntity& f) { picks.files << f; };
        auto logic = std::make_unique<SelectSourceDesktopDialogLogic>(args, m_fake->deps());
        logic->close = [&picks] { ++picks.closes; };
        logic->onInit();
        return logic;
    }
    // The kind's group tabs, registered and past their 50 ms step.
    template <class T> T* tabs(const std::shared_ptr<const SelectSourceActions>& deps) {
        // Ownership moves into Get, where other controllers can look the object up; the returned
        // pointer must not be used after Get::removeAll().
        T* t = &Get::put<T>(std::make_unique<T>(deps));
        m_fake->space.runPending();
        return t;
    }
    // Registered under the group id as text, so that lists of the same class for several groups
    // can exist side by side and dialogListOf() can find each by its id.
    template <class L> L* list(SpaceDialogTabsLogic* page, qint64 groupId) {
        return &Get::put<L>(std::make_unique<L>(pickerGroup(groupId, QStringLiteral("g")), page),
                            QString::number(groupId));
    }
    // Blocks until the first page has been asked for again and its reply is stored, so the list
    // can be read right after.
    static void load(SourceListDialogLogic* l) { testkit::waitFor(l->refreshData()); }

    void openWindow() { m_window = std::make_unique<testkit::PageWindow>(QSize(1280, 812)); }

private Q_SLOTS:
    void init() {
        // Sends the standard paths to Qt's test locations, so a run does not touch the user's own
        // files.
        QStandardPaths::setTestModeEnabled(true);
        Get::removeAll();
        DialogRoute::animationsEnabled = false;
        m_fake = std::make_unique<FakeSource>();
    }
    // Goes from the users to what they use: overlays first, then the window, then the controllers
    // in Get, and the fake last, because its hooks are held by all of them.
    void cleanup() {
        if (OverlayHost* host = OverlayHost::instance())
            host->dismissAll();
        m_window.reset();
        Get::removeAll();
        m_fake.reset();
        DialogRoute::animationsEnabled = true;
    }

    // Type 0 is a background, 1 a picture, 2 a video. Backgrounds and pictures come back as
    // assets, a video as a file; in replace mode both rows expect a file and one close.
    void pickGoesToTheRightCallback_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("asAsset");
        QTest::addColumn<int>("closes");
        QTest::newRow("background") << 0 << false << true << 0;
        QTest::newRow("picture") << 1 << false << true << 0;
        QTest::newRow("video") << 2 << false << false << 0;
        QTest::newRow("replace picture") << 1 << true << false << 1;
        QTest::newRow("replace video") << 2 << true << false << 1;
    }
    void pickGoesToTheRightCallback() {
        QFETCH(int, type);
        QFETCH(bool, replace);
        QFETCH(bool, asAsset);
        QFETCH(int, closes);
        Picks picks;
        auto logic = shell(type, replace, picks);
        AssetsEntity a = spaceImage(7);
        a.imgLocalFile = QStringLiteral("/cache/7.png");
        logic->selectSource(a);
        QCOMPARE(picks.assets.size(), asAsset ? 1 : 0);
        QCOMPARE(picks.files.size(), asAsset ? 0 : 1);
        QCOMPARE(picks.closes, closes);
        // The pick is kept in the state in both modes, whichever callback received it.
        QCOMPARE(logic->state.pickedAsset->id, a.id);
        if (asAsset)
            QCOMPARE(picks.assets.first().imgLocalFile, a.imgLocalFile);
        // a picker left open delivers every pick on its own; a closed one nothing more
        logic->selectSource(a);
        // After the second pick an open picker has delivered two in total. In replace mode the
        // count stays at one, since the first pick closed the picker.
        QCOMPARE(picks.assets.size() + picks.files.size(), replace ? 1 : 2);
    }

    // Checks how a space asset becomes a file record. Milliseconds become seconds, so 15500 gives
    // 15.5, and the local copy becomes the file while the storage key is kept beside it.
    void fileRecordOfAPick() {
        AssetsEntity video = spaceVideo(3, 15500);
        video.imgLocalFile = QStringLiteral("/cache/v.mp4");
        const FilesEntity f = SelectSourceLogic::filesEntityOf(video);
        QCOMPARE(f.duration, std::optional<double>(15.5));
        QCOMPARE(f.mediaType, std::optional(FilesEntity::MediaType::video));
        QCOMPARE(f.file, QStringLiteral("/cache/v.mp4"));
        QCOMPARE(f.fileUrl, video.fileUrl); // the storage key, not an address
        QCOMPARE(f.width, video.width);
        QCOMPARE(f.reviewStatus, ReviewStatus::reviewing);
        QVERIFY(!f.thumbnail);

        const FilesEntity image = SelectSourceLogic::filesEntityOf(spaceImage(4));
        QCOMPARE(image.mediaType, std::optional(FilesEntity::MediaType::image));
        // An image has no duration of its own, yet its record carries 0 and not an empty value.
        QCOMPARE(image.duration, std::optional<double>(0));
        // Rounded to two decimals after the division: 1234.5678 ms is 1.2345678 s, which gives
        // 1.23.
        QCOMPARE(SelectSourceLogic::durationSeconds(1234.5678), 1.23);
        QCOMPARE(SourceAssetCell::durationText(video), QStringLiteral("15.50秒"));
        // The file name has no extension, so there is no badge text, and with an empty title the
        // cell shows the placeholder and not the file name.
        AssetsEntity untitled = spaceImage(5, QStringLiteral("noext"));
        untitled.title = QString();
        QCOMPARE(SourceAssetCell::titleText(untitled), QStringLiteral("未命名"));
        QCOMPARE(SourceAssetCell::badgeText(untitled), QString());
        // A ratio needs both sides; with only the height of 200 left, the cell falls back to 1.
        untitled.width.reset();
        QCOMPARE(SourceAssetCell::imageRatio(untitled), 1.0); // a square cell
    }

    // Follows three lists from their query to their state: all assets, group 0 and group 5. Group
    // 0 is the odd case, as its query carries no collectionId and so equals the one for all
    // assets.
    void groupListsAskByGroupAndShowAnEmptyFirstPage() {
        m_fake->space.groups[SpaceEnum::space_asset_image] = {pickerGroup(0, QStringLiteral("零")),
                                                              pickerGroup(5, QStringLiteral("五"))};
        m_fake->space.assets[-1] = {spaceImage(1), spaceImage(2)};
        auto deps = m_fake->deps();
        auto* page = tabs<SpaceImageDialogLogic>(deps);
        // Two groups from the space plus the tab for all assets, which comes first.
        QCOMPARE(page->state.tags.size(), 3);
        QCOMPARE(page->state.tags.first().title, QStringLiteral("全部"));
        for (qint64 id : {-1, 0, 5})
            load(list<ImageListDialogLogic>(page, id));
        // Compared as text, so the order of the keys matters too, as does the order in which the
        // lists were loaded.
        QCOMPARE(m_fake->space.assetQueries,
                 QStringList({R"({"offset":1,"limit":30,"type":"space_asset_image"})",
                              R"({"offset":1,"limit":30,"type":"space_asset_image"})",
                              R"({"offset":1,"limit":30,"type":"space_asset_image","collectionId":5})"}));
        auto* all = page->dialogListOf(-1);
        QCOMPARE(all->pagingState().list.value().size(), 2);
        // The fake has no entry for group 5 and answers nothing. The list must then hold a value
        // that is empty, not stay unset.
        auto* five = page->dialogListOf(5);
        QVERIFY(five->pagingState().list.value().isEmpty());
        QCOMPARE(five->pagingState().status, EmptyPageType::noData); // no reply: empty, not failed
    }

    // Takes one grid through a cached copy, a slow download, a failure and a repeated download,
    // with a second group running alongside. Finished downloads stay in running, so the sizes
    // awaited below rise from 1 to 5 and show that a new download really started.
    void downloadsDeliverOnceAndFreeTheGrid() {
        m_fake->space.assets[-1] = {spaceImage(1), spaceImage(2), spaceImage(3)};
        m_fake->space.assets[5] = {spaceImage(4)};
        auto deps = m_fake->deps();
        auto* page = tabs<SpaceImageDialogLogic>(deps);
        auto* all = list<ImageListDialogLogic>(page, -1);
        auto* other = list<ImageListDialogLogic>(page, 5);
        load(all);
        load(other);
        QList<AssetsEntity> got;
        auto done = [&got](const AssetsEntity& a) { got << a; };
        // Reads the list anew on each call, because progress and local paths are written to the
        // list's state and an earlier copy would not show them.
        auto item = [all](int i) { return all->pagingState().list.value().at(i); };

        // a cached copy: delivered at once, no progress, the grid never blocked
        m_fake->cached.insert(StringUtil::oss(*item(2).fileUrl), QStringLiteral("/cache/3.png"));
        all->downLoadImage(item(2), 2, done);
        QTRY_COMPARE(got.size(), 1);
        QCOMPARE(got.last().imgLocalFile, QStringLiteral("/cache/3.png"));
        QVERIFY(!all->isDownloading());
        QVERIFY(m_fake->running.empty());

        // progress blocks this grid only
        all->downLoadImage(item(0), 0, done);
        // Set by the tap itself, before the loader has reported anything, so the cell reacts at
        // once.
        QCOMPARE(item(0).downloadProgress, SourceListDialogLogic::kTapProgress);
        QTRY_COMPARE(m_fake->running.size(), size_t(1));
        m_fake->report(50, 100);
        QVERIFY(all->isDownloading());
        QCOMPARE(item(0).downloadProgress, 0.5);
        all->downLoadImage(item(1), 1, done);
        // The two loads are the cached one and asset 1; the tap on the second item added none
        // while the grid was busy.
        QCOMPARE(m_fake->loads.size(), 2); // ignored
        other->downLoadImage(other->pagingState().list.value().first(), 0, done);
        QTRY_COMPARE(m_fake->running.size(), size_t(2)); // another group is not blocked
        // complete() ends the newest download, which is the other group's. The first is still
        // open, so this grid has to remain blocked.
        m_fake->complete(QStringLiteral("/cache/4.png"));
        QTRY_COMPARE(got.size(), 2);
        QVERIFY(all->isDownloading());
        // The front entry is the download of asset 1, now finished after the one that started
        // later.
        m_fake->running.front().finish(FileOutcome{{}, QStringLiteral("/cache/1.png")});
        QTRY_COMPARE(got.size(), 3);
        QCOMPARE(got.last().id, std::optional<qint64>(1));
        QVERIFY(!all->isDownloading());
        QCOMPARE(item(0).imgLocalFile, QStringLiteral("/cache/1.png"));

        // a failure frees the grid, clears the ring and delivers nothing
        all->downLoadImage(item(1), 1, done);
        QTRY_COMPARE(m_fake->running.size(), size_t(3));
        m_fake->report(10, 100);
        m_fake->fail();
        QTRY_VERIFY(!all->isDownloading());
        // The ring had reached 0.1 and goes back to 0, so the cell looks untouched and can be
        // tapped again.
        QCOMPARE(item(1).downloadProgress, 0.0);
        QCOMPARE(m_fake->space.toasts.last(), SourceListDialogLogic::kDownloadFailed);
        QCOMPARE(got.size(), 3);

        // a copy cleared from the cache and fetched again (the asset kept its old path) frees it too
        all->downLoadImage(item(0), 0, done);
        QTRY_COMPARE(m_fake->running.size(), size_t(4));
        m_fake->report(30, 100);
        QVERIFY(all->isDownloading());
        m_fake->complete(QStringLiteral("/cache/1.png"));
        QTRY_COMPARE(got.size(), 4);
        QVERIFY(!all->isDownloading());
        all->downLoadImage(item(1), 1, done);
        QTRY_COMPARE(m_fake->running.size(), size_t(5)); // taps reach the grid again
        m_fake->complete(QStringLiteral("/cache/2.png"));
        QTRY_COMPARE(got.size(), 5);
    }

    // The download starts for asset 3 at index 2, and the refresh then leaves two items with asset
    // 3 at index 0. The result has to be matched by id: the old index is past the end of the new
    // list.
    void refreshDuringADownloadMarksTheRightAsset() {
        m_fake->space.assets[-1] = {spaceImage(1), spaceImage(2), spaceImage(3)};
        auto deps = m_fake->deps();
        auto* page = tabs<SpaceImageDialogLogic>(deps);
        auto* all = list<ImageListDialogLogic>(page, -1);
        load(all);
        QList<AssetsEntity> got;
        all->downLoadImage(all->pagingState().list.value().at(2), 2,
                           [&got](const AssetsEntity& a) { got << a; });
        QTRY_COMPARE(m_fake->running.size(), size_t(1));
        m_fake->space.assets[-1] = {spaceImage(3), spaceImage(9)}; // shorter, in another order
        load(all);
        m_fake->complete(QStringLiteral("/cache/3.png"));
        QTRY_COMPARE(got.size(), 1);
        QCOMPARE(got.first().id, std::optional<qint64>(3));
        const auto items = all->pagingState().list.value();
        QCOMPARE(items.at(0).imgLocalFile, QStringLiteral("/cache/3.png"));
        // Asset 9 took no part in the download and must not get its path.
        QVERIFY(!items.at(1).imgLocalFile);
    }

    // Opens the desktop dialog three times: replacing a picture, replacing a video, and adding a
    // video. Each round ends with no overlay left, so the next starts from an empty host.
    void dialogTabsPagesAndClose() {
        openWindow();
        m_fake->space.groups[SpaceEnum::space_asset_video] = {pickerGroup(8, QStringLiteral("V"))};
        m_fake->space.assets[-1] = {spaceVideo(1, 15500)};
        QList<FilesEntity> files;
        auto* d = SelectSourceDesktopDialog::open(
            1, true, {}, [&files](const FilesEntity& f) { files << f; }, m_fake->raw());
        QVERIFY(d);
        QCOMPARE(d->size(), QSize(Wi(720), Wi(470)));
        QCOMPARE(d->tabTitles(), QStringList({QStringLiteral("图片素材"), QStringLiteral("视频素材")}));
        // Pages are built when their tab is first shown, so the second page must be missing until
        // it is clicked.
        QTRY_VERIFY(d->tabPage(0));
        QVERIFY(!d->tabPage(1));
        d->clickTab(1);
        QTRY_VERIFY(d->tabPage(1));
        // Run only after the video page exists, since the pause before its group tabs is asked for
        // by that page; the list view appears after it.
        m_fake->space.runPending();
        SpaceSourceDialogDesktopPage* videos = d->tabPage(1);
        QTRY_VERIFY(videos->hint());
        QTRY_VERIFY(videos->listView(-1));
        SourceListDialogDesktopView* grid = videos->listView(-1);
        QTRY_COMPARE(grid->listLogic()->pagingState().list.value().size(), 1);
        // a replace pick closes the picker
        m_fake->cached.insert(StringUtil::oss(QStringLiteral("space/1/clip.mp4")),
                              QStringLiteral("/cache/c.mp4"));
        // The picker was opened for a picture, but the tap is on the video tab, so the file record
        // must say video. The cached copy lets the pick end without finishing a download by hand.
        grid->tapItem(0);
        QTRY_COMPARE(files.size(), 1);
        QCOMPARE(files.first().mediaType, std::optional(FilesEntity::MediaType::video));
        QCOMPARE(files.first().duration, std::optional<double>(15.5));
        QTRY_VERIFY(!OverlayHost::instance()->hasOverlay());

        // replacing a video opens on the videos
        auto* forVideo = SelectSourceDesktopDialog::open(2, true, {}, {}, m_fake->raw());
        QCOMPARE(forVideo->pickerLogic()->state.tabController, std::optional(1));
        QTRY_VERIFY(forVideo->tabPage(1));
        QVERIFY(!forVideo->tabPage(0));
        forVideo->closeButton()->click();
        QTRY_VERIFY(!OverlayHost::instance()->hasOverlay());

        // Outside replace mode there is a single tab, and the type decides its kind: type 2 lists
        // videos at index 0.
        auto* normal = SelectSourceDesktopDialog::open(2, false, {}, {}, m_fake->raw());
        QCOMPARE(normal->tabTitles(), QStringList{QStringLiteral("我的素材")});
        QTRY_VERIFY(normal->tabPage(0));
        QCOMPARE(normal->tabPage(0)->tabLogic()->spaceEnum(), SpaceEnum::space_asset_video);
        // the tab row shows the dialog's white, not a grey band of its own
        auto* header = normal->findChild<QWidget*>(QStringLiteral("sourceHeader"));
        QVERIFY(header);
        // A point two fifths along the row and halfway down, meant to miss the tabs and buttons so
        // that the background colour is read.
        const QPoint empty = header->mapTo(normal, QPoint(header->width() * 2 / 5, header->height() / 2));
        // grab() returns device pixels, so the point is scaled: at a ratio of 2, (100, 10) is read
        // at (200, 20).
        QCOMPARE(normal->grab().toImage().pixelColor(empty * normal->devicePixelRatioF()), QColor(Qt::white));
        normal->closeButton()->click();
        QTRY_VERIFY(!OverlayHost::instance()->hasOverlay());
    }

    // Closes the dialog halfway through a download, then lets the download succeed. The close must
    // cancel the token, and the late result must not reach the callback.
    void closingDuringADownloadDeliversNothing() {
        openWindow();
        m_fake->space.assets[-1] = {spaceImage(1)};
        int picks = 0;
        auto* d = SelectSourceDesktopDialog::open(
            1, false, [&picks](const AssetsEntity&) { ++picks; }, {}, m_fake->raw());
        QVERIFY(d);
        QTRY_VERIFY(d->tabPage(0));
        m_fake->space.runPending();
        QTRY_VERIFY(d->tabPage(0)->listView(-1));
        SourceListDialogDesktopView* grid = d->tabPage(0)->listView(-1);
        QTRY_COMPARE(grid->listLogic()->pagingState().list.value().size(), 1);
        grid->tapItem(0);
        QTRY_COMPARE(m_fake->running.size(), size_t(1));
        m_fake->report(20, 100);
        // The cell can still be null before the grid is laid out, so its existence is tested first
        // in the same retried condition.
        QTRY_VERIFY(grid->cellAt(0) && grid->cellAt(0)->showsRing());
        d->grab().save(testkit::outputDir() + QStringLiteral("/select_source_desktop_dialog.png"));
        QVERIFY(m_fake->running.front().token.isCancelled() == false);
        d->close();
        QTRY_VERIFY(!OverlayHost::instance()->hasOverlay());
        // Read from the fake's copy of the token, which shows that the cancel reached the loader's
        // side and not just the dialog.
        QVERIFY(m_fake->running.front().token.isCancelled());
        m_fake->complete(QStringLiteral("/cache/1.png"));
        // Gives the event loop time to deliver a late callback; checking the count at once could
        // miss one.
        QTest::qWait(20);
        QCOMPARE(picks, 0);
    }

    // Covers the phone sheet, which has an album tab before the space tab, and then its controller
    // alone in replace mode.
    void phoneSheetTitlesTabsAndHeight() {
        openWindow();
        auto* sheet = SelectSourceDialog::open(2, false, {}, {}, m_fake->raw());
        QVERIFY(sheet);
        QCOMPARE(sheet->pickerLogic()->getTitle(), QStringLiteral("添加视频"));
        QCOMPARE(sheet->tabTitles(), QStringList({QStringLiteral("相册上传"), QStringLiteral("我的素材")}));
        QTRY_VERIFY(sheet->albumButton());
        // The album tab has a fixed scaled height. The space tab takes three sevenths of the
        // overlay instead: an overlay 812 high gives 348.
        QCOMPARE(sheet->targetPagesHeight(), Wi(236));
        sheet->clickTab(1);
        QCOMPARE(sheet->targetPagesHeight(), qRound(OverlayHost::instance()->height() * 3.0 / 7));
        // The target is known right after the click, while the box gets its height later, hence
        // the retry.
        QTRY_COMPARE(sheet->pagesBox()->height(), sheet->targetPagesHeight());
        QTRY_VERIFY(sheet->tabPage(1));
        QCOMPARE(sheet->tabPage(1)->tabLogic()->spaceEnum(), SpaceEnum::space_asset_video);

        Picks picks;
        SelectSourceArgs args;
        // Replace mode has a title of its own and three tabs instead of the two above.
        args.isReplace = true;
        auto phone = std::make_unique<SelectSourceDialogLogic>(args, m_fake->deps());
        phone->onInit();
        QCOMPARE(phone->getTitle(), QStringLiteral("替换"));
        QCOMPARE(phone->state.tabTitles.size(), 3);
    }

    // The dialog column names the picker that must open. Replacing a background still offers
    // pictures only and returns an asset, while replacing a picture also allows videos and returns
    // a file.
    void albumPickGoesByKind_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("asAsset");
        QTest::newRow("background") << 0 << false << "picture" << true;
        QTest::newRow("background, replace") << 0 << true << "picture" << true;
        QTest::newRow("video") << 2 << false << "video" << false;
        QTest::newRow("picture, replace") << 1 << true << "picture or video" << false;
    }
    void albumPickGoesByKind() {
        QFETCH(int, type);
        QFETCH(bool, replace);
        QFETCH(QString, dialog);
        QFETCH(bool, asAsset);
        FilesEntity f;
        f.file = QStringLiteral("/p/x.png");
        f.width = 30;
        f.height = 20;
        // Both pickers get the same record, so a row fails through the picker or callback used and
        // not through missing data.
        m_fake->pickedSingle = f;
        m_fake->pickedVideo = f;
        Picks picks;
        SelectSourceArgs args;
        args.type = type;
        args.isReplace = replace;
        args.onSelectAsset = [&picks](const AssetsEntity& a) { picks.assets << a; };
        args.onSelectFile = [&picks](const FilesEntity& file) { picks.files << file; };
        SelectSourceDialogLogic logic(args, m_fake->deps());
        logic.close = [&picks] { ++picks.closes; };
        // Returns once the picker has answered and the pick is delivered, so the counts below need
        // no retry.
        testkit::waitFor(logic.openAlbum());
        QCOMPARE(picks.closes, 1);
        QCOMPARE(picks.assets.size(), asAsset ? 1 : 0);
        QCOMPARE(picks.files.size(), asAsset ? 0 : 1);
        if (asAsset) {
            // The picked file's path and size must carry over to the asset, which has no storage
            // entry behind it yet.
            QCOMPARE(picks.assets.first().imgLocalFile, std::optional<QString>(f.file));
            QCOMPARE(picks.assets.first().width, std::optional<double>(30));
        }
        // Worked out from the fake's logs: a video pick wins, otherwise the flag passed to the
        // single-picture dialog decides. value(0) gives false when that dialog was not opened.
        const QString used = m_fake->videoPicks             ? QStringLiteral("video")
                             : m_fake->singlePicks.value(0) ? QStringLiteral("picture or video")
                                                            : QStringLiteral("picture");
        QCOMPARE(used, dialog);

        m_fake->pickedSingle.reset(); // nothing picked: the sheet stays
        picks.closes = 0;
        SelectSourceDialogLogic again(args, m_fake->deps());
        again.close = [&picks] { ++picks.closes; };
        // Left out for the video row, because pickedVideo is still set and would count as a pick.
        if (dialog != QLatin1String("video")) {
            testkit::waitFor(again.openAlbum());
            QCOMPARE(picks.closes, 0);
        }
    }

    // In replace mode the open tab decides what is uploaded, otherwise the type does. The replace
    // rows pair each type with the opposite tab, so following the wrong one opens the wrong
    // picker.
    void uploadFollowsTabOrKind_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("videos");
        QTest::newRow("picture") << 1 << false << 0 << false;
        QTest::newRow("background") << 0 << false << 0 << false;
        QTest::newRow("video") << 2 << false << 0 << true;
        QTest::newRow("replace, first tab") << 2 << true << 0 << false;
        QTest::newRow("replace, second tab") << 1 << true << 1 << true;
    }
    void uploadFollowsTabOrKind() {
        QFETCH(int, type);
        QFETCH(bool, replace);
        QFETCH(int, tab);
        QFETCH(bool, videos);
        // 0 used of 100 passes the quota check, so the flow gets as far as the picker.
        m_fake->space.stats = SpaceStatsEntity{std::nullopt, std::nullopt, 0, 100};
        auto deps = m_fake->deps();
        // Both kinds are registered, so the choice between them is really put to the test.
        tabs<SpaceImageDialogLogic>(deps);
        tabs<SpaceVideoDialogLogic>(deps);
        Picks picks;
        auto logic = shell(type, replace, picks);
        logic->selectTab(tab);
        logic->uploadSource();
        // No images or video are set in the fake, so the flow ends at the picker; which one opened
        // is all that counts here.
        QTRY_COMPARE(m_fake->imagePicks + m_fake->videoPicks, 1);
        QCOMPARE(m_fake->videoPicks, videos ? 1 : 0);
    }

    // Three uploads against three quota answers: none, full and nearly full. Only the last may
    // open the picker.
    void quotaDecidesWhetherAnUploadStarts() {
        auto deps = m_fake->deps();
        auto* page = tabs<SpaceImageDialogLogic>(deps);
        page->onUploadAssets(); // no answer: nothing at all
        QTRY_COMPARE(m_fake->space.statsCalls, 1);
        // There is no signal for nothing happening, so the test waits briefly before checking that
        // no toast and no picker came.
        QTest::qWait(10);
        QVERIFY(m_fake->space.toasts.isEmpty());
        QCOMPARE(m_fake->imagePicks, 0);
        m_fake->space.stats = SpaceStatsEntity{};
        // With no space used and none granted the quota counts as full, so the check cannot be a
        // plain used greater than total.
        page->onUploadAssets(); // 0 of 0
        QTRY_COMPARE(m_fake->space.toasts, QStringList{SpaceUploadFlow::kNoSpace});
        QCOMPARE(m_fake->imagePicks, 0);
        m_fake->space.stats = SpaceStatsEntity{std::nullopt, std::nullopt, 99, 100};
        // 99 of 100 still opens the picker: the check comes before a file is chosen and so knows
        // nothing of its size.
        page->onUploadAssets(); // one byte below the limit
        QTRY_COMPARE(m_fake->imagePicks, 1);
        QCOMPARE(m_fake->space.statsCalls, 3); // asked anew every time
    }

    // Uploads three images of which the second fails in storage. The batch must go on to the third
    // and report once at the end, with 2 done and 1 failed.
    void threeImagesOneFailingGiveOneSummary() {
        m_fake->space.stats = SpaceStatsEntity{std::nullopt, std::nullopt, 0, 100};
        m_fake->space.assets[-1] = {spaceImage(1)};
        for (const char* name : {"/p/a.png", "/p/b.png", "/p/c.png"}) {
            FilesEntity f;
            f.file = QString::fromLatin1(name);
            m_fake->pickedImages.push_back(f);
        }
        m_fake->failingUploads << QStringLiteral("/p/b.png");
        auto deps = m_fake->deps();
        auto* page = tabs<SpaceImageDialogLogic>(deps);
        auto* all = list<ImageListDialogLogic>(page, -1);
        load(all);
        page->onUploadAssets();
        // Successes and failures together reach 3 when the last image is done, whichever way each
        // one ended.
        QTRY_COMPARE(page->counters.uploadSuccessCount + page->counters.uploadFailCount, 3);
        QTRY_COMPARE(m_fake->space.toasts, QStringList{QStringLiteral("上传完成：成功2个，失败1个")});
        QCOMPARE(page->counters.uploadFailCount, 1);
        // The failed image has no record, as the space is told only of files that reached storage.
        // Titles are the file names without extension, and -1 is the id of the tab for all assets.
        QCOMPARE(m_fake->records, QStringList({QStringLiteral("space_asset_image:-1:a"),
                                               QStringLiteral("space_asset_image:-1:c")}));
        QCOMPARE(m_fake->loading.first(), QStringLiteral("正在上传中:0.10"));
        // One dismissal for the whole batch, not one for each image.
        QCOMPARE(m_fake->dismissed, 1);
        QCOMPARE(m_fake->space.statsCalls, 1); // no quota reload afterwards
    }

    // A video needs two storage uploads but one record in the space: the cover made from the
    // thumbnail goes first, then the clip itself.
    void videoUploadSendsCoverThenVideo() {
        m_fake->space.stats = SpaceStatsEntity{std::nullopt, std::nullopt, 0, 100};
        FilesEntity v;
        v.file = QStringLiteral("/p/clip.mp4");
        v.width = 1920;
        v.height = 1080;
        v.duration = 12;
        // Arbitrary bytes will do, as the fake's saveImage ignores them and returns a fixed path,
        // the one expected for the cover below.
        v.thumbnail = QByteArray("png");
        m_fake->pickedVideo = v;
        auto deps = m_fake->deps();
        auto* page = tabs<SpaceVideoDialogLogic>(deps);
        page->onUploadAssets();
        QTRY_COMPARE(m_fake->space.toasts, QStringList{SpaceUploadFlow::kUploaded});
        // The order is part of the check, and so is the kind before each path: the cover is sent
        // as 8 and the video as 7.
        QCOMPARE(m_fake->uploaded,
                 QStringList({QStringLiteral("8:/cache/cover.png"), QStringLiteral("7:/p/clip.mp4")}));
        QCOMPARE(m_fake->records, QStringList{QStringLiteral("space_asset_video:-1:clip")});
    }
};

MIVORA_TEST(TstSelectSource)
#include "tst_select_source.moc"
