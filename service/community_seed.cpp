/*
 * Builds the demo community in a single write job, which a row in seed_state keeps from running
 * twice. ensure() goes from accounts to tags to posts, because posts need author and topic ids and
 * the pictures, comments and likes need a post id. Pictures are computed as colour gradients and
 * put in the object store through putPicture(), which gives back the key saved in the user or
 * media row. Comments and likes go through CommunityApi, while users' profile fields, tags, posts
 * and media rows are written here with SQL. The choices follow from the loop index, so apart from
 * times and ids two fresh folders get the same content.
 */
#include "service/community_seed.h"

#include "service/account_store.h"
#include "service/article_api.h"
#include "service/community_api.h"
#include "service/crypto_util.h"
#include "service/object_store.h"
#include "service/service_app.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <iterator>
#include <vector>

namespace mivora::service {

namespace {
struct CommunitySeedUser {
    const char* nickname;
    const char* signature;
};

// ensure() picks authors and commenters from this list by index modulo its size. At least four
// entries are needed for the author and the three commenters of a post to be different people.
const CommunitySeedUser kCommunitySeedUsers[] = {
    {"晚风歌手", "每晚十点，不见不散"}, {"小鹿点歌", "点歌请排队～"}, {"星河电台", "温柔的歌留给温柔的人"},
    {"橘子汽水", "今天也要元气满满"},   {"夜航船", "慢慢听，慢慢走"}, {"麦霸阿杰", "唱歌是我的快乐源泉"},
};
constexpr int kCommunityListeners = 7; // plain accounts, so one post can gather 12 likes

const char* const kCommunityPlatforms[] = {"星球语音", "回声派对", "声浪", "夜猫电台",
                                           "麦序",     "音浪",     "听见", "合唱团"};
const char* const kCommunityTopics[] = {"歌单分享", "点歌卡",     "生日快乐", "周末电台", "新人报到",
                                        "晚安曲",   "KTV",        "翻唱",     "原创",     "海报设计",
                                        "配色灵感", "今日份歌单", "古风",     "说唱",     "民谣",
                                        "摇滚",     "纯音乐",     "表白墙",   "打卡",     "作品求评"};
// Post i takes text i % 10, so the thirty posts use each text three times.
const char* const kCommunityTexts[] = {
    "今天做了一张新的歌单卡片，大家觉得配色怎么样[12]",
    "晚安曲推荐，睡前听一听[3][5]",
    "周末电台开播啦，欢迎来点歌～",
    "第一次做海报，求轻拍[20]",
    "分享一组生日卡片，祝我的好朋友生日快乐[8][8]",
    "这首歌单曲循环了一整天",
    "新人报到！请多多关照[1]",
    "拼图模板太好用了，三分钟出图",
    "有没有人一起唱这首歌[15]",
    "今日份歌单：十首适合下雨天的歌",
};

// Gives the number of pictures for post index (0 or more). Posts 4 and 24 get 12, the others
// follow a pattern that repeats every ten posts: post 14 reads pattern[4] and gets 2, post 10 gets
// none.
int communityPictureCount(int index) {
    if (index == 4 || index == 24)
        return 12;
    static const int pattern[] = {0, 1, 4, 5, 2, 1, 0, 4, 1, 0};
    return pattern[index % 10];
}

// Draws a diagonal gradient between two hues 60 degrees apart and returns it as PNG bytes. Width
// and height must be positive, since their sum is the divisor below.
std::string communityPng(int width, int height, int hue) {
    QImage image(width, height, QImage::Format_RGB32);
    // QColor takes hues from 0 to 359, and callers pass larger ones (i * 37 passes 360 from post
    // 10 on), hence the modulo.
    const QColor from = QColor::fromHsv(hue % 360, 120, 240);
    const QColor to = QColor::fromHsv((hue + 60) % 360, 200, 180);
    const int r1 = from.red(), g1 = from.green(), b1 = from.blue();
    const int dr = to.red() - r1, dg = to.green() - g1, db = to.blue() - b1;
    const int span = width + height;
    for (int y = 0; y < height; ++y) {
        // RGB32 stores one 32-bit QRgb per pixel, so a scan line can be written as an array of
        // them.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // t is the same along each falling diagonal and stays below span: in a 160 x 160
            // picture it runs from 0 to 318 with a span of 320. The channels therefore stay
            // between the two end colours, also when a difference is negative.
            const int t = x + y;
            line[x] = qRgb(r1 + dr * t / span, g1 + dg * t / span, b1 + db * t / span);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}
} // namespace

CommunitySeed::CommunitySeed(ServiceApp& app, CommunityApi& community, ArticleApi& articles)
    : m_app(app)
    , m_community(community)
    , m_articles(articles) {}

// The key depends only on area, user and name, so the same three give the same key again. User 7
// with "avatar" gets area, the MD5 of "7", a slash, "7", the MD5 of "avatar" and ".png". Names
// must differ for pictures that should both be kept.
std::string CommunitySeed::putPicture(const std::string& area, int64_t userId, const std::string& name,
                                      int width, int height, int hue, int64_t now) {
    const std::string uid = std::to_string(userId);
    const std::string key = area + CryptoUtil::md5Hex(uid) + "/" + uid + CryptoUtil::md5Hex(name) + ".png";
    m_app.store().putBytes(m_app.db(), key, communityPng(width, height, hue), "image/png", userId, now);
    return key;
}

// Everything runs in one write job: an exception undoes the rows inserted so far together with the
// marker, and the next call starts from the beginning.
void CommunitySeed::ensure() {
    auto& db = m_app.db();
    db.write([&] {
        {
            // The block ends the query before the long work starts, which resets its cached
            // statement.
            auto q = db.query("SELECT 1 FROM seed_state WHERE name = 'community'");
            if (q.next())
                return;
        }
        // One clock reading serves the whole job, so the post times below are exact offsets from
        // it.
        const int64_t now = ServiceApp::nowSeconds();
        // Replaces the row when the name is already there, so marking twice does no harm.
        auto mark = [&db, now](const std::string& name) {
            auto q = db.query("INSERT OR REPLACE INTO seed_state (name, created_at) VALUES (?, ?)");
            q.bind(1, name).bind(2, now);
            q.run();
        };

        std::vector<int64_t> users;
        int hue = 0;
        for (const CommunitySeedUser& u : kCommunitySeedUsers) {
            const int64_t id = m_app.accounts().create(std::nullopt, u.nickname, now);
            const std::string avatar = putPicture("/users/", id, "avatar", 160, 160, hue, now);
            const std::string background = putPicture("/users/", id, "background", 720, 400, hue + 30, now);
            auto q =
                db.query("UPDATE users SET avatar_url = ?, background_url = ?, signature = ? WHERE id = ?");
            q.bind(1, avatar).bind(2, background).bind(3, u.signature).bind(4, id);
            q.run();
            // Only the six named users get a row of their own in seed_state; the listeners added
            // below do not.
            mark("community_user:" + std::to_string(id));
            users.push_back(id);
            hue += 55;
        }
        // A copy, so that users keeps just the six who write posts and comments, while the
        // listeners only give likes.
        std::vector<int64_t> everyone = users;
        for (int i = 0; i < kCommunityListeners; ++i)
            everyone.push_back(m_app.accounts().create(std::nullopt, "听众" + std::to_string(i + 1), now));

        // The rank is the position in the array, which records the listed order. The id must be
        // read right after the insert, before another insert on this connection replaces it.
        auto addTag = [&db, now](const char* type, const char* name, int rank) {
            auto q = db.query("INSERT INTO moment_tags (type, name, rank, created_at) VALUES (?, ?, ?, ?)");
            q.bind(1, type).bind(2, name).bind(3, rank).bind(4, now);
            q.run();
            return db.lastInsertId();
        };
        for (int i = 0; i < int(std::size(kCommunityPlatforms)); ++i)
            addTag("platform", kCommunityPlatforms[i], i);
        std::vector<int64_t> topics;
        for (int i = 0; i < int(std::size(kCommunityTopics)); ++i)
            topics.push_back(addTag("topic", kCommunityTopics[i], i));

        constexpr int kPosts = 30;
        // Three days are 259200 seconds, so posts lie 8640 seconds apart. Post 0 is three days old
        // and post 29 is 8640 seconds old, which leaves room for its likes without reaching into
        // the future. Ids and times rise together.
        const int64_t span = 3 * 24 * 3600;
        for (int i = 0; i < kPosts; ++i) {
            // The six users take turns, so each writes five posts.
            const int64_t author = users[size_t(i) % users.size()];
            const int64_t at = now - span + int64_t(i) * (span / kPosts);
            const int anonymous = i == 4 || i == 13 || i == 22 ? 1 : 0;
            auto ins = db.query(
                "INSERT INTO moment_posts (user_id, content, user_anonymous, created_at, updated_at) "
                "VALUES (?, ?, ?, ?, ?)");
            ins.bind(1, author)
                .bind(2, kCommunityTexts[i % std::size(kCommunityTexts)])
                .bind(3, anonymous)
                .bind(4, at)
                .bind(5, at);
            ins.run();
            const int64_t postId = db.lastInsertId();
            std::vector<int64_t> tagIds{topics[size_t(i) % topics.size()]};
            // Even posts get a second topic. With 20 topics it cannot equal the first, because i *
            // 7 + 3 and i differ by an odd number: post 2 gets topics 2 and 17.
            if (i % 2 == 0)
                tagIds.push_back(topics[size_t(i * 7 + 3) % topics.size()]);
            for (size_t t = 0; t < tagIds.size(); ++t) {
                auto q = db.query(
                    "INSERT OR IGNORE INTO moment_post_tags (post_id, tag_id, position) VALUES (?, ?, ?)");
                q.bind(1, postId).bind(2, tagIds[t]).bind(3, int64_t(t));
                q.run();
            }
            const int pictures = communityPictureCount(i);
            for (int p = 0; p < pictures; ++p) {
                // Single pictures alternate wide and tall, so the card's one-picture layout shows both.
                int w = 320, h = 320;
                // One picture falls to posts ending in 1, 5 and 8; those ending in 5 get the tall
                // format, the other two the wide one.
                if (pictures == 1 && i % 10 == 5) {
                    w = 360;
                    h = 640;
                } else if (pictures == 1) {
                    w = 640;
                    h = 360;
                }
                // Post id and picture number are part of the name, so the pictures of one author
                // do not share a key.
                const std::string key =
                    putPicture("/moment/", author, "post" + std::to_string(postId) + "-" + std::to_string(p),
                               w, h, i * 37 + p * 23, now);
                // Reads back the stored object for its size in bytes; 0 is saved if the store does
                // not find it.
                const auto meta = m_app.store().find(db, key);
                auto q = db.query(
                    "INSERT INTO moment_medias (user_id, type, url, size, width, height, review_status, "
                    "post_id, position, created_at) VALUES (?, 'image', ?, ?, ?, ?, 'approved', ?, ?, ?)");
                q.bind(1, author)
                    .bind(2, key)
                    .bind(3, meta ? meta->size : int64_t(0))
                    .bind(4, w)
                    .bind(5, h)
                    .bind(6, postId)
                    .bind(7, p)
                    .bind(8, at);
                q.run();
            }
            // Position of the author in users. Adding 1 to 3 modulo six gives other users, so
            // nobody comments on or likes their own post here.
            const size_t a = size_t(i) % users.size();
            if (i % 3 == 0) {
                const int64_t commenter = users[(a + 1) % users.size()];
                // The first thread answers an anonymous commenter.
                const int commentAnonymous = i == 0 ? 1 : 0;
                // The returned id is what the next comment replies to; the third one passes 0 and
                // starts a thread of its own.
                const int64_t c = m_community.addComment(postId, commenter, 0, "好好听，收藏了[3]",
                                                         commentAnonymous, at + 600);
                m_community.addComment(postId, users[(a + 2) % users.size()], c, "同感，这首我也喜欢[12]", 0,
                                       at + 1200);
                m_community.addComment(postId, users[(a + 3) % users.size()], 0, "配色好看！", 0, at + 1800);
            }
            // The newest post collects the 12 likes: 13 accounts less the author. Only likes that
            // addLike() reports as added count, and each comes one second after the last.
            if (i == kPosts - 1) {
                int likes = 0;
                for (int64_t liker : everyone)
                    if (liker != author && likes < 12 && m_community.addLike(postId, liker, at + 60 + likes))
                        ++likes;
            } else {
                // The other posts get i % 4 likes from the users after the author: post 7, by user
                // 1, gets three from users 2, 3 and 4.
                for (size_t k = 1; k <= size_t(i % 4); ++k)
                    m_community.addLike(postId, users[(a + k) % users.size()], at + 300 + int64_t(k));
            }
        }
        // The articles belong to the same job, so the marker below is committed only together with
        // them.
        m_articles.seed(now);
        mark("community");
    });
}

} // namespace mivora::service
