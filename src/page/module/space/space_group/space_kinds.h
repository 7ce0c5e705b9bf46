#pragma once
// The controllers of one kind of the cloud space as seen from another controller (a group
// dialog): the kind's group tabs, one of its group lists and its home. Null where the kind has
// none or its page was never built.
#include "model/space/enum/space_enum.h"

#include <QtGlobal>

class Logic;
class SpaceGroupList;
class SpaceGroupTabsLogic;

namespace SpaceKinds {
SpaceGroupTabsLogic* tabsOf(const Logic& from, SpaceEnum kind);
SpaceGroupList* listOf(const Logic& from, SpaceEnum kind, qint64 groupId);
// Flips the batch-edit mode of the kind's home (the template space's for works, else the asset
// space's).
void changeEditState(const Logic& from, SpaceEnum kind);
} // namespace SpaceKinds
