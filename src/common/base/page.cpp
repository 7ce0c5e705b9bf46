/*
 * Fills a page's widgets from its controller's state, on first show and again after controller
 * updates or a change of the window's scale. Updates go through onUpdated() to refresh() for named
 * sections or rebuild() for the whole page; scale changes come through one shared throttle to
 * onMetrics(). Both paths end in fill(), which clears a host, runs its builder and sweeps out kept
 * widgets the builder no longer asked for. The m_kept table holds those widgets and the section
 * hosts, the latter with their builders.
 */
#include "common/base/page.h"

#include "common/base/host_rebuild.h"
#include "common/base/logic.h"
#include "res/screen_util.h"

#include <QElapsedTimer>
#include <QLayout>
#include <QTimer>

namespace {
// Hands the window's size changes on to pages: never inside the change itself, at most once
// per event-loop turn, at most once per Page::kMetricsGapMs while the size keeps changing, and
// always once after the last change (so the end of a resize is never missed).
class PageMetrics : public QObject {
    Q_OBJECT
public:
    static PageMetrics& instance() {
        static auto* m = new PageMetrics(&ScreenUtil::instance());
        return *m;
    }

Q_SIGNALS:
    void changed();

private:
    explicit PageMetrics(QObject* parent)
        : QObject(parent) {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_since.restart();
            Q_EMIT changed();
        });
        connect(&ScreenUtil::instance(), &ScreenUtil::metricsChanged, this, [this] {
            if (m_timer.isActive())
                return; // the pending delivery reads the newest size
            // The first change has no earlier delivery to keep away from, so it waits 0 ms, which
            // still means a later event-loop turn. After that the rest of the gap is waited out: a
            // change 20 ms after a delivery waits 30 ms, one after 80 ms gives -30, raised to 0.
            const qint64 wait = m_since.isValid() ? Page::kMetricsGapMs - m_since.elapsed() : 0;
            m_timer.start(static_cast<int>(std::max<qint64>(0, wait)));
        });
    }

    QTimer m_timer;
    QElapsedTimer m_since;
};
} // namespace

Page::Page(QWidget* parent)
    : QWidget(parent) {
    connect(&PageMetrics::instance(), &PageMetrics::changed, this, &Page::onMetrics);
}

void Page::setLogic(Logic* logic) {
    if (m_logic)
        disconnect(m_logic, nullptr, this, nullptr);
    m_logic = logic;
    if (m_logic)
        connect(m_logic, &Logic::updated, this, [this](const QStringList& ids) {
            // Before the first build there is nothing to refresh; showEvent() builds from the
            // state as it then stands.
            if (m_built)
                onUpdated(ids);
        });
}

void Page::onUpdated(const QStringList& ids) {
    if (ids.isEmpty())
        rebuild();
    else
        refresh(ids);
}

void Page::onMetrics() {
    if (!m_built || qFuzzyCompare(m_builtFactor, ScreenUtil::instance().factor()))
        return;
    if (!isVisible()) {
        m_metricsPending = true; // built again when it shows
        return;
    }
    onMetricsChanged();
}

bool Page::isKept(const QWidget* w) const {
    for (const Kept& k : m_kept)
        if (k.widget == w)
            return true;
    return false;
}

void Page::fill(QWidget* host, const std::function<void()>& build) {
    Get::Enter in(scope());
    // Qt refuses a second layout on a widget, so the old one must go before the builder sets its
    // own. Deleting it leaves the child widgets alive.
    delete host->layout();
    const auto children = host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : children) {
        if (isKept(w))
            continue;
        discardWidget(w);
    }
    // Only marks of widgets directly in this host are cleared, so refilling one section cannot
    // sweep out what another keeps.
    for (Kept& k : m_kept)
        if (k.widget && k.widget->parentWidget() == host)
            k.touched = false;

    build();

    for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (!it->widget) {
            it = m_kept.erase(it);
        } else if (it->widget->parentWidget() == host && !it->touched) {
            QWidget* gone = it->widget;
            it = m_kept.erase(it);
            discardWidget(gone);
        } else {
            ++it;
        }
    }
    settleBuiltHost(host);
}

QWidget* Page::keepImpl(const QString& key, QWidget* parent, const std::function<QWidget*(QWidget*)>& make) {
    auto it = m_kept.find(key);
    if (it != m_kept.end() && it->widget) {
        // a kept widget whose parent was made anew has to move (and may lose its focus)
        if (it->widget->parentWidget() != parent)
            it->widget->setParent(parent);
        it->touched = true;
        return it->widget;
    }
    QWidget* w = make(parent);
    // Starts out touched, or the sweep at the end of the running fill() would discard it at once.
    // This also replaces an entry whose widget is gone.
    m_kept.insert(key, Kept{w, {}, true});
    return w;
}

QWidget* Page::sectionImpl(const QString& id, QWidget* parent, const std::function<QWidget*(QWidget*)>& make,
                           Builder build) {
    QWidget* host = keepImpl(QStringLiteral("section:") + id, parent, make);
    m_kept[QStringLiteral("section:") + id].builder = build;
    ++m_sectionBuilds[id];
    fill(host, [&] { build(host); });
    return host;
}

QWidget* Page::section(const QString& id, QWidget* parent, Builder build) {
    return sectionImpl(
        id, parent, [](QWidget* p) { return new QWidget(p); }, std::move(build));
}

void Page::refresh(const QStringList& ids) {
    bool any = false;
    for (const Kept& k : m_kept)
        any = any || k.builder;
    if (!any) {
        rebuild(); // a page without sections is one section
        return;
    }
    for (const QString& id : ids) {
        auto it = m_kept.find(QStringLiteral("section:") + id);
        if (it == m_kept.end() || !it->widget || !it->builder)
            continue;
        QWidget* host = it->widget;
        // A copy, because the running builder may insert into m_kept and the sweep may erase from
        // it, either of which can invalidate a reference into the table.
        const Builder build = it->builder;
        ++m_sectionBuilds[id];
        fill(host, [&] { build(host); });
    }
}

void Page::rebuild() {
    ++m_buildCount;
    m_metricsPending = false;
    m_builtFactor = ScreenUtil::instance().factor();
    fill(this, [this] { build(); });
    m_built = true;
}

void Page::markClosed(QWidget* widget) {
    if (!widget)
        return;
    // findChildren() returns descendants only, so the widget itself is checked separately.
    if (auto* page = qobject_cast<Page*>(widget))
        page->m_closed = true;
    for (Page* page : widget->findChildren<Page*>())
        page->m_closed = true;
}

void Page::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!m_built)
        rebuild();
    else if (m_metricsPending)
        onMetricsChanged();
    if (m_logic && !m_logic->isReady()) {
        // The timer is dropped if the page is destroyed, but the controller may go first, hence
        // the guarded pointer. m_closed is read when the timer fires, so closing in between still
        // counts.
        QPointer<Logic> l = m_logic;
        // after the first frame, as the controller expects
        QTimer::singleShot(0, this, [this, l] {
            if (l && !m_closed)
                l->markReady();
        });
    }
}

#include "page.moc"
