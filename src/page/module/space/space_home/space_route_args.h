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
} // namespace SpaceRouteArgs
