/*
 * Builds, writes and reads a draft whose pageType tells which of three members holds the card:
 * templateDetail, spaceDetail or document. Each factory fills one of them and sets the matching
 * pageType; toJson stores that member under "data", and fromJson uses pageType to choose the
 * reader for it. A new page type therefore needs a change in both switches.
 */
#include "model/vuvorozo/card_edit_draft.h"

CardEditDraft CardEditDraft::authoring(const std::optional<TemplateDetailEntity>& opened, TemplateType type,
                                       const AuthoringFilters& filters, const CardTemplateEntity& doc) {
    TemplateDetailEntity t;
    // Without an opened template the id and the other copied fields stay empty; with one, its
    // type, filter ids and card still come from the arguments.
    if (opened) {
        t.id = opened->id;
        t.userId = opened->userId;
        t.title = opened->title;
        t.thumbnailUrl = opened->thumbnailUrl;
        t.description = opened->description;
        t.width = opened->width;
        t.height = opened->height;
    }
    t.type = type;
    // Only an absent filter becomes [0]; a present but empty list stays empty. The single ratio is
    // wrapped in a list, so 3 gives [3] and none gives [0].
    t.colorIds = filters.colorIds.value_or(std::vector<qint64>{0});
    t.ratioIds = std::vector<qint64>{filters.ratioId.value_or(0)};
    t.styleIds = filters.styleIds.value_or(std::vector<qint64>{0});
    t.labelIds = filters.labelIds.value_or(std::vector<qint64>{0});
    t.structureData = doc;
    CardEditDraft d;
    d.pageType = authoringPage;
    d.templateType = type;
    d.templateDetail = std::move(t);
    return d;
}

CardEditDraft CardEditDraft::card(const std::optional<SpaceDetailEntity>& opened, TemplateType type,
                                  const CardTemplateEntity& doc) {
    SpaceDetailEntity s;
    // Takes only identity, title and thumbnail from the opened work; type and card come from the
    // arguments.
    if (opened) {
        s.id = opened->id;
        s.userId = opened->userId;
        s.title = opened->title;
        s.thumbnailUrl = opened->thumbnailUrl;
    }
    s.type = type;
    s.structureData = doc;
    CardEditDraft d;
    d.pageType = cardPage;
    d.templateType = type;
    d.spaceDetail = std::move(s);
    return d;
}

CardEditDraft CardEditDraft::bare(TemplateType type, const CardTemplateEntity& doc) {
    CardEditDraft d;
    d.pageType = barePage;
    d.templateType = type;
    d.document = doc;
    return d;
}

Json CardEditDraft::toJson() const {
    Json j = Json::object();
    j["pageType"] = pageType;
    switch (pageType) {
    case authoringPage:
        j["data"] = templateDetail ? templateDetail->toJson() : Json(nullptr);
        break;
    case cardPage:
        j["data"] = spaceDetail ? spaceDetail->toJson() : Json(nullptr);
        break;
    default:
        // Written only here, because the two detail records carry their type inside "data".
        j["templateType"] = json::enumName(templateType);
        // A missing member is written as null, which fromJson refuses because it wants an object.
        j["data"] = document ? document->toJson() : Json(nullptr);
        break;
    }
    return j;
}

// The error pointer may be null; the reason is then dropped and only the empty result tells of the
// failure.
std::optional<CardEditDraft> CardEditDraft::fromJson(const Json& map, QString* error) {
    auto fail = [&](const QString& why) -> std::optional<CardEditDraft> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!map.is_object())
        return fail(QStringLiteral("expected an object"));
    const Json* page = json::find(map, "pageType");
    // A missing or unreadable page type becomes -1, matches no case and ends in the default
    // branch.
    const qint64 pageType = page ? json::toInt(*page).value_or(-1) : -1;
    const Json* data = json::find(map, "data");
    if (!data || !data->is_object())
        return fail(QStringLiteral("data: expected an object"));
    CardEditDraft d;
    QString err;
    switch (pageType) {
    case authoringPage:
        d.templateDetail = TemplateDetailEntity::fromJson(*data, &err);
        if (!d.templateDetail)
            return fail(QStringLiteral("data.") + err);
        // toJson writes no separate templateType for this page, so it is restored from the record,
        // with card when the record has none.
        d.templateType = d.templateDetail->type.value_or(TemplateType::card);
        break;
    case cardPage:
        d.spaceDetail = SpaceDetailEntity::fromJson(*data, &err);
        if (!d.spaceDetail)
            return fail(QStringLiteral("data.") + err);
        d.templateType = d.spaceDetail->type.value_or(TemplateType::card);
        break;
    case barePage: {
        d.document = CardTemplateEntity::fromJson(*data, &err);
        if (!d.document)
            return fail(QStringLiteral("data.") + err);
        const Json* type = json::find(map, "templateType");
        // The string test comes first, as get<std::string> throws on another JSON type.
        auto t = type && type->is_string() ? json::enumFromName<TemplateType>(type->get<std::string>())
                                           : std::nullopt;
        // A missing, unknown or search type falls back to card instead of failing the whole draft.
        d.templateType = t && *t != TemplateType::search ? *t : TemplateType::card;
        break;
    }
    default:
        return fail(QStringLiteral("pageType: expected 0, 1 or 2"));
    }
    // The switch has let through only its three cases, so narrowing to int loses nothing.
    d.pageType = static_cast<int>(pageType);
    return d;
}
