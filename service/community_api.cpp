/*
 * Serves the community part of the HTTP API: posts, comments, likes, favorites, blocks, tags,
 * notices and picture records, all kept in SQLite. The constructor binds routes to handlers; a
 * handler checks its input, runs its statements through m_app.db() and answers Json. Feeds first
 * collect a page of post ids and then hand them to postsJson, which builds whole posts as one
 * viewer may see them. Anonymity is applied while rows become Json, so code that reads user ids
 * directly must hide them itself. Comment and like counts are stored on the post and must change
 * together with their rows. The one state held between requests is the order of the latest feed,
 * guarded by m_latestMutex.
 */
#include "service/community_api.h"

#include "service/account_store.h"
#include "service/image_view.h"
#include "service/object_store.h"
#include "service/paging.h"
#include "service/record_util.h"
#include "service/row_reader.h"
#include "service/service_app.h"
#include "service/storage_api.h"

#include <QFile>
#include <QImage>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace mivora::service {

namespace {
// These limits refuse a request instead of trimming it, so a client that asks for too much gets an
// error and not a shorter result.
constexpr size_t kMaxTextUnits = 1000;
constexpr size_t kMaxPostTags = 5;
constexpr size_t kMaxPostMedias = 30;
constexpr int64_t kMaxFeedLimit = 100;
constexpr int64_t kMaxTagLimit = 100;
// Past this many posts a page of the latest feed comes from the order kept in memory: SQLite walks
// the index past every post it skips.
constexpr int64_t kDeepSkip = 100;

// "userAnonymous": 0 or 1; absent is 0.
int communityAnonymousFlag(const ApiContext& ctx) {
    auto it = ctx.body.find("userAnonymous");
    // An explicit null counts as absent and gives 0.
    if (it == ctx.body.end() || it->is_null())
        return 0;
    // The type test comes first because get would convert other types: true, 1.0 and "1" are all
    // refused, and only the integers 0 and 1 pass.
    if (it->is_number_integer() && (it->get<int64_t>() == 0 || it->get<int64_t>() == 1))
        return int(it->get<int64_t>());
    throw ApiError::badRequest("匿名设置只能是 0 或 1", Json{{"userAnonymous", "应为 0 或 1"}});
}

// Checks only that the parameter is there. An id such as 0 or -3 passes and is left to the
// caller's own lookup.
int64_t communityRequiredQueryId(const ApiContext& ctx, const char* key) {
    const auto id = record::queryInt(ctx.query, key);
    if (!id)
        throw ApiError::badRequest(std::string("缺少参数 ") + key, Json{{key, "必填"}});
    return *id;
}

// Adds an upper limit to the common paging rules. The feeds and the tag list use it; the lists of
// comments, likes and notices take Paging::fromQuery as it is.
Paging communityPaging(const ApiContext& ctx, int64_t maxLimit) {
    Paging paging = Paging::fromQuery(ctx.query);
    if (paging.limit > maxLimit)
        throw ApiError::badRequest("每页最多 " + std::to_string(maxLimit) + " 条",
                                   Json{{"limit", "最大 " + std::to_string(maxLimit)}});
    return paging;
}

// Drops repeats but keeps the first occurrence in place, so [7, 3, 7] becomes [7, 3]. createPost
// stores the index in this list as the position, so sorting here would change the order the user
// chose.
std::vector<int64_t> communityUniqueIds(const std::vector<int64_t>& ids) {
    std::vector<int64_t> out;
    std::set<int64_t> seen;
    for (int64_t id : ids)
        if (seen.insert(id).second)
            out.push_back(id);
    return out;
}

// The bound of 4 * 1000 = 4000 cannot refuse a text that the real limit allows: 1000 units are at
// most 3000 bytes as three-byte characters, or 2000 bytes as 500 four-byte ones.
std::string communityText(const ApiContext& ctx, const char* key, bool required) {
    // Counted in UTF-16 units below; the byte bound only keeps the work small.
    const auto text = required ? std::optional<std::string>(ctx.requireString(key, 4 * kMaxTextUnits))
                               : ctx.optionalString(key, 4 * kMaxTextUnits);
    // An absent optional text becomes an empty string, so callers test only for emptiness.
    const std::string value = text.value_or(std::string());
    if (CommunityApi::utf16Length(value) > kMaxTextUnits)
        throw ApiError::badRequest("内容最多 1000 个字", Json{{key, "最多 1000 个字"}});
    return value;
}

// What permission checks and notices need to know of a post, read without building its Json.
struct CommunityPostRow {
    int64_t id = 0;
    int64_t userId = 0;
    int anonymous = 0;
};

// Gives nullopt for an unknown id. listNotifies uses this form because a lookup there must not
// fail the whole page; handlers that act on one post use communityRequirePost.
std::optional<CommunityPostRow> communityPostRow(Database& db, int64_t postId) {
    auto q = db.query("SELECT id, user_id, user_anonymous FROM moment_posts WHERE id = ?");
    q.bind(1, postId);
    if (!q.next())
        return std::nullopt;
    return CommunityPostRow{q.integer(0), q.integer(1), int(q.integer(2))};
}

CommunityPostRow communityRequirePost(Database& db, int64_t postId) {
    auto row = communityPostRow(db, postId);
    if (!row)
        throw ApiError::notFound("动态不存在");
    return *row;
}

// Reads its columns by name, so each statement passed in must select id, user_id, type, url, size,
// width, height and review_status under those names; extra columns do no harm. With hideOwner the
// owner becomes 0, since the uploader of a picture is also the author of an anonymous post.
Json communityMediaJson(const Query& q, bool hideOwner) {
    RowReader r(q, 10);
    r.integer("id", "id");
    r.add("userId", hideOwner ? 0 : r.integerOf("user_id"));
    return r.text("type", "type")
        .text("url", "url")
        .integer("size", "size")
        .integer("width", "width")
        .integer("height", "height")
        .add("duration", 0)
        .text("review_status", "reviewStatus")
        .add("reviewResult", "")
        .take();
}

// Needs the columns id, name and cover_url by name. The page statement in postsJson may therefore
// put post_id and position in front of them.
Json communityTagJson(const Query& q) {
    return RowReader(q, 3).integer("id", "id").text("name", "name").text("cover_url", "coverUrl").take();
}

} // namespace

// Feeds share one form: ?1 tag (0: any), ?2 the viewer, ?3 limit, ?4 rows to skip, ?5 the author of
// "other". Authors the viewer blocked are left out. Each feed has a statement per filter in use, so an
// unfiltered page walks its index without a test per row; an unused parameter stays in as a constant.
struct CommunityFeed {
    // Ends inside a WHERE clause, because CommunityFeedSql appends its filters with " AND ...".
    // The posts table must carry the alias p, which those filters refer to.
    const char* from;
    // Starts with a space, as it is joined straight onto the filters. Ending in a unique id keeps
    // rows with equal times in a fixed order, so they do not move between pages.
    const char* order;
    // Makes the route demand a signed-in user; otherwise the user is optional.
    bool needsUser;
    // Makes feedPage require the "userId" query parameter and bind it as ?5. Set it only when the
    // statement uses ?5.
    bool byAuthor;
    bool everyPost; // unfiltered, it lists every post
};

// "WHERE 1" filters nothing; it is there so that the appended " AND ..." parts form valid SQL.
const CommunityFeed kFeedLatest{"FROM moment_posts p WHERE 1", " ORDER BY p.created_at DESC, p.id DESC",
                                false, false, true};
// Likes and comments weigh the same: 3 likes and 4 comments give 7 and rank above 6 likes alone.
// Equal sums fall back to the newer post.
const CommunityFeed kFeedPopular{
    "FROM moment_posts p WHERE 1",
    " ORDER BY p.like_count + p.comment_count DESC, p.created_at DESC, p.id DESC", false, false, true};
// Ordered by when the viewer saved the post and not by when it was written. The inner join drops a
// favorite whose post is gone, from both the page and the count.
const CommunityFeed kFeedFavorite{"FROM moment_favorites f JOIN moment_posts p ON p.id = f.post_id WHERE "
                                  "f.user_id = ?2",
                                  " ORDER BY f.created_at DESC, f.id DESC", true, false, false};
// The viewer's own anonymous posts are included here, as only the author sees this list.
const CommunityFeed kFeedMe{"FROM moment_posts p WHERE p.user_id = ?2",
                            " ORDER BY p.created_at DESC, p.id DESC", true, false, false};
// Another user's anonymous posts stay out of that user's list: listing them would name the author.
const CommunityFeed kFeedOther{"FROM moment_posts p WHERE p.user_id = ?5 AND (p.user_anonymous = 0 OR "
                               "p.user_id = ?2)",
                               " ORDER BY p.created_at DESC, p.id DESC", false, true, false};

// The statements of one feed: [tag filter][block filter], list and count.
struct CommunityFeedSql {
    // The first index is 1 when a tag is asked for, the second is 1 when the viewer has blocked
    // someone. List and count at the same indexes share one filter, so a total agrees with its
    // pages.
    std::string list[2][2];
    std::string count[2][2];
    // A count of the whole table takes no parameters: without a WHERE clause SQLite counts the
    // table's pages instead of stepping through ten thousand rows on every page asked for.
    bool plainCount[2][2] = {};

    // Writes all four combinations up front, which keeps each text at a fixed address while the
    // feed's route lives.
    explicit CommunityFeedSql(const CommunityFeed& feed) {
        for (int tag = 0; tag < 2; ++tag)
            for (int blocks = 0; blocks < 2; ++blocks) {
                // Both branches mention their parameter, so feedPage can bind ?1 and ?2 whichever
                // text it picked. The constant branches hold for each row because the bound values
                // are numbers, 0 included, and not NULL.
                std::string where = feed.from;
                where += tag ? " AND EXISTS (SELECT 1 FROM moment_post_tags t WHERE t.post_id = p.id AND "
                               "t.tag_id = ?1)"
                             : " AND ?1 IS NOT NULL";
                where += blocks ? " AND NOT EXISTS (SELECT 1 FROM moment_blocks b WHERE b.user_id = ?2 AND "
                                  "b.block_user_id = p.user_id)"
                                : " AND ?2 IS NOT NULL";
                list[tag][blocks] = "SELECT p.id " + where + feed.order + " LIMIT ?3 OFFSET ?4";
                // True only for the latest and popular feeds, and there only at [0][0]: with a tag
                // or a block in play, the size of the table is no longer the size of the feed.
                plainCount[tag][blocks] = feed.everyPost && !tag && !blocks;
                count[tag][blocks] = plainCount[tag][blocks] ? "SELECT COUNT(*) FROM moment_posts"
                                                             : "SELECT COUNT(*) " + where;
            }
    }
};

// Counts the first byte of each UTF-8 character and skips the continuation bytes (10xxxxxx). One
// ASCII letter, one three-byte character and one four-byte emoji give 1 + 1 + 2 = 4.
size_t CommunityApi::utf16Length(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80)
            continue;
        n += c >= 0xF0 ? 2 : 1; // four-byte sequences are surrogate pairs
    }
    return n;
}

// A comment with its post's author and the two users, so a page needs one statement.
#define MIVORA_COMMENT_SELECT                                                                                \
    "SELECT c.id, c.post_id, c.user_id, c.user_anonymous, c.reply_comment_id, c.reply_user_id, "             \
    "c.reply_user_anonymous, c.content, c.created_at, p.user_id, p.user_anonymous, u.id, u.nickname, "       \
    "u.avatar_url, r.id, r.nickname, r.avatar_url FROM moment_comments c JOIN moment_posts p ON p.id = "     \
    "c.post_id LEFT JOIN users u ON u.id = c.user_id LEFT JOIN users r ON r.id = c.reply_user_id "

namespace {
// {"id", "nickname", "avatarUrl"} from three joined columns; null when the user is gone.
Json communityUserAt(const Query& q, int column) {
    // The users are LEFT JOINed, so a missing user shows as a NULL id. The three columns must
    // stand side by side in the order id, nickname, avatar_url.
    if (q.isNull(column))
        return nullptr;
    return Members(3)
        .add("id", q.integer(column))
        .add("nickname", q.text(column + 1))
        .add("avatarUrl", q.text(column + 2))
        .take();
}

// A row of MIVORA_COMMENT_SELECT as the viewer may see it.
Json communityCommentAt(const Query& q, int64_t viewerId) {
    // The numbers below are positions in MIVORA_COMMENT_SELECT. Adding or moving a column there
    // means changing them here, together with the 11 and 14 given to communityUserAt.
    const int64_t userId = q.integer(2);
    const bool anonymous = q.integer(3) == 1;
    const int64_t replyCommentId = q.integer(4);
    const int64_t replyUserId = q.integer(5);
    const bool replyAnonymous = q.integer(6) == 1;
    const int64_t authorId = q.integer(9);
    // Whether the viewer may know who wrote the post: an author flag would otherwise name them.
    const bool authorKnown = q.integer(10) != 1 || viewerId == authorId;
    // Writers still see their own anonymous comments in full. For viewer 5, an anonymous comment
    // by user 7 shows userId 0, userPostAuthor 0 and a null user; for viewer 7 the same row shows
    // 7 and the user.
    const bool hideUser = anonymous && viewerId != userId;
    // The answered user is judged by the flag copied into this row when the reply was written,
    // apart from the anonymity of the reply itself.
    const bool hideReply = replyCommentId != 0 && replyAnonymous && viewerId != replyUserId;
    // The select carries one time per comment, so createdAt and updatedAt are the same text.
    const std::string time = AccountStore::timeText(q.integer(8));

    // replyUserId has three meanings: 0 when the comment answers nobody, -1 when it answers an
    // anonymous user hidden from the viewer, and otherwise the real id. A client can thus tell a
    // hidden receiver from none.
    return Members(18)
        .add("id", q.integer(0))
        .add("postId", q.integer(1))
        .add("userId", hideUser ? 0 : userId)
        .add("userAnonymous", anonymous ? 1 : 0)
        .add("userPostAuthor", !hideUser && authorKnown && userId == authorId ? 1 : 0)
        .add("replyUserId", replyCommentId == 0 ? 0
                            : hideReply         ? -1
                                                : replyUserId)
        .add("replyCommentId", replyCommentId)
        .add("replyUserPostAuthor",
             replyCommentId != 0 && !hideReply && authorKnown && replyUserId == authorId ? 1 : 0)
        .add("replyUserAnonymous", replyAnonymous ? 1 : 0)
        .add("content", q.text(7))
        .add("reviewStatus", "approved")
        .add("reviewResult", "")
        .add("status", "normal")
        .add("createdAt", time)
        .add("updatedAt", time)
        .add("user", hideUser ? Json(nullptr) : communityUserAt(q, 11))
        .add("replyUser", replyCommentId == 0 || hideReply ? Json(nullptr) : communityUserAt(q, 14))
        .take();
}

// Writes the ids as a JSON array for json_each, so 4 and 9 become "[4,9]". A page of any size then
// needs a single bound parameter, and the statement text stays the same.
std::string communityIdList(const std::vector<int64_t>& ids) {
    std::string text = "[";
    for (size_t i = 0; i < ids.size(); ++i)
        text += (i ? "," : "") + std::to_string(ids[i]);
    return text + "]";
}
} // namespace

// Null when the comment does not exist. It reads the stored row, so call it after an insert and
// before a delete.
Json CommunityApi::commentJson(int64_t commentId, int64_t viewerId) {
    auto q = m_app.db().query(MIVORA_COMMENT_SELECT "WHERE c.id = ?");
    q.bind(1, commentId);
    return q.next() ? communityCommentAt(q, viewerId) : Json(nullptr);
}

// A page of one post, so the detail view and the feeds share one form and the same rules for
// anonymity. Null when the post does not exist.
Json CommunityApi::postJson(int64_t postId, int64_t viewerId) {
    Json list = postsJson({postId}, viewerId);
    return list.empty() ? Json(nullptr) : std::move(list[0]);
}

// Returns the posts in the order of postIds, which carries the sorting of the feed; the statements
// below may return rows in any order. Ids without a post are left out, so the result can be
// shorter than the input.
Json CommunityApi::postsJson(const std::vector<int64_t>& postIds, int64_t viewerId) {
    Json out = Json::array();
    if (postIds.empty())
        return out;
    auto& db = m_app.db();
    // Every part of the page comes from one statement over the page's ids; the parts are gathered
    // first and each post is built once, in its keys' order.
    const std::string ids = communityIdList(postIds);
    struct Parts {
        Json head; // the post's own columns, up to "updatedAt"
        Json user;
        // Decided once from the post's row and kept for the pictures, which are read later and
        // would otherwise reveal the author through their userId.
        bool hideAuthor = false;
        // Each item is paired with its stored position, since the rows arrive unsorted.
        std::vector<std::pair<int64_t, Json>> tags, medias; // by position
        Json likes = Json::array();
        Json comments = Json::array();
        int isLike = 0;
        int isFavorite = 0;
    };
    std::map<int64_t, Parts> posts;
    {
        // The user's id is renamed author_id because the head is read by column name: a second
        // column called "id" could be taken for the post's own.
        auto q = db.query(
            "SELECT p.id, p.user_id, p.content, p.user_anonymous, p.like_count, p.comment_count, "
            "p.created_at, p.updated_at, u.id AS author_id, u.nickname, u.avatar_url FROM moment_posts p "
            "LEFT JOIN users u ON u.id = p.user_id WHERE p.id IN (SELECT value FROM json_each(?))");
        q.bind(1, ids);
        while (q.next()) {
            const int64_t id = q.integer(0);
            const int64_t authorId = q.integer(1);
            const bool anonymous = q.integer(3) == 1;
            Parts& parts = posts[id];
            parts.hideAuthor = anonymous && viewerId != authorId;
            // Column 8 is author_id, followed by nickname and avatar_url. The user is null for a
            // hidden author and also for one whose account is gone.
            parts.user = parts.hideAuthor ? Json(nullptr) : communityUserAt(q, 8);
            // The order of these keys matters: tagIds and mediaIds must stay fourth and fifth, as
            // they are filled through begin() + 3 and begin() + 4 further down.
            parts.head = RowReader(q, 15)
                             .integer("id", "id")
                             .add("userId", parts.hideAuthor ? 0 : authorId)
                             .text("content", "content")
                             .add("tagIds", Json::array())
                             .add("mediaIds", Json::array())
                             .add("userAnonymous", anonymous ? 1 : 0)
                             .add("shareCount", 0)
                             .add("followCount", 0)
                             .integer("comment_count", "commentCount")
                             .integer("like_count", "likeCount")
                             .add("reviewStatus", "approved")
                             .add("reviewResult", "")
                             .add("status", "normal")
                             .time("created_at", "createdAt")
                             .time("updated_at", "updatedAt")
                             .take();
        }
    }
    // Tags and pictures of the whole page at once; their order is restored below, which spares the
    // statements a sort.
    {
        // post_id is selected to send each row to its post, and position to sort by later.
        auto t = db.query(
            "SELECT pt.post_id, pt.position, g.id, g.name, g.cover_url FROM moment_post_tags pt "
            "JOIN moment_tags g ON g.id = pt.tag_id WHERE pt.post_id IN (SELECT value FROM json_each(?))");
        t.bind(1, ids);
        while (t.next())
            if (auto it = posts.find(t.integer(0)); it != posts.end())
                it->second.tags.emplace_back(t.integer(1), communityTagJson(t));
    }
    {
        // Must run after the posts are read, because hideAuthor decides whether the owner's id is
        // shown.
        auto m = db.query(
            "SELECT id, user_id, type, url, size, width, height, review_status, post_id, position FROM "
            "moment_medias WHERE post_id IN (SELECT value FROM json_each(?))");
        m.bind(1, ids);
        while (m.next())
            if (auto it = posts.find(m.integer(8)); it != posts.end())
                it->second.medias.emplace_back(m.integer(9), communityMediaJson(m, it->second.hideAuthor));
    }
    // The newest likes and the first comments walk their indexes post by post.
    for (auto& [postId, parts] : posts) {
        // At most 20 likes go with a post, in the same order as listLikes, so they match the start
        // of that list. The full number is in likeCount. As above, the user's id gets its own name
        // to keep it apart from the like's "id".
        auto l = db.query("SELECT l.id, l.user_id, l.created_at, u.id AS liker_id, u.nickname, u.avatar_url "
                          "FROM moment_likes l "
                          "LEFT JOIN users u ON u.id = l.user_id WHERE l.post_id = ? "
                          "ORDER BY l.created_at DESC, l.id DESC LIMIT 20");
        l.bind(1, postId);
        while (l.next())
            parts.likes.push_back(RowReader(l, 5)
                                      .integer("id", "id")
                                      .add("postId", postId)
                                      .integer("user_id", "userId")
                                      .time("created_at", "createdAt")
                                      .add("user", communityUserAt(l, 3))
                                      .take());
        // The five oldest comments by id, in the order listComments uses, so a client can go on
        // from here with that list.
        auto c = db.query(MIVORA_COMMENT_SELECT "WHERE c.post_id = ? ORDER BY c.id LIMIT 5");
        c.bind(1, postId);
        while (c.next())
            parts.comments.push_back(communityCommentAt(c, viewerId));
    }
    // For a viewer id of 0 both statements are skipped and isLike and isFavorite stay 0.
    if (viewerId > 0) {
        auto l = db.query("SELECT post_id FROM moment_likes WHERE user_id = ? AND post_id IN "
                          "(SELECT value FROM json_each(?))");
        l.bind(1, viewerId).bind(2, ids);
        while (l.next())
            if (auto it = posts.find(l.integer(0)); it != posts.end())
                it->second.isLike = 1;
        auto f = db.query("SELECT post_id FROM moment_favorites WHERE user_id = ? AND post_id IN "
                          "(SELECT value FROM json_each(?))");
        f.bind(1, viewerId).bind(2, ids);
        while (f.next())
            if (auto it = posts.find(f.integer(0)); it != posts.end())
                it->second.isFavorite = 1;
    }
    // Compares positions only; Json values take no part in the order.
    const auto byPosition = [](const auto& x, const auto& y) { return x.first < y.first; };
    for (int64_t id : postIds) {
        auto it = posts.find(id);
        // The head is moved out when a post is added to the result and is null from then on, so an
        // id given twice is listed once.
        if (it == posts.end() || it->second.head.is_null())
            continue;
        Parts& parts = it->second;
        std::sort(parts.tags.begin(), parts.tags.end(), byPosition);
        std::sort(parts.medias.begin(), parts.medias.end(), byPosition);
        Json tagIds = Json::array(), tags = Json::array(), mediaIds = Json::array(), medias = Json::array();
        for (auto& [position, tag] : parts.tags) {
            // The id is copied before the next line moves the tag away; swapping the two lines
            // would read from a moved object. The pictures below follow the same rule.
            tagIds.push_back(tag["id"]);
            tags.push_back(std::move(tag));
        }
        for (auto& [position, media] : parts.medias) {
            mediaIds.push_back(media["id"]);
            medias.push_back(std::move(media));
        }
        // The head holds the keys up to "updatedAt"; the lists it announces are filled here.
        auto& head = parts.head.get_ref<Json::object_t&>();
        (head.begin() + 3)->second = std::move(tagIds);
        (head.begin() + 4)->second = std::move(mediaIds);
        // Room for exactly the eight keys added below. emplace_back writes straight to the
        // underlying list without looking for an existing key, so none of these names may already
        // be in the head.
        head.reserve(head.size() + 8);
        head.emplace_back("user", std::move(parts.user));
        head.emplace_back("medias", std::move(medias));
        head.emplace_back("tags", std::move(tags));
        head.emplace_back("likes", std::move(parts.likes));
        head.emplace_back("comments", std::move(parts.comments));
        head.emplace_back("isLike", parts.isLike);
        head.emplace_back("isFollow", 0);
        head.emplace_back("isFavorite", parts.isFavorite);
        out.push_back(std::move(parts.head));
    }
    return out;
}

// Cuts a page out of a kept list of all post ids, newest first. The list is reused while both the
// number of posts and the largest id are unchanged: a deletion alone alters the count, and a
// deletion followed by a new, higher id is noticed through the id.
std::vector<int64_t> CommunityApi::deepLatestPage(int64_t count, int64_t skip, int64_t limit) {
    auto& db = m_app.db();
    int64_t largestId = 0;
    {
        // MAX over an empty table still gives one row, holding NULL; largestId then stays 0.
        auto q = db.query("SELECT MAX(id) FROM moment_posts");
        if (q.next() && !q.isNull(0))
            largestId = q.integer(0);
    }
    std::shared_ptr<const LatestOrder> order;
    {
        // The lock covers only the copying of the pointer. The shared_ptr keeps this list alive
        // even if another request replaces m_latest meanwhile, and a published list is const, so
        // it can be read without the lock.
        std::lock_guard lock(m_latestMutex);
        order = m_latest;
    }
    if (!order || order->count != count || order->largestId != largestId) {
        // Built outside the lock so that other readers need not wait for the whole table to be
        // read. Two requests may build the list at once; each uses its own and the later one stays
        // in m_latest.
        auto fresh = std::make_shared<LatestOrder>();
        fresh->count = count;
        fresh->largestId = largestId;
        fresh->ids.reserve(size_t(count));
        auto q = db.query("SELECT id FROM moment_posts ORDER BY created_at DESC, id DESC");
        while (q.next())
            fresh->ids.push_back(q.integer(0));
        // Take the copy before fresh is moved into m_latest, since the page below is cut from
        // order.
        order = fresh;
        std::lock_guard lock(m_latestMutex);
        m_latest = std::move(fresh);
    }
    std::vector<int64_t> ids;
    // A skip past the end gives an empty page. With 250 posts, skip 240 and limit 20, the end is
    // cut from 260 to 250 and ten ids are returned.
    if (skip < int64_t(order->ids.size()))
        ids.assign(order->ids.begin() + skip,
                   order->ids.begin() + std::min<int64_t>(skip + limit, int64_t(order->ids.size())));
    return ids;
}

// Stores one notice for the receiver. Both anonymous flags are saved with it, so listNotifies can
// hide the sender without looking up the like or comment. A commentId of 0 means the notice has no
// comment.
void CommunityApi::notify(const char* type, int64_t receiverId, int receiverAnonymous, int64_t senderId,
                          int senderAnonymous, int64_t postId, int64_t commentId,
                          const std::string& commentContent, int64_t now) {
    // Nobody is told of their own action, such as commenting on their own post, and a receiver of
    // 0 or less is skipped.
    if (receiverId <= 0 || receiverId == senderId)
        return;
    auto q = m_app.db().query(
        "INSERT INTO moment_notifies (type, receive_user_id, receive_user_anonymous, send_user_id, "
        "send_user_anonymous, post_id, comment_id, comment_content, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, "
        "?, ?)");
    q.bind(1, type)
        .bind(2, receiverId)
        .bind(3, receiverAnonymous)
        .bind(4, senderId)
        .bind(5, senderAnonymous)
        .bind(6, postId)
        .bind(7, commentId)
        .bind(8, commentContent)
        .bind(9, now);
    q.run();
}

// Stores a comment, raises the post's counter and tells one person. Both lookups come before the
// first write, so an unknown post or answered comment throws with nothing changed. A
// replyCommentId of 0 means a comment on the post itself.
int64_t CommunityApi::addComment(int64_t postId, int64_t userId, int64_t replyCommentId,
                                 const std::string& content, int userAnonymous, int64_t now) {
    auto& db = m_app.db();
    const CommunityPostRow post = communityRequirePost(db, postId);
    int64_t replyUserId = 0;
    int replyAnonymous = 0;
    if (replyCommentId != 0) {
        // The receiver comes from the answered comment, never from the caller.
        auto r = db.query("SELECT user_id, user_anonymous FROM moment_comments WHERE id = ? AND post_id = ?");
        // Matching post_id as well means a comment under another post cannot be answered from
        // here; it counts as not found.
        r.bind(1, replyCommentId).bind(2, postId);
        if (!r.next())
            throw ApiError::notFound("评论不存在");
        replyUserId = r.integer(0);
        replyAnonymous = int(r.integer(1));
    }
    auto ins =
        db.query("INSERT INTO moment_comments (post_id, user_id, user_anonymous, reply_comment_id, "
                 "reply_user_id, reply_user_anonymous, content, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    ins.bind(1, postId)
        .bind(2, userId)
        .bind(3, userAnonymous)
        .bind(4, replyCommentId)
        .bind(5, replyUserId)
        .bind(6, replyAnonymous)
        .bind(7, content)
        .bind(8, now);
    ins.run();
    // Read the id at once: notify inserts a row of its own, after which the last id would be that
    // of the notice.
    const int64_t id = db.lastInsertId();
    auto count = db.query("UPDATE moment_posts SET comment_count = comment_count + 1 WHERE id = ?");
    count.bind(1, postId);
    count.run();
    // A reply tells only the writer of the answered comment. If user 9 answers user 7 under a post
    // by user 3, user 7 gets the notice and user 3 gets none.
    if (replyCommentId != 0)
        notify("comment_reply", replyUserId, replyAnonymous, userId, userAnonymous, postId, id, content, now);
    else
        notify("post_comment", post.userId, post.anonymous, userId, userAnonymous, postId, id, content, now);
    return id;
}

// Returns true only when a new like was stored. A repeated like that the table ignores leaves the
// counter alone and sends no second notice.
bool CommunityApi::addLike(int64_t postId, int64_t userId, int64_t now) {
    auto& db = m_app.db();
    const CommunityPostRow post = communityRequirePost(db, postId);
    auto ins = db.query("INSERT OR IGNORE INTO moment_likes (post_id, user_id, created_at) VALUES (?, ?, ?)");
    ins.bind(1, postId).bind(2, userId).bind(3, now);
    ins.run();
    // changes() speaks of the latest statement, so it must be read before the counter is updated.
    if (db.changes() == 0)
        return false;
    auto count = db.query("UPDATE moment_posts SET like_count = like_count + 1 WHERE id = ?");
    count.bind(1, postId);
    count.run();
    // Likes have no anonymous form, so the sender's flag is 0 and the liker is named in the
    // notice. Only the receiver may be anonymous.
    notify("post_like", post.userId, post.anonymous, userId, 0, postId, 0, std::string(), now);
    return true;
}

// Gives a user's very first post some likes and a short exchange from the seeded users. It goes
// through addLike and addComment, so counters and notices follow the usual rules.
void CommunityApi::answerFirstPost(int64_t postId, int64_t userId, int64_t now) {
    auto& db = m_app.db();
    {
        auto q = db.query("SELECT COUNT(*) FROM moment_posts WHERE user_id = ?");
        q.bind(1, userId);
        // The new post is already stored when this runs, so a first post means a count of exactly
        // 1 and not 0.
        if (!q.next() || q.integer(0) != 1)
            return;
    }
    std::vector<int64_t> seedUsers;
    {
        // "community_user:" has 15 characters, so the id starts at character 16:
        // 'community_user:42' gives 42. Sorting by time and name keeps the choice of users the
        // same from call to call.
        auto q = db.query("SELECT CAST(substr(name, 16) AS INTEGER) FROM seed_state "
                          "WHERE name LIKE 'community_user:%' ORDER BY created_at, name");
        // The poster is left out, so seeded users do not like or answer their own first post.
        while (q.next())
            if (q.integer(0) != userId)
                seedUsers.push_back(q.integer(0));
    }
    // Two users are needed because the second comment answers the first; with fewer, nothing is
    // written at all.
    if (seedUsers.size() < 2)
        return;
    // Up to three likes. With three seeded users the post ends up with like_count 3 and
    // comment_count 2.
    for (size_t i = 0; i < seedUsers.size() && i < 3; ++i)
        addLike(postId, seedUsers[i], now);
    // The id of this comment is kept because the next one replies to it.
    const int64_t first = addComment(postId, seedUsers[0], 0, "欢迎来到社区！第一条动态就很棒[12]", 0, now);
    addComment(postId, seedUsers[1], first, "同意，期待更多作品～", 0, now);
}

// Only registers routes. The handlers hold this, so the object must live as long as the app can
// call them.
CommunityApi::CommunityApi(ServiceApp& app)
    : m_app(app) {
    using Access = ServiceApp::Access;
    using Verb = ServiceApp::Verb;

    const std::pair<const char*, const CommunityFeed*> feeds[] = {
        {"/v1/moment_posts/latest", &kFeedLatest},
        {"/v1/moment_posts/popular", &kFeedPopular},
        {"/v1/moment_posts/favorite", &kFeedFavorite},
        {"/v1/moment_posts/me", &kFeedMe},
        {"/v1/moment_posts/other", &kFeedOther}};
    for (const auto& entry : feeds) {
        // Points at one of the constants above, not at the local array, so the handler may keep
        // the pointer after the constructor returns.
        const CommunityFeed* feed = entry.second;
        // Statements are cached by the address of their text, so the texts live as long as the routes.
        auto sql = std::make_shared<const CommunityFeedSql>(*feed);
        app.get(entry.first, feed->needsUser ? Access::User : Access::OptionalUser,
                [this, feed, sql](ApiContext& ctx) { return feedPage(ctx, *feed, *sql); });
    }

    const ServiceApp::Route<CommunityApi> routes[] = {
        {Verb::Get, "/v1/moment_posts/detail", Access::OptionalUser, &CommunityApi::postDetail},
        {Verb::Post, "/v1/moment_posts", Access::User, &CommunityApi::createPost},
        {Verb::Delete, "/v1/moment_posts", Access::User, &CommunityApi::deletePost},
        {Verb::Get, "/v1/moment_comments", Access::OptionalUser, &CommunityApi::listComments},
        {Verb::Post, "/v1/moment_comments", Access::User, &CommunityApi::createComment},
        {Verb::Delete, "/v1/moment_comments", Access::User, &CommunityApi::deleteComment},
        {Verb::Get, "/v1/moment_likes", Access::OptionalUser, &CommunityApi::listLikes},
        {Verb::Post, "/v1/moment_likes", Access::User, &CommunityApi::like},
        {Verb::Delete, "/v1/moment_likes", Access::User, &CommunityApi::unlike},
        {Verb::Post, "/v1/moment_favorites", Access::User, &CommunityApi::favorite},
        {Verb::Delete, "/v1/moment_favorites", Access::User, &CommunityApi::unfavorite},
        {Verb::Post, "/v1/moment_blocks", Access::User, &CommunityApi::block},
        {Verb::Get, "/v1/moment_tags/hot", Access::Public, &CommunityApi::hotTags},
        {Verb::Get, "/v1/moment_tags", Access::Public, &CommunityApi::listTags},
        {Verb::Get, "/v1/moment_notifies", Access::User, &CommunityApi::listNotifies},
        {Verb::Post, "/v1/moment_notifies/unread_clear", Access::User, &CommunityApi::clearUnread},
    };
    app.install(*this, routes);

    // The picture is measured on a reader; the writer only records it.
    app.post(
        "/v1/moment_medias", Access::User, [this](ApiContext& ctx) { return measureMedia(ctx); },
        [this](ApiContext& ctx) { return createMedia(ctx); });
}

// Shared by the five feeds: picks the statement for the filters in use, counts, collects a page of
// ids and lets postsJson build it. A missing or zero tagId means no tag filter.
Json CommunityApi::feedPage(ApiContext& ctx, const CommunityFeed& feed, const CommunityFeedSql& sql) {
    const Paging paging = communityPaging(ctx, kMaxFeedLimit);
    const int64_t tagId = record::queryInt(ctx.query, "tagId").value_or(0);
    const int64_t author = feed.byAuthor ? communityRequiredQueryId(ctx, "userId") : 0;
    auto& db = m_app.db();
    bool blocks = false;
    // One cheap lookup decides whether the block filter is needed at all; a viewer who blocked
    // nobody gets the faster statements.
    if (ctx.userId > 0) {
        auto b = db.query("SELECT 1 FROM moment_blocks WHERE user_id = ? LIMIT 1");
        b.bind(1, ctx.userId);
        blocks = b.next();
    }
    const int t = tagId != 0 ? 1 : 0, k = blocks ? 1 : 0;
    auto count = db.query(sql.count[t][k].c_str());
    // The plain count has no parameters, so there is nothing to bind. A feed by author never has a
    // plain count, which is why ?5 can be bound without the same test.
    if (!sql.plainCount[t][k])
        count.bind(1, tagId).bind(2, ctx.userId);
    if (feed.byAuthor)
        count.bind(5, author);
    // COUNT(*) without GROUP BY yields exactly one row, so the result needs no test.
    count.next();
    const int64_t total = count.integer(0);
    std::vector<int64_t> ids;
    // Feeds are told apart by address, so feed must be the constant itself and not a copy. The
    // kept list has no filters, hence the tests on t and k. A skip of 99 still uses the statement
    // and a skip of 100 uses the list.
    if (&feed == &kFeedLatest && !t && !k && paging.skip() >= kDeepSkip) {
        ids = deepLatestPage(total, paging.skip(), paging.limit);
    } else {
        auto q = db.query(sql.list[t][k].c_str());
        q.bind(1, tagId).bind(2, ctx.userId).bind(3, paging.limit).bind(4, paging.skip());
        if (feed.byAuthor)
            q.bind(5, author);
        while (q.next())
            ids.push_back(q.integer(0));
    }
    return paging.result(postsJson(ids, ctx.userId), total);
}

// An unknown post is an error here, while a feed simply leaves it out.
Json CommunityApi::postDetail(ApiContext& ctx) {
    Json post = postJson(communityRequiredQueryId(ctx, "id"), ctx.userId);
    if (post.is_null())
        throw ApiError::notFound("动态不存在");
    return post;
}

// Checks everything before the first insert, then stores the post, links its tags and claims its
// pictures. The order of the ids in the request becomes the order shown.
Json CommunityApi::createPost(ApiContext& ctx) {
    auto& db = m_app.db();
    // Text is optional because pictures alone make a post; whether either is present is checked
    // below.
    const std::string content = communityText(ctx, "content", false);
    const int anonymous = communityAnonymousFlag(ctx);
    // Repeats go before the limits are applied, so six tag ids with one repeated count as five and
    // pass.
    const auto tagIds = communityUniqueIds(record::intList(ctx, "tagIds", 1000));
    const auto mediaIds = communityUniqueIds(record::intList(ctx, "mediaIds", 1000));
    if (tagIds.size() > kMaxPostTags)
        throw ApiError::badRequest("最多选择 5 个话题", Json{{"tagIds", "最多 5 个"}});
    if (mediaIds.size() > kMaxPostMedias)
        throw ApiError::badRequest("最多添加 30 张图片", Json{{"mediaIds", "最多 30 张"}});
    // A text of only spaces, tabs and line breaks counts as empty, but it is accepted when there
    // is a picture. The text itself is stored untrimmed.
    if (mediaIds.empty() && content.find_first_not_of(" \t\r\n") == std::string::npos)
        throw ApiError::badRequest("请输入内容", Json{{"content", "必填"}});
    for (int64_t tagId : tagIds) {
        auto q = db.query("SELECT 1 FROM moment_tags WHERE id = ?");
        q.bind(1, tagId);
        if (!q.next())
            throw ApiError::notFound("话题不存在");
    }
    for (int64_t mediaId : mediaIds) {
        auto q = db.query("SELECT user_id, review_status, post_id FROM moment_medias WHERE id = ?");
        q.bind(1, mediaId);
        // Someone else's picture gets the same answer as a missing one, which does not reveal that
        // the id exists.
        if (!q.next() || q.integer(0) != ctx.userId)
            throw ApiError::notFound("图片不存在");
        // createMedia stores a picture that could not be decoded as "rejected"; this is where such
        // a picture is kept out of posts.
        if (q.text(1) != "approved")
            throw ApiError::badRequest("图片未通过审核，请更换图片");
        // A post_id of 0 marks a picture not used yet. The update below sets it, so a picture
        // belongs to at most one post.
        if (q.integer(2) != 0)
            throw ApiError::badRequest("图片已用于其他动态");
    }
    auto ins = db.query("INSERT INTO moment_posts (user_id, content, user_anonymous, created_at, updated_at) "
                        "VALUES (?, ?, ?, ?, ?)");
    ins.bind(1, ctx.userId).bind(2, content).bind(3, anonymous).bind(4, ctx.now).bind(5, ctx.now);
    ins.run();
    // Taken before the tag rows are inserted, which would replace the last id.
    const int64_t postId = db.lastInsertId();
    for (size_t i = 0; i < tagIds.size(); ++i) {
        auto q = db.query("INSERT INTO moment_post_tags (post_id, tag_id, position) VALUES (?, ?, ?)");
        q.bind(1, postId).bind(2, tagIds[i]).bind(3, int64_t(i));
        q.run();
    }
    for (size_t i = 0; i < mediaIds.size(); ++i) {
        auto q = db.query("UPDATE moment_medias SET post_id = ?, position = ? WHERE id = ?");
        q.bind(1, postId).bind(2, int64_t(i)).bind(3, mediaIds[i]);
        q.run();
    }
    // Must come after the insert, because answerFirstPost counts the new post.
    if (m_app.config().demoCommunity)
        answerFirstPost(postId, ctx.userId, ctx.now);
    // Built from the stored rows, so the answer already shows any likes and comments added just
    // above.
    return postJson(postId, ctx.userId);
}

// Only the author may delete a post. The id used below comes from the row that was found.
Json CommunityApi::deletePost(ApiContext& ctx) {
    auto& db = m_app.db();
    const CommunityPostRow post = communityRequirePost(db, ctx.requireInt("id"));
    if (post.userId != ctx.userId)
        throw ApiError::forbidden("无权删除该动态");
    // The rows that point to the post go first, the post last. These are database rows; the image
    // objects in storage are not touched here.
    for (const char* sql :
         {"DELETE FROM moment_notifies WHERE post_id = ?", "DELETE FROM moment_medias WHERE post_id = ?",
          "DELETE FROM moment_posts WHERE id = ?"}) {
        auto q = db.query(sql);
        q.bind(1, post.id);
        q.run();
    }
    return Json(nullptr);
}

// Oldest first by id, which matches the first comments shown with a post. The total is counted
// from the rows and does not use the post's stored comment_count.
Json CommunityApi::listComments(ApiContext& ctx) {
    const Paging paging = Paging::fromQuery(ctx.query);
    auto& db = m_app.db();
    const CommunityPostRow post = communityRequirePost(db, communityRequiredQueryId(ctx, "postId"));
    Json list = Json::array();
    {
        auto q = db.query(MIVORA_COMMENT_SELECT "WHERE c.post_id = ? ORDER BY c.id LIMIT ? OFFSET ?");
        q.bind(1, post.id).bind(2, paging.limit).bind(3, paging.skip());
        while (q.next())
            list.push_back(communityCommentAt(q, ctx.userId));
    }
    auto count = db.query("SELECT COUNT(*) FROM moment_comments WHERE post_id = ?");
    count.bind(1, post.id);
    count.next();
    return paging.result(std::move(list), count.integer(0));
}

Json CommunityApi::createComment(ApiContext& ctx) {
    const int64_t postId = ctx.requireInt("postId");
    // Null, absent and 0 all mean a comment on the post itself, as addComment takes 0 for "no
    // answer".
    const int64_t replyCommentId =
        ctx.body.contains("replyCommentId") && !ctx.body["replyCommentId"].is_null()
            ? ctx.requireInt("replyCommentId")
            : 0;
    const std::string content = communityText(ctx, "content", true);
    if (content.empty())
        throw ApiError::badRequest("请输入评论内容", Json{{"content", "必填"}});
    const int anonymous = communityAnonymousFlag(ctx);
    const int64_t id = addComment(postId, ctx.userId, replyCommentId, content, anonymous, ctx.now);
    return commentJson(id, ctx.userId);
}

// Answers with the deleted comment, so a client can tell what was removed.
Json CommunityApi::deleteComment(ApiContext& ctx) {
    auto& db = m_app.db();
    const int64_t id = ctx.requireInt("id");
    auto q = db.query("SELECT c.user_id, p.user_id, c.post_id FROM moment_comments c "
                      "JOIN moment_posts p ON p.id = c.post_id WHERE c.id = ?");
    q.bind(1, id);
    if (!q.next())
        throw ApiError::notFound("评论不存在");
    // Two people may delete a comment: its writer and the author of the post it stands under.
    if (q.integer(0) != ctx.userId && q.integer(1) != ctx.userId)
        throw ApiError::forbidden("无权删除该评论");
    const int64_t postId = q.integer(2);
    // Must be built before the deletion, since commentJson reads the row that is about to go.
    Json comment = commentJson(id, ctx.userId);
    for (const char* sql :
         {"DELETE FROM moment_notifies WHERE comment_id = ?", "DELETE FROM moment_comments WHERE id = ?"}) {
        auto d = db.query(sql);
        d.bind(1, id);
        d.run();
    }
    // The two-argument MAX picks the larger value, so the counter stops at 0 instead of going
    // negative.
    auto count = db.query("UPDATE moment_posts SET comment_count = MAX(comment_count - 1, 0) WHERE id = ?");
    count.bind(1, postId);
    count.run();
    return comment;
}

// Newest first, with the id deciding between likes of the same second or equal time. The user is
// put in as null at first and filled in below, which keeps the key in its place.
Json CommunityApi::listLikes(ApiContext& ctx) {
    const Paging paging = Paging::fromQuery(ctx.query);
    auto& db = m_app.db();
    const CommunityPostRow post = communityRequirePost(db, communityRequiredQueryId(ctx, "postId"));
    Json list = Json::array();
    {
        auto q = db.query("SELECT id, user_id, created_at FROM moment_likes WHERE post_id = ? "
                          "ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?");
        q.bind(1, post.id).bind(2, paging.limit).bind(3, paging.skip());
        while (q.next())
            list.push_back(RowReader(q, 5)
                               .integer("id", "id")
                               .add("postId", post.id)
                               .integer("user_id", "userId")
                               .time("created_at", "createdAt")
                               .add("user", nullptr)
                               .take());
    }
    for (auto& like : list)
        like["user"] = m_app.accounts().shortUser(like["userId"].get<int64_t>());
    auto count = db.query("SELECT COUNT(*) FROM moment_likes WHERE post_id = ?");
    count.bind(1, post.id);
    count.next();
    return paging.result(std::move(list), count.integer(0));
}

// The result of addLike is not passed on: liking twice gives the same answer as liking once.
Json CommunityApi::like(ApiContext& ctx) {
    addLike(ctx.requireInt("postId"), ctx.userId, ctx.now);
    return Json(nullptr);
}

Json CommunityApi::unlike(ApiContext& ctx) {
    auto& db = m_app.db();
    const CommunityPostRow post = communityRequirePost(db, ctx.requireInt("postId"));
    auto d = db.query("DELETE FROM moment_likes WHERE post_id = ? AND user_id = ?");
    d.bind(1, post.id).bind(2, ctx.userId);
    d.run();
    // Counter and notice change only when a like was really removed, so repeated calls do not
    // lower the count further. Removing the notice also means that liking again later sends a
    // fresh one instead of leaving two.
    if (db.changes() > 0) {
        auto count = db.query("UPDATE moment_posts SET like_count = MAX(like_count - 1, 0) WHERE id = ?");
        count.bind(1, post.id);
        count.run();
        auto n = db.query("DELETE FROM moment_notifies WHERE type = 'post_like' AND post_id = ? "
                          "AND send_user_id = ?");
        n.bind(1, post.id).bind(2, ctx.userId);
        n.run();
    }
    return Json(nullptr);
}

// Changes no counter and sends no notice. When a repeat is ignored the first created_at stays, so
// the post keeps its place in the favorites feed.
Json CommunityApi::favorite(ApiContext& ctx) {
    auto& db = m_app.db();
    const CommunityPostRow post = communityRequirePost(db, ctx.requireInt("postId"));
    auto q =
        db.query("INSERT OR IGNORE INTO moment_favorites (post_id, user_id, created_at) VALUES (?, ?, ?)");
    q.bind(1, post.id).bind(2, ctx.userId).bind(3, ctx.now);
    q.run();
    return Json(nullptr);
}

Json CommunityApi::unfavorite(ApiContext& ctx) {
    auto& db = m_app.db();
    const CommunityPostRow post = communityRequirePost(db, ctx.requireInt("postId"));
    auto q = db.query("DELETE FROM moment_favorites WHERE post_id = ? AND user_id = ?");
    q.bind(1, post.id).bind(2, ctx.userId);
    q.run();
    return Json(nullptr);
}

// The row takes effect in feedPage, where the block filter leaves out the blocked user's posts for
// this viewer only. The lists of comments and likes do not test it.
Json CommunityApi::block(ApiContext& ctx) {
    auto& db = m_app.db();
    const int64_t other = ctx.requireInt("blockUserId");
    if (other == ctx.userId)
        throw ApiError::badRequest("不能屏蔽自己");
    auto u = db.query("SELECT 1 FROM users WHERE id = ?");
    u.bind(1, other);
    if (!u.next())
        throw ApiError::notFound("用户不存在");
    auto q =
        db.query("INSERT OR IGNORE INTO moment_blocks (user_id, block_user_id, created_at) VALUES (?, ?, ?)");
    q.bind(1, ctx.userId).bind(2, other).bind(3, ctx.now);
    q.run();
    return Json(nullptr);
}

Json CommunityApi::hotTags(ApiContext& ctx) {
    const std::string type = record::queryText(ctx.query, "type", 16).value_or("");
    // A missing type ends up here as well, so the parameter is in effect required.
    if (type != "topic" && type != "platform")
        throw ApiError::badRequest("type 只能是 topic 或 platform", Json{{"type", "topic 或 platform"}});
    auto q = m_app.db().query("SELECT id, name, cover_url FROM moment_tags WHERE type = ? ORDER BY rank, id "
                              "LIMIT 20");
    q.bind(1, type);
    Json list = Json::array();
    while (q.next())
        list.push_back(communityTagJson(q));
    return list;
}

// instr looks for the keyword literally, so % and _ have no special meaning as they would with
// LIKE. List and count must keep the same condition, or the total would not fit the pages.
Json CommunityApi::listTags(ApiContext& ctx) {
    const Paging paging = communityPaging(ctx, kMaxTagLimit);
    const std::string keyword = record::queryText(ctx.query, "keyword", 20).value_or("");
    auto& db = m_app.db();
    auto q = db.query("SELECT id, name, cover_url FROM moment_tags WHERE instr(name, ?1) > 0 "
                      "ORDER BY rank, id LIMIT ?2 OFFSET ?3");
    q.bind(1, keyword).bind(2, paging.limit).bind(3, paging.skip());
    Json list = Json::array();
    while (q.next())
        list.push_back(communityTagJson(q));
    auto count = db.query("SELECT COUNT(*) FROM moment_tags WHERE instr(name, ?) > 0");
    count.bind(1, keyword);
    count.next();
    return paging.result(std::move(list), count.integer(0));
}

// Works in two passes: the first reads the page of notices, the second adds users and the post's
// first picture with further lookups per row.
Json CommunityApi::listNotifies(ApiContext& ctx) {
    const Paging paging = Paging::fromQuery(ctx.query);
    auto& db = m_app.db();
    auto& accounts = m_app.accounts();
    struct Row {
        // The finished notice except for its three null places; the real sender id stays beside it
        // and is not in the Json when the sender is anonymous.
        Json n;
        int64_t receiver, sender;
        bool senderAnonymous;
        int64_t postId;
    };
    std::vector<Row> rows;
    {
        // The inner join leaves out notices whose post is gone; the count at the end uses the same
        // join to agree with it.
        auto q =
            db.query("SELECT n.id, n.type, n.receive_user_id, n.receive_user_anonymous, n.send_user_id, "
                     "n.send_user_anonymous, n.post_id, n.comment_id, n.comment_content, n.read, "
                     "n.created_at, p.content FROM moment_notifies n JOIN moment_posts p ON p.id = n.post_id "
                     "WHERE n.receive_user_id = ? ORDER BY n.id DESC LIMIT ? OFFSET ?");
        q.bind(1, ctx.userId).bind(2, paging.limit).bind(3, paging.skip());
        while (q.next()) {
            RowReader r(q, 16);
            const bool senderAnonymous = r.integerOf("send_user_anonymous") == 1;
            r.integer("id", "id")
                .text("type", "type")
                .integer("receive_user_id", "receiveUserId")
                .add("receiveUserAnonymous", r.integerOf("receive_user_anonymous") == 1 ? 1 : 0)
                .add("sendUserId", senderAnonymous ? 0 : r.integerOf("send_user_id"))
                .add("sendUserAnonymous", senderAnonymous ? 1 : 0)
                .integer("post_id", "postId")
                .integer("comment_id", "commentId")
                .add("mediaId", 0)
                .text("content", "postContent")
                .text("comment_content", "commentContent")
                .integer("read", "read")
                .time("created_at", "createdAt")
                .add("receiveUser", nullptr)
                .add("sendUser", nullptr)
                .add("media", nullptr);
            const int64_t receiver = r.integerOf("receive_user_id");
            const int64_t sender = r.integerOf("send_user_id");
            const int64_t postId = r.integerOf("post_id");
            rows.push_back({r.take(), receiver, sender, senderAnonymous, postId});
        }
    }
    Json list = Json::array();
    for (Row& row : rows) {
        row.n["receiveUser"] = accounts.shortUser(row.receiver);
        // An anonymous sender keeps a null sendUser next to sendUserId 0. Looking the user up here
        // regardless would name them.
        if (!row.senderAnonymous)
            row.n["sendUser"] = accounts.shortUser(row.sender);
        const auto post = communityPostRow(db, row.postId);
        // The receiver of a reply need not be the author of the post, so the picture's owner is
        // hidden whenever the post is anonymous and not the receiver's own.
        const bool hideOwner = post && post->anonymous == 1 && post->userId != ctx.userId;
        // The picture with the lowest position stands for the post. Without one, mediaId stays 0
        // and media stays null.
        auto m =
            db.query("SELECT id, user_id, type, url, size, width, height, review_status FROM moment_medias "
                     "WHERE post_id = ? ORDER BY position LIMIT 1");
        m.bind(1, row.postId);
        if (m.next()) {
            row.n["mediaId"] = m.integer(0);
            row.n["media"] = communityMediaJson(m, hideOwner);
        }
        list.push_back(std::move(row.n));
    }
    auto count = db.query("SELECT COUNT(*) FROM moment_notifies n JOIN moment_posts p ON p.id = n.post_id "
                          "WHERE n.receive_user_id = ?");
    count.bind(1, ctx.userId);
    count.next();
    return paging.result(std::move(list), count.integer(0));
}

// Marks all of the user's unread notices at once. Testing read = 0 spares a write to rows already
// marked.
Json CommunityApi::clearUnread(ApiContext& ctx) {
    auto q = m_app.db().query("UPDATE moment_notifies SET read = 1 WHERE receive_user_id = ? AND read = 0");
    q.bind(1, ctx.userId);
    q.run();
    return Json(nullptr);
}

// First of the two steps for adding a picture: checks the key, decodes the image and returns what
// createMedia will store. It writes nothing to the database.
Json CommunityApi::measureMedia(ApiContext& ctx) {
    const std::string type = ctx.optionalString("type", 16).value_or("image");
    if (type != "image")
        throw ApiError::badRequest("只支持图片", Json{{"type", "应为 image"}});
    const std::string key = ctx.requireString("url", 512);
    std::string reason;
    // Both tests are needed: the key must lie under /moment/ and the user must be allowed to write
    // it. Otherwise pictures from elsewhere, or another user's, could be attached.
    if (key.rfind("/moment/", 0) != 0 || !StorageApi::mayWrite(key, ctx.userId, false, reason))
        throw ApiError::forbidden("只能使用自己上传的图片");
    const auto meta = m_app.store().find(m_app.db(), key);
    if (!meta)
        throw ApiError::notFound("图片不存在，请重新上传");
    QFile file(QString::fromStdString(meta->path));
    QImage image;
    std::string error;
    // If the file cannot be opened, decode is not called. Either failure is not an error for the
    // client: the picture is recorded as "rejected" with size 0 x 0, and createPost then refuses
    // it.
    const bool decoded = file.open(QIODevice::ReadOnly) && ImageView::decode(file, true, 0, image, error);
    return Json{{"url", key},
                {"size", meta->size},
                {"width", decoded ? image.width() : 0},
                {"height", decoded ? image.height() : 0},
                {"reviewStatus", decoded ? "approved" : "rejected"}};
}

// Second step: stores the values found by measureMedia, which arrive in ctx.prepared, so no image
// is decoded here.
Json CommunityApi::createMedia(ApiContext& ctx) {
    auto& db = m_app.db();
    const Json& m = ctx.prepared;
    // Checked again because the object may have been removed between the two steps.
    if (!m_app.store().exists(db, m["url"].get<std::string>()))
        throw ApiError::notFound("图片不存在，请重新上传");
    auto q = db.query("INSERT INTO moment_medias (user_id, type, url, size, width, height, review_status, "
                      "created_at) VALUES (?, 'image', ?, ?, ?, ?, ?, ?)");
    q.bind(1, ctx.userId)
        .bind(2, m["url"].get<std::string>())
        .bind(3, m["size"].get<int64_t>())
        .bind(4, m["width"].get<int64_t>())
        .bind(5, m["height"].get<int64_t>())
        .bind(6, m["reviewStatus"].get<std::string>())
        .bind(7, ctx.now);
    q.run();
    auto r = db.query("SELECT id, user_id, type, url, size, width, height, review_status FROM moment_medias "
                      "WHERE id = ?");
    r.bind(1, db.lastInsertId());
    r.next();
    // The caller has just added this picture, so there is no owner to hide.
    return communityMediaJson(r, false);
}

#undef MIVORA_COMMENT_SELECT

} // namespace mivora::service
