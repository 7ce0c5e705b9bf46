#pragma once
// Base of every controller of a list loaded page by page. A subclass supplies its state and
// loadData(); the base does the first load, refresh, load more, retry, the page arithmetic and
// the empty/failure states, and rebuilds the list under the state's refreshId.
#include "common/base/logic.h"
#include "common/base/rx.h"
#include "common/base/task_guard.h"
#include "model/common/paging_data.h"
#include "model/common/paging_params.h"
#include "res/screen_util.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <iterator>
#include <optional>

// The state of a list; selects its loading, item, empty, failure or no-permission view.
enum class EmptyPageType { none, normal, noData, fail, noPermission };

// Where the list view stands; the view writes it on every scroll, the controller watches it.
struct ScrollMetrics {
    double offset = 0;
    double maxExtent = 0;
    bool operator==(const ScrollMetrics&) const = default;
};

// The footer of a paged list: idle, loading the next page, nothing more, or a failed page that
// the user can load again (the footer's action calls loadMoreData()).
enum class LoadStatus { idle, loading, noMore, failed };

// What the pull-to-refresh frame and the list footer show.
struct RefreshController {
    Rx<bool> refreshing;
    Rx<LoadStatus> footer;

    void refreshCompleted() { refreshing = false; }
    void loadComplete() { footer = LoadStatus::idle; }
    void loadNoData() { footer = LoadStatus::noMore; }
    void loadFailed() { footer = LoadStatus::failed; }
};

template <class T> struct PagingState {
    EmptyPageType status = EmptyPageType::none;
    qint64 pageIndex = 1; // the page to load next, from 1
    bool hasMore = true;
    QString refreshId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Rx<QList<T>> list;
    Rx<ScrollMetrics> scrollController;
    Qt::Orientation scrollDirection = Qt::Vertical;

    virtual ~PagingState() = default;
};

template <class T, class S = PagingState<T>> class PagingController : public Logic {
public:
    static constexpr int kFirstLoadDelayMs = 150;
    static constexpr double kLoadMoreDistance = 200; // design pixels before the end
    // The most items a list makes room for ahead of its pages.
    static constexpr qint64 kReservedItems = 2000;

    using Logic::Logic;

    RefreshController refreshController;

    S& pagingState() { return state(); }

    void onInit() override {
        Logic::onInit();
        m_scrollListener = state().scrollController.listen(this, [this] { scrollEnd(); });
    }
    void onReady() override {
        Logic::onReady();
        QTimer::singleShot(kFirstLoadDelayMs, this,
                           [this] { startDetached(refreshData(), QStringLiteral("first page load")); });
    }
    void onClose() override {
        QObject::disconnect(m_scrollListener);
        ++m_generation; // loads still under way change nothing any more
        Logic::onClose();
    }

    void initPaging() {
        S& s = state();
        s.pageIndex = 1;
        s.hasMore = true;
        s.list = QList<T>{};
    }

    // The pull-to-refresh action. Loads started before it are dropped when they come back.
    QCoro::Task<void> refreshData() {
        ++m_generation;
        const quint64 generation = m_generation;
        QPointer<PagingController> self(this);
        initPaging();
        refreshController.refreshing = true;
        co_await loadPage();
        if (self && generation == m_generation)
            refreshController.refreshCompleted();
    }

    // The next page; also the footer's action after a failed page. One load at a time, and none
    // once the list is complete (pageIndex then names the last page, which would come twice).
    QCoro::Task<void> loadMoreData() {
        if (m_loading || !state().hasMore)
            co_return;
        co_await loadPage();
    }

    // The failure view's action: back to page 1 with the loading view.
    QCoro::Task<void> retryLoadData() {
        ++m_generation;
        initPaging();
        state().status = EmptyPageType::none;
        update({state().refreshId});
        co_await loadPage();
    }

    void scrollEnd() {
        const S& s = state();
        const ScrollMetrics& m = s.scrollController.value();
        if (m.maxExtent - m.offset >= W(kLoadMoreDistance) || !s.hasMore || m_loading)
            return;
        // A failed page waits for the footer's action rather than retrying on every scroll.
        if (refreshController.footer.value() == LoadStatus::failed)
            return;
        refreshController.footer = LoadStatus::loading;
        startDetached(loadMoreData(), QStringLiteral("next page load"));
    }

    bool isLoading() const { return m_loading; }

protected:
    // Opt-in for lists whose service answers an empty tag without a reply or without "list":
    // page 1 then shows as an empty page (status noData), never as a failure.
    void setMissingFirstPageIsEmpty(bool on) { m_missingFirstPageIsEmpty = on; }

    // The subclass's own state, created in its constructor.
    virtual S& state() = 0;
    // One page; nullopt means the load failed.
    virtual QCoro::Task<std::optional<PagingData<T>>> loadData(PagingParams params) = 0;

    // Loads state().pageIndex and applies it. A load that failed or was overtaken by a refresh, a
    // retry or the close of the controller changes nothing.
    QCoro::Task<void> loadPage() {
        QPointer<PagingController> self(this);
        const quint64 generation = m_generation;
        const PagingParams request = PagingParams::create(state().pageIndex);
        m_loading = true;
        // Clears the flag also when loadData throws (the error goes on to the caller).
        struct Done {
            QPointer<PagingController> self;
            quint64 generation;
            ~Done() {
                if (self && generation == self->m_generation)
                    self->m_loading = false;
            }
        } done{self, generation};

        std::optional<PagingData<T>> result = co_await loadData(request);
        if (!self || generation != m_generation)
            co_return;

        std::optional<QList<T>> items;
        if (result && result->ok() && result->list)
            items = QList<T>(std::make_move_iterator(result->list->begin()),
                             std::make_move_iterator(result->list->end()));
        else if (m_missingFirstPageIsEmpty && request.offset == 1)
            items = QList<T>{};

        S& s = state();
        if (items && !items->isEmpty()) {
            // room for the whole list as the reply counts it (within reason), so the pages that
            // follow append without moving the items already there
            const qint64 total = result && result->total ? *result->total : 0;
            const qsizetype room = qsizetype(std::min<qint64>(total, kReservedItems));
            if (request.offset == 1) {
                if (room > items->size())
                    items->reserve(room);
                s.list = std::move(*items);
            } else {
                // in place, and the page moved in: the views keep lists of their own, so nothing
                // is copied
                s.list.modify([&items, room](QList<T>& all) {
                    if (room > all.size() + items->size() && all.capacity() < room)
                        all.reserve(room);
                    all.append(std::move(*items));
                });
            }
            s.pageIndex += 1;
            s.status = EmptyPageType::normal;
        } else if (items && s.pageIndex == 1) {
            s.status = EmptyPageType::noData;
        } else if (!items && s.pageIndex == 1) {
            s.status = EmptyPageType::fail;
        }

        if (!items && request.offset > 1) {
            // A later page failed: the items stay, and the same page can be asked for again.
            refreshController.loadFailed();
        } else {
            const qint64 total = result && result->ok() && result->total ? *result->total : 0;
            s.hasMore = s.list.value().size() < total;
            if (!s.hasMore)
                s.pageIndex -= 1;
            if (s.hasMore)
                refreshController.loadComplete();
            else
                refreshController.loadNoData();
        }
        update({s.refreshId});
    }

private:
    quint64 m_generation = 0;
    bool m_loading = false;
    bool m_missingFirstPageIsEmpty = false;
    QMetaObject::Connection m_scrollListener;
};
