#pragma once
// Where an upload started from a kind's group tabs goes: the current group ("全部" while none is
// chosen), its records shown first in that group's list once they come back.
#include "page/module/space/space_group/space_group_tabs_logic.h"
#include "page/module/space/space_upload/space_upload_flow.h"

#include <QPointer>

// listOf(tabs, group) gives the list to show the records in, or null while its page was never built.
template <class Tabs, class ListOf>
std::function<SpaceUploadTarget()> currentGroupUploadTarget(Tabs* tabs, ListOf listOf) {
    QPointer<Tabs> self(tabs);
    return [self, listOf]() -> SpaceUploadTarget {
        SpaceUploadTarget target;
        if (!self)
            return target;
        const std::optional<SpaceCollectionsEntity> group = self->currentGroup();
        target.collectionId = group ? group->id.value_or(0) : SpaceGroupTabsLogic::kAllGroupId;
        auto list = listOf(*self, group);
        target.insert = [list](AssetsEntity asset) {
            if (list)
                list->insertFirst(std::move(asset));
        };
        return target;
    };
}
