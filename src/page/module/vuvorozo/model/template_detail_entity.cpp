/*
 * Converts the record from and to JSON and builds copies that differ only in the fields the caller
 * sets.
 */
#include "page/module/vuvorozo/model/template_detail_entity.h"
#include "page/module/vuvorozo/model/card_json_reader.h"

std::optional<TemplateDetailEntity> TemplateDetailEntity::fromJson(const Json& j, QString* error) {
    return CardJsonReader::readRecord<TemplateDetailEntity>(j, error);
}

Json TemplateDetailEntity::toJson() const {
    return CardJsonWriter::writeRecord(*this);
}

TemplateDetailEntity TemplateDetailEntity::copyWith(const Changes& c) const {
    TemplateDetailEntity t = *this;
    // A change counts only when it holds a value. With just title set, for example, the other
    // twelve fields listed below keep this record's values. A new field needs its own line here,
    // or its change is silently ignored.
    auto apply = [](auto& field, const auto& change) {
        if (change)
            field = change;
    };
    apply(t.colorIds, c.colorIds);
    apply(t.description, c.description);
    apply(t.height, c.height);
    apply(t.id, c.id);
    apply(t.labelIds, c.labelIds);
    apply(t.ratioIds, c.ratioIds);
    apply(t.structureData, c.structureData);
    apply(t.styleIds, c.styleIds);
    apply(t.thumbnailUrl, c.thumbnailUrl);
    apply(t.title, c.title);
    apply(t.type, c.type);
    apply(t.userId, c.userId);
    apply(t.width, c.width);
    return t;
}
