/*
 * Feeds a paged list of articles from the community API and passes a chosen article to a callback
 * supplied from outside.
 */
#include "page/tabbar/tabbar_community/articles_manage_list/articles_manage_list_logic.h"

#include "common/api/api_service.h"
#include "page/tabbar/tabbar_community/api/api_community_provider.h"

ArticlesManageListActions ArticlesManageListActions::withDefaults() && {
    ArticlesManageListActions d = std::move(*this);
    // An empty std::function throws when called, so a missing callback becomes one that does
    // nothing.
    if (!d.openArticle)
        d.openArticle = [](const MomentArticlesEntity&) {};
    return d;
}

ArticlesManageListLogic::ArticlesManageListLogic(ArticlesManageListActions deps, QObject* parent)
    : PagingController(parent)
    , m_deps(std::move(deps).withDefaults()) {}

QCoro::Task<std::optional<PagingData<MomentArticlesEntity>>>
ArticlesManageListLogic::loadData(PagingParams params) {
    // Failure arrives as nullopt and is passed on unchanged.
    co_return co_await api::call(&ApiCommunityProvider::getMomentArticles, params.toJson());
}

void ArticlesManageListLogic::toArticleDetailPage(const MomentArticlesEntity& article) {
    // Needs no null check, because the constructor filled in the default.
    m_deps.openArticle(article);
}
