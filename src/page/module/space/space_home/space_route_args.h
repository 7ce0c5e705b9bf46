#pragma once
// The arguments of the cloud space's phone routes. Anything of another shape reads as no argument,
// so a wrong argument opens an empty page and sends nothing.
#include "page/module/space/space_home/space_deps.h"

#include <QVariant>
#include <optional>

namespace SpaceRouteArgs {
// "/groupManagePage": a SpaceEnum, or its name as text.
std::optional<SpaceEnum> kindOf(const QVariant& argument);
// "/spaceAssetsDetailPage": the map {"assetsEntity", "spaceEnum", "tags"}; tags may be absent.
std::optional<SpaceAssetDetailRequest> detailOf(const QVariant& argument);
QVariant detailArgument(const SpaceAssetDetailRequest& request);
// "/spaceSharePage": the map {"spaceEnum", "relationId"}; the item's kind and id.
struct ShareItem {
    SpaceEnum kind = SpaceEnum::space_asset_image;
    qint64 relationId = 0;
};
std::optional<ShareItem> shareOf(const QVariant& argument);
QVariant shareArgument(SpaceEnum kind, qint64 relationId);
// "/spaceDetailPage": the work's list item.
std::optional<SpaceEntity> workOf(const QVariant& argument);
} // namespace SpaceRouteArgs
