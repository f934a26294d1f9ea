// The network platform over the C library: its resolver, std::thread for
// the workers, and the interface list of getifaddrs. Native builds and tests
// use it; the Windows side installs its own at start-up.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "engine/exec/net-hosts-system.h"

namespace {

// Fills the engine's network platform table with C library calls. A request's worker thread runs
// the address and name lookups, while the interface listings call back before they return. Both
// listings share one walk over the system's interfaces and differ only in what they pass on. No
// state is kept between calls, so start-up has nothing to do.
bool Startup() { return true; }

bool StartThread(void (*run)(void *), void *argument) {
  try {
    // Detached because nobody joins it; the request reports its own end through the notify queue.
    std::thread(run, argument).detach();
    return true;
  } catch (...) {
    // The thread constructor throws when no thread can be made, and false tells the caller that it
    // still owns the argument.
    return false;
  }
}

bool GetAddresses(const char *host, const char *service, uint32_t socket_type,
                  void (*add)(void *sink, const KrIPv4SocketAddress &address), void *sink) {
  addrinfo hints = {};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps the resolver from listing the same address once for each type.
  hints.ai_socktype = socket_type == kKrSocketTypeDatagram ? SOCK_DGRAM : SOCK_STREAM;
  addrinfo *list = nullptr;
  if (getaddrinfo(host, service, &hints, &list) != 0) return false;
  // The records are copied out here, so the system's list can be freed right after.
  KrNetworkCollectAddresses<sockaddr_in>(list, AF_INET, add, sink);
  freeaddrinfo(list);
  return true;
}

bool GetNameInfo(const void *address, uint32_t length, bool numeric, char *text, uint32_t size) {
  sockaddr_in in;
  if (!KrNetworkSystemAddress(address, length, AF_INET, in)) return false;
  return getnameinfo(reinterpret_cast<const sockaddr *>(&in), sizeof in, text, size, nullptr, 0,
                     numeric ? NI_NUMERICHOST : 0) == 0;
}

bool GetHostName(char *name, uint32_t size) {
  if (gethostname(name, size) != 0) return false;
  // A name cut to fit may come back without its ending zero.
  name[size - 1] = 0;
  return true;
}

// Interfaces and adapters alike: the IPv4 entries of getifaddrs.
template <typename Visit>
bool ForEachIPv4Interface(Visit visit) {
  ifaddrs *list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  uint32_t count = 0;
  // The limit counts IPv4 entries visited, loopback included; entries skipped below do not use it
  // up.
  for (ifaddrs *entry = list; entry != nullptr && count < 32; entry = entry->ifa_next) {
    // An interface without an address has a null pointer here.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN];
    const sockaddr_in *in = reinterpret_cast<const sockaddr_in *>(entry->ifa_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) == nullptr) continue;
    visit(entry->ifa_flags, text);
    count += 1;
  }
  freeifaddrs(list);
  return true;
}

bool ListInterfaces(void (*add)(void *sink, bool up, bool loopback, const char *address), void *sink) {
  return ForEachIPv4Interface([&](unsigned flags, const char *text) {
    add(sink, (flags & IFF_UP) != 0, (flags & IFF_LOOPBACK) != 0, text);
  });
}

bool ListAdapterAddresses(void (*add)(void *sink, const char *address), void *sink) {
  return ForEachIPv4Interface([&](unsigned flags, const char *text) {
    // Loopback is left out, but an interface that is down is still listed.
    if ((flags & IFF_LOOPBACK) == 0) add(sink, text);
  });
}

}  // namespace

const KrNetworkPlatform kKrPortableNetworkPlatform = {
    Startup, StartThread, GetAddresses, GetNameInfo, GetHostName, ListInterfaces, ListAdapterAddresses,
};
