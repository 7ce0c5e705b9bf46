/*
 * Serves the topic picker's pages: a keyword change is kept in the state and restarts the paging,
 * and each page request reads the keyword back from there.
 */
#include "page/tabbar/tabbar_community/select_topic/select_topic_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "page/tabbar/tabbar_community/api/api_community_provider.h"

Json momentTagsQuery(PagingParams params, const QString& keyword) {
    params.limit = SelectTopicLogic::kPageSize;
    Json query = params.toJson();
    query["keyword"] = keyword;
    return query;
}

SelectTopicLogic::SelectTopicLogic(QObject* parent)
    : PagingController(parent) {}

QCoro::Task<std::optional<PagingData<MomentTags>>> SelectTopicLogic::loadData(PagingParams params) {
    // without a provider (previews, some tests) the request fails quietly
    co_return co_await api::call(&ApiCommunityProvider::getMomentTagsList,
                                 momentTagsQuery(params, m_state.keyword));
}

void SelectTopicLogic::setKeyword(const QString& keyword) {
    const QString clipped = keyword.left(SelectTopicState::kMaxKeyword);
    // The text is cut to 20 characters before this test, so a 21st typed at the end compares equal
    // and starts no request.
    if (clipped == m_state.keyword)
        return;
    // Stored before the refresh starts, because loadData takes the keyword from m_state.
    m_state.keyword = clipped;
    startDetached(refreshData(), QStringLiteral("topic search"));
}
