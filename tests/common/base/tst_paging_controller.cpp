/*
 * Tests how a paged list loads, refreshes, fails and retries, using a controller that serves the
 * numbers 1 to a chosen total. A test starts a load by refreshing, by setting scroll metrics at
 * the end, or by calling loadMoreData(), then compares the items, the next page, the footer and
 * the pages asked for. Replies can be held behind gates, which lets a test look at the list during
 * a load or let two loads finish in a chosen order. onInit() comes before the first load in each
 * test.
 */
#include "common/base/paging_controller.h"
#include "gate.h"
#include "test_kit.h"
#include "test_wait.h"

#include <QScopeGuard>
#include <map>
#include <memory>
#include <set>

namespace {
// A list of `total` numbers 1..total served 10 a page; pages can fail, come back empty or be held.
class NumberList : public PagingController<int> {
public:
    qint64 total = 25;
    // The sets hold page numbers, counted from 1. A failing page replies with no value, an empty
    // one with a total and a list without items, and a throwing one raises an exception.
    std::set<qint64> failing;
    std::set<qint64> empty;
    std::set<qint64> throwing;
    bool hold = false;
    std::set<qint64> listless; // a reply without "list"
    // Each page number in call order, noted before the load can throw, fail or be held.
    QList<qint64> asked;
    std::vector<testkit::Gate> gates; // one per held call, in call order, opened in any order
    int rebuilds = 0;

    NumberList() {
        // Counts the updates sent with exactly the list's own refresh id; other updates are
        // ignored.
        connect(this, &Logic::updated, this, [this](const QStringList& ids) {
            if (ids == QStringList{m_state.refreshId})
                ++rebuilds;
        });
    }
    QList<int> items() const { return m_state.list.value(); }
    PagingState<int>& s() { return m_state; }
    void missingFirstPageIsEmpty() { setMissingFirstPageIsEmpty(true); }

protected:
    PagingState<int>& state() override { return m_state; }
    // p.offset is a page number and not an item index; p.limit is the page size. The reply is put
    // together before the gate, so a held page keeps the total it was asked with even if the test
    // changes it meanwhile.
    QCoro::Task<std::optional<PagingData<int>>> loadData(PagingParams p) override {
        asked << p.offset;
        if (throwing.count(p.offset))
            throw std::runtime_error("page " + std::to_string(p.offset) + " broke");
        std::optional<PagingData<int>> page;
        if (!failing.count(p.offset)) {
            page.emplace();
            page->total = total;
            if (listless.count(p.offset))
                co_return page;
            std::vector<int> list;
            // Page 3 of 25 items at 10 a page runs from 2 * 10 + 1 = 21 to min(25, 30) = 25, five
            // numbers.
            if (!empty.count(p.offset))
                for (qint64 n = (p.offset - 1) * p.limit + 1; n <= std::min(total, p.offset * p.limit); ++n)
                    list.push_back(int(n));
            page->list = std::move(list);
        }
        // Failing pages are held as well; throwing and listless ones have left the function by
        // now.
        if (hold) {
            gates.emplace_back(false);
            co_await gates.back().pass();
        }
        co_return page;
    }

private:
    PagingState<int> m_state;
};

// Both ends are included, and the list is empty when to is below from.
QList<int> range(int from, int to) {
    QList<int> l;
    for (int n = from; n <= to; ++n)
        l << n;
    return l;
}
void scrollToEnd(NumberList& c) {
    // Position and extent are equal, which counts as the end and starts the next page unless the
    // list is finished or the last load failed.
    c.s().scrollController = ScrollMetrics{1000, 1000};
}
} // namespace

class TstPagingController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pagesAdvanceUntilTheTotal() {
        NumberList c;
        c.onInit();
        testkit::waitFor(c.refreshData());
        struct Step {
            int size;
            qint64 pageIndex;
            bool hasMore;
            LoadStatus footer;
        };
        // pageIndex is the next page to ask for while there is more. After the last page it stays
        // on that page, hence 3 twice.
        const Step steps[] = {{10, 2, true, LoadStatus::idle},
                              {20, 3, true, LoadStatus::idle},
                              {25, 3, false, LoadStatus::noMore}};
        for (const Step& step : steps) {
            // The first step is already loaded; the later ones wait for the page that the scroll
            // at the end of the loop asked for.
            QTRY_COMPARE(c.items().size(), step.size);
            QCOMPARE(c.s().pageIndex, step.pageIndex);
            QCOMPARE(c.s().hasMore, step.hasMore);
            QCOMPARE(c.refreshController.footer.value(), step.footer);
            QCOMPARE(c.s().status, EmptyPageType::normal);
            c.s().scrollController = ScrollMetrics{0, W(1000)}; // far from the end: nothing
            // Pages asked for so far, rounded up: 25 items give 2 + 1 = 3. A request caused by the
            // far position would make it one more.
            QCOMPARE(c.asked.size(), c.items().size() / 10 + (c.items().size() % 10 ? 1 : 0));
            scrollToEnd(c);
        }
        QCOMPARE(c.items(), range(1, 25));
        // The end is reached: scrolling on asks for nothing.
        c.s().scrollController = ScrollMetrics{999, 1000};
        // Time for an unwanted request to show up before the pages are compared.
        QTest::qWait(20);
        QCOMPARE(c.asked, (QList<qint64>{1, 2, 3}));
        // Nor does the footer's action ("no more" pressed): the last page is not listed twice.
        testkit::waitFor(c.loadMoreData());
        QCOMPARE(c.asked, (QList<qint64>{1, 2, 3}));
        QCOMPARE(c.items(), range(1, 25));
        // One rebuild for each page loaded; the scrolls and the extra loadMoreData() added none.
        QCOMPARE(c.rebuilds, 3);
    }

    // A next-page load started by scrolling is awaited by nobody: its error is logged, not lost,
    // and the list can load on.
    void aThrowingPageLoadIsLogged() {
        QStringList logged;
        TaskGuard::setEscapeSink(
            [&](const QString& what, const QString& message) { logged << what + ": " + message; });
        // The sink refers to the local list, so it must be taken out before that list goes, also
        // when a check fails.
        const auto restore = qScopeGuard([] { TaskGuard::setEscapeSink(nullptr); });
        NumberList c;
        c.onInit();
        testkit::waitFor(c.refreshData());
        c.throwing.insert(2);
        scrollToEnd(c);
        QTRY_COMPARE(logged, QStringList{"next page load: page 2 broke"});
        // The error must also end the loading state, or the scroll below could not ask for page 2
        // again.
        QVERIFY(!c.isLoading());
        c.throwing.clear();
        // Differs from the metrics set by scrollToEnd(), so it is a new position and not a repeat
        // of the old one.
        c.s().scrollController = ScrollMetrics{1001, 1001};
        QTRY_COMPARE(c.items(), range(1, 20));
    }

    // A first page that fails or has no list counts as a failure, unless the controller opted in
    // to treat it as no data. An empty list is no data without the opt-in.
    void firstPageOutcome_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("listless");
        QTest::addColumn<bool>("missingIsEmpty");
        QTest::addColumn<EmptyPageType>("status");
        QTest::newRow("empty") << false << false << false << EmptyPageType::noData;
        QTest::newRow("failed") << true << false << false << EmptyPageType::fail;
        QTest::newRow("without list") << false << true << false << EmptyPageType::fail;
        QTest::newRow("failed, opted in") << true << false << true << EmptyPageType::noData;
        QTest::newRow("without list, opted in") << false << true << true << EmptyPageType::noData;
    }
    void firstPageOutcome() {
        QFETCH(bool, fails);
        QFETCH(bool, listless);
        QFETCH(bool, missingIsEmpty);
        QFETCH(EmptyPageType, status);
        NumberList c;
        // With a total of 0 page 1 has a list without items, which the "empty" row relies on.
        c.total = 0;
        if (fails)
            c.failing = {1};
        if (listless)
            c.listless = {1};
        if (missingIsEmpty)
            c.missingFirstPageIsEmpty();
        c.onInit();
        testkit::waitFor(c.refreshData());
        QCOMPARE(c.s().status, status);
        QCOMPARE(c.s().hasMore, false);
        QCOMPARE(c.s().pageIndex, qint64(0));
        QVERIFY(c.items().isEmpty());

        // Retry starts again at page 1, through the loading view.
        c.failing.clear();
        c.listless.clear();
        c.total = 5;
        // Holds the reply so that the loading view can be seen before the page arrives.
        c.hold = true;
        auto retry = c.retryLoadData();
        QCOMPARE(c.s().status, EmptyPageType::none);
        QCOMPARE(c.asked, (QList<qint64>{1, 1}));
        // The first load was not held, so this is the retry's gate and the only one.
        c.gates.back().open();
        testkit::waitFor(std::move(retry));
        QCOMPARE(c.s().status, EmptyPageType::normal);
        QCOMPARE(c.items(), range(1, 5));
        QCOMPARE(c.s().pageIndex, qint64(1));
    }

    // A refresh while a later page is under way: whichever comes back first, the old page is
    // never appended to the refreshed list.
    void refreshDropsLoadsStartedBefore_data() {
        QTest::addColumn<bool>("staleFirst");
        QTest::newRow("stale page back first") << true;
        QTest::newRow("stale page back last") << false;
    }
    void refreshDropsLoadsStartedBefore() {
        QFETCH(bool, staleFirst);
        NumberList c;
        c.onInit();
        testkit::waitFor(c.refreshData());
        c.hold = true;
        // The load starts during this call, so the footer already shows it on the next line.
        scrollToEnd(c); // page 2, held
        QCOMPARE(c.refreshController.footer.value(), LoadStatus::loading);
        // Page 2 is held with 11 to 20 of the old total; the refresh will bring 1 to 3.
        c.total = 3; // the list changed on the service
        auto refresh = c.refreshData();
        QCOMPARE(c.asked, (QList<qint64>{1, 2, 1}));
        // Taken after both loads have added their gates, because adding to the vector may move its
        // elements. Gate 0 belongs to page 2 and gate 1 to the refresh.
        testkit::Gate& stale = c.gates[0];
        testkit::Gate& fresh = c.gates[1];
        (staleFirst ? stale : fresh).open();
        (staleFirst ? fresh : stale).open();
        testkit::waitFor(std::move(refresh));
        // The load begun by scrolling has no task to wait for, so it gets a moment to come back.
        QTest::qWait(10);
        QCOMPARE(c.items(), range(1, 3));
        QCOMPARE(c.s().pageIndex, qint64(1));
        QCOMPARE(c.s().hasMore, false);
        QCOMPARE(c.refreshController.footer.value(), LoadStatus::noMore);
        QCOMPARE(c.refreshController.refreshing.value(), false);
        QVERIFY(!c.isLoading());
    }

    // A later page that fails keeps what is shown and offers that page again; one that comes
    // back empty while the total is larger is asked for again on the next scroll.
    void laterPageCanBeLoadedAgain_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<LoadStatus>("footer");
        QTest::addColumn<bool>("missingIsEmpty");
        QTest::newRow("failed") << true << LoadStatus::failed << false;
        QTest::newRow("empty") << false << LoadStatus::idle << false;
        // the opt-in is about page 1 only
        QTest::newRow("failed, opted in") << true << LoadStatus::failed << true;
    }
    void laterPageCanBeLoadedAgain() {
        QFETCH(bool, fails);
        QFETCH(LoadStatus, footer);
        QFETCH(bool, missingIsEmpty);
        NumberList c;
        if (missingIsEmpty)
            c.missingFirstPageIsEmpty();
        (fails ? c.failing : c.empty) = {2};
        c.onInit();
        testkit::waitFor(c.refreshData());
        testkit::waitFor(c.loadMoreData());
        QCOMPARE(c.items(), range(1, 10));
        QCOMPARE(c.s().status, EmptyPageType::normal);
        // The page number does not move on, so the next request is for page 2 again.
        QCOMPARE(c.s().pageIndex, qint64(2));
        QCOMPARE(c.s().hasMore, true);
        QCOMPARE(c.refreshController.footer.value(), footer);

        c.failing.clear();
        c.empty.clear();
        // The two cases differ in what starts the second try: a failed page needs loadMoreData(),
        // while after an empty one a scroll is enough.
        if (fails) {
            scrollToEnd(c); // a failed page waits for the footer's action
            QCOMPARE(c.asked.size(), 2);
            testkit::waitFor(c.loadMoreData());
        } else {
            scrollToEnd(c);
        }
        QTRY_COMPARE(c.items(), range(1, 20));
        // Page 2 is asked for twice and page 1 is not loaded again.
        QCOMPARE(c.asked, (QList<qint64>{1, 2, 2}));
        QCOMPARE(c.s().pageIndex, qint64(3));
        QCOMPARE(c.refreshController.footer.value(), LoadStatus::idle);
    }

    void firstLoadWaitsAfterReady() {
        NumberList c;
        c.onInit();
        QTest::qWait(200);
        QVERIFY(c.asked.isEmpty()); // not at construction
        c.markReady();
        // The delay counts from markReady(): 100 ms later nothing has been asked for yet, although
        // the controller is over 300 ms old.
        QTest::qWait(100);
        QVERIFY(c.asked.isEmpty());
        QTRY_COMPARE(c.items().size(), 10);
        QCOMPARE(c.asked, QList<qint64>{1});
    }

    void closedControllerIgnoresLateResults() {
        NumberList c;
        c.onInit();
        c.hold = true;
        auto refresh = c.refreshData();
        // Closed while page 1 is still held, so the reply arrives at a closed controller.
        c.onClose();
        c.gates[0].open();
        // The task still runs to its end after the close; its result is dropped, and the list and
        // status stay as they were.
        testkit::waitFor(std::move(refresh));
        QVERIFY(c.items().isEmpty());
        QCOMPARE(c.s().status, EmptyPageType::none);
        scrollToEnd(c);
        // The one request is the refresh from before the close; scrolling a closed controller asks
        // for nothing.
        QCOMPARE(c.asked.size(), 1);
    }
};

MIVORA_TEST(TstPagingController)
#include "tst_paging_controller.moc"
