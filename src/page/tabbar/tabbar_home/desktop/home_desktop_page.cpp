#include "page/tabbar/tabbar_home/desktop/home_desktop_page.h"

#include "common/base/get.h"

#include <QPalette>

void HomeDesktopBinding::dependencies() {
    Get::create<HomeDesktopLogic>(HomeDesktopBodyTable::entries());
}

HomeDesktopPage::HomeDesktopPage(QWidget* parent)
    : Page(parent) {
    setObjectName(QStringLiteral("HomeDesktopPage"));
    setLogic(Get::find<HomeDesktopLogic>());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFFF8F8FA));
    setPalette(p);
}

void HomeDesktopPage::build() {}
