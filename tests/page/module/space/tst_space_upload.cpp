// The space tabs' uploads of pictures, videos and fonts over fake storage, service and media tool,
// and the font naming dialog.
#include "common/utils/ffmpeg_util.h"
#include "common/utils/file_utils.h"
#include "gate.h"
#include "page/module/space/space_fakes.h"
#include "page/module/space/space_upload/upload_font_dialog.h"
#include "page_window.h"
#include "test_kit.h"
#include "test_wait.h"
#include "widget/dialog_route.h"
#include "widget/dynamic_box/commands/card_commands.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <quazip/quazip.h>

namespace {
// Kinds outside these three fold into "other", so an upload sent with an unexpected kind shows up
// as a plain mismatch in the comparisons on stored.
QString uploadKindName(ResourceType kind) {
    switch (kind) {
    case ResourceType::asset_image:
        return QStringLiteral("asset_image");
    case ResourceType::asset_video:
        return QStringLiteral("asset_video");
    case ResourceType::asset_file:
        return QStringLiteral("asset_file");
    default:
        return QStringLiteral("other");
    }
}

// Storage and records by hand: failing paths, refused records, and records held until released.
struct UploadFakes {
    std::vector<FilesEntity> images;
    // Left empty, the picker answers with the kNoVideo text in place of a file.
    std::optional<FilesEntity> video;
    QString fontPath;
    // Left empty, the naming step gives no result, just as when its dialog is closed without
    // confirming.
    std::optional<SpaceFontFiles> fontFiles;
    // Matched against the whole path handed to storage, not the file name. A failing path is still
    // listed in stored, because the attempt is noted before the answer is chosen.
    QStringList failingPaths;
    // Matched against the title of the record, so the file is already stored when the refusal
    // comes. The refused call still appears in records.
    QStringList refusedTitles;
    testkit::Gate recordGate; // closed: the records wait, each let through by the test
    QStringList stored;       // "kind:path"
    QStringList records;      // "type:collectionId:fileName:title"
    QStringList events;       // toasts, errors and what followed, in order
    // The size last asked of the fake compressor. It stays empty with realMediaTool, since the
    // fake is then not installed.
    std::optional<QSizeF> compressedAt;
    bool realMediaTool = false; // the system's ffmpeg re-encodes

    // The records go to api, the space's fake provider.
    SpaceUploadActions deps(testkit::FakeSpaceProvider& api) {
        // The closures below hold this object by pointer and read its fields when called, not when
        // built. A test may therefore set files and failures after the space exists, but this
        // object must outlive the logic that uses the actions. The exception is realMediaTool,
        // which is read here and now.
        SpaceUploadActions u;
        u.selectMultiImage = [this]() -> QCoro::Task<Picked<std::vector<FilesEntity>>> {
            co_return Picked<std::vector<FilesEntity>>{images, {}};
        };
        u.selectVideo = [this]() -> QCoro::Task<Picked<FilesEntity>> {
            co_return Picked<FilesEntity>{video, video ? QString() : FilePickerUtil::kNoVideo};
        };
        u.selectFont = [this]() -> QCoro::Task<Picked<QString>> { co_return Picked<QString>{fontPath, {}}; };
        u.nameFont = [this](QString path) -> QCoro::Task<std::optional<SpaceFontFiles>> {
            events << QStringLiteral("name:") + QFileInfo(path).fileName();
            co_return fontFiles;
        };
        u.uploadFile = [this](QString path, ResourceType kind,
                              CosUploadDio::Progress progress) -> QCoro::Task<CosUploadResult> {
            // Noted before the failure check, so stored lists attempts in the order they were
            // made, not successes.
            stored << QStringLiteral("%1:%2").arg(uploadKindName(kind), path);
            // One report at the halfway mark, to run the caller's progress path as well.
            if (progress)
                progress(5, 10);
            if (failingPaths.contains(path))
                co_return CosUploadResult{std::nullopt, QStringLiteral("网络错误")};
            // The key is built from the bare file name: /cache/cover.png becomes key/cover.png.
            co_return CosUploadResult{QStringLiteral("key/") + QFileInfo(path).fileName(), {}};
        };
        api.on.uploadSpaceAssets.replies([this](qint64 collectionId, QString, QString fileName, QString,
                                                SpaceEnum type,
                                                QString title) -> QCoro::Task<std::optional<AssetsEntity>> {
            // Written before the wait at the gate, so a record held there is already visible to
            // the test.
            records << QStringLiteral("%1:%2:%3:%4")
                           .arg(QString::fromLatin1(json::enumName(type)))
                           .arg(collectionId)
                           .arg(fileName, title);
            // Taken after the entry is appended, so the first record gets 801 and the second 802.
            // It has to be read before the wait: with two records held, both entries are in the
            // list by then, and reading it later would give both of them 802.
            const qint64 id = 800 + records.size();
            const bool refused = refusedTitles.contains(title);
            // With the gate open the answer comes without suspending, which lets most tests check
            // results right after starting an upload.
            if (!recordGate.isOpen())
                co_await recordGate.pass();
            if (refused)
                co_return std::nullopt;
            AssetsEntity a;
            a.id = id;
            a.fileName = fileName;
            a.title = title;
            co_return a;
        });
        // Hands the source path back unchanged, so stored names the picked file itself, and notes
        // the target size for videoTargetSizes.
        u.compressVideo = [this](QString path, QSizeF size, double) -> QCoro::Task<std::optional<QString>> {
            compressedAt = size;
            co_return path;
        };
        // Emptied so that withDefaults, called in UploadSpace, supplies the real re-encoding step.
        if (realMediaTool)
            u.compressVideo = nullptr;
        // Writes no file: the cover bytes are ignored and a fixed path comes back, which the tests
        // then look for in stored and use in failingPaths.
        u.saveImage = [](const QByteArray&) { return QStringLiteral("/cache/cover.png"); };
        // Leaves no trace in events, so the expected lists start with what follows the loading
        // display.
        u.showLoading = [](QString, std::optional<double>) {};
        u.dismissLoading = [this] { events << QStringLiteral("dismiss"); };
        // The prefix tells an error from a toast, since both land in the same list.
        u.showError = [this](QString text) { events << QStringLiteral("error:") + text; };
        u.toast = [this](QString t) { events << t; };
        return u;
    }
};

// The asset space with its image, video and font tabs over FakeSpace and UploadFakes.
struct UploadSpace {
    // fake and up are what the registered logic calls into. The destructor body empties the
    // registry before members are destroyed, so no logic is left holding pointers to them.
    FakeSpace fake;
    UploadFakes up;
    // Not owned: the registry holds the object, and removeAll ends its life.
    SpaceHomeLogic* home = nullptr;

    explicit UploadSpace(bool realMediaTool = false) {
        // Starts from an empty registry, as tab() would otherwise find a tab left by an earlier
        // space. It also means that a second space made in the same test drops the logic of the
        // first.
        Get::removeAll();
        // Has to come before up.deps() below, which reads the flag while it builds the actions.
        up.realMediaTool = realMediaTool;
        // 10 of 100 used leaves room, so uploads start unless a test replaces these numbers.
        fake.stats = SpaceStatsEntity::fromJson(Json::parse(R"({"assetSize":10,"assetLimitSize":100})"));
        // One image group with id 5. It is the chip at index 1, after "全部", which uses the id -1;
        // selectGroup(1) in the tests therefore means collection 5.
        fake.groups[SpaceEnum::space_asset_image] = {group(5, QStringLiteral("五"))};
        fake.assets[-1] = {asset(1)};
        fake.assets[5] = {asset(2)};
        SpaceActions d = fake.deps();
        d.upload = SpaceUploadActions::withDefaults(up.deps(*fake.api));
        home = &Get::put<SpaceHomeLogic>(std::make_unique<SpaceHomeLogic>(std::move(d)));
        home->state.statsEntity = fake.stats;
    }
    ~UploadSpace() { Get::removeAll(); }

    // Returns the registered tab or creates it. The fake's pending work is run after a creation
    // only, so asking again for a tab has no side effect on a test in progress.
    template <class Tab> Tab& tab() {
        if (Tab* t = Get::find<Tab>())
            return *t;
        Tab& t = Get::put<Tab>(std::make_unique<Tab>(home));
        fake.runPending();
        return t;
    }
    // The tab is passed as a callable that finds or creates it, so a test may ask for a list
    // before it has touched the tab.
    template <class List, class Tab> List& list(qint64 groupId) {
        return groupList<List>(groupId, [this] { return &tab<Tab>(); });
    }
    // A row without an id reads as 0, so it still takes its place in the comparison instead of
    // vanishing from it.
    QList<qint64> ids(const SpaceAssetListLogic& l) const {
        QList<qint64> out;
        for (const auto& id : l.loadedIds())
            out << id.value_or(0);
        return out;
    }
};

// Size and duration stay unset unless positive values are given, which is how a test describes a
// file that could not be read. The thumbnail comes along with the duration, so a clip given
// seconds also has a cover to upload.
FilesEntity uploadPicked(const QString& path, int w = 0, int h = 0, double seconds = 0) {
    FilesEntity f;
    f.file = path;
    if (w > 0) {
        f.width = w;
        f.height = h;
    }
    if (seconds > 0) {
        f.duration = seconds;
        f.thumbnail = QByteArray("png");
    }
    return f;
}

// An archive that does not open gives an empty list, which fails a comparison with the one
// expected entry.
QStringList zipEntries(const QString& path) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return {};
    return zip.getFileNameList();
}
} // namespace

// Each test builds its own UploadSpace, sets what the pickers return, starts the upload through
// the tab, and then reads stored, records and events. Most check at once, because the fakes answer
// without waiting; those with a closed gate or the real encoder use the retrying macros.
class TstSpaceUpload : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An upload starts while the used size is below the limit. The size of the picked file plays
    // no part: with 99 of 100 used, a larger file still starts. 0 of 0 is not below, so it is
    // refused, and so are statistics that were never loaded. A missing assetSize does not stop an
    // upload.
    void quotaDecides_data() {
        QTest::addColumn<QString>("stats");
        QTest::addColumn<bool>("starts");
        QTest::newRow("none loaded") << "" << false;
        QTest::newRow("0 of 0") << R"({"assetSize":0,"assetLimitSize":0})" << false;
        QTest::newRow("limit reached") << R"({"assetSize":100,"assetLimitSize":100})" << false;
        QTest::newRow("one byte left, a larger file") << R"({"assetSize":99,"assetLimitSize":100})" << true;
        QTest::newRow("limit only") << R"({"assetLimitSize":100})" << true;
    }
    void quotaDecides() {
        QFETCH(QString, stats);
        QFETCH(bool, starts);
        for (SpaceEnum kind :
             {SpaceEnum::space_asset_image, SpaceEnum::space_asset_video, SpaceEnum::space_asset_font}) {
            UploadSpace s;
            // Drops the 10 of 100 set by the constructor, so that the first row really runs
            // without statistics.
            s.home->state.statsEntity.reset();
            if (!stats.isEmpty())
                s.home->state.statsEntity = SpaceStatsEntity::fromJson(Json::parse(stats.toStdString()));
            s.up.images = {uploadPicked(QStringLiteral("/p/big.png"))};
            s.up.video = uploadPicked(QStringLiteral("/p/clip.mp4"), 640, 360, 3);
            s.up.fontPath = QStringLiteral("/p/f.ttf");
            s.up.fontFiles = SpaceFontFiles{QStringLiteral("/c/f.png"), QStringLiteral("/nowhere/f.zip"),
                                            QStringLiteral("f")};
            // The three tabs are different types, so the branches are cast to their common base to
            // let one call below start whichever upload the row needs.
            SpaceAssetTabLogic* tab = kind == SpaceEnum::space_asset_image
                                          ? static_cast<SpaceAssetTabLogic*>(&s.tab<SpaceImageLogic>())
                                      : kind == SpaceEnum::space_asset_video
                                          ? static_cast<SpaceAssetTabLogic*>(&s.tab<SpaceVideoLogic>())
                                          : static_cast<SpaceAssetTabLogic*>(&s.tab<SpaceFontLogic>());
            tab->onUploadAssets();
            // One record for each kind, though video and font store two files: their cover goes to
            // storage without a record of its own.
            QCOMPARE(s.up.records.size(), starts ? 1 : 0);
            // The refusal is the sole event. For the font tab this also shows that the quota is
            // checked before the naming step, which would have added "name:f.ttf".
            if (!starts)
                QCOMPARE(s.up.events, QStringList{SpaceUploadFlow::kNoSpace});
        }
    }

    // The shorter side is brought down to 1080 and the other follows in proportion. 4000 × 3000
    // scales by 1080/3000 = 0.36 to 1440 × 1080. Fractions go up: 1366 × 1080/1100 = 1341.2 gives
    // 1342, and 1999 × 1080/1081 = 1997.2 gives 1998, where rounding to nearest would leave odd
    // sides that yuv420p video cannot have. Squares keep their size, even above 1080.
    void videoTargetSizes_data() {
        QTest::addColumn<QSizeF>("source");
        QTest::addColumn<QSizeF>("target");
        QTest::newRow("1080p stays") << QSizeF(1920, 1080) << QSizeF(1920, 1080);
        QTest::newRow("1440p") << QSizeF(2560, 1440) << QSizeF(1920, 1080);
        QTest::newRow("2160p") << QSizeF(3840, 2160) << QSizeF(1920, 1080);
        QTest::newRow("portrait 1440p") << QSizeF(1440, 2560) << QSizeF(1080, 1920);
        QTest::newRow("4:3") << QSizeF(4000, 3000) << QSizeF(1440, 1080);
        QTest::newRow("odd ceiling") << QSizeF(1366, 1100) << QSizeF(1342, 1080);
        QTest::newRow("raised to even") << QSizeF(1081, 1999) << QSizeF(1080, 1998);
        QTest::newRow("just above 1080") << QSizeF(1281, 1081) << QSizeF(1280, 1080);
        QTest::newRow("square 1200") << QSizeF(1200, 1200) << QSizeF(1200, 1200);
        QTest::newRow("square 2000") << QSizeF(2000, 2000) << QSizeF(2000, 2000);
    }
    void videoTargetSizes() {
        QFETCH(QSizeF, source);
        QFETCH(QSizeF, target);
        UploadSpace s;
        s.up.video =
            uploadPicked(QStringLiteral("/p/clip.mp4"), int(source.width()), int(source.height()), 5);
        s.tab<SpaceVideoLogic>().onUploadAssets();
        // Reads the size the flow passed to the fake compressor, so the arithmetic is checked
        // without encoding anything.
        QCOMPARE(s.up.compressedAt, std::optional<QSizeF>(target));
    }

    void threePicturesGiveOneSummaryAfterTheLastRecord() {
        UploadSpace s;
        // Closed before the upload starts; otherwise both records would be answered at once and
        // the state between them could not be observed.
        s.up.recordGate.close();
        s.up.images = {uploadPicked(QStringLiteral("/p/a.png")), uploadPicked(QStringLiteral("/p/b.png")),
                       uploadPicked(QStringLiteral("/p/c.png"))};
        // b.png fails in storage, so no record is ever requested for it and the gate will hold
        // two, not three.
        s.up.failingPaths << QStringLiteral("/p/b.png");
        SpaceImageLogic& tab = s.tab<SpaceImageLogic>();
        ImageListLogic& all = s.list<ImageListLogic, SpaceImageLogic>(-1);
        // Creates the list of group 5 beforehand, so it is present when the chip changes in the
        // middle of the upload.
        s.list<ImageListLogic, SpaceImageLogic>(5);
        const int statsBefore = s.fake.statsCalls;
        tab.onUploadAssets();
        // Both records wait at the same time: the record of c.png is requested without waiting for
        // the answer to that of a.png.
        QCOMPARE(s.up.recordGate.held(), 2);
        QCOMPARE(tab.counters.uploadFailCount, 1);
        // the chips change while the records are on their way: the upload stays in "全部"
        tab.selectGroup(1);
        QVERIFY(s.up.recordGate.releaseOne());
        // The first record appears above the existing row at once, while the second is still held.
        QTRY_COMPARE(s.ids(all), (QList<qint64>{801, 1}));
        QVERIFY(s.up.events.isEmpty());
        // Counted after the first record is in, so the difference further down belongs to the last
        // record alone.
        const int queries = s.fake.assetQueries.size();
        QVERIFY(s.up.recordGate.releaseOne());
        QTRY_COMPARE(s.up.events,
                     (QStringList{QStringLiteral("dismiss"), QStringLiteral("上传完成：成功2个，失败1个")}));
        // The collection is still -1 although group 5 has been chosen since, so the target is
        // fixed when the upload starts. The title is the file name without its suffix.
        QCOMPARE(s.up.records, (QStringList{QStringLiteral("space_asset_image:-1:a.png:a"),
                                            QStringLiteral("space_asset_image:-1:c.png:c")}));
        QCOMPARE(s.fake.statsCalls, statsBefore + 1); // the quota reloaded
        // both records were at the top of "全部" before its page 1 was asked for again
        QCOMPARE(s.fake.assetQueries.size(), queries + 1);
        // Offset 1 without a collectionId identifies the one new query as the first page of "全部",
        // not that of the group now selected.
        QVERIFY(s.fake.assetQueries.last().contains(QStringLiteral("\"offset\":1")));
        QVERIFY(!s.fake.assetQueries.last().contains(QStringLiteral("collectionId")));
    }

    // Both files reach storage and the second is turned down at the record step. The summary
    // counts it like a storage failure, and the accepted one still goes to the top of the group
    // that was selected at the start.
    void refusedPictureRecordCountsAsFailed() {
        UploadSpace s;
        s.up.images = {uploadPicked(QStringLiteral("/p/a.png")), uploadPicked(QStringLiteral("/p/b.png"))};
        s.up.refusedTitles << QStringLiteral("b");
        SpaceImageLogic& tab = s.tab<SpaceImageLogic>();
        ImageListLogic& five = s.list<ImageListLogic, SpaceImageLogic>(5);
        tab.selectGroup(1);
        tab.onUploadAssets();
        QCOMPARE(s.up.events.last(), QStringLiteral("上传完成：成功1个，失败1个"));
        QCOMPARE(s.up.records.first(), QStringLiteral("space_asset_image:5:a.png:a"));
        QCOMPARE(s.ids(five).first(), qint64(801));
    }

    void videoGoesCompressedWithItsCover() {
        UploadSpace s;
        s.up.video = uploadPicked(QStringLiteral("/p/clip.mp4"), 2560, 1440, 2);
        SpaceVideoLogic& tab = s.tab<SpaceVideoLogic>();
        tab.onUploadAssets();
        // The cover is stored before the clip, as a picture, and needs no record. Since the fake
        // compressor returns its input, the path of the clip is the picked one.
        QCOMPARE(s.up.stored, (QStringList{QStringLiteral("asset_image:/cache/cover.png"),
                                           QStringLiteral("asset_video:/p/clip.mp4")}));
        QCOMPARE(s.up.records, QStringList{QStringLiteral("space_asset_video:-1:clip.mp4:clip")});
        QCOMPARE(s.up.events, (QStringList{QStringLiteral("dismiss"), SpaceUploadFlow::kUploaded}));
    }

    // The two kinds of failure end differently. A refused record leaves just "dismiss", with no
    // error text from this flow, while a storage failure gives the error and no separate dismiss.
    // "ZIP" is a marker replaced in the test by the archive's path, which is not known until the
    // temporary folder exists.
    void singleUploadFailures_data() {
        QTest::addColumn<int>("kind"); // 0 video, 1 font
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("refuseRecord");
        QTest::addColumn<QStringList>("events");
        const QString e = QStringLiteral("error:上传失败");
        QTest::newRow("video record refused") << 0 << QString() << true << QStringList{"dismiss"};
        QTest::newRow("video cover") << 0 << "/cache/cover.png" << false << QStringList{e};
        QTest::newRow("video file") << 0 << "/p/clip.mp4" << false << QStringList{e};
        QTest::newRow("font record refused")
            << 1 << QString() << true << QStringList{"name:f.ttf", "dismiss"};
        QTest::newRow("font cover") << 1 << "/c/f.png" << false << QStringList{"name:f.ttf", e};
        QTest::newRow("font zip") << 1 << "ZIP" << false << QStringList{"name:f.ttf", e};
    }
    void singleUploadFailures() {
        QFETCH(int, kind);
        QFETCH(QString, failing);
        QFETCH(bool, refuseRecord);
        QFETCH(QStringList, events);
        UploadSpace s;
        QTemporaryDir dir;
        const QString zip = dir.filePath(QStringLiteral("N.zip"));
        QFile z(zip);
        // An empty but real file is enough, as the fake storage does not open it; it has to exist
        // so that its removal can be checked at the end.
        QVERIFY(z.open(QIODevice::WriteOnly));
        z.close();
        s.up.video = uploadPicked(QStringLiteral("/p/clip.mp4"), 640, 360, 3);
        s.up.fontPath = QStringLiteral("/p/f.ttf");
        s.up.fontFiles = SpaceFontFiles{QStringLiteral("/c/f.png"), zip, QStringLiteral("N")};
        s.up.failingPaths << (failing == QStringLiteral("ZIP") ? zip : failing);
        // The titles to refuse are the clip's base name and the name given to the font, so this
        // covers either kind.
        if (refuseRecord)
            s.up.refusedTitles << QStringLiteral("clip") << QStringLiteral("N");
        if (kind == 0)
            s.tab<SpaceVideoLogic>().onUploadAssets();
        else
            s.tab<SpaceFontLogic>().onUploadAssets();
        QCOMPARE(s.up.events, events);
        QVERIFY(!s.up.events.contains(SpaceUploadFlow::kUploaded));
        // With a refused record both files were stored, so the archive is gone. When the cover or
        // the archive itself fails in storage, it is still there.
        if (kind == 1) // the zip goes once stored, and only then
            QCOMPARE(QFile::exists(zip), !failing.isEmpty());
    }

    void realMediaToolBringsA1440pClipTo1080p() {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("clip.mp4"));
        QProcess make;
        // Generates the source clip with ffmpeg's own test pattern: 2 seconds at 10 frames per
        // second, in the fastest preset, so the test needs no video file of its own.
        make.start(FFmpegUtil::ffmpegPath(),
                   {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=2560x1440:rate=10:duration=2",
                    "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", source});
        QVERIFY(make.waitForFinished(60000) && make.exitCode() == 0);
        UploadSpace s(true);
        // The size is stated by hand, because the picker is still the fake one and does not probe
        // the file.
        s.up.video = uploadPicked(source, 2560, 1440, 2);
        s.tab<SpaceVideoLogic>().onUploadAssets();
        // A real encoder process runs here, so the record arrives later through the event loop and
        // gets up to two minutes.
        QTRY_COMPARE_WITH_TIMEOUT(s.up.records.size(), 1, 120000);
        // The clip is the last file stored, after its cover. Taking everything from the first
        // colon on keeps a path whole even if it contains a colon.
        const QString sent = s.up.stored.last().section(QLatin1Char(':'), 1);
        QVERIFY(s.up.stored.last().startsWith(QStringLiteral("asset_video:")));
        QProcess probe;
        // Measures the uploaded file itself, not the size that was requested; with this output
        // format ffprobe prints just "1920,1080".
        probe.start(FFmpegUtil::ffprobePath(), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                                "stream=width,height", "-of", "csv=p=0", sent});
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(QString::fromLatin1(probe.readAllStandardOutput()).trimmed(), QStringLiteral("1920,1080"));
        QFile::remove(sent);
    }

    // A clip with neither size nor duration is turned away before its cover or file goes to
    // storage.
    void unreadableVideoIsRefused() {
        UploadSpace s;
        s.up.video = uploadPicked(QStringLiteral("/p/clip.mp4")); // no size, no duration
        s.tab<SpaceVideoLogic>().onUploadAssets();
        QCOMPARE(s.up.events, QStringList{SpaceUploadFlow::kUnreadableVideo});
        QVERIFY(s.up.stored.isEmpty());
    }

    // The trailing space in the name is deliberate: it has to survive in both the record's file
    // name and its title, with no trimming on the way.
    void fontGoesUnderItsGivenName() {
        UploadSpace s;
        QTemporaryDir dir;
        const QString zip = dir.filePath(QStringLiteral("名 .zip"));
        QFile z(zip);
        QVERIFY(z.open(QIODevice::WriteOnly));
        z.close();
        s.up.fontPath = QStringLiteral("/p/f.otf");
        s.up.fontFiles = SpaceFontFiles{QStringLiteral("/c/f.png"), zip, QStringLiteral("名 ")};
        s.tab<SpaceFontLogic>().onUploadAssets();
        QCOMPARE(s.up.stored,
                 (QStringList{QStringLiteral("asset_image:/c/f.png"), QStringLiteral("asset_file:") + zip}));
        QCOMPARE(s.up.records, QStringList{QStringLiteral("space_asset_font:-1:名 .zip:名 ")});
        QVERIFY(!QFile::exists(zip));
        QCOMPARE(s.up.events.last(), SpaceUploadFlow::kUploaded);

        // closed without a result: nothing else, no message
        UploadSpace closed;
        // fontFiles is left unset, which stands for the closed dialog. Creating this second space
        // has also cleared the registry, so the first one's tabs cannot be used from here on.
        closed.up.fontPath = QStringLiteral("/p/f.ttf");
        closed.tab<SpaceFontLogic>().onUploadAssets();
        QCOMPARE(closed.up.events, QStringList{QStringLiteral("name:f.ttf")});
        QVERIFY(closed.up.stored.isEmpty());
    }

    // An empty error means that the name is accepted. Blank and empty names share one message, and
    // a control character gets the same text as a slash. A trailing space is fine as long as
    // something else is there.
    void fontNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("blank") << "  "
                               << "请输入字体名称";
        QTest::newRow("empty") << ""
                               << "请输入字体名称";
        QTest::newRow("slash") << "a/b"
                               << "字体名称不能包含/或\\";
        QTest::newRow("backslash") << "a\\b"
                                   << "字体名称不能包含/或\\";
        QTest::newRow("control") << "a\nb"
                                 << "字体名称不能包含/或\\";
        QTest::newRow("trailing space") << "名 "
                                        << "";
    }
    void fontNames() {
        QFETCH(QString, name);
        QFETCH(QString, error);
        QCOMPARE(UpLoadFontDialog::nameError(name), error);
    }

    void fontDialogPacksTheNameAsTyped() {
        QString ttf;
        // Borrows any TrueType font installed on the machine, because the family name can only be
        // read from a real font. Without one the test is skipped, not failed.
        QDirIterator it(QStringLiteral("/usr/share/fonts"), {QStringLiteral("*.ttf")}, QDir::Files,
                        QDirIterator::Subdirectories);
        if (it.hasNext())
            ttf = it.next();
        if (ttf.isEmpty())
            QSKIP("no TrueType font on this machine");
        QTemporaryDir dir;
        // The copy gets a known name, so the text that the dialog proposes, the base name of the
        // file, can be checked.
        const QString otf = dir.filePath(QStringLiteral("我的字体.otf"));
        QVERIFY(QFile::copy(ttf, otf));

        UpLoadFontDialog dialog(otf);
        QCOMPARE(dialog.field()->text(), QStringLiteral("我的字体"));
        QCOMPARE(dialog.sample()->text(), QStringLiteral("我的字体"));
        QVERIFY(!dialog.fontFamily().isEmpty());
        QCOMPARE(dialog.sample()->family(), dialog.fontFamily());
        QCOMPARE(dialog.field()->maxLength(), 100);

        std::optional<SpaceFontFiles> result;
        dialog.onResult = [&](SpaceFontFiles f) { result = f; };
        // Confirming a blank name must not produce a result. The dialog stays usable, and the next
        // name goes through the same instance.
        dialog.field()->setText(QStringLiteral("  "));
        dialog.pressConfirm();
        QVERIFY(!result);
        dialog.field()->setText(QStringLiteral("名 "));
        QCOMPARE(dialog.sample()->text(), QStringLiteral("名 "));
        dialog.pressConfirm();
        QVERIFY(result);
        QCOMPARE(result->name, QStringLiteral("名 "));
        QVERIFY(result->zipPath.endsWith(QStringLiteral(".zip"))); // a safe stand-in file name
        // The entry inside carries the typed name, space included, and ends in .ttf although the
        // source file was called .otf.
        QCOMPARE(zipEntries(result->zipPath), QStringList{QStringLiteral("名 .ttf")});
        QImage cover(result->coverPath);
        // The cover is the sample drawn at three times its size: a sample of 200 × 50 would give
        // 600 × 150.
        QCOMPARE(cover.size(), dialog.sample()->size() * 3);
        // The dialog leaves both files to whoever receives the result, so the test removes them.
        QFile::remove(result->zipPath);
        QFile::remove(result->coverPath);

        bool closed = false;
        dialog.onClose = [&] { closed = true; };
        dialog.pressClose();
        QVERIFY(closed);
    }

    void dialogClosedByItsIconGivesNothing() {
        testkit::PageWindow window(QSize(900, 700));
        OverlayHost* host = window.overlays();
        // A setting shared by all dialogs, so it is switched back on at the end for the tests that
        // follow.
        DialogRoute::animationsEnabled = false;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("字体.ttf"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a font");
        f.close();
        // The task stays pending while the dialog is open. The test keeps it, works the dialog by
        // hand, and collects the answer at the end.
        QCoro::Task<std::optional<SpaceFontFiles>> asking = UpLoadFontDialog::ask(path);
        QTRY_VERIFY(window.window()->findChild<UpLoadFontDialog*>());
        auto* dialog = window.window()->findChild<UpLoadFontDialog*>();
        QCOMPARE(dialog->field()->text(), QStringLiteral("字体"));
        // packing fails (the file is gone): the dialog stays and gives nothing
        QVERIFY(QFile::remove(path));
        dialog->pressConfirm();
        QVERIFY(host->hasOverlay());
        // Found by object name and clicked like a user would, unlike pressClose() in the test
        // above, so the icon's own connection is covered.
        auto* close = dialog->findChild<QAbstractButton*>(QStringLiteral("close"));
        QVERIFY(close);
        close->click();
        QVERIFY(!testkit::waitFor(std::move(asking)).has_value());
        QVERIFY(!host->hasOverlay());
        DialogRoute::animationsEnabled = true;
    }

    // The family stays empty for a file that is no font, yet confirming still gives a result:
    // packing takes the file as it is and does not need it to be readable as a font.
    void unreadableFontKeepsTheDefaultFaceAndStillPacks() {
        QTemporaryDir dir;
        const QString bad = dir.filePath(QStringLiteral("坏.ttf"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a font");
        f.close();
        UpLoadFontDialog dialog(bad);
        QVERIFY(dialog.fontFamily().isEmpty());
        std::optional<SpaceFontFiles> result;
        dialog.onResult = [&](SpaceFontFiles files) { result = files; };
        dialog.pressConfirm();
        QVERIFY(result);
        QCOMPARE(zipEntries(result->zipPath), QStringList{QStringLiteral("坏.ttf")});
        QFile::remove(result->zipPath);
        QFile::remove(result->coverPath);
    }
};

// The generated .moc is included below because the class with Q_OBJECT is declared in this source
// file and not in a header.
MIVORA_TEST(TstSpaceUpload)
#include "tst_space_upload.moc"
