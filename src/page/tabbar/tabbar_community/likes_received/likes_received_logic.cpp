/*
 * Asks the service for the likes of one post, whose id is read from the constructor argument when
 * the controller starts and sent with every page request.
 */
#include "page/tabbar/tabbar_community/likes_received/likes_received_logic.h"

#include "common/api/api_service.h"
#include "page/tabbar/tabbar_community/api/api_community_provider.h"

LikesReceivedLogic::LikesReceivedLogic(QVariant argument, QObject* parent)
    : PagingController(parent)
    , m_argument(std::move(argument)) {}

void LikesReceivedLogic::onInit() {
    // the post's id; anything that is not a whole number reads as 0 (no post)
    bool ok = false;
    const qint64 id = m_argument.toLongLong(&ok);
    // Set before the base class's onInit, so the id is already there for any page loaded from that
    // call on.
    m_state.postId = ok ? id : 0;
    PagingController::onInit();
}

QCoro::Task<std::optional<PagingData<CommentLike>>> LikesReceivedLogic::loadData(PagingParams params) {
    Json query = params.toJson();
    query["postId"] = m_state.postId;
    co_return co_await api::call(&ApiCommunityProvider::getMomentLikesList, std::move(query));
}
