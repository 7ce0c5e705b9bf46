// Fixture for scripts/scan-source.py: the line after each "expect:" comment must be reported with
// that rule, and no other line. Never compiled.
// scanned as: src/widget/dialog/some_dialog.cpp
#include "widget/dialog/some_dialog.h"

#include "common/router/router.h"
#include "model/vuvorozo/widgets.h"
// expect: upward-include
#include "page/login/logic/desktop_login_logic.h"
// clang-format off
// expect: upward-include
#  include   "page/module/space/api/api_space_provider.h"
// clang-format on
#include <QWidget>

// #include "page/tabbar/phone_catalogue_logic.h"
/*
#include "page/tabbar/phone_catalogue_logic.h"
*/
static const char* kPath = "#include \"page/login/login_routes.h\"";
