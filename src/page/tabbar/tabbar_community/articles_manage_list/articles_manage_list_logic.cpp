#include "page/tabbar/tabbar_community/articles_manage_list/articles_manage_list_logic.h"

#include "common/api/api_service.h"
#include "page/tabbar/tabbar_community/api/api_community_provider.h"

ArticlesManageListDeps ArticlesManageListDeps::withDefaults() && {
    ArticlesManageListDeps d = std::move(*this);
    if (!d.getMomentArticles)
        d.getMomentArticles = [](Json q) {
            return ApiService::to().communityProvider().getMomentArticles(std::move(q));
        };
    if (!d.openArticle)
        d.openArticle = [](const MomentArticlesEntity&) {};
    return d;
}

ArticlesManageListLogic::ArticlesManageListLogic(ArticlesManageListDeps deps, QObject* parent)
    : PagingController(parent)
    , m_deps(std::move(deps).withDefaults()) {}

QCoro::Task<std::optional<PagingData<MomentArticlesEntity>>>
ArticlesManageListLogic::loadData(PagingParams params) {
    auto call = m_deps.getMomentArticles;
    co_return co_await call(params.toJson());
}

void ArticlesManageListLogic::toArticleDetailPage(const MomentArticlesEntity& article) {
    m_deps.openArticle(article);
}
