#pragma once
// The "看点" tab: published articles page by page; a card opens the article's web page.
#include "common/base/paging_controller.h"
#include "page/tabbar/tabbar_community/model/moment_articles_entity.h"

struct ArticlesManageListState : PagingState<MomentArticlesEntity> {};

struct ArticlesManageListDeps {
    std::function<QCoro::Task<std::optional<PagingData<MomentArticlesEntity>>>(Json query)> getMomentArticles;
    // opens "/articlesDetailPage" with the article
    std::function<void(const MomentArticlesEntity&)> openArticle;

    ArticlesManageListDeps withDefaults() &&;
};

class ArticlesManageListLogic : public PagingController<MomentArticlesEntity, ArticlesManageListState> {
public:
    explicit ArticlesManageListLogic(ArticlesManageListDeps deps = {}, QObject* parent = nullptr);

    ArticlesManageListState& state() override { return m_state; }
    QCoro::Task<std::optional<PagingData<MomentArticlesEntity>>> loadData(PagingParams params) override;
    void toArticleDetailPage(const MomentArticlesEntity& article);

private:
    ArticlesManageListState m_state;
    ArticlesManageListDeps m_deps;
};
