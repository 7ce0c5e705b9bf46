#pragma once
#include <QCoro/QCoroTask>

// Start-up of the long-lived services, in order, before the user interface.
class AppStart {
public:
    // Registers SpService, DioUtil, ApiService and GlobalBloc in that order, then applies the
    // app configuration and asks for the service's settings.
    static QCoro::Task<void> init();
    static QCoro::Task<void> setAppConfig();
};
