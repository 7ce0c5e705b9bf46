/*
 * Drives the phone home's filter strip, its sheets and the home and search pages with simulated
 * clicks, over a fake API that records queries as text. The smaller tests place a home logic with
 * putHome(), build a sheet straight from it with openSheet() and compare the sheet's working copy
 * with the home's state. The route test opens a window instead and takes its logics from the pages
 * the router builds. Queries arrive asynchronously, so a test polls for an expected one and pauses
 * 20 ms before it asserts that none came.
 */
#include "page_window.h"
#include "phone_home_fakes.h"
#include "test_fixtures.h"
#include "test_kit.h"

#include "common/base/overlay_host.h"
#include "common/global/global_bloc.h"
#include "common/router/router.h"
#include "page/tabbar/filter_dialog.h"
#include "page/tabbar/filter_widget.h"
#include "page/tabbar/tab_bar_logic.h"
#include "page/tabbar/tabbar_home/card_search/card_search_logic.h"
#include "page/tabbar/tabbar_home/card_search/card_search_page.h"
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/catalogue_desktop_logic.h"
#include "page/tabbar/tabbar_home/home_routes.h"
#include "page/tabbar/tabbar_home/tabbar_home/tabbar_home_logic.h"
#include "page/tabbar/tabbar_home/tabbar_home/tabbar_home_page.h"
#include "res/screen_util.h"
#include "widget/dialog/home/phone_sheet_parts.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Fills the three filter groups with fixed tags, whose ids (1 to 3, 11 to 14, 21 to 23) the tests
// use to select and compare. The third colour carries "oops", which is no colour value, to reach
// the fallback swatch.
void phoneLoadChoices() {
    CatalogueDesktopLogic::applyFilterChoices(
        FilterEntity::kColor,
        {phoneTag(1, "白", "#FFFFFF"), phoneTag(2, "红", "#FF3B30"), phoneTag(3, "坏", "oops")});
    // One tag more than the three buttons formatButtons() expects, so that test also proves the
    // cut to the first three.
    CatalogueDesktopLogic::applyFilterChoices(
        FilterEntity::kFormat,
        {phoneTag(11, "横版"), phoneTag(12, "竖版"), phoneTag(13, "方形"), phoneTag(14, "长图")});
    // Tag 22 has markup in its name, which the strip test expects back from entryText() unchanged.
    CatalogueDesktopLogic::applyFilterChoices(
        FilterEntity::kStyle, {phoneTag(21, "简约"), phoneTag(22, "<b>可爱</b>"), phoneTag(23, "复古")});
}

// Clicks the centre unless a point is given. QPoint(0, 0) counts as null, so the top left corner
// can't be asked for; tests use points such as (2, 2).
void phoneClick(QWidget* w, QPoint at = {}) {
    QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
}
} // namespace

// The strip, the two sheets and the two pages as the router opens them.
class TstPhoneHomePage : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    PhoneFakeApi m_api;
    // Filled by openWindow() only, so it stays null in the tests that build their widgets
    // directly.
    std::unique_ptr<testkit::PageWindow> m_window;
    // Borrowed from m_window and valid no longer than it.
    Router* m_router = nullptr;

    // Hands the new logic to Get, which owns it from then on; the reference must not be kept
    // beyond the running test, as cleanup() removes it.
    TabbarHomeLogic& putHome() {
        TabBarLogic::ensure();
        return Get::put<TabbarHomeLogic>(std::make_unique<TabbarHomeLogic>(m_api.deps()));
    }
    // A host with a sheet of group index (none: the sort) on screen.
    template <class Sheet>
    Sheet* openSheet(TabbarHomeLogic& home, std::optional<int> index, QWidget& parent) {
        // Links the home to the shared tab bar logic, whose own filterDialogOpen flag the tests
        // read next to the home's.
        home.state().tabBarLogic = &TabBarLogic::ensure();
        home.selectFilter(index);
        // The builder is given no index, so selectFilter() has to come first. The cast is
        // unchecked: the caller must name FilterSortDialog for no index and FilterDialog for
        // groups 0 to 2.
        auto* sheet = static_cast<Sheet*>(buildPhoneSheet(&home, &parent));
        // The fixed height gives the dimmed taps a known spot: height - 10 is y = 490, which must
        // lie outside the panel.
        sheet->resize(375, 500);
        parent.resize(375, 500);
        parent.show();
        sheet->show();
        return sheet;
    }
    void openWindow(int width) {
        m_window = std::make_unique<testkit::PageWindow>(testkit::withHome(HomePages::pages()), "/home",
                                                         testkit::PageWindow::designSize(width));
        m_router = m_window->router();
        // Without animations the tests can read the current page and route right after a
        // navigation, with no wait.
        m_router->setAnimationsEnabled(false);
    }

private Q_SLOTS:
    // Runs before each test and each data row. Test mode keeps QStandardPaths away from the user's
    // real folders, and the fresh fake starts with an empty query list, which the exact query
    // counts rely on.
    void init() {
        QStandardPaths::setTestModeEnabled(true);
        m_dir = std::make_unique<QTemporaryDir>();
        testkit::registerAppState(*m_dir);
        m_api = PhoneFakeApi{};
        phoneLoadChoices();
    }
    // The window goes first, while the logics its pages use are still registered. The router
    // pointer is cleared at once because it belonged to that window.
    void cleanup() {
        m_window.reset();
        m_router = nullptr;
        Get::removeAll();
    }

    // With nothing chosen, an entry shows its group's name. A chosen style shows the tag's name,
    // while a chosen colour gives an empty text because a swatch is painted in its place.
    void stripShowsChoicesAndOpenSheets() {
        TabbarHomeLogic& home = putHome();
        FilterWidget strip(&home);
        strip.resize(375, strip.height());
        QCOMPARE(strip.height(), Wi(FilterWidget::kHeight));
        QCOMPARE(strip.entryText(0), QString("颜色"));
        QCOMPARE(strip.entryText(1), QString("版式"));
        QCOMPARE(strip.entryText(2), QString("风格"));
        QCOMPARE(strip.entryText(FilterWidget::kSort), QString("综合排序"));
        QVERIFY(!strip.entryActive(0));

        home.state().filterList[0].selectId = 3; // a value that is no colour: a swatch all the same
        home.state().filterList[2].selectId = 22;
        // Id 3 finds the tag whose colour string is "oops", and the raw string is returned without
        // a check that it is a colour.
        QCOMPARE(FilterWidget::getColorStr(home.state()), QString("oops"));
        QCOMPARE(strip.entryText(0), QString());
        QCOMPARE(strip.entryText(2), QString("<b>可爱</b>"));
        QVERIFY(strip.entryActive(0) && strip.entryActive(2) && !strip.entryActive(1));
        strip.grab(); // paints a swatch of the fallback colour

        // Entry 1 has no choice, yet turns active: an entry is active when its sheet is open as
        // well as when it has a value. Opening the sort then closes entry 1, as one sheet is open
        // at a time.
        phoneClick(&strip, strip.entryRect(1).center());
        QVERIFY(strip.entryOpen(1) && strip.entryActive(1));
        QVERIFY(!strip.entryOpen(FilterWidget::kSort));
        phoneClick(&strip, strip.entryRect(FilterWidget::kSort).center());
        QVERIFY(strip.entryOpen(FilterWidget::kSort) && strip.entryActive(FilterWidget::kSort));
        QVERIFY(!strip.entryOpen(1));
    }

    // "收藏" searches at once and leaves an open sheet open.
    void favouritesSearchWithTheSheetOpen() {
        TabbarHomeLogic& home = putHome();
        home.state().tabBarLogic = &TabBarLogic::ensure();
        FilterWidget strip(&home);
        strip.resize(375, strip.height());
        home.selectFilter(0);
        phoneClick(&strip, strip.entryRect(FilterWidget::kFavorite).center());
        QVERIFY(home.state().isFavorite);
        QVERIFY(home.state().filterDialogOpen.value());
        QVERIFY(TabBarLogic::ensure().state.filterDialogOpen);
        // Exactly one query also shows that opening the sheet with selectFilter(0) sent none.
        QTRY_COMPARE(m_api.queries.size(), 1);
        QVERIFY(m_api.queries.last().contains(R"("isFavorite":true)"));
    }

    // Follows style 21: Reset empties the sheet's working copy while the home still holds 21, and
    // Done then copies the empty choice over and searches with styleId null.
    void resetAloneChangesNothingAndDoneApplies() {
        TabbarHomeLogic& home = putHome();
        home.state().filterList[2].selectId = 21;
        QWidget parent;
        auto* sheet = openSheet<FilterDialog>(home, 2, parent);
        QCOMPARE(sheet->choiceButtons().size(), 3);
        phoneClick(sheet->resetButton());
        QVERIFY(!sheet->workingCopy().selectId);
        QCOMPARE(home.state().filterList[2].selectId, std::optional<qint64>(21));
        QVERIFY(home.state().filterDialogOpen.value());
        // Gives a wrongly sent query time to arrive; without the pause the list could be empty
        // just because nothing had run yet.
        QTest::qWait(20);
        QVERIFY(m_api.queries.isEmpty());

        phoneClick(sheet->doneButton());
        QVERIFY(!home.state().filterDialogOpen.value());
        QVERIFY(!TabBarLogic::ensure().state.filterDialogOpen);
        QVERIFY(!home.state().filterList[2].selectId);
        QTRY_COMPARE(m_api.queries.size(), 1);
        QVERIFY(m_api.queries.last().contains(R"("styleId":null)"));
    }

    // Button 1 puts colour 2 into the working copy. Closing by the dimmed area drops that copy, so
    // the home's colour stays unset and no search runs.
    void aDimmedTapClosesWithoutApplying() {
        TabbarHomeLogic& home = putHome();
        QWidget parent;
        auto* sheet = openSheet<FilterDialog>(home, 0, parent);
        phoneClick(sheet->choiceButtons().at(1));
        QCOMPARE(sheet->workingCopy().selectId, std::optional<qint64>(2));
        // a tap on the panel is no tap on the dimmed area
        phoneClick(sheet->panel(), QPoint(2, 2));
        QVERIFY(home.state().filterDialogOpen.value());
        phoneClick(sheet, QPoint(10, sheet->height() - 10));
        QVERIFY(!home.state().filterDialogOpen.value());
        QVERIFY(!home.state().filterList[0].selectId);
        QTest::qWait(20);
        QVERIFY(m_api.queries.isEmpty());
    }

    // A second tap clears a format; a style or a colour stays chosen.
    void secondTaps_data() {
        QTest::addColumn<int>("index");
        // Whether the second tap on the same button leaves the working copy without an id.
        QTest::addColumn<bool>("cleared");
        QTest::newRow("colour") << 0 << false;
        QTest::newRow("format") << 1 << true;
        QTest::newRow("style") << 2 << false;
    }
    // For a format, the first tap sets 11 and the second empties it; for a colour, 1 is set and
    // stays. The home's own choice remains empty throughout, since Done is not pressed.
    void secondTaps() {
        QFETCH(int, index);
        QFETCH(bool, cleared);
        TabbarHomeLogic& home = putHome();
        QWidget parent;
        auto* sheet = openSheet<FilterDialog>(home, index, parent);
        phoneClick(sheet->choiceButtons().at(0));
        const std::optional<qint64> first = sheet->workingCopy().selectId;
        QVERIFY(first);
        QVERIFY(sheet->choiceButtons().at(0)->property("chosen").toBool());
        phoneClick(sheet->choiceButtons().at(0));
        QCOMPARE(sheet->workingCopy().selectId.has_value(), !cleared);
        QVERIFY(!home.state().filterList[index].selectId);
    }

    // Three format buttons of the design sizes, from the first three tags; fewer tags, fewer buttons.
    void formatButtons() {
        TabbarHomeLogic& home = putHome();
        QWidget parent;
        auto* sheet = openSheet<FilterDialog>(home, 1, parent);
        const QList<QAbstractButton*> b = sheet->choiceButtons();
        QCOMPARE(b.size(), 3);
        // Wi() scales the design sizes to the screen, so the test compares scaled values. The size
        // goes with the position: wide 68 x 44, tall 38 x 60, then square 48 x 48.
        QCOMPARE(b.at(0)->size(), QSize(Wi(68), Wi(44)));
        QCOMPARE(b.at(1)->size(), QSize(Wi(38), Wi(60)));
        QCOMPARE(b.at(2)->size(), QSize(Wi(48), Wi(48)));
        QCOMPARE(b.at(2)->text(), QString("方形"));
        sheet->dismiss();

        // Replaces the tags in this home's state before the next sheet is built, so one tag must
        // give one button and no empty places.
        home.state().filterList[1].child = QList<TagEntity>{phoneTag(11, "横版")};
        QWidget parent2;
        auto* few = openSheet<FilterDialog>(home, 1, parent2);
        QCOMPARE(few->choiceButtons().size(), 1);
    }

    // The sort sheet has no Done step: a tap on a row applies it, closes the sheet and searches.
    // Row 0 is already chosen at the start and must still send a query.
    void theSortReloadsAlsoForTheCurrentOption() {
        TabbarHomeLogic& home = putHome();
        QWidget parent;
        auto* sheet = openSheet<FilterSortDialog>(home, std::nullopt, parent);
        QCOMPARE(sheet->rows().size(), 3);
        QVERIFY(sheet->rows().at(0)->property("chosen").toBool());
        phoneClick(sheet->rows().at(0));
        QVERIFY(!home.state().filterDialogOpen.value());
        QTRY_COMPARE(m_api.queries.size(), 1);

        QWidget parent2;
        auto* again = openSheet<FilterSortDialog>(home, std::nullopt, parent2);
        phoneClick(again->rows().at(2));
        // Rows count from 0 and option ids from 1 here, so row 2 stores id 3, which goes out as
        // orderBy viewCount.
        QCOMPARE(home.state().syntheticSort.selectId, std::optional<qint64>(3));
        QTRY_COMPARE(m_api.queries.size(), 2);
        QVERIFY(m_api.queries.last().contains(R"("orderBy":"viewCount")"));

        QWidget parent3;
        auto* dimmed = openSheet<FilterSortDialog>(home, std::nullopt, parent3);
        // A tap beside the rows leaves both the query count at 2 and the chosen option at 3.
        phoneClick(dimmed, QPoint(10, dimmed->height() - 10));
        QTest::qWait(20);
        QCOMPARE(m_api.queries.size(), 2);
        QCOMPARE(home.state().syntheticSort.selectId, std::optional<qint64>(3));
    }

    // The ratio is height over width: 150 / 100 gives 1.5. For 300 x 0 it would be 0 and the card
    // would vanish, and 0 x 0 can't be divided, so both fall back to 1.0.
    void aTemplateWithoutASizeIsSquare_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("ratio");
        QTest::newRow("0 x 0") << 0 << 0 << 1.0;
        QTest::newRow("no height") << 300 << 0 << 1.0;
        QTest::newRow("portrait") << 100 << 150 << 1.5;
    }
    void aTemplateWithoutASizeIsSquare() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, ratio);
        TemplateEntity t;
        t.thumbnailUrl = QStringLiteral("cards/a.png");
        t.width = width;
        t.height = height;
        PhoneTemplateItem item(t);
        QCOMPARE(item.ratio(), ratio);
        // At 168 wide, the portrait row gives 168 * 1.5 = 252 and the square rows 168. The
        // thumbnail address must contain the same number, so the picture is requested at the
        // height it is drawn.
        item.resize(168, item.heightForWidth(168));
        QCOMPARE(item.height(), qRound(168 * ratio));
        QVERIFY(PhoneTemplateItem::thumbnailFor(t).contains(QString::number(qRound(168 * ratio))));
    }

    // Both routes through the router, with the search reached from the home's box, a sheet open on
    // each, at two window widths; the grabs are kept for review.
    void routesOpenAndGrab_data() { testkit::widthRows(); }
    void routesOpenAndGrab() {
        QFETCH(int, width);
        openWindow(width);
        m_api.labels = {phoneTag(5, "情侣"), phoneTag(6, "生日")};
        // Answers any query with the same five ids, so filters and keywords are checked by the
        // query text and not by the list.
        m_api.idsFor = [](const Json&) { return QList<qint64>{1, 2, 3, 4, 5}; };
        m_api.width = 0; // drawn square
        QVERIFY(m_router->toNamed(HomeRoutes::tabBarHomePage.path));
        auto* home = qobject_cast<TabbarHomePage*>(m_router->currentPage());
        QVERIFY(home && home->homeLogic());
        // The page brings its own logic, so the fake can be set only after the page is open.
        // toNamed is pointed back at the real router, as the tap on the search box has to open a
        // real page.
        home->homeLogic()->setDeps([this] {
            PhoneCatalogueActions d = m_api.deps();
            d.toNamed = [](const QString& route, const QVariant& args) {
                return Router::instance()->toNamed(route, args);
            };
            return d;
        }());
        // Loads again now that the fake is in place. The call doesn't wait for the result, hence
        // the polling below.
        startDetached(home->homeLogic()->initData(), QStringLiteral("labels"));
        QTRY_COMPARE(home->homeLogic()->state().status, EmptyPageType::normal);
        QTRY_VERIFY(home->findChild<QWidget*>("labelRow"));
        QVERIFY(TabBarLogic::ensure().state.filterList.at(2).child);

        phoneClick(home->strip(), home->strip()->entryRect(0).center());
        QTRY_VERIFY(home->sheet());
        QVERIFY(qobject_cast<FilterDialog*>(home->sheet()));
        QCOMPARE(static_cast<FilterDialog*>(home->sheet())->choiceButtons().size(), 3);
        // Lets pending layout and paint events run, so the picture shows the sheet in place.
        QCoreApplication::processEvents();
        QVERIFY(m_window->window()->grab().save(testkit::outputDir() +
                                                QStringLiteral("/phone_home_%1.png").arg(width)));
        // A second tap on the entry of the open sheet closes it and clears the tab bar's flag too.
        phoneClick(home->strip(), home->strip()->entryRect(0).center());
        QTRY_VERIFY(!home->sheet());
        QVERIFY(!TabBarLogic::ensure().state.filterDialogOpen);

        phoneClick(home->searchBox());
        QCOMPARE(m_router->currentRoute(), HomeRoutes::cardSearchPage.path);
        auto* search = qobject_cast<CardSearchPage*>(m_router->currentPage());
        QVERIFY(search && search->searchLogic());
        // The search page has a logic of its own and needs the fake as well; from here both pages
        // record into the same query list.
        search->searchLogic()->setDeps(m_api.deps());
        QTRY_VERIFY(search->field()->hasFocus());
        QVERIFY(!search->clearIcon()->isVisible());
        QCOMPARE(search->searchLogic()->state().filterList.at(0).child->size(), 3);
        search->field()->insert(QStringLiteral(" 歌")); // as an input method commits it
        QVERIFY(search->clearIcon()->isVisible());
        // The list already holds the home's queries, so the search is counted by the difference.
        const int before = int(m_api.queries.size());
        QTest::keyClick(search->field(), Qt::Key_Return);
        QTRY_COMPARE(int(m_api.queries.size()), before + 1);
        // The comma inside the pattern ends the number: 10 matches, 100 would not.
        QVERIFY(m_api.queries.last().contains(R"("limit":10,)"));
        // The leading space is part of the keyword and must reach the query untrimmed.
        QVERIFY(m_api.queries.last().contains(R"("searchKeyword":" 歌")"));

        phoneClick(search->strip(), search->strip()->entryRect(FilterWidget::kSort).center());
        QTRY_VERIFY(qobject_cast<FilterSortDialog*>(search->sheet()));
        // Unlike the home's sheet, a sheet on the search page leaves the tab bar's flag alone.
        QVERIFY(!TabBarLogic::ensure().state.filterDialogOpen);
        QCoreApplication::processEvents();
        QVERIFY(m_window->window()->grab().save(testkit::outputDir() +
                                                QStringLiteral("/card_search_%1.png").arg(width)));

        // The clear icon does more than empty the field: it searches again with an empty keyword.
        phoneClick(search->clearIcon());
        QCOMPARE(search->field()->text(), QString());
        QTRY_VERIFY(m_api.queries.last().contains(R"("searchKeyword":"")"));
    }
};

MIVORA_TEST(TstPhoneHomePage)
#include "tst_phone_home_page.moc"
