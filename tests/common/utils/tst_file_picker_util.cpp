/*
 * Runs the file pickers with the open dialog and the toast replaced by lambdas, so no window
 * appears and the test plays the user. A picker test puts paths into m_answer, awaits the picker
 * through testkit::waitFor, then checks the returned value, the filter the dialog received, the
 * toasts and what PickedFiles remembers. init installs the hooks and a fresh sandbox before each
 * test, and cleanup takes them away again because hooks and remembered files outlive a single
 * test.
 */
#include "home_sandbox.h"
#include "test_kit.h"
#include "test_media.h"
#include "test_wait.h"

#include "common/http/ui_hooks.h"
#include "common/utils/ffmpeg_util.h"
#include "common/utils/file_dialogs.h"
#include "common/utils/file_picker_util.h"
#include "common/utils/picked_files.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QImage>
#include <QProcess>

// The pickers behind a scripted dialog: what they record, remember and refuse.
class TstFilePickers : public QObject {
    Q_OBJECT
    std::unique_ptr<HomeSandbox> m_home;
    // What the scripted dialog returns; an empty list stands for a user who closed it without
    // choosing.
    QStringList m_answer;
    // Overwritten by each dialog call but not cleared by init, so it means something only after a
    // picker has run in the same test.
    QString m_filter;
    bool m_multiple = false;
    QStringList m_toasts;

    QString picture(const char* name, QSize size) {
        const QString path = m_home->path() + '/' + QLatin1String(name);
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::green);
        img.save(path);
        return path;
    }
    // Encodes a 64x48 test pattern with a tone of equal length. The result is empty when ffmpeg
    // reports failure, so callers check it before using the path.
    QString clip(const char* name, int seconds) {
        const QString path = m_home->path() + '/' + QLatin1String(name);
        QProcess p;
        p.start(FFmpegUtil::ffmpegPath(),
                testkit::lavfiClipArgs(QStringLiteral("testsrc=size=64x48:rate=2:duration=%1").arg(seconds),
                                       QStringLiteral("sine=duration=%1").arg(seconds), path));
        p.waitForFinished(60000);
        return p.exitCode() == 0 ? path : QString();
    }

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<HomeSandbox>();
        m_answer.clear();
        m_toasts.clear();
        PickedFiles::clear();
        // m_answer is read when the dialog is called, so a test can change it between two pickers.
        FileDialogs::openFiles = [this](const QString&, const QString& filter, bool multiple) {
            m_filter = filter;
            m_multiple = multiple;
            return m_answer;
        };
        UiHooks::showToast = [this](const QString& t) { m_toasts << t; };
    }
    void cleanup() {
        FileDialogs::openFiles = nullptr;
        UiHooks::showToast = nullptr;
        PickedFiles::clear();
        m_home.reset();
    }

    void singleImageIsMeasuredAndRemembered() {
        m_answer = {picture("a.png", {40, 30})};
        const Picked<FilesEntity> r = testkit::waitFor(FilePickerUtil::selectSingleImage(true, 60));
        QVERIFY(r.ok());
        QCOMPARE(r.value->file, m_answer.first());
        QCOMPARE(r.value->width.value_or(0), 40.0);
        QCOMPARE(r.value->height.value_or(0), 30.0);
        QCOMPARE(r.value->reviewStatus, ReviewStatus::reviewing);
        QVERIFY(!r.value->duration);
        QVERIFY(!m_multiple);
        QVERIFY(m_filter.contains(QStringLiteral("*.png")));
        QVERIFY(PickedFiles::contains(m_answer.first()));
    }

    // Closing the dialog is reported through the result's error alone; the toast list must stay
    // empty.
    void nothingPickedGivesThePickersMessage() {
        QCOMPARE(testkit::waitFor(FilePickerUtil::selectSingleImage()).error, QStringLiteral("未选择图片"));
        QCOMPARE(testkit::waitFor(FilePickerUtil::selectMultiImage()).error, QStringLiteral("未选择图片"));
        QCOMPARE(testkit::waitFor(FilePickerUtil::selectVideo()).error, QStringLiteral("未选择视频"));
        QCOMPARE(testkit::waitFor(FilePickerUtil::selectSingleFileAllowedExtensions({"ttf"})).error,
                 QStringLiteral("未选择文件"));
        QCOMPARE(m_toasts, QStringList());
    }

    void multiImageReturnsEveryPicture() {
        // Widths run from 10 to 18, so picture 3 must come back 13 wide and a swapped order shows.
        for (int i = 0; i < 9; ++i)
            m_answer << picture(qPrintable(QStringLiteral("m%1.png").arg(i)), {10 + i, 10});
        const auto r = testkit::waitFor(FilePickerUtil::selectMultiImage());
        QVERIFY(m_multiple);
        QVERIFY(r.ok());
        QCOMPARE(int(r.value->size()), 9);
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(r.value->at(i).file, m_answer[i]);
            QCOMPARE(r.value->at(i).width.value_or(0), double(10 + i));
            QVERIFY(PickedFiles::contains(m_answer[i]));
        }
    }

    void extensionPickerLimitsTheDialog() {
        // The file is not created here: this picker hands the path on without needing it to exist.
        m_answer = {m_home->path() + QStringLiteral("/f.ttf")};
        const auto r =
            testkit::waitFor(FilePickerUtil::selectSingleFileAllowedExtensions({"ttf", "OTF", "*;rm", ""}));
        QCOMPARE(r.value.value_or(QString()), m_answer.first());
        // "OTF" is lower-cased, while "*;rm" and the empty entry are dropped, so neither can widen
        // the filter.
        QCOMPARE(m_filter, QStringLiteral("文件 (*.ttf *.otf)"));
        // Two paths in the answer make a single-file picker fail instead of taking the first.
        m_answer << m_home->path() + QStringLiteral("/g.ttf");
        QVERIFY(!testkit::waitFor(FilePickerUtil::selectSingleFileAllowedExtensions({"ttf"})).ok());
    }

    void videoFactsFallBackInOrder_data() {
        QTest::addColumn<QByteArray>("probe");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("duration");
        // The last stream is asked first, so 12.5 wins over the 10.0 of the first one.
        QTest::newRow("last stream's duration")
            << QByteArray(
                   R"({"streams":[{"width":1920,"height":1080,"duration":"10.0"},{"duration":"12.5"}]})")
            << 1920.0 << 1080.0 << 12.5;
        QTest::newRow("sound track without duration")
            << QByteArray(
                   R"({"streams":[{"width":640,"height":360,"duration":"8.25"},{"codec_type":"audio"}]})")
            << 640.0 << 360.0 << 8.25;
        // No stream has a duration here, so the format's 3.5 is used; sizes written as strings are
        // read as numbers too.
        QTest::newRow("format's duration")
            << QByteArray(R"({"streams":[{"width":"320","height":"240"}],"format":{"duration":"3.5"}})")
            << 320.0 << 240.0 << 3.5;
        // "N/A" is no number and nothing else offers a duration, which leaves 0.
        QTest::newRow("size from the last stream")
            << QByteArray(R"({"streams":[{"duration":"N/A"},{"width":100,"height":50}]})") << 100.0 << 50.0
            << 0.0;
        QTest::newRow("no probe") << QByteArray() << 0.0 << 0.0 << 0.0;
    }
    void videoFactsFallBackInOrder() {
        QFETCH(QByteArray, probe);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, duration);
        // Stays unset for the empty row, which stands for a probe that gave no result.
        std::optional<Json> json;
        if (!probe.isEmpty())
            json = json::parse(probe).value;
        const VideoFacts f = VideoFacts::fromProbe(json);
        QCOMPARE(f.width, width);
        QCOMPARE(f.height, height);
        QCOMPARE(f.duration, duration);
    }

    void videoIsProbedAndLongOnesRefused() {
        if (FFmpegUtil::ffmpegPath().isEmpty())
            QSKIP("ffmpeg is not installed");
        m_answer = {clip("short.mp4", 1)};
        QVERIFY(!m_answer.first().isEmpty());
        const auto r = testkit::waitFor(FilePickerUtil::selectVideo());
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.value->width.value_or(0), 64.0);
        QCOMPARE(r.value->height.value_or(0), 48.0);
        // Container and audio frame lengths rarely add up to exactly one second, hence the
        // tolerance.
        QVERIFY(std::abs(r.value->duration.value_or(0) - 1.0) < 0.2);
        QCOMPARE(QImage::fromData(r.value->thumbnail.value_or(QByteArray())).size(), QSize(64, 48));
        QVERIFY(m_filter.contains(QStringLiteral("*.mp4")));
        QVERIFY(PickedFiles::contains(m_answer.first()));

        // One second over the limit of 60: the refusal is both returned and shown, and the file is
        // not remembered.
        m_answer = {clip("long.mp4", 61)};
        const auto refused = testkit::waitFor(FilePickerUtil::selectVideo());
        QCOMPARE(refused.error, QStringLiteral("视频时长不能超过60秒"));
        // Exactly one toast also shows that the short clip before it caused none.
        QCOMPARE(m_toasts, QStringList{QStringLiteral("视频时长不能超过60秒")});
        QVERIFY(!PickedFiles::contains(m_answer.first()));

        // not a video: the file alone, without size and duration
        const QString bad = m_home->path() + QStringLiteral("/bad.mp4");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("nope");
        // Closing flushes the bytes before the picker opens the file.
        f.close();
        m_answer = {bad};
        const auto plain = testkit::waitFor(FilePickerUtil::selectVideo());
        QVERIFY(plain.ok());
        QVERIFY(!plain.value->width && !plain.value->duration && !plain.value->thumbnail);
    }

    void permissionTextsNameTheApp() {
        // The texts are built from the running application's name, so the expected text is too.
        const QString name = QCoreApplication::applicationName();
        QCOMPARE(PermissionUtil::photoAuthority(),
                 QStringLiteral("“") + name +
                     QStringLiteral("”需要访问手机存储读写权限(照片)，才能正常访问手机相册。"));
        QVERIFY(PermissionUtil::fileAuthority().contains(name));
        QVERIFY(PermissionUtil::checkStoragePermission());
    }
};

MIVORA_TEST(TstFilePickers)
#include "tst_file_picker_util.moc"
