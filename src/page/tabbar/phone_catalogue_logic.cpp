/*
 * Keeps the state behind the filter strip and its sheets and turns that state into the query for a
 * page of templates. Sheet changes go through selectFilter() and closeFilterSheet(), which also
 * pass the open flag on to a tab bar controller if there is one. Choices take effect when
 * searchData() of the derived class reloads.
 */
#include "page/tabbar/phone_catalogue_logic.h"

#include "common/api/api_service.h"
#include "common/global/global_bloc.h"
#include "page/tabbar/tab_bar_logic.h"
#include "page/tabbar/tabbar_home/api/api_card_provider.h"

#include <QDebug>

namespace {
// A null stands for "no choice" and also for a group the list doesn't have, so phoneQuery() can
// ask for all three groups whatever the list's length.
Json phoneGroupId(const QList<FilterEntity>& list, int position) {
    if (position < 0 || position >= list.size() || !list.at(position).selectId)
        return Json(nullptr);
    return Json(*list.at(position).selectId);
}
} // namespace

PhoneCatalogueActions PhoneCatalogueActions::withDefaults() const {
    PhoneCatalogueActions d = *this;
    // Only an empty callback is replaced. The default looks the session up on each call, so a
    // later login is noticed; without a GlobalBloc it answers false.
    if (!d.isLogin)
        d.isLogin = [] {
            auto* bloc = Get::find<GlobalBloc>();
            return bloc && bloc->isLogin();
        };
    return d;
}

PhoneCatalogueLogic::PhoneCatalogueLogic(PhoneCatalogueActions deps, QObject* parent)
    : PagingController(parent)
    , m_deps(deps.withDefaults()) {}

// From closed, calls with 1, 2 and 2 open sheet 1, switch to sheet 2 and close it.
void PhoneCatalogueLogic::selectFilter(std::optional<int> index) {
    PhoneCatalogueState& s = state();
    if (!s.filterDialogOpen.value()) {
        s.selectFilterIndex = index;
        s.filterDialogOpen = true;
        setTabBarSheet(true);
    } else if (s.selectFilterIndex == index) {
        s.selectFilterIndex.reset();
        s.filterDialogOpen = false;
        setTabBarSheet(false);
    } else {
        s.selectFilterIndex = index;
        // The open flag stays true on a switch, so update() has to announce the new index.
        update();
    }
}

void PhoneCatalogueLogic::closeFilterSheet(TemplateType type) {
    // The index is left as it was; readers must check the flag first.
    state().filterDialogOpen = false;
    if (type != TemplateType::search)
        setTabBarSheet(false);
}

void PhoneCatalogueLogic::toggleFavorite() {
    state().isFavorite = !state().isFavorite;
    searchData();
}

void PhoneCatalogueLogic::toCardEditPage(const TemplateEntity& item) {
    if (m_deps.showTemplateDetail)
        m_deps.showTemplateDetail(item);
    else
        qInfo() << "phone catalogue: template detail not available, template" << item.id.value_or(-1);
}

void PhoneCatalogueLogic::setTabBarSheet(bool open) {
    if (TabBarLogic* t = tabBarLogic())
        t->setFilterDialogOpen(open);
}

Json PhoneCatalogueLogic::phoneQuery(const PagingParams& params, TemplateType type, qint64 labelId,
                                     const QString& keyword) {
    const PhoneCatalogueState& s = state();
    Json q = params.toJson();
    q["type"] = json::enumName(type);
    q["colorId"] = phoneGroupId(s.filterList, FilterEntity::kColor);
    q["ratioId"] = phoneGroupId(s.filterList, FilterEntity::kFormat);
    q["styleId"] = phoneGroupId(s.filterList, FilterEntity::kStyle);
    q["labelId"] = labelId;
    q["searchKeyword"] = keyword;
    q["isFavorite"] = s.isFavorite;
    // Without an order the key is left out altogether, unlike the group keys, which are sent as
    // null.
    if (const char* order = s.syntheticSort.orderBy())
        q["orderBy"] = order;
    return q;
}

QCoro::Task<std::optional<PagingData<TemplateEntity>>> PhoneCatalogueLogic::fetch(Json query) {
    co_return co_await api::call(&ApiCardProvider::getTemplatesList, std::move(query));
}
