#pragma once
// Named routes over the route table: a stack of pages in the window's content area. Each route
// instance has its own registry scope: its binding registers into it, and popping the instance
// removes only what it holds.
#include "common/base/get.h"
#include "common/router/route_entry.h"

#include <QPointer>
#include <QWidget>

class Router : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTransitionMs = 150;

    Router(std::vector<GetPage> table, QWidget* parent = nullptr);
    ~Router() override;

    static Router* instance();

    // Closes scope once widget and all its children are gone. QWidget emits destroyed() before it
    // deletes its children, so a child's destructor would otherwise meet deleted controllers.
    static void closeScopeAfter(QWidget* widget, Get::ScopePtr scope);

    using ResultCallback = std::function<void(const QVariant&)>;

    // Opens a route above the current one; false (and a diagnostic) when no entry has that name.
    bool toNamed(const QString& name, const QVariant& arguments = {}, ResultCallback onResult = {});
    // Opens a page that is not in the route table (a page pushed as an object), above the current
    // one; page.name names the instance. Its middlewares apply as for a named route.
    bool to(GetPage page, const QVariant& arguments = {}, ResultCallback onResult = {});
    // Replaces the current route.
    bool offNamed(const QString& name, const QVariant& arguments = {});
    // Removes every route, then opens this one.
    bool offAllNamed(const QString& name, const QVariant& arguments = {});
    // Pops routes until the predicate accepts the current route's name.
    void until(const std::function<bool(const QString&)>& predicate);
    // Closes the top overlay if one is open, otherwise pops the current route handing it result.
    void back(const QVariant& result = {});
    // Pops the current route only (never the last one).
    bool pop(const QVariant& result = {});

    QString currentRoute() const;
    QVariant arguments() const;
    int depth() const { return static_cast<int>(m_stack.size()); }
    QWidget* currentPage() const;
    QStringList stackNames() const;

    void setAnimationsEnabled(bool on) { m_animate = on; }

Q_SIGNALS:
    void routeChanged(const QString& current);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Entry {
        GetPage route;
        QVariant arguments;
        QPointer<QWidget> page;
        Get::ScopePtr scope;
        ResultCallback onResult;
    };
    const GetPage* lookup(const QString& name) const;
    std::optional<Entry> resolve(const QString& name, const QVariant& arguments);
    void push(Entry entry, bool animate);
    void dispose(Entry& entry);
    void slideIn(QWidget* page, Transition t);

    std::vector<GetPage> m_table;
    std::vector<Entry> m_stack;
    bool m_animate = true;
};
