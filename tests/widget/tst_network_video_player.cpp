/*
 * Drives the video player with a hand-operated backend in place of real playback. The fake keeps
 * the readiness callback that initialize() hands to load(), and the test fires it when it likes,
 * before or after dispose(). Calls the player makes on the backend show up as counters and flags,
 * which the tests read through a raw pointer after ownership has moved into the player.
 */
#include "test_kit.h"

#include "widget/network_video_player.h"

namespace {
// Readiness is fired by the test; play and pause are counted.
struct HandVideoBackend : NetworkVideoBackend {
    std::function<void()> ready;
    int plays = 0;
    int pauses = 0;
    bool playing = false;
    bool stopped = false;
    QUrl url;
    void load(const QUrl& u, QWidget*, std::function<void()> onReady) override {
        url = u;
        ready = std::move(onReady);
    }
    void play() override {
        ++plays;
        playing = true;
    }
    void pause() override {
        ++pauses;
        playing = false;
    }
    bool isPlaying() const override { return playing; }
    void seek(qint64) override {}
    qint64 position() const override { return 0; }
    qint64 duration() const override { return 1000; }
    double bufferedFraction() const override { return 0.5; }
    void stop() override {
        stopped = true;
        playing = false;
    }
};
} // namespace

class TstNetworkVideoPlayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readinessPlaysOnlyWhileOpen_data() {
        QTest::addColumn<bool>("autoPlay");
        QTest::addColumn<bool>("disposeFirst");
        QTest::addColumn<int>("plays");
        QTest::addColumn<int>("callbacks");
        QTest::newRow("autoplay") << true << false << 1 << 1;
        QTest::newRow("no autoplay") << false << false << 0 << 1;
        // Closing first must silence a late report: no play and no callback, although autoplay is
        // on.
        QTest::newRow("disposed before ready") << true << true << 0 << 0;
    }
    void readinessPlaysOnlyWhileOpen() {
        QFETCH(bool, autoPlay);
        QFETCH(bool, disposeFirst);
        auto backend = std::make_unique<HandVideoBackend>();
        // Taken before the move below, since the unique_ptr is given away. The backend must also
        // outlive dispose(), because b is still used after it.
        HandVideoBackend* b = backend.get();
        NetworkVideoPlayer::Options o;
        o.autoPlay = autoPlay;
        o.aspectRatio = 0; // an unusable ratio falls back to 16:9
        NetworkVideoPlayer player(QUrl(QStringLiteral("http://127.0.0.1:1/v.mp4")), o, std::move(backend));
        QCOMPARE(player.options().aspectRatio, 16.0 / 9.0);
        int callbacks = 0;
        player.initialize([&] { ++callbacks; });
        QCOMPARE(b->url.toString(), QStringLiteral("http://127.0.0.1:1/v.mp4"));
        if (disposeFirst)
            player.dispose();
        // Callable because initialize() has passed load() its callback; an empty std::function
        // would throw here.
        b->ready();
        b->ready(); // a second report changes nothing
        QTEST(b->plays, "plays");
        QTEST(callbacks, "callbacks");
        QCOMPARE(player.isReady(), !disposeFirst);
        QCOMPARE(b->stopped, disposeFirst);
    }

    void tapTogglesPlayback() {
        auto backend = std::make_unique<HandVideoBackend>();
        HandVideoBackend* b = backend.get();
        NetworkVideoPlayer player(QUrl(QStringLiteral("http://127.0.0.1:1/v.mp4")), {}, std::move(backend));
        player.resize(320, 180);
        QTest::mouseClick(&player, Qt::LeftButton, {}, QPoint(160, 60));
        QCOMPARE(b->plays, 0); // not ready: taps do nothing
        // An empty callback must be accepted. The default options have to autoplay, as the player
        // is expected to be playing after ready() without a tap.
        player.initialize({});
        b->ready();
        QVERIFY(player.isPlaying());
        QTest::mouseClick(&player, Qt::LeftButton, {}, QPoint(160, 60));
        QVERIFY(!player.isPlaying());
        QCOMPARE(b->pauses, 1);
    }
};

MIVORA_TEST(TstNetworkVideoPlayer)
#include "tst_network_video_player.moc"
