#include "page/module/vuvorozo/model/template_detail_entity.h"
#include "page/module/vuvorozo/model/card_json_reader.h"

namespace {
// Tags arrive as objects; anything else in a tag list is a wrong type.
bool tagsAreObjects(const std::optional<std::vector<Json>>& tags, const char* key, QString* error) {
    if (!tags)
        return true;
    for (std::size_t i = 0; i < tags->size(); ++i) {
        if (!(*tags)[i].is_object()) {
            if (error)
                *error = QStringLiteral("%1[%2]: expected an object").arg(QLatin1String(key)).arg(i);
            return false;
        }
    }
    return true;
}
} // namespace

std::optional<TemplateDetailEntity> TemplateDetailEntity::fromJson(const Json& j, QString* error) {
    auto r = CardJsonReader::readRecord<TemplateDetailEntity>(j, error);
    if (r && !(tagsAreObjects(r->colors, "colors", error) && tagsAreObjects(r->styles, "styles", error) &&
               tagsAreObjects(r->ratios, "ratios", error) && tagsAreObjects(r->labels, "labels", error)))
        return std::nullopt;
    return r;
}

Json TemplateDetailEntity::toJson() const { return CardJsonWriter::writeRecord(*this); }

TemplateDetailEntity TemplateDetailEntity::copyWith(const Changes& c) const {
    TemplateDetailEntity t = *this;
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
