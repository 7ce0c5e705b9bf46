/*
 * Runs the like and favourite requests of the options bar and reports each accepted change. Both
 * coroutines keep the same order: login check, request chosen from the current flag, the opener's
 * callback, the own copy of the post, then changed(). The icon getters read that same copy, so
 * they show the old state until the request has succeeded and the copy is updated.
 */
#include "page/tabbar/tabbar_community/widget/comment_options_logic.h"

#include "common/api/api_service.h"
#include "common/global/global_bloc.h"
#include "page/tabbar/tabbar_community/api/api_community_provider.h"

#include <QDebug>
#include <QPointer>

// Consumes the object it is called on. Both members are callable afterwards, an unset toNamed
// becoming a mere log line, which is why like() and favorite() call them without a test.
CommentOptionsActions CommentOptionsActions::withDefaults() && {
    CommentOptionsActions d = std::move(*this);
    if (!d.isLogin)
        d.isLogin = [] { return GlobalBloc::to().isLogin(); };
    if (!d.toNamed)
        d.toNamed = [](const QString& name) { qWarning() << "no router for" << name; };
    return d;
}

CommentOptionsLogic::CommentOptionsLogic(MomentPostInfo contentItem, std::function<void()> onComment,
                                         std::function<void(bool)> onLike,
                                         std::function<void(bool)> onFavorite, CommentOptionsActions deps,
                                         QObject* parent)
    : QObject(parent)
    , m_item(std::move(contentItem))
    , m_onComment(std::move(onComment))
    , m_onLike(std::move(onLike))
    , m_onFavorite(std::move(onFavorite))
    , m_deps(std::move(deps).withDefaults()) {}

QString CommentOptionsLogic::likeIcon() const {
    return isLiked() ? QStringLiteral("assets/images/svg/community/icon_comment_like.svg")
                     : QStringLiteral("assets/images/svg/community/icon_comment_unlike.svg");
}

QString CommentOptionsLogic::favoriteIcon() const {
    return isFavorite() ? QStringLiteral("assets/images/svg/community/icon_comment_focus.svg")
                        : QStringLiteral("assets/images/svg/community/icon_comment_unfocus.svg");
}

QString CommentOptionsLogic::commentIcon() {
    return QStringLiteral("assets/images/svg/community/icon_comment_add.svg");
}

QCoro::Task<void> CommentOptionsLogic::like() {
    if (!m_deps.isLogin()) {
        m_deps.toNamed(kLoginRoute);
        co_return;
    }
    // This object may be destroyed while the request is pending or inside m_onLike, so self is
    // tested after each of them before a member is touched.
    QPointer<CommentOptionsLogic> self(this);
    // Read once before the await, so the callback and the stored flag both describe the request
    // that was sent: from isLike 0 the opener gets true and isLike becomes 1.
    const bool wasLiked = isLiked();
    auto call = wasLiked ? &ApiCommunityProvider::momentLikeDelete : &ApiCommunityProvider::momentLike;
    const bool ok = co_await api::call(call, m_item.id.value_or(0));
    if (!self || !ok)
        co_return;
    if (m_onLike)
        m_onLike(!wasLiked);
    if (!self)
        co_return;
    m_item.isLike = wasLiked ? 0 : 1;
    Q_EMIT changed();
}

QCoro::Task<void> CommentOptionsLogic::favorite() {
    if (!m_deps.isLogin()) {
        m_deps.toNamed(kLoginRoute);
        co_return;
    }
    QPointer<CommentOptionsLogic> self(this);
    const bool wasSet = isFavorite();
    auto call = wasSet ? &ApiCommunityProvider::momentFavoriteDelete : &ApiCommunityProvider::momentFavorites;
    const bool ok = co_await api::call(call, m_item.id.value_or(0));
    // A refused request ends here, with neither the opener nor the icons having seen a change.
    if (!self || !ok)
        co_return;
    if (m_onFavorite)
        m_onFavorite(!wasSet);
    if (!self)
        co_return;
    m_item.isFavorite = wasSet ? 0 : 1;
    Q_EMIT changed();
}

void CommentOptionsLogic::comment() {
    if (m_onComment)
        m_onComment();
}
