/*
 * Drives AddCloudSourceWidget with a FakeLibrary behind it and an EditHarness as the card that
 * receives the materials. Tags arrive asynchronously, so the tests poll until chips and pages
 * exist, then reach a grid's logic through its page. Page changes on opening or leaving a
 * collection wait for runFrames(), and downloads wait for finish(). Grid logics are registered in
 * Get under the tag's value followed by the collection id, or 0 without one.
 */
#include "library_fakes.h"
#include "page/module/vuvorozo/logic/desk_harness.h"
#include "test_kit.h"
#include "test_wait.h"

#include "common/utils/string_util.h"
#include "page/module/vuvorozo/desktop/add_cloud_source_widget.h"

#include <QStandardPaths>

using namespace desktest;

// The drawer's material library: tags and collections, its grids and what a click adds.
class TstMaterialLibrary : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeLibrary> m_lib;

    // deps() installs the asset provider in Get while the widget's arguments are evaluated, so it
    // is there before the widget is constructed.
    std::unique_ptr<AddCloudSourceWidget> panel(EditHarness& h) {
        auto w = std::make_unique<AddCloudSourceWidget>(*h.logic, m_lib->deps());
        w->resize(300, 700);
        return w;
    }
    // Gives null for a page that is not a material grid, such as the collections page at index 0.
    static SourceListViewLogic* grid(AddCloudSourceWidget& w, int page) {
        auto* view = qobject_cast<SourceListViewDesktop*>(w.page(page));
        return view ? view->listLogic() : nullptr;
    }

private slots:
    void init() {
        QStandardPaths::setTestModeEnabled(true);
        Get::removeAll();
        m_lib = std::make_unique<FakeLibrary>();
        m_lib->tags = {FakeLibrary::tag(QStringLiteral("A"), QStringLiteral("a")),
                       FakeLibrary::tag(QStringLiteral("B"), QStringLiteral("b"))};
    }
    void cleanup() {
        // The fake goes first, while Get still holds the provider that its destructor removes.
        m_lib.reset();
        Get::removeAll();
    }

    void chipsAndPagesFollowTheCollection() {
        EditHarness h(spaceCard(TemplateType::card, cardWith({})));
        auto w = panel(h);
        QTRY_COMPARE(w->chipTexts(),
                     QStringList({QStringLiteral("合集"), QStringLiteral("A"), QStringLiteral("B")}));
        QCOMPARE(w->pageCount(), 3);
        QVERIFY(qobject_cast<GroupListViewDesktop*>(w->page(0)));
        QCOMPARE(w->headingText(), QStringLiteral("合集"));
        QCOMPARE(AddCloudSourceLogic::chipGradient(12), AddCloudSourceLogic::chipGradient(0));
        w->grab().save(testkit::outputDir() + QStringLiteral("/material_library.png"));

        SourceCollectionsEntity c;
        c.id = 42;
        c.title = QStringLiteral("夏日");
        w->panelLogic()->openCollection(c);
        QCOMPARE(w->pageCount(), 0); // the tab view goes for one frame
        m_lib->runFrames();
        QCOMPARE(w->chipTexts(), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
        QCOMPARE(w->pageCount(), 2);
        QCOMPARE(w->headingText(), QStringLiteral("A"));
        // Without the collections page the indexes shift down by one: page 1 is now B, where it
        // was A before.
        QCOMPARE(grid(*w, 1)->collectionId, std::optional<qint64>(42));
        QVERIFY(Get::find<SourceListViewLogic>(QStringLiteral("b42")));
        testkit::waitFor(grid(*w, 1)->refreshData());
        QVERIFY(m_lib->queries.last().contains(QStringLiteral("\"collectionId\":42")));
        QVERIFY(m_lib->queries.last().contains(QStringLiteral("\"limit\":50")));

        w->clickChip(1);
        QCOMPARE(w->headingText(), QStringLiteral("B"));
        w->backButton()->click();
        m_lib->runFrames();
        QCOMPARE(w->pageCount(), 3);
        QCOMPARE(w->headingText(), QStringLiteral("合集"));
        QTRY_VERIFY(!Get::find<SourceListViewLogic>(QStringLiteral("b42"))); // gone with its grid
        QVERIFY(Get::find<SourceListViewLogic>(QStringLiteral("b0")));
        // Index 2 is B again, and with no collection open the query leaves the id out instead of
        // sending 0.
        testkit::waitFor(grid(*w, 2)->refreshData());
        QVERIFY(!m_lib->queries.last().contains(QStringLiteral("collectionId")));
    }

    void noTagsLeaveThePanelEmpty() {
        m_lib->tags.clear();
        EditHarness h(spaceCard(TemplateType::card, cardWith({})));
        auto w = panel(h);
        // Nothing visible will change here, so polling has no condition to wait for; the short
        // wait lets the empty tag reply arrive.
        QTest::qWait(10);
        QVERIFY(w->chipTexts().isEmpty());
        QCOMPARE(w->pageCount(), 0);
    }

    void clicksDownloadAndAddUnselected() {
        m_lib->materials[QStringLiteral("a")] = {FakeLibrary::material(1), FakeLibrary::material(2)};
        m_lib->materials[QStringLiteral("b")] = {FakeLibrary::material(3)};
        // The cache is keyed by the address after StringUtil::oss, while the element's imgUrl
        // below keeps the bare path.
        m_lib->cached << StringUtil::oss(QStringLiteral("material/2.png"));
        EditHarness h(spaceCard(TemplateType::card, cardWith({element(9, WidgetType::text, 0, 0, 10, 10)})));
        auto w = panel(h);
        QTRY_COMPARE(w->pageCount(), 3);
        auto* a = grid(*w, 1);
        auto* b = grid(*w, 2);
        testkit::waitFor(a->refreshData());
        testkit::waitFor(b->refreshData());
        // Reads the list from the paging state at each call, because the refresh further down
        // changes it.
        auto items = [a] { return a->pagingState().list.value(); };
        QVERIFY(!items().at(0).isDownloaded);
        QVERIFY(items().at(1).isDownloaded); // marked from the cache when the page arrived

        // a cached material is added at once, without a ring
        auto* view = qobject_cast<SourceListViewDesktop*>(w->page(1));
        // An element is selected first, so that selectIndex -1 below proves the add cleared the
        // selection.
        h.tap(0);
        view->tapItem(1);
        QTRY_COMPARE(h.s().widgetList().size(), size_t(2));
        QCOMPARE(items().at(1).downloadProgress, 0.0);
        QCOMPARE(h.s().selectIndex, -1);
        const Widgets& added = h.at(1);
        QCOMPARE(added.imageWidget->imgLocalFile, std::optional<QString>(QStringLiteral("/cache/2.png")));
        QCOMPARE(added.imageWidget->imgUrl, std::optional<QString>(QStringLiteral("material/2.png")));
        QCOMPARE(added.width, 400.0);

        // a busy grid ignores clicks; another tab's grid does not wait
        view->tapItem(0);
        QTRY_COMPARE(m_lib->running.size(), size_t(1));
        m_lib->running.back().progress(40, 100);
        QVERIFY(a->isBusy());
        QCOMPARE(items().at(0).downloadProgress, 0.4);
        view->tapItem(1);
        // The two loads are material 2 from the cache and material 1, now waiting; the click on
        // the busy grid added none.
        QCOMPARE(m_lib->loads.size(), 2);
        qobject_cast<SourceListViewDesktop*>(w->page(2))->tapItem(0);
        // From here front() is the download of grid a and back() that of grid b.
        QTRY_COMPARE(m_lib->running.size(), size_t(2));

        // a reload during the download: the material is marked by its id
        m_lib->materials[QStringLiteral("a")] = {FakeLibrary::material(1)};
        // Putting 7 in front moves material 1 from index 0 to index 1, so marking by the old
        // position would hit the wrong item.
        m_lib->materials[QStringLiteral("a")].insert(m_lib->materials[QStringLiteral("a")].begin(),
                                                     FakeLibrary::material(7));
        testkit::waitFor(a->refreshData());
        // Cached only after the reload, so the reload cannot have set the mark checked below.
        m_lib->cached << StringUtil::oss(QStringLiteral("material/1.png"));
        m_lib->running.front().finish(FileOutcome{{}, QStringLiteral("/cache/1.png")});
        QTRY_COMPARE(h.s().widgetList().size(), size_t(3));
        QVERIFY(!a->isBusy());
        QVERIFY(!items().at(0).isDownloaded); // material 7 stays unmarked
        QVERIFY(items().at(1).isDownloaded);

        // a failed download adds nothing, says so and frees the grid
        m_lib->running.back().finish(FileOutcome{QStringLiteral("网络错误"), {}});
        QTRY_COMPARE(m_lib->toasts, QStringList{SourceListViewLogic::kDownloadFailed});
        QCOMPARE(h.s().widgetList().size(), size_t(3));
        QVERIFY(!b->isBusy());
    }
};

MIVORA_TEST(TstMaterialLibrary)
#include "tst_material_library.moc"
