#pragma once
// Base of every page controller: owns its state, is created by the route's binding and removed
// with its route. Views listen to updated(ids) and rebuild the sections bound to those ids
// (an empty list means everything).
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

    void update(const QStringList& ids = {}) { Q_EMIT updated(ids); }

    // Makes sure onReady runs once, however often the page shows.
    void markReady() {
        if (m_ready)
            return;
        m_ready = true;
        onReady();
    }
    bool isReady() const { return m_ready; }

Q_SIGNALS:
    void updated(const QStringList& ids);

private:
    bool m_ready = false;
};
