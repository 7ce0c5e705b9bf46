#pragma once
// The "看点" tab: published articles page by page; a card opens the article's web page.
#include "common/base/paging_controller.h"
#include "page/tabbar/tabbar_community/model/moment_articles_entity.h"

struct ArticlesManageListState : PagingState<MomentArticlesEntity> {};

// What the articles list asks of the window; the list itself comes through the community
// provider (api::call on ApiCommunityProvider).
struct ArticlesManageListActions {
    // opens "/articlesDetailPage" with the article
    std::function<void(const MomentArticlesEntity&)> openArticle;

    ArticlesManageListActions withDefaults() &&;
};

class ArticlesManageListLogic : public PagingController<MomentArticlesEntity, ArticlesManageListState> {
public:
    explicit ArticlesManageListLogic(ArticlesManageListActions deps = {}, QObject* parent = nullptr);

    ArticlesManageListState& state() override { return m_state; }
    QCoro::Task<std::optional<PagingData<MomentArticlesEntity>>> loadData(PagingParams params) override;
    void toArticleDetailPage(const MomentArticlesEntity& article);

private:
    ArticlesManageListState m_state;
    ArticlesManageListActions m_deps;
};
