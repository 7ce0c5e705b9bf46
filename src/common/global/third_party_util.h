#pragma once
#include <QCoro/QCoroTask>

// Outside services at start: asks the service for its settings (kept in Global's statics).
class ThirdPartyUtil {
public:
    static QCoro::Task<void> initThirdSdk();
};
