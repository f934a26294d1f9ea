// The network platform over WinSock: its start-up (version 1.1), the
// resolver calls, the host name, the interface list of a datagram socket,
// IP Helper's adapters, and worker threads of the system's own.
#define NOMINMAX
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "engine/exec/net-hosts-system.h"
#include "engine/win32/sockets-win32.h"

namespace {

// Fills the engine's network platform table with WinSock, IP Helper and thread calls, and installs
// it in place of the portable one. Address and name lookups run on worker threads made here, while
// the listings call back before they return. Sockets must be started before the resolver calls and
// the interface listing; the host name and the adapter list come from other system libraries. The
// last error is cleared after start-up, once its outcome has been kept.
bool Startup() {
  const bool started = KrSocketsStart();
  SetLastError(0);
  return started;
}

// Carries both values through the single pointer that CreateThread passes on.
struct ThreadStart {
  void (*run)(void *);
  void *argument;
};

DWORD WINAPI RunThread(void *parameter) {
  // The new thread owns the record, and copies and frees it before the run, which may last long.
  ThreadStart start = *static_cast<ThreadStart *>(parameter);
  delete static_cast<ThreadStart *>(parameter);
  start.run(start.argument);
  return 0;
}

bool StartThread(void (*run)(void *), void *argument) {
  ThreadStart *start = new ThreadStart{run, argument};
  HANDLE thread = CreateThread(nullptr, 0, RunThread, start, 0, nullptr);
  if (thread == nullptr) {
    // No thread exists to free the record, so it is freed here.
    delete start;
    return false;
  }
  // Closing the handle does not stop the thread; it lets the system drop the thread object once it
  // ends.
  CloseHandle(thread);
  return true;
}

bool GetAddresses(const char *host, const char *service, uint32_t socket_type,
                  void (*add)(void *sink, const KrIPv4SocketAddress &address), void *sink) {
  ADDRINFOA hints = {};
  hints.ai_family = AF_INET;
  hints.ai_socktype = socket_type == kKrSocketTypeDatagram ? SOCK_DGRAM : SOCK_STREAM;
  ADDRINFOA *list = nullptr;
  if (getaddrinfo(host, service, &hints, &list) != 0) return false;
  // Copies the records out before the system's list is freed.
  KrNetworkCollectAddresses<SOCKADDR_IN>(list, AF_INET, add, sink);
  freeaddrinfo(list);
  return true;
}

bool GetNameInfo(const void *address, uint32_t length, bool numeric, char *text, uint32_t size) {
  SOCKADDR_IN in;
  if (!KrNetworkSystemAddress(address, length, AF_INET, in)) return false;
  return getnameinfo(reinterpret_cast<const SOCKADDR *>(&in), sizeof in, text, size, nullptr, 0,
                     numeric ? NI_NUMERICHOST : 0) == 0;
}

// The name the socket library's gethostname answers: the DNS host name.
bool GetHostName(char *name, uint32_t size) {
  // Goes in as the room in the buffer, ending zero included. A longer name makes the call fail
  // instead of being cut short.
  DWORD length = size;
  if (!GetComputerNameExA(ComputerNameDnsHostname, name, &length)) return false;
  name[size - 1] = 0;
  return true;
}

bool ListInterfaces(void (*add)(void *sink, bool up, bool loopback, const char *address), void *sink) {
  // Only a handle for the interface query; nothing is sent through it.
  SOCKET probe = socket(AF_INET, SOCK_DGRAM, 0);
  if (probe == INVALID_SOCKET) return false;
  INTERFACE_INFO interfaces[32];
  DWORD bytes = 0;
  const bool listed =
      WSAIoctl(probe, SIO_GET_INTERFACE_LIST, nullptr, 0, interfaces, sizeof interfaces, &bytes, nullptr, nullptr) == 0;
  // Closed before the outcome is looked at, so that failure does not leak the socket.
  closesocket(probe);
  if (!listed) return false;
  // The system reports bytes, so three interfaces come back as three times the record size.
  const DWORD count = bytes / sizeof(INTERFACE_INFO);
  for (DWORD index = 0; index < count && index < 32; ++index) {
    const INTERFACE_INFO &entry = interfaces[index];
    if (entry.iiAddress.Address.sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {};
    const SOCKADDR_IN &in = entry.iiAddress.AddressIn;
    const uint8_t *bytes_of = reinterpret_cast<const uint8_t *>(&in.sin_addr);
    // The address is in network order, so its bytes in memory are already the dotted parts from
    // left to right. The longest text is 15 characters and a zero.
    wsprintfA(text, "%u.%u.%u.%u", bytes_of[0], bytes_of[1], bytes_of[2], bytes_of[3]);
    add(sink, (entry.iiFlags & IFF_UP) != 0, (entry.iiFlags & IFF_LOOPBACK) != 0, text);
  }
  return true;
}

// The adapter list, asked again with the size it wants when one record is
// too small.
bool ListAdapterAddresses(void (*add)(void *sink, const char *address), void *sink) {
  std::vector<unsigned char> buffer(sizeof(IP_ADAPTER_INFO));
  ULONG size = static_cast<ULONG>(buffer.size());
  DWORD answer = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO *>(buffer.data()), &size);
  if (answer == ERROR_BUFFER_OVERFLOW) {
    buffer.resize(size);
    // The pointer is taken anew because resizing may have moved the buffer.
    answer = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO *>(buffer.data()), &size);
  }
  // A machine without adapters is a success with no addresses.
  if (answer == ERROR_NO_DATA) return true;
  if (answer != ERROR_SUCCESS) return false;
  // The records and their address chains lie inside the buffer, which must therefore stay
  // unchanged during the walk. An adapter with several addresses adds each of them.
  for (IP_ADAPTER_INFO *adapter = reinterpret_cast<IP_ADAPTER_INFO *>(buffer.data()); adapter != nullptr;
       adapter = adapter->Next)
    for (IP_ADDR_STRING *address = &adapter->IpAddressList; address != nullptr; address = address->Next)
      add(sink, address->IpAddress.String);
  return true;
}

// Filled by position, so the order must match the members of KrNetworkPlatform.
const KrNetworkPlatform kWin32NetworkPlatform = {
    Startup, StartThread, GetAddresses, GetNameInfo, GetHostName, ListInterfaces, ListAdapterAddresses,
};

}  // namespace

// Must run before any request starts, because worker threads read this pointer without a lock.
void KrNetworkInstallWin32() { KrTheNetworkPlatform = &kWin32NetworkPlatform; }
