#pragma once
#include "common/base/logic.h"

struct HomeDesktopState {};

// Controller of the desktop main window.
class HomeDesktopLogic : public Logic {
    Q_OBJECT
public:
    HomeDesktopState state;
};

struct HomeDesktopBinding {
    static void dependencies();
};
