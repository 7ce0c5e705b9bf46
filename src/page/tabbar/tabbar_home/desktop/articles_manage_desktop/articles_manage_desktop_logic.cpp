/*
 * Takes an article link from the input to publication: the link is kept in the state, checked by
 * the service into a preview, then published from that preview and put first in the list. Deletion
 * goes through a confirmation callback before the service is asked. After each wait the coroutines
 * look at a guarded pointer and leave the state alone if the controller has gone. loadData
 * supplies the pages and drops from later ones what the list already shows.
 */
#include "page/tabbar/tabbar_home/desktop/articles_manage_desktop/articles_manage_desktop_logic.h"

#include "common/api/api_service.h"
#include "common/base/log_categories.h"
#include "common/http/ui_hooks.h"
#include "common/utils/url_launcher.h"
#include "page/tabbar/tabbar_community/api/api_community_provider.h"
#include "page/tabbar/tabbar_home/desktop/articles_manage_desktop/article_link.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSet>

ArticlesManageActions ArticlesManageActions::withDefaults() && {
    ArticlesManageActions d = std::move(*this);
    if (!d.toast)
        d.toast = [](const QString& text) { UiHooks::toast(text); };
    if (!d.showLoading)
        d.showLoading = [] { UiHooks::loading(); };
    if (!d.dismissLoading)
        d.dismissLoading = [] { UiHooks::dismiss(); };
    if (!d.clipboardText)
        d.clipboardText = []() -> std::optional<QString> {
            const QClipboard* c = QGuiApplication::clipboard();
            if (!c || !c->mimeData() || !c->mimeData()->hasText())
                return std::nullopt;
            return c->text();
        };
    if (!d.confirmDelete)
        d.confirmDelete = [](std::function<void()>) { qInfo("articles: no confirmation dialog installed"); };
    if (!d.launchUrl)
        d.launchUrl = [](const QString& link) {
            const QUrl url(link);
            // only what the launcher's allow-list takes
            return UrlLauncher::isAllowed(url) && UrlLauncher::instance().launch(url);
        };
    return d;
}

ArticlesManageDesktopLogic::ArticlesManageDesktopLogic(ArticlesManageActions deps, QObject* parent)
    : PagingController(parent)
    , m_deps(std::move(deps).withDefaults()) {}

void ArticlesManageDesktopLogic::setLinkText(const QString& text) {
    // The cut counts UTF-16 units: of a 600-unit text the first 500 are kept. The paste and the
    // input field both come through here, so the limit holds for either.
    m_state.linkController = text.left(ArticlesManageDesktopState::kLinkMaxLength);
}

void ArticlesManageDesktopLogic::linkOnPaste() {
    const std::optional<QString> text = m_deps.clipboardText();
    if (!text)
        return;
    setLinkText(*text);
    update();
}

QCoro::Task<void> ArticlesManageDesktopLogic::checkLink() {
    const QString text = m_state.linkController;
    if (text.isEmpty()) {
        m_deps.toast(QStringLiteral("请输入链接"));
        co_return;
    }
    if (!isArticleLink(text)) {
        m_deps.toast(QStringLiteral("请输入正确链接格式"));
        co_return;
    }
    QPointer<ArticlesManageDesktopLogic> self(this);
    // Copied into the coroutine because the overlay has to close even when the controller was
    // destroyed during the wait, and m_deps with it.
    auto dismiss = m_deps.dismissLoading;
    m_deps.showLoading();
    std::optional<MomentArticlesEntity> article =
        co_await api::call(&ApiCommunityProvider::checkMomentArticles, text);
    // a failure closes the overlay too (its error text has been shown); the old preview stays
    dismiss();
    if (!self || !article)
        co_return;
    m_state.previewArticle = std::move(article);
    update();
}

QCoro::Task<void> ArticlesManageDesktopLogic::submitData() {
    const QString url =
        m_state.previewArticle ? m_state.previewArticle->articleUrl.value_or(QString()) : QString();
    // The link and this flag are read before the wait, so a new check or a toggle meanwhile
    // doesn't change what is sent.
    const bool redirect = m_state.allowRedirect;
    QPointer<ArticlesManageDesktopLogic> self(this);
    auto dismiss = m_deps.dismissLoading;
    m_deps.showLoading();
    std::optional<MomentArticlesEntity> article =
        co_await api::call(&ApiCommunityProvider::publishMomentArticles, url, redirect);
    dismiss();
    if (!self || !article)
        co_return;
    m_deps.toast(QStringLiteral("发布成功"));
    QList<MomentArticlesEntity> list = m_state.list.value();
    list.prepend(std::move(*article));
    m_state.list = std::move(list);
    // The list now holds at least this article, so a status left by an empty or failed load no
    // longer applies.
    m_state.status = EmptyPageType::normal;
    m_state.previewArticle.reset();
    m_state.linkController.clear();
    m_state.allowRedirect = false;
    update();
}

void ArticlesManageDesktopLogic::deleteMomentArticles(const MomentArticlesEntity& article, int index) {
    (void)index;
    const qint64 id = article.id.value_or(0);
    QPointer<ArticlesManageDesktopLogic> self(this);
    // The dialog can stay open longer than the controller or the article reference lives, so the
    // callback takes a guarded pointer and the bare id.
    m_deps.confirmDelete([self, id] {
        if (self)
            startDetached(self->deleteConfirmed(id), QStringLiteral("article delete"));
    });
}

QCoro::Task<void> ArticlesManageDesktopLogic::deleteConfirmed(qint64 id) {
    QPointer<ArticlesManageDesktopLogic> self(this);
    const bool ok = co_await api::call(&ApiCommunityProvider::deleteMomentArticles, id);
    if (!self || !ok)
        co_return;
    // by id: a refresh or a publish since the dialog opened has moved the cards
    QList<MomentArticlesEntity> list = m_state.list.value();
    const auto it = std::find_if(list.begin(), list.end(),
                                 [id](const MomentArticlesEntity& a) { return a.id.value_or(0) == id; });
    // A refresh may already have dropped the article; then there is no card to remove.
    if (it == list.end())
        co_return;
    list.erase(it);
    m_state.list = std::move(list);
    update();
}

void ArticlesManageDesktopLogic::toggleRedirect() {
    m_state.allowRedirect = !m_state.allowRedirect;
    update();
}

void ArticlesManageDesktopLogic::openArticle(const MomentArticlesEntity& article) {
    const QString link = article.articleUrl.value_or(QString());
    if (!m_deps.launchUrl(link))
        qCDebug(lcLinks).noquote() << QStringLiteral("Could not launch ") + link;
}

QCoro::Task<std::optional<PagingData<MomentArticlesEntity>>>
ArticlesManageDesktopLogic::loadData(PagingParams params) {
    params.limit = kPageSize;
    QPointer<ArticlesManageDesktopLogic> self(this);
    std::optional<PagingData<MomentArticlesEntity>> page =
        co_await api::call(&ApiCommunityProvider::getMomentArticles, params.toJson());
    // Offsets up to 1 are returned as they came; only later pages are compared with the list.
    if (!self || !page || !page->list || params.offset <= 1)
        co_return page;
    // a publish puts its article first and so shifts the service's pages by one: what a later
    // page repeats is left out
    QSet<qint64> shown;
    for (const MomentArticlesEntity& a : m_state.list.value())
        if (a.id)
            shown.insert(*a.id);
    std::vector<MomentArticlesEntity>& items = *page->list;
    // With ids 20 to 11 shown, publishing 21 pushes 11 to the top of the second page, and it is
    // dropped here. An article without an id can't be compared and stays.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const MomentArticlesEntity& a) { return a.id && shown.contains(*a.id); }),
                items.end());
    co_return page;
}
