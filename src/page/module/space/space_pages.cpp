/*
 * Ties the space routes to their pages and logic, and carries changes to the homes already open.
 * Each route pairs a page factory with a binding that registers the logic, built from an actions
 * factory and the route's arguments. The phone actions start from the desktop set and replace what
 * must open through the router or an overlay. Refresh functions find open pages by searching the
 * router's child widgets, so they do nothing when there is no router.
 */
#include "page/module/space/space_routes.h"

#include "common/base/overlay_host.h"
#include "common/router/router.h"
#include "page/login/login_routes.h"
#include "page/module/space/space_detail/space_assets_detail_logic.h"
#include "page/module/space/space_group/group_manage_logic.h"
#include "page/module/space/space_group/space_kinds.h"
#include "page/module/space/space_home/space_home_desktop_page.h"
#include "page/module/space/space_home/space_home_logic.h"
#include "page/module/space/space_home/space_route_args.h"
#include "page/module/space/space_list/space_asset_tabs.h"
#include "page/module/space/space_phone/edit_order_dialog.h"
#include "page/module/space/space_phone/group_manage_page.h"
#include "page/module/space/space_phone/space_assets_detail_page.h"
#include "page/module/space/space_phone/space_home_page.h"
#include "page/module/space/space_share/space_share_logic.h"
#include "page/module/space/space_share/space_share_page.h"
#include "page/module/space/space_share/space_share_receive_dialog.h"
#include "page/module/space/space_template/space_template_logic.h"
#include "page/module/space/space_template/template_list_logic.h"
#include "page/module/space/space_template_detail/space_template_detail_logic.h"
#include "page/module/space/space_template_detail/space_template_detail_page.h"
#include "page/module/space/space_template_home/space_template_home_desktop_page.h"
#include "page/module/space/space_template_home/space_template_home_logic.h"
#include "page/tabbar/tabbar_home/detail/space_detail_desktop_dialog.h"

#include <QSet>

namespace {
// The arguments of the route being opened (its binding runs after it was pushed).
QVariant spaceRouteArguments() {
    // Without a router this is an invalid QVariant. The bindings parse the value into an optional,
    // so missing or unsuitable arguments end in a default or in a skipped step.
    Router* r = Router::instance();
    return r ? r->arguments() : QVariant();
}
} // namespace

void SpaceHomeBinding::dependencies(const SpaceActionsFactory& deps) {
    // An already registered home is kept, with its state, and deps() is not called in that case.
    // Several pages can therefore share one logic.
    if (!Get::isRegistered<SpaceHomeLogic>())
        Get::put<SpaceHomeLogic>(std::make_unique<SpaceHomeLogic>(deps()));
}

void SpaceTemplateHomeBinding::dependencies(const SpaceActionsFactory& deps) {
    if (!Get::isRegistered<SpaceTemplateHomeLogic>())
        Get::put<SpaceTemplateHomeLogic>(std::make_unique<SpaceTemplateHomeLogic>(deps()));
}

void GroupManageBinding::dependencies(const SpaceActionsFactory& deps) {
    auto& logic =
        Get::put<GroupManageLogic>(std::make_unique<GroupManageLogic>(SpaceActions::withDefaults(deps())));
    // The logic is registered even when the arguments hold no kind; it is then simply not opened
    // on one. The edit sheet passes the kind as the route argument.
    if (const std::optional<SpaceEnum> kind = SpaceRouteArgs::kindOf(spaceRouteArguments()))
        logic.open(*kind);
}

void SpaceAssetsDetailBinding::dependencies(const SpaceActionsFactory& deps) {
    auto& logic = Get::put<SpaceAssetsDetailLogic>(
        std::make_unique<SpaceAssetsDetailLogic>(SpaceActions::withDefaults(deps())));
    if (std::optional<SpaceAssetDetailRequest> request = SpaceRouteArgs::detailOf(spaceRouteArguments()))
        logic.takeArguments(std::move(*request));
}

void SpaceTemplateDetailBinding::dependencies(const SpaceActionsFactory& deps) {
    std::shared_ptr<const SpaceActions> space = SpaceActions::withDefaults(deps());
    // The detail actions are copied because the shared set is const. The gaps are then filled from
    // the general actions, and a member that is already set wins: a custom confirm stays, while an
    // empty askText takes the one from space.
    SpaceTemplateDetailActions d =
        space->templateDetail ? *space->templateDetail : SpaceTemplateDetailActions{};
    if (!d.confirm)
        d.confirm = space->confirm;
    if (!d.askText)
        d.askText = space->askText;
    if (!d.toSharePage)
        d.toSharePage = space->toSharePage;
    if (!d.detail.toast)
        d.detail.toast = space->toast;
    // A route opened without a work gets an empty SpaceEntity, so the logic can be built in every
    // case.
    SpaceEntity work = SpaceRouteArgs::workOf(spaceRouteArguments()).value_or(SpaceEntity{});
    Get::put<SpaceTemplateDetailLogic>(
        std::make_unique<SpaceTemplateDetailLogic>(std::move(work), std::move(d)));
}

void SpaceShareBinding::dependencies(const SpaceActionsFactory& deps) {
    // Missing share arguments give a default ShareItem, whose kind and relation id are passed on
    // as they are.
    const SpaceRouteArgs::ShareItem item =
        SpaceRouteArgs::shareOf(spaceRouteArguments()).value_or(SpaceRouteArgs::ShareItem{});
    Get::put<SpaceShareLogic>(
        std::make_unique<SpaceShareLogic>(item.kind, item.relationId, SpaceActions::withDefaults(deps())));
}

namespace {
// The template homes on screen: the phone pages' and the main window's.
QList<SpaceTemplateHomeLogic*> spaceOpenTemplateHomes() {
    QList<SpaceTemplateHomeLogic*> homes;
    Router* r = Router::instance();
    if (!r)
        return homes;
    auto add = [&homes](SpaceTemplateHomeLogic* home) {
        // Pages may share one logic, so duplicates are dropped here; otherwise a home would be
        // refreshed once per page. Pages whose logic is null are skipped.
        if (home && !homes.contains(home))
            homes << home;
    };
    for (auto* p : r->findChildren<SpaceTemplateHomePage*>())
        add(p->homeLogic());
    for (auto* p : r->findChildren<SpaceTemplateHomeDesktopPage*>())
        add(p->homeLogic());
    return homes;
}

SpaceTemplateDetailActions spaceWorkPageWindowDeps() {
    SpaceTemplateDetailActions d;
    d.detail = spaceDetailWindowDeps();
    d.detail.entityChanged = &SpacePages::workChanged;
    d.refreshAfterCopy = &SpacePages::refreshAfterCopy;
    d.isOverlayShowing = [](const QString& tag) {
        OverlayHost* host = OverlayHost::instance();
        // A running loading overlay counts as showing whatever the tag is. With an empty tag only
        // the loading state decides, and without a host the answer is false.
        return host && (host->isLoading() || (!tag.isEmpty() && host->isShowing(tag)));
    };
    d.dismissOverlay = [](const QString& tag) {
        OverlayHost* host = OverlayHost::instance();
        if (!host)
            return;
        // Loading is dismissed for every tag, the empty one included; the tagged overlay goes only
        // when a tag was given.
        host->dismissLoading();
        if (!tag.isEmpty())
            host->dismissTag(tag);
    };
    return d;
}
} // namespace

// The statistics are reloaded in each open template home, even where the group has no list. Only
// the list of groupId is refreshed, if the home has one.
void SpacePages::refreshAfterCopy(qint64 groupId) {
    for (SpaceTemplateHomeLogic* home : spaceOpenTemplateHomes()) {
        home->getSpaceTemplatesStats();
        if (SpaceGroupList* list = SpaceKinds::listOf(*home, SpaceEnum::space_template, groupId))
            list->refreshList();
    }
}

void SpacePages::workChanged(const SpaceEntity& work) {
    for (SpaceTemplateHomeLogic* home : spaceOpenTemplateHomes())
        for (qint64 group : {qint64(-1), work.collectionId.value_or(-1)})
            if (auto* list = dynamic_cast<TemplateListLogic*>(
                    SpaceKinds::listOf(*home, SpaceEnum::space_template, group)))
                list->replaceItem(work);
}

void SpacePages::reloadOpenGroups(SpaceEnum kind) {
    Router* r = Router::instance();
    if (!r)
        return;
    // A set of controllers makes each one reload once, even when several open pages lead to the
    // same one.
    QSet<SpaceGroupTabsLogic*> tabs;
    auto add = [&tabs](SpaceGroupTabsLogic* tab) {
        if (tab)
            tabs.insert(tab);
    };
    if (kind == SpaceEnum::space_template) {
        for (auto* p : r->findChildren<SpaceTemplateHomePage*>())
            add(p->homeLogic() ? p->homeLogic()->templateLogic() : nullptr);
        for (auto* p : r->findChildren<SpaceTemplateHomeDesktopPage*>())
            add(p->homeLogic() ? p->homeLogic()->templateLogic() : nullptr);
    } else {
        // tabOf gives null for a tab that was not built yet, and add drops it. Nothing is lost,
        // since registering such a tab loads its groups. For audio every lookup is null, so the
        // call has no effect.
        for (auto* p : r->findChildren<SpaceHomePage*>())
            add(p->homeLogic() ? SpaceAssetTabLogic::tabOf(*p->homeLogic(), kind) : nullptr);
        for (auto* p : r->findChildren<SpaceHomeDesktopPage*>())
            add(p->homeLogic() ? SpaceAssetTabLogic::tabOf(*p->homeLogic(), kind) : nullptr);
    }
    for (SpaceGroupTabsLogic* tab : std::as_const(tabs))
        tab->getSpaceCollections();
}

SpaceActions SpacePages::phoneDeps() {
    // The desktop actions come first, since each assignment below overrides one of them. Members
    // not assigned here keep their desktop behaviour.
    SpaceActions d = SpaceHomeDesktopPage::desktopDeps();
    d.reloadOpenGroups = &SpacePages::reloadOpenGroups;
    d.openEditOrderDialog = [](SpaceEditOrder home) { EditOrderDialog::open(std::move(home)); };
    d.toSharePage = [](SpaceEnum kind, qint64 relationId) {
        // shareArgument packs the kind and relation id that SpaceShareBinding unpacks with
        // shareOf, so the two must change together.
        if (Router* r = Router::instance())
            r->toNamed(SpaceRoutes::spaceSharePage.path, SpaceRouteArgs::shareArgument(kind, relationId));
    };
    d.showLoading = [](const QString& status) {
        if (OverlayHost* host = OverlayHost::instance())
            host->showLoading(status);
    };
    d.dismissLoading = [] {
        if (OverlayHost* host = OverlayHost::instance())
            host->dismissLoading();
    };
    d.openShareReceive = [](SpaceShareDetailEntity detail, std::function<void()> onClosed) {
        // phoneDeps() is called when the dialog opens, not while this set is being built. Calling
        // it outside the lambda would recurse without end.
        SpaceShareReceiveDialog::open(std::move(detail), SpaceActions::withDefaults(phoneDeps()),
                                      std::move(onClosed));
    };
    d.templateDetail = std::make_shared<const SpaceTemplateDetailActions>(spaceWorkPageWindowDeps());
    d.openTemplateDetail = [](SpaceEntity work, std::function<void(SpaceEntity)> onChanged) {
        // The wrapper lets callers pass an empty onChanged: calling an empty std::function would
        // throw, so it is tested first.
        SpaceDetailDesktopDialog::show(work, [onChanged](const SpaceEntity& changed) {
            if (onChanged)
                onChanged(changed);
        });
    };
    return d;
}

std::vector<GetPage> SpacePages::pages() {
    // Only the function is passed on; the actions themselves are built when a binding runs.
    return pages(&SpacePages::phoneDeps);
}

std::vector<GetPage> SpacePages::pages(SpaceActionsFactory deps) {
    // One login check is shared by the two home routes. The group, detail and share routes carry
    // no middleware. Each binding closure holds its own copy of deps, so the factory outlives this
    // call, and it is called anew for each logic that is built.
    auto login = std::make_shared<CheckLoginMiddleWare>(LoginRoutes::loginPage.path);
    return {
        GetPage{SpaceRoutes::spacePage.path,
                [] { return new SpaceHomePage; },
                [deps] { SpaceHomeBinding::dependencies(deps); },
                {login}},
        GetPage{SpaceRoutes::groupManagePage.path, [] { return new GroupManagePage; },
                [deps] { GroupManageBinding::dependencies(deps); }},
        GetPage{SpaceRoutes::spaceTemplateHomePage.path,
                [] { return new SpaceTemplateHomePage; },
                [deps] { SpaceTemplateHomeBinding::dependencies(deps); },
                {login}},
        GetPage{SpaceRoutes::spaceTemplateDetailPage.path, [] { return new SpaceTemplateDetailPage; },
                [deps] { SpaceTemplateDetailBinding::dependencies(deps); }},
        GetPage{SpaceRoutes::spaceAssetsDetailPage.path, [] { return new SpaceAssetsDetailPage; },
                [deps] { SpaceAssetsDetailBinding::dependencies(deps); }},
        GetPage{SpaceRoutes::spaceSharePage.path, [] { return new SpaceSharePage; },
                [deps] { SpaceShareBinding::dependencies(deps); }},
    };
}
