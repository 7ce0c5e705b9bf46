#pragma once
#include "common/base/page.h"
#include "page/tabbar/tabbar_home/desktop/home_desktop_logic.h"

// The desktop main window (route "/tabBarPage").
class HomeDesktopPage : public Page {
    Q_OBJECT
public:
    explicit HomeDesktopPage(QWidget* parent = nullptr);

protected:
    void build() override;
};
