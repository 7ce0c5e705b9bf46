/*
 * Lists article cards for everyone and lets admins preview, publish and delete them. It also
 * serves the built-in article pages and the cover and avatar pictures, which are drawn from an MD5
 * digest in their path. Links that begin with the service's own origin are stored as bare paths by
 * storedUrl and get the origin back from publicUrl on the way out. A picture is served only if a
 * stored article names it or a recent check_url noted it. The preview list and the picture cache
 * share m_pictureMutex.
 */
#include "service/article_api.h"

#include "service/account_store.h"
#include "service/api_context.h"
#include "service/crypto_util.h"
#include "service/paging.h"
#include "service/record_util.h"
#include "service/row_reader.h"
#include "service/service_app.h"

#include <QBuffer>
#include <QImage>
#include <QUrl>

#include <cctype>

namespace mivora::service {

namespace {
// Counted in characters by cardOf.
constexpr size_t kMaxArticleUrl = 500;
// 16 MiB of PNG data; the list and index around it aren't counted.
constexpr size_t kPictureCacheBytes = size_t(16) << 20;
constexpr int64_t kPreviewSeconds = 600;
constexpr size_t kMaxPreviews = 256;

struct SeedArticle {
    const char* title;
    const char* author;
    const char* body;
};

// Order matters: entry i is page i + 1 and is seeded under that path, and the page of the last
// entry redirects and never shows its body.
const SeedArticle kArticleSeeds[ArticleApi::kSeedArticles] = {
    {"歌单卡片的配色小技巧", "米沃拉官方", "选两种主色，再用一种亮色点缀，卡片就会清爽又醒目。"},
    {"三分钟做一张生日海报", "米沃拉官方", "从模板开始，换上照片和祝福语，导出即可分享。"},
    {"语音房间的点歌卡怎么排版", "设计小组", "歌名放大、歌手缩小，留白让信息更好读。"},
    {"给照片抠图的正确姿势", "设计小组", "背景越简单，抠图越干净；边缘可以再用橡皮擦修整。"},
    {"拼图模板的比例选择", "米沃拉官方", "竖版适合手机浏览，横版适合电脑封面。"},
    {"字体搭配入门", "设计小组", "标题用粗一些的字体，正文用易读的字体，一张卡片不超过三种字体。"},
    {"如何做出有质感的渐变背景", "社区精选", "相邻色相的渐变更柔和，对比色的渐变更有冲击力。"},
    {"视频卡片导出指南", "社区精选", "导出前先预览，确认时长和画面，再选择合适的清晰度。"},
    {"本周热门歌单卡片合集", "社区精选", "挑选了本周点赞最多的作品，一起来看看吧。"},
    {"新手也能看懂的图层顺序", "米沃拉官方", "上层会盖住下层，文字通常放在最上面。"},
    {"用截图识别歌单", "设计小组", "截图要清晰完整，识别后可以逐行修改。"},
    {"活动公告：社区作品征集", "米沃拉官方", "投稿作品有机会出现在首页推荐，本页会跳转到活动详情。"},
};

// Works one character at a time, so an ampersand it has written is not escaped again. Single
// quotes pass unchanged, so an attribute holding this text needs double quotes.
std::string articleHtmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A picture drawn from a digest: a diagonal blend of two colours it names.
std::string articlePicture(const std::string& digest, bool round) {
    const int w = round ? 160 : 640, h = round ? 160 : 360;
    // Reads two hex digits as 0 to 255: a digest starting "ff8000" gives 255, 128, 0. Twelve
    // digits are used in all, and a shorter or non-hex digest would make this throw.
    auto channel = [&digest](size_t at) { return std::stoi(digest.substr(at, 2), nullptr, 16); };
    const int r1 = channel(0), g1 = channel(2), b1 = channel(4);
    const int r2 = channel(6), g2 = channel(8), b2 = channel(10);
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        // Treating a line as QRgb values is valid only because the format has 32 bits per pixel.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Runs from 0 at the top left to just under 1 at the bottom right: (639 + 359) / 1000
            // = 0.998 for a cover.
            const double t = double(x + y) / double(w + h);
            const int dx = x - w / 2, dy = y - h / 2;
            // Round pictures keep a disc of radius 80 about (80, 80). The corner pixel has a
            // squared distance of 12800 against 6400 and turns transparent.
            const bool inside = !round || dx * dx + dy * dy <= (w / 2) * (w / 2);
            line[x] = inside ? qRgb(int(r1 + (r2 - r1) * t), int(g1 + (g2 - g1) * t), int(b1 + (b2 - b1) * t))
                             : qRgba(0, 0, 0, 0);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// An absent or null flag means 1. Booleans and the integers 0 and 1 are taken; 1.0 and "1" are
// refused.
int articleRedirectFlag(const ApiContext& ctx) {
    auto it = ctx.body.find("urlRedirect");
    if (it == ctx.body.end() || it->is_null())
        return 1;
    if (it->is_boolean())
        return it->get<bool>() ? 1 : 0;
    if (it->is_number_integer() && (it->get<int64_t>() == 0 || it->get<int64_t>() == 1))
        return int(it->get<int64_t>());
    throw ApiError::badRequest("urlRedirect 只能是 1 或 0", Json{{"urlRedirect", "应为 1 或 0"}});
}
} // namespace

void ArticleApi::notePreview(const std::string& path, int64_t now) {
    std::lock_guard lock(m_pictureMutex);
    // Expired entries are removed only once the map is full. If 256 are still live, a new path
    // isn't noted and its picture stays unknown until the article is stored, while a path already
    // in the map gets its time renewed.
    if (m_previews.size() >= kMaxPreviews)
        for (auto it = m_previews.begin(); it != m_previews.end();)
            it = it->second <= now ? m_previews.erase(it) : std::next(it);
    if (m_previews.size() < kMaxPreviews || m_previews.count(path))
        m_previews[path] = now + kPreviewSeconds;
}

bool ArticleApi::isKnownPicture(const std::string& path, int64_t now) {
    {
        // The lock covers the map lookup alone and is released before the database is read. A path
        // noted at second 1000 is known through second 1599.
        std::lock_guard lock(m_pictureMutex);
        const auto it = m_previews.find(path);
        if (it != m_previews.end() && it->second > now)
            return true;
    }
    // The session is held until the function returns, so it spans the whole query.
    auto session = m_app.db().read();
    auto q = m_app.db().query(
        "SELECT 1 FROM moment_articles WHERE article_cover_url = ?1 OR author_avatar_url = ?1 LIMIT 1");
    // ?1 stands in the statement twice, so a single bind serves both columns.
    q.bind(1, path);
    return q.next();
}

// A cache with the latest used picture at the front of m_pictures and an index from path to list
// node. The key is the path alone, so digest and round must follow from it, as they do in the
// route below.
std::string ArticleApi::picture(const std::string& path, const std::string& digest, bool round) {
    {
        std::lock_guard lock(m_pictureMutex);
        const auto it = m_pictureIndex.find(path);
        if (it != m_pictureIndex.end()) {
            // splice moves the node without invalidating iterators, so the index entry stays
            // right.
            m_pictures.splice(m_pictures.begin(), m_pictures, it->second);
            return it->second->second;
        }
    }
    std::string png = articlePicture(digest, round); // drawn outside the lock; a race draws twice
    std::lock_guard lock(m_pictureMutex);
    // Looked up again because the lock was released while drawing, and another thread may have
    // stored the same path. A second insert would leave two nodes for one path and count its bytes
    // twice.
    if (!m_pictureIndex.count(path)) {
        m_pictures.emplace_front(path, png);
        m_pictureIndex[path] = m_pictures.begin();
        m_pictureBytes += png.size();
        // Drops pictures from the back, the longest unused first. The newest one stays even if it
        // alone exceeds the limit.
        while (m_pictureBytes > kPictureCacheBytes && m_pictures.size() > 1) {
            // Size and key are read from the last node, so both steps must come before pop_back.
            m_pictureBytes -= m_pictures.back().second.size();
            m_pictureIndex.erase(m_pictures.back().first);
            m_pictures.pop_back();
        }
    }
    return png;
}

void ArticleApi::requireAdmin(const ApiContext& ctx) {
    if (!ctx.isAdmin())
        throw ApiError::forbidden("仅管理员可以管理文章");
}

std::string ArticleApi::storedUrl(const std::string& url) const {
    // The slash at the end keeps out a host that merely starts with the same text as the origin.
    // One character less is cut, so the stored path keeps its leading slash: origin +
    // "/articles/3.html" becomes "/articles/3.html".
    const std::string own = m_app.origin() + "/";
    return url.rfind(own, 0) == 0 ? url.substr(own.size() - 1) : url;
}

std::string ArticleApi::publicUrl(const std::string& stored) const {
    // Undoes storedUrl: a path gets the origin in front, while a full link or an empty text is
    // returned as it is.
    return !stored.empty() && stored[0] == '/' ? m_app.origin() + stored : stored;
}

// Gives null if no row has this id.
Json ArticleApi::articleJson(int64_t id) {
    auto q = m_app.db().query("SELECT id, author_name, author_avatar_url, article_title, article_url, "
                              "article_cover_url, publish_time, created_at, updated_at, url_redirect "
                              "FROM moment_articles WHERE id = ?");
    q.bind(1, id);
    if (!q.next())
        return nullptr;
    RowReader a(q, 10);
    a.integer("id", "id").text("author_name", "authorName");
    a.add("authorAvatarUrl", publicUrl(a.textOf("author_avatar_url")));
    a.text("article_title", "articleTitle");
    a.add("articleUrl", publicUrl(a.textOf("article_url")));
    a.add("articleCoverUrl", publicUrl(a.textOf("article_cover_url")));
    return a.time("publish_time", "publishTime")
        .time("created_at", "createdAt")
        .time("updated_at", "updatedAt")
        .integer("url_redirect", "articleUrlRedirect")
        .take();
}

// Builds the card from the link's text alone and doesn't fetch the page. For a foreign link, title
// and author come from the host name.
Json ArticleApi::cardOf(const std::string& url, int64_t now) {
    if (url.empty())
        throw ApiError::badRequest("请输入文章链接", Json{{"url", "必填"}});
    if (utf8Length(url) > kMaxArticleUrl)
        throw ApiError::badRequest("文章链接最多 500 个字符", Json{{"url", "最多 500 个字符"}});
    // StrictMode makes Qt reject a malformed link rather than repair it. The test below also
    // refuses links with a user name or password, and those with whitespace.
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != "http" && scheme != "https") || parsed.host().isEmpty() ||
        !parsed.userInfo().isEmpty() || url.find_first_of(" \t\r\n") != std::string::npos)
        throw ApiError::badRequest("请输入以 http:// 或 https:// 开头的文章链接",
                                   Json{{"url", "应为网页地址"}});
    std::string host = parsed.host().toLower().toStdString();
    if (host.rfind("www.", 0) == 0)
        host = host.substr(4);
    const std::string stored = storedUrl(url);
    std::string title = "来自 " + host + " 的文章";
    std::string author = host;
    // Pages of this service carry their own titles.
    for (int i = 0; i < kSeedArticles; ++i)
        if (stored == "/articles/" + std::to_string(i + 1) + ".html") {
            title = kArticleSeeds[i].title;
            author = kArticleSeeds[i].author;
        }
    Json a = Json::object();
    // 0 and the two null times mark a card that isn't stored yet.
    a["id"] = 0;
    a["authorName"] = author;
    // The avatar hangs on the author's name and the cover on the stored link. createArticle builds
    // its paths from the same two values, so the pictures don't change between preview and
    // publishing.
    a["authorAvatarUrl"] = publicUrl("/articles/img/avatar-" + CryptoUtil::md5Hex(author) + ".png");
    a["articleTitle"] = title;
    a["articleUrl"] = url;
    a["articleCoverUrl"] = publicUrl("/articles/img/cover-" + CryptoUtil::md5Hex(stored) + ".png");
    a["publishTime"] = AccountStore::timeText(now);
    a["createdAt"] = nullptr;
    a["updatedAt"] = nullptr;
    a["articleUrlRedirect"] = 1;
    return a;
}

void ArticleApi::seed(int64_t now) {
    for (int i = 0; i < kSeedArticles; ++i) {
        const std::string path = "/articles/" + std::to_string(i + 1) + ".html";
        const std::string author = kArticleSeeds[i].author;
        // OR IGNORE skips a row that would break a uniqueness constraint instead of failing.
        auto q = m_app.db().query("INSERT OR IGNORE INTO moment_articles (author_name, author_avatar_url, "
                                  "article_title, article_url, "
                                  "article_cover_url, url_redirect, publish_time, created_at, updated_at) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Entries are 5 hours apart and the last is the newest, 5 hours before now. The list sorts
        // newest first, so seeds appear in reverse order.
        const int64_t at = now - int64_t(kSeedArticles - i) * 5 * 3600;
        // The first six entries get a redirect flag of 0 and the others 1.
        q.bind(1, author)
            .bind(2, "/articles/img/avatar-" + CryptoUtil::md5Hex(author) + ".png")
            .bind(3, kArticleSeeds[i].title)
            .bind(4, path)
            .bind(5, "/articles/img/cover-" + CryptoUtil::md5Hex(path) + ".png")
            .bind(6, i < 6 ? 0 : 1)
            .bind(7, at)
            .bind(8, at)
            .bind(9, at);
        q.run();
    }
}

ArticleApi::ArticleApi(ServiceApp& app)
    : m_app(app) {
    using Access = ServiceApp::Access;
    using Verb = ServiceApp::Verb;

    // The User routes don't limit callers to admins by themselves; their handlers do so by calling
    // requireAdmin first. A new handler of this kind has to make that call too.
    const ServiceApp::Route<ArticleApi> routes[] = {
        {Verb::Get, "/v1/moment_articles", Access::Public, &ArticleApi::listArticles},
        {Verb::Get, "/v1/moment_articles/check_url", Access::User, &ArticleApi::checkArticleUrl},
        {Verb::Post, "/v1/moment_articles", Access::User, &ArticleApi::createArticle},
        {Verb::Delete, "/v1/moment_articles", Access::User, &ArticleApi::deleteArticle},
    };
    app.install(*this, routes);

    app.server().Get(R"(/articles/(\d{1,2})\.html)", [](const HttpRequest& req, HttpResponse& res) {
        // The pattern allows one or two digits, so stoi can't overflow; 0 and numbers past the
        // last article still match and are turned away here.
        const int n = std::stoi(req.matches[1].str());
        if (n < 1 || n > kSeedArticles) {
            res.status = 404;
            return;
        }
        if (n == kSeedArticles) {
            // The announcement leads on to the first article.
            res.status = 302;
            res.set_header("Location", "/articles/1.html");
            res.set_content("", "text/plain; charset=utf-8");
            return;
        }
        const SeedArticle& a = kArticleSeeds[n - 1];
        // The next link goes round the pages that have a body. With twelve articles, page 3 leads
        // to 4 and page 11 to 11 % 11 + 1 = 1, passing over the redirecting page 12.
        const std::string page = "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>" +
                                 articleHtmlEscape(a.title) + "</title></head><body><h1>" +
                                 articleHtmlEscape(a.title) + "</h1><p>" + articleHtmlEscape(a.author) +
                                 "</p><p>" + articleHtmlEscape(a.body) + "</p><p><a href=\"/articles/" +
                                 std::to_string(n % (kSeedArticles - 1) + 1) +
                                 ".html\">下一篇</a></p></body></html>";
        res.set_content(page, "text/html; charset=utf-8");
    });

    // Pictures are drawn only for the digests an article names, and drawn once.
    app.server().Get(R"(/articles/img/(cover|avatar)-([0-9a-f]{32})\.png)",
                     [this](const HttpRequest& req, HttpResponse& res) {
                         // The handler captures this, so the ArticleApi must live as long as the
                         // server may call it.
                         const std::string kind = req.matches[1].str(), digest = req.matches[2].str();
                         const std::string path = "/articles/img/" + kind + "-" + digest + ".png";
                         // This must come before picture(): otherwise any digest in a request
                         // would cost a drawing and push other pictures out of the cache.
                         if (!isKnownPicture(path, ServiceApp::nowSeconds())) {
                             sendEnvelope(res, 404, kCodeNotFound, "文件不存在");
                             return;
                         }
                         // Browsers may keep the picture for a day. The same path gives the same
                         // picture, so a kept copy doesn't go stale.
                         res.set_header("Cache-Control", "public, max-age=86400");
                         res.set_content(picture(path, digest, kind == "avatar"), "image/png");
                     });
}

Json ArticleApi::listArticles(ApiContext& ctx) {
    const Paging paging = Paging::fromQuery(ctx.query);
    auto& db = m_app.db();
    // Ids are collected first and the inner block ends that statement before articleJson runs a
    // query for each id.
    std::vector<int64_t> ids;
    {
        // The id settles the order of equal publish times, so that rows don't jump between pages.
        auto q =
            db.query("SELECT id FROM moment_articles ORDER BY publish_time DESC, id DESC LIMIT ? OFFSET ?");
        q.bind(1, paging.limit).bind(2, paging.skip());
        while (q.next())
            ids.push_back(q.integer(0));
    }
    // Counts all articles, not just this page.
    auto count = db.query("SELECT COUNT(*) FROM moment_articles");
    count.next();
    Json list = Json::array();
    for (int64_t id : ids)
        list.push_back(articleJson(id));
    return paging.result(std::move(list), count.integer(0));
}

Json ArticleApi::checkArticleUrl(ApiContext& ctx) {
    requireAdmin(ctx);
    // A missing url becomes an empty text, which cardOf refuses as required.
    const auto url = record::queryText(ctx.query, "url", 4 * kMaxArticleUrl);
    Json card = cardOf(url.value_or(""), ctx.now);
    // The card's pictures are shown before the article is stored.
    const std::string origin = m_app.origin();
    // The card holds full addresses; cutting off the origin gives the path form that
    // isKnownPicture looks up.
    for (const char* key : {"authorAvatarUrl", "articleCoverUrl"})
        notePreview(card[key].get<std::string>().substr(origin.size()), ctx.now);
    return card;
}

Json ArticleApi::createArticle(ApiContext& ctx) {
    requireAdmin(ctx);
    // The limit of 2000 here is looser than cardOf's 500, so a link of 501 to 2000 characters gets
    // cardOf's own message.
    const std::string url = ctx.requireString("url", 4 * kMaxArticleUrl);
    const int redirect = articleRedirectFlag(ctx);
    const Json card = cardOf(url, ctx.now);
    auto& db = m_app.db();
    const std::string stored = storedUrl(url);
    {
        // Compares the stored form, the same one that is inserted below, so a repeated link to one
        // of this service's pages is found as well.
        auto q = db.query("SELECT 1 FROM moment_articles WHERE article_url = ?");
        q.bind(1, stored);
        if (q.next())
            throw ApiError::conflict("该文章已发布");
    }
    const std::string author = card["authorName"].get<std::string>();
    auto q =
        db.query("INSERT INTO moment_articles (author_name, author_avatar_url, article_title, article_url, "
                 "article_cover_url, url_redirect, publish_time, created_at, updated_at) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Binds bare paths and not the card's full addresses, so rows don't depend on the origin.
    q.bind(1, author)
        .bind(2, "/articles/img/avatar-" + CryptoUtil::md5Hex(author) + ".png")
        .bind(3, card["articleTitle"].get<std::string>())
        .bind(4, stored)
        .bind(5, "/articles/img/cover-" + CryptoUtil::md5Hex(stored) + ".png")
        .bind(6, redirect)
        .bind(7, ctx.now)
        .bind(8, ctx.now)
        .bind(9, ctx.now);
    q.run();
    // Reads the row back so that the reply has the same shape as a list entry.
    return articleJson(db.lastInsertId());
}

Json ArticleApi::deleteArticle(ApiContext& ctx) {
    requireAdmin(ctx);
    auto q = m_app.db().query("DELETE FROM moment_articles WHERE id = ?");
    q.bind(1, ctx.requireInt("id"));
    q.run();
    // changes() reports on the latest statement, so it must directly follow run(). No changed row
    // means the id didn't exist.
    if (m_app.db().changes() == 0)
        throw ApiError::notFound("文章不存在");
    return Json(nullptr);
}

} // namespace mivora::service
