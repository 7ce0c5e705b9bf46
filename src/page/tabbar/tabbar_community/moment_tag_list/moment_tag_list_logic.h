#pragma once
// The topic square: the hot platforms and topics, and every topic whose name holds the keyword.
#include "page/tabbar/tabbar_community/select_topic/select_topic_logic.h"

struct MomentTagListState : PagingState<MomentTags> {
    QString keyword;
    QList<MomentTags> hotTopicList;
    QList<MomentTags> hotPlatformList;
};

// What the topic square asks of the window; the topics come through the community provider
// (api::call on ApiCommunityProvider).
struct MomentTagListActions {
    // Pushes the posts page of a topic.
    std::function<void(const MomentTags&)> openTopic;

    MomentTagListActions withDefaults() &&;
};

class MomentTagListLogic : public PagingController<MomentTags, MomentTagListState> {
    Q_OBJECT
public:
    explicit MomentTagListLogic(MomentTagListActions deps = {}, QObject* parent = nullptr);

    MomentTagListState& state() override { return m_state; }
    void onInit() override;
    QCoro::Task<void> initData();
    QCoro::Task<std::optional<PagingData<MomentTags>>> loadData(PagingParams params) override;
    // A change of the search text reloads page 1; the panel switches with the rebuild after it.
    void setKeyword(const QString& keyword);
    void toTagDetailsList(const MomentTags& tag);

private:
    MomentTagListState m_state;
    MomentTagListActions m_deps;
};

struct MomentTagListBinding {
    static void dependencies(MomentTagListActions deps = {});
};
