#pragma once
// Base of every page and view: build() constructs the children from the controller's state and
// may run at any time (scale change, update()). Views keep no state that matters.
//
// Updating in place:
//  - section(id, ...) makes a part of the page that update({id}) refreshes alone; the section's
//    host widget stays, its builder fills it again (so a builder captures the page, not locals
//    of build()).
//  - keep(key, ...) makes a widget that every refresh reuses instead of recreating, so a text
//    field keeps its text, focus, caret, selection and input-method preedit. Put kept widgets
//    into the page itself or into a section (a kept widget is never reparented then).
//  - update() without ids and a change of the window's scale refresh the whole page the same
//    way; a scale change reaches a page at most once per event-loop turn, and a hidden page
//    catches up when it shows again.
#include "common/base/get.h"
#include "common/base/logic.h"
#include "common/base/scoped_logics.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class Page : public QWidget {
    Q_OBJECT
public:
    // While the window keeps changing size, pages hear of it at most this often (and once after).
    static constexpr int kMetricsGapMs = 50;

    explicit Page(QWidget* parent = nullptr);

    // Binds the controller: its updated(ids) refreshes, and onReady runs after the first show.
    void setLogic(Logic* logic);
    Logic* logic() const { return m_logic; }

    // Marks widget and the pages inside it as closed (a popped route, a dismissed dialog): a
    // controller whose page closes before its first frame is never made ready.
    static void markClosed(QWidget* widget);

    // Builds the whole page again; kept widgets stay as they are.
    void rebuild();
    // Refreshes the sections bound to these ids (everything when the page has no sections).
    void refresh(const QStringList& ids);
    // How often the whole page and one section were built, for tests and diagnostics.
    int buildCount() const { return m_buildCount; }
    int sectionBuildCount(const QString& id) const { return m_sectionBuilds.value(id); }

    // The registry scope the page was created in (its route's or dialog's); the kit enters it
    // while the page builds, so lookups there find the page's own controllers.
    Get::Scope* scope() const { return m_logics.scope(); }
    // The page's controller of type T, looked up once in the page's scope and kept (null once it
    // is gone). Code that runs later (click handlers, callbacks, timers) uses this, never Get::find.
    template <class T> T* logicAs() const { return m_logics.logicAs<T>(); }

protected:
    // Creates the children (and the layout) from the state.
    virtual void build() {}
    // update(ids) from the controller: the named sections, or everything for an empty list.
    virtual void onUpdated(const QStringList& ids);
    // The design scale changed: builds everything again (in place).
    virtual void onMetricsChanged() { rebuild(); }

    using Builder = std::function<void(QWidget* host)>;
    // A section on a plain host widget; returns the host (add it to the parent's layout).
    QWidget* section(const QString& id, QWidget* parent, Builder build);
    // A section whose host is made by make(parent), e.g. a decorated box.
    template <class Make, class Build>
    auto section(const QString& id, QWidget* parent, Make make, Build build) -> decltype(make(parent)) {
        using Host = std::remove_pointer_t<decltype(make(parent))>;
        return static_cast<Host*>(sectionImpl(
            id, parent, [make](QWidget* p) -> QWidget* { return make(p); },
            [build](QWidget* host) { build(static_cast<Host*>(host)); }));
    }
    // A widget made once by make(parent) and handed back by every later build.
    template <class Make>
    auto keep(const QString& key, QWidget* parent, Make make) -> decltype(make(parent)) {
        using W = std::remove_pointer_t<decltype(make(parent))>;
        return static_cast<W*>(keepImpl(key, parent, [make](QWidget* p) -> QWidget* { return make(p); }));
    }

    void showEvent(QShowEvent* e) override;

private:
    struct Kept {
        QPointer<QWidget> widget;
        Builder builder; // set for section hosts
        bool touched = false;
    };
    QWidget* sectionImpl(const QString& id, QWidget* parent, const std::function<QWidget*(QWidget*)>& make,
                         Builder build);
    QWidget* keepImpl(const QString& key, QWidget* parent, const std::function<QWidget*(QWidget*)>& make);
    // Clears host (all but kept widgets), runs build, drops kept widgets of host it no longer asked for.
    void fill(QWidget* host, const std::function<void()>& build);
    bool isKept(const QWidget* w) const;
    void onMetrics();

    QPointer<Logic> m_logic;
    ScopedLogics m_logics;
    QHash<QString, Kept> m_kept;
    QHash<QString, int> m_sectionBuilds;
    bool m_built = false;
    bool m_closed = false;
    bool m_metricsPending = false;
    double m_builtFactor = 0;
    int m_buildCount = 0;
};
