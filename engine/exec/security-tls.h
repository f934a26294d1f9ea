// TLS client connections over non-blocking sockets: the per-socket context
// with the certificate authorities it trusts, the handshake with the server
// name, the peer-name check, and reads and writes that turn the library's
// "want read" and "want write" answers into readiness registrations.
//
// The connection reads and writes the socket through the socket layer's own
// send and receive (a socket handle of the platform is no file descriptor of
// the library's), so the same code serves every platform.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/foundation.h"

// The TLS flags of a socket.
enum KrTlsFlag : uint16_t {
  kKrTlsHandshakeComplete = 2,
  kKrTlsHandshakePending = 4,
  kKrTlsReadRetry = 8,
  kKrTlsWriteRetry = 16,
};

// Readiness events a connection asks its socket to register for.
enum KrTlsEvent : uint32_t {
  kKrTlsEventRead = 1,
  kKrTlsEventWrite = 2,
};

// The socket layer's error numbers that the connection answers besides the
// library's own error categories (1 protocol error, 5 system call, 6 closed).
constexpr int32_t kKrTlsErrorTryAgain = 11;
constexpr int32_t kKrTlsErrorBroken = 32;

// What a connection needs of its socket: the socket's TLS state, which the
// socket keeps, and its plain I/O.
struct KrTlsEndpoint {
  uint16_t *flags;
  void **connection;  // the library's connection, none until the first step
  void **context;     // the library's context, none until first needed
  bool verify;
  // The name sent as the server name and checked against the certificate.
  std::string server_name;
  void *socket;
  // As the platform's send and recv: a byte count, 0, or -1.
  int64_t (*send)(void *socket, const void *bytes, uint32_t length);
  int64_t (*receive)(void *socket, void *buffer, uint32_t size);
  // Whether the last failed send or receive only would have blocked.
  bool (*wouldBlock)(void *socket);
  // Adds readiness events (KrTlsEvent bits) to the socket's registration.
  void (*registerEvents)(void *socket, uint32_t events);
};

// The "sslcertificates" paths, one a line, are the engine's global
// KrSslCertificates; empty, the system's store serves.
// The report of the last failed certificate check, taken once by
// KrSocketTlsErrorText.
extern std::optional<std::string> KrTlsErrorReport;
// Set once the security library was found for sockets.
extern bool KrSocketsTlsReady;

// The server name of a socket: the verification host name when there is
// one, else the socket's name, cut at its first colon or, without one, at
// its first vertical bar.
std::string KrTlsServerName(const std::string &verification_host, const std::string &socket_name);

bool KrTlsEnsureContext(KrTlsEndpoint &endpoint);
// One step of the client handshake: false (with r_error) when it failed,
// true when it completed or goes on.
bool KrTlsConnect(KrTlsEndpoint &endpoint, int32_t &r_error);
// Bytes written or read, 0 without a connection, or -1 (or the library's
// negative answer) with r_error set. The handshake runs while pending.
int64_t KrTlsSend(KrTlsEndpoint &endpoint, const uint8_t *bytes, uint32_t length, int32_t &r_error);
int64_t KrTlsReceive(KrTlsEndpoint &endpoint, uint8_t *buffer, uint32_t size, int32_t &r_error);
// Sends the closing alert after a completed handshake, frees connection and
// context, and clears the flags.
void KrTlsClose(KrTlsEndpoint &endpoint);
// The text for a failed secure socket, or none.
std::optional<std::string> KrSocketTlsErrorText();

// Whether a certificate's DNS name matches a host name, label by label with
// "*" standing for any run of one label's characters.
bool KrTlsNameMatches(const std::string &certificate_name, const std::string &host_name);

// What the platform gives the security code: the system's trusted
// authorities, as the DER bytes of each certificate (or revocation list) of
// its "ROOT" store that is valid now, and the path by which the library
// opens a file the engine names.
struct KrSecurityPlatform {
  // False where the platform has no store: the library's own default
  // locations serve instead, and enumerateRoots is not asked.
  bool (*hasRootStore)();
  bool (*enumerateRoots)(bool revocation_lists, void (*add)(void *sink, const uint8_t *bytes, uint32_t length),
                         void *sink);
  bool (*libraryPath)(__KrString *path, std::string &r_path);
};
extern const KrSecurityPlatform *KrTheSecurityPlatform;
// Installs the CryptoAPI store and the host's file names
// (security-tls-win32.cpp).
void KrSecurityInstallWin32();
// Forgets the lists read from the store and the socket BIO (before the
// library is loaded again or released).
void KrTlsForgetRootLists();
