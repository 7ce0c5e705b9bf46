/*
 * Turns the video payload into JSON and back through the shared record helpers.
 */
#include "model/vuvorozo/video_widget.h"

std::optional<VideoWidget> VideoWidget::fromJson(const Json& j, QString* error) {
    return json::readRecordStrict<VideoWidget>(j, error);
}

Json VideoWidget::toJson() const {
    return json::writeRecord(*this);
}
