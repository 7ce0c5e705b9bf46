/*
 * Reads and writes the record as JSON and makes changed copies that leave the import list behind.
 */
#include "page/module/vuvorozo/model/text_widget.h"
#include "page/module/vuvorozo/model/card_json_reader.h"

std::optional<TextWidget> TextWidget::fromJson(const Json& j, QString* error) {
    return CardJsonReader::readRecord<TextWidget>(j, error);
}

Json TextWidget::toJson() const {
    return CardJsonWriter::writeRecord(*this);
}

TextWidget TextWidget::copyWith(const Changes& c) const {
    TextWidget t = *this;
    // Cleared even when no change is set. The undo snapshot of the card relies on this to drop
    // import texts.
    t.importTexts.clear();
    // An unset change keeps the value copied above, so a caller names only what differs.
    if (c.content)
        t.content = c.content;
    if (c.editInterval)
        t.editInterval = *c.editInterval;
    if (c.editLines)
        t.editLines = *c.editLines;
    if (c.editWidth)
        t.editWidth = *c.editWidth;
    if (c.enableImport)
        t.enableImport = *c.enableImport;
    if (c.fontSize)
        t.fontSize = *c.fontSize;
    if (c.letterSpacing)
        t.letterSpacing = *c.letterSpacing;
    return t;
}
