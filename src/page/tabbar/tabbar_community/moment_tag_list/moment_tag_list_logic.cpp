/*
 * Supplies the topic picker with hot tags and a searchable, paged tag list. onInit() starts the
 * hot tag requests, while loadData() serves pages for whatever keyword is stored at that moment.
 * Choosing a tag goes through a replaceable action that by default opens the topic's posts.
 */
#include "page/tabbar/tabbar_community/moment_tag_list/moment_tag_list_logic.h"

#include "common/api/api_service.h"
#include "common/base/task_guard.h"
#include "page/tabbar/tabbar_community/api/api_community_provider.h"
#include "page/tabbar/tabbar_community/community_nav.h"

// Callable only on an rvalue, because it moves the actions out. An action the caller set is kept,
// so openTopic can be called later without a null check.
MomentTagListActions MomentTagListActions::withDefaults() && {
    MomentTagListActions d = std::move(*this);
    if (!d.openTopic)
        d.openTopic = [](const MomentTags& tag) {
            CommunityNav::instance().open(CommunityNav::Target::topicPosts,
                                          QString::fromStdString(tag.toJson().dump()));
        };
    return d;
}

MomentTagListLogic::MomentTagListLogic(MomentTagListActions deps, QObject* parent)
    : PagingController(parent)
    , m_deps(std::move(deps).withDefaults()) {}

void MomentTagListLogic::onInit() {
    PagingController::onInit();
    startDetached(initData(), QStringLiteral("hot tags"));
}

// Both calls are made before either is awaited, and the state is changed only after both have
// finished, so one update() covers the two lists.
QCoro::Task<void> MomentTagListLogic::initData() {
    QPointer<MomentTagListLogic> self(this);
    auto topicTask = api::call(&ApiCommunityProvider::getMomentHotTagsList, QStringLiteral("topic"));
    auto platformTask = api::call(&ApiCommunityProvider::getMomentHotTagsList, QStringLiteral("platform"));
    std::optional<std::vector<MomentTags>> topics = co_await std::move(topicTask);
    std::optional<std::vector<MomentTags>> platforms = co_await std::move(platformTask);
    // The controller may be destroyed while the coroutine waits, so this check must come before
    // m_state is touched.
    if (!self)
        co_return;
    // A request without a result leaves the old list in place, whereas an empty result replaces
    // it.
    if (topics)
        m_state.hotTopicList = QList<MomentTags>(topics->begin(), topics->end());
    if (platforms)
        m_state.hotPlatformList = QList<MomentTags>(platforms->begin(), platforms->end());
    update();
}

QCoro::Task<std::optional<PagingData<MomentTags>>> MomentTagListLogic::loadData(PagingParams params) {
    co_return co_await api::call(&ApiCommunityProvider::getMomentTagsList,
                                 momentTagsQuery(params, m_state.keyword));
}

// The comparison uses the clipped text, so typing beyond the limit starts no new search. With a
// limit of 3, "abcd" after "abc" clips to "abc" and returns. The keyword is stored before the
// refresh because loadData() reads it from the state.
void MomentTagListLogic::setKeyword(const QString& keyword) {
    const QString clipped = keyword.left(SelectTopicState::kMaxKeyword);
    if (clipped == m_state.keyword)
        return;
    m_state.keyword = clipped;
    startDetached(refreshData(), QStringLiteral("topic search"));
}

void MomentTagListLogic::toTagDetailsList(const MomentTags& tag) {
    m_deps.openTopic(tag);
}

// Registers at most one controller per scope. One found in another scope doesn't count, so the
// current scope still gets its own.
void MomentTagListBinding::dependencies(MomentTagListActions deps) {
    if (Get::find<MomentTagListLogic>() && Get::find<MomentTagListLogic>()->scope() == Get::currentScope())
        return;
    Get::put<MomentTagListLogic>(std::make_unique<MomentTagListLogic>(std::move(deps)));
}
