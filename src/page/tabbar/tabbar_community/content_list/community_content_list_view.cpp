#include "page/tabbar/tabbar_community/content_list/community_content_list_view.h"

#include "common/base/get.h"
#include "common/base/task_guard.h"
#include "page/tabbar/tabbar_community/widget/community_options_popover.h"
#include "page/tabbar/tabbar_community/widget/content_item_widget.h"
#include "res/screen_util.h"
#include "widget/dialog/common/normal_dialog.h"
#include "widget/refresh/ui_list_builders.h"

CommunityContentListDeps CommunityContentListView::appDeps(CommunityContentListDeps deps) {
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

QWidget* CommunityContentListView::build(TabType type, bool isTag, std::optional<qint64> tagId,
                                         const QString& pageTag, CommunityContentListDeps deps) {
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
    args.onItemClick = [](const MomentPostInfo&, int) {};
    args.separatorBuilder = [](const MomentPostInfo&, int) {
        auto* line = new QWidget;
        line->setFixedHeight(qMax(1, qRound(W(0.5))));
        line->setAttribute(Qt::WA_StyledBackground);
        line->setStyleSheet(QStringLiteral("background:#F2F2F6"));
        return line;
    };
    auto item = [logic, isTag](const MomentPostInfo& post, int index) -> QWidget* {
        ContentItemCallbacks cb;
        cb.popBeforeOpen = isTag;
        cb.onOptions = [logic, post, index](QWidget* button) {
            if (logic)
                logic->openOptions(button, post, index);
        };
        cb.onDelete = [logic, post, index](bool confirm) {
            if (logic)
                logic->deleteComment(post, index, confirm);
        };
        cb.onUpdate = [logic, post, index] {
            if (logic)
                startDetached(logic->updateListItem(post, index), QStringLiteral("post re-read"));
        };
        cb.onRefresh = [logic] {
            if (logic)
                startDetached(logic->refreshData(), QStringLiteral("community list reload"));
        };
        cb.onChanged = [logic](const MomentPostInfo& changed) {
            if (!logic)
                return;
            QList<MomentPostInfo> items = logic->state().list.value();
            for (auto& p : items)
                if (p.id == changed.id) {
                    p = changed;
                    logic->state().list = std::move(items);
                    logic->update({logic->state().refreshId});
                    return;
                }
        };
        return new ContentItemWidget(post, std::move(cb), ContentItemEnv::current());
    };
    return buildRefreshListWidget<MomentPostInfo, CommunityContentListLogic>(std::move(item),
                                                                             std::move(args));
}
