/*
 * Checks the card controller without a view. The tests, apart from the one for crash reports, put
 * a small document into a Harness, call the controller and compare its state afterwards. Steps and
 * the start of the players are deferred: takeSteps() runs the waiting steps, and the callbacks
 * kept in nextFrame start the players, so nothing is recorded or played until a test asks for it.
 * The harness also keeps the fake videos and the drafts, where a test can count what reached them.
 */
#include "dynamic_box_harness.h"
#include "test_kit.h"
#include "test_wait.h"
#include "widget/dynamic_box/crash_reporter.h"

#include <QFile>
#include <QImage>

using namespace boxtest;

namespace {
// Stores the path without opening it, so a test may name a picture that was never written.
Widgets imageOf(qint64 id, const QString& file) {
    Widgets w = element(id, WidgetType::image, 0, 0, 10, 10);
    w.imageWidget->imgLocalFile = file;
    return w;
}
// Without a url the video counts as not stored elsewhere; the close test relies on that to tell a
// deletable file from one to keep.
Widgets videoOf(qint64 id, const QString& file, std::optional<QString> url = {}) {
    Widgets w = element(id, WidgetType::video, 0, 0, 160, 90);
    w.videoWidget->videoLocalFile = file;
    w.videoWidget->videoUrl = url;
    return w;
}
// Writes one byte so that the file exists. The write is not tried when opening fails, and either
// failure gives false, which the caller verifies.
bool touch(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}
} // namespace

class TstDynamicBoxLogic : public QObject {
    Q_OBJECT
private slots:
    void loadingBuildsTheLiveStateOfTheDocument() {
        Harness h(document({imageOf(1, "/tmp/a.png"), imageOf(2, "/tmp/a.png"), videoOf(3, "/tmp/v.mp4"),
                            element(4, WidgetType::text, 0, 0, 10, 10)}));
        QCOMPARE(h.s().widgetList().size(), std::size_t(4));
        // Compares addresses: the list must be the document's own, as edits made through a copy
        // would never reach the card.
        QCOMPARE(&h.s().widgetList(), &h.s().templateInfo.widgets);
        // Of the four elements only the video, id 3, gets a controller; asking for the text's id 4
        // gives null.
        QCOMPARE(h.s().videoControllers.size(), std::size_t(1));
        QCOMPARE(h.s().videoControllers[0].id, qint64(3));
        QCOMPARE(h.s().videoControllers[0].controller->file(), QStringLiteral("/tmp/v.mp4"));
        QVERIFY(h.logic->getVideoEditorController(3));
        QVERIFY(!h.logic->getVideoEditorController(4));
        QCOMPARE(h.s().imageCache->count(), 1); // both pictures share one entry
        // -1 stands for no selection; loading selects nothing.
        QCOMPARE(h.s().selectIndex, -1);

        Harness empty;
        QVERIFY(empty.s().widgetList().empty());
        QVERIFY(empty.s().videoControllers.empty());
        QCOMPARE(empty.s().imageCache->count(), 0);
    }

    // The first holder of an id keeps it and a later one gets a new id. Controllers are looked up
    // by id, so two videos left at 7 would share one player.
    void repeatedIdsGetIdsOfTheirOwn() {
        Harness h(document(
            {videoOf(7, "/tmp/a.mp4"), videoOf(7, "/tmp/b.mp4"), element(8, WidgetType::text, 0, 0, -5, 0)}));
        QCOMPARE(h.at(0).id, qint64(7));
        // 8 is ruled out too although it comes later in the list: a new id must not collide with
        // an element further on.
        QVERIFY(h.at(1).id != 7 && h.at(1).id != 8);
        // The player has to follow the new id; finding a.mp4 here would mean the second video
        // shows the first one's file.
        QCOMPARE(h.logic->getVideoEditorController(h.at(1).id)->file(), QStringLiteral("/tmp/b.mp4"));
        // Nothing breaks on the negative size: it can be selected, nudged and stepped.
        h.logic->selectItemAddBorder(2);
        h.logic->rightShift();
        QCOMPARE(h.takeSteps(), 1);
        QCOMPARE(h.s().stepList.size(), std::size_t(1));
    }

    // The sized rows agree with the larger of w / 974 and h / 700. For 2000 x 1000 these are 2.053
    // and 1.429, so the width decides; for 1000 x 2000 they are 1.027 and 2.857, so the height
    // does.
    void documentScale_data() {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("expected");
        QTest::newRow("wide fills the width") << 2000.0 << 1000.0 << 2000.0 / 974;
        QTest::newRow("tall fills the height") << 1000.0 << 2000.0 << 2000.0 / 700;
        // One side of zero is enough for the fallback to 1; the height alone would have given 1000
        // / 700.
        QTest::newRow("zero size") << 0.0 << 1000.0 << 1.0;
        QTest::newRow("negative size") << -10.0 << -10.0 << 1.0;
    }
    void documentScale() {
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(double, expected);
        Harness harness(document({}, w, h));
        QCOMPARE(harness.s().documentScale, expected);
    }

    void refreshIdsNotifyEvenWhenUnchanged() {
        Harness h;
        QList<qint64> seen;
        h.s().widgetRefreshId.listen(h.logic.get(), [&] { seen << h.s().widgetRefreshId.value(); });
        int boxes = 0;
        h.s().boxRefreshId.listen(h.logic.get(), [&] { ++boxes; });
        h.s().refreshWidgetRefreshId(5);
        h.s().refreshWidgetRefreshId(5);
        // Reaches the listeners as id 0, which stands for all elements, hence the 0 that ends the
        // expected list.
        h.logic->refreshData();
        h.s().refreshBoxRefreshId(9);
        h.s().refreshBoxRefreshId(9);
        QCOMPARE(seen, (QList<qint64>{5, 5, 0}));
        // Only the two direct calls count: the refreshData() between them does not touch the
        // frame's id.
        QCOMPARE(boxes, 2);
    }

    // Moving the selection refreshes the element it lands on, not the whole card; clearing marks
    // (a group's) still refreshes every element, as the marks are drawn with them.
    void aNewSelectionRefreshesOnlyWhatChanged() {
        Harness h(
            document({element(1, WidgetType::text, 0, 0, 10, 10), element(2, WidgetType::text, 20, 0, 10, 10),
                      element(3, WidgetType::image, 40, 0, 10, 10)}));
        // Selected before the listener is added, so that this first selection does not show up in
        // seen.
        h.logic->selectItemAddBorder(0);
        QList<qint64> seen;
        h.s().widgetRefreshId.listen(h.logic.get(), [&] { seen << h.s().widgetRefreshId.value(); });
        h.logic->selectItemAddBorder(1);
        QCOMPARE(seen, (QList<qint64>{2}));
        h.logic->editElement(
            1, [](Widgets& e) { e.isMoveSelect = true; }, DynamicBoxLogic::Edit::quiet);
        // Drops whatever the edit may have announced, leaving only what clearFocus() sends.
        seen.clear();
        h.logic->clearFocus();
        QCOMPARE(seen, (QList<qint64>{0}));
        QVERIFY(!h.at(0).isMoveSelect);
    }

    // The order on opening: markReady() queues one timer of 100 ms, its step writes the first undo
    // entry and the first draft, and only a callback for the next frame starts the players.
    void readyTakesTheFirstStepThenStartsThePlayers() {
        Widgets v = videoOf(3, "/tmp/v.mp4");
        v.videoWidget->volume = 0.3;
        Harness h(document({v, videoOf(4, "/tmp/w.mp4")}));
        h.logic->markReady();
        QCOMPARE(h.timer->pending.size(), std::size_t(1));
        QCOMPARE(h.timer->pending[0].ms, 100);
        h.takeSteps();
        QCOMPARE(h.s().stepList.size(), std::size_t(1));
        QCOMPARE(h.drafts.size(), std::size_t(1));
        QCOMPARE(h.videos[0]->initCalls, 0);

        // The second element is gone before its player started: the others still start.
        h.s().widgetList().pop_back();
        QCOMPARE(h.nextFrame.size(), std::size_t(1));
        h.nextFrame[0]();
        // Polled because the start runs on after the callback returns. The second player is
        // awaited first; by then the first must have started exactly once.
        QTRY_COMPARE(h.videos[1]->initCalls, 1);
        QCOMPARE(h.videos[0]->initCalls, 1);
        // The volume comes from the element, 0.3 here; the player whose element is gone reads 1.0.
        QCOMPARE(h.videos[0]->volume(), 0.3);
        QCOMPARE(h.videos[1]->volume(), 1.0);
    }

    // A file goes only when it was registered, lies in the cache directory and its video has no
    // url. Each of the other four breaks one condition: saved has a url, named is not registered,
    // outside lies elsewhere, and link sits in the cache but points out of it.
    void closeDeletesOnlyTheVideosThisEditorMade() {
        Harness h;
        const QString cache = h.dir.filePath("video");
        QVERIFY(QDir().mkpath(cache));
        const QString made = cache + "/made.mp4";
        const QString saved = cache + "/saved.mp4";
        const QString named = cache + "/named.mp4";
        const QString outside = h.dir.filePath("mine.mp4");
        const QString link = cache + "/link.mp4";
        for (const QString& f : {made, saved, named, outside})
            QVERIFY(touch(f));
        QVERIFY(QFile::link(outside, link));
        // The document is replaced after the harness was built, so initData() has to run again to
        // make the five controllers.
        h.s().templateInfo = document({videoOf(1, made), videoOf(2, saved, QStringLiteral("asset/v.mp4")),
                                       videoOf(3, named), videoOf(4, outside), videoOf(5, link)});
        h.logic->initData();
        for (const QString& f : {made, saved, outside, link})
            h.logic->registerCreatedVideoFile(f);
        // Left waiting on purpose: the step must still be pending when the editor closes.
        h.logic->saveStepNode();

        h.logic->onClose();
        QVERIFY(!QFile::exists(made));
        // QFile::exists() follows links, so the check on link holds only while both the link and
        // its target are there.
        for (const QString& f : {saved, named, outside, link})
            QVERIFY2(QFile::exists(f), qPrintable(f));
        QCOMPARE(h.videos.size(), std::size_t(5));
        for (const auto& v : h.videos)
            QVERIFY(v->disposed);
        // A step asked for just before closing does not write a draft after the editor left.
        h.takeSteps();
        QVERIFY(h.drafts.empty());
    }

    void picturesAreDecodedOnceAndFailuresAreNotCached() {
        Harness h;
        const QString file = h.dir.filePath("p.png");
        QImage img(8, 4, QImage::Format_ARGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(file));
        const QImage first = testkit::waitFor(h.logic->getImageByFile(file));
        QCOMPARE(first.size(), QSize(8, 4));
        // With the file gone, the second request can only be answered from memory.
        QFile::remove(file);
        const QImage second = testkit::waitFor(h.logic->getImageByFile(file)); // from the cache
        QCOMPARE(second.size(), QSize(8, 4));
        QVERIFY(testkit::waitFor(h.logic->getImageByFile(h.dir.filePath("missing.png"))).isNull());
        // A failed decode leaves no entry, so a file that appears later is not hidden by an
        // earlier failure.
        QVERIFY(h.s().imageCache->find(h.dir.filePath("missing.png")).isNull());
    }

    // Equal colours and fonts are listed once: two red texts give one entry and family A, used
    // twice, gives one font. The gradient of two colours is kept and the one of three is left out.
    // Texts without a family share a single entry for the system font.
    void recommendationsComeFromTheOpenedRecord() {
        auto text = [](qint64 id, std::optional<QString> color, std::optional<std::vector<QString>> gradient,
                       std::optional<QString> family) {
            Widgets w = element(id, WidgetType::text, 0, 0, 10, 10);
            w.textWidget->fontColor = color;
            w.textWidget->gradient = gradient;
            w.textWidget->fontFamily = family;
            return w;
        };
        TemplateDetailEntity opened;
        opened.structureData =
            document({text(1, "#ff0000", {}, "A"), text(2, "#ff0000", {}, {}),
                      text(3, {}, std::vector<QString>{"#111111", "#222222"}, "A"),
                      text(4, {}, std::vector<QString>{"#111111", "#222222", "#333333"}, {})});
        // The edited card is empty, so whatever is returned must come from templateDetail.
        Harness h(document({}), 1);
        h.s().templateDetail = opened;
        using Colors = std::vector<std::vector<QString>>;
        QCOMPARE(h.logic->getTemplateTextColors(), (Colors{{"#ff0000"}, {"#111111", "#222222"}}));
        const auto fonts = h.logic->getTemplateTextFonts();
        QCOMPARE(fonts.size(), std::size_t(2));
        QCOMPARE(fonts[0].title, std::optional<QString>("A"));
        QCOMPARE(fonts[1].title, std::optional<QString>("系统字体"));
        h.s().pageType = 2;
        QVERIFY(h.logic->getTemplateTextColors().empty());
        QVERIFY(h.logic->getTemplateTextFonts().empty());
    }

    void crashReportsAreAppendedAsJsonLines() {
        QTemporaryDir dir;
        // The reports directory does not exist yet; the reporter has to create it before it can
        // write.
        FileCrashReporter reporter(dir.filePath("reports/crash.jsonl"));
        reporter.reportException("saveStepNode", "boom", Json{{"id", 7}});
        reporter.reportException("backStepNode", "again", Json{{"id", 0}});
        QFile f(reporter.filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Trimmed first, since a line break after the last record would make split() return a
        // third, empty entry.
        const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        const auto first = json::parse(lines[0]);
        QVERIFY(first.ok());
        // Each line parses by itself: the message is under error and the caller's object under
        // extra, with its number still a number.
        QCOMPARE((*first.value)["error"].get<std::string>(), std::string("boom"));
        QCOMPARE((*first.value)["extra"]["id"].get<int>(), 7);
    }
};

MIVORA_TEST(TstDynamicBoxLogic)
#include "tst_dynamic_box_logic.moc"
