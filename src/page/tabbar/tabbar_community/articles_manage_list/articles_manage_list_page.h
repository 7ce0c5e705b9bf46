#pragma once
// The article cards of the "看点" tab. The first view registers the controller; later views
// reuse it, so the list keeps its items.
#include "page/tabbar/tabbar_community/articles_manage_list/articles_manage_list_logic.h"

#include <QPointer>
#include <QWidget>

class ArticlesManageListPage : public QWidget {
    Q_OBJECT
public:
    explicit ArticlesManageListPage(ArticlesManageListActions deps = {}, QWidget* parent = nullptr);

    ArticlesManageListLogic* logic() const { return m_logic; }
    // The app's navigation for the empty members.
    static ArticlesManageListActions appDeps(ArticlesManageListActions deps = {});
    // One article's card.
    static QWidget* buildCard(const MomentArticlesEntity& article);

private:
    QPointer<ArticlesManageListLogic> m_logic;
};
