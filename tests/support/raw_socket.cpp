/*
 * Opens plain TCP connections to the loopback address and moves raw bytes over them, folding each
 * failure into -1, false or an empty string. A descriptor returned by either connect function
 * belongs to the caller, who closes it; the other functions only borrow it.
 */
#include "raw_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testkit {
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

int connectFrom(int port, const char* sourceAddress) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The source port stays 0, so the kernel picks a free one and only the address is fixed.
    if (fd >= 0 && ::inet_pton(AF_INET, sourceAddress, &source.sin_addr) == 1 &&
        ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0 &&
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

bool sendAll(int fd, const std::string& bytes) {
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

std::string answerOn(int fd, int waitMs) {
    std::string answer;
    char buf[4096];
    // waitMs bounds each silence, not the whole call: with 5000, a peer that sends every 4 seconds
    // keeps the loop going.
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0)
            break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        answer.append(buf, size_t(n));
    }
    return answer;
}

bool closedWithin(int fd, int waitMs) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0)
        return false;
    char c;
    // poll also wakes for unread data, so a byte is read: 1 means data was waiting, 0 an orderly
    // close.
    return ::recv(fd, &c, 1, MSG_DONTWAIT) <= 0;
}
} // namespace testkit
