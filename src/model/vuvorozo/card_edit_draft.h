#pragma once
#include "common/utils/json_util.h"
#include "model/vuvorozo/card_template_entity.h"
#include "model/vuvorozo/enum/template_type.h"
#include "model/vuvorozo/space_detail_entity.h"
#include "model/vuvorozo/template_detail_entity.h"
#include <optional>
#include <vector>

// The local editor draft: the map stored under the preference "kCardEditDraft" (the preference
// wraps it as {"object": map}). Its form depends on the editor's page type:
//   0 template authoring        {"pageType": 0, "data": template detail}
//   1 card editor on a saved work or a template  {"pageType": 1, "data": space item}
//   2 card editor on a bare document  {"pageType": 2, "templateType": name, "data": document}
struct CardEditDraft {
    static constexpr const char* kKey = "kCardEditDraft";

    enum PageType { authoringPage = 0, cardPage = 1, barePage = 2 };

    int pageType = barePage;
    TemplateType templateType = TemplateType::card;     // page type 2 only
    std::optional<TemplateDetailEntity> templateDetail; // page type 0
    std::optional<SpaceDetailEntity> spaceDetail;       // page type 1
    std::optional<CardTemplateEntity> document;         // page type 2

    // The tag choices of the authoring page's four filters (颜色, 版式, 风格, 标签); null when
    // the filter has no choice.
    struct AuthoringFilters {
        std::optional<std::vector<qint64>> colorIds;
        std::optional<qint64> ratioId;
        std::optional<std::vector<qint64>> styleIds;
        std::optional<std::vector<qint64>> labelIds;
    };

    // Draft of the authoring editor. Name and description are those of the record it was opened
    // with, not the ones being typed.
    static CardEditDraft authoring(const std::optional<TemplateDetailEntity>& opened, TemplateType type,
                                   const AuthoringFilters& filters, const CardTemplateEntity& doc);
    // Draft of the card editor on a space item (null when started from a template).
    static CardEditDraft card(const std::optional<SpaceDetailEntity>& opened, TemplateType type,
                              const CardTemplateEntity& doc);
    static CardEditDraft bare(TemplateType type, const CardTemplateEntity& doc);

    Json toJson() const;
    // Reads the map back. For a bare document a template type other than card, song or poster
    // restores as card.
    static std::optional<CardEditDraft> fromJson(const Json& map, QString* error = nullptr);
};
