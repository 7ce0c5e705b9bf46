#pragma once
#include <QCoro/QCoroTask>
#include <QLocale>

class QTranslator;

// Start-up of the long-lived services, in order, before the user interface.
class AppStart {
public:
    // Registers SpService, DioUtil, ApiService and GlobalBloc in that order, then applies the
    // app configuration and asks for the service's settings.
    static QCoro::Task<void> init();
    static QCoro::Task<void> setAppConfig();
    // Qt's own texts (context menus of text fields, standard dialogs) in the locale's language;
    // the installed translator (owned by the application), or null when none is found.
    static QTranslator* installQtTranslations(const QLocale& locale = QLocale());
};
