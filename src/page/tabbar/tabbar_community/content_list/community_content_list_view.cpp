/*
 * Builds the refreshable feed widget and ties each post card to the feed's controller. The build
 * method finds or creates the controller under a tag, then gives the same tag to the list widget
 * along with a row builder that calls postRow. Each card's callbacks carry a copy of the post and
 * its index to the logic, which does the work. A card may still be there when the controller is
 * gone, so the callbacks check a QPointer first.
 */
#include "page/tabbar/tabbar_community/content_list/community_content_list_view.h"

#include "common/base/get.h"
#include "common/base/task_guard.h"
#include "page/tabbar/tabbar_community/widget/community_options_popover.h"
#include "page/tabbar/tabbar_community/widget/community_parts.h"
#include "page/tabbar/tabbar_community/widget/content_item_widget.h"
#include "res/screen_util.h"
#include "widget/dialog/common/normal_dialog.h"
#include "widget/refresh/ui_list_builders.h"

// Must run before withDefaults, which the logic's constructor calls: that would fill these same
// three slots with actions that do nothing. The detail page and the login flag are left for
// withDefaults to supply.
CommunityContentListActions CommunityContentListView::appDeps(CommunityContentListActions deps) {
    if (!deps.confirmDelete)
        deps.confirmDelete = [](std::function<void()> onConfirm) {
            DesktopDialogValues v;
            v.title = QStringLiteral("删除动态");
            v.content = QStringLiteral("确定删除该动态吗，删除动态后无法恢复，请谨慎操作");
            v.cancelText = QStringLiteral("取消");
            v.confirmText = QStringLiteral("删除");
            v.onConfirm = std::move(onConfirm);
            NormalDialog::show(std::move(v));
        };
    if (!deps.showOptions)
        deps.showOptions = [](const CommunityOptionsRequest& r) { CommunityOptionsPopover::show(r); };
    if (!deps.closeOptions)
        deps.closeOptions = [] { CommunityOptionsPopover::closeAll(); };
    return deps;
}

QWidget* CommunityContentListView::postRow(CommunityContentListLogic* logic, const MomentPostInfo& post,
                                           int index, bool popBeforeOpen, std::function<void()> onRefresh) {
    QPointer<CommunityContentListLogic> list(logic);
    ContentItemCallbacks cb;
    cb.popBeforeOpen = popBeforeOpen;
    cb.onOptions = [list, post, index](QWidget* button) {
        if (list)
            list->openOptions(button, post, index);
    };
    cb.onDelete = [list, post, index](bool confirm) {
        if (list)
            list->deleteComment(post, index, confirm);
    };
    cb.onUpdate = [list, post, index] {
        if (list)
            startDetached(list->updateListItem(post, index), QStringLiteral("post re-read"));
    };
    cb.onRefresh = std::move(onRefresh);
    // The changed post is found by its id, not by the index the card was built with, so it lands
    // in the right row after others were removed.
    cb.onChanged = [list](const MomentPostInfo& changed) {
        if (!list)
            return;
        QList<MomentPostInfo> items = list->state().list.value();
        for (auto& p : items)
            if (p.id == changed.id) {
                // p refers into items, so it is written before the list is moved away, and the
                // return must follow because the loop's list is then no longer usable.
                p = changed;
                list->state().list = std::move(items);
                list->update({list->state().refreshId});
                return;
            }
    };
    return new ContentItemWidget(post, std::move(cb), ContentItemEnv::current());
}

// tagId and deps count only when the controller is created; a later call with the same tag gets
// the existing one and drops them. The tag does not contain tagId, so two topics need different
// pageTag values or they share one list.
QWidget* CommunityContentListView::build(TabType type, bool isTag, std::optional<qint64> tagId,
                                         const QString& pageTag, CommunityContentListActions deps) {
    const QString tag = CommunityContentListLogic::controllerTag(type, isTag, pageTag);
    if (!Get::find<CommunityContentListLogic>(tag))
        Get::put<CommunityContentListLogic>(
            std::make_unique<CommunityContentListLogic>(type, tagId, appDeps(std::move(deps))), tag);
    QPointer<CommunityContentListLogic> logic = Get::find<CommunityContentListLogic>(tag);
    if (!logic)
        return new QWidget;

    RefreshListItemArgs<MomentPostInfo> args;
    args.tag = tag;
    args.padding = QMarginsF(W(0.5), W(0.5), W(0.5), W(0.5));
    args.cacheExtent = 2000;
    // A tap on the row itself does nothing at list level; the actions come through the card's
    // callbacks.
    args.onItemClick = [](const MomentPostInfo&, int) {};
    args.separatorBuilder = [](const MomentPostInfo&, int) { return CommunityParts::thinLine(); };
    auto item = [logic, isTag](const MomentPostInfo& post, int index) -> QWidget* {
        return postRow(logic.data(), post, index, isTag, [logic] {
            if (logic)
                startDetached(logic->refreshData(), QStringLiteral("community list reload"));
        });
    };
    return buildRefreshListWidget<MomentPostInfo, CommunityContentListLogic>(std::move(item),
                                                                             std::move(args));
}
