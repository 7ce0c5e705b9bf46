#include "page/tabbar/tabbar_community/likes_received/likes_received_logic.h"

#include "common/api/api_service.h"
#include "page/tabbar/tabbar_community/api/api_community_provider.h"

LikesReceivedDeps LikesReceivedDeps::withDefaults() && {
    LikesReceivedDeps d = std::move(*this);
    if (!d.getMomentLikesList)
        d.getMomentLikesList = [](Json q) {
            return ApiService::to().communityProvider().getMomentLikesList(std::move(q));
        };
    return d;
}

LikesReceivedLogic::LikesReceivedLogic(QVariant argument, LikesReceivedDeps deps, QObject* parent)
    : PagingController(parent)
    , m_deps(std::move(deps).withDefaults())
    , m_argument(std::move(argument)) {}

void LikesReceivedLogic::onInit() {
    // the post's id; anything that is not a whole number reads as 0 (no post)
    bool ok = false;
    const qint64 id = m_argument.toLongLong(&ok);
    m_state.postId = ok ? id : 0;
    PagingController::onInit();
}

QCoro::Task<std::optional<PagingData<CommentLike>>> LikesReceivedLogic::loadData(PagingParams params) {
    Json query = params.toJson();
    query["postId"] = m_state.postId;
    auto call = m_deps.getMomentLikesList;
    co_return co_await call(std::move(query));
}
