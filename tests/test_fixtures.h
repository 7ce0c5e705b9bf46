#pragma once
// Registers a SpService over a temporary preferences file and an in-memory secret store.
#include "common/base/get.h"
#include "common/service/sp_service.h"
#include "test_wait.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

namespace testkit {
inline SpService& registerPreferences(const QTemporaryDir& dir) {
    auto sp = std::make_unique<SpService>(std::make_unique<MemorySecretStore>(), dir.path() + "/prefs.ini");
    testkit::waitFor(sp->init());
    return Get::put<SpService>(std::move(sp));
}
} // namespace testkit
