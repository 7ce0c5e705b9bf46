/*
 * Tests the building of ffmpeg argument lists and filter graphs, and then the results of real
 * ffmpeg runs. The first class compares commands as text and numbers without starting a process
 * itself. The second generates tiny clips in a sandboxed HOME, starts jobs, waits for their
 * callbacks and probes the files that come out. Its tests share those clips and one composite
 * folder, which several of them expect to be empty at the end, so a test that leaves a result
 * there has to remove it. The helpers in the unnamed namespace build layers for both classes.
 */
#include "home_sandbox.h"
#include "test_kit.h"
#include "test_wait.h"

#include "common/utils/ffmpeg_util.h"
#include "common/utils/file_utils.h"

#include <QCoro/QCoroTask>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <cmath>

using namespace ffmpeg_format;

namespace {
// The thread count depends on the machine, so expected lists ask for it and hold no fixed number.
QString cores() {
    return QString::number(FFmpegUtil::cpuCores());
}
// Numbers after "key=" (or the quoted ones of rotate) in a chain text.
double numberAfter(const QString& text, const QString& key) {
    // The key is escaped because it is plain text, and the optional quote lets one pattern read
    // both ow='359.2 and x=70.4. Without a match the result is NAN, and since a comparison with
    // NAN is false, the tolerance checks then fail and do not pass by accident.
    const QRegularExpression re(QRegularExpression::escape(key) + QStringLiteral("'?(-?[0-9.]+)"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : NAN;
}
MediaModel picture(const QString& path, qint64 w, qint64 h, QPointF at = {}) {
    MediaModel m;
    m.path = path;
    m.width = w;
    m.height = h;
    m.position = at;
    m.mediaType = MediaType::image;
    return m;
}
// Loops by default; a test that wants the last frame to hold has to pass false.
MediaModel video(const QString& path, qint64 w, qint64 h, QPointF at, double rotation = 0, bool loop = true) {
    MediaModel m = picture(path, w, h, at);
    m.mediaType = MediaType::video;
    m.rotation = rotation;
    m.isLoop = loop;
    return m;
}
// Keeps the order of the graph, so tests can address a chain by its index.
QStringList chainsOf(const FFmpegCommand& c) {
    QStringList out;
    for (const FilterChain& f : c.filterGraph)
        out << f.text();
    return out;
}
} // namespace

// Argument lists as the media tool receives them, checked against worked examples.
class TstFFmpegCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Covers the text forms that numbers take in a command: whole numbers, reals that keep a
    // decimal point, clock times with six decimals, and sizes raised to an even number.
    void numberForms_data() {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << whole(-3) << "-3";
        QTest::newRow("real whole") << real(1080) << "1080.0";
        QTest::newRow("real half") << real(0.5) << "0.5";
        QTest::newRow("real quarter") << real(12.25) << "12.25";
        // The sign of negative zero must not reach the text.
        QTest::newRow("real negative zero") << real(-0.0) << "0.0";
        // The shortest digits that read back as the same double are used, so the sum keeps its
        // last digit and is not rounded to 0.3.
        QTest::newRow("real shortest") << real(0.1 + 0.2) << "0.30000000000000004";
        QTest::newRow("real NaN") << real(NAN) << "0.0";
        QTest::newRow("clock 5 s") << clock(5) << "0:00:05.000000";
        QTest::newRow("clock 1 ms") << clock(0.001) << "0:00:00.001000";
        QTest::newRow("clock hours") << clock(3725.5) << "1:02:05.500000";
        // A time before the start is clamped to zero.
        QTest::newRow("clock negative") << clock(-1) << "0:00:00.000000";
        // Sizes go up and not to the nearest even number: 641.2 becomes 642, 301 becomes 302, and
        // 0.3 becomes 2 so that a size never falls to 0. yuv420p output with libx264 needs even
        // sizes.
        QTest::newRow("even up") << whole(even(641.2)) << "642";
        QTest::newRow("even odd") << whole(even(301)) << "302";
        QTest::newRow("even stays") << whole(even(300)) << "300";
        QTest::newRow("even tiny") << whole(even(0.3)) << "2";
    }
    void numberForms() {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void trimAndCropMatchTheWorkedExample() {
        // The corners are fractions of the frame and the last two numbers are start and end in
        // seconds. So x = 0.25 * 1920 = 480, y = 0.25 * 1080 = 270, the size is half the frame,
        // 960 by 540, and the length is 7 - 2 = 5 s.
        VideoEditSource s{QStringLiteral("/v/src.mp4"), 1920, 1080, {0.25, 0.25}, {0.75, 0.75}, 2, 7};
        const FFmpegCommand c = FFmpegUtil::videoEditorCommand(s, true, {}, QStringLiteral("/c/out.mp4"));
        const QStringList expected{"-hide_banner",
                                   "-loglevel",
                                   "error",
                                   "-progress",
                                   "-",
                                   "-ss",
                                   "0:00:02.000000",
                                   "-i",
                                   "/v/src.mp4",
                                   "-t",
                                   "0:00:05.000000",
                                   "-filter_complex",
                                   "[0:v] crop=960:540:480:270 ",
                                   "-y",
                                   "-b:v",
                                   "6000k",
                                   "-c:v",
                                   "libx264",
                                   "-threads",
                                   cores(),
                                   "-c:a",
                                   "aac",
                                   "-b:a",
                                   "192k",
                                   "-pix_fmt",
                                   "yuv420p",
                                   "-crf",
                                   "23",
                                   "/c/out.mp4"};
        // The whole list is compared because order matters to ffmpeg: options apply to the next
        // file named, so -ss before -i seeks in the input, while the options after -y belong to
        // the output.
        QCOMPARE(c.processArguments(), expected);
    }

    void trimAndCropVariants_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("x0");
        QTest::addColumn<double>("x1");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("normal");
        QTest::addColumn<QString>("graph");
        // (0.7412 - 0.1) * 1000 = 641.2, raised to 642, starting at x = 100.
        QTest::newRow("width raised to even")
            << 1000.0 << 0.1 << 0.7412 << "" << true << "[0:v] crop=642:1080:100:0 ";
        // Raising 641 to 642 would reach past the frame, so here the width goes down to 640.
        QTest::newRow("odd frame keeps inside")
            << 641.0 << 0.0 << 1.0 << "" << true << "[0:v] crop=640:1080:0:0 ";
        // With a mask the crop result gets a label, and the mask, as input 1, is laid over it at
        // the origin.
        QTest::newRow("mask overlays") << 1920.0 << 0.0 << 0.5 << "/m/mask.png" << false
                                       << "[0:v] crop=960:1080:0:0 [cropped]; \n[cropped] [1:v] overlay=0:0 ";
    }
    void trimAndCropVariants() {
        QFETCH(double, width);
        QFETCH(double, x0);
        QFETCH(double, x1);
        QFETCH(QString, mask);
        QFETCH(bool, normal);
        QFETCH(QString, graph);
        VideoEditSource s{QStringLiteral("/v/src.mp4"), width, 1080, {x0, 0}, {x1, 1}, 0, 1.5};
        const FFmpegCommand c = FFmpegUtil::videoEditorCommand(s, normal, mask, QStringLiteral("/c/o.mp4"));
        QCOMPARE(c.graphText(), graph);
        const QStringList args = c.processArguments();
        if (!mask.isEmpty()) {
            // The slice starts after the five common arguments. The mask is a still picture, so it
            // is looped as an input of its own, with its own -t in front of it.
            QCOMPARE(args.mid(5, 11), (QStringList{"-ss", "0:00:00.000000", "-i", "/v/src.mp4", "-t", "1",
                                                   "-loop", "1", "-i", "/m/mask.png", "-t"}));
            // With normal set to false the command asks for the higher bit rate and the lower crf,
            // instead of 6000k and 23.
            QVERIFY(args.contains("25M") && args.contains("18"));
        }
    }

    // The output gets exactly one sound track whether or not the source has one, so later steps
    // can count on it.
    void compressKeepsOneSoundTrack_data() {
        QTest::addColumn<bool>("hasAudio");
        QTest::addColumn<double>("w");
        QTest::addColumn<QStringList>("expected");
        const QStringList head{"-hide_banner", "-loglevel", "error", "-progress", "-"};
        const QStringList tail{"-y", "-map", "0:v"};
        const QStringList enc{"-b:v", "5000k", "-c:v", "libx264", "-threads", cores(), "-preset",   "faster",
                              "-crf", "20",    "-c:a", "aac",     "-b:a",     "128k",  "-shortest", "/o.mp4"};
        // The generated silence is the second input, hence 1:a. It has no end of its own, so
        // -shortest is what stops the output with the picture.
        QTest::newRow("silent source gets the silent track")
            << false << 1080.0
            << head + QStringList{"-i",  "/s.mp4",
                                  "-f",  "lavfi",
                                  "-i",  "anullsrc=channel_layout=stereo:sample_rate=44100",
                                  "-vf", "scale=1080.0:1920.0,fps=30"} +
                   tail + QStringList{"-map", "1:a"} + enc;
        // The source's first sound track is mapped by index, so further tracks are left out; 1081
        // is raised to 1082.
        QTest::newRow("source sound, odd width made even")
            << true << 1081.0
            << head + QStringList{"-i", "/s.mp4", "-vf", "scale=1082.0:1920.0,fps=30"} + tail +
                   QStringList{"-map", "0:a:0"} + enc;
    }
    void compressKeepsOneSoundTrack() {
        QFETCH(bool, hasAudio);
        QFETCH(double, w);
        QFETCH(QStringList, expected);
        const FFmpegCommand c = FFmpegUtil::compressCommand(QStringLiteral("/s.mp4"), QSizeF(w, 1920),
                                                            hasAudio, QStringLiteral("/o.mp4"));
        QCOMPARE(c.processArguments(), expected);
    }

    // One frame needs no filter graph. The seek stands after -i and is therefore an output option;
    // 0:00:00.001000 is the clock form of 1 ms.
    void stillFrameHasNoGraph() {
        const FFmpegCommand c =
            FFmpegUtil::thumbnailCommand(QStringLiteral("/t.mp4"), QStringLiteral("/o.png"));
        QCOMPARE(c.processArguments(), (QStringList{"-hide_banner", "-loglevel", "error", "-progress", "-",
                                                    "-i", "/t.mp4", "-y", "-r", "1", "-ss", "0:00:00.001000",
                                                    "-frames", "1", "-f", "image2", "-q:v", "1", "/o.png"}));
    }

    void cardVideoMatchesTheWorkedExample() {
        const MediaModel bg = picture(QStringLiteral("/c/bg.png"), 750, 1334);
        // Inputs are numbered in this order after the background: 0 is the background, 1 the
        // picture, 2 the video. The flags in the call below run parallel to the layers and say
        // which of them have sound.
        const std::vector<MediaModel> layers{picture(QStringLiteral("/c/p.png"), 750, 1334),
                                             video(QStringLiteral("/c/v.mp4"), 300, 200, {100, 500}, 0.5)};
        const auto c = FFmpegUtil::pipCommand(bg, true, layers, {false, true}, 12.0, QSizeF(1080, 1922),
                                              QStringLiteral("/c/out.mp4"));
        QVERIFY(c);
        const QStringList args = c->processArguments();
        // Stills are repeated with -loop 1 and limited by -t, while a looping video uses
        // -stream_loop -1. These options have to precede the -i they belong to.
        QCOMPARE(args.mid(0, 22),
                 (QStringList{"-hide_banner", "-loglevel",    "error", "-progress", "-",         "-t",
                              "12.0",         "-loop",        "1",     "-i",        "/c/bg.png", "-t",
                              "12.0",         "-loop",        "1",     "-i",        "/c/p.png",  "-t",
                              "12.0",         "-stream_loop", "-1",    "-i"}));
        const QStringList chains = chainsOf(*c);
        // One chain for the background, two for the layers, two overlays, the final scale, one
        // sound chain and the mix.
        QCOMPARE(chains.size(), 8);
        QCOMPARE(chains[0], QStringLiteral("[0:v] setsar=1, crop=750:1334:0:0, format=yuv420p [bg]"));
        // full opacity leaves out the alpha multiply, which would change no pixel
        QCOMPARE(chains[1],
                 QStringLiteral("[1:v] scale=width=750:height=1334, format=rgba, setpts=PTS-STARTPTS [v1]"));
        QVERIFY(chains[2].startsWith(
            QStringLiteral("[2:v] scale=width=300:height=200, format=rgba, rotate=0.5:c=none:ow='")));
        QVERIFY(chains[2].endsWith(QStringLiteral("', setpts=PTS-STARTPTS [v2]")));
        // The box around a 300 by 200 picture turned by 0.5 rad: 300 * cos 0.5 + 200 * sin 0.5 =
        // 263.3 + 95.9 = 359.2 wide, and 300 * sin 0.5 + 200 * cos 0.5 = 143.8 + 175.5 = 319.3
        // high. Without the larger box the corners would be cut off.
        QVERIFY(std::abs(numberAfter(chains[2], "ow=") - 359.2) < 0.05);
        QVERIFY(std::abs(numberAfter(chains[2], "oh=") - 319.3) < 0.05);
        // The result takes over the label of the layer just used, and the next overlay reads it as
        // its base. The last overlay writes final_video instead.
        QCOMPARE(chains[3], QStringLiteral("[bg] [v1] overlay=x=0.0:y=0.0 [v1]"));
        QVERIFY(chains[4].startsWith(QStringLiteral("[v1] [v2] overlay=x=")));
        QVERIFY(chains[4].endsWith(QStringLiteral(" [final_video]")));
        // The layer turns around its centre, so the larger box starts further left and up: 100 -
        // (359.2 - 300) / 2 = 70.4 and 500 - (319.3 - 200) / 2 = 440.3.
        QVERIFY(std::abs(numberAfter(chains[4], "x=") - 70.4) < 0.05);
        QVERIFY(std::abs(numberAfter(chains[4], "y=") - 440.3) < 0.05);
        QCOMPARE(chains[5], QStringLiteral("[final_video] scale=width=1080:height=1922 [out_video]"));
        // Sound labels carry the input number, so the video's sound is a2 although it is the first
        // sound in the mix.
        QCOMPARE(chains[6], QStringLiteral("[2:a] volume=1.0, asetpts=PTS-STARTPTS [a2]"));
        QCOMPARE(chains[7], QStringLiteral("[a2] amix=inputs=1:duration=longest [final_audio]"));
        // The closing -t repeats the length for the output itself, since the looped inputs would
        // not agree on an end by themselves.
        QCOMPARE(
            args.mid(args.indexOf("-y")),
            (QStringList{"-y",      "-map",      "[out_video]", "-b:v",     "6000k",         "-c:v",
                         "libx264", "-threads",  cores(),       "-map",     "[final_audio]", "-c:a",
                         "aac",     "-b:a",      "192k",        "-pix_fmt", "yuv420p",       "-crf",
                         "23",      "-movflags", "+faststart",  "-t",       "12.0",          "/c/out.mp4"}));
    }

    // When no layer has sound, neither the graph nor the output options may mention it: mapping a
    // label that the graph does not produce would make ffmpeg fail.
    void silentLayersGiveNoSound() {
        const MediaModel bg = picture(QStringLiteral("/bg.png"), 100, 100);
        const auto c =
            FFmpegUtil::pipCommand(bg, false, {video(QStringLiteral("/v.mp4"), 301, 99, {}, 0, false)},
                                   {false}, 3, QSizeF(201.9, 200), QStringLiteral("/o.mp4"));
        QVERIFY(c);
        // Joined with a separator so that an option and its value can be looked up as one piece,
        // as in |-crf|18|.
        const QString args = c->processArguments().join('|');
        QVERIFY(!args.contains(QStringLiteral("[final_audio]")));
        QVERIFY(!args.contains(QStringLiteral("-c:a")));
        QVERIFY(!args.contains(QStringLiteral(":a]")));
        QVERIFY(!args.contains(QStringLiteral("-stream_loop"))); // not looping: last frame holds
        QVERIFY(args.contains(QStringLiteral("scale=width=302:height=100")));
        // The video is scaled to the even 302 by 100, but the rotation box keeps the layer's own
        // 301 by 99.
        QVERIFY(args.contains(QStringLiteral("rotate=0.0:c=none:ow='301.0':oh='99.0'")));
        QVERIFY(args.contains(QStringLiteral("overlay=x=0.0:y=0.0 [final_video]")));
        // 201.9 is raised to the next even number, 202.
        QVERIFY(args.contains(QStringLiteral("scale=width=202:height=200 [out_video]")));
        QVERIFY(args.contains(QStringLiteral("|-b:v|25M|")) && args.contains(QStringLiteral("|-crf|18|")));
    }

    void quarterTurnSwapsTheBox() {
        // A quarter turn makes 300 by 100 into 100 by 300 around the same centre. The centre is
        // (10 + 150, 20 + 50) = (160, 70), so the new corner is (160 - 50, 70 - 150) = (110, -80).
        MediaModel m = video(QStringLiteral("/v.mp4"), 300, 100, {10, 20}, M_PI / 2);
        QVERIFY(std::abs(m.getSize().width() - 100) < 1e-9 && std::abs(m.getSize().height() - 300) < 1e-9);
        QVERIFY(std::abs(m.correctedPosition().x() - 110) < 1e-9);
        QVERIFY(std::abs(m.correctedPosition().y() - (-80)) < 1e-9);
        // Without rotation the box is the layer itself and the position stays as stored.
        m.rotation = 0;
        QCOMPARE(m.correctedPosition(), QPointF(10, 20));
        QCOMPARE(toString(MediaType::video), QStringLiteral("MediaType.video"));
    }

    void documentValuesAreValidated_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected"); // a text in the graph, or empty when refused
        QTest::newRow("key as stored") << "chromakey"
                                       << "0x00FF00:0.2:0.05"
                                       << "chromakey=0x00FF00:0.2:0.05";
        // The hash form is rewritten to the 0x form with upper-case digits.
        QTest::newRow("key with hash") << "chromakey"
                                       << "#00ff00"
                                       << "chromakey=0x00FF00";
        // In a graph a comma starts the next filter, so a value carrying one could change the
        // graph and is refused as a whole, not cut at the comma.
        QTest::newRow("key with a filter after it") << "chromakey"
                                                    << "0x00FF00:0.2:0.05,drawtext=x"
                                                    << "";
        QTest::newRow("key out of range") << "chromakey"
                                          << "0x00FF00:2"
                                          << "";
        QTest::newRow("key by name") << "chromakey"
                                     << "green;[0:v]"
                                     << "";
        // 1.7 is clamped to 1, and full opacity needs no alpha multiply, so setpts follows the
        // format directly.
        QTest::newRow("opacity clamped") << "opacity"
                                         << "1.7"
                                         << "format=rgba, setpts";
        QTest::newRow("opacity below one") << "opacity"
                                           << "0.25"
                                           << "format=rgba,colorchannelmixer=aa=0.25, setpts";
        // Negative opacity is clamped to 0, in contrast to NaN in the next row, which has no
        // nearest valid value and is refused.
        QTest::newRow("opacity below zero") << "opacity"
                                            << "-2"
                                            << "format=rgba,colorchannelmixer=aa=0.0, setpts";
        QTest::newRow("opacity NaN") << "opacity"
                                     << "nan"
                                     << "";
        // Sizes are refused and not clamped, at both ends of the range.
        QTest::newRow("width zero") << "width"
                                    << "0"
                                    << "";
        QTest::newRow("width huge") << "width"
                                    << "100000"
                                    << "";
        QTest::newRow("rotation infinite") << "rotation"
                                           << "inf"
                                           << "";
    }
    void documentValuesAreValidated() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        MediaModel m = picture(QStringLiteral("/p.png"), 100, 100);
        // One field is changed on an otherwise valid layer, so a refusal can come from that field
        // alone. The rotation row takes its number from the constant and not from the value text.
        if (field == QLatin1String("chromakey"))
            m.chromakey = value;
        else if (field == QLatin1String("opacity"))
            m.opacity = value.toDouble();
        else if (field == QLatin1String("width"))
            m.width = value.toLongLong();
        else if (field == QLatin1String("rotation"))
            m.rotation = INFINITY;
        if (value == QLatin1String("nan"))
            m.opacity = NAN;
        QString why;
        const auto c = FFmpegUtil::pipCommand(picture(QStringLiteral("/bg.png"), 100, 100), true, {m},
                                              {false}, 1, QSizeF(100, 100), QStringLiteral("/o.mp4"), &why);
        if (expected.isEmpty()) {
            // A refusal has to give both: no command, and a reason for the caller.
            QVERIFY(!c);
            QVERIFY(!why.isEmpty());
        } else {
            // On failure the reason or the full graph is printed, because the row name alone does
            // not show what was built.
            QVERIFY2(c, qPrintable(why));
            QVERIFY2(c->graphText().contains(expected), qPrintable(c->graphText()));
        }
    }

    void maskReplacesTheKey() {
        MediaModel m = video(QStringLiteral("/v.mp4"), 100, 50, {0, 0});
        // The key is a valid one, as the table above shows, so its absence from the graph can only
        // come from the mask.
        m.chromakey = QStringLiteral("0x00FF00:0.2:0.05");
        m.maskPath = QStringLiteral("/mask.png");
        const auto c = FFmpegUtil::pipCommand(picture(QStringLiteral("/bg.png"), 100, 100), true,
                                              {m, picture(QStringLiteral("/p.png"), 10, 10)}, {true, false},
                                              2, QSizeF(100, 100), QStringLiteral("/o.mp4"));
        QVERIFY(c);
        const QStringList args = c->processArguments();
        // the mask is input 3, after both layers
        QCOMPARE(args.mid(args.indexOf("/p.png") + 1, 7),
                 (QStringList{"-t", "2.0", "-loop", "1", "-i", "/mask.png", "-filter_complex"}));
        const QString graph = c->graphText();
        QVERIFY(!graph.contains(QStringLiteral("chromakey")));
        // The mask is scaled to the layer's size first, since alphamerge needs both inputs equally
        // large. Its alpha is then taken out as a grey picture. The labels s1 and m1 follow the
        // layer's number, not the mask's input number.
        QVERIFY(graph.contains(
            QStringLiteral("[3:v] scale=width=100:height=50, format=rgba, alphaextract [m1]")));
        QVERIFY(graph.contains(QStringLiteral("[1:v] scale=width=100:height=50, format=rgba [s1]")));
        // Rotation comes after the merge, so the mask turns together with the video.
        QVERIFY(graph.contains(QStringLiteral("[s1] [m1] alphamerge, format=rgba, rotate=")));
    }

    void aFlippedMaskedVideoTurnsInsideItsMask() {
        MediaModel m = video(QStringLiteral("/v.mp4"), 100, 50, {0, 0});
        m.maskPath = QStringLiteral("/mask.png");
        m.flipX = true;
        const auto c = FFmpegUtil::pipCommand(picture(QStringLiteral("/bg.png"), 100, 100), true, {m},
                                              {false}, 2, QSizeF(100, 100), QStringLiteral("/o.mp4"));
        QVERIFY(c);
        const QString graph = c->graphText();
        // The flip stands before the merge, so the video is mirrored while the outline of the mask
        // stays as drawn.
        QVERIFY2(graph.contains(QStringLiteral("[1:v] scale=width=100:height=50, format=rgba, hflip [s1]")),
                 qPrintable(graph));
        QCOMPARE(graph.count(QStringLiteral("hflip")), 1); // the mask itself is not mirrored
    }

    // With sound as the only layer there is no overlay to produce final_video, so the scale has to
    // read the background label directly.
    void noVisualLayerScalesTheBackground() {
        MediaModel a;
        a.path = QStringLiteral("/a.m4a");
        a.mediaType = MediaType::audio;
        const auto c = FFmpegUtil::pipCommand(picture(QStringLiteral("/bg.png"), 100, 100), true, {a}, {true},
                                              2, QSizeF(100, 100), QStringLiteral("/o.mp4"));
        QVERIFY(c);
        QVERIFY(c->graphText().contains(QStringLiteral("[bg] scale=width=100:height=100 [out_video]")));
        // The sound layer still takes an input number of its own, 1, after the background.
        QVERIFY(c->graphText().contains(QStringLiteral("[1:a] volume=1.0")));
    }

    void progressIsReadAcrossChunks() {
        FFmpegProgressParser p;
        // The line is cut in the middle of its number; 15 must not be reported as a value before
        // the rest arrives.
        QVERIFY(p.feed("frame=1\nout_time_us=15").empty());
        // Now the number is complete, 1500000, but it is held back until a progress= line closes
        // the block.
        QVERIFY(p.feed("00000\nout_time=0:00:01.5\n").empty());
        // The first block delivers the held 1500000. N/A is no number, so the second block
        // delivers nothing and does not repeat the old value. The third delivers 2000000 at the
        // end.
        QCOMPARE(
            p.feed(
                "progress=continue\nout_time_us=N/A\nprogress=continue\nout_time_us=2000000\nprogress=end\n"),
            (std::vector<qint64>{1500000, 2000000}));
        QCOMPARE(FFmpegUtil::progressFraction(400000, 0.8, 1.0), 0.5); // exact length, not whole seconds
        QCOMPARE(FFmpegUtil::progressFraction(5'000'000, 10.6, 1.0), 5 / 10.6);
        // 99 s of a 10 s job is more than the whole, so the fraction stops at the cap given as the
        // last argument.
        QCOMPARE(FFmpegUtil::progressFraction(99'000'000, 10, 0.99), 0.99);
        QCOMPARE(FFmpegUtil::progressFraction(-5, 10, 1.0), 0.0);
        // A job of zero length cannot be divided by, so it counts as fully done.
        QCOMPARE(FFmpegUtil::progressFraction(1, 0, 1.0), 1.0);
    }
};

// Real runs of the system's ffmpeg on tiny generated clips.
class TstFFmpegRuns : public QObject {
    Q_OBJECT
    std::unique_ptr<HomeSandbox> m_home;
    QString m_clip;   // 320x240, 1 s, with sound
    QString m_silent; // 320x240, 1 s, no sound
    // Still picture of 200 by 360, used as the background of the composed videos.
    QString m_png;

    // Blocks for up to a minute and reports a timeout or a non-zero exit code as false, so setup
    // stops before tests run on missing clips.
    static bool generate(const QStringList& args) {
        QProcess p;
        p.start(FFmpegUtil::ffmpegPath(), QStringList{"-v", "error", "-y"} + args);
        return p.waitForFinished(60000) && p.exitCode() == 0;
    }
    // Gives a null value when the file cannot be read.
    static Json probe(const QString& path) {
        return testkit::waitFor(FFmpegUtil::getMediaInfo(path)).value_or(Json());
    }
    // Adds up comparisons, each worth 0 or 1; a null probe counts as no streams.
    static int streamsOf(const Json& info, const char* type) {
        int n = 0;
        if (info.is_object() && info.contains("streams"))
            for (const Json& s : info["streams"])
                n += s.value("codec_type", std::string()) == type;
        return n;
    }
    // Takes the first video stream and gives an invalid size when there is none.
    static QSize videoSize(const Json& info) {
        for (const Json& s : info["streams"])
            if (s.value("codec_type", std::string()) == "video")
                return QSize(s.value("width", 0), s.value("height", 0));
        return {};
    }
    // ffprobe writes the duration as text, so it is read as a string and then converted.
    static double duration(const Json& info) {
        return QString::fromStdString(info["format"].value("duration", std::string("0"))).toDouble();
    }
    // Collects what the callbacks report. Any of the three endings makes done() true, while
    // progress alone does not, so tests can wait on it and then check which ending came.
    struct Outcome {
        QString completed, error;
        bool cancelled = false;
        std::vector<double> progress;
        bool done() const { return cancelled || !completed.isEmpty() || !error.isEmpty(); }
    };
    // The callbacks keep a reference to the outcome, so it has to live until the run has ended;
    // this is why tests wait for done() before they return. The order is cancelled, completed,
    // error, progress.
    static FFmpegCallbacks callbacksFor(Outcome& o) {
        return {[&o] { o.cancelled = true; }, [&o](const QString& f) { o.completed = f; },
                [&o](const QString& e) { o.error = e; }, [&o](double f) { o.progress.push_back(f); }};
    }
    // Lists the working folder, so that tests can tell whether a run left files behind.
    static QStringList compositeFiles() {
        return QDir(FileUtils::getCompositeDirectoryPath()).entryList(QDir::Files);
    }

private Q_SLOTS:
    void initTestCase() {
        // Skipping here skips the tests of the whole class, since they cannot run without both
        // tools.
        if (FFmpegUtil::ffmpegPath().isEmpty() || FFmpegUtil::ffprobePath().isEmpty())
            QSKIP("ffmpeg is not installed");
        QVERIFY(QFileInfo(FFmpegUtil::ffmpegPath()).isAbsolute());
        // The sandbox has to exist before the first path is asked for, because it changes HOME and
        // the clips live inside it.
        m_home = std::make_unique<HomeSandbox>();
        m_clip = m_home->path() + QStringLiteral("/clip.mp4");
        m_silent = m_home->path() + QStringLiteral("/silent.mp4");
        m_png = m_home->path() + QStringLiteral("/bg.png");
        // One second of test pattern with a 440 Hz tone; the silent clip below is the same picture
        // without the second input.
        QVERIFY(generate({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1", "-f", "lavfi", "-i",
                          "sine=frequency=440:duration=1", "-shortest", "-c:v", "libx264", "-preset",
                          "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", m_clip}));
        QVERIFY(generate({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1", "-c:v", "libx264",
                          "-preset", "ultrafast", "-pix_fmt", "yuv420p", m_silent}));
        QImage bg(200, 360, QImage::Format_ARGB32);
        bg.fill(Qt::darkBlue);
        QVERIFY(bg.save(m_png));
    }
    // Restores HOME and deletes the temporary folder with the clips; after a skipped setup there
    // is nothing to release.
    void cleanupTestCase() { m_home.reset(); }

    void probeAndStillFrame() {
        const Json info = probe(m_clip);
        QCOMPARE(videoSize(info), QSize(320, 240));
        QVERIFY(std::abs(duration(info) - 1.0) < 0.1);
        // A file that does not exist gives no value and no exception.
        QCOMPARE(testkit::waitFor(FFmpegUtil::getMediaInfo(m_home->path() + "/none.mp4")), std::nullopt);
        const auto frame = testkit::waitFor(FFmpegUtil::getVideoThumbnail(m_clip));
        QVERIFY(frame);
        QCOMPARE(QImage(*frame).size(), QSize(320, 240));
        QCOMPARE(compositeFiles(), QStringList{QFileInfo(*frame).fileName()}); // the source copy is gone
        // Removed because later tests expect the folder to be empty.
        QFile::remove(*frame);
    }

    void compressGivesOneSoundTrack_data() {
        QTest::addColumn<bool>("withSound");
        QTest::newRow("source with sound") << true;
        QTest::newRow("silent source") << false;
    }
    void compressGivesOneSoundTrack() {
        QFETCH(bool, withSound);
        std::vector<double> progress;
        // The odd width of 161 is requested on purpose; the result has to be 162 wide.
        const auto out = testkit::waitFor(FFmpegUtil::videoCompress(
            withSound ? m_clip : m_silent, QSizeF(161, 120), 1.0, [&](double f) { progress.push_back(f); }));
        QVERIFY(out);
        QVERIFY(out->startsWith(FileUtils::getVideoDirectoryPath()));
        const Json info = probe(*out);
        QCOMPARE(videoSize(info), QSize(162, 120));
        // One sound track in both rows: the source's own, or the generated silence.
        QCOMPARE(streamsOf(info, "audio"), 1);
        for (double f : progress)
            QVERIFY(f >= 0 && f <= 1);
        QCOMPARE(compositeFiles(), QStringList());
    }

    void trimAndCropProducesTheWindow() {
        Outcome o;
        // Half of 320 by 240 is 160 by 120, and the window from 0.2 to 0.8 s is 0.6 s long.
        const FFmpegStart s = testkit::waitFor(FFmpegUtil::videoEditor(
            {m_clip, 320, 240, {0.25, 0.25}, {0.75, 0.75}, 0.2, 0.8}, true, QString(), callbacksFor(o)));
        // This says only that the job started. The result arrives later through the callbacks, so
        // the next line keeps the event loop running until one of them ends the job.
        QVERIFY2(s.ok(), qPrintable(s.error));
        QTRY_VERIFY_WITH_TIMEOUT(o.done(), 60000);
        QVERIFY2(!o.completed.isEmpty(), qPrintable(o.error));
        const Json info = probe(o.completed);
        QCOMPARE(videoSize(info), QSize(160, 120));
        // The tolerance leaves room for whole frames, 40 ms each at 25 per second, and for sound
        // padding.
        QVERIFY(std::abs(duration(info) - 0.6) < 0.15);
        for (double f : o.progress)
            QVERIFY(f >= 0 && f <= 1);
        QFile::remove(o.completed);
    }

    void corruptVideoReportsFailure() {
        const QString bad = m_home->path() + QStringLiteral("/bad.mp4");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("definitely not a video");
        f.close();
        // The tool's error reaches the log of the failed run, without its banner.
        static QStringList warnings;
        // The list is static because a message handler is a plain function pointer, so the lambda
        // cannot capture anything. It therefore outlives the test and is cleared before use.
        warnings.clear();
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type == QtWarningMsg)
                    warnings << text;
            });
        // Puts the old handler back even when a failing check leaves the function early.
        const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        Outcome o;
        const FFmpegStart s = testkit::waitFor(
            FFmpegUtil::videoEditor({bad, 320, 240, {0, 0}, {1, 1}, 0, 1}, true, {}, callbacksFor(o)));
        // The broken file does not prevent the start; the failure shows when ffmpeg tries to read
        // it.
        QVERIFY(s.ok());
        QTRY_VERIFY_WITH_TIMEOUT(o.done(), 60000);
        QCOMPARE(o.error, FFmpegUtil::kFailed);
        QCOMPARE(compositeFiles(), QStringList());
        QCOMPARE(testkit::waitFor(FFmpegUtil::getVideoThumbnail(bad)), std::nullopt);
        // One warning from the editor run and one from the still frame, so a failing run logs a
        // single message.
        QCOMPARE(warnings.size(), 2);
        for (const QString& w : warnings) {
            QVERIFY2(w.startsWith(QStringLiteral("ffmpeg ended with")), qPrintable(w));
            QVERIFY2(w.contains(QStringLiteral("Invalid data")), qPrintable(w));
            QVERIFY2(!w.contains(QStringLiteral("ffmpeg version")) &&
                         !w.contains(QStringLiteral("configuration:")),
                     qPrintable(w));
        }
    }

    // A picture layer and a sounding video layer; then a silent video layer alone, which must not
    // ask for a sound track it does not have.
    void cardVideoComposes_data() {
        QTest::addColumn<bool>("withSound");
        QTest::newRow("picture and sounding video") << true;
        QTest::newRow("silent video layer") << false;
    }
    void cardVideoComposes() {
        QFETCH(bool, withSound);
        QImage layer(60, 40, QImage::Format_ARGB32);
        // Half-transparent red, so the layer really has alpha to blend.
        layer.fill(QColor(255, 0, 0, 128));
        const QString pic = m_home->path() + QStringLiteral("/layer.png");
        QVERIFY(layer.save(pic));
        std::vector<MediaModel> layers;
        if (withSound)
            layers.push_back(picture(pic, 60, 40, {10, 10}));
        // Rotation, flip and opacity are all set, so real ffmpeg has to accept the filters that
        // the command tests check as text. The layer loops by default, which lets the 1 s clip
        // fill the 1.5 s output.
        MediaModel v = video(withSound ? m_clip : m_silent, 120, 90, {40, 100}, 0.3);
        v.flipX = true;
        v.opacity = 0.8;
        layers.push_back(v);
        Outcome o;
        const FFmpegStart s = testkit::waitFor(FFmpegUtil::imagesPlacePipVideo(
            picture(m_png, 200, 360), true, layers, callbacksFor(o), 1.5, QSizeF(100, 180)));
        QVERIFY2(s.ok(), qPrintable(s.error));
        QTRY_VERIFY_WITH_TIMEOUT(o.done(), 60000);
        QVERIFY2(!o.completed.isEmpty(), qPrintable(o.error));
        const Json info = probe(o.completed);
        QCOMPARE(videoSize(info), QSize(100, 180));
        QCOMPARE(streamsOf(info, "audio"), withSound ? 1 : 0);
        QVERIFY(std::abs(duration(info) - 1.5) < 0.2);
        // Progress stops at 0.99 even for a finished run; completion is told by its own callback.
        for (double f : o.progress)
            QVERIFY(f >= 0 && f <= 0.99);
        QFile::remove(o.completed);
    }

    void cancelStopsTheRunAndLeavesNoFile() {
        Outcome o;
        // Declared before the callbacks because the progress lambda refers to it; it gets the
        // running job after the start.
        FFmpegHandle handle;
        FFmpegCallbacks cb = callbacksFor(o);
        cb.onProgress = [&](double f) {
            o.progress.push_back(f);
            handle.cancel();
        };
        // Two minutes at 1080 by 1920 take long enough for progress to arrive while the job is
        // still running, so the cancel has something to stop.
        const FFmpegStart s = testkit::waitFor(FFmpegUtil::imagesPlacePipVideo(
            picture(m_png, 200, 360), false, {video(m_clip, 200, 360, {0, 0})}, cb, 120.0,
            QSizeF(1080, 1920)));
        QVERIFY(s.ok());
        handle = s.handle;
        QVERIFY(handle.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(o.done(), 60000);
        // A cancelled run ends through its own callback and reports neither a result nor an error,
        // although the process was stopped early.
        QVERIFY(o.cancelled);
        QVERIFY(o.completed.isEmpty() && o.error.isEmpty());
        QVERIFY(!handle.isRunning());
        // The partly written output has to be gone as well.
        QCOMPARE(compositeFiles(), QStringList());
    }

    void invalidDocumentValuesFailWithoutARun() {
        Outcome o;
        MediaModel m = picture(m_png, 10, 10);
        // The text goes on after the colour with a label and a second filter, so the value is
        // refused before a process is started.
        m.chromakey = QStringLiteral("0x00FF00[x];movie=/etc/passwd");
        const FFmpegStart s = testkit::waitFor(FFmpegUtil::imagesPlacePipVideo(
            picture(m_png, 200, 360), true, {m}, callbacksFor(o), 1, QSizeF(100, 100)));
        QVERIFY(!s.handle.isRunning());
        // Checked without waiting: the error callback has already been called by the time the
        // start returns.
        QCOMPARE(o.error, FFmpegUtil::kFailed);
    }
};

// Both classes are defined in this .cpp file, and the one moc include below serves them together.
MIVORA_TEST(TstFFmpegCommands)
MIVORA_TEST(TstFFmpegRuns)
#include "tst_ffmpeg_util.moc"
