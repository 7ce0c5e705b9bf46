/*
 * Reads and writes the card document through its visit() list and makes its two kinds of copy.
 * snapshot() starts from copyWith(), which shares the element handles, and then replaces the
 * elements that hold editing state.
 */
#include "model/vuvorozo/card_template_entity.h"

std::optional<CardTemplateEntity> CardTemplateEntity::fromJson(const Json& j, QString* error) {
    return json::readRecordStrict<CardTemplateEntity>(j, error);
}

Json CardTemplateEntity::toJson() const {
    return json::writeRecord(*this);
}

CardTemplateEntity CardTemplateEntity::copyWith() const {
    CardTemplateEntity c = *this;
    if (textAreas) {
        // The vector is already a separate copy; this pass empties the importTexts of each area's
        // style, which plain assignment carries along.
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
        // w refers into c.widgets, so the assignment swaps the handle in the copy and leaves this
        // document's handle alone.
        if (carriesEditingMarks(*w))
            w = w->copyWith(w->id, w->type,
                            {{&Widgets::isBatchEditSelect, false}, {&Widgets::isMoveSelect, false}});
    }
    return c;
}
