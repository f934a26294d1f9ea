// TLS client connections. The library's connection reads and writes through
// a BIO of our own that calls the socket's send and receive, so it sees the
// socket's "would block" as its retry condition exactly as it would on a file
// descriptor. Each step answers what the socket must wait for next.
#include "engine/exec/security-tls.h"

#include <algorithm>
#include <memory>
#include <new>

#include "engine/exec/security-library.h"
#include "engine/exec/security-openssl.h"

std::optional<std::string> KrTlsErrorReport;
bool KrSocketsTlsReady = false;

namespace {

// What the BIO calls: the socket's own I/O.
struct Link {
  void *socket;
  int64_t (*send)(void *socket, const void *bytes, uint32_t length);
  int64_t (*receive)(void *socket, void *buffer, uint32_t size);
  bool (*wouldBlock)(void *socket);
};

// What a socket's connection slot holds.
struct Connection {
  SSL *ssl = nullptr;
  Link link = {};
};

// Made once for each loading of the library.
BIO_METHOD *g_socket_bio_method = nullptr;

constexpr int kVerifyDepth = 9;
constexpr int kWantRead = SSL_ERROR_WANT_READ;
constexpr int kWantWrite = SSL_ERROR_WANT_WRITE;

int BioWrite(BIO *bio, const char *bytes, int length) {
  const KrSecurityFunctions &f = KrTheSecurityFunctions;
  Link *link = static_cast<Link *>(f.BIO_get_data(bio));
  f.BIO_clear_flags(bio, BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY);
  const int64_t sent = link->send(link->socket, bytes, static_cast<uint32_t>(std::max(length, 0)));
  if (sent < 0 && link->wouldBlock(link->socket)) f.BIO_set_flags(bio, BIO_FLAGS_WRITE | BIO_FLAGS_SHOULD_RETRY);
  return static_cast<int>(sent);
}

int BioRead(BIO *bio, char *buffer, int size) {
  const KrSecurityFunctions &f = KrTheSecurityFunctions;
  Link *link = static_cast<Link *>(f.BIO_get_data(bio));
  f.BIO_clear_flags(bio, BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY);
  const int64_t got = link->receive(link->socket, buffer, static_cast<uint32_t>(std::max(size, 0)));
  if (got < 0 && link->wouldBlock(link->socket)) f.BIO_set_flags(bio, BIO_FLAGS_READ | BIO_FLAGS_SHOULD_RETRY);
  return static_cast<int>(got);
}

long BioControl(BIO *, int command, long, void *) { return command == BIO_CTRL_FLUSH ? 1 : 0; }

BIO_METHOD *SocketBioMethod() {
  const KrSecurityFunctions &f = KrTheSecurityFunctions;
  if (g_socket_bio_method == nullptr) {
    BIO_METHOD *method = f.BIO_meth_new(f.BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "engine socket");
    if (method == nullptr) return nullptr;
    f.BIO_meth_set_write(method, BioWrite);
    f.BIO_meth_set_read(method, BioRead);
    f.BIO_meth_set_ctrl(method, BioControl);
    g_socket_bio_method = method;
  }
  return g_socket_bio_method;
}

Connection *ConnectionOf(const KrTlsEndpoint &endpoint) { return static_cast<Connection *>(*endpoint.connection); }

// A new connection on the endpoint's socket, in the connecting state.
Connection *MakeConnection(KrTlsEndpoint &endpoint) {
  const KrSecurityFunctions &f = KrTheSecurityFunctions;
  BIO_METHOD *method = SocketBioMethod();
  if (method == nullptr) return nullptr;
  std::unique_ptr<Connection> connection(new (std::nothrow) Connection);
  if (connection == nullptr) return nullptr;
  connection->link = {endpoint.socket, endpoint.send, endpoint.receive, endpoint.wouldBlock};
  connection->ssl = f.SSL_new(static_cast<SSL_CTX *>(*endpoint.context));
  if (connection->ssl == nullptr) return nullptr;
  BIO *bio = f.BIO_new(method);
  if (bio == nullptr) {
    f.SSL_free(connection->ssl);
    return nullptr;
  }
  f.BIO_set_data(bio, &connection->link);
  f.BIO_set_init(bio, 1);
  f.SSL_set_bio(connection->ssl, bio, bio);
  f.SSL_set_connect_state(connection->ssl);
  return connection.release();
}

// The report of a certificate that failed the chain check; the check goes
// on failing. Installed with and without verification, so a socket that
// does not verify leaves a report too.
int KrTlsVerifyCallback(int preverified, X509_STORE_CTX *store) {
  if (preverified != 0) return preverified;
  const KrSecurityFunctions &f = KrTheSecurityFunctions;
  X509 *certificate = f.X509_STORE_CTX_get_current_cert(store);
  const int error = f.X509_STORE_CTX_get_error(store);
  char issuer[256] = "", subject[256] = "";
  if (certificate != nullptr) {
    f.X509_NAME_oneline(f.X509_get_issuer_name(certificate), issuer, sizeof issuer);
    f.X509_NAME_oneline(f.X509_get_subject_name(certificate), subject, sizeof subject);
  }
  const char *reason = f.X509_verify_cert_error_string(error);
  KrTlsErrorReport = "-Error with certificate at depth: " + std::to_string(f.X509_STORE_CTX_get_error_depth(store)) +
                     "\n  issuer   = " + issuer + "\n  subject  = " + subject + "\n  err " + std::to_string(error) +
                     ":" + (reason != nullptr ? reason : "") + "\n";
  return 0;
}

// Whether one label of a certificate name (with its dot) matches one label
// of the host name: equal, or equal around the certificate's "*".
bool LabelMatches(std::string_view pattern, std::string_view label) {
  const size_t star = pattern.find('*');
  if (star == std::string_view::npos) return pattern == label;
  const std::string_view before = pattern.substr(0, star), after = pattern.substr(star + 1);
  return label.size() >= before.size() + after.size() && label.substr(0, before.size()) == before &&
         label.substr(label.size() - after.size()) == after;
}

// The end of the label that starts at start, its dot included.
size_t LabelEnd(std::string_view name, size_t start) {
  const size_t dot = name.find('.', start);
  return dot == std::string_view::npos ? name.size() : dot + 1;
}

// A verification result for the peer of a completed handshake: the chain's
// result when a DNS name of its certificate matches the host name, else the
// library's application verification failure. The subject's common name
// stands in only for a certificate without DNS names; one naming no host at
// all matches none.
long KrTlsCheckPeerName(SSL *ssl, const std::string &host_name) {
  const KrSecurityFunctions &f = KrTheSecurityFunctions;
  X509 *certificate = f.SSL_get1_peer_certificate(ssl);
  if (certificate == nullptr || host_name.empty()) {
    if (certificate != nullptr) f.X509_free(certificate);
    return X509_V_ERR_APPLICATION_VERIFICATION;
  }
  bool has_dns_name = false, accepted = false;
  auto *names = static_cast<GENERAL_NAMES *>(f.X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
  if (names != nullptr) {
    const int count = f.OPENSSL_sk_num(reinterpret_cast<const OPENSSL_STACK *>(names));
    for (int index = 0; index < count && !accepted; ++index) {
      const auto *name =
          static_cast<const GENERAL_NAME *>(f.OPENSSL_sk_value(reinterpret_cast<const OPENSSL_STACK *>(names), index));
      if (name->type != GEN_DNS) continue;
      has_dns_name = true;
      const unsigned char *chars = f.ASN1_STRING_get0_data(name->d.dNSName);
      const int length = f.ASN1_STRING_length(name->d.dNSName);
      accepted = chars != nullptr && length > 0 &&
                 KrTlsNameMatches(std::string(reinterpret_cast<const char *>(chars), static_cast<size_t>(length)),
                                  host_name);
    }
    f.GENERAL_NAMES_free(names);
  }
  if (!accepted && !has_dns_name) {
    char common_name[256] = "";
    const int length =
        f.X509_NAME_get_text_by_NID(f.X509_get_subject_name(certificate), NID_commonName, common_name, sizeof common_name);
    accepted = length > 0 && static_cast<size_t>(length) == std::char_traits<char>::length(common_name) &&
               KrTlsNameMatches(common_name, host_name);
  }
  f.X509_free(certificate);
  return accepted ? f.SSL_get_verify_result(ssl) : X509_V_ERR_APPLICATION_VERIFICATION;
}

// After the library answered "want read" or "want write": the socket waits
// for that readiness, the step is marked for retrying, and the caller is
// told to try again later. False for any other answer.
bool AwaitRetry(KrTlsEndpoint &endpoint, int category, uint16_t retry_flag, int32_t &r_error) {
  if (category != kWantRead && category != kWantWrite) return false;
  endpoint.registerEvents(endpoint.socket, category == kWantWrite ? kKrTlsEventWrite : kKrTlsEventRead);
  *endpoint.flags |= retry_flag;
  r_error = kKrTlsErrorTryAgain;
  return true;
}

bool HandshakeFailed(int32_t error, int32_t &r_error) {
  r_error = error;
  return false;
}

}  // namespace

std::string KrTlsServerName(const std::string &verification_host, const std::string &socket_name) {
  const std::string &name = verification_host.empty() ? socket_name : verification_host;
  size_t cut = name.find(':');
  if (cut == std::string::npos) cut = name.find('|');
  return name.substr(0, cut);
}

bool KrTlsNameMatches(const std::string &certificate_name, const std::string &host_name) {
  const std::string_view pattern(certificate_name), host(host_name);
  size_t at_pattern = 0, at_host = 0;
  while (at_pattern < pattern.size() && at_host < host.size()) {
    const size_t pattern_end = LabelEnd(pattern, at_pattern), host_end = LabelEnd(host, at_host);
    if (!LabelMatches(pattern.substr(at_pattern, pattern_end - at_pattern), host.substr(at_host, host_end - at_host)))
      return false;
    at_pattern = pattern_end;
    at_host = host_end;
  }
  return at_pattern == pattern.size() && at_host == host.size();
}

bool KrTlsEnsureContext(KrTlsEndpoint &endpoint) {
  if (!KrSocketsTlsReady) {
    if (!KrSecurityEnsureLoaded()) return false;
    KrSocketsTlsReady = true;
  }
  if (*endpoint.context != nullptr) return true;
  const KrSecurityFunctions &f = KrTheSecurityFunctions;
  SSL_CTX *context = f.SSL_CTX_new(f.TLS_client_method());
  if (context == nullptr) return false;
  std::string error;
  if (!KrSecurityLoadCertificateAuthorities(context, error)) {
    // A context without its authorities is never kept: a later step would
    // take it for a ready one and connect unverified.
    KrTlsErrorReport = error;
    f.SSL_CTX_free(context);
    return false;
  }
  f.SSL_CTX_set_verify(context, endpoint.verify ? SSL_VERIFY_PEER : SSL_VERIFY_NONE, KrTlsVerifyCallback);
  f.SSL_CTX_set_verify_depth(context, kVerifyDepth);
  // Writes are retried from where the socket's request stands, which may be
  // a new place in its buffer after part of it went out.
  f.SSL_CTX_ctrl(context, SSL_CTRL_MODE, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER, nullptr);
  *endpoint.context = context;
  return true;
}

bool KrTlsConnect(KrTlsEndpoint &endpoint, int32_t &r_error) {
  *endpoint.flags &= ~kKrTlsHandshakePending;
  if (!KrTlsEnsureContext(endpoint)) return HandshakeFailed(0, r_error);
  const KrSecurityFunctions &f = KrTheSecurityFunctions;
  Connection *connection = ConnectionOf(endpoint);
  if (connection == nullptr) {
    connection = MakeConnection(endpoint);
    if (connection == nullptr) return HandshakeFailed(kKrTlsErrorBroken, r_error);
    *endpoint.connection = connection;
    if (!endpoint.server_name.empty())
      f.SSL_ctrl(connection->ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                 const_cast<char *>(endpoint.server_name.c_str()));
  }
  const int answer = f.SSL_do_handshake(connection->ssl);
  if (answer == 1) {
    if (endpoint.verify) {
      const long result = KrTlsCheckPeerName(connection->ssl, endpoint.server_name);
      if (result != X509_V_OK) {
        const char *text = f.X509_verify_cert_error_string(result);
        KrTlsErrorReport = text != nullptr ? text : "";
        return HandshakeFailed(kKrTlsErrorBroken, r_error);
      }
    }
    *endpoint.flags |= kKrTlsHandshakeComplete;
  } else {
    const int category = f.SSL_get_error(connection->ssl, answer);
    if (category != kWantRead && category != kWantWrite) return HandshakeFailed(category, r_error);
    *endpoint.flags |= kKrTlsHandshakePending;
  }
  endpoint.registerEvents(endpoint.socket, kKrTlsEventRead | kKrTlsEventWrite);
  return true;
}

int64_t KrTlsSend(KrTlsEndpoint &endpoint, const uint8_t *bytes, uint32_t length, int32_t &r_error) {
  // A read waiting for data holds no write back: the library takes writes
  // between the retries of a read, and the peer may wait for this write
  // before it sends anything.
  uint16_t &flags = *endpoint.flags;
  flags &= ~kKrTlsWriteRetry;
  if ((flags & kKrTlsHandshakePending) != 0) {
    int32_t error = 0;
    r_error = !KrTlsConnect(endpoint, error) ? kKrTlsErrorBroken : kKrTlsErrorTryAgain;
    return -1;
  }
  Connection *connection = ConnectionOf(endpoint);
  if (connection == nullptr) return 0;
  const KrSecurityFunctions &f = KrTheSecurityFunctions;
  const int written = f.SSL_write(connection->ssl, bytes, static_cast<int>(std::min<uint32_t>(length, INT32_MAX)));
  if (written > 0) return written;
  if (!AwaitRetry(endpoint, f.SSL_get_error(connection->ssl, written), kKrTlsWriteRetry, r_error))
    r_error = kKrTlsErrorBroken;
  return written;
}

int64_t KrTlsReceive(KrTlsEndpoint &endpoint, uint8_t *buffer, uint32_t size, int32_t &r_error) {
  // Likewise a write waiting for room holds no read back.
  uint16_t &flags = *endpoint.flags;
  flags &= ~kKrTlsReadRetry;
  if ((flags & kKrTlsHandshakePending) != 0) {
    if (KrTlsConnect(endpoint, r_error)) r_error = kKrTlsErrorTryAgain;
    return -1;
  }
  Connection *connection = ConnectionOf(endpoint);
  if (connection == nullptr) return 0;
  const KrSecurityFunctions &f = KrTheSecurityFunctions;
  // Records already taken off the socket are read out whole: no readiness
  // would come for them again.
  int64_t total = 0;
  int answer = 0;
  while (static_cast<uint32_t>(total) < size) {
    answer = f.SSL_read(connection->ssl, buffer + total, static_cast<int>(std::min<uint32_t>(size - total, INT32_MAX)));
    if (answer <= 0) break;
    total += answer;
  }
  if (total > 0) return total;
  const int category = f.SSL_get_error(connection->ssl, answer);
  if (!AwaitRetry(endpoint, category, kKrTlsReadRetry, r_error)) r_error = category;
  return answer;
}

void KrTlsClose(KrTlsEndpoint &endpoint) {
  if (*endpoint.context == nullptr) return;
  const KrSecurityFunctions &f = KrTheSecurityFunctions;
  if (Connection *connection = ConnectionOf(endpoint)) {
    if ((*endpoint.flags & kKrTlsHandshakeComplete) != 0) f.SSL_shutdown(connection->ssl);
    f.SSL_free(connection->ssl);
    delete connection;
    *endpoint.connection = nullptr;
  }
  f.SSL_CTX_free(static_cast<SSL_CTX *>(*endpoint.context));
  *endpoint.context = nullptr;
  *endpoint.flags = 0;
}

std::optional<std::string> KrSocketTlsErrorText() {
  if (!KrSocketsTlsReady) return std::string("cannot load SSL library");
  if (KrTlsErrorReport.has_value()) {
    std::string report = std::move(*KrTlsErrorReport);
    KrTlsErrorReport.reset();
    return report;
  }
  const unsigned long code = KrTheSecurityFunctions.ERR_get_error();
  if (code == 0) return std::nullopt;
  char text[256] = "";
  KrTheSecurityFunctions.ERR_error_string_n(code, text, sizeof text);
  return std::string(text);
}

void KrTlsForgetSocketBio() {
  if (g_socket_bio_method != nullptr) KrTheSecurityFunctions.BIO_meth_free(g_socket_bio_method);
  g_socket_bio_method = nullptr;
}
