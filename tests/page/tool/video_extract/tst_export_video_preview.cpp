/*
 * Tests the video preview from opening to closing, first its logic alone, then its pages. Env
 * supplies the actions and a fake player and counts overlays, toasts and saves; a logic is built
 * from a small map, openVideo() is awaited, and then play, slider, save and close calls are
 * checked against the state and the player's record. Two tests swap in the real cached download
 * against a local server, and the last one opens a generated clip with the real player. The
 * callbacks hold a pointer to their Env, so it must outlive any call made through them.
 */
#include "../../../common/http/net_fixture.h"
#include "page_window.h"
#include "test_kit.h"

#include "common/base/overlay_host.h"
#include "common/router/router.h"
#include "common/utils/encrypt_util.h"
#include "common/utils/file_utils.h"
#include "page/tool/tool_routes.h"
#include "page/tool/video_extract/export_video_preview/export_video_preview_logic.h"
#include "page/tool/video_extract/export_video_preview/export_video_preview_pages.h"
#include "page/tool/video_extract/export_video_preview/qt_preview_player.h"
#include "page/tool/video_extract/export_video_preview/video_preview_area.h"
#include "res/screen_util.h"
#include "widget/ui_label.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {
// A player that opens at once with a set duration and records what it was asked.
class FakePlayer : public PreviewPlayer {
public:
    // In milliseconds, like all times of the player; tests change it before openVideo(). A report
    // of this value is the end of the video.
    qint64 duration = 10'000;
    bool opens = true;
    bool ready = false;
    bool playing = false;
    qint64 position = 0;
    // Holds the jumps that were asked for through seek(). Positions sent with report() are not
    // added, so the list shows what the logic itself requested.
    QList<qint64> seeks;
    QUrl source;
    bool released = false;

    // Finishes without suspending. The address is recorded even when opening fails, and nothing is
    // ever fetched from it.
    QCoro::Task<bool> open(QUrl s) override {
        source = s;
        ready = opens;
        co_return opens;
    }
    bool isReady() const override { return ready; }
    qint64 durationMs() const override { return duration; }
    qint64 positionMs() const override { return position; }
    void play() override { playing = true; }
    void pause() override { playing = false; }
    // The new position is announced before seek() returns, so the logic's position handler runs
    // inside its own call to seek().
    void seek(qint64 ms) override {
        seeks << ms;
        position = ms;
        Q_EMIT positionChanged(ms);
    }
    QSize videoSize() const override { return {160, 90}; }
    QImage currentFrame() const override {
        QImage img(160, 90, QImage::Format_RGB32);
        img.fill(QColor(0x33, 0x66, 0x99));
        return img;
    }
    // Leaves duration and position as they are; afterwards isReady() is false and released tells
    // the test that the logic let go.
    void release() override {
        released = true;
        ready = false;
    }
    // Stands for the playback clock. Time does not pass in this player by itself, so a test moves
    // the position by hand and no test depends on real time.
    void report(qint64 ms) {
        position = ms;
        Q_EMIT positionChanged(ms);
    }
};

struct Env {
    QStringList toasts;
    // Compared with dismissed after a run: equal counts mean that no loading overlay was left up.
    int shown = 0;
    int dismissed = 0;
    QStringList saved; // files offered to the save dialog
    // Made up front, so a test can set its duration or make it fail before the logic asks for a
    // player, and can still look at it after the logic is gone.
    std::shared_ptr<FakePlayer> player = std::make_shared<FakePlayer>();
    // Counts the requests for a player, although each one gets the same object. Zero proves that
    // an address was turned down before any player was made.
    int players = 0;
    ExportVideoPreviewActions deps() {
        ExportVideoPreviewActions d;
        d.toast = [this](const QString& t) { toasts << t; };
        d.showLoading = [this] { ++shown; };
        d.dismissLoading = [this] { ++dismissed; };
        d.makePlayer = [this]() -> std::shared_ptr<PreviewPlayer> {
            ++players;
            return player;
        };
        // Answers as if the user had confirmed the save dialog, and keeps the path that was
        // offered.
        d.saveVideo = [this](QString file) -> QCoro::Task<bool> {
            saved << file;
            co_return true;
        };
        return d;
    }
};

QVariantMap video(const QString& path) {
    return {{"filePath", path}, {"title", "预览"}};
}
} // namespace

// Opening, the time labels, the end of the video, the slider, saving through the cache and what
// closing deletes.
class TstExportVideoPreviewLogic : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Get::removeAll(); }

    void timeLabels_data() {
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("position");
        QTest::addColumn<int>("width");
        // One second below the hour the labels have two parts and are 35 wide; from 3600 s on they
        // have three parts and are 60 wide. The position takes the form of the total, so it starts
        // as 00:00:00 in a long video.
        QTest::newRow("59:59") << qint64(3599'000) << "59:59"
                               << "00:00" << 35;
        QTest::newRow("one hour") << qint64(3600'000) << "01:00:00"
                                  << "00:00:00" << 60;
        QTest::newRow("two hours") << qint64(7200'500) << "02:00:00"
                                   << "00:00:00" << 60;
    }
    void timeLabels() {
        QFETCH(qint64, duration);
        QFETCH(QString, total);
        QFETCH(QString, position);
        QFETCH(int, width);
        Env env;
        env.player->duration = duration;
        ExportVideoPreviewLogic logic(video("http://127.0.0.1:1/v.mp4"), env.deps());
        testkit::waitFor(logic.openVideo());
        QVERIFY(logic.state.isInitialized());
        QCOMPARE(logic.state.durationText(), total);
        QCOMPARE(logic.state.positionText(), position);
        // Fractions of a second are dropped: 7200'500 ms gives 7200 seconds and the label
        // 02:00:00.
        QCOMPARE(logic.state.durationSeconds(), int(duration / 1000));
        QCOMPARE(logic.state.timeLabelWidth(), W(width));
        QCOMPARE(env.shown, env.dismissed);
        QVERIFY(!env.player->playing); // it does not start by itself
    }

    void theEndPausesAtTheStart() {
        Env env;
        ExportVideoPreviewLogic logic(video("https://example.com/v.mp4"), env.deps());
        testkit::waitFor(logic.openVideo());
        logic.playerPlay();
        env.player->report(4'500);
        // 4'500 ms is shown as 4 seconds; the label is cut down and not rounded.
        QCOMPARE(logic.state.positionText(), QString("00:04"));
        // A report equal to the duration counts as the end. The logic pauses and seeks to 0, and
        // the fake's own report of 0 turns the label back to 00:00.
        env.player->report(10'000);
        QVERIFY(!env.player->playing);
        QVERIFY(!logic.state.isPlaying());
        // Exactly one jump: the position report that the seek itself causes must not set off
        // another.
        QCOMPARE(env.player->seeks, QList<qint64>{0});
        QCOMPARE(logic.state.positionText(), QString("00:00"));
    }

    void dragFreezesThePositionAndSeeksWholeSeconds() {
        Env env;
        env.player->duration = 60'000;
        ExportVideoPreviewLogic logic(video("https://example.com/v.mp4"), env.deps());
        testkit::waitFor(logic.openVideo());
        // From here until onSliderChangeEnd() the label follows the thumb and not the player.
        logic.onSliderChangeStart(0);
        logic.onSliderChanged(12.9);
        QCOMPARE(logic.state.positionText(), QString("00:12"));
        QCOMPARE(logic.state.positionSeconds(), 12);
        // If this report got through, the label would jump back to 00:03 under the user's finger.
        env.player->report(3'000); // the player keeps reporting while the thumb is held
        QCOMPARE(logic.state.positionText(), QString("00:12"));
        // Dragging moves the label alone; the player is asked to jump once, on release.
        QVERIFY(env.player->seeks.isEmpty());
        logic.onSliderChangeEnd(12.9);
        // The jump goes to the second that was on display: 12.9 becomes 12 s, or 12'000 ms.
        QCOMPARE(env.player->seeks, QList<qint64>{12'000});
    }

    void playPauseAndToggle() {
        Env env;
        ExportVideoPreviewLogic logic(video("https://example.com/v.mp4"), env.deps());
        testkit::waitFor(logic.openVideo());
        logic.playerPause(); // not playing: nothing
        QVERIFY(!logic.state.isPlaying());
        logic.onPlayerTogglePlay();
        QVERIFY(logic.state.isPlaying() && env.player->playing);
        logic.onPlayerTogglePlay();
        QVERIFY(!logic.state.isPlaying() && !env.player->playing);
    }

    void onlyWebAddressesOpen_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("opens");
        // A numeric host, a port and punctuation in the path must all pass; the check is about the
        // scheme and the host.
        QTest::newRow("http with an IP host and port") << "http://127.0.0.1:8787/v/a(1)!@x.mp4" << true;
        QTest::newRow("https localhost") << "https://localhost/v.mp4" << true;
        QTest::newRow("a local path") << "/tmp/v.mp4" << false;
        QTest::newRow("a file URL") << "file:///tmp/v.mp4" << false;
        QTest::newRow("ftp") << "ftp://example.com/v.mp4" << false;
        // The scheme is right but the host is empty, so the scheme alone is not enough.
        QTest::newRow("no host") << "http:///v.mp4" << false;
        QTest::newRow("empty") << "" << false;
    }
    void onlyWebAddressesOpen() {
        QFETCH(QString, path);
        QFETCH(bool, opens);
        Env env;
        ExportVideoPreviewLogic logic(video(path), env.deps());
        testkit::waitFor(logic.openVideo());
        QCOMPARE(logic.state.isInitialized(), opens);
        // An address that is turned down must fail before a player is made, not through a player
        // that cannot open it.
        QCOMPARE(env.players, opens ? 1 : 0);
        QCOMPARE(env.toasts, opens ? QStringList{} : QStringList{"加载失败"});
        QCOMPARE(env.shown, env.dismissed);
    }

    // Unlike an address that is turned down, this one gets as far as a player, which then answers
    // false. The logic has to release that player and drop it from the state, as well as take the
    // overlay down and say so.
    void aVideoThatDoesNotOpenLeavesNoOverlay() {
        Env env;
        env.player->opens = false;
        ExportVideoPreviewLogic logic(video("https://example.com/page.html"), env.deps());
        testkit::waitFor(logic.openVideo());
        QVERIFY(!logic.state.isInitialized());
        QVERIFY(!logic.state.player);
        QVERIFY(env.player->released);
        QCOMPARE(env.toasts, QStringList{"加载失败"});
        QCOMPARE(env.shown, env.dismissed);
    }

    void savingTwiceDownloadsOnceAndClosingDeletesTheCopy() {
        // The session has a token on purpose: without one, the check below that the download
        // carries no Authorization header would prove nothing.
        NetEnv net(QStringLiteral("secret-token"));
        // Atomic because the server answers on a thread of its own while the test reads the count.
        std::atomic<int> hits{0};
        TestServer server([&](const httplib::Request& req, httplib::Response& res) {
            ++hits;
            if (req.path == "/v.mp4")
                reply(res, 200, std::string(2048, 'v'), "video/mp4");
            else
                reply(res, 404, "missing", "text/plain");
        });
        const QString url = server.url() + "/v.mp4";
        // The cached copy is named after the MD5 of the whole address, port included, so the test
        // can work out beforehand which file to expect.
        const QString copy = FileUtils::getVideoDirectoryPath() + EncryptUtil::encodeMd5(url) + ".mp4";
        QFile::remove(copy); // left by an earlier run on the same port
        Env env;
        ExportVideoPreviewActions deps = env.deps();
        deps.loadVideoFile = {}; // the real cached download
        auto logic = std::make_unique<ExportVideoPreviewLogic>(video(url), deps);
        // Opening goes through the fake player and sends no request, so hits counts the downloads
        // for saving and nothing else.
        testkit::waitFor(logic->openVideo());
        logic->playerPlay();
        logic->onSaveTap();
        // onSaveTap() returns before the download is done, so the save is polled for.
        QTRY_COMPARE(env.saved.size(), 1);
        QVERIFY(!logic->state.isPlaying()); // a save pauses first
        logic->onSaveTap();
        QTRY_COMPARE(env.saved.size(), 2);
        // The second save was served from the copy on disk; both saves offered the same file.
        QCOMPARE(hits.load(), 1);
        QCOMPARE(env.saved, (QStringList{copy, copy}));
        // After the download the state points at the local copy, which is the file that closing
        // removes.
        QCOMPARE(logic->state.filePath, copy);
        QVERIFY(QFile::exists(copy));
        QVERIFY(!server.seen()[0].headers.count("Authorization"));
        logic->onClose();
        QVERIFY(!QFile::exists(copy));
    }

    void closingDeletesNothingItDidNotDownload() {
        QTemporaryDir dir;
        const QString own = dir.filePath("mine.mp4");
        QFile f(own);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("user's video");
        f.close();
        Env env;
        ExportVideoPreviewLogic local(video(own), env.deps());
        testkit::waitFor(local.openVideo());
        local.onSaveTap();
        // The first message comes from openVideo(), which refuses a local path, the second from
        // the save, which has no file to offer. The second is already there when onSaveTap()
        // returns, so nothing is polled.
        QCOMPARE(env.toasts, (QStringList{"加载失败", "文件获取失败"}));
        QVERIFY(env.saved.isEmpty());
        local.onClose();
        // The copy made by a download may be deleted on closing, but a file that was handed in
        // belongs to the user and has to stay.
        QVERIFY(QFile::exists(own));

        // an address that was never saved: nothing to delete either
        ExportVideoPreviewLogic web(video("https://example.com/v.mp4"), env.deps());
        testkit::waitFor(web.openVideo());
        web.onClose();
        // The local logic never got a player, so this flag can only come from closing the second
        // one.
        QVERIFY(env.player->released);
    }

    void aFailedDownloadSaysSo() {
        NetEnv net;
        TestServer server(
            [](const httplib::Request&, httplib::Response& res) { reply(res, 404, "no", "text/plain"); });
        Env env;
        ExportVideoPreviewActions deps = env.deps();
        deps.loadVideoFile = {};
        ExportVideoPreviewLogic logic(video(server.url() + "/gone.mp4"), deps);
        testkit::waitFor(logic.openVideo());
        logic.onSaveTap();
        QTRY_VERIFY(env.toasts.contains("保存失败"));
        QVERIFY(env.saved.isEmpty());
        // The path stays empty after a failed download, so closing later has no file to delete.
        QCOMPARE(logic.state.filePath, QString());
        QCOMPARE(env.shown, env.dismissed);
    }
};

// The pages over a fake player, and one real player over a short generated clip.
class TstExportVideoPreviewPages : public QObject {
    Q_OBJECT

    std::unique_ptr<testkit::PageWindow> m_window;
    void openWindow(int width) {
        m_window = std::make_unique<testkit::PageWindow>(testkit::PageWindow::designSize(width));
    }

private Q_SLOTS:
    void cleanup() {
        m_window.reset();
        Get::removeAll();
    }

    void desktopPageControlsAndQuit_data() { testkit::widthRows(); }
    void desktopPageControlsAndQuit() {
        QFETCH(int, width);
        openWindow(width);
        Env env;
        // An hour exactly, so that the page is laid out with the long labels: 01:00:00, 60 wide,
        // and a slider of 3600 steps, one for each second.
        env.player->duration = 3600'000;
        QString hidden;
        ExportVideoPreviewDesktopPage::Deps deps;
        deps.logic = env.deps();
        deps.hideToolResult = [&](const QString& tool) { hidden = tool; };
        auto* page = new ExportVideoPreviewDesktopPage(video("https://example.com/v.mp4"), nullptr, deps);
        m_window->setContent(page);
        // The page opens the video by itself; the test waits for that and then lets the layout
        // catch up before it measures anything.
        QTRY_VERIFY(page->previewLogic()->state.isInitialized());
        QCoreApplication::processEvents();
        VideoPreviewArea* area = page->videoArea();
        QVERIFY(area->controlBar()->isVisible());
        QCOMPARE(area->controlBar()->height(), Wi(50));
        QVERIFY(area->centrePlay()->isVisible());
        QCOMPARE(area->durationLabel()->text(), QString("01:00:00"));
        QCOMPARE(area->positionLabel()->width(), Wi(60));
        QCOMPARE(area->slider()->maximum(), 3600);
        QVERIFY(m_window->window()->grab().save(testkit::outputDir() +
                                                QString("/video_preview_desktop_%1.png").arg(width)));

        QTest::mouseClick(area->centrePlay(), Qt::LeftButton);
        QVERIFY(page->previewLogic()->state.isPlaying());
        QVERIFY(!area->centrePlay()->isVisible());
        // The tap goes to a point Wi(60) above the middle of the picture, in the area's own
        // coordinates.
        QTest::mouseClick(area, Qt::LeftButton, {}, area->videoRect().center() - QPoint(0, Wi(60)));
        QVERIFY(!page->previewLogic()->state.isPlaying()); // a tap on the video pauses
        QVERIFY(area->centrePlay()->isVisible());

        QTest::mouseClick(page->quitButton(), Qt::LeftButton);
        // Quitting has to name the tool whose result is to be hidden, as the panel keeps one
        // result per tool.
        QCOMPARE(hidden, QString("video_extraction"));
        QVERIFY(!Get::find<ExportVideoPreviewLogic>());
        // Can still be read because the Env shares ownership of the player with the logic that has
        // just been removed.
        QVERIFY(env.player->released);
    }

    void phonePageTitle() {
        testkit::PageWindow window(testkit::withHome(ToolPages::pages()), "/home", QSize(640, 406));
        Router* router = window.router();
        // Without animations the route change is complete at once, so currentPage() below is the
        // page just opened.
        router->setAnimationsEnabled(false);
        // no address to open: the title still shows, nothing plays
        QVERIFY(router->toNamed(ToolRoutes::extractVideoPreviewPage.path, QVariantMap{{"title", "预览"}}));
        auto* page = qobject_cast<ExportVideoPreviewPage*>(router->currentPage());
        QVERIFY(page && page->previewLogic());
        QCOMPARE(page->previewLogic()->title(), QString("预览"));
        QVERIFY(!page->previewLogic()->state.isInitialized());
        router->pop();
        QVERIFY(router->toNamed(ToolRoutes::extractVideoPreviewPage.path, QVariantMap{}));
        page = qobject_cast<ExportVideoPreviewPage*>(router->currentPage());
        // With no title in the arguments the logic falls back to this text. The first page was
        // popped before, so the title cannot be left over from it.
        QCOMPARE(page->previewLogic()->title(), QString("生成成功"));
        QVERIFY(window.window()->grab().save(testkit::outputDir() + "/video_preview_phone.png"));
    }

    void aRealPlayerOpensAShortClip() {
        // the app's backend (main.cpp picks it the same way)
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
        if (ffmpeg.isEmpty())
            QSKIP("no ffmpeg to make the clip");
        QTemporaryDir dir;
        const QString clip = dir.filePath("clip.mp4");
        QProcess p;
        // One second at 10 frames per second keeps the file tiny. The faststart flag moves the
        // index to the front, so that a player reading over HTTP meets it before the picture data.
        p.start(ffmpeg, {"-v", "error", "-f", "lavfi", "-i", "testsrc=duration=1:size=64x48:rate=10",
                         "-pix_fmt", "yuv420p", "-movflags", "+faststart", "-y", clip});
        QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
        QFile f(clip);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The whole clip is held in memory and the server's handler refers to it, so it is
        // declared before the server and outlives it.
        const std::string bytes = f.readAll().toStdString();
        TestServer server(
            [&](const httplib::Request&, httplib::Response& res) { reply(res, 200, bytes, "video/mp4"); });
        QtPreviewPlayer player;
        const bool opened = testkit::waitFor(player.open(QUrl(server.url() + "/clip.mp4")));
        QVERIFY(opened);
        // The clip is 1000 ms long by request; a margin of 100 ms, one frame at this rate, allows
        // for how container and backend count the last frame.
        QVERIFY(player.durationMs() >= 900 && player.durationMs() <= 1100);
        player.release();
    }
};

MIVORA_TEST(TstExportVideoPreviewLogic)
MIVORA_TEST(TstExportVideoPreviewPages)
#include "tst_export_video_preview.moc"
