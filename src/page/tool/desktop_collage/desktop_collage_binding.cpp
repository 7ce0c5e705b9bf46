#include "page/tool/desktop_collage/desktop_collage_binding.h"

#include "common/base/get.h"
#include "page/tool/desktop_collage/desktop_collage_logic.h"

void DesktopCollageBinding::dependencies() {
    if (!Get::isRegistered<CollageController>())
        Get::put<CollageController>(std::make_unique<DesktopCollageLogic>());
}
