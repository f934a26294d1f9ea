// The script sockets: TCP streams and UDP datagram endpoints that scripts
// name by text, the open-socket table that every socket operation goes
// through, and the reads and writes that either make the script wait or
// answer later with a queued message. Everything runs on the main thread;
// the system is reached through KrTheSocketPlatform (the portable one over
// the C library's sockets until the platform installs its own), and TLS
// through the layer that the security code attaches (KrTheSocketTlsLayer).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/exec/net-hosts.h"
#include "engine/objects/object-handle.h"
#include "engine/script/exec-context.h"
#include "foundation/foundation.h"

// An OS socket as the platform hands it out; 0 is no socket.
using KrSocketHandle = uint64_t;

// The readiness events a socket registers for.
enum KrSocketEvent : uint32_t {
  kKrSocketEventRead = 1,
  kKrSocketEventWrite = 2,
  kKrSocketEventOutOfBand = 4,
  kKrSocketEventAccept = 8,
  kKrSocketEventConnect = 16,
  kKrSocketEventClose = 32,
};

// One socket of a poll: what is asked, and what the platform found.
struct KrSocketPollEntry {
  KrSocketHandle handle;
  bool want_read;
  bool want_write;
  bool readable;
  bool writable;
  bool failed;
};

// What the sockets need of the system. Byte counts are answered as -1 on
// failure, with the system's error number readable through lastError.
struct KrSocketPlatform {
  KrSocketHandle (*create)(bool datagram);
  void (*close)(KrSocketHandle socket);
  bool (*setNonBlocking)(KrSocketHandle socket);
  bool (*setBroadcast)(KrSocketHandle socket, bool allow);
  bool (*setReuseAddress)(KrSocketHandle socket);
  bool (*bind)(KrSocketHandle socket, const KrIPv4SocketAddress &address);
  // Listens with the system's largest backlog.
  bool (*listen)(KrSocketHandle socket);
  // Starts a connection: true when it completed or goes on.
  bool (*connect)(KrSocketHandle socket, const KrIPv4SocketAddress &address);
  // A new connection and its peer, 0 when none.
  KrSocketHandle (*accept)(KrSocketHandle socket, KrIPv4SocketAddress &r_peer);
  bool (*getLocalAddress)(KrSocketHandle socket, KrIPv4SocketAddress &r_address);
  bool (*getPeerAddress)(KrSocketHandle socket, KrIPv4SocketAddress &r_address);
  int64_t (*receive)(KrSocketHandle socket, void *buffer, uint32_t size);
  int64_t (*receiveFrom)(KrSocketHandle socket, void *buffer, uint32_t size, KrIPv4SocketAddress &r_from);
  int64_t (*send)(KrSocketHandle socket, const void *bytes, uint32_t length);
  int64_t (*sendTo)(KrSocketHandle socket, const void *bytes, uint32_t length, const KrIPv4SocketAddress &to);
  // The bytes waiting to be received: for a datagram socket, the size of the
  // next datagram where the system can tell, else an upper bound.
  uint32_t (*available)(KrSocketHandle socket);
  // Registers the readiness events (KrSocketEvent bits) with the system's
  // notification; platforms that only poll do nothing.
  bool (*registerEvents)(KrSocketHandle socket, uint32_t events);
  // The system error number of the last failed call, and whether it says
  // "try again later" (would block, in progress, interrupted) or "not yet
  // connected".
  int32_t (*lastError)();
  bool (*lastErrorIsTransient)();
  // Waits up to timeout seconds for any entry to become ready (entries may
  // be none: then it only sleeps), filling in each entry's readiness;
  // false when the system's wait failed.
  bool (*wait)(KrSocketPollEntry *entries, uint32_t count, double timeout);
};

extern const KrSocketPlatform *KrTheSocketPlatform;
// The platform over the C library's sockets and poll.
extern const KrSocketPlatform kKrPortableSocketPlatform;
// Installs the WinSock platform (net-sockets-win32.cpp).
void KrSocketsInstallWin32();
// Installs the sockets' engine hooks: the wait's poll, the time-out sweep,
// an object's sockets closed when it goes, and the table keeping the engine
// alive.
void KrSocketsInstall();

// The TLS flags of a socket.
enum KrSocketTlsFlag : uint16_t {
  kKrSocketTlsHandshakeComplete = 2,
  kKrSocketTlsHandshakePending = 4,
  kKrSocketTlsReadRetry = 8,
  kKrSocketTlsWriteRetry = 16,
  kKrSocketTlsServerHandshake = 64,
};

class KrSocket;
struct KrSocketResolution;

// What a secure socket reads and writes through: the security code's TLS
// connections (net-sockets-tls.cpp). send and receive answer as the
// platform's do (a byte count, 0, or -1) and set KrSocketErrorNumber; they
// run the handshake while it is pending. close frees the connection and
// context; errorText gives the text for a failed secure socket, false when
// there is none.
struct KrSocketTlsLayer {
  int64_t (*send)(KrSocket &socket, const uint8_t *bytes, uint32_t length);
  int64_t (*receive)(KrSocket &socket, uint8_t *buffer, uint32_t size);
  void (*close)(KrSocket &socket);
  bool (*errorText)(std::string &r_text);
};

// The security code's layer is in place from the start (where the TLS
// library cannot be loaded it fails each secure socket with "cannot load SSL
// library"); tests may put another in its place.
extern const KrSocketTlsLayer *KrTheSocketTlsLayer;
// The socket layer's error number, set by the TLS layer: 11 try again
// later, 32 broken connection, or the TLS library's error category.
extern int32_t KrSocketErrorNumber;

struct KrSocketReadRequest {
  // Wanted bytes; once complete, the bytes to deliver.
  uint32_t size = 0;
  bool has_delimiter = false;
  std::string delimiter;
  double deadline = 0.0;
  KrObjectHandle target;
  KrAutoValue<__KrName> message;
};

struct KrSocketWriteRequest {
  double deadline = 0.0;
  KrObjectHandle target;
  KrAutoValue<__KrName> message;
  // The native 8-bit form of the text.
  std::string data;
  uint32_t written = 0;
  bool secure = false;
};

enum KrSocketState : uint8_t {
  kKrSocketStateNew = 0,
  kKrSocketStateResolving = 1,
  kKrSocketStateConnecting = 2,
  kKrSocketStateClosedWhileResolving = 3,
  kKrSocketStateResolutionFailed = 4,
};

class KrSocket {
 public:
  KrSocket() = default;
  KrSocket(const KrSocket &) = delete;
  KrSocket &operator=(const KrSocket &) = delete;
  ~KrSocket();

  // Queues a read; without a message, waits for it and answers the bytes in
  // r_data (null when it stopped, with the reason in the result).
  void read(KrExecContext &context, uint32_t size, const std::string *delimiter, __KrName *message,
            __KrData *&r_data);
  // Sends a datagram, or queues a stream write; without a message, waits
  // until it is written.
  void write(const std::string &data, KrObject *target, __KrName *message);
  // The script's close: pending reads and buffered bytes go, pending writes
  // are still sent, no message.
  void close();
  // Closes after a failure or the end of the stream, and queues
  // "socketError" or "socketClosed" once.
  void closeAndNotify();
  void updateEventMask();
  // Registers close and the given events, plus connect while not connected;
  // the TLS layer registers through it while the library waits for
  // readiness.
  void registerEvents(uint32_t events);
  void onReadable();
  void onWritable();
  void onAcceptable();
  // Turns TLS on for an open plain socket; the handshake starts with the
  // next read or write.
  void makeSecure(bool verify, __KrName *host_name);
  // Starts the connection to the address; false (with the error text set
  // and the socket closed) when it cannot start.
  bool connect(const KrIPv4SocketAddress &address);
  bool getLocalAddress(__KrString *&r_address);
  bool getPeerAddress(__KrString *&r_address);
  bool isReadComplete(bool &r_eof);
  void deliverReads();
  // Plain or through the TLS layer, as the socket is.
  int64_t send(const uint8_t *bytes, uint32_t length, bool secure);
  int64_t receive(uint8_t *buffer, uint32_t size, bool secure);
  // Closes the OS socket (TLS first), unless a shared datagram peer.
  void closeSystemSocket();
  void setErrorText(const char *text);

  KrAutoValue<__KrName> name;
  bool closing = false;
  bool waiting = false;
  bool datagram = false;
  bool listening = false;
  bool read_poke = false;
  bool activity = false;
  bool connected = false;
  bool shared = false;
  KrSocketState state = kKrSocketStateNew;
  KrObjectHandle target;
  KrAutoValue<__KrName> callback_message;
  std::deque<KrSocketReadRequest *> pending_reads;
  std::deque<KrSocketWriteRequest *> pending_writes;
  std::vector<uint8_t> input;
  // "socketError" or "socketClosed" went out; neither goes twice.
  bool close_notified = false;
  bool has_error = false;
  std::string error_text;
  double connect_deadline = 0.0;
  KrSocketHandle handle = 0;
  KrAutoValue<__KrName> verification_host_name;
  KrAutoValue<__KrString> local_address;
  uint16_t tls_flags = 0;
  bool verify = false;
  bool secure = false;
  void *tls_connection = nullptr;
  void *tls_context = nullptr;
  // The host name resolution still under way for it, if any.
  KrSocketResolution *resolution = nullptr;
};

// The open-socket table, in the order the sockets were made.
extern std::vector<KrSocket *> KrSockets;
extern bool KrAllowDatagramBroadcasts;

// The time-out sweep, then the first socket of the name (caselessly).
bool KrOpenSocketFind(__KrName *name, uint32_t &r_index);
bool KrOpenSocketFind(__KrString *name, uint32_t &r_index);
// Frees the sockets that are done with, queues "socketTimeout" for those
// past a deadline, and answers when it next wants to run.
double KrOpenSocketsCheckTimeouts(double now);
void KrOpenSocketsCloseForObject(KrObject *object);
void KrOpenSocketsAdd(KrSocket *socket);
void KrOpenSocketsRemove(uint32_t index);
// Destroys every socket without messages (engine shutdown).
void KrOpenSocketsClear();
// One poll of the sockets for up to timeout seconds; true when anything
// happened.
bool KrOpenSocketsPoll(double timeout);
// The poll's two halves: every socket that can be waited on, with what it
// waits for (true when socket work is already pending), and the handling
// of those the wait found ready.
bool KrSocketsFillSelectSets(std::vector<KrSocketPollEntry> &r_entries, std::vector<KrSocket *> &r_polled);
void KrSocketsDispatchSelected(const std::vector<KrSocketPollEntry> &entries, const std::vector<KrSocket *> &polled);
// What the socket window's message of a system socket says: an event
// (KrSocketEvent bits), or an error number that closes the socket.
void KrSocketsWindowEvent(uint64_t handle, uint32_t event, uint32_t error);

// Makes, registers and starts a client socket; null on failure, with the
// reason in the result.
KrSocket *KrSocketOpen(__KrString *name, __KrString *local_address, bool datagram, KrObject *target,
                       __KrName *message, bool secure, bool verify, __KrName *verification_host_name);
KrSocket *KrSocketListen(uint16_t port, KrObject *target, __KrName *message, bool datagram, bool secure);

// The script operations.
void KrNetworkExecOpenSocket(KrExecContext &context, __KrString *name, __KrString *from_address,
                             __KrName *message, __KrName *end_hostname);
void KrNetworkExecOpenSecureSocket(KrExecContext &context, __KrString *name, __KrString *from_address,
                                   __KrName *message, __KrName *end_hostname, bool verify);
void KrNetworkExecOpenDatagramSocket(KrExecContext &context, __KrString *name, __KrString *from_address,
                                     __KrName *message, __KrName *end_hostname);
void KrNetworkExecAcceptConnections(KrExecContext &context, uint16_t port, __KrName *message);
void KrNetworkExecAcceptDatagramConnections(KrExecContext &context, uint16_t port, __KrName *message);
void KrNetworkExecAcceptSecureConnections(KrExecContext &context, uint16_t port, __KrName *message, bool verify);
// The unit is a chunk type: items, lines and words (or segments) read one
// delimited piece; any other unit reads the count of bytes.
void KrNetworkExecReadFromSocketFor(KrExecContext &context, __KrString *name, uint32_t count, uint32_t unit,
                                    __KrName *message);
void KrNetworkExecReadFromSocketUntil(KrExecContext &context, __KrString *name, __KrString *delimiter,
                                      __KrName *message);
void KrNetworkExecWriteToSocket(KrExecContext &context, __KrString *name, __KrString *data, __KrName *message);
void KrNetworkExecCloseSocket(KrExecContext &context, __KrString *name);
void KrNetworkEvalHostAddress(KrExecContext &context, __KrString *name, __KrString *&r_address);
void KrNetworkEvalPeerAddress(KrExecContext &context, __KrString *name, __KrString *&r_address);
void KrNetworkEvalOpenSockets(KrExecContext &context, __KrString *&r_names);
void KrNetworkGetAllowDatagramBroadcasts(KrExecContext &context, bool &r_allow);
void KrNetworkSetAllowDatagramBroadcasts(KrExecContext &context, bool allow);
