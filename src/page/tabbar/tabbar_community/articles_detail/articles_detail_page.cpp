/*
 * Builds the article page: a web view with its own profile, and a progress bar floating above it.
 * The web page asks the logic about each navigation, the view's load signals feed the logic's
 * progress, and the listener on that progress calls placeBar() to redraw the bar. Without web view
 * support the body stays blank, but the bar and the title are still built. The destructor takes
 * the web objects down by hand, because their order matters.
 */
#include "page/tabbar/tabbar_community/articles_detail/articles_detail_page.h"

#include "common/global/web_view_environment.h"
#include "common/router/router.h"
#include "page/tabbar/tabbar_community/community_routes.h"
#include "res/screen_util.h"
#include "res/theme_config.h"
#include "widget/page_parts.h"
#include "widget/ui_scaffold.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {

// Every navigation passes the article's rules; nothing opens a window of its own.
class ArticleWebPage : public QWebEnginePage {
public:
    // Holds the logic through a QPointer, which turns null by itself if the logic is destroyed
    // before this page.
    ArticleWebPage(QWebEngineProfile* profile, QPointer<ArticlesDetailLogic> logic, QObject* parent)
        : QWebEnginePage(profile, parent)
        , m_logic(std::move(logic)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        // Once the logic is gone there are no rules to ask, so every navigation is refused.
        return m_logic && m_logic->acceptNavigation(url, isMainFrame);
    }
    // A null page drops the request, so window.open and links that ask for a new tab open nothing.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    QPointer<ArticlesDetailLogic> m_logic;
};

// The load progress: primary colour, as wide as its share of the page.
class ArticleProgressBar : public QWidget {
public:
    explicit ArticleProgressBar(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("progressBar"));
        // The bar lies over the top edge of the web view; this lets clicks there reach the view.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // Fills the whole widget, since placeBar() already sizes the widget to the share loaded.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ThemeConfig::primaryColor()); }
};

} // namespace

void ArticlesDetailBinding::dependencies() {
    // Without a router the argument is an empty QVariant, which ends as a default article and a
    // page that loads nothing.
    const QVariant argument = Router::instance() ? Router::instance()->arguments() : QVariant();
    Get::put<ArticlesDetailLogic>(std::make_unique<ArticlesDetailLogic>(argument));
}

ArticlesDetailPage::ArticlesDetailPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("ArticlesDetailPage"));
    m_logic = logicAs<ArticlesDetailLogic>();
    // No logic was attached, so the page registers one itself and looks it up again.
    if (!m_logic) {
        ArticlesDetailBinding::dependencies();
        m_logic = Get::find<ArticlesDetailLogic>();
    }
    setLogic(m_logic);
    // Passing this ties the listener to the page. placeBar() returns early while the bar does not
    // exist, so an early change does no harm.
    if (m_logic)
        m_logic->state().progress.listen(this, [this] { placeBar(); });
    rebuild();
}

ArticlesDetailPage::~ArticlesDetailPage() {
    // the page goes before its profile
    if (m_view) {
        QWebEnginePage* page = m_view->page();
        m_view->setPage(nullptr);
        delete page;
        delete m_view;
    }
    // Created without a parent, so nothing else frees it. If web views are off the pointer is null
    // and the delete does nothing.
    delete m_profile;
}

QWebEngineView* ArticlesDetailPage::webView() const {
    return m_view;
}
QWebEngineProfile* ArticlesDetailPage::profile() const {
    return m_profile;
}

void ArticlesDetailPage::build() {
    if (!m_logic)
        return;
    {
        auto* body = new QWidget;
        m_body = body;
        auto* col = new QVBoxLayout(body);
        col->setContentsMargins(0, 0, 0, 0);
        // the shared environment tells whether this machine runs web views at all
        if (WebViewEnvironment::webViewEnvironment()) {
            // off the record: no cookies, storage or cache shared with any other view
            m_profile = new QWebEngineProfile;
            m_profile->setHttpUserAgent(ArticlesDetailLogic::userAgent());
            // Content that the engine treats as a download is cancelled, so the article cannot
            // save files.
            connect(m_profile, &QWebEngineProfile::downloadRequested, m_profile,
                    [](QWebEngineDownloadRequest* download) { download->cancel(); });
            auto* view = new QWebEngineView(body);
            view->setObjectName(QStringLiteral("webView"));
            // The view is the parent, but the page also depends on the profile, which must outlive
            // it; the destructor keeps that order.
            auto* page = new ArticleWebPage(m_profile, m_logic, view);
            QWebEngineScript policy;
            policy.setName(QStringLiteral("upgradeInsecureRequests"));
            policy.setSourceCode(ArticlesDetailLogic::policyScript());
            // At this point the document may not have a head yet, which is why the script can wait
            // for one.
            policy.setInjectionPoint(QWebEngineScript::DocumentCreation);
            // A separate script world keeps the script's variables away from the article's own
            // scripts, while both share the DOM in which the tag must appear.
            policy.setWorldId(QWebEngineScript::ApplicationWorld);
            policy.setRunsOnSubFrames(true);
            // Inserted before the first load, so that the first document already gets the policy.
            page->scripts().insert(policy);
            view->setPage(page);
            // The handlers capture this guarded copy, not the page, and check it on each signal
            // because the logic may be gone by then.
            QPointer<ArticlesDetailLogic> logic = m_logic;
            connect(view, &QWebEngineView::loadStarted, body, [logic] {
                if (logic)
                    logic->onLoadStarted();
            });
            connect(view, &QWebEngineView::loadProgress, body, [logic](int p) {
                if (logic)
                    logic->onProgress(p);
            });
            connect(view, &QWebEngineView::loadFinished, body, [logic](bool) {
                if (logic)
                    logic->onLoadFinished();
            });
            m_view = view;
            m_logic->state().webViewController = view;
            col->addWidget(view, 1);
            const QUrl url = m_logic->initialUrl();
            // Loading starts last, after the script and signals are in place. For an address that
            // is not http or https the view stays empty.
            if (!url.isEmpty())
                view->load(url);
        } else {
            col->addStretch(1);
        }
        // Made after the view and kept out of the layout, so it overlaps the view and takes no
        // space; placeBar() sets its geometry.
        m_bar = new ArticleProgressBar(body);
    }

    UiScaffold::Args a;
    a.title = CommunityRoutes::articlesDetailPage.title;
    a.body = m_body;
    a.backgroundColor = Qt::white;
    PageParts::fill(this, a);
    placeBar();
}

void ArticlesDetailPage::resizeEvent(QResizeEvent* e) {
    Page::resizeEvent(e);
    placeBar();
}

// Example: a page 1200 wide at 25 percent gets a bar 300 wide. The height is at least 1, even if
// the scaled 2 rounds to 0.
void ArticlesDetailPage::placeBar() {
    if (!m_bar || !m_logic || !m_body)
        return;
    const double progress = m_logic->state().progress.value();
    const int width = qRound(ArticlesDetailLogic::progressWidth(this->width(), progress));
    m_bar->setGeometry(0, 0, width, qMax(1, Wi(2)));
    // Hidden at 100 and also while the width rounds to 0, as at the start of a load.
    m_bar->setVisible(ArticlesDetailLogic::progressVisible(progress) && width > 0);
    // Keeps the bar above the web view, its sibling in the body.
    m_bar->raise();
}
