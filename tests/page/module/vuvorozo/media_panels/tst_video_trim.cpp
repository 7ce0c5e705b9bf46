/*
 * Checks the trim strip, the cover frame and the trim dialog without running a real media tool.
 * FakeFrames stands in for it: its deps() go into VideoTrimThumbnails or VideoTrimDialog, each
 * requested frame comes back as a small file in a temporary directory, and the command is recorded
 * for the test to inspect. The strip tests go through trimStrip(), which waits for generation to
 * end and returns the last list emitted. The dialog tests drag the slider handles and then look at
 * the texts, the stored trim and the undo steps.
 */
#include "common/utils/encrypt_util.h"
#include "media_test_util.h"
#include "test_kit.h"
#include "test_wait.h"
#include "widget/dialog/vuvorozo/video_trim_dialog.h"
#include "widget/dynamic_box/video/video_editor_controller.h"
#include "widget/dynamic_box/video/video_trim_thumbnails.h"

namespace {
// The media tool as a table: which frame runs deliver a file, and every command asked for.
struct FakeFrames {
    QTemporaryDir dir;
    // Grows across calls on the same object, so run n is commands[n - 1] and a second generation
    // carries on the count.
    std::vector<QStringList> commands;
    std::function<bool(int run)> delivers = [](int) { return true; };

    // The callbacks hold this, so the FakeFrames must stay in place and outlive whatever uses the
    // returned Deps. They read delivers when a frame runs, so a test may replace it later.
    VideoTrimThumbnails::Deps deps() {
        VideoTrimThumbnails::Deps d;
        d.cacheDirectory = [this]() -> QString { return dir.path() + QLatin1Char('/'); };
        d.nowMs = [] { return qint64(1700000000000); };
        d.runFrame = [this](FFmpegCommand c,
                            std::function<void(FFmpegHandle)>) -> QCoro::Task<std::optional<QString>> {
            // Recorded before delivers is asked, which makes run numbers start at 1 and lets
            // failed runs count too.
            commands.push_back(c.processArguments());
            if (!delivers(int(commands.size())))
                co_return std::nullopt;
            // The content carries the run number ("jpeg3" for run 3), so frames can be told apart.
            // The file is flushed and closed when f is destroyed at the end of the body, before
            // the awaiting code reads the path.
            QFile f(c.outputPath);
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray("jpeg") + QByteArray::number(int(commands.size())));
            co_return c.outputPath;
        };
        return d;
    }
};

// The result stays empty if no list is emitted. emits is only incremented, so a caller that reuses
// its counter has to reset it.
std::vector<QByteArray> trimStrip(const std::shared_ptr<VideoEditorController>& c, FakeFrames& frames,
                                  int* emits = nullptr) {
    std::vector<QByteArray> last;
    std::function<void(const std::vector<QByteArray>&)> onList = [&last,
                                                                  emits](const std::vector<QByteArray>& l) {
        last = l;
        if (emits)
            ++*emits;
    };
    testkit::waitFor(VideoTrimThumbnails::generateTrimThumbnails(c, 8, onList, nullptr, frames.deps()));
    return last;
}
} // namespace

class TstVideoTrim : public QObject {
    Q_OBJECT
private slots:
    void timeTexts() {
        // Part seconds are cut, not rounded: 37950 ms is 37.95 s and shows as 00:37.
        QCOMPARE(VideoTrimThumbnails::positionText(37950, 75900), QString("00:37"));
        // Whole hours are dropped: 3725 s is 1 h 2 min 5 s and shows as 02:05.
        QCOMPARE(VideoTrimThumbnails::timeText(3725), QString("02:05"));
        QCOMPARE(VideoTrimThumbnails::timeText(65), QString("01:05"));
        QCOMPARE(VideoTrimThumbnails::positionText(0, 0), QString("00:00"));
    }

    // The marks under the strip tell neighbours apart: "0s 0s 0s 1s ..." for a short clip helps nobody.
    void marksHaveThePrecisionTheLengthNeeds_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QStringList>("marks");
        // Mark i is i eighths of the length: 2.4 / 8 = 0.3 needs one decimal, 0.4 / 8 = 0.05 needs
        // two, 16 / 8 = 2 needs none.
        QTest::newRow("2.4 s") << 2.4
                               << QStringList{"0.3s", "0.6s", "0.9s", "1.2s", "1.5s", "1.8s", "2.1s", "2.4s"};
        QTest::newRow("16 s") << 16.0 << QStringList{"2s", "4s", "6s", "8s", "10s", "12s", "14s", "16s"};
        QTest::newRow("0.4 s") << 0.4 << QStringList{"0.05s", "0.10s", "0.15s", "0.20s",
                                                     "0.25s", "0.30s", "0.35s", "0.40s"};
        QTest::newRow("8 s") << 8.0 << QStringList{"1s", "2s", "3s", "4s", "5s", "6s", "7s", "8s"};
    }
    void marksHaveThePrecisionTheLengthNeeds() {
        QFETCH(double, seconds);
        QFETCH(QStringList, marks);
        QCOMPARE(VideoTrimThumbnails::markTexts(seconds, 8), marks);
    }

    void frameCommandArguments() {
        // The order matters to ffmpeg: -ss ahead of -i seeks in the input, and the output path
        // comes last, where other tests look for it with last().
        const QStringList args =
            VideoTrimThumbnails::frameCommand("/v/in.mp4", 1.5, "/c/frame1.jpg").processArguments();
        QCOMPARE(args, (QStringList{"-hide_banner", "-loglevel", "error", "-progress", "-", "-ss",
                                    "0:00:01.500000", "-i", "/v/in.mp4", "-y", "-r", "1", "-frames", "1",
                                    "-f", "image2", "-q:v", "1", "/c/frame1.jpg"}));
    }

    void stripFramesLieAtEachEighthAndAreKept() {
        auto c = std::make_shared<FakeVideoEditorController>("/ok/in.mp4", 8.0);
        FakeFrames frames;
        int emits = 0;
        const std::vector<QByteArray> strip = trimStrip(c, frames, &emits);
        QCOMPARE(strip.size(), std::size_t(8));
        QCOMPARE(emits, 8); // the strip grows frame by frame
        QStringList times;
        for (const QStringList& a : frames.commands)
            times << a.at(a.indexOf("-ss") + 1);
        // 8 s in eight parts gives steps of 1 s. The first frame lies at the end of the first
        // part, not at 0, and the eighth at the full length.
        QCOMPARE(times,
                 (QStringList{"0:00:01.000000", "0:00:02.000000", "0:00:03.000000", "0:00:04.000000",
                              "0:00:05.000000", "0:00:06.000000", "0:00:07.000000", "0:00:08.000000"}));
        QVERIFY(frames.commands.front().last().startsWith(frames.dir.path() + "/frame1_"));
        QCOMPARE(QDir(frames.dir.path()).entryList(QDir::Files), QStringList{}); // read and deleted
        QCOMPARE(c->trimFrames().size(), std::size_t(8));
        // a second popover over the same video runs no tool
        emits = 0;
        // The kept frames arrive as one complete list, hence a single emit, and the command count
        // stays at the 8 of the first call.
        QCOMPARE(trimStrip(c, frames, &emits), strip);
        QCOMPARE(emits, 1);
        QCOMPARE(frames.commands.size(), std::size_t(8));
    }

    void failingFramesMakeAShorterStrip_data() {
        QTest::addColumn<QList<int>>("failing");
        QTest::addColumn<int>("length");
        // The numbers are runs, not strip positions. Two failed runs at the start shorten the
        // strip by only one frame, 8 - 1 = 7.
        QTest::newRow("first two fail") << QList<int>{1, 2} << 7;
        QTest::newRow("a middle one repeats the one before") << QList<int>{4} << 8;
        QTest::newRow("all fail") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8} << 0;
    }
    void failingFramesMakeAShorterStrip() {
        QFETCH(QList<int>, failing);
        QFETCH(int, length);
        auto c = std::make_shared<FakeVideoEditorController>("/ok/in.mp4", 8.0);
        FakeFrames frames;
        frames.delivers = [failing](int run) { return !failing.contains(run); };
        const std::vector<QByteArray> strip = trimStrip(c, frames);
        QCOMPARE(int(strip.size()), length);
        // Run 4 fills index 3. Each delivered frame has its own bytes, so equality here can only
        // come from repeating index 2.
        if (failing == QList<int>{4})
            QCOMPARE(strip[3], strip[2]);
    }

    void coverIsTheFrameAtTheTime() {
        FakeFrames frames;
        const std::optional<QByteArray> cover = testkit::waitFor(
            VideoTrimThumbnails::generateSingleCoverThumbnail("/ok/in.mp4", 2500, frames.deps()));
        QVERIFY(cover && !cover->isEmpty());
        // Refers into commands, which the second run below appends to and may reallocate, so args
        // must not be used after that.
        const QStringList& args = frames.commands.front();
        QCOMPARE(args.at(args.indexOf("-ss") + 1), QString("0:00:02.500000"));
        QVERIFY(args.last().endsWith("cover_" + EncryptUtil::encodeMd5("/ok/in.mp4") + ".jpg"));
        // The same path has just given a cover, so an empty result also shows that the earlier one
        // is not handed out again.
        frames.delivers = [](int) { return false; };
        QVERIFY(!testkit::waitFor(
            VideoTrimThumbnails::generateSingleCoverThumbnail("/ok/in.mp4", 0, frames.deps())));
    }

    // The end of a handle drag is one undo step: undo takes the trim back, redo brings it again.
    void trimIsWrittenUndoneAndRestored() {
        auto h = mediatest::editor({mediatest::video(1, 160, 90, 160, 90)});
        h.logic->saveStepNode(); // the card as opened
        h.tap(0);
        // Takes the steps of the set-up away, so that the count after the drag covers the drag
        // alone.
        h.takeSteps();
        FakeFrames frames;
        // Declared after frames and so destroyed before it, since the dialog was given callbacks
        // that point into frames.
        std::unique_ptr<VideoTrimDialog> dialog(VideoTrimDialog::create(*h.logic, {}, frames.deps()));
        QVERIFY(dialog);
        QVERIFY(!dialog->trimLabelsVisible());
        // Handle 0 is the start of the selection. The video lasts 10 s, so 0.25 is 2.5 s and 0.27
        // is 2.7 s.
        dialog->slider()->dragHandle(0, 0.25);
        QVERIFY(dialog->trimLabelsVisible());
        QCOMPARE(dialog->slider()->dragTimeText(), QString("2.5s")); // the edge's own time
        dialog->slider()->dragHandle(0, 0.27);
        QCOMPARE(dialog->slider()->dragTimeText(), QString("2.7s"));
        dialog->slider()->dragHandle(0, 0.25);
        QCOMPARE(h.at(0).videoWidget->minTrim, 0.0); // not while dragging
        dialog->slider()->endDrag();
        QVERIFY(!dialog->trimLabelsVisible());
        QVERIFY(dialog->slider()->dragTimeText().isEmpty());
        QCOMPARE(h.at(0).videoWidget->minTrim, 0.25);
        QCOMPARE(h.takeSteps(), 1);
        QCOMPARE(dialog->trimStartText(), QString("00:02"));
        h.logic->backStepNode();
        // Undo has to reach both the stored element and the live controller; checking one would
        // miss the two drifting apart.
        QCOMPARE(h.at(0).videoWidget->minTrim, 0.0);
        QCOMPARE(h.logic->getVideoEditorController(1)->minTrim(), 0.0);
        h.logic->nextStepNode();
        QCOMPARE(h.at(0).videoWidget->minTrim, 0.25);
        QCOMPARE(h.logic->getVideoEditorController(1)->minTrim(), 0.25);
    }

    void selectionStaysWithinAMinute() {
        auto h = mediatest::editor({mediatest::video(1, 160, 90, 160, 90)});
        h.tap(0);
        auto c = h.logic->getVideoEditorController(1);
        FakeFrames frames;
        std::unique_ptr<VideoTrimDialog> dialog(VideoTrimDialog::create(*h.logic, {}, frames.deps()));
        // the fake lasts 10 s: the whole video may be selected
        dialog->slider()->dragHandle(1, 1.0);
        QCOMPARE(c->maxTrim(), 1.0);
        dialog->slider()->endDrag();
        // At 120 s a minute is 60 / 120 = 0.5 of the length, so dragging the end handle to 1.0
        // must leave a span of 0.5.
        auto longOne = std::make_shared<FakeVideoEditorController>("/ok/long.mp4", 120.0);
        VideoTrimSlider slider(longOne);
        slider.dragHandle(1, 1.0);
        QCOMPARE(longOne->maxTrim() - longOne->minTrim(), 0.5);
    }
};

// The class has Q_OBJECT in a .cpp file, so its moc output is included below, after the class
// definition.
MIVORA_TEST(TstVideoTrim)
#include "tst_video_trim.moc"
