#pragma once
// A card reopened from the draft of an earlier run ("继续编辑") was never in the cloud: its route
// arguments carry a mark, and the editor counts the card as changed until it is saved or left
// through the leave guard.
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace RecoveredDraft {
inline QString key() {
    return QStringLiteral("recoveredDraft");
}
inline QString wrapped() {
    return QStringLiteral("arguments");
}

// The editor's arguments with the mark: a map gains the key, any other value is wrapped.
inline QVariant mark(const QVariant& arguments) {
    QVariantMap m;
    if (arguments.metaType() == QMetaType::fromType<QVariantMap>())
        m = arguments.toMap();
    else
        m.insert(wrapped(), arguments);
    m.insert(key(), true);
    return m;
}

// The arguments as the editor reads them; `recovered` tells whether they carried the mark.
inline QVariant unmark(const QVariant& arguments, bool& recovered) {
    recovered = false;
    if (arguments.metaType() != QMetaType::fromType<QVariantMap>())
        return arguments;
    QVariantMap m = arguments.toMap();
    if (!m.value(key()).toBool())
        return arguments;
    recovered = true;
    if (m.contains(wrapped()))
        return m.value(wrapped());
    m.remove(key());
    return m;
}
} // namespace RecoveredDraft
