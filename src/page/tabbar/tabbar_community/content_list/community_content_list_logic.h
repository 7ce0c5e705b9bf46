#pragma once
// A feed of posts ("最新", "热门", "收藏", or a topic's): pages by tab type, reloads on every login
// change, re-reads one post after its detail page, deletes posts and carries out the options bar.
#include "page/tabbar/tabbar_community/content_list/community_content_list_state.h"
#include "page/tabbar/tabbar_community/enum/tab_type.h"
#include "page/tabbar/tabbar_community/widget/community_options_request.h"

#include <QPointer>
#include <functional>
#include <memory>

// What a feed asks of the window: the login flag, the confirmation, the detail page and the
// options bar. The service calls go through the community provider (api::call on
// ApiCommunityProvider).
struct CommunityContentListActions {
    // The login flag; every change reloads the list.
    Rx<bool>* loginFlag = nullptr;
    // Asks "删除动态"; onConfirm runs on "删除". Empty: nothing is deleted with confirmation.
    std::function<void(std::function<void()> onConfirm)> confirmDelete;
    // Pushes the post detail page; onResult gets its result ("delete", "updateList" or other).
    std::function<void(const MomentPostInfo&, std::function<void(const QVariant&)> onResult)> openDetail;
    std::function<void(const CommunityOptionsRequest&)> showOptions;
    // Closes every attached popover on screen.
    std::function<void()> closeOptions;
    int detailDelayMs = 150;

    CommunityContentListActions withDefaults() &&;
};

class CommunityContentListLogic : public PagingController<MomentPostInfo, CommunityContentListState> {
public:
    static constexpr int kPageSize = 10;

    CommunityContentListLogic(TabType type, std::optional<qint64> tagId,
                              CommunityContentListActions deps = {}, QObject* parent = nullptr);

    // "tag_" + pageTag for a topic's list, then the type's name.
    static QString controllerTag(TabType type, bool isTag, const QString& pageTag);

    CommunityContentListState& state() override { return *m_state; }
    TabType type() const { return m_type; }

    void onInit() override;
    void onClose() override;

    // The row is found by the post's id (by index only for a post without id); a row that is gone
    // is left alone.
    QCoro::Task<void> updateListItem(MomentPostInfo post, int index);
    void deleteComment(const MomentPostInfo& post, int index, bool confirm);
    void openOptions(QObject* anchor, const MomentPostInfo& post, int index);
    // What the detail page returned for this post.
    virtual void onDetailResult(const MomentPostInfo& post, int index, const QVariant& result);

    QCoro::Task<std::optional<PagingData<MomentPostInfo>>> loadData(PagingParams params) override;

protected:
    // A list with a state of a wider kind (a user's posts): it pages by its own loadData, never
    // reloads on login changes and flags favourites in place.
    CommunityContentListLogic(std::unique_ptr<CommunityContentListState> state,
                              CommunityContentListActions deps, QObject* parent = nullptr);

    int rowOf(const MomentPostInfo& post, int index) const;
    void removeRow(const MomentPostInfo& post, int index);

private:
    QCoro::Task<void> deleteConfirmed(MomentPostInfo post, int index);
    QCoro::Task<void> likeChanged(MomentPostInfo post, int index, bool liked);

    TabType m_type;
    std::optional<qint64> m_tagId;
    std::unique_ptr<CommunityContentListState> m_state;
    CommunityContentListActions m_deps;
    bool m_reloadsOnLogin = true;
    QMetaObject::Connection m_loginListener;
};
