/*
 * Checks the arithmetic that places lazy list, grid and waterfall items, and the widgets built on
 * it: empty views, paging, scrolling, pull to refresh and taps. The layout tests give LazyLayout
 * made-up heights and compare its answers with rectangles worked out by hand or by a plain scan.
 * The paging tests call makeBound, which registers a NumbersLogic under a tag and builds a view
 * with the same tag; they then drive the logic, the mouse or the wheel and watch the view follow.
 * Controllers live in Get until cleanup() removes them after each test.
 */
#include "common/base/get.h"
#include "test_kit.h"
#include "test_wait.h"
#include "widget/refresh/lazy_layout.h"
#include "widget/refresh/ui_list_builders.h"

#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <set>

namespace {
// Numbers 1..total, ten a page; the first page can fail or be empty.
class NumbersLogic : public PagingController<int> {
public:
    qint64 total = 25;
    // Page numbers, counted from 1, whose load gives nullopt. Tests clear it to let a retry
    // succeed.
    std::set<qint64> failing;
    // Raised before the failure check, so failed attempts count too.
    int loads = 0;

    // Opens the protected state to the tests by reference, so they can write to it as well as read
    // it.
    PagingState<int>& s() { return m_state; }

protected:
    PagingState<int>& state() override { return m_state; }
    QCoro::Task<std::optional<PagingData<int>>> loadData(PagingParams p) override {
        ++loads;
        if (failing.count(p.offset))
            co_return std::nullopt;
        PagingData<int> page;
        page.total = total;
        std::vector<int> list;
        // offset is a page number, not an item index. Page 3 of ten with a total of 25 runs from
        // 21 to min(25, 30), five numbers; with a total of 0 the loop never runs.
        for (qint64 n = (p.offset - 1) * p.limit + 1; n <= std::min(total, p.offset * p.limit); ++n)
            list.push_back(int(n));
        // Set even when empty: an empty list means no data, while nullopt above means failure.
        page.list = std::move(list);
        co_return page;
    }

private:
    PagingState<int> m_state;
};

// The fixed height of 40 is what the item counts and offsets in longListsCreateOnlyVisibleItems
// rest on.
QWidget* numberItem(const int& n, int) {
    auto* l = new QLabel(QString::number(n));
    l->setFixedHeight(40);
    return l;
}

using View = UiRefreshPagingView<int, NumbersLogic>;

// logic points into what Get owns, so it must not be used once cleanup() has run.
struct Bound {
    NumbersLogic* logic;
    View* view;
};

// The controller is registered before the widget is built, and both get the same tag, which ties
// them together. total and failing are set before any load can read them.
Bound makeBound(const QString& tag, qint64 total, std::set<qint64> failing = {}) {
    auto& logic = Get::put<NumbersLogic>(std::make_unique<NumbersLogic>(), tag);
    logic.total = total;
    logic.failing = std::move(failing);
    RefreshListItemArgs<int> args;
    args.tag = tag;
    auto* w = buildRefreshListWidget<int, NumbersLogic>(numberItem, args);
    auto* view = dynamic_cast<View*>(w);
    view->resize(300, 400);
    view->show();
    return {&logic, view};
}

// Both ends are included: range(1, 10) holds ten numbers. It is empty when to is below from.
QList<int> range(int from, int to) {
    QList<int> l;
    for (int n = from; n <= to; ++n)
        l << n;
    return l;
}
} // namespace

// No widget is involved here: item heights come from lambdas, so the expected places depend on
// nothing but the parameters.
class TstLazyLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gridCellsFollowCountSpacingAndRatio() {
        LazyLayout l;
        LazyLayoutParams p;
        p.kind = LazyLayoutParams::Kind::grid;
        p.crossAxisCount = 3;
        p.crossAxisSpacing = 10;
        p.mainAxisSpacing = 5;
        p.childAspectRatio = 2;
        p.paddingCrossStart = p.paddingCrossEnd = 5;
        p.paddingMainStart = 7;
        l.setParams(p);
        l.setCrossExtent(330);
        l.setCount(7, false);
        // A cell is (330 - 5 - 5 - 2 * 10) / 3 = 100 wide and, at ratio 2, 50 high. Item 4 sits in
        // column 1 of row 1: x is 5 + 100 + 10 = 115, y is 7 + 50 + 5 = 62.
        QCOMPARE(l.itemRect(0), QRectF(5, 7, 100, 50));
        QCOMPARE(l.itemRect(4), QRectF(115, 62, 100, 50));
        // Seven items need three rows, the last holding just item 6, with two gaps between them.
        QCOMPARE(l.extent(), 7 + 3 * 50 + 2 * 5.0);
        // rows 1 and 2 meet the window
        QCOMPARE(l.itemsIn(70, 120), (std::vector<int>{3, 4, 5, 6}));
        // an open-ended window over a grid not laid out yet (no width) still holds every item
        l.setCrossExtent(0);
        // A row number worked out from such an end would not fit in an int, so the window has to
        // be limited to the items there are.
        QCOMPARE(l.itemsIn(0, std::numeric_limits<double>::max()).size(), size_t(7));
    }

    void waterfallPutsEachItemUnderTheShortestColumn() {
        LazyLayout l;
        LazyLayoutParams p;
        p.kind = LazyLayoutParams::Kind::waterfall;
        p.crossAxisCount = 2;
        p.mainAxisSpacing = 10;
        l.setParams(p);
        // Item 0 takes the left column, so items 1 to 3 stack on the right with gaps of 10: tops
        // 0, 40 and 80, ending at 130. The next free top is then 110 on the left against 140 on
        // the right.
        const double heights[] = {100, 30, 30, 50, 20};
        l.setMeasure([&](int i, double) { return heights[i]; });
        l.setCrossExtent(200);
        l.setCount(5, false);
        // columns: left 100 | right 30, 30, 50 -> the fifth goes left (110 < 130+...)
        QCOMPARE(l.itemRect(1).topLeft(), QPointF(100, 0));
        QCOMPARE(l.itemRect(2).topLeft(), QPointF(100, 40));
        QCOMPARE(l.itemRect(3).topLeft(), QPointF(100, 80));
        QCOMPARE(l.itemRect(4).topLeft(), QPointF(0, 110));
    }

    void waterfallWindowHoldsExactlyTheItemsThatMeetIt() {
        // uneven heights (a few very tall, some empty) in three columns: every window asked for
        // holds just the items whose boxes meet it, in index order
        LazyLayout l;
        LazyLayoutParams p;
        p.kind = LazyLayoutParams::Kind::waterfall;
        p.crossAxisCount = 3;
        p.mainAxisSpacing = 7;
        p.paddingMainStart = 5;
        l.setParams(p);
        // Multiples of 17 are tested first, so item 187, also a multiple of 11, is 900 high and
        // not 0. The remaining items are 20 to 169 high; item 1 gets 57.
        auto height = [](int i) { return i % 17 == 0 ? 900.0 : i % 11 == 0 ? 0.0 : 20.0 + (i * 37) % 150; };
        l.setMeasure([&](int i, double) { return height(i); });
        l.setCrossExtent(300);
        l.setCount(400, false);
        // measured as far as the windows reach, as while scrolling; items not measured yet lie
        // past the window
        for (double from = 0; from < l.extent(); from += 233) {
            // A window of 1 can fall into a gap of 7 or inside one tall item, while 1500 is more
            // than the tallest item.
            for (double extent : {1.0, 120.0, 1500.0}) {
                // Must run before measuredCount() is read below, because asking for a window is
                // what gets items measured.
                const std::vector<int> got = l.itemsIn(from, from + extent);
                std::vector<int> want;
                for (int i = 0; i < l.measuredCount(); ++i) {
                    const QRectF r = l.itemRect(i);
                    // Both comparisons are strict: a box that merely touches an edge of the window
                    // is out, but one of height 0 strictly inside it counts.
                    if (r.bottom() > from && r.top() < from + extent)
                        want.push_back(i);
                }
                QCOMPARE(got, want);
            }
        }
    }

    void listMeasuresOnlyAsFarAsAsked() {
        LazyLayout l;
        int measured = 0;
        l.setMeasure(
            [&](int, double) {
                ++measured;
                // Together with the separator of 10 below, each item takes 60.
                return 50.0;
            },
            [](int, double) { return 10.0; });
        l.setCrossExtent(300);
        l.setCount(10000, false);
        const std::vector<int> first = l.itemsIn(0, 400);
        QCOMPARE(first.front(), 0);
        QCOMPARE(first.back(), 6); // tops 0, 60, ... 360
        // Seven items meet the window, the next top being 420; the limit leaves room for one
        // measured beyond it.
        QVERIFY(measured <= 8);
        // the unmeasured rest is estimated from the average item and gap
        QCOMPARE(l.extent(), 10000 * 60.0);
        QCOMPARE(l.separatorRect(0), QRectF(0, 50, 300, 10));
        // an appended page keeps what was measured; the old last item gets its gap
        l.setCount(3, false);
        // The window reaches past all three items, so they are all measured: tops 0, 60 and 120,
        // the last ending at 170 with no gap after it.
        l.itemsIn(0, 1000);
        QCOMPARE(l.separatorRect(2), QRectF());
        // true marks the new count as an append, where the calls with false start a list anew.
        l.setCount(5, true);
        QCOMPARE(l.separatorRect(2), QRectF(0, 170, 300, 10));
        QCOMPARE(l.itemRect(3).top(), 180.0);
    }
};

// Works on real widgets with simulated mouse and wheel input. What arrives through the event loop
// is polled with the QTRY macros; plain QCOMPARE stands where the result must be there at once.
class TstListBuilders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, so no controller is carried
    // over into the next.
    void cleanup() { Get::removeAll(); }

    void emptyViewScale_data() {
        QTest::addColumn<QSizeF>("space");
        QTest::addColumn<double>("scale");
        QTest::newRow("wide and large") << QSizeF(500, 200) << 1.0;
        QTest::newRow("wide and narrow") << QSizeF(300, 200) << 0.8;
        // A height of 400 falls short of 460 and shrinks the content to about 0.87; at 500 the
        // scale stays at 1 and does not grow beyond it.
        QTest::newRow("tall and low") << QSizeF(300, 400) << 400.0 / 460;
        QTest::newRow("tall and high") << QSizeF(300, 500) << 1.0;
    }
    void emptyViewScale() {
        QFETCH(QSizeF, space);
        QFETCH(double, scale);
        QCOMPARE(EmptyPageContent::scaleFor(space), scale);
        UiEmptyComponent v(EmptyPageType::noData);
        v.resize(space.toSize());
        // The widget must reach the same scale from its own size as the static function does from
        // the bare numbers.
        QCOMPARE(v.scale(), scale);
    }

    void emptyViewTexts_data() {
        QTest::addColumn<EmptyPageType>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("button");
        QTest::newRow("loading") << EmptyPageType::none << "正在加载" << false;
        QTest::newRow("no data") << EmptyPageType::noData << "暂无数据" << false;
        QTest::newRow("failed") << EmptyPageType::fail << "加载失败,点击重试" << true;
        QTest::newRow("no permission") << EmptyPageType::noPermission << "暂无查看权限" << false;
    }
    void emptyViewTexts() {
        QFETCH(EmptyPageType, type);
        QFETCH(QString, text);
        QFETCH(bool, button);
        int retries = 0;
        // The retry callback is passed for every type, so a missing button is due to the type and
        // not to a missing callback.
        UiEmptyComponent v(type, [&] { ++retries; });
        v.resize(400, 600);
        v.show();
        QCOMPARE(v.text(), text);
        QCOMPARE(!v.buttonRect().isEmpty(), button);
        if (button) {
            // buttonRect() is in the view's own coordinates, so the click is sent to the view
            // itself.
            QTest::mouseClick(&v, Qt::LeftButton, {}, v.buttonRect().center().toPoint());
            QCOMPARE(retries, 1);
        }
    }

    void pagedListGoesThroughItsStates() {
        Bound b = makeBound("states", 25, {1});
        // before the first load: the spinner
        QVERIFY(b.view->emptyView());
        QCOMPARE(b.view->emptyView()->type(), EmptyPageType::none);
        // a failed first page: the failure view, never a spinner forever
        testkit::waitFor(b.logic->refreshData());
        QVERIFY(b.view->emptyView());
        QCOMPARE(b.view->emptyView()->type(), EmptyPageType::fail);
    }

    void retryFromTheFailureViewLoadsTheList() {
        Bound b = makeBound("retry", 25, {1});
        testkit::waitFor(b.logic->refreshData());
        UiEmptyComponent* fail = b.view->emptyView();
        QVERIFY(fail && fail->type() == EmptyPageType::fail);
        // Cleared before the click, since the click may start the load right away.
        b.logic->failing.clear();
        QTest::mouseClick(fail, Qt::LeftButton, {}, fail->buttonRect().center().toPoint());
        // The click hands back no task to wait on, unlike refreshData(), so the result is polled.
        QTRY_VERIFY(b.view->itemsView());
        QCOMPARE(b.logic->s().list.value(), range(1, 10));
        QCOMPARE(b.view->itemsView()->count(), 10);
    }

    void emptyFirstPageShowsTheEmptyView() {
        // With a total of 0 the load succeeds with an empty list, which must read as no data and
        // not as a failure.
        Bound b = makeBound("empty", 0);
        testkit::waitFor(b.logic->refreshData());
        QVERIFY(b.view->emptyView());
        QCOMPARE(b.view->emptyView()->type(), EmptyPageType::noData);
    }

    void failedRefreshWithItemsKeepsTheList() {
        Bound b = makeBound("keep", 25);
        testkit::waitFor(b.logic->refreshData());
        QVERIFY(b.view->itemsView());
        // a later page fails: status stays, items stay, the footer offers the retry
        b.logic->failing = {2};
        testkit::waitFor(b.logic->loadMoreData());
        QVERIFY(b.view->itemsView());
        QCOMPARE(b.view->itemsView()->count(), 10);
        auto* footer = static_cast<UiLoadFooter*>(b.view->itemsView()->footer());
        QCOMPARE(footer->mode(), UiLoadFooter::Mode::failed);
        b.logic->failing.clear();
        QTest::mouseClick(footer, Qt::LeftButton, {}, footer->rect().center());
        // Twenty shows that the retry asked for page 2 again. Had it gone on to page 3, five items
        // would have come and the count would be 15.
        QTRY_COMPARE(b.view->itemsView()->count(), 20);
        // a paged list whose state is fail but holds items is shown as a list
        b.logic->s().status = EmptyPageType::fail;
        // Writing to the state notifies nobody; update() with the refresh id makes the view read
        // it again.
        b.logic->update({b.logic->s().refreshId});
        QVERIFY(b.view->itemsView());
    }

    void scrollingNearTheEndLoadsTheNextPage() {
        Bound b = makeBound("more", 25);
        testkit::waitFor(b.logic->refreshData());
        UiLazyItemsView* list = b.view->itemsView();
        QVERIFY(list);
        QCOMPARE(list->count(), 10);
        // The test never calls loadMoreData() here: reaching the end has to start the load by
        // itself.
        list->scrollTo(list->maxOffset());
        QTRY_COMPARE(b.logic->s().list.value().size(), 20);
        QTRY_COMPARE(list->count(), 20);
        // maxOffset() is asked for again because the second page made the content longer.
        list->scrollTo(list->maxOffset());
        QTRY_COMPARE(list->count(), 25);
        // Checks order as well as count: a page loaded twice or added out of turn would show up
        // here.
        QCOMPARE(b.logic->s().list.value(), range(1, 25));
    }

    void longListsCreateOnlyVisibleItems() {
        QList<int> many = range(1, 5000);
        ListViewArgs<int> args;
        auto* w = buildListView<int>(many, numberItem, args);
        auto* view = qobject_cast<UiLazyItemsView*>(w);
        QVERIFY(view);
        view->resize(300, 400);
        view->show();
        // a viewport of 400 plus one viewport of cache on either side, 40 per item
        QVERIFY(view->liveItemCount() <= 25);
        view->scrollTo(40 * 2500);
        QVERIFY(view->liveItemCount() <= 35);
        // Offset 100000 is the top of item 2500, and the numbers start at 1, so its label reads
        // 2501. No events are processed in between: scrollTo() must create the items before it
        // returns.
        QVERIFY(view->liveIndexes().contains(2500));
        QCOMPARE(static_cast<QLabel*>(view->itemWidget(2500))->text(), QStringLiteral("2501"));
        delete view;
    }

    void scrolledWindowShowsWhatAFreshPaintShows_data() {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("floating");
        // An invalid colour makes the test skip setBackground().
        QTest::newRow("transparent") << QColor() << false;
        QTest::newRow("opaque") << QColor(Qt::white) << false;
        QTest::newRow("opaque, a badge floating over the items") << QColor(Qt::white) << true;
    }
    void scrolledWindowShowsWhatAFreshPaintShows() {
        // a waterfall of coloured boxes of several heights, scrolled down and back in uneven steps:
        // the window's backing store (moved parts and repainted strips) equals a fresh paint, and
        // a floating badge stays where it was put, over the items
        QFETCH(QColor, background);
        QFETCH(bool, floating);
        QList<int> many = range(0, 299);
        GridViewArgs<int> args;
        args.isWaterfall = true;
        args.mainAxisSpacing = 6;
        args.padding = QMarginsF(8, 4, 8, 8);
        auto* w = buildGridView<int>(
            3, 6, many,
            [](const int& n, int) -> QWidget* {
                auto* box = new QLabel(QString::number(n));
                box->setAutoFillBackground(true);
                QPalette pal = box->palette();
                // Neighbours get hues 47 degrees apart, so an item drawn in the wrong place
                // changes the picture.
                pal.setColor(QPalette::Window, QColor::fromHsv(n * 47 % 360, 160, 230));
                box->setPalette(pal);
                // Heights cycle through 30, 47, 64 and 81; four heights over three columns keep
                // the columns uneven.
                box->setFixedHeight(30 + n % 4 * 17);
                return box;
            },
            args);
        auto* view = qobject_cast<UiLazyItemsView*>(w);
        QVERIFY(view);
        QWidget window;
        auto* col = new QVBoxLayout(&window);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(view);
        if (background.isValid())
            view->setBackground(background);
        window.resize(320, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Brings the window to rest before it is compared. The update request is sent so that
        // painting happens now, and deferred deletes are sent explicitly because processEvents()
        // does not handle them here; otherwise dropped items could still be around.
        auto settle = [&window] {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        QPointer<QLabel> badge;
        if (floating) {
            badge = new QLabel(QStringLiteral("1.50MB/1024.00MB"));
            badge->setAutoFillBackground(true);
            view->keepFloating(badge);
            badge->adjustSize();
            // Placed after keepFloating(), since the position is meant in the viewport's
            // coordinates.
            badge->move(view->viewport()->width() - badge->width() - 20, view->viewport()->height() - 60);
            badge->show();
        }
        const QPoint badgeAt = badge ? badge->pos() : QPoint();
        settle();
        // The offsets run 53, 106, 277, 286, 686, 763, 732, 482, 602, 538, 38. Small steps leave
        // most of the old picture in view, while 400 and -500 move by at least the window's full
        // height and leave none of it.
        const QList<int> steps{53, 53, 171, 9, 400, 77, -31, -250, 120, -64, -500};
        QHash<int, QPoint> placed; // each item's place in the content, the first time it is seen
        for (int step : steps) {
            view->scrollTo(view->offset() + step);
            settle();
            for (int i : view->liveIndexes()) {
                // Position in the viewport plus offset gives the place in the content: an item at
                // 100 with offset 53 belongs at 153 and must stand at 47 once the offset is 106.
                const QPoint at = view->itemWidget(i)->pos() + QPoint(0, int(view->offset()));
                // For an item not seen before, value() falls back to at and the check passes;
                // later rounds compare with the stored place, even if the widget was made anew.
                QCOMPARE(placed.value(i, at), at);
                placed.insert(i, at);
            }
            if (badge) {
                QCOMPARE(badge->pos(), badgeAt);
                // childAt() returns the topmost child at a point, so an item raised above the
                // badge would be found instead.
                const QWidget* top = view->viewport()->childAt(badgeAt + QPoint(2, 2));
                QCOMPARE(top, badge.data());
            }
            // grabWindow() takes what the window already shows, while grab() below paints all
            // widgets afresh. Both become RGB32 so that differing formats or alpha do not count as
            // a difference.
            const QImage shown =
                window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
            const QImage fresh = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(shown.size(), fresh.size());
            QVERIFY2(shown == fresh,
                     qPrintable(QStringLiteral("after a step of %1 to %2").arg(step).arg(view->offset())));
        }
    }

    void pullToRefreshNeedsTheTriggerDistance() {
        Bound b = makeBound("pull", 25);
        testkit::waitFor(b.logic->refreshData());
        // The first refresh has already raised the counter, so only the difference matters.
        const int before = b.logic->loads;
        UiRefreshFrame* frame = b.view->frame();
        // One unit short of the trigger: release() must drop the header back to 0 without a load.
        frame->pullTo(W(30) - 1);
        QCOMPARE(frame->headerText(), QStringLiteral("下拉刷新"));
        frame->release();
        QCOMPARE(b.logic->loads, before);
        QCOMPARE(frame->pullDistance(), 0.0);
        frame->pullTo(W(30));
        QCOMPARE(frame->headerText(), QStringLiteral("松开刷新"));
        frame->release();
        // Read with no wait, so release() has to start the load before it returns; only its
        // completion needs the event loop.
        QCOMPARE(b.logic->loads, before + 1);
        QTRY_COMPARE(frame->headerState(), UiRefreshFrame::HeaderState::completed);
        // The completed state has to end on its own, as nothing here dismisses it.
        QTRY_COMPARE_WITH_TIMEOUT(frame->headerState(), UiRefreshFrame::HeaderState::idle, 2000);
    }

    void wheelAtTheTopPullsTheHeader() {
        Bound b = makeBound("wheel", 25);
        testkit::waitFor(b.logic->refreshData());
        const int before = b.logic->loads;
        QWidget* vp = b.view->itemsView()->viewport();
        for (int i = 0; i < 4; ++i) {
            // One wheel notch upwards, with no scroll phase, as from an ordinary mouse.
            QWheelEvent we(QPointF(10, 10), vp->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, 120),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(vp, &we);
        }
        QVERIFY(b.view->frame()->pullDistance() >= W(30));
        // Such a wheel reports no end of the gesture and the test never calls release(), so the
        // frame has to let go by itself.
        QTRY_COMPARE(b.logic->loads, before + 1);
    }

    void builderEdgeCases() {
        // an empty list with showEmpty off is an empty list, not the empty view
        ListViewArgs<int> noEmpty;
        noEmpty.showEmpty = false;
        std::unique_ptr<QWidget> a(buildListView<int>({}, numberItem, noEmpty));
        QVERIFY(qobject_cast<UiLazyItemsView*>(a.get()));

        // wrap wins over waterfall; a repeated item is built with the index of the first
        QList<std::pair<QString, int>> built;
        GridViewArgs<QString> both;
        both.isWrap = true;
        both.isWaterfall = true;
        std::unique_ptr<QWidget> b(buildGridView<QString>(
            3, 4, {"a", "b", "a"},
            [&](const QString& s, int i) -> QWidget* {
                built.append({s, i});
                return new QLabel(s);
            },
            both));
        QVERIFY(qobject_cast<QScrollArea*>(b.get()));
        // Complete without the widget being shown, so the wrap layout builds its items up front,
        // unlike the lazy view.
        QCOMPARE(built, (QList<std::pair<QString, int>>{{"a", 0}, {"b", 1}, {"a", 0}}));

        // grid items show the hand only when they can be tapped
        for (bool clickable : {false, true}) {
            GridViewArgs<int> g;
            // Declared before w, so the callbacks that hold it by reference are gone before it is.
            int tapped = -1;
            if (clickable)
                g.onItemClick = [&](const int&, int i) { tapped = i; };
            std::unique_ptr<QWidget> w(buildGridView<int>(2, 0, range(1, 4), numberItem, g));
            auto* view = qobject_cast<UiLazyItemsView*>(w.get());
            view->resize(200, 300);
            view->show();
            QWidget* item = view->itemWidget(3);
            QVERIFY(item);
            QCOMPARE(item->cursor().shape(), clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
            QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(5, 5));
            QCOMPARE(tapped, clickable ? 3 : -1);
            // a page appended sets the tap again; a list that drops its tap drops the hand
            view->setOnItemClick([&](int i) { tapped = -i; }, true);
            QCOMPARE(item->cursor().shape(), Qt::PointingHandCursor);
            view->setOnItemClick({}, true);
            QCOMPARE(item->cursor().shape(), Qt::ArrowCursor);
        }
    }
};

// Both classes use Q_OBJECT inside a .cpp file, so the moc output is included at the end, after
// the classes it refers to.
MIVORA_TEST(TstLazyLayout)
MIVORA_TEST(TstListBuilders)
#include "tst_list_builders.moc"
