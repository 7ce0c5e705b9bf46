#include "page/tool/tool_routes.h"

std::vector<GetPage> ToolPages::pages() {
    return {};
}
