#include "page/module/vuvorozo/model/card_template_entity.h"
#include "page/module/vuvorozo/model/card_json_reader.h"

std::optional<CardTemplateEntity> CardTemplateEntity::fromJson(const Json& j, QString* error) {
    return CardJsonReader::readRecord<CardTemplateEntity>(j, error);
}

Json CardTemplateEntity::toJson() const {
    return CardJsonWriter::writeRecord(*this);
}

CardTemplateEntity CardTemplateEntity::copyWith() const {
    CardTemplateEntity c = *this;
    if (textAreas) {
        for (TextArea& a : *c.textAreas)
            a = a.copyWith();
    }
    return c;
}

CardTemplateEntity CardTemplateEntity::snapshot() const {
    CardTemplateEntity c = copyWith();
    for (Widgets& w : c.widgets)
        w = w.copyWith(
            w.id, w.type,
            {.x = {}, .y = {}, .textWidget = {}, .isBatchEditSelect = false, .isMoveSelect = false});
    return c;
}
