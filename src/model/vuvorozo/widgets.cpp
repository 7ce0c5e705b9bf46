/*
 * Reads and writes canvas elements as JSON and copies them under a new id.
 */
#include "model/vuvorozo/widgets.h"

std::optional<Widgets> Widgets::fromJson(const Json& j, QString* error) {
    return json::readRecordStrict<Widgets>(j, error);
}

Json Widgets::toJson() const {
    return json::writeRecord(*this);
}

Widgets Widgets::copyWith(qint64 newId, WidgetType newType, const Changes& c) const {
    Widgets w = *this;
    w.id = newId;
    w.type = newType;
    if (textWidget)
        w.textWidget = textWidget->copyWith();
    w.isHandleResizing = false;
    // Applied last, so changes win over the values set above.
    c.applyTo(w);
    return w;
}
