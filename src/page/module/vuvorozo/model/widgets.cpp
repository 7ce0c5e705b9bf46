/*
 * Reads and writes a card element as JSON and makes changed copies of it.
 */
#include "page/module/vuvorozo/model/widgets.h"
#include "page/module/vuvorozo/model/card_json_reader.h"

std::optional<Widgets> Widgets::fromJson(const Json& j, QString* error) {
    return CardJsonReader::readRecord<Widgets>(j, error);
}

Json Widgets::toJson() const {
    return CardJsonWriter::writeRecord(*this);
}

// The id and type come from the caller every time; pass the element's own to keep them, as the
// undo snapshot does.
Widgets Widgets::copyWith(qint64 newId, WidgetType newType, const Changes& c) const {
    Widgets w = *this;
    w.id = newId;
    w.type = newType;
    // A text given by the caller is taken as it is, import list included. Otherwise the element's
    // own text is copied with that list emptied.
    if (c.textWidget)
        w.textWidget = c.textWidget;
    else if (textWidget)
        w.textWidget = textWidget->copyWith();
    if (c.x)
        w.x = *c.x;
    if (c.y)
        w.y = *c.y;
    if (c.isBatchEditSelect)
        w.isBatchEditSelect = *c.isBatchEditSelect;
    if (c.isMoveSelect)
        w.isMoveSelect = *c.isMoveSelect;
    // Not a choice of the caller: a copy is never in the middle of a resize.
    w.isHandleResizing = false;
    return w;
}
