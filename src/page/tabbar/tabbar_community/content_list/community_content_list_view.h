#pragma once
// A post feed: registers its controller under its tag (an existing one is kept, so rebuilding
// never resets the list) and shows one post card a row.
#include "page/tabbar/tabbar_community/content_list/community_content_list_logic.h"

#include <QWidget>

class CommunityContentListView {
public:
    static QWidget* build(TabType type, bool isTag = false, std::optional<qint64> tagId = std::nullopt,
                          const QString& pageTag = {}, CommunityContentListActions deps = {});
    // One post card wired to logic's list; onRefresh runs when the card asks for a reload.
    static QWidget* postRow(CommunityContentListLogic* logic, const MomentPostInfo& post, int index,
                            bool popBeforeOpen, std::function<void()> onRefresh);
    // The app's confirmation, detail page and options bar.
    static CommunityContentListActions appDeps(CommunityContentListActions deps = {});
};
