/*
 * Checks how the preloader fetches the pictures, videos and fonts a card names and writes the
 * resulting local paths into the document it returns. FakeFiles supplies its dependencies: timed
 * downloads that can fail or be cancelled, a record of the fonts on disk, and a progress dialog
 * kept as a SaverProgressLogic in Get under a tag. A run ends with the completed document or,
 * after a failure or a closed dialog, with an empty optional. Several tests rest on the relation
 * between the download delays and single-shot timers, so these numbers belong together.
 */
#include "test_kit.h"
#include "test_wait.h"

#include "common/base/get.h"
#include "page/tabbar/tabbar_home/detail/template_preloader.h"
#include "widget/dialog/common/saver_progress_logic.h"

#include <QCoro/QCoroTimer>
#include <QSet>

namespace {
// Downloads that answer after a set delay, fail on request and stop when cancelled.
struct FakeFiles {
    QHash<QString, int> delayMs;
    QSet<QString> failing;
    QStringList images, videos, fonts, registered;
    QStringList cancelled;
    QSet<QString> fontsOnDisk;
    // Empty while no dialog is open.
    QString openTag;
    std::function<void()> onDialogClosed;
    int dialogsShown = 0;
    int dialogsClosed = 0;

    // Shared by the three kinds of download. An empty result means failed or cancelled; otherwise
    // the given path comes back.
    QCoro::Task<QString> load(QString url, CancellationToken token, PreloadDeps::Progress progress,
                              QString path) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs.value(url, 5)));
        // The token is looked at only after the delay, so a cancelled download is noted when its
        // time is up, not at the moment of cancelling.
        if (token.isCancelled()) {
            cancelled << url;
            co_return QString();
        }
        if (failing.contains(url))
            co_return QString();
        // Reports a total of -1, the unknown length, which the preloader's percent rule counts as
        // 100.
        progress(10, -1);
        co_return path;
    }

    PreloadDeps deps() {
        PreloadDeps d;
        d.fullUrl = [](QString p) -> QString { return QStringLiteral("http://oss.test/") + p; };
        d.imagePath = [](QString u) -> QString {
            return QStringLiteral("/cache/image/") + u.section('/', -1);
        };
        d.videoPath = [](QString u) -> QString {
            return QStringLiteral("/cache/video/") + u.section('/', -1);
        };
        // d is captured as a copy, since the local d is gone once deps() has returned. The copy is
        // made before loadImage is assigned but after the path functions, which are what the
        // lambda calls, so those assignments have to stay above.
        d.loadImage = [this, d](QString url, CancellationToken t, PreloadDeps::Progress p) {
            images << url;
            return load(url, t, p, d.imagePath(url));
        };
        d.loadVideo = [this, d](QString url, CancellationToken t, PreloadDeps::Progress p) {
            videos << url;
            return load(url, t, p, d.videoPath(url));
        };
        d.downloadFont = [this](QString url, QString fileName, QString family, PreloadDeps::Progress p,
                                CancellationToken t) -> QCoro::Task<bool> {
            fonts << family + "|" + fileName + "|" + url;
            const QString path = co_await load(url, t, p, QStringLiteral("font"));
            // A font counts as being on disk only after a download that worked, which is what
            // fontExists reports on the next run.
            if (!path.isEmpty())
                fontsOnDisk << family;
            co_return !path.isEmpty();
        };
        d.fontExists = [this](QString family) { return fontsOnDisk.contains(family); };
        d.registerFont = [this](QString family) {
            registered << family;
            return true;
        };
        // Plays the opening of the dialog: the logic goes into Get under the tag, and the closing
        // callback is kept until closeDialog runs it.
        d.showProgress = [this](QString tag, std::function<void()> onClosed) {
            ++dialogsShown;
            openTag = tag;
            onDialogClosed = std::move(onClosed);
            Get::put<SaverProgressLogic>(std::make_unique<SaverProgressLogic>(), tag);
        };
        d.closeProgress = [this](QString tag) { closeDialog(tag); };
        return d;
    }

    // Serves both the preloader's closeProgress and a test acting as the user. An unknown tag or a
    // second close does nothing.
    void closeDialog(const QString& tag) {
        if (tag != openTag || openTag.isEmpty())
            return;
        ++dialogsClosed;
        Get::remove<SaverProgressLogic>(tag);
        // The tag is cleared and the callback taken out before it is called, so a close from
        // within the callback finds nothing open. A caller may pass openTag itself, in which case
        // the parameter is empty from here on and must not be read again.
        openTag.clear();
        if (auto f = std::exchange(onDialogClosed, {}))
            f();
    }
    SaverProgressLogic* dialog() const { return Get::find<SaverProgressLogic>(openTag); }
};

// A null url leaves imgUrl unset, while an empty but non-null one is stored, so tests can build
// both cases.
WidgetRef imageElement(qint64 id, const QString& url) {
    Widgets w(id, WidgetType::image);
    w.imageWidget = ImageWidget{};
    if (!url.isNull())
        w.imageWidget->imgUrl = url;
    return WidgetRef(std::move(w));
}

// Unlike imageElement, the font URL is stored even when it is null.
WidgetRef textElement(qint64 id, const QString& family, const QString& fontUrl,
                      const QString& fileName = {}) {
    Widgets w(id, WidgetType::text);
    w.textWidget = TextWidget{};
    w.textWidget->fontFamily = family;
    w.textWidget->fontUrl = fontUrl;
    w.textWidget->fontFileName = fileName;
    return WidgetRef(std::move(w));
}

// The document is taken by value, so a test can run the same one again without the paths filled in
// by the first run.
std::optional<CardTemplateEntity> preloadRun(TemplatePreloader& p, CardTemplateEntity doc) {
    return testkit::waitFor(p.downloadSources(std::move(doc)));
}
} // namespace

class TestTemplatePreloader : public QObject {
    Q_OBJECT
private slots:
    // A failed run leaves its dialog logic in Get, so it has to be cleared between tests.
    void cleanup() { Get::removeAll(); }

    // The background and the first image name the same file: one download, one progress entry, and
    // the path written to both. The second image has an empty URL and gets neither a download nor
    // a path.
    void sharedUrlIsFetchedOnceAndReachesBothFields() {
        FakeFiles files;
        TemplatePreloader p(files.deps());
        CardTemplateEntity doc;
        doc.backgroundImage = QStringLiteral("a/bg.png");
        doc.widgets.push_back(imageElement(1, QStringLiteral("a/bg.png")));
        doc.widgets.push_back(imageElement(2, QStringLiteral("")));
        const auto out = preloadRun(p, doc);
        QVERIFY(out);
        QCOMPARE(files.images, QStringList{QStringLiteral("http://oss.test/a/bg.png")});
        QCOMPARE(p.state().progressMap.size(), 1);
        QCOMPARE(out->imgLocalFile, QStringLiteral("/cache/image/bg.png"));
        QCOMPARE(out->widgets[0]->imageWidget->imgLocalFile, QStringLiteral("/cache/image/bg.png"));
        QVERIFY(!out->widgets[1]->imageWidget->imgLocalFile);
        QCOMPARE(files.dialogsShown, 1);
        QCOMPARE(files.dialogsClosed, 1);
    }

    void everyKindOfResourceIsFetched() {
        FakeFiles files;
        TemplatePreloader p(files.deps());
        CardTemplateEntity doc;
        Widgets text(1, WidgetType::text);
        text.textWidget = TextWidget{};
        text.textWidget->fontShader = QStringLiteral("fill.png");
        text.textWidget->fontStrokeShader = QStringLiteral("stroke.png");
        doc.widgets.push_back(WidgetRef(std::move(text)));
        Widgets shape(2, WidgetType::shape);
        shape.shapeWidget = ShapeWidget{};
        shape.shapeWidget->imgUrl = QStringLiteral("shape.png");
        doc.widgets.push_back(WidgetRef(std::move(shape)));
        Widgets video(3, WidgetType::video);
        video.videoWidget = VideoWidget{};
        video.videoWidget->videoUrl = QStringLiteral("clip.mp4");
        doc.widgets.push_back(WidgetRef(std::move(video)));
        const auto out = preloadRun(p, doc);
        QVERIFY(out);
        // Three images are the text's fill, the text's stroke and the shape. The fill path goes to
        // imgLocalFile and the stroke path to strokeImgLocalFile, so the two must not be mixed up.
        QCOMPARE(files.images.size(), 3);
        QCOMPARE(files.videos, QStringList{QStringLiteral("http://oss.test/clip.mp4")});
        QCOMPARE(out->widgets[0]->textWidget->imgLocalFile, QStringLiteral("/cache/image/fill.png"));
        QCOMPARE(out->widgets[0]->textWidget->strokeImgLocalFile, QStringLiteral("/cache/image/stroke.png"));
        QCOMPARE(out->widgets[1]->shapeWidget->imgLocalFile, QStringLiteral("/cache/image/shape.png"));
        QCOMPARE(out->widgets[2]->videoWidget->videoLocalFile, QStringLiteral("/cache/video/clip.mp4"));
    }

    // Alpha and Beta share one font URL. The first text in document order gives the family and
    // file name, so Beta is neither fetched nor registered, and Gamma has no URL to fetch.
    void firstTextDecidesTheFontAndEmptyUrlsFetchNothing() {
        FakeFiles files;
        TemplatePreloader p(files.deps());
        CardTemplateEntity doc;
        doc.widgets.push_back(
            textElement(1, QStringLiteral("Alpha"), QStringLiteral("f/one.ttf"), "one.ttf"));
        doc.widgets.push_back(textElement(2, QStringLiteral("Beta"), QStringLiteral("f/one.ttf"), "b.ttf"));
        doc.widgets.push_back(textElement(3, QStringLiteral("Gamma"), QStringLiteral("")));
        QVERIFY(preloadRun(p, doc));
        QCOMPARE(files.fonts, QStringList{QStringLiteral("Alpha|one.ttf|http://oss.test/f/one.ttf")});
        QCOMPARE(files.registered, QStringList{QStringLiteral("Alpha")});

        // the font now lies on disk: a second preload only registers it
        files.fonts.clear();
        // Both records are emptied, but fontsOnDisk keeps Alpha, and that is what makes the second
        // run skip the download.
        files.registered.clear();
        QVERIFY(preloadRun(p, doc));
        QVERIFY(files.fonts.isEmpty());
        QCOMPARE(files.registered, QStringList{QStringLiteral("Alpha")});
    }

    // A family name without a URL is no work to do, and the run still succeeds.
    void nothingToFetchOpensNoDialog() {
        FakeFiles files;
        TemplatePreloader p(files.deps());
        CardTemplateEntity doc;
        doc.widgets.push_back(textElement(1, QStringLiteral("Alpha"), QString()));
        QVERIFY(preloadRun(p, doc));
        QCOMPARE(files.dialogsShown, 0);
    }

    // The failure has to end the run in the same way whether it comes almost at once or while
    // progress is already being followed.
    void oneFailureCancelsTheRestAndShowsTheFailedState_data() {
        QTest::addColumn<int>("failAfterMs");
        QTest::newRow("before the first poll") << 1;
        QTest::newRow("after a few polls") << 250;
    }
    void oneFailureCancelsTheRestAndShowsTheFailedState() {
        QFETCH(int, failAfterMs);
        FakeFiles files;
        TemplatePreloader p(files.deps());
        files.failing << QStringLiteral("http://oss.test/bad.png");
        files.delayMs[QStringLiteral("http://oss.test/bad.png")] = failAfterMs;
        // Longer than both failure delays, so this download is still under way when the other one
        // fails.
        files.delayMs[QStringLiteral("http://oss.test/slow.png")] = 600;
        CardTemplateEntity doc;
        doc.widgets.push_back(imageElement(1, QStringLiteral("bad.png")));
        doc.widgets.push_back(imageElement(2, QStringLiteral("slow.png")));
        QVERIFY(!preloadRun(p, doc));
        QVERIFY(p.state().cancelToken->isCancelled());
        // slow.png notes its cancellation only at 600 ms, so finding it here shows that the run
        // did not end before the outstanding download had answered.
        QCOMPARE(files.cancelled, QStringList{QStringLiteral("http://oss.test/slow.png")});
        // the dialog stays with the failure until the user closes it
        QCOMPARE(files.dialogsClosed, 0);
        QVERIFY(files.dialog());
        QVERIFY(files.dialog()->failed());
        QCOMPARE(files.dialog()->shownSubtitle(), QStringLiteral("任务执行失败"));
        QCOMPARE(files.dialog()->shownTitle(), QStringLiteral("执行结果"));
        // The timer must not go on running behind a dialog that stays open with its failure.
        QVERIFY(!p.state().progressTimer->isActive());
    }

    void closingTheDialogCancelsEverything() {
        FakeFiles files;
        TemplatePreloader p(files.deps());
        files.delayMs[QStringLiteral("http://oss.test/a.png")] = 400;
        files.delayMs[QStringLiteral("http://oss.test/f.ttf")] = 400;
        CardTemplateEntity doc;
        doc.widgets.push_back(imageElement(1, QStringLiteral("a.png")));
        doc.widgets.push_back(textElement(2, QStringLiteral("Alpha"), QStringLiteral("f.ttf")));
        // At 50 ms both downloads, due at 400 ms, are still waiting. Closing runs the preloader's
        // callback, which cancels the shared token, and each download finds that out when its
        // delay ends.
        QTimer::singleShot(50, [&] { files.closeDialog(files.openTag); });
        QVERIFY(!preloadRun(p, doc));
        QCOMPARE(files.cancelled.size(), 2);
        // The font's download came back empty, so it must not be registered.
        QVERIFY(files.registered.isEmpty());
    }

    // At 350 ms the fast image is at 100 and the slow one, due at 900 ms, has reported nothing:
    // (100 + 0) / 2 gives the expected 50.
    void progressFollowsTheDownloads() {
        FakeFiles files;
        TemplatePreloader p(files.deps());
        files.delayMs[QStringLiteral("http://oss.test/slow.png")] = 900;
        CardTemplateEntity doc;
        doc.widgets.push_back(imageElement(1, QStringLiteral("fast.png")));
        doc.widgets.push_back(imageElement(2, QStringLiteral("slow.png")));
        QPointer<SaverProgressLogic> dialog;
        // Stays at -1 if no dialog is found at 350 ms, so the comparison below fails instead of
        // passing by chance.
        double midway = -1;
        QTimer::singleShot(350, [&] {
            dialog = files.dialog();
            if (dialog)
                midway = dialog->progress();
        });
        QVERIFY(preloadRun(p, doc));
        QCOMPARE(midway, 50.0);
        // The map is keyed by the URL as written in the document, not by the full one.
        QCOMPARE(p.state().progressMap.value(QStringLiteral("slow.png")), 100.0);
    }

    void progressRule_data() {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("percent");
        QTest::newRow("part") << qint64(25) << qint64(100) << 25.0;
        QTest::newRow("complete") << qint64(100) << qint64(100) << 100.0;
        // Without a known length the share cannot be computed, so any report counts as complete; 3
        // of -1 gives 100.
        QTest::newRow("no length") << qint64(3) << qint64(-1) << 100.0;
    }
    void progressRule() {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(double, percent);
        QCOMPARE(TemplatePreloader::percent(received, total), percent);
    }

    // Local paths that arrive inside a document are dropped for the background, image, text stroke
    // and video. A path in the result comes only from a download in this run, so x.png gets its
    // cache path and the elements without a URL end up with none.
    void documentLocalFilesNeverReachTheEditor() {
        FakeFiles files;
        TemplatePreloader p(files.deps());
        CardTemplateEntity doc;
        doc.imgLocalFile = QStringLiteral("/etc/shadow");
        WidgetRef img = imageElement(1, QStringLiteral("x.png"));
        img.edit().imageWidget->imgLocalFile = QStringLiteral("/etc/passwd");
        doc.widgets.push_back(img);
        // No URL at all: nothing is fetched that could overwrite the path, so it has to be cleared
        // separately.
        WidgetRef bare = imageElement(2, QString());
        bare.edit().imageWidget->imgLocalFile = QStringLiteral("/home/user/secret.png");
        doc.widgets.push_back(bare);
        WidgetRef text = textElement(3, QStringLiteral("A"), QString());
        text.edit().textWidget->strokeImgLocalFile = QStringLiteral("/etc/hosts");
        doc.widgets.push_back(text);
        Widgets video(4, WidgetType::video);
        video.videoWidget = VideoWidget{};
        video.videoWidget->videoLocalFile = QStringLiteral("/etc/group");
        doc.widgets.push_back(WidgetRef(std::move(video)));

        const auto out = preloadRun(p, doc);
        QVERIFY(out);
        QVERIFY(!out->imgLocalFile);
        QCOMPARE(out->widgets[0]->imageWidget->imgLocalFile, QStringLiteral("/cache/image/x.png"));
        QVERIFY(!out->widgets[1]->imageWidget->imgLocalFile);
        QVERIFY(!out->widgets[2]->textWidget->strokeImgLocalFile);
        QVERIFY(!out->widgets[3]->videoWidget->videoLocalFile);
    }
};
MIVORA_TEST(TestTemplatePreloader)
#include "tst_template_preloader.moc"
