// What both network platforms do alike over their own system types: the
// engine's IPv4 records made from the system's address lists and made back
// into the system's socket address. Each side instantiates these with its
// headers' addrinfo and sockaddr_in.
#pragma once

#include <cstring>

#include "engine/exec/net-hosts.h"

template <typename SockaddrIn, typename AddrInfo>
void KrNetworkCollectAddresses(const AddrInfo *list, int family,
                               void (*add)(void *sink, const KrIPv4SocketAddress &address), void *sink) {
  for (const AddrInfo *entry = list; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family != family || entry->ai_addrlen < sizeof(SockaddrIn)) continue;
    const SockaddrIn *in = reinterpret_cast<const SockaddrIn *>(entry->ai_addr);
    KrIPv4SocketAddress address = {};
    address.family = kKrAddressFamilyIPv4;
    address.port = in->sin_port;
    std::memcpy(address.address, &in->sin_addr, sizeof address.address);
    add(sink, address);
  }
}

// False when the bytes are too few for a record.
template <typename SockaddrIn>
bool KrNetworkSystemAddress(const void *address, uint32_t length, int family, SockaddrIn &r_in) {
  if (length < sizeof(KrIPv4SocketAddress)) return false;
  KrIPv4SocketAddress record;
  std::memcpy(&record, address, sizeof record);
  r_in = {};
  r_in.sin_family = family;
  r_in.sin_port = record.port;
  std::memcpy(&r_in.sin_addr, record.address, sizeof record.address);
  return true;
}
