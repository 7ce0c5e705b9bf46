#pragma once
// What the phone home and the template search share: the template grid's paging, the filter
// groups, the favourites switch and the sort, and the filter strip's open sheet. The strip and its
// sheets work on any controller of this kind (the "host").
#include "common/base/paging_controller.h"
#include "model/catalogue/filter_entity.h"
#include "model/vuvorozo/enum/template_type.h"
#include "model/vuvorozo/template_entity.h"

#include <QVariant>
#include <functional>
#include <optional>

class TabBarLogic;

struct PhoneCatalogueState : PagingState<TemplateEntity> {
    Rx<bool> filterDialogOpen;            // a filter or sort sheet is open
    std::optional<int> selectFilterIndex; // the open group's sheet; none: the sort sheet
    bool isFavorite = false;
    FilterEntity syntheticSort = FilterEntity::syntheticSortGroup();
    QList<FilterEntity> filterList = FilterEntity::catalogueGroups();
};

// What a phone catalogue controller asks of the window. The login flag defaults to the session's;
// the navigation and dialogs are installed by the route's binding (empty: nothing opens). The
// templates and labels come from the card provider (api::call on ApiCardProvider).
struct PhoneCatalogueActions {
    std::function<bool()> isLogin;
    // Pushes a named route; false when nothing opened.
    std::function<bool(const QString& route, const QVariant& arguments)> toNamed;
    std::function<void()> openCreateCanvasDialog;
    // The template detail as a bottom sheet that may take the full height.
    std::function<void(const TemplateEntity& item)> showTemplateDetail;

    PhoneCatalogueActions withDefaults() const;
};

class PhoneCatalogueLogic : public PagingController<TemplateEntity, PhoneCatalogueState> {
public:
    explicit PhoneCatalogueLogic(PhoneCatalogueActions deps = {}, QObject* parent = nullptr);

    const PhoneCatalogueActions& deps() const { return m_deps; }
    void setDeps(PhoneCatalogueActions deps) { m_deps = deps.withDefaults(); }

    // card for the phone home, search for the template search: the type its sheets carry.
    virtual TemplateType sheetType() const = 0;
    // The phone tab bar's controller (the phone home only).
    virtual TabBarLogic* tabBarLogic() const { return nullptr; }

    // Reloads from the first page after a change of a filter, the favourites switch or the sort.
    virtual void searchData() = 0;
    // Opens, switches or closes a sheet (no index: the sort sheet). The same sheet again closes
    // it, dropping what was chosen in it.
    void selectFilter(std::optional<int> index = std::nullopt);
    // What a sheet does when it closes itself.
    void closeFilterSheet(TemplateType sheetType);
    // The favourites switch; an open sheet stays open.
    void toggleFavorite();
    void toCardEditPage(const TemplateEntity& item);

    PhoneCatalogueState& hostState() { return state(); }

protected:
    // The query of one page: the paging keys, then the type, the three groups' choices (bare when
    // none), the label, the keyword, the favourites switch and the order.
    Json phoneQuery(const PagingParams& params, TemplateType type, qint64 labelId, const QString& keyword);
    QCoro::Task<std::optional<PagingData<TemplateEntity>>> fetch(Json query);
    void setTabBarSheet(bool open);

    PhoneCatalogueActions m_deps;
};
