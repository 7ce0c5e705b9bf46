/*
 * Packs the space pages' route arguments into QVariants and reads them back. The readers compare
 * exact meta types and return an empty optional when a required part is missing or of another
 * type, so a caller can tell a bad argument from a real one. Writers and readers share the map
 * keys, which must be changed together.
 */
#include "page/module/space/space_home/space_route_args.h"

#include <QVariantMap>

// Accepts the enum itself or its name as a string; a number is refused, not converted.
std::optional<SpaceEnum> SpaceRouteArgs::kindOf(const QVariant& argument) {
    if (argument.metaType() == QMetaType::fromType<SpaceEnum>())
        return argument.value<SpaceEnum>();
    if (argument.metaType() == QMetaType::fromType<QString>())
        return json::enumFromName<SpaceEnum>(argument.toString().toStdString());
    return std::nullopt;
}

std::optional<SpaceAssetDetailRequest> SpaceRouteArgs::detailOf(const QVariant& argument) {
    if (argument.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    const QVariantMap map = argument.toMap();
    // A missing key gives an invalid QVariant, which fails the type check below. The asset and
    // kind are required; tags of another type are just left out.
    const QVariant asset = map.value(QStringLiteral("assetsEntity"));
    const std::optional<SpaceEnum> kind = kindOf(map.value(QStringLiteral("spaceEnum")));
    if (asset.metaType() != QMetaType::fromType<AssetsEntity>() || !kind)
        return std::nullopt;
    SpaceAssetDetailRequest request;
    request.assetsEntity = asset.value<AssetsEntity>();
    request.spaceEnum = *kind;
    const QVariant tags = map.value(QStringLiteral("tags"));
    if (tags.metaType() == QMetaType::fromType<QList<SpaceCollectionsEntity>>())
        request.tags = tags.value<QList<SpaceCollectionsEntity>>();
    return request;
}

QVariant SpaceRouteArgs::detailArgument(const SpaceAssetDetailRequest& request) {
    QVariantMap map;
    // fromValue() keeps the exact types that detailOf() compares against.
    map.insert(QStringLiteral("assetsEntity"), QVariant::fromValue(request.assetsEntity));
    map.insert(QStringLiteral("spaceEnum"), QVariant::fromValue(request.spaceEnum));
    map.insert(QStringLiteral("tags"), QVariant::fromValue(request.tags));
    return map;
}

std::optional<SpaceRouteArgs::ShareItem> SpaceRouteArgs::shareOf(const QVariant& argument) {
    if (argument.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    const QVariantMap map = argument.toMap();
    const std::optional<SpaceEnum> kind = kindOf(map.value(QStringLiteral("spaceEnum")));
    bool ok = false;
    // toLongLong() also converts, so a relationId of "42" passes, while an absent one clears ok.
    const qint64 id = map.value(QStringLiteral("relationId")).toLongLong(&ok);
    if (!kind || !ok)
        return std::nullopt;
    return ShareItem{*kind, id};
}

QVariant SpaceRouteArgs::shareArgument(SpaceEnum kind, qint64 relationId) {
    QVariantMap map;
    map.insert(QStringLiteral("spaceEnum"), QVariant::fromValue(kind));
    map.insert(QStringLiteral("relationId"), relationId);
    return map;
}

std::optional<SpaceEntity> SpaceRouteArgs::workOf(const QVariant& argument) {
    if (argument.metaType() != QMetaType::fromType<SpaceEntity>())
        return std::nullopt;
    return argument.value<SpaceEntity>();
}
