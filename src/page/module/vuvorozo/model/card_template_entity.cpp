/*
 * Reads and writes the card document through the shared card reader and writer, and makes its
 * plain and undo copies.
 */
#include "page/module/vuvorozo/model/card_template_entity.h"
#include "page/module/vuvorozo/model/card_json_reader.h"

std::optional<CardTemplateEntity> CardTemplateEntity::fromJson(const Json& j, QString* error) {
    return CardJsonReader::readRecord<CardTemplateEntity>(j, error);
}

Json CardTemplateEntity::toJson() const {
    return CardJsonWriter::writeRecord(*this);
}

// Elements come over with the plain copy, editing marks included. Only the text areas go through
// their own copyWith(), which drops the import list of their text.
CardTemplateEntity CardTemplateEntity::copyWith() const {
    CardTemplateEntity c = *this;
    if (textAreas) {
        for (TextArea& a : *c.textAreas)
            a = a.copyWith();
    }
    return c;
}

namespace {

// Whether copying the element for an undo step would change it (copyWith clears these).
bool carriesEditingMarks(const Widgets& w) {
    return w.isBatchEditSelect || w.isMoveSelect || w.isHandleResizing ||
           (w.textWidget && !w.textWidget->importTexts.isEmpty());
}

} // namespace

CardTemplateEntity CardTemplateEntity::snapshot() const {
    CardTemplateEntity c = copyWith();
    for (WidgetRef& w : c.widgets) {
        // The empty x and y keep the position, and the empty textWidget makes copyWith() copy the
        // element's own text without its import list. copyWith() also ends handle resizing by
        // itself.
        if (carriesEditingMarks(*w))
            w = w->copyWith(
                w->id, w->type,
                {.x = {}, .y = {}, .textWidget = {}, .isBatchEditSelect = false, .isMoveSelect = false});
    }
    return c;
}
