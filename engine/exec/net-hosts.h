// The network domain's endpoints: host and port texts, the well-known service
// names, IPv4 socket addresses, and names resolved on worker threads whose
// answers come back on the main thread through the notification queue. Only
// IPv4 is used: every lookup asks for that family, every address text is the
// dotted form.
//
// The system's resolver, thread start and interface lists are reached through
// KrTheNetworkPlatform, which the platform installs at start-up (the portable
// one over the C library's resolver is in place until then).
#pragma once

#include <cstdint>

#include "engine/script/exec-context.h"
#include "foundation/foundation.h"

// An IPv4 socket address laid out as the systems' own: family, port in
// network byte order, the four address bytes, eight zero bytes.
struct KrIPv4SocketAddress {
  uint16_t family;
  uint16_t port;
  uint8_t address[4];
  uint8_t zero[8];
};
static_assert(sizeof(KrIPv4SocketAddress) == 16);
constexpr uint16_t kKrAddressFamilyIPv4 = 2;
constexpr uint32_t kKrSocketTypeStream = 1;
constexpr uint32_t kKrSocketTypeDatagram = 2;

// What the network domain needs of the platform. The resolver calls run on
// worker threads and touch only their arguments; everything else runs on the
// main thread.
struct KrNetworkPlatform {
  // Starts the socket library once; false while it cannot be started.
  bool (*startup)();
  // Runs run(argument) on a new detached thread; false when none starts.
  bool (*startThread)(void (*run)(void *argument), void *argument);
  // The IPv4 addresses of the host (and service, which may be null), each
  // handed to add in the system's order; false when the host does not
  // resolve.
  bool (*getAddresses)(const char *host, const char *service, uint32_t socket_type,
                       void (*add)(void *sink, const KrIPv4SocketAddress &address), void *sink);
  // The text of a socket address: the numeric host, or its name (the numeric
  // form when the system knows none); zero-terminated within size bytes.
  bool (*getNameInfo)(const void *address, uint32_t length, bool numeric, char *text, uint32_t size);
  // The local host's name, zero-terminated within size bytes.
  bool (*getHostName)(char *name, uint32_t size);
  // Each IPv4 interface of the machine, at most 32, as up, loopback and the
  // dotted address; false when the list cannot be read.
  bool (*listInterfaces)(void (*add)(void *sink, bool up, bool loopback, const char *address), void *sink);
  // The IPv4 addresses of the network adapters, in the system's order.
  bool (*listAdapterAddresses)(void (*add)(void *sink, const char *address), void *sink);
};

extern const KrNetworkPlatform *KrTheNetworkPlatform;
// The platform over the C library's resolver and threads.
extern const KrNetworkPlatform kKrPortableNetworkPlatform;
// Installs the platform over WinSock (net-hosts-win32.cpp).
void KrNetworkInstallWin32();

// The completions, called on the main thread. A forward resolution calls
// once per address until the completion answers false, or once as
// (context, false, true, null, 0) when the host did not resolve.
using KrResolveCompletion = bool (*)(void *context, bool success, bool is_last, const void *address,
                                     uint32_t length);
// A reverse resolution calls once with the text, null on failure.
using KrReverseResolveCompletion = void (*)(void *context, bool success, const char *text);

// Starts the socket library on first use: "can't find a usable winsock.dll"
// goes into the result when it fails, else the result is emptied.
bool KrSocketsStartup();

// The port of a well-known service name (exact comparison); false when the
// name is not in the table.
bool KrNetworkLookupService(const char *name, uint16_t &r_port);

// host[:port][|identifier] divided at the first bar and then at the first
// colon before it; missing pieces are empty strings.
bool KrNetworkSplitName(__KrString *text, __KrString *&r_host, __KrString *&r_port, __KrString *&r_identifier);
bool KrNetworkHostOfName(__KrString *text, __KrString *&r_host);
// host[:port]: the host (null when empty) and the port (null when there is
// no colon). A port that is neither a number from 0 to 65535 nor a service
// name leaves "not a valid port" in the result and answers false.
bool KrNetworkSplitHostPort(__KrString *text, __KrString *&r_host, __KrNumber *&r_port);

// The socket address of an endpoint text (the port 80 when none is given):
// without a completion, resolved while waiting; with one, started, the
// completion later called as KrNetworkResolveHost calls it.
bool KrNetworkResolveSocketAddress(__KrString *endpoint, KrIPv4SocketAddress &r_address,
                                   KrResolveCompletion completion, void *context);
bool KrNetworkResolveHostPort(__KrString *host, __KrNumber *port, KrIPv4SocketAddress &r_address,
                              KrResolveCompletion completion, void *context);
// Resolves on a worker thread. Without wait, answers whether it started;
// with wait, runs the screen's wait in steps of the socket time-out until
// the completion has run and answers whether the host resolved.
bool KrNetworkResolveHost(const char *host, const char *service, uint32_t socket_type, bool wait,
                          KrResolveCompletion completion, void *context);

// The text of a socket address, numeric at once or its name resolved on a
// worker (waited for with wait, as above).
bool KrNetworkAddressToText(const void *address, uint32_t length, bool resolve_name, bool wait,
                            KrReverseResolveCompletion completion, void *context);
bool KrNetworkAddressToString(const void *address, uint32_t length, bool resolve_name, __KrString *&r_text);
// The dotted address of a host, resolved while waiting.
bool KrNetworkResolveToDottedAddress(__KrString *host, __KrString *&r_address);
// The dotted address of the first interface that is up and not a loopback,
// or empty.
bool KrNetworkLocalIPv4Address(__KrString *&r_address);
// The IPv4 addresses of the network adapters, one a line.
bool KrNetworkListInterfaceAddresses(__KrString *&r_list);

// The script functions. Each answers a new string; a restricted network
// raises 680, a lookup that finds nothing leaves "invalid host address" in
// the result and answers empty.
bool KrNetworkEvalHostName(__KrString *&r_name);
bool KrNetworkEvalHostAddressToName(KrExecContext &context, __KrString *address, __KrString *&r_name);
// With a message name that is not empty, answers empty at once; the message
// is later queued for the context's object with the host text and the
// addresses, one a line (empty when the host did not resolve).
bool KrNetworkEvalHostNameToAddress(KrExecContext &context, __KrString *host, __KrName *message,
                                    __KrString *&r_addresses);
bool KrNetworkEvalDnsServers(KrExecContext &context, __KrString *&r_servers);

// "defaultnetworkinterface": empty clears it; any other text must hold a
// dotted IPv4 address somewhere (error 742 otherwise) and is kept whole.
void KrNetworkGetDefaultNetworkInterface(KrExecContext &context, __KrString *&r_value);
void KrNetworkSetDefaultNetworkInterface(KrExecContext &context, __KrString *value);
// "networkinterfaces": the adapters' addresses.
void KrNetworkGetNetworkInterfaces(KrExecContext &context, __KrString *&r_value);
