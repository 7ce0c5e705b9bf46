#pragma once
// Shared by the property panel tests: focus changes sent straight to a field (no window
// activation needed offscreen) and a lookup of a panel's child by name.
#include <QFocusEvent>
#include <QtTest>

namespace ordertest {

// The field loses the keyboard focus, as a click elsewhere does.
inline void leave(QWidget* field) {
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(field, &out);
}

template <class T> T* child(QWidget* root, const QString& name) {
    T* w = root->findChild<T*>(name);
    if (!w)
        qWarning("no child %s", qPrintable(name));
    return w;
}

} // namespace ordertest
