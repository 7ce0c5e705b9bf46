/*
 * Logs users out and empties accounts whose closing has come due. Both routes raise the user's
 * token_version; the closing route also stores a due time in account_closings, which sweep reads
 * later. anonymise does the row work for the route and the sweep alike, inside the caller's write,
 * and returns the object keys whose files may be deleted after that write. The timer thread and
 * the destructor share m_stopping under m_mutex, and m_cv cuts the wait short.
 */
#include "service/account_closing.h"

#include "service/account_store.h"
#include "service/object_store.h"
#include "service/service_app.h"

#include <chrono>
#include <cstdio>
#include <iterator>

namespace mivora::service {

namespace {
constexpr auto kSweepInterval = std::chrono::minutes(10);

// Rows of the user, in an order that keeps the counters of other users' posts right.
const char* const kClosingDeletes[] = {
    "DELETE FROM moment_notifies WHERE post_id IN (SELECT id FROM moment_posts WHERE user_id = ?1)",
    "DELETE FROM moment_medias WHERE user_id = ?1",
    "DELETE FROM moment_posts WHERE user_id = ?1",
    "UPDATE moment_posts SET comment_count = MAX(comment_count - (SELECT COUNT(*) FROM moment_comments c "
    "WHERE c.post_id = moment_posts.id AND c.user_id = ?1), 0) "
    "WHERE id IN (SELECT post_id FROM moment_comments WHERE user_id = ?1)",
    "DELETE FROM moment_notifies WHERE comment_id IN (SELECT id FROM moment_comments WHERE user_id = ?1)",
    "DELETE FROM moment_comments WHERE user_id = ?1",
    "UPDATE moment_posts SET like_count = MAX(like_count - 1, 0) "
    "WHERE id IN (SELECT post_id FROM moment_likes WHERE user_id = ?1)",
    "DELETE FROM moment_likes WHERE user_id = ?1",
    "DELETE FROM moment_favorites WHERE user_id = ?1",
    "DELETE FROM moment_blocks WHERE user_id = ?1 OR block_user_id = ?1",
    "DELETE FROM moment_notifies WHERE receive_user_id = ?1 OR send_user_id = ?1",
    "DELETE FROM open_bindings WHERE user_id = ?1",
    "DELETE FROM user_settings WHERE user_id = ?1",
    "DELETE FROM phone_tokens WHERE user_id = ?1",
    "DELETE FROM storage_signs WHERE user_id = ?1",
    "DELETE FROM template_favorites WHERE user_id = ?1",
    "DELETE FROM space_share_saves WHERE user_id = ?1",
    "DELETE FROM space_shares WHERE user_id = ?1",
    "DELETE FROM space_templates WHERE user_id = ?1",
    "DELETE FROM space_assets WHERE user_id = ?1",
    "DELETE FROM space_collections WHERE user_id = ?1",
    "DELETE FROM feedback WHERE user_id = ?1",
    "DELETE FROM tool_jobs WHERE user_id = ?1",
    // Either side of an invitation: the inviter's count no longer counts the closed account.
    "DELETE FROM invites WHERE inviter_id = ?1 OR invitee_id = ?1",
    "DELETE FROM account_closings WHERE user_id = ?1",
    "UPDATE users SET nickname = '已注销用户', phone = NULL, avatar_url = '', background_url = '', "
    "signature = '', intro = '', wechat = '', status = 'closed', token_version = token_version + 1, "
    "updated_at = ?2 WHERE id = ?1",
};
} // namespace

// The handlers capture this, so the object must live as long as the app can call them.
AccountClosing::AccountClosing(ServiceApp& app)
    : m_app(app) {
    using Access = ServiceApp::Access;

    // The version is kept per user, so a logout covers the whole account and not one device.
    app.post("/v1/auth/logout", Access::User, [this](ApiContext& ctx) {
        revokeTokens(ctx.userId);
        return Json(nullptr);
    });

    app.post("/v1/users/me/close", Access::User, [this](ApiContext& ctx) {
        const int64_t due = ctx.now + m_app.config().closeDelay;
        // A repeated request replaces both times and so restarts the delay. With a delay of 600, a
        // request at 1000 is due at 1600; another at 1300 moves that to 1900.
        auto q =
            m_app.db().query("INSERT INTO account_closings (user_id, requested_at, due_at) VALUES (?, ?, ?) "
                             "ON CONFLICT(user_id) DO UPDATE SET requested_at = excluded.requested_at, "
                             "due_at = excluded.due_at");
        q.bind(1, ctx.userId).bind(2, ctx.now).bind(3, due);
        q.run();
        revokeTokens(ctx.userId);
        // True when the configured delay is zero: the account is then emptied within this request
        // instead of waiting for the sweep.
        if (due <= ctx.now)
            ctx.droppedObjects = anonymise(ctx.userId, ctx.now); // files go after the write
        return Json{{"closeAt", AccountStore::timeText(due)}};
    });
}

AccountClosing::~AccountClosing() {
    {
        // The flag is set under the mutex so that the timer thread cannot miss it between testing
        // the condition and going to sleep.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_cv.notify_all();
    // Not joinable if startTimer was never called. A sweep in progress is waited for, as it still
    // uses this object.
    if (m_timer.joinable())
        m_timer.join();
}

void AccountClosing::revokeTokens(int64_t userId) {
    auto q = m_app.db().query("UPDATE users SET token_version = token_version + 1 WHERE id = ?");
    q.bind(1, userId);
    q.run();
}

std::vector<std::string> AccountClosing::anonymise(int64_t userId, int64_t now) {
    auto& db = m_app.db();
    // The account's objects, and those of others its works and assets named.
    std::vector<std::string> keys;
    {
        // UNION drops duplicates, so a key that the user both owns and names is listed once. The
        // block ends the query before the deletes start.
        auto q = db.query("SELECT object_key FROM objects WHERE user_id = ?1 UNION SELECT object_key FROM "
                          "object_names WHERE user_id = ?1");
        q.bind(1, userId);
        while (q.next())
            keys.push_back(q.text(0));
    }
    // Array order matters: counters on other users' posts are lowered while the comment and like
    // rows that identify those posts still exist. A post with 7 comments, 2 of them by this user,
    // goes to 5.
    for (const char* sql : kClosingDeletes) {
        auto q = db.query(sql);
        q.bind(1, userId);
        // Compares pointers, not text. Only the users update takes ?2, so it must stay last in the
        // array; a statement added after it would leave its time unbound.
        if (sql == kClosingDeletes[std::size(kClosingDeletes) - 1])
            q.bind(2, now);
        q.run();
    }
    // Objects still named by other accounts (saved shares) pass to them; the rest go.
    std::vector<std::string> dropped;
    m_app.store().release(db, keys, dropped);
    return dropped;
}

void AccountClosing::removeFiles(const std::vector<std::string>& keys) {
    m_app.store().removeDropped(m_app.db(), keys);
}

int AccountClosing::sweep() {
    int closed = 0;
    std::vector<std::string> keys;
    // One reading serves the whole sweep, so the due test and the updated_at of each account
    // agree.
    const int64_t now = ServiceApp::nowSeconds();
    m_app.db().write([&] {
        std::vector<int64_t> due;
        {
            // The ids are collected first because anonymise deletes from the table being read
            // here.
            auto q = m_app.db().query("SELECT user_id FROM account_closings WHERE due_at <= ?");
            q.bind(1, now);
            while (q.next())
                due.push_back(q.integer(0));
        }
        for (int64_t userId : due) {
            auto more = anonymise(userId, now);
            keys.insert(keys.end(), more.begin(), more.end());
            ++closed;
        }
    });
    // Files go once their rows are gone for good.
    removeFiles(keys);
    if (closed > 0)
        m_app.log().line("已注销 " + std::to_string(closed) + " 个账号");
    return closed;
}

// Call at most once: assigning to a std::thread that is still joinable ends the program.
void AccountClosing::startTimer() {
    m_timer = std::thread([this] {
        std::unique_lock lock(m_mutex);
        // wait_for returns the condition's value: false after a full interval, which leads to a
        // sweep, and true on stopping, which ends the loop. The first sweep of this thread
        // therefore comes one interval after its start.
        while (!m_cv.wait_for(lock, kSweepInterval, [this] { return m_stopping; })) {
            // Released during the sweep so that the destructor can set the flag without waiting
            // for database work.
            lock.unlock();
            try {
                // An exception leaving the thread function would end the process. It is logged
                // instead, and the next interval tries again.
                sweep();
            } catch (const std::exception& e) {
                m_app.log().line(std::string("[错误] 账号注销清理失败: ") + e.what());
            }
            lock.lock();
        }
    });
}

} // namespace mivora::service
