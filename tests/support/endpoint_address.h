#pragma once

#include "platform/message_socket.h"

#include <string>
#include <sys/socket.h>
#include <sys/un.h>

namespace vmk::test {

// The socket address of an endpoint name in this user's endpoint folder, for tests that send or
// connect the way an outside program would. 0 when the name cannot be placed there.
inline socklen_t EndpointAddress(const std::string &name, sockaddr_un &addr)
{
    return msgsock::PathAddress(msgsock::EndpointFolder(), name, addr);
}

} // namespace vmk::test
