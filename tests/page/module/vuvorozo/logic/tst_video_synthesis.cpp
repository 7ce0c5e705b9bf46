// The card video: layers, length and size tables, the export run against fake and real tools,
// and closing the dialog while the tool runs.
#include "desk_harness.h"
#include "page_window.h"
#include "test_kit.h"
#include "test_media.h"

#include "common/base/overlay_host.h"
#include "common/utils/ffmpeg_util.h"
#include "page/module/vuvorozo/desktop/vuvorozo_video_desktop_preview_page.h"
#include "res/screen_util.h"

#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace desktest;

namespace {
// A video element with its corner at (80, 60) on the card and a box of 160 × 120 card units. The
// pixel checks below are worked out from these numbers, whatever the real pixel size of the file.
Widgets synthesisVideo(qint64 id, const QString& file, double seconds) {
    Widgets v = element(id, WidgetType::video, 80, 60, 160, 120);
    v.videoWidget->videoLocalFile = file;
    v.videoWidget->duration = seconds;
    v.videoWidget->width = 160;
    v.videoWidget->height = 120;
    return v;
}

// A run of the fake tools: every cut and the composition end at once as told.
struct SynthesisTools {
    std::vector<VideoEditSource> cuts;
    std::vector<std::optional<QString>> cutMasks;
    // Filled only when a composition is started, so an empty list shows that the run stopped
    // before it.
    std::vector<MediaModel> layers;
    MediaModel background;
    QSizeF outputSize;
    double seconds = 0;
    bool cutFails = false;
    bool composeFails = false;
    QString savedAs = QStringLiteral("/home/user/Downloads/card.mp4");
    int saves = 0;
    QStringList toasts;
    int closes = 0;

    // The callback fires before FFmpegStart is handed back, so the export also has to cope with a
    // tool that ends before its start is reported. The parameters are taken by value so that they
    // live in the coroutine itself.
    static QCoro::Task<FFmpegStart> finished(FFmpegCallbacks c, bool fails, QString file) {
        if (fails)
            c.onError(QStringLiteral("合成失败"));
        else
            c.onComplete(file);
        co_return FFmpegStart{};
    }
    // The functions capture this object by pointer, so it must stay in place and outlive the
    // export that uses them.
    VideoExportDeps deps() {
        VideoExportDeps d;
        d.cut = [this](VideoEditSource s, bool, std::optional<QString> mask, FFmpegCallbacks c) {
            cuts.push_back(s);
            cutMasks.push_back(mask);
            // The size is read after the push, so the first cut yields /cut1.mp4, the name that
            // the composition is later checked for.
            return finished(std::move(c), cutFails, QStringLiteral("/cut%1.mp4").arg(cuts.size()));
        };
        d.compose = [this](MediaModel bg, bool, std::vector<MediaModel> l, FFmpegCallbacks c, double x,
                           QSizeF size) {
            background = bg;
            layers = l;
            seconds = x;
            outputSize = size;
            return finished(std::move(c), composeFails, QStringLiteral("/out.mp4"));
        };
        // The path is read when the save is asked for, so a test can set or clear it up to that
        // moment.
        d.saveVideo = [this](QString) -> QCoro::Task<QString> {
            ++saves;
            co_return savedAs;
        };
        d.toast = [this](const QString& t) { toasts << t; };
        d.closeDialog = [this] { ++closes; };
        return d;
    }
};

// Children of this test process still running the media tool.
int synthesisToolChildren() {
    // Counts by reading /proc, so it finds processes only on a system that has it, such as Linux.
    int n = 0;
    const QString me = QString::number(QCoreApplication::applicationPid());
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        QFile stat(it.next() + QStringLiteral("/stat"));
        // A process can end between the listing and this open, and some entries have no stat file;
        // both are skipped.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(stat.readAll());
        // The process name stands in brackets and may itself hold spaces or brackets, so the
        // fields are split only after the last one. From "123 (ffmpeg) S 77 ..." the rest begins
        // with "S", the state, and "77", the parent.
        const qsizetype close = text.lastIndexOf(')');
        const QStringList rest = text.mid(close + 2).split(' ');
        // A zombie has already ended and only waits to be collected, so state Z doesn't count as
        // running. Only direct children of this process match.
        if (text.contains(QStringLiteral("(ffmpeg)")) && rest.size() > 1 && rest[1] == me && rest[0] != "Z")
            ++n;
    }
    return n;
}

// True only for a normal exit with code 0 within 60 seconds. A tool that can't be started gives
// false too, and one that is still running is killed when p goes out of scope.
bool synthesisRun(const QStringList& args) {
    QProcess p;
    p.start(FFmpegUtil::ffmpegPath(), args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A 3-second 80×60 clip, left half red and right half pure green, with a tone. Its pixels are fewer
// than its size on the test cards (160 × 120 units): the cut must crop in pixels.
QString synthesisClip(const QString& dir, int seconds = 3) {
    // The length is part of the name, so clips of different lengths can share a directory.
    const QString clip = dir + QStringLiteral("/clip%1.mp4").arg(seconds);
    const bool ok = synthesisRun(
        testkit::lavfiClipArgs(QStringLiteral("color=c=0x00FF00:s=80x60:r=15:d=%1").arg(seconds),
                               QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), clip,
                               {"-vf", "drawbox=x=0:y=0:w=40:h=60:color=0xFF0000:t=fill"}));
    return ok ? clip : QString();
}

// When the probe fails or prints no JSON the result is an empty object, so the checks on its
// values fail instead of crashing.
QJsonObject synthesisProbe(const QString& file) {
    QProcess p;
    p.start(FFmpegUtil::ffprobePath(),
            {"-v", "quiet", "-print_format", "json", "-show_format", "-show_streams", file});
    p.waitForFinished(30000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}
} // namespace

class TstVideoSynthesis : public QObject {
    Q_OBJECT
private slots:
    // Keeps files written through QStandardPaths out of the user's real directories.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void outputSizes_data() {
        QTest::addColumn<QSizeF>("card");
        QTest::addColumn<bool>("superDefinition");
        QTest::addColumn<QSize>("size");
        // The shorter side becomes 1080 in HD and 2160 in super, and the other side follows: 1500
        // × 1080 / 1000 = 1620.
        QTest::newRow("1000×1500 HD") << QSizeF(1000, 1500) << false << QSize(1080, 1620);
        QTest::newRow("1000×1500 super") << QSizeF(1000, 1500) << true << QSize(2160, 3240);
        // The result agrees with an odd width raised to 1002, the background width in the export
        // test: 1002 × 1080 / 700 = 1545.9, so 1546. Plain 1001 would give 1544.4.
        QTest::newRow("1001×700 HD") << QSizeF(1001, 700) << false << QSize(1546, 1080);
        QTest::newRow("1001×700 super") << QSizeF(1001, 700) << true << QSize(3092, 2160);
        QTest::newRow("square") << QSizeF(2000, 2000) << false << QSize(1080, 1080);
    }
    void outputSizes() {
        QFETCH(QSizeF, card);
        QFETCH(bool, superDefinition);
        QFETCH(QSize, size);
        QCOMPARE(VideoSynthesis::outputSize(card.width(), card.height(), superDefinition), size);
    }

    void lengths_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("seconds"); // 0: refused
        // The longest video lasts 12.6 seconds, but the field shows whole seconds, so its default
        // is "12". Left at that default, the output still gets the full 12.6 and the last 0.6
        // seconds aren't lost.
        QTest::newRow("the default whole second: the exact longest") << "12" << 12.6;
        QTest::newRow("longer") << "13" << 13.0;
        // Other fractions go up to the next whole second, and lengths beyond the longest video are
        // allowed, as with 13.
        QTest::newRow("a fraction is raised") << "9.2" << 10.0;
        QTest::newRow("below 1") << "0" << 0.0;
        QTest::newRow("above 60") << "61" << 0.0;
        QTest::newRow("not a number") << "abc" << 0.0;
    }
    void lengths() {
        QFETCH(QString, typed);
        QFETCH(double, seconds);
        QCOMPARE(VideoSynthesis::defaultLength(12.6), QString("12"));
        // A refused text gives no value, which becomes the table's 0. The two can't be confused,
        // because 0 is itself refused.
        QCOMPARE(VideoSynthesis::outputLength(typed, 12.6).value_or(0), seconds);
    }

    // Neighbouring texts and pictures share one layer, while each video gets its own. A video
    // between two pictures must split them, or one of them would end up on the wrong side of it.
    void layersKeepTheCardsOrder() {
        std::vector<WidgetRef> list;
        const WidgetType types[] = {WidgetType::text,  WidgetType::video, WidgetType::image,
                                    WidgetType::image, WidgetType::video, WidgetType::text};
        qint64 id = 1;
        for (WidgetType t : types)
            list.emplace_back(element(id++, t, 0, 0, 10, 10));
        const std::vector<VideoLayer> layers = VideoSynthesis::layersOf(list);
        QCOMPARE(layers.size(), std::size_t(5));
        QList<int> counts;
        QList<bool> videos;
        for (const VideoLayer& l : layers) {
            counts << int(l.widgets.size());
            videos << l.isVideo;
        }
        QCOMPARE(counts, (QList<int>{1, 1, 2, 1, 1}));
        QCOMPARE(videos, (QList<bool>{false, true, false, true, false}));
        // Ids run from 1 in list order, so the second picture of the shared layer is id 4.
        QCOMPARE(layers[2].widgets[1]->id, qint64(4));
        // A fixed 0.1, then 0.1 for each of the three still layers and 1.0 for each of the two
        // videos, 2.4 in all. Videos weigh most, so they take up most of the progress bar.
        QCOMPARE(VideoSynthesis::progressWeight(layers), 0.1 + 0.1 * 3 + 1.0 * 2);
    }

    void exportWithFakeTools_data() {
        QTest::addColumn<int>("failure"); // 0 none, 1 cut, 2 composition, 3 save dialog cancelled
        QTest::addColumn<QString>("result");
        QTest::newRow("saved") << 0 << "";
        QTest::newRow("cut fails") << 1 << "合成失败";
        QTest::newRow("composition fails") << 2 << "合成失败";
        QTest::newRow("save cancelled") << 3 << "保存失败";
    }
    // Follows one text and one flipped, masked and trimmed video through cut, composition and
    // save. Each row stops the run at another stage, and the records show how far it came.
    void exportWithFakeTools() {
        QFETCH(int, failure);
        QFETCH(QString, result);
        Widgets clip = synthesisVideo(12, "/ok/clip.mp4", 12.6);
        clip.flipX = true;
        // A triangle over the upper left half of the box. Flip and mask are both set to show that
        // they reach the composition.
        clip.clipPath = std::vector<QString>{QStringLiteral("M0 0 L100 0 L0 100 Z")};
        EditHarness h(
            QVariant::fromValue([&] {
                SpaceDetailEntity r;
                r.id = 1;
                r.structureData = cardWith({element(11, WidgetType::text, 0, 0, 50, 20), clip}, 1001, 700);
                return r;
            }()),
            12.6);
        h.fakes.saveDir = h.dir.path();
        h.logic->commandServices = h.fakes.services();
        // The trim is given as fractions of the clip's length, while the cut gets seconds: 0.1 ×
        // 12.6 = 1.26 and 0.5 × 12.6 = 6.3.
        h.logic->getVideoEditorController(12)->updateTrim(0.1, 0.5);
        // the clip's own pixels differ from its size on the card (160 × 120 document units)
        auto* clipController =
            qobject_cast<FakeVideoEditorController*>(h.logic->getVideoEditorController(12).get());
        QVERIFY(clipController);
        clipController->frameSize = QSize(640, 480);
        // Declared before the run, so it is destroyed after it; the run keeps functions that point
        // into this object.
        SynthesisTools tools;
        tools.cutFails = failure == 1;
        tools.composeFails = failure == 2;
        if (failure == 3)
            tools.savedAs.clear();
        VuvorozoVideoExportLogic run(h.logic.get(), "12", VideoSynthesis::layersOf(h.s().widgetList()), false,
                                     tools.deps());
        // The false passed above chooses HD, which sets both this title and the short side of
        // 1080.
        QCOMPARE(run.title(), QString("保存模式 - 高清保存"));
        // The fixed 0.1, one still layer for the text and one video.
        QCOMPARE(run.progressWeight, 0.1 + 0.1 + 1.0);
        testkit::waitFor(run.exportVideo());

        QCOMPARE(run.result(), std::optional<QString>(result));
        // A failure shows its message once and closes the dialog once. Success does neither, so
        // the dialog can show where the file was saved.
        QCOMPARE(tools.toasts, result.isEmpty() ? QStringList{} : QStringList{result});
        QCOMPARE(tools.closes, result.isEmpty() ? 0 : 1);
        QCOMPARE(tools.cuts.size(), std::size_t(1));
        QCOMPARE(tools.cuts[0].file, QString("/ok/clip.mp4"));
        QCOMPARE(tools.cuts[0].start, 0.1 * 12.6);
        QCOMPARE(tools.cuts[0].end, 0.5 * 12.6);
        QCOMPARE(QSizeF(tools.cuts[0].width, tools.cuts[0].height), QSizeF(640, 480)); // cropped in pixels
        QVERIFY(!tools.cutMasks[0].has_value()); // the mask goes to the composition as alpha
        // After a failed cut nothing is composed, so there are no layer records to check below.
        if (failure == 1) {
            QVERIFY(tools.layers.empty());
            return;
        }
        QCOMPARE(tools.outputSize, QSizeF(1546, 1080));
        // "12" is the default text for a 12.6 second clip, so the exact length is used.
        QCOMPARE(tools.seconds, 12.6);
        // Raised from 1001 to an even number; yuv420p, the pixel format of the real export, stores
        // colour for blocks of 2 × 2 pixels.
        QCOMPARE(tools.background.width, qint64(1002));
        // The text comes first and the video second, as on the card, so the video is drawn over
        // it.
        QCOMPARE(tools.layers.size(), std::size_t(2));
        const MediaModel& video = tools.layers[1];
        QCOMPARE(video.path, QString("/cut1.mp4"));
        QVERIFY(video.mediaType == MediaType::video);
        QVERIFY(video.flipX);
        // Transparency comes from the mask and not from keying out a colour, so green parts of a
        // clip stay visible.
        QVERIFY(!video.chromakey.has_value());
        QVERIFY(video.maskPath.has_value());
        const QImage mask(*video.maskPath);
        QCOMPARE(mask.size(), QSize(640, 480));            // the crop window in the video's pixels, even
        QCOMPARE(qAlpha(mask.pixel(4 * 30, 4 * 10)), 255); // inside: opaque (the box's point × 4)
        // The point (150, 110) lies near the lower right corner of the box, beyond the triangle's
        // long side, so it must be fully transparent.
        QCOMPARE(qAlpha(mask.pixel(4 * 150, 4 * 110)), 0);
        QCOMPARE(video.position, QPointF(80, 60));
        if (failure == 0) {
            QCOMPARE(run.statusText.value(), QString("合成成功"));
            QCOMPARE(run.hintText.value(), QString("视频已保存至 /home/user/Downloads/card.mp4"));
            QCOMPARE(run.progress.value(), 1.0);
        }
        // The save comes after a finished composition, so a failed one never asks for it. A
        // cancelled save still counts as one request.
        QCOMPARE(tools.saves, failure >= 2 ? (failure == 3 ? 1 : 0) : 1);
    }

    // Runs the whole export with the real tool, then reads the streams and single pixels of the
    // saved file. It is skipped where the tools aren't installed.
    void realExportOfAFlippedMaskedVideo() {
        if (FFmpegUtil::ffmpegPath().isEmpty() || FFmpegUtil::ffprobePath().isEmpty())
            QSKIP("no media tool on this machine");
        QTemporaryDir tmp;
        const QString clip = synthesisClip(tmp.path());
        QVERIFY(!clip.isEmpty());
        const QString bluePath = tmp.filePath("blue.png");
        QImage blue(40, 40, QImage::Format_RGB32);
        blue.fill(QColor(0, 0, 255));
        QVERIFY(blue.save(bluePath));

        Widgets video = synthesisVideo(12, clip, 3.0);
        video.flipX = true;
        video.clipPath = std::vector<QString>{QStringLiteral("M0 0 L100 0 L0 100 Z")};
        Widgets picture = image(13, bluePath);
        picture.width = picture.height = 60;
        Widgets text = element(14, WidgetType::text, 200, 200, 100, 30);
        CardTemplateEntity doc = cardWith({video, picture, text}, 320, 240);
        // An opaque white card lets the area cut away by the mask be told apart from the clip's
        // red and green.
        doc.backgroundColor = QStringLiteral("#FFFFFF");
        doc.backgroundOpacity = 1;
        SpaceDetailEntity record;
        record.id = 1;
        record.structureData = doc;
        EditHarness h(QVariant::fromValue(record), 3.0);
        h.fakes.saveDir = h.dir.path();
        h.logic->commandServices = h.fakes.services();
        // The picture is loaded before the export starts, so its layer doesn't depend on load
        // timing.
        testkit::waitFor(h.logic->getImageByFile(bluePath));

        QString saved;
        // Cut and compose keep their defaults, which run the real tool; only the save and the
        // message are replaced.
        VideoExportDeps deps;
        deps.saveVideo = [&saved, &tmp](QString file) -> QCoro::Task<QString> {
            saved = tmp.filePath("card.mp4");
            co_return QFile::copy(file, saved) ? saved : QString();
        };
        QStringList toasts;
        deps.toast = [&toasts](const QString& t) { toasts << t; };
        VuvorozoVideoExportLogic run(h.logic.get(), "3", VideoSynthesis::layersOf(h.s().widgetList()), false,
                                     deps);
        // Real encoding takes time, so this wait has its own limit of 120 seconds.
        testkit::waitFor(run.exportVideo(), std::chrono::seconds(120));
        QCOMPARE(run.result(), std::optional<QString>(QString()));
        QVERIFY(toasts.isEmpty());

        const QJsonObject info = synthesisProbe(saved);
        QJsonObject v, a;
        // The video stream goes to v and any other to a, here the sound.
        for (const QJsonValue s : info.value("streams").toArray())
            (s.toObject().value("codec_type").toString() == "video" ? v : a) = s.toObject();
        QCOMPARE(v.value("codec_name").toString(), QString("h264"));
        QCOMPARE(v.value("pix_fmt").toString(), QString("yuv420p"));
        // The card is 320 × 240, so the short side grows from 240 to 1080, a factor of 4.5, and
        // 320 × 4.5 = 1440.
        QCOMPARE(v.value("width").toInt(), 1440);
        QCOMPARE(v.value("height").toInt(), 1080);
        QCOMPARE(a.value("codec_name").toString(), QString("aac"));
        // The probe writes the duration as a JSON string, so it has to be read as text before it
        // becomes a number.
        const double seconds = info.value("format").toObject().value("duration").toString().toDouble();
        // Whole frames and audio packets seldom add up to exactly 3 seconds, so a small difference
        // is allowed.
        QVERIFY2(std::abs(seconds - 3.0) < 0.15, qPrintable(QString::number(seconds)));

        const QString frame = tmp.filePath("frame.png");
        QVERIFY(synthesisRun({"-v", "error", "-y", "-ss", "1.5", "-i", saved, "-frames:v", "1", frame}));
        const QImage f(frame);
        QCOMPARE(f.size(), QSize(1440, 1080));
        // Turns card units into pixels with the same 4.5: the card point (110, 70) is pixel (495,
        // 315).
        auto at = [&f](double cardX, double cardY) {
            return f.pixelColor(int(cardX * 4.5), int(cardY * 4.5));
        };
        // inside the mask, left of the box: the clip's right half (pure green), mirrored, kept whole
        const QColor green = at(80 + 30, 60 + 10);
        // Limits are used instead of exact colours, because the conversion to yuv420p and the
        // lossy encoding shift them a little.
        QVERIFY2(green.green() > 200 && green.red() < 60 && green.blue() < 60, qPrintable(green.name()));
        // inside the mask, right of the box: the clip's left half (red)
        const QColor red = at(80 + 130, 60 + 5);
        // This point is inside only if the path is stretched to the box: 130/160 + 5/120 = 0.85,
        // below 1. In plain path units, 130 would lie beyond the triangle's side of 100.
        QVERIFY2(red.red() > 200 && red.green() < 60, qPrintable(red.name()));
        // outside the mask: the white card
        const QColor white = at(80 + 130, 60 + 110);
        // Here 130/160 + 110/120 = 1.73, well past the long side, so the card shows through.
        QVERIFY2(white.red() > 220 && white.green() > 220 && white.blue() > 220, qPrintable(white.name()));
        const QColor pic = at(30, 30);
        QVERIFY2(pic.blue() > 200 && pic.red() < 60, qPrintable(pic.name()));
    }

    void closingMidRunCancelsOnce_data() {
        QTest::addColumn<bool>("duringComposition");
        QTest::addColumn<bool>("tapBeside");
        QTest::newRow("cut, close icon") << false << false;
        QTest::newRow("cut, tap beside") << false << true;
        QTest::newRow("composition, close icon") << true << false;
        QTest::newRow("composition, tap beside") << true << true;
    }
    // Closes the dialog while the tool works, once during the cut and once during the composition,
    // by icon or by a click beside it. Each way must end the tool, show a single message and save
    // nothing.
    void closingMidRunCancelsOnce() {
        if (FFmpegUtil::ffmpegPath().isEmpty())
            QSKIP("no media tool on this machine");
        QFETCH(bool, duringComposition);
        QFETCH(bool, tapBeside);
        QTemporaryDir tmp;
        // A 20 second clip on a large card in super definition keeps the tool busy long enough to
        // be caught at work.
        const QString clip = synthesisClip(tmp.path(), 20);
        QVERIFY(!clip.isEmpty());
        SpaceDetailEntity record;
        record.id = 1;
        record.structureData = cardWith({synthesisVideo(12, clip, 20)}, 1600, 1200);
        EditHarness h(QVariant::fromValue(record), 20);

        testkit::PageWindow window(QSize(1280, 812));
        OverlayHost* host = window.overlays();
        QStringList toasts;
        int saves = 0;
        VideoExportDeps deps;
        deps.toast = [&toasts](const QString& t) { toasts << t; };
        deps.saveVideo = [&saves](QString) -> QCoro::Task<QString> {
            ++saves;
            co_return QString();
        };
        // The page goes away when it is closed, so it is held by a QPointer, which turns null
        // then; the test below waits for that.
        QPointer<VuvorozoVideoDesktopPreviewPage> page = VuvorozoVideoDesktopPreviewPage::open(
            h.logic.get(), "20", VideoSynthesis::layersOf(h.s().widgetList()), true, deps);
        QVERIFY(page);
        QPointer<VuvorozoVideoExportLogic> run = page->exportLogic();
        // The status text tells the composition from the cut. Without it, the first moment the run
        // is active is taken, which falls in the cut. The check on run guards against a page that
        // has already gone.
        if (duringComposition)
            QTRY_VERIFY_WITH_TIMEOUT(
                run && run->statusText.value() == VideoSynthesis::kComposing && run->isRunning(), 60000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(run && run->isRunning(), 20000);
        // Proves that a tool process exists now; otherwise the later count of 0 would show
        // nothing.
        QVERIFY(synthesisToolChildren() >= 1);
        // The click goes straight to the widget it is given, so the one lying at the corner,
        // outside the dialog, is looked up first.
        if (tapBeside)
            QTest::mouseClick(host->childAt(2, 2) ? host->childAt(2, 2) : host, Qt::LeftButton, {},
                              QPoint(2, 2));
        else
            page->pressClose();
        QTRY_VERIFY(!page);
        // The process ends some time after the page has gone, so the count is polled for up to 10
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(synthesisToolChildren(), 0, 10000);
        // Leaves time for late callbacks from the ended tool; a second message or an unwanted save
        // would show up in this pause.
        QTest::qWait(300);
        QCOMPARE(toasts, QStringList{"取消合成"});
        QCOMPARE(saves, 0);
        QCOMPARE(host->overlayCount(), 0);
    }
};

MIVORA_TEST(TstVideoSynthesis)
#include "tst_video_synthesis.moc"
