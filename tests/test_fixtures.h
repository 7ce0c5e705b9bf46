#pragma once
// Registers a SpService over a temporary preferences file and an in-memory secret store, and with
// it the app's global state.
#include "common/base/get.h"
#include "common/global/global_bloc.h"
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
// registerPreferences, then a fresh GlobalBloc (logged out, no user).
inline GlobalBloc& registerAppState(const QTemporaryDir& dir) {
    registerPreferences(dir);
    return Get::put<GlobalBloc>(std::make_unique<GlobalBloc>(std::make_unique<GlobalState>()));
}
} // namespace testkit
