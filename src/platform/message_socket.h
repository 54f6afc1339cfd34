#pragma once

// Internal to the message endpoints: where the sockets live and how they are bound, found and
// removed. Every endpoint is a pathname socket in one folder of this user's, so that no other
// user can bind a name before us; the folder and each socket are checked to be ours before use.

#include <string>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

namespace vmk::msgsock {

// $XDG_RUNTIME_DIR/VorlenDMS when the runtime directory is an absolute path to a folder of this
// user's, else /tmp/VorlenDMS.<uid>. Created 0700 when missing; empty, with the reason in *why,
// when it is not a folder of this user's that only this user may enter.
std::string EndpointFolder(std::string *why = nullptr);

// Fills addr with the socket path of an endpoint name in folder and returns the address length;
// 0 when the name is empty, holds "/" or a NUL byte, or the path is too long.
socklen_t PathAddress(const std::string &folder, const std::string &name, sockaddr_un &addr);

// The address of an endpoint another process may have bound: 0 when the folder is not ours, the
// name is not valid, or the path is something other than a socket of this user's.
socklen_t ReceiverAddress(const std::string &name, sockaddr_un &addr);

// A bound socket and the file that names it.
struct BoundName {
    int fd = -1;
    std::string path;
    dev_t dev = 0;
    ino_t ino = 0;
    pid_t binder = 0;
};

// Binds a non-blocking datagram socket that receives credentials to the name. fd -1 when it
// cannot: *refusal then says why when the folder or the file at the name is not ours (empty when
// a live endpoint holds the name).
BoundName BindName(const std::string &name, std::string *refusal);
// Closes the socket and removes its file, unless another endpoint has taken the name since or
// this is a child of the process that bound it.
void Unbind(BoundName &bound);

} // namespace vmk::msgsock
