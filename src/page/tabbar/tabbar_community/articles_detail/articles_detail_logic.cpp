/*
 * Turns the route's argument into an article, picks the first address to load and judges later
 * navigations against that article. onInit() must run before initialUrl() or the navigation check,
 * because until then the state holds a default article. The load callbacks keep one percentage in
 * the state, from which the static helpers derive the progress bar's width and visibility.
 */
#include "page/tabbar/tabbar_community/articles_detail/articles_detail_logic.h"

#include "common/global/global.h"

// The argument is only stored here; parsing waits for onInit().
ArticlesDetailLogic::ArticlesDetailLogic(QVariant argument, QObject* parent)
    : Logic(parent)
    , m_argument(std::move(argument)) {}

// Text that does not parse, or parses to something other than an object such as a list, gives a
// default article. Its page then opens without loading anything.
MomentArticlesEntity ArticlesDetailLogic::articleFromArgument(const QVariant& argument) {
    const json::ParseResult parsed = json::parse(argument.toString());
    if (!parsed.ok() || !parsed.value->is_object())
        return {};
    return MomentArticlesEntity::fromJson(*parsed.value);
}

void ArticlesDetailLogic::onInit() {
    Logic::onInit();
    m_state.articleEntity = articleFromArgument(m_argument);
    m_state.progress = 0;
}

QUrl ArticlesDetailLogic::initialUrl() const {
    // A missing address becomes an empty string, which makes an invalid QUrl and so ends in the
    // empty result below.
    const QUrl url(m_state.articleEntity.articleUrl.value_or(QString()), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
        return {};
    return url;
}

bool ArticlesDetailLogic::acceptNavigation(const QUrl& url, bool isMainFrame) const {
    return acceptNavigation(m_state.articleEntity, url, isMainFrame);
}

// Static, so the rules can be applied to an article without a logic object. The order matters:
// frames are settled first, then the scheme, and only then the redirect setting.
bool ArticlesDetailLogic::acceptNavigation(const MomentArticlesEntity& article, const QUrl& url,
                                           bool isMainFrame) {
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
    if (!isMainFrame)
        // empty frames are part of many pages; nothing else but the web loads
        return web || url.toString() == QStringLiteral("about:blank") ||
               url.toString() == QStringLiteral("about:srcdoc");
    if (!web)
        return false;
    // A record without the setting counts as 1, so redirects are allowed unless the service sends
    // 0.
    if (article.articleUrlRedirect.value_or(1) != 0)
        return true;
    const QString articleUrl = article.articleUrl.value_or(QString());
    // Compares both spellings, since an address with a space in its path may be stored as "%20" or
    // as a plain space.
    if (url.toString(QUrl::FullyEncoded) == articleUrl || url.toString() == articleUrl)
        return true;
    // the engine writes a bare host with its "/" and the host in small letters: still the article
    QUrl own(articleUrl);
    if (own.path().isEmpty())
        own.setPath(QStringLiteral("/"));
    return own.isValid() &&
           own.adjusted(QUrl::NormalizePathSegments) == url.adjusted(QUrl::NormalizePathSegments);
}

void ArticlesDetailLogic::onLoadStarted() {
    m_state.progress = 0;
}

// Clamped, so -5 is stored as 0 and 130 as 100.
void ArticlesDetailLogic::onProgress(int percent) {
    m_state.progress = qBound(0, percent, 100);
}

// Set whether or not the load succeeded; 100 is the value at which progressVisible() hides the
// bar.
void ArticlesDetailLogic::onLoadFinished() {
    m_state.progress = 100;
}

QString ArticlesDetailLogic::userAgent() {
    return Global::setting(QStringLiteral("articleUserAgent"), QStringLiteral("MIVORA_ARTICLE_USER_AGENT"),
                           kDefaultUserAgent);
}

// add() returns true once the policy is present, whether it was found or just inserted, so
// repeated calls leave a single tag. If the head is not there yet, an observer retries on each
// change to the document and stops at the first success, or at DOMContentLoaded at the latest.
QString ArticlesDetailLogic::policyScript() {
    return QStringLiteral(
        "(function () {"
        "  function add() {"
        "    var head = document.head || document.getElementsByTagName('head')[0];"
        "    if (!head) return false;"
        "    var metas = head.getElementsByTagName('meta');"
        "    for (var i = 0; i < metas.length; ++i)"
        "      if (metas[i].httpEquiv === 'Content-Security-Policy' &&"
        "          metas[i].content === 'upgrade-insecure-requests') return true;"
        "    var meta = document.createElement('meta');"
        "    meta.httpEquiv = 'Content-Security-Policy';"
        "    meta.content = 'upgrade-insecure-requests';"
        "    head.appendChild(meta);"
        "    return true;"
        "  }"
        "  if (add()) return;"
        "  var watch = new MutationObserver(function () { if (add()) watch.disconnect(); });"
        "  watch.observe(document, {childList: true, subtree: true});"
        "  document.addEventListener('DOMContentLoaded', function () { add(); watch.disconnect(); });"
        "})();");
}

// Example: a width of 1200 at 25 percent gives 300; at 150 percent the 1800 is cut to 1200.
double ArticlesDetailLogic::progressWidth(double screenWidth, double progress) {
    return qBound(0.0, screenWidth * progress / 100.0, screenWidth);
}
