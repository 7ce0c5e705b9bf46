#pragma once
// Base of every page controller: owns its state, is created by the route's binding and removed
// with its route. Views listen to updated(ids) and rebuild the sections bound to those ids
// (an empty list means everything).
#include "common/base/get.h"

#include <QObject>
#include <QStringList>

class Logic : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Logic() override = default;

    // Called once when the registry takes the controller.
    virtual void onInit() {}
    // Called once after the page's first show.
    virtual void onReady() {}
    // Called once when the controller is removed (with its route or dialog).
    virtual void onClose() {}

    void update(const QStringList& ids = {}) {
        ++m_updates;
        Q_EMIT updated(ids);
    }
    // How many updates were announced; a view that brought itself up to date while one is being
    // announced can tell the announcement reaching it is the same one.
    quint64 updateCount() const { return m_updates; }

    // Makes sure onReady runs once, however often the page shows.
    void markReady() {
        if (m_ready)
            return;
        m_ready = true;
        Get::Enter in(m_scope);
        onReady();
    }
    bool isReady() const { return m_ready; }

    // The scope the controller was put into (its route's or dialog's); null before that.
    Get::Scope* scope() const { return m_scope; }
    // Finds an object as seen from this controller's route.
    template <class T> T* find(const QString& tag = {}) const { return Get::findIn<T>(m_scope, tag); }

Q_SIGNALS:
    void updated(const QStringList& ids);

private:
    friend class Get;
    void setScope(Get::Scope* scope) { m_scope = scope; }
    quint64 m_updates = 0;

    bool m_ready = false;
    Get::Scope* m_scope = nullptr;
};
