/*
 * Opens the card, song and poster catalogue pages in a real window against a service process
 * started once for the class. Before each test, init builds a new environment and API service and
 * loads the filter choices, so a page finds them ready when it is created. The tests then change
 * the page's state, call searchData and wait for the status to leave its loading value before they
 * read the list. Page pictures are saved as PNG files in the test output directory.
 */
#include "../../../common/http/net_fixture.h"
#include "app_session.h"
#include "page_window.h"
#include "service_process.h"
#include "test_kit.h"

#include "common/api/api_service.h"
#include "common/utils/string_util.h"
#include "page/tabbar/tabbar_home/api/api_card_provider.h"
#include "page/tabbar/tabbar_home/desktop/card_desktop/card_desktop_page.h"
#include "page/tabbar/tabbar_home/desktop/poster_desktop/poster_desktop_page.h"
#include "page/tabbar/tabbar_home/desktop/song_desktop/song_desktop_page.h"

// The three catalogue bodies over the stand-in service's seed catalogue: what they list, how the
// filters and the search change it, and grabs at two window widths for review.
class TstCatalogueGrabs : public QObject {
    Q_OBJECT

    testkit::ServiceProcess m_service;
    // The environment is declared before the window, so member destruction also takes the window
    // down first, as cleanup does.
    std::unique_ptr<NetEnv> m_env;
    std::unique_ptr<testkit::PageWindow> m_window;

    void openWindow(int width) {
        m_window = std::make_unique<testkit::PageWindow>(testkit::PageWindow::designSize(width));
    }
    // The page is created with the window as its parent and handed over as the content. The tests
    // delete the returned page themselves before they open the next one in the same window.
    template <class P> P* openPage() { return m_window->setContent(new P(m_window->window())); }
    // Hidden items are ignored, and any phase other than loading counts as settled. A page without
    // items is settled at once.
    static bool picturesSettled(QWidget* page) {
        for (auto* item : page->findChildren<CatalogueTemplateItem*>())
            if (item->isVisible() && item->phase() == CatalogueTemplateItem::Phase::loading)
                return false;
        return true;
    }
    // The list has to reach normal status within ten seconds, or the grab fails. The wait for
    // pictures discards its result, so a slow picture costs time but does not fail the test.
    void grab(CatalogueDesktopPage* page, const QString& name) {
        QVERIFY(QTest::qWaitFor(
            [page] { return page->catalogueLogic()->pagingState().status == EmptyPageType::normal; }, 10000));
        (void)QTest::qWaitFor([page] { return picturesSettled(page); }, 10000);
        // Handles events still queued, such as layout and repaint, before the window is painted
        // into the image.
        QCoreApplication::processEvents();
        QVERIFY(m_window->window()->grab().save(testkit::outputDir() + "/" + name + ".png"));
    }
    QList<qint64> listedIds(CatalogueDesktopPage* page) {
        QList<qint64> out;
        for (const TemplateEntity& t : page->catalogueLogic()->pagingState().list.value())
            out << t.id.value_or(-1);
        return out;
    }

private Q_SLOTS:
    void initTestCase() { MIVORA_START_STAND_IN(m_service, testkit::StandInReach::apiAndCdn); }
    void cleanupTestCase() { testkit::unpointApp(); }
    // The order matters: the API service must be registered before ApiService::to() can hand out
    // its card provider, and the tags must be loaded before a test creates its page.
    void init() {
        m_env = std::make_unique<NetEnv>();
        Get::put<ApiService>(std::make_unique<ApiService>());
        ApiCardProvider& api = ApiService::to().cardProvider();
        CatalogueDesktopLogic::applyFilterChoices(FilterEntity::kColor, [&] {
            const auto t = testkit::waitFor(api.getColorTags());
            return QList<TagEntity>(t.begin(), t.end());
        }());
        const auto ratios = testkit::waitFor(api.getRatioTags());
        CatalogueDesktopLogic::applyFilterChoices(FilterEntity::kFormat,
                                                  QList<TagEntity>(ratios.begin(), ratios.end()));
        const auto styles = testkit::waitFor(api.getStyleTags());
        CatalogueDesktopLogic::applyFilterChoices(FilterEntity::kStyle,
                                                  QList<TagEntity>(styles.begin(), styles.end()));
    }
    void cleanup() {
        // The window goes first because its page may still use what the environment provides.
        m_window.reset();
        m_env.reset();
    }

    void bodiesAtTwoWidths_data() { testkit::widthRows(); }
    void bodiesAtTwoWidths() {
        QFETCH(int, width);
        openWindow(width);
        auto* card = openPage<CardDesktopPage>();
        // The label row starts with an entry for everything, so only a size above one shows that
        // labels from the service have arrived. Without this wait the grab could miss the row.
        QVERIFY(QTest::qWaitFor([card] { return card->logic()->state().labelList.size() > 1; }, 10000));
        grab(card, QStringLiteral("catalogue_card_%1").arg(width));
        // The popover is grabbed at one width only. Button 1 is the colour filter, and the second
        // click on it closes the popover again before the page is deleted.
        if (width == 1280) {
            QTest::mouseClick(card->filterButton(1), Qt::LeftButton);
            QCoreApplication::processEvents();
            QVERIFY(
                m_window->window()->grab().save(testkit::outputDir() + "/catalogue_card_colour_popover.png"));
            QTest::mouseClick(card->filterButton(1), Qt::LeftButton);
        }
        delete card;
        auto* song = openPage<SongDesktopPage>();
        grab(song, QStringLiteral("catalogue_song_%1").arg(width));
        delete song;
        auto* poster = openPage<PosterDesktopPage>();
        grab(poster, QStringLiteral("catalogue_poster_%1").arg(width));
    }

    void filtersSortAndSearchChangeWhatIsListed() {
        openWindow(1280);
        auto* page = openPage<CardDesktopPage>();
        auto* logic = page->logic();
        QVERIFY(QTest::qWaitFor([logic] { return logic->state().status == EmptyPageType::normal; }, 10000));
        // A copy, because each later search replaces the list in the state. The colour and the
        // title searched for below come from it.
        const QList<TemplateEntity> all = logic->state().list.value();
        QVERIFY(!all.isEmpty());
        // searchData sets the status to none before it returns, so any other status means the
        // reply has been handled. Accepting more than normal lets the same wait serve the search
        // that ends in noData.
        auto reloaded = [logic] {
            return QTest::qWaitFor([logic] { return logic->state().status != EmptyPageType::none; }, 10000);
        };

        // newest first: ids descend
        logic->state().syntheticSort.selectId = FilterEntity::kSortNewest;
        logic->searchData();
        QVERIFY(reloaded());
        const QList<qint64> newest = listedIds(page);
        // Reading backwards must give ascending ids: 9, 7, 4 passes because its reverse is 4, 7,
        // 9.
        QVERIFY(std::is_sorted(newest.rbegin(), newest.rend()));

        // a colour some template carries: every listed template carries it
        const Json colours = all.first().colorIds.value_or(Json::array());
        // Falls back to 0 when the template has no colours or the first one is not an integer, and
        // the check below then stops the test.
        const qint64 colourId = colours.is_array() && !colours.empty() && colours[0].is_number_integer()
                                    ? colours[0].get<qint64>()
                                    : 0;
        QVERIFY(colourId > 0);
        TagEntity colour;
        colour.id = colourId;
        logic->state().filterList[FilterEntity::kColor].selectId = colour.id;
        logic->searchData();
        QVERIFY(reloaded());
        QVERIFY(!logic->state().list.value().isEmpty());
        for (const TemplateEntity& t : logic->state().list.value())
            QVERIFY(t.colorIds && t.colorIds->dump().find(std::to_string(*colour.id)) != std::string::npos);
        QVERIFY(logic->state().getColor().has_value()); // the bar shows its swatch
        // Clears the colour so that it does not narrow the name search. The newest-first sort
        // stays selected.
        logic->state().filterList[FilterEntity::kColor].selectId.reset();

        // the search box finds a seed template by its name
        const TemplateEntity first = all.last();
        // The spaces around the title must be trimmed from the keyword for the template to be
        // found.
        logic->setSearchText(QStringLiteral("  ") + first.title.value_or(QString()) + QStringLiteral(" "));
        logic->searchData();
        QVERIFY(reloaded());
        QVERIFY2(
            listedIds(page).contains(first.id.value_or(-1)),
            qPrintable(first.title.value_or(QString()) +
                       QStringLiteral(" %1 / %2").arg(first.id.value_or(-1)).arg(listedIds(page).size())));

        // a search of a thousand characters lists nothing, without a failure
        logic->setSearchText(QString(1000, QLatin1Char('x')));
        logic->searchData();
        QVERIFY(reloaded());
        // An empty result has its own status, and no toast may appear for it.
        QCOMPARE(logic->state().status, EmptyPageType::noData);
        QVERIFY(m_window->toasts().isEmpty());
    }
};

MIVORA_TEST(TstCatalogueGrabs)

#include "tst_catalogue_grabs.moc"
