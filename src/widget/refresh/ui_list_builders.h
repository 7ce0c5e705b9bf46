#pragma once
// The builders every list of the application is made with: plain lists and grids (or the empty
// view when there is nothing to show), and the same bound to a paged list controller found by
// type and tag, with pull to refresh, loading the next page near the end and the empty views.
#include "common/base/get.h"
#include "common/base/paging_controller.h"
#include "widget/extend_wrap/custom_wrap.h"
#include "widget/refresh/ui_empty_component.h"
#include "widget/refresh/ui_lazy_items_view.h"
#include "widget/refresh/ui_refresh_frame.h"

#include <QDebug>
#include <QMarginsF>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>

enum class ScrollPhysics { platform, bouncing, never };

template <class T> using ItemBuilder = std::function<QWidget*(const T& item, int index)>;
template <class T> using ItemClick = std::function<void(const T& item, int index)>;
// The gap after an item; nullptr for none.
template <class T> using SeparatorBuilder = std::function<QWidget*(const T& item, int index)>;

template <class T> struct ListViewArgs {
    std::optional<double> cacheExtent;
    EmptyPageType emptyPageType = EmptyPageType::noData;
    ItemClick<T> onItemClick;
    QMarginsF padding;
    ScrollPhysics physics = ScrollPhysics::platform;
    std::function<void()> retryLoadData;
    Rx<ScrollMetrics>* scrollController = nullptr;
    Qt::Orientation scrollDirection = Qt::Vertical;
    SeparatorBuilder<T> separatorBuilder;
    bool showEmpty = true;
    bool shrinkWrap = false;
};

template <class T> struct GridViewArgs {
    double childAspectRatio = 1;
    EmptyPageType emptyPageType = EmptyPageType::noData;
    bool isWaterfall = false;
    bool isWrap = false;
    double mainAxisSpacing = 0;
    ItemClick<T> onItemClick;
    QMarginsF padding;
    ScrollPhysics physics = ScrollPhysics::platform;
    std::function<void()> retryLoadData;
    Rx<ScrollMetrics>* scrollController = nullptr;
    bool showEmpty = true;
    bool shrinkWrap = false;
};

struct RefreshListArgs {
    std::optional<double> cacheExtent;
    QMarginsF padding;
    ScrollPhysics physics = ScrollPhysics::platform;
    QString tag;
};

template <class T> struct RefreshListItemArgs : RefreshListArgs {
    ItemClick<T> onItemClick;
    SeparatorBuilder<T> separatorBuilder;
};

template <class T> struct RefreshGridArgs {
    double childAspectRatio = 1;
    int crossAxisCount = 1;
    bool enablePullDown = true;
    bool isWaterfall = false;
    bool isWrap = false;
    ItemClick<T> onItemClick;
    QMarginsF padding;
    ScrollPhysics physics = ScrollPhysics::platform;
    bool showEmpty = true;
    QString tag;
};

namespace list_builders {

inline LazyLayoutParams paddingOf(LazyLayoutParams p, const QMarginsF& m, Qt::Orientation dir) {
    if (dir == Qt::Vertical) {
        p.paddingMainStart = m.top();
        p.paddingMainEnd = m.bottom();
        p.paddingCrossStart = m.left();
        p.paddingCrossEnd = m.right();
    } else {
        p.paddingMainStart = m.left();
        p.paddingMainEnd = m.right();
        p.paddingCrossStart = m.top();
        p.paddingCrossEnd = m.bottom();
    }
    return p;
}

inline void bindScroll(UiLazyItemsView* view, Rx<ScrollMetrics>* controller, QPointer<QObject> owner = {}) {
    if (!controller)
        return;
    const bool guarded = !owner.isNull();
    view->setOnScroll([controller, owner, guarded](double offset, double maxExtent) {
        if (guarded && !owner)
            return;
        const ScrollMetrics m{offset, maxExtent};
        if (controller->value() == m)
            controller->refresh(); // the list changed under an unmoved view
        else
            controller->set(m);
    });
}

// The items of a list the caller shares with the view (the view reads it as it is when an item is
// made or tapped) into an existing view, so a rebuild keeps the scroll position.
template <class T>
void fillViewShared(UiLazyItemsView* view, std::shared_ptr<const QList<T>> items, ItemBuilder<T> itemBuilder,
                    ItemClick<T> onItemClick, SeparatorBuilder<T> separatorBuilder, bool keepMeasured,
                    bool handCursor) {
    UiLazyItemsView::Factory sep;
    if (separatorBuilder)
        sep = [items, separatorBuilder](int i) -> QWidget* { return separatorBuilder(items->at(i), i); };
    view->setItems(
        static_cast<int>(items->size()),
        [items, itemBuilder](int i) -> QWidget* { return itemBuilder(items->at(i), i); }, sep, keepMeasured);
    if (onItemClick)
        view->setOnItemClick([items, onItemClick](int i) { onItemClick(items->at(i), i); }, handCursor);
    else
        view->setOnItemClick({}, false);
}

// The list's items into an existing view (so a rebuild keeps the scroll position).
template <class T>
void fillView(UiLazyItemsView* view, const QList<T>& list, ItemBuilder<T> itemBuilder,
              ItemClick<T> onItemClick, SeparatorBuilder<T> separatorBuilder, bool keepMeasured,
              bool handCursor) {
    fillViewShared<T>(view, std::make_shared<const QList<T>>(list), std::move(itemBuilder),
                      std::move(onItemClick), std::move(separatorBuilder), keepMeasured, handCursor);
}

inline UiLazyItemsView* makeListView(const std::optional<double>& cacheExtent, const QMarginsF& padding,
                                     ScrollPhysics physics, Qt::Orientation direction, bool shrinkWrap) {
    UiLazyItemsView::Options o;
    o.layout = paddingOf(LazyLayoutParams{}, padding, direction);
    o.direction = direction;
    o.cacheExtent = cacheExtent;
    o.scrollable = physics != ScrollPhysics::never;
    o.shrinkWrap = shrinkWrap;
    return new UiLazyItemsView(o);
}

template <class T>
UiLazyItemsView* makeGridView(int crossAxisCount, double crossAxisSpacing, const GridViewArgs<T>& a) {
    LazyLayoutParams p;
    p.kind = a.isWaterfall ? LazyLayoutParams::Kind::waterfall : LazyLayoutParams::Kind::grid;
    p.crossAxisCount = crossAxisCount;
    p.crossAxisSpacing = crossAxisSpacing;
    p.mainAxisSpacing = a.mainAxisSpacing;
    p.childAspectRatio = a.childAspectRatio;
    UiLazyItemsView::Options o;
    o.layout = paddingOf(p, a.padding, Qt::Vertical);
    o.scrollable = a.physics != ScrollPhysics::never;
    o.shrinkWrap = a.shrinkWrap && !a.isWaterfall;
    return new UiLazyItemsView(o);
}

// The flowing layout: every item built at once (it serves short lists). An item's index is the
// position of the first equal item of the list.
template <class T>
QWidget* makeWrap(const QList<T>& list, ItemBuilder<T> itemBuilder, double spacing, double runSpacing,
                  const QMarginsF& padding, ScrollPhysics physics, Rx<ScrollMetrics>* scrollController) {
    auto* content = new QWidget;
    auto* flow = new CustomWrap(std::nullopt, spacing, runSpacing);
    flow->setContentsMargins(qRound(padding.left()), qRound(padding.top()), qRound(padding.right()),
                             qRound(padding.bottom()));
    content->setLayout(flow);
    for (int i = 0; i < list.size(); ++i) {
        int index = i;
        if constexpr (std::equality_comparable<T>)
            index = static_cast<int>(list.indexOf(list.at(i)));
        if (QWidget* w = itemBuilder(list.at(i), index))
            flow->addWidget(w);
    }
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (physics == ScrollPhysics::never)
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    if (scrollController) {
        QScrollBar* bar = scroll->verticalScrollBar();
        auto report = [bar, scrollController] {
            scrollController->set(ScrollMetrics{double(bar->value()), double(bar->maximum())});
        };
        QObject::connect(bar, &QScrollBar::valueChanged, scroll, report);
        QObject::connect(bar, &QScrollBar::rangeChanged, scroll, report);
    }
    return scroll;
}

} // namespace list_builders

// A list of separated items along scrollDirection, or the empty view for an empty list.
template <class T>
QWidget* buildListView(const QList<T>& list, ItemBuilder<T> itemBuilder, ListViewArgs<T> args = {}) {
    if (list.isEmpty() && args.showEmpty)
        return new UiEmptyComponent(args.emptyPageType, args.retryLoadData);
    UiLazyItemsView* view = list_builders::makeListView(args.cacheExtent, args.padding, args.physics,
                                                        args.scrollDirection, args.shrinkWrap);
    list_builders::bindScroll(view, args.scrollController);
    list_builders::fillView<T>(view, list, itemBuilder, args.onItemClick, args.separatorBuilder, false,
                               false);
    return view;
}

// A grid (cells of one aspect ratio), a waterfall (items keep their heights in columns) or a wrap
// (items keep their sizes and flow into runs; it wins over the waterfall), or the empty view.
template <class T>
QWidget* buildGridView(int crossAxisCount, double crossAxisSpacing, const QList<T>& list,
                       ItemBuilder<T> itemBuilder, GridViewArgs<T> args = {}) {
    if (list.isEmpty() && args.showEmpty)
        return new UiEmptyComponent(args.emptyPageType, args.retryLoadData);
    if (args.isWrap)
        return list_builders::makeWrap<T>(list, itemBuilder, crossAxisSpacing, args.mainAxisSpacing,
                                          args.padding, args.physics, args.scrollController);
    UiLazyItemsView* view = list_builders::makeGridView<T>(crossAxisCount, crossAxisSpacing, args);
    list_builders::bindScroll(view, args.scrollController);
    list_builders::fillView<T>(view, list, itemBuilder, args.onItemClick, {}, false, true);
    return view;
}

// The pull-to-refresh frame around the control childBuilder returns.
inline UiRefreshFrame* buildRefreshWidget(std::function<QWidget*()> childBuilder, bool enablePullDown,
                                          std::function<void()> onLoading, std::function<void()> onRefresh,
                                          RefreshController* refreshController) {
    auto* frame =
        new UiRefreshFrame(enablePullDown, std::move(onLoading), std::move(onRefresh), refreshController);
    frame->setChild(childBuilder ? childBuilder() : nullptr);
    return frame;
}

// A list or grid over the paging state of the controller C registered under a tag. It follows
// the controller's updates under the state's refreshId and keeps its scroll position across them.
template <class T, class C> class UiRefreshPagingView : public QWidget {
public:
    enum class Kind { list, grid };
    struct Config {
        Kind kind = Kind::list;
        ItemBuilder<T> itemBuilder;
        ItemClick<T> onItemClick;
        SeparatorBuilder<T> separatorBuilder;
        std::optional<double> cacheExtent;
        QMarginsF padding;
        ScrollPhysics physics = ScrollPhysics::platform;
        bool enablePullDown = true;
        bool showEmpty = true;
        // grid
        int crossAxisCount = 1;
        double crossAxisSpacing = 0;
        double mainAxisSpacing = 0;
        double childAspectRatio = 1;
        bool isWaterfall = false;
        bool isWrap = false;
        // the colour behind the list, where the page under it is one plain colour (faster scrolling)
        QColor background;
    };

    UiRefreshPagingView(C* controller, Config config, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_controller(controller)
        , m_config(std::move(config)) {
        auto* layout = new QStackedLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        QPointer<C> c(controller);
        m_frame = buildRefreshWidget(
            nullptr, m_config.enablePullDown,
            [c] {
                if (c)
                    c->loadMoreData();
            },
            [c] {
                if (c)
                    c->refreshData();
            },
            &controller->refreshController);
        layout->addWidget(m_frame);
        QObject::connect(controller, &Logic::updated, this, [this](const QStringList& ids) {
            if (m_controller && (ids.isEmpty() || ids.contains(m_controller->pagingState().refreshId)))
                refresh();
        });
        controller->refreshController.footer.listen(this, [this] { updateFooter(); });
        if (m_config.kind == Kind::list)
            controller->pagingState().scrollDirection = Qt::Vertical;
        refresh();
    }

    UiRefreshFrame* frame() const { return m_frame; }
    UiLazyItemsView* itemsView() const { return qobject_cast<UiLazyItemsView*>(m_frame->child()); }
    UiEmptyComponent* emptyView() const { return qobject_cast<UiEmptyComponent*>(m_frame->child()); }
    int refreshCount() const { return m_refreshes; }

    void refresh() {
        if (!m_controller)
            return;
        ++m_refreshes;
        auto& s = m_controller->pagingState();
        const QList<T> list = s.list.value();
        if (list.isEmpty() && m_config.showEmpty) {
            m_shown->clear();
            auto* empty = emptyView();
            if (!empty || empty->type() != s.status) {
                QPointer<C> c(m_controller);
                m_frame->setChild(new UiEmptyComponent(s.status, [c] {
                    if (c)
                        c->retryLoadData();
                }));
            }
            return;
        }
        if (m_config.kind == Kind::grid && m_config.isWrap) {
            // the wrap builds everything at once; it is made again for every change
            m_frame->setChild(list_builders::makeWrap<T>(
                list, m_config.itemBuilder, m_config.crossAxisSpacing, m_config.mainAxisSpacing,
                m_config.padding, m_config.physics, &s.scrollController));
            *m_shown = list;
            return;
        }
        UiLazyItemsView* view = itemsView();
        bool keep = false;
        if (!view) {
            view = makeView();
            m_frame->setChild(view);
        } else if constexpr (std::equality_comparable<T>) {
            // an appended page keeps the items above it
            keep = list.size() >= m_shown->size() &&
                   std::equal(m_shown->cbegin(), m_shown->cend(), list.cbegin());
        }
        // The view keeps a list of its own and copies only an appended page into it: a list shared
        // with the controller would make the controller copy every item to append the next page.
        if (!keep) {
            *m_shown = list;
        } else if (list.size() > m_shown->size()) {
            // the room the controller made for the pages to come, so they append without a move
            if (m_shown->capacity() < list.capacity())
                m_shown->reserve(list.capacity());
            // copied once, straight into place (a slice first would copy, then move, every item)
            for (auto it = list.cbegin() + m_shown->size(); it != list.cend(); ++it)
                m_shown->append(*it);
        }
        list_builders::fillViewShared<T>(view, m_shown, m_config.itemBuilder, m_config.onItemClick,
                                         m_config.kind == Kind::list ? m_config.separatorBuilder
                                                                     : SeparatorBuilder<T>{},
                                         keep, m_config.kind == Kind::grid);
        updateFooter();
    }

private:
    UiLazyItemsView* makeView() {
        UiLazyItemsView* view = nullptr;
        if (m_config.kind == Kind::list) {
            view = list_builders::makeListView(m_config.cacheExtent, m_config.padding, m_config.physics,
                                               Qt::Vertical, false);
        } else {
            GridViewArgs<T> a;
            a.childAspectRatio = m_config.childAspectRatio;
            a.isWaterfall = m_config.isWaterfall;
            a.mainAxisSpacing = m_config.mainAxisSpacing;
            a.padding = m_config.padding;
            a.physics = m_config.physics;
            view = list_builders::makeGridView<T>(m_config.crossAxisCount, m_config.crossAxisSpacing, a);
        }
        if (m_config.background.isValid())
            view->setBackground(m_config.background);
        list_builders::bindScroll(view, &m_controller->pagingState().scrollController, m_controller.data());
        QPointer<UiRefreshFrame> frame(m_frame);
        view->setFooter(new UiLoadFooter([frame] {
            if (frame)
                frame->loadMore();
        }));
        return view;
    }

    void updateFooter() {
        auto* view = itemsView();
        if (!view || !m_controller)
            return;
        auto* footer = static_cast<UiLoadFooter*>(view->footer());
        if (!footer)
            return;
        const LoadStatus st = m_controller->refreshController.footer.value();
        const auto mode = st == LoadStatus::loading  ? UiLoadFooter::Mode::loading
                          : st == LoadStatus::failed ? UiLoadFooter::Mode::failed
                                                     : UiLoadFooter::Mode::hidden;
        if (footer->mode() != mode) {
            footer->setMode(mode);
            view->footerChanged();
        }
    }

    QPointer<C> m_controller;
    Config m_config;
    UiRefreshFrame* m_frame = nullptr;
    // what the items view shows; its factories read it, so it lives as long as they do
    std::shared_ptr<QList<T>> m_shown = std::make_shared<QList<T>>();
    int m_refreshes = 0;
};

namespace list_builders {
template <class C> C* findController(const QString& tag) {
    C* c = Get::find<C>(tag);
    if (!c)
        qWarning() << "list builder: no controller registered for" << typeid(C).name() << "tag" << tag;
    return c;
}
} // namespace list_builders

// A refreshable list over the paging state of the controller C registered under args.tag.
template <class T, class C>
QWidget* buildRefreshListWidget(ItemBuilder<T> itemBuilder, RefreshListItemArgs<T> args = {}) {
    C* c = list_builders::findController<C>(args.tag);
    if (!c)
        return new QWidget;
    typename UiRefreshPagingView<T, C>::Config cfg;
    cfg.kind = UiRefreshPagingView<T, C>::Kind::list;
    cfg.itemBuilder = std::move(itemBuilder);
    cfg.onItemClick = std::move(args.onItemClick);
    cfg.separatorBuilder = std::move(args.separatorBuilder);
    cfg.cacheExtent = args.cacheExtent;
    cfg.padding = args.padding;
    cfg.physics = args.physics;
    return new UiRefreshPagingView<T, C>(c, std::move(cfg));
}

// A refreshable grid, waterfall or wrap over the paging state of the controller C.
template <class T, class C>
QWidget* buildRefreshGridViewWidget(double crossAxisSpacing, ItemBuilder<T> itemBuilder,
                                    double mainAxisSpacing, RefreshGridArgs<T> args = {}) {
    C* c = list_builders::findController<C>(args.tag);
    if (!c)
        return new QWidget;
    typename UiRefreshPagingView<T, C>::Config cfg;
    cfg.kind = UiRefreshPagingView<T, C>::Kind::grid;
    cfg.itemBuilder = std::move(itemBuilder);
    cfg.onItemClick = std::move(args.onItemClick);
    cfg.padding = args.padding;
    cfg.physics = args.physics;
    cfg.enablePullDown = args.enablePullDown;
    cfg.showEmpty = args.showEmpty;
    cfg.crossAxisCount = args.crossAxisCount;
    cfg.crossAxisSpacing = crossAxisSpacing;
    cfg.mainAxisSpacing = mainAxisSpacing;
    cfg.childAspectRatio = args.childAspectRatio;
    cfg.isWaterfall = args.isWaterfall;
    cfg.isWrap = args.isWrap;
    return new UiRefreshPagingView<T, C>(c, std::move(cfg));
}
