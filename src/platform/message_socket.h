#pragma once

// Internal to the message endpoints: socket addresses in the abstract namespace.

#include <string>
#include <sys/socket.h>
#include <sys/un.h>

namespace vmk::msgsock {

// Fills addr with the abstract name (no trailing NUL) and returns the address length to pass to
// bind/connect/sendto; 0 when the name is empty, too long or holds a NUL byte.
socklen_t AbstractAddress(const std::string &name, sockaddr_un &addr);

} // namespace vmk::msgsock
