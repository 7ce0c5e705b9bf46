/*
 * Runs the Qt Multimedia controller on real files: a text file with a video's name, which must
 * fail to open, and a one-second clip made by ffmpeg. The clip is opened with a square crop,
 * trimmed, played past its end and disposed. Opening and playing are asynchronous, so the results
 * are awaited or polled with a timeout.
 */
#include "test_kit.h"
#include "test_wait.h"
#include "widget/dynamic_box/video/qt_video_editor_controller.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

class TstQtVideoEditorController : public QObject {
    Q_OBJECT
private slots:
    // The GStreamer backend crashes here without its plugins; the FFmpeg one needs nothing more.
    void initTestCase() {
        // Has to be set before the first media object loads a backend. A choice already made in
        // the environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    }

    void aFileThatIsNoVideoDoesNotInitialise() {
        QTemporaryDir dir;
        const QString path = dir.filePath("not-a-video.mp4");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("plain text, not a video");
        // Closed first, so that the text is on disk when the controller reads the file.
        f.close();
        QtVideoEditorController c(path);
        QVERIFY(!testkit::waitFor(c.initialize()));
        QVERIFY(!c.isInitialized());
        // Playing after a failed start must do nothing.
        c.play();
        QVERIFY(!c.isPlaying());
        c.dispose();
    }

    void aShortClipOpensWithItsTrimAndCropWindow() {
        const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
        if (ffmpeg.isEmpty())
            QSKIP("ffmpeg is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath("clip.mp4");
        QProcess p;
        p.start(ffmpeg, {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x90:rate=10:duration=1",
                         "-pix_fmt", "yuv420p", path});
        QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);

        QtVideoEditorController c(path);
        QVERIFY(testkit::waitFor(c.initialize(1.0)));
        QVERIFY(c.isInitialized());
        QVERIFY(qAbs(c.durationSeconds() - 1.0) < 0.2);
        QCOMPARE(c.preferredCropAspectRatio(), std::optional<double>(1.0));
        // A square window centred in a 16:9 frame.
        QVERIFY(qAbs(c.maxCrop().x() - c.minCrop().x() - 90.0 / 160) < 1e-9);
        // The square takes the full height, 90 of 160 pixels across, which is the fraction 0.5625;
        // vertically it starts at 0.
        QCOMPARE(c.minCrop().y(), 0.0);
        c.updateTrim(0.2, 0.6);
        QCOMPARE(c.minTrim(), 0.2);
        c.setVolume(0.5);
        QCOMPARE(c.volume(), 0.5);
        // Playing delivers frames cut to the crop window, without a sound device too, and starts
        // again from the trim start at the end of the clip.
        c.updateTrim(0.2, 1.0);
        c.play();
        QVERIFY(c.isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!c.currentFrame().isNull(), 10000);
        // The 160 x 90 frame arrives already cut to the window.
        QCOMPARE(c.currentFrame().size(), QSize(90, 90));
        QTRY_VERIFY_WITH_TIMEOUT(c.positionMs() > 700, 10000);
        // Past 700 ms, then below 500 and still playing: the position has jumped back by itself.
        QTRY_VERIFY_WITH_TIMEOUT(c.positionMs() < 500 && c.isPlaying(), 10000);
        // The trim starts at 200 ms; the lower bound, with 50 ms to spare, tells a restart there
        // from one at 0.
        QVERIFY(c.positionMs() >= 150);
        c.dispose();
        QVERIFY(!c.isInitialized());
    }
};

MIVORA_TEST(TstQtVideoEditorController)
#include "tst_qt_video_editor_controller.moc"
