#pragma once
#include <QCoro/QCoroTask>

// Start-up of the long-lived services, in order, before the user interface.
class AppStart {
public:
    // Registers SpService, then GlobalBloc, then applies the app configuration.
    static QCoro::Task<void> init();
    static QCoro::Task<void> setAppConfig();
};
