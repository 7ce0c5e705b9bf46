#pragma once
#include "common/utils/json_util.h"
#include "model/vuvorozo/enum/bottom_menu.h"
#include <QString>
#include <optional>

// One menu entry; menus compare and dispatch by menuType alone. Written for logs and tests only:
// no stored document holds menu entries, so there is no reader.
struct MenuEntity {
    BottomMenu menuType = BottomMenu::canvas;
    std::optional<QString> menuName;
    std::optional<QString> menuIcon; // SVG asset path

    MenuEntity() = default;
    explicit MenuEntity(BottomMenu type, std::optional<QString> name = {}, std::optional<QString> icon = {})
        : menuType(type)
        , menuName(std::move(name))
        , menuIcon(std::move(icon)) {}

    Json toJson() const;
};
