#pragma once
// Packaged pictures by their "assets/..." path: the few icons the shared controls draw are built
// in; anything else is read from the assets folder beside the program.
#include <QByteArray>
#include <QString>

class UiAssets {
public:
    static constexpr const char* kImagePlaceholder = "assets/images/img/common/icon_image_placeholder.png";
    static constexpr const char* kIconClose = "assets/images/svg/card/icon_close.svg";
    static constexpr const char* kIconTrue = "assets/images/svg/card/icon_true.svg";

    // The file's bytes; empty when there is no such asset.
    static QByteArray bytes(const QString& path);
};
