/*
 * Converts a catalogue template, including its tags and card, to and from JSON through visit().
 */
#include "model/vuvorozo/template_detail_entity.h"

std::optional<TemplateDetailEntity> TemplateDetailEntity::fromJson(const Json& j, QString* error) {
    return json::readRecordStrict<TemplateDetailEntity>(j, error);
}

Json TemplateDetailEntity::toJson() const {
    return json::writeRecord(*this);
}
