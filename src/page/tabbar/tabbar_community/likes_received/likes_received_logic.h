#pragma once
// The users who liked one post, page by page, each with the time of the like.
#include "common/base/paging_controller.h"
#include "page/tabbar/tabbar_community/model/comment_like.h"

#include <QVariant>

struct LikesReceivedState : PagingState<CommentLike> {
    qint64 postId = 0;
};

class LikesReceivedLogic : public PagingController<CommentLike, LikesReceivedState> {
public:
    explicit LikesReceivedLogic(QVariant argument, QObject* parent = nullptr);

    LikesReceivedState& state() override { return m_state; }
    void onInit() override;
    QCoro::Task<std::optional<PagingData<CommentLike>>> loadData(PagingParams params) override;

private:
    LikesReceivedState m_state;
    QVariant m_argument;
};
