#pragma once
// Raw loopback sockets for tests that must speak broken or partial HTTP, which no client library
// will send.
#include <string>

namespace testkit {
// A connected loopback socket to the port, or -1.
int connectTo(int port);
// The same from another loopback address ("127.0.0.2"): the service sees another client.
int connectFrom(int port, const char* sourceAddress);
// True when every byte went out (no SIGPIPE on a closed peer).
bool sendAll(int fd, const std::string& bytes);
// What the peer sends on the socket within the wait; empty when it only closed.
std::string answerOn(int fd, int waitMs = 5000);
// True when the peer closed the connection within the wait.
bool closedWithin(int fd, int waitMs);
} // namespace testkit
