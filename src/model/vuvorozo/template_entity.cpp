/*
 * Reads a template list item through visit() and then checks the raw tag fields, whose Json type
 * accepts any kind of value.
 */
#include "model/vuvorozo/template_entity.h"

std::optional<TemplateEntity> TemplateEntity::fromJson(const Json& j, QString* error) {
    auto r = json::readRecordStrict<TemplateEntity>(j, error);
    if (!r)
        return r;
    // The pointers refer into r, so the table must not outlive it.
    const std::pair<const char*, const std::optional<Json>*> lists[] = {
        {"colorIds", &r->colorIds}, {"colors", &r->colors},     {"styleIds", &r->styleIds},
        {"styles", &r->styles},     {"ratioIds", &r->ratioIds}, {"ratios", &r->ratios},
        {"labelIds", &r->labelIds}, {"labels", &r->labels}};
    for (const auto& [key, value] : lists) {
        // An absent field passes, and elements are not checked. A colorIds of 5 fails the read
        // with "colorIds: expected a list".
        if (*value && !(*value)->is_array()) {
            if (error)
                *error = QLatin1String(key) + QStringLiteral(": expected a list");
            return std::nullopt;
        }
    }
    return r;
}

Json TemplateEntity::toJson() const {
    return json::writeRecord(*this);
}
