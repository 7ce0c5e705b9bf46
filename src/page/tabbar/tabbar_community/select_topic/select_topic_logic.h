#pragma once
// The topic picker's list: every topic whose name holds the keyword, a hundred to a page.
#include "common/base/paging_controller.h"
#include "page/tabbar/tabbar_community/model/moment_tags.h"

struct SelectTopicState : PagingState<MomentTags> {
    static constexpr int kMaxKeyword = 20;
    // The search field's text.
    QString keyword;
};

// The topic list request of the picker and the topic square: GET "/v1/moment_tags".
using MomentTagsPageFn = std::function<QCoro::Task<std::optional<PagingData<MomentTags>>>(Json query)>;
MomentTagsPageFn defaultMomentTagsPage();
// The hot platforms or topics ("platform", "topic"); nullopt on failure.
using HotTagsFn = std::function<QCoro::Task<std::optional<std::vector<MomentTags>>>(QString type)>;
HotTagsFn defaultHotTags();
// The query of one page: offset, limit 100 and the keyword.
Json momentTagsQuery(PagingParams params, const QString& keyword);

class SelectTopicLogic : public PagingController<MomentTags, SelectTopicState> {
public:
    static constexpr int kPageSize = 100;

    explicit SelectTopicLogic(MomentTagsPageFn getMomentTagsList = {}, QObject* parent = nullptr);

    SelectTopicState& state() override { return m_state; }
    QCoro::Task<std::optional<PagingData<MomentTags>>> loadData(PagingParams params) override;
    // A change of the search text: page 1 again with the new keyword.
    void setKeyword(const QString& keyword);

private:
    SelectTopicState m_state;
    MomentTagsPageFn m_get;
};
