/*
 * Loads and stores the record as JSON through visit(); a failed read gives no partly filled
 * record.
 */
#include "page/module/vuvorozo/model/video_widget.h"
#include "page/module/vuvorozo/model/card_json_reader.h"

std::optional<VideoWidget> VideoWidget::fromJson(const Json& j, QString* error) {
    return CardJsonReader::readRecord<VideoWidget>(j, error);
}

Json VideoWidget::toJson() const {
    return CardJsonWriter::writeRecord(*this);
}
