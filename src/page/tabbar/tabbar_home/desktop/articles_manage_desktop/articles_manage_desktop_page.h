#pragma once
// The body "articles": published articles on the left; on the right the link input, the check,
// the previewed card and the publish row.
#include "common/base/page.h"
#include "page/tabbar/tabbar_home/desktop/articles_manage_desktop/articles_manage_desktop_logic.h"

#include <QPointer>

class QPlainTextEdit;

class ArticlesManageDesktopPage : public Page {
    Q_OBJECT
public:
    static constexpr double kPanelWidth = 530;
    static constexpr double kCardHeight = 167;

    // Resolves the controller of the scope it is built in (made there on first use).
    explicit ArticlesManageDesktopPage(QWidget* parent = nullptr);
    explicit ArticlesManageDesktopPage(ArticlesManageDesktopLogic* logic, QWidget* parent = nullptr);

    ArticlesManageDesktopLogic* articlesLogic() const { return m_logic; }
    QPlainTextEdit* linkInput() const;
    QWidget* list() const { return m_list; }

protected:
    void build() override;

private:
    void buildContent(QWidget* host);

    QPointer<ArticlesManageDesktopLogic> m_logic;
    QPointer<QWidget> m_input; // the link input
    QPointer<QWidget> m_list;
};

// The dialog that confirms a deletion, for the controller's deps.
void confirmArticleDelete(std::function<void()> onConfirm);
