/*
 * Converts a text payload to and from JSON and copies it with changes.
 */
#include "model/vuvorozo/text_widget.h"

std::optional<TextWidget> TextWidget::fromJson(const Json& j, QString* error) {
    return json::readRecordStrict<TextWidget>(j, error);
}

Json TextWidget::toJson() const {
    return json::writeRecord(*this);
}

TextWidget TextWidget::copyWith(const Changes& c) const {
    TextWidget t = *this;
    // Cleared before the changes are applied, so a change that sets importTexts survives.
    t.importTexts.clear();
    c.applyTo(t);
    return t;
}
