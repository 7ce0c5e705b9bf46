#pragma once
// Logs a phone in to the stand-in service as the app's user, as a login page would.
#include <string>

namespace testkit {
class ServiceProcess;

// Needs NetEnv's services and an ApiService pointed at the service; false when the login or the
// profile read failed.
bool appSession(ServiceProcess& service, const std::string& phone);
} // namespace testkit
