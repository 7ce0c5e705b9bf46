#pragma once
#include "common/router/route_entry.h"

// The one route table: the shell's entries, then the families' lists in a fixed order.
struct AppPages {
    static std::vector<GetPage> pages();
};
