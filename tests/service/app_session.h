#pragma once
// Points the app's client at the stand-in service and logs a phone in to it as the app's user, as
// a login page would.
#include <QStringList>

#include <string>

namespace testkit {
class ServiceProcess;

// What of the app goes to the stand-in: its requests only, or its picture and font downloads too.
enum class StandInReach { api, apiAndCdn };

// Sends the app's requests (read when a client is made) to the service.
void pointAppAt(const ServiceProcess& service, StandInReach reach = StandInReach::api);
// Undoes pointAppAt.
void unpointApp();
// Starts the service and points the app at it; false when it did not start.
bool startStandIn(ServiceProcess& service, StandInReach reach = StandInReach::api,
                  const QStringList& extraArgs = {});

// Needs NetEnv's services and an ApiService pointed at the service; false when the login or the
// profile read failed.
bool appSession(ServiceProcess& service, const std::string& phone);
// pointAppAt, a new ApiService and appSession: the app logged in to the service. Needs NetEnv.
bool standInSession(ServiceProcess& service, const std::string& phone);
} // namespace testkit

// startStandIn(args) in a test function; the test class is skipped when the service did not start.
#define MIVORA_START_STAND_IN(...)                                                                           \
    do {                                                                                                     \
        if (!testkit::startStandIn(__VA_ARGS__))                                                             \
            QSKIP("the stand-in service did not start");                                                     \
    } while (false)
