/*
 * Converts a text area to and from JSON and copies it.
 */
#include "model/vuvorozo/text_area.h"

std::optional<TextArea> TextArea::fromJson(const Json& j, QString* error) {
    return json::readRecordStrict<TextArea>(j, error);
}

Json TextArea::toJson() const {
    return json::writeRecord(*this);
}

// Going through TextWidget::copyWith() leaves the new area's importTexts empty.
TextArea TextArea::copyWith() const {
    return TextArea(startX, startY, endX, endY, textWidget.copyWith());
}
