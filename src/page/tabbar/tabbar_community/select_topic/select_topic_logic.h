#pragma once
// The topic picker's list: every topic whose name holds the keyword, a hundred to a page.
#include "common/base/paging_controller.h"
#include "page/tabbar/tabbar_community/model/moment_tags.h"

struct SelectTopicState : PagingState<MomentTags> {
    static constexpr int kMaxKeyword = 20;
    // The search field's text.
    QString keyword;
};

// The query of one page of the picker and the topic square: offset, limit 100 and the keyword.
Json momentTagsQuery(PagingParams params, const QString& keyword);

class SelectTopicLogic : public PagingController<MomentTags, SelectTopicState> {
public:
    static constexpr int kPageSize = 100;

    // The pages come through the community provider (api::call on ApiCommunityProvider).
    explicit SelectTopicLogic(QObject* parent = nullptr);

    SelectTopicState& state() override { return m_state; }
    QCoro::Task<std::optional<PagingData<MomentTags>>> loadData(PagingParams params) override;
    // A change of the search text: page 1 again with the new keyword.
    void setKeyword(const QString& keyword);

private:
    SelectTopicState m_state;
};
