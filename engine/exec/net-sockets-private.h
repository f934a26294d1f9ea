// What the socket files share among themselves: queueing a socket's
// messages, the name values they carry, and the ports of addresses.
#pragma once

#include <cstring>
#include <initializer_list>

#include "engine/exec/net-sockets.h"

// Queues the message for the target with the values as its parameters, when
// the target still exists; false when nothing was queued.
bool KrSocketQueueMessage(const KrObjectHandle &target, __KrName *message, std::initializer_list<__KrValue *> values);
bool KrSocketResultIsEmpty();
// The socket's name as the string its messages carry.
__KrValue *KrSocketNameValue(KrSocket &socket);
// "a.b.c.d:number".
bool KrSocketFormatName(const KrIPv4SocketAddress &address, uint32_t number, KrAutoValue<__KrName> &r_name);
uint16_t KrSocketAddressPort(const KrIPv4SocketAddress &address);
void KrSocketSetAddressPort(KrIPv4SocketAddress &address, uint16_t port);

// The system's IPv4 socket address of an engine one and back, over each
// platform's own sockaddr_in.
template <typename SockaddrIn>
SockaddrIn KrSocketSystemAddress(const KrIPv4SocketAddress &address, int family) {
  SockaddrIn in = {};
  in.sin_family = family;
  in.sin_port = address.port;
  std::memcpy(&in.sin_addr, address.address, sizeof address.address);
  return in;
}

template <typename SockaddrIn>
KrIPv4SocketAddress KrSocketEngineAddress(const SockaddrIn &in) {
  KrIPv4SocketAddress address = {};
  address.family = kKrAddressFamilyIPv4;
  address.port = in.sin_port;
  std::memcpy(address.address, &in.sin_addr, sizeof address.address);
  return address;
}
