#pragma once
// The states of the two song card editors: the canvas state plus the left rail, the element
// menus and the authoring page's own fields.
#include "widget/dynamic_box/dynamic_box_state.h"

#include <functional>
#include <vector>

// What both editor states share: the rail and the rebuild callback the page stores for it.
class VuvoRozoDesktopState : public DynamicBoxState {
public:
    VuvoRozoDesktopState();

    // The left rail's rebuild callback; the page stores it when it builds the rail.
    std::function<void()> mStateLeftOrder;
    std::vector<MenuEntity> homeMenu;

    // Builds homeMenu from pageType and templateType.
    void initOrder();
};

class VuvorozoAddDeskTopState : public VuvoRozoDesktopState {
public:
    VuvorozoAddDeskTopState();

    bool isSaved = false; // a template save or copy went through; read by the leave guard
    // "复制模板" and "删除模板", shown under the rail while an existing template is edited.
    std::vector<MenuEntity> templateMenu;
};

class VuvorozoEditDeskTopState : public VuvoRozoDesktopState {
public:
    VuvorozoEditDeskTopState();
};
