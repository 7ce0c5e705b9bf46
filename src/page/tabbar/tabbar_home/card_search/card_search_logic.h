#pragma once
// The phone template search: a keyword field over the filter strip and the template grid. Its
// filter groups are copies handed over by the phone home; choices made here stay here.
#include "page/tabbar/tabbar_home/card_search/card_search_state.h"

class CardSearchLogic : public PhoneCatalogueLogic {
public:
    struct Arguments {
        TemplateType type = TemplateType::card;
        QList<FilterEntity> filter = FilterEntity::catalogueGroups();
    };
    // The route's arguments {"type", "filter"}; what is missing or of another kind is replaced by
    // the defaults (cards, the three groups without choices).
    static Arguments readArguments(const QVariant& arguments);

    explicit CardSearchLogic(QVariant arguments = {}, PhoneCatalogueActions deps = {},
                             QObject* parent = nullptr);

    CardSearchState& state() override { return m_state; }
    TemplateType sheetType() const override { return TemplateType::search; }

    void onInit() override;

    // Keeps the status of the last load (no loading view).
    void searchData() override;
    // Every change of the field's text; does not search.
    void setSearchText(const QString& text);
    // The clear icon: empties the keyword and searches.
    void clearSearch();

    Json searchQuery(const PagingParams& params);

protected:
    QCoro::Task<std::optional<PagingData<TemplateEntity>>> loadData(PagingParams params) override;

private:
    QVariant m_arguments;
    CardSearchState m_state;
};
