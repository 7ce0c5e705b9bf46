#pragma once
// Base of every page and view: build() constructs the children from the controller's state and
// may run at any time (scale change, update()). Views keep no state that matters.
#include <QPointer>
#include <QStringList>
#include <QWidget>

class Logic;

class Page : public QWidget {
    Q_OBJECT
public:
    explicit Page(QWidget* parent = nullptr);

    // Binds the controller: its updated(ids) rebuilds, and onReady runs after the first show.
    void setLogic(Logic* logic);
    Logic* logic() const { return m_logic; }

    // Throws away the children and builds them again.
    void rebuild();
    int buildCount() const { return m_buildCount; }

protected:
    // Creates the children (and the layout) from the state.
    virtual void build() {}
    // Partial rebuild by id; the default rebuilds everything.
    virtual void onUpdated(const QStringList& ids) { rebuild(); }

    void showEvent(QShowEvent* e) override;

private:
    void clearChildren();

    QPointer<Logic> m_logic;
    bool m_built = false;
    int m_buildCount = 0;
};
