/*
 * Turns the chosen filters, sort order, label and keyword into one query and loads the template
 * pages with it. Controllers share their filter options through a CatalogueFilterChoices in the
 * app scope: new options are stored there and copied to the live controllers, and
 * takeSharedChoices gives them to one made later. A search closes the popovers and starts a
 * refresh, which reads the state as it then stands. Popovers and the detail view are optional
 * callbacks, and openFilterIndex records which popover is open, -1 for none.
 */
#include "page/tabbar/tabbar_home/desktop/catalogue_desktop/catalogue_desktop_logic.h"

#include "common/api/api_service.h"
#include "common/global/global_bloc.h"
#include "common/utils/string_util.h"
#include "page/tabbar/tabbar_home/api/api_card_provider.h"

#include <QDebug>
#include <cmath>

namespace {
// A position outside the list gives null, which callers treat like a group with nothing selected.
// The pointer goes into the list and is valid only until the list changes.
const FilterEntity* groupAt(const QList<FilterEntity>& list, int position) {
    return position >= 0 && position < list.size() ? &list.at(position) : nullptr;
}

Json idOrNull(const QList<FilterEntity>& list, int position) {
    const FilterEntity* g = groupAt(list, position);
    return g && g->selectId ? Json(*g->selectId) : Json(nullptr);
}

// nullopt means that nothing is selected; a selected tag without a name gives an empty string.
std::optional<QString> selectedName(const QList<FilterEntity>& list, int position) {
    const FilterEntity* g = groupAt(list, position);
    const TagEntity* t = g ? g->selectedTag() : nullptr;
    if (!t)
        return std::nullopt;
    return t->name.value_or(QString());
}
} // namespace

// Height over width: 300 by 450 gives 1.5. Sizes that are missing, zero, negative or not finite
// count as a square, so callers can multiply by the result unchecked.
double templateAspectRatio(const TemplateEntity& t) {
    const double w = t.width.value_or(0);
    const double h = t.height.value_or(0);
    // Written as a negation because a NaN fails each comparison: !(w > 0) catches it, while w <= 0
    // would let it through.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return 1;
    const double r = h / w;
    // Two finite sizes can still overflow to infinity or shrink to 0 when divided.
    return std::isfinite(r) && r > 0 ? r : 1;
}

QString templateThumbnailUrl(const TemplateEntity& t) {
    const QString path = t.thumbnailUrl.value_or(QString()).trimmed();
    if (path.isEmpty())
        return {};
    constexpr double kThumbWidth = 561; // three times the design column
    // A 300 by 450 template asks for 561 by 841.5.
    return StringUtil::thumbnailWH(StringUtil::oss(path), kThumbWidth, kThumbWidth * templateAspectRatio(t));
}

std::optional<QColor> CatalogueDesktopState::getColor() const {
    const FilterEntity* g = groupAt(filterList, FilterEntity::kColor);
    const TagEntity* t = g ? g->selectedTag() : nullptr;
    if (!t)
        return std::nullopt;
    return StringUtil::hexToColor(t->value.value_or(QString()));
}

std::optional<QString> CatalogueDesktopState::getFormal() const {
    return selectedName(filterList, FilterEntity::kFormat);
}

std::optional<QString> CatalogueDesktopState::getStyle() const {
    return selectedName(filterList, FilterEntity::kStyle);
}

QString CatalogueDesktopState::getSyntheticSortStr() const {
    const TagEntity* t = syntheticSort.selectedTag();
    return t && t->name ? *t->name : QStringLiteral("排序");
}

CatalogueFilterChoices& CatalogueFilterChoices::to() {
    if (auto* c = Get::findIn<CatalogueFilterChoices>(&Get::appScope()))
        return *c;
    return Get::put<CatalogueFilterChoices>(std::make_unique<CatalogueFilterChoices>(), {}, &Get::appScope());
}

CatalogueDesktopLogic::CatalogueDesktopLogic(Kind kind, CatalogueDesktopActions deps, QObject* parent)
    : PagingController(parent)
    , m_kind(std::move(kind))
    , m_deps(std::move(deps)) {
    auto& live = CatalogueFilterChoices::to().live;
    // Clears the entries whose controllers have been destroyed before this one is added.
    live.removeAll(nullptr);
    live.append(this);
}

CatalogueDesktopLogic::~CatalogueDesktopLogic() {
    // Looked up without to(), which would create the shared object again if the app scope had
    // already dropped it.
    if (auto* c = Get::findIn<CatalogueFilterChoices>(&Get::appScope()))
        c->live.removeAll(this);
}

void CatalogueDesktopLogic::takeSharedChoices() {
    const auto& lists = CatalogueFilterChoices::to().lists;
    for (int i = 0; i < int(lists.size()); ++i)
        if (lists[i] && i < state().filterList.size())
            state().filterList[i].child = lists[i];
}

void CatalogueDesktopLogic::applyFilterChoices(int position, const QList<TagEntity>& tags) {
    auto& choices = CatalogueFilterChoices::to();
    // An empty list is ignored, so it can't wipe the options that are already shared.
    if (position < 0 || position >= int(choices.lists.size()) || tags.isEmpty())
        return;
    choices.lists[position] = tags;
    for (const QPointer<CatalogueDesktopLogic>& l : choices.live)
        if (l && position < l->state().filterList.size())
            l->state().filterList[position].child = tags;
}

void CatalogueDesktopLogic::onInit() {
    PagingController::onInit();
    if (auto* bloc = Get::find<GlobalBloc>()) {
        // a login or logout reloads the list as it is filtered, without the loading view
        bloc->state().isLogin.listen(
            this, [this] { startDetached(refreshData(), QStringLiteral("catalogue reload")); });
    }
    if (labels())
        guardTask(
            this, initData(), [] {}, QStringLiteral("catalogue labels"));
}

QCoro::Task<void> CatalogueDesktopLogic::initData() {
    if (!labels())
        co_return;
    QPointer<CatalogueDesktopLogic> self(this);
    const std::vector<TagEntity> tags =
        co_await api::call(&ApiCardProvider::getLabelTags, m_kind.labelResource);
    if (!self || tags.empty())
        co_return;
    labels()->labelList = TagEntity::labelRow(tags);
    update();
}

void CatalogueDesktopLogic::closeOverlays() {
    if (m_deps.closeAllOverlays)
        m_deps.closeAllOverlays();
}

void CatalogueDesktopLogic::searchData() {
    CatalogueDesktopState& s = state();
    s.status = EmptyPageType::none;
    s.openFilterIndex = -1;
    closeOverlays();
    // refreshData empties the list before it waits, so the rebuild shows the loading view
    startDetached(refreshData(), QStringLiteral("catalogue search"));
    update();
}

void CatalogueDesktopLogic::setSearchText(const QString& text) {
    // The query reads searchController, and searchText is kept equal to it. Nothing is loaded
    // until searchData runs.
    state().searchController = text;
    state().searchText = text;
}

void CatalogueDesktopLogic::setFilterTags(int index, const std::vector<TagEntity>& tags) {
    applyFilterChoices(index, QList<TagEntity>(tags.begin(), tags.end()));
}

void CatalogueDesktopLogic::selectKeyWord(const TagEntity& tag) {
    LabelledCatalogueState* l = labels();
    if (!l)
        return;
    // Choosing the current label again clears it, as does a tag without an id. With 7 chosen, 7
    // gives 0 and 9 gives 9.
    if (!tag.id || l->labelId == *tag.id)
        l->labelId = 0;
    else
        l->labelId = *tag.id;
    update();
    searchData();
}

void CatalogueDesktopLogic::toTemplateDetail(const TemplateEntity& item, int) {
    if (m_deps.showTemplateDetail)
        m_deps.showTemplateDetail(item);
    else
        qInfo() << "catalogue: template detail not available, template" << item.id.value_or(-1);
}

void CatalogueDesktopLogic::openFilterDialog(int index, QObject* context) {
    CatalogueDesktopState& s = state();
    // Asking for the popover that is already open closes it.
    if (s.openFilterIndex == index) {
        s.openFilterIndex = -1;
        closeOverlays();
        return;
    }
    s.openFilterIndex = index;
    if (m_deps.showFilterPopover)
        m_deps.showFilterPopover(*this, index, context);
}

void CatalogueDesktopLogic::filterPopoverClosed(int index) {
    // A popover may report its closing after another has opened: with 2 open, a late report from 1
    // must leave the index at 2.
    if (state().openFilterIndex == index)
        state().openFilterIndex = -1;
}

FilterEntity& CatalogueDesktopLogic::filterGroup(int index) {
    CatalogueDesktopState& s = state();
    // Popover indexes run one ahead of filterList, so index 2 there means filterList[1]. An index
    // past the list falls back to the sort group, which keeps the returned reference valid.
    if (index <= kSortPopover || index - 1 >= s.filterList.size())
        return s.syntheticSort;
    return s.filterList[index - 1];
}

Json CatalogueDesktopLogic::catalogueQuery(PagingParams params) {
    CatalogueDesktopState& s = state();
    params.limit = m_kind.pageSize;
    Json q = params.toJson();
    q["type"] = json::enumName(m_kind.type);
    q["colorId"] = idOrNull(s.filterList, FilterEntity::kColor);
    q["ratioId"] = idOrNull(s.filterList, FilterEntity::kFormat);
    q["styleId"] = idOrNull(s.filterList, FilterEntity::kStyle);
    // null says that the catalogue has no label row, 0 that it has one with nothing chosen.
    q["labelId"] = labels() ? Json(labels()->labelId) : Json(nullptr);
    q["searchKeyword"] = s.searchController.trimmed();
    q["isFavorite"] = s.isFavorite;
    // Unlike the ids above, the order is left out of the query when there is none.
    if (const char* order = s.syntheticSort.orderBy())
        q["orderBy"] = order;
    return q;
}

QCoro::Task<std::optional<PagingData<TemplateEntity>>> CatalogueDesktopLogic::loadData(PagingParams params) {
    // The query is complete before the wait, so filters changed meanwhile don't affect this
    // request.
    Json query = catalogueQuery(params);
    co_return co_await api::call(&ApiCardProvider::getTemplatesList, std::move(query));
}
