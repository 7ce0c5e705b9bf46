/*
 * Tests the pickers for preset text styles and textures on a fake service and a fake image cache:
 * the progress a cell shows, picks that fail, the mark on the current texture, and the tag
 * columns. AssetPickFakes answers tags and pages, makes up cache paths and collects delayed calls,
 * which a test then runs itself. Most tests fill the fakes, build a list logic on deps(), wait for
 * refreshData() and call pick(). The last one builds both widgets in a Get scope and checks how
 * they register their lists.
 */
#include "../../dynamic_box/dynamic_box_harness.h"
#include "common/utils/string_util.h"
#include "fake_asset_provider.h"
#include "test_kit.h"
#include "widget/dialog/source/text_styles/text_asset_pickers.h"

#include <QScopeGuard>

namespace {

// Starts from the JSON of a real text, so the extension can be read back as one. An empty argument
// leaves its shader key as the text wrote it and adds no texture.
AssetsEntity presetAsset(qint64 id, const QString& fill, const QString& stroke) {
    AssetsEntity a;
    a.id = id;
    a.fileUrl = QStringLiteral("preset/%1.png").arg(id);
    Json ext = TextWidget(QStringLiteral("预设"), TextAxis::horizontal, 40).toJson();
    if (!fill.isEmpty())
        ext["fontShader"] = fill.toStdString();
    if (!stroke.isEmpty())
        ext["fontStrokeShader"] = stroke.toStdString();
    a.extension = ext;
    return a;
}

AssetsEntity textureAsset(qint64 id, const QString& key) {
    AssetsEntity a;
    a.id = id;
    a.fileUrl = key;
    return a;
}

// Fake service pages and image cache; records every share a cell showed at each rebuild.
struct AssetPickFakes {
    std::vector<TagEntity> tags;
    std::vector<AssetsEntity> items;
    bool withoutList = false;
    // Full addresses, with the domain in front, because that is the form loadImage() receives.
    QSet<QString> failing;
    // An address listed here gets its path without any progress report.
    QSet<QString> cached;
    QStringList loaded;
    // Delayed calls are kept instead of timed, so a test decides when the delay is over.
    std::vector<std::function<void()>> later;

    testkit::FakeAssetProvider* api = nullptr; // the provider deps() put in Get last
    AssetPickFakes() = default;
    // The callbacks capture this; a copy would leave them tied to the first object.
    AssetPickFakes(const AssetPickFakes&) = delete;
    AssetPickFakes& operator=(const AssetPickFakes&) = delete;
    ~AssetPickFakes() { Get::removeInstance(api); } // its replies reach into this object

    // The image cache and timers; the tags and pages go to a fake asset provider put in Get here.
    TextAssetPickerActions deps() {
        api = &testkit::FakeAssetProvider::install();
        // Serves both kinds of picker, so presets and textures see the same tags.
        const auto tagsFn = [this]() -> QCoro::Task<std::vector<TagEntity>> {
            co_return std::vector<TagEntity>(tags); // a copy: the fake answers every call
        };
        // Returns all items in one page whatever the query says.
        const auto pageFn = [this](Json) -> QCoro::Task<std::optional<PagingData<AssetsEntity>>> {
            PagingData<AssetsEntity> p;
            p.total = qint64(items.size());
            if (!withoutList)
                p.list = items;
            co_return p;
        };
        api->on.getPresetTextEffectTags.replies(tagsFn);
        api->on.getTextureTags.replies(tagsFn);
        api->on.getAssetPresetTextEffects.replies(pageFn);
        api->on.getAssetTextureList.replies(pageFn);
        TextAssetPickerActions d;
        d.loadImage = [this](QString url, FileUtils::Progress progress) -> QCoro::Task<FileOutcome> {
            loaded << url;
            FileOutcome out;
            if (!cached.contains(url)) {
                // Half is reported before the failure check, so a pick that fails leaves a share
                // behind that the list has to clear.
                progress(1, 2);
                if (failing.contains(url)) {
                    out.error = QStringLiteral("下载失败");
                    co_return out;
                }
                progress(2, 2);
            }
            // Only a name made from the address; no file is written, so tests may compare the path
            // but not open it.
            out.path = QStringLiteral("/cache/") + QString::number(qHash(url)) + QStringLiteral(".png");
            co_return out;
        };
        d.later = [this](int, QObject*, std::function<void()> fn) { later.push_back(std::move(fn)); };
        return d;
    }
};

} // namespace

class TstTextAssetPickers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Fixes the domain, so a test can predict the exact address that an asset's key turns
        // into.
        StringUtil::setCdnDomainSource([] { return QStringLiteral("https://cdn.test/"); });
    }
    void cleanupTestCase() { StringUtil::setCdnDomainSource({}); }

    void presetRing_data() {
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QString>("stroke");
        QTest::addColumn<QList<double>>(
            "shares"); // the cell's share at every rebuild, the last after the pick
        QTest::addColumn<bool>("blocksTaps");
        // Each texture has half of the ring. The fill's 1 of 2 gives 0.25, the stroke's gives 0.5
        // + 0.25 = 0.75, and its 2 of 2 gives 1.0; the final 1.0 is the rebuild after the pick.
        // The fill's own end, at 0.5, causes no rebuild.
        QTest::newRow("two textures") << "tex/fill.png"
                                      << "tex/stroke.png" << QList<double>{0.25, 0.75, 1.0, 1.0} << true;
        // A single texture has the whole ring, so 1 of 2 is 0.5. The stroke's 2 of 2 does cause a
        // rebuild, hence 1.0 twice. Without a fill the list does not block other taps.
        QTest::newRow("a stroke texture alone") << ""
                                                << "tex/stroke.png" << QList<double>{0.5, 1.0, 1.0} << false;
        // One entry fewer than for the stroke: the fill's 2 of 2 is not shown by itself, and the
        // 1.0 comes from the rebuild after the pick.
        QTest::newRow("a fill texture alone") << "tex/fill.png"
                                              << "" << QList<double>{0.5, 1.0} << true;
        // Nothing to load, so the single rebuild after the pick still shows 0.
        QTest::newRow("no texture") << ""
                                    << "" << QList<double>{0.0} << false;
    }
    void presetRing() {
        QFETCH(QString, fill);
        QFETCH(QString, stroke);
        QFETCH(QList<double>, shares);
        QFETCH(bool, blocksTaps);
        AssetPickFakes fakes;
        fakes.items = {presetAsset(1, fill, stroke)};
        TextStylesListViewLogic list(7, fakes.deps());
        testkit::waitFor(list.refreshData());
        QList<double> seen;
        bool blocked = false;
        // Connected after the refresh, so the rebuilds of loading the list are not counted. The
        // blocking flag is gathered over all rebuilds, because it is off again once pick() ends.
        connect(&list, &Logic::updated, this, [&] {
            seen << list.listState().list.value()[0].downloadProgress;
            blocked = blocked || list.listState().isDownloading;
        });
        const std::optional<TextWidget> style = testkit::waitFor(list.pick(0));
        QVERIFY(style);
        QCOMPARE(seen, shares);
        QCOMPARE(blocked, blocksTaps);
        QVERIFY(!list.listState().isDownloading);
        // Each local path is set exactly when the preset has that texture.
        QCOMPARE(style->imgLocalFile.has_value(), !fill.isEmpty());
        QCOMPARE(style->strokeImgLocalFile.has_value(), !stroke.isEmpty());
        QCOMPARE(fakes.loaded.size(), int(!fill.isEmpty()) + int(!stroke.isEmpty()));
        // The fill is loaded first, so with two textures it is also the first address recorded.
        if (!fill.isEmpty())
            QCOMPARE(fakes.loaded[0], QString("https://cdn.test/" + fill));
    }

    void presetsThatEndWithoutResult_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("extension is a text") << "text";
        QTest::newRow("extension is a list") << "list";
        QTest::newRow("no extension") << "none";
        QTest::newRow("fill download fails") << "failFill";
        QTest::newRow("stroke download fails") << "failStroke";
    }
    void presetsThatEndWithoutResult() {
        QFETCH(QString, kind);
        AssetPickFakes fakes;
        // Every kind starts from a preset with both textures that would succeed, so the one change
        // below is what ends the pick.
        AssetsEntity a = presetAsset(1, "tex/fill.png", "tex/stroke.png");
        if (kind == "text")
            a.extension = Json("not a text");
        else if (kind == "list")
            a.extension = Json::array({1, 2});
        else if (kind == "none")
            a.extension.reset();
        else if (kind == "failFill")
            fakes.failing << "https://cdn.test/tex/fill.png";
        else
            fakes.failing << "https://cdn.test/tex/stroke.png";
        fakes.items = {a};
        TextStylesListViewLogic list(7, fakes.deps());
        testkit::waitFor(list.refreshData());
        QVERIFY(!testkit::waitFor(list.pick(0)));
        QVERIFY(!list.listState().isDownloading);
        // With a failing stroke the fill is already loaded and the ring had reached 0.75; it must
        // still go back to 0.
        QCOMPARE(list.listState().list.value()[0].downloadProgress, 0.0);
    }

    // The stand-in's presets keep a whole text payload, nulls included, in "extension".
    void aSeedPresetReads() {
        AssetsEntity a;
        a.extension = Json::parse(
            R"({"content":"海洋渐变","fontColor":null,"fontOpacity":1.0,"gradient":["#a1c4fd","#3d7be8"],)"
            R"("gradientDegree":0.0,"fontSize":60.0,"fontFamily":null,"fontUrl":null,"fontFileName":null,)"
            R"("fontItalic":false,"fontBold":false,"fontStrokeWidth":3.0,"fontStrokeColor":"#ffffff",)"
            R"("fontStrokeOpacity":1.0,"fontStrokeGradient":null,"fontStrokeGradientDegree":0.0,)"
            R"("fontStrokeShader":null,"textDecoration":"none","textAlign":"center","lineHeight":0.0,)"
            R"("letterSpacing":0.0,"textAxis":"horizontal","fontShadow":null,"fontShader":null,)"
            R"("enableImport":false,"enableEditRect":false,"editNo":1,"editWidth":0.0,"editLines":1,)"
            R"("editInterval":0.0,"enableFill":true,"curvature":0.0,"baseCurvatureWidth":null,)"
            R"("baseCurvatureHeight":null,"imgLocalFile":null,"strokeImgLocalFile":null})");
        // Reads the asset alone, with no list and no download. The nulls must not make the reading
        // fail, and the stroke width and the two gradient colors show that the values beside them
        // arrive.
        const std::optional<TextWidget> style = TextStylesListViewLogic::presetStyle(a);
        QVERIFY(style);
        QCOMPARE(style->fontStrokeWidth, 3.0);
        QCOMPARE(style->gradient->size(), std::size_t(2));
    }

    void aTapWhileDownloadingIsIgnored() {
        AssetPickFakes fakes;
        fakes.items = {textureAsset(1, "tex/a.png"), textureAsset(2, "tex/b.png")};
        TextTextureListViewLogic list(3, true, nullptr, fakes.deps());
        testkit::waitFor(list.refreshData());
        // Set by hand in place of a held download: the flag alone must make pick() return empty
        // before anything is loaded.
        list.listState().isDownloading = true;
        QVERIFY(!testkit::waitFor(list.pick(1)));
        QVERIFY(fakes.loaded.isEmpty());
    }

    // The mark follows the fill or the stroke texture of the selected text.
    void textureMarkAndPick_data() {
        QTest::addColumn<bool>("isFill");
        QTest::newRow("fill picker") << true;
        QTest::newRow("stroke picker") << false;
    }
    void textureMarkAndPick() {
        QFETCH(bool, isFill);
        // The text has a different texture for its fill and its stroke, so the same list must mark
        // item 0 in the fill picker and item 1 in the stroke picker.
        Widgets text = boxtest::element(1, WidgetType::text, 0, 0, 100, 40);
        text.textWidget->fontShader = QStringLiteral("tex/a.png");
        text.textWidget->fontStrokeShader = QStringLiteral("tex/b.png");
        boxtest::Harness h(boxtest::document({text}));
        // Selects the text; takeSelection() below depends on it.
        h.tap(0);
        AssetPickFakes fakes;
        fakes.items = {textureAsset(1, "tex/a.png"), textureAsset(2, "tex/b.png"),
                       textureAsset(3, "tex/c.png")};
        TextTextureListViewLogic list(3, isFill, h.logic.get(), fakes.deps());
        list.takeSelection();
        testkit::waitFor(list.refreshData());
        const QList<AssetsEntity> items = list.listState().list.value();
        QCOMPARE(list.isCurrent(items[0]), isFill);
        QCOMPARE(list.isCurrent(items[1]), !isFill);
        QVERIFY(!list.isCurrent(items[2]));

        // Gives back the texture with its cached file but does not change the text; the lines
        // below store it, as the panel would.
        const std::optional<AssetsEntity> picked = testkit::waitFor(list.pick(2));
        QVERIFY(picked);
        QCOMPARE(picked->fileUrl.value_or(QString()), QString("tex/c.png"));
        QVERIFY(picked->imgLocalFile && picked->imgLocalFile->startsWith("/cache/"));
        QVERIFY(!list.listState().isDownloading);
        // the panel stores the texture; 200 ms later the grid marks it
        h.edit(0).textWidget->fontShader = QStringLiteral("tex/c.png");
        h.edit(0).textWidget->fontStrokeShader = QStringLiteral("tex/c.png");
        // The one delayed call was queued by pick(). It is run only after the text holds the new
        // texture, since the mark is taken from the text.
        QCOMPARE(fakes.later.size(), std::size_t(1));
        fakes.later[0]();
        QVERIFY(list.isCurrent(items[2]));
    }

    // Nothing is tapped, and the document holds a shape instead of a text, so there is no texture
    // to follow.
    void noSelectionMarksNothing() {
        boxtest::Harness h(boxtest::document({boxtest::element(1, WidgetType::shape, 0, 0, 10, 10)}));
        AssetPickFakes fakes;
        TextTextureListViewLogic list(3, true, h.logic.get(), fakes.deps());
        list.takeSelection();
        QVERIFY(!list.isCurrent(textureAsset(1, "tex/a.png")));
    }

    // The reply exists but has no list; the picker must end in the no-data status.
    void aPageWithoutListIsEmpty() {
        AssetPickFakes fakes;
        fakes.withoutList = true;
        TextStylesListViewLogic list(7, fakes.deps());
        testkit::waitFor(list.refreshData());
        QCOMPARE(list.listState().status, EmptyPageType::noData);
    }

    void tagColumns_data() {
        QTest::addColumn<int>("tagCount");
        QTest::newRow("no tags: no column, no grid") << 0;
        QTest::newRow("a single tag") << 1;
        QTest::newRow("three tags") << 3;
    }
    void tagColumns() {
        QFETCH(int, tagCount);
        AssetPickFakes fakes;
        // The ids are 10, 11 and 12. The third tag gets no name, so the row with three also covers
        // a nameless button.
        for (int i = 0; i < tagCount; ++i) {
            TagEntity t;
            t.id = 10 + i;
            if (i != 2)
                t.name = QStringLiteral("标签%1").arg(i);
            fakes.tags.push_back(t);
        }
        fakes.items = {presetAsset(1, "", "")};
        Get::ScopePtr scope = Get::openScope(QStringLiteral("pickers"), Get::appScopeHandle());
        // Declared before the entered scope and the widgets, so it runs after both are gone and
        // the scope closes last.
        const auto closeScope = qScopeGuard([scope] { scope->close(); });
        Get::Enter in(scope.get());
        TextStylesWidget styles(nullptr, {}, fakes.deps());
        TextTextureWidget textures(nullptr, true, {}, fakes.deps());
        styles.show();
        textures.show();
        // Polled, because the widgets fetch their tags on their own after being built.
        QTRY_COMPARE(styles.tags().size(), tagCount);
        QTRY_COMPARE(textures.tags().size(), tagCount);
        QCOMPARE(styles.tagButtons().size(), tagCount);
        QCOMPARE(bool(styles.page(0)), tagCount > 0);
        if (tagCount == 0)
            return;
        // each grid is registered under its tag id
        QVERIFY(Get::find<TextStylesListViewLogic>(QStringLiteral("10")));
        // The same key as for the presets; the two lists are told apart by their type.
        QVERIFY(Get::find<TextTextureListViewLogic>(QStringLiteral("10")));
        QTRY_COMPARE(styles.listOf(0)->listState().list.value().size(), 1);
        if (tagCount > 1) {
            // Selects the last tag, so with three tags it is the nameless one whose page must be
            // built.
            styles.selectTag(tagCount - 1);
            QVERIFY(styles.page(tagCount - 1));
            QCOMPARE(styles.tagButtons()[tagCount - 1]->property("selected").toBool(), true);
        }
    }
};

MIVORA_TEST(TstTextAssetPickers)
#include "tst_text_asset_pickers.moc"
