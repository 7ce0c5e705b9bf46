#include "page/tabbar/tabbar_community/select_topic/select_topic_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "page/tabbar/tabbar_community/api/api_community_provider.h"

MomentTagsPageFn defaultMomentTagsPage() {
    return [](Json query) -> QCoro::Task<std::optional<PagingData<MomentTags>>> {
        ApiService* api = Get::find<ApiService>();
        if (!api)
            co_return std::nullopt;
        co_return co_await api->communityProvider().getMomentTagsList(std::move(query));
    };
}

HotTagsFn defaultHotTags() {
    return [](QString type) -> QCoro::Task<std::optional<std::vector<MomentTags>>> {
        ApiService* api = Get::find<ApiService>();
        if (!api)
            co_return std::nullopt;
        co_return co_await api->communityProvider().getMomentHotTagsList(std::move(type));
    };
}

Json momentTagsQuery(PagingParams params, const QString& keyword) {
    params.limit = SelectTopicLogic::kPageSize;
    Json query = params.toJson();
    query["keyword"] = keyword;
    return query;
}

SelectTopicLogic::SelectTopicLogic(MomentTagsPageFn getMomentTagsList, QObject* parent)
    : PagingController(parent)
    , m_get(getMomentTagsList ? std::move(getMomentTagsList) : defaultMomentTagsPage()) {}

QCoro::Task<std::optional<PagingData<MomentTags>>> SelectTopicLogic::loadData(PagingParams params) {
    auto get = m_get;
    co_return co_await get(momentTagsQuery(params, m_state.keyword));
}

void SelectTopicLogic::setKeyword(const QString& keyword) {
    const QString clipped = keyword.left(SelectTopicState::kMaxKeyword);
    if (clipped == m_state.keyword)
        return;
    m_state.keyword = clipped;
    startDetached(refreshData(), QStringLiteral("topic search"));
}
