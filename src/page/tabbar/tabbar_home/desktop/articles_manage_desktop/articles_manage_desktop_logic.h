#pragma once
// The administrators' article list: check a pasted link with the service, preview the card it
// made, publish it, delete published ones. The service enforces the admin role.
#include "common/base/paging_controller.h"
#include "page/tabbar/tabbar_home/desktop/articles_manage_desktop/articles_manage_desktop_state.h"
#include "page/tabbar/tabbar_home/desktop/home_desktop_body.h"

#include <functional>

// What the article list asks of the window; the articles come from the community provider.
struct ArticlesManageActions {
    std::function<void(const QString&)> toast;
    std::function<void()> showLoading;
    std::function<void()> dismissLoading;
    // The clipboard's text; nullopt when it holds none.
    std::function<std::optional<QString>()> clipboardText;
    // Asks to confirm a deletion; onConfirm runs on "删除".
    std::function<void(std::function<void()> onConfirm)> confirmDelete;
    // Opens a card's link in the browser; false when it was refused or failed.
    std::function<bool(const QString& link)> launchUrl;

    // Empty members get the app's own (the confirmation logs and confirms nothing: the view layer
    // installs the dialog).
    ArticlesManageActions withDefaults() &&;
};

class ArticlesManageDesktopLogic : public PagingController<MomentArticlesEntity, ArticlesManageDesktopState>,
                                   public HomeDesktopBodyController {
public:
    static constexpr int kPageSize = 10;

    explicit ArticlesManageDesktopLogic(ArticlesManageActions deps = {}, QObject* parent = nullptr);

    ArticlesManageDesktopState& state() override { return m_state; }

    // The input's text as typed (cut to the input's limit).
    void setLinkText(const QString& text);
    void linkOnPaste();
    QCoro::Task<void> checkLink();
    QCoro::Task<void> submitData();
    // Asks first; the card goes only once the service confirms. index is where the card was shown;
    // the article is found again by its id, as the list may have changed meanwhile.
    void deleteMomentArticles(const MomentArticlesEntity& article, int index);
    void toggleRedirect();
    void openArticle(const MomentArticlesEntity& article);

protected:
    QCoro::Task<std::optional<PagingData<MomentArticlesEntity>>> loadData(PagingParams params) override;

private:
    QCoro::Task<void> deleteConfirmed(qint64 id);

    ArticlesManageDesktopState m_state;
    ArticlesManageActions m_deps;
};
