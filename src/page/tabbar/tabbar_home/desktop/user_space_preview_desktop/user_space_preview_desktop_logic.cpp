/*
 * Drives the paged list of saved works and the statistics of one searched user. A search starts
 * two independent requests, one for the list and one for the statistics, while a tab or login
 * change reloads just the list. Search text and tab index live in the state and are read again
 * whenever a query is built.
 */
#include "page/tabbar/tabbar_home/desktop/user_space_preview_desktop/user_space_preview_desktop_logic.h"

#include "common/api/api_service.h"
#include "common/global/global_bloc.h"
#include "common/utils/string_util.h"
#include "page/module/space/api/api_space_provider.h"

#include <QDebug>
#include <cmath>

UserSpacePreviewActions UserSpacePreviewActions::withDefaults() && {
    UserSpacePreviewActions d = std::move(*this);
    if (!d.isAdmin)
        d.isAdmin = [] {
            // Looked up on each call, so a login or logout takes effect at once; without a session
            // object the answer is no.
            GlobalBloc* bloc = Get::find<GlobalBloc>();
            return bloc && bloc->isLogin() &&
                   bloc->state().userInfo.value().role.value_or(QString()) == QLatin1String("admin");
        };
    if (!d.showSpaceDetail)
        d.showSpaceDetail = [](const SpaceEntity& item) {
            qInfo() << "space preview: the saved-work dialog is not available, work" << item.id.value_or(-1);
        };
    return d;
}

UserSpacePreviewDesktopLogic::UserSpacePreviewDesktopLogic(UserSpacePreviewActions deps, QObject* parent)
    : PagingController(parent)
    , m_deps(std::move(deps).withDefaults()) {}

void UserSpacePreviewDesktopLogic::onInit() {
    PagingController::onInit();
    // A login change can alter the answer of isAdmin(), which loadData() asks before sending.
    if (auto* bloc = Get::find<GlobalBloc>())
        bloc->state().isLogin.listen(
            this, [this] { startDetached(refreshData(), QStringLiteral("space preview reload")); });
}

QString UserSpacePreviewDesktopLogic::statsUserId() const {
    const QString id = m_state.searchController.trimmed();
    return id.isEmpty() ? QStringLiteral("0") : id;
}

void UserSpacePreviewDesktopLogic::searchData() {
    // Reset and shown before the requests start, so the old result's status does not linger.
    m_state.status = EmptyPageType::none;
    update({m_state.refreshId});
    startDetached(refreshData(), QStringLiteral("space preview search"));
    startDetached(loadStats(statsUserId()), QStringLiteral("space preview statistics"));
}

void UserSpacePreviewDesktopLogic::setSearchText(const QString& text) {
    m_state.searchController = text;
    m_state.keyword = text;
}

void UserSpacePreviewDesktopLogic::selectTab(int index) {
    if (index < 0 || index >= kTabCount || index == m_state.currentIndex)
        return;
    m_state.currentIndex = index;
    startDetached(refreshData(), QStringLiteral("space preview tab"));
    update();
}

void UserSpacePreviewDesktopLogic::toSpaceDetail(const SpaceEntity& item) {
    m_deps.showSpaceDetail(item);
}

// Works on a copy and writes it back only on a match. Items without an id never match.
void UserSpacePreviewDesktopLogic::replaceItem(const SpaceEntity& item) {
    QList<SpaceEntity> list = m_state.list.value();
    bool found = false;
    for (SpaceEntity& e : list)
        if (e.id && e.id == item.id) {
            e = item;
            found = true;
        }
    if (!found)
        return;
    m_state.list = std::move(list);
    update({m_state.refreshId});
}

QCoro::Task<void> UserSpacePreviewDesktopLogic::loadStats(QString userId) {
    // The controller may be destroyed while the reply is awaited, so it is checked before members
    // are touched.
    QPointer<UserSpacePreviewDesktopLogic> self(this);
    // only the newest search may write the row: an older reply that comes late is dropped
    const quint64 generation = ++m_statsGeneration;
    std::optional<StatsEntity> stats =
        co_await api::call(&ApiSpaceProvider::getUserTemplateStats, std::move(userId));
    // If search A takes number 1 and search B number 2, A's late reply sees 1 against 2 and stops.
    // A failed request leaves the previous figures in place.
    if (!self || generation != m_statsGeneration || !stats)
        co_return;
    m_state.statsEntity = std::move(stats);
    update();
}

Json UserSpacePreviewDesktopLogic::previewQuery(PagingParams params) const {
    // Overrides whatever limit the caller passed.
    params.limit = kPageSize;
    Json q = params.toJson();
    // Indexed by tab, so the order must follow the tab titles: index 2 sends "song", index 0 sends
    // no type.
    static const char* const kTypes[] = {nullptr, "card", "song", "poster"};
    if (m_state.currentIndex > 0 && m_state.currentIndex < kTabCount)
        q["type"] = kTypes[m_state.currentIndex];
    q["userId"] = m_state.searchController.trimmed();
    return q;
}

QCoro::Task<std::optional<PagingData<SpaceEntity>>>
UserSpacePreviewDesktopLogic::loadData(PagingParams params) {
    // No request is sent for anyone but an administrator.
    if (!m_deps.isAdmin())
        co_return std::nullopt;
    Json query = previewQuery(params);
    co_return co_await api::call(&ApiSpaceProvider::getSpacesPreviewList, std::move(query));
}

double UserSpacePreviewDesktopLogic::aspectRatio(const SpaceEntity& item) {
    const double w = item.width.value_or(0);
    const double h = item.height.value_or(0);
    // Written as !(w > 0) so that NaN is caught as well. A work 300 wide and 400 high gives 1.333.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return 1;
    const double r = h / w;
    // Extreme sizes can overflow to infinity or underflow to zero; both fall back to a square.
    return std::isfinite(r) && r > 0 ? r : 1;
}

QString UserSpacePreviewDesktopLogic::thumbnailUrl(const SpaceEntity& item) {
    const QString path = item.thumbnailUrl.value_or(QString()).trimmed();
    if (path.isEmpty())
        return {};
    constexpr double kThumbWidth = 561; // three times the design column
    // The height follows the work's own ratio: 300 by 400 asks for 561 by 748.
    return StringUtil::thumbnailWH(StringUtil::oss(path), kThumbWidth, kThumbWidth * aspectRatio(item));
}
