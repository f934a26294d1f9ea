// The sockets' TLS layer: the security code's client connections, each call
// describing the socket to them (its TLS state, its server name and its
// plain I/O), so that secure sockets read and write through the library.
#include <optional>
#include <string>

#include "engine/exec/net-sockets.h"
#include "engine/exec/security-tls.h"
#include "engine/runtime/wiring.h"

namespace {

std::string NativeName(__KrName *name) {
  char *chars = nullptr;
  uint32_t count = 0;
  if (name == nullptr || !KrStringConvertToNative(KrNameGetString(name), chars, count)) {
    KrErrorReset();
    return {};
  }
  std::string text(chars, count);
  KrMemoryDeallocate(chars);
  return text;
}

int64_t PlainSend(void *socket, const void *bytes, uint32_t length) {
  return static_cast<KrSocket *>(socket)->send(static_cast<const uint8_t *>(bytes), length, false);
}

int64_t PlainReceive(void *socket, void *buffer, uint32_t size) {
  return static_cast<KrSocket *>(socket)->receive(static_cast<uint8_t *>(buffer), size, false);
}

bool WouldBlock(void *) { return KrTheSocketPlatform->lastErrorIsTransient(); }

void RegisterEvents(void *socket, uint32_t events) { static_cast<KrSocket *>(socket)->registerEvents(events); }

KrTlsEndpoint EndpointOf(KrSocket &socket) {
  KrTlsEndpoint endpoint = {};
  endpoint.flags = &socket.tls_flags;
  endpoint.connection = &socket.tls_connection;
  endpoint.context = &socket.tls_context;
  endpoint.verify = socket.verify;
  endpoint.server_name = KrTlsServerName(NativeName(socket.verification_host_name.get()), NativeName(socket.name.get()));
  endpoint.socket = &socket;
  endpoint.send = PlainSend;
  endpoint.receive = PlainReceive;
  endpoint.wouldBlock = WouldBlock;
  endpoint.registerEvents = RegisterEvents;
  return endpoint;
}

// The library answers a failure as 0 or below with the error set; the
// socket knows a failure as -1.
int64_t Answer(int64_t answer, int32_t error) {
  KrSocketErrorNumber = error;
  return answer <= 0 && error != 0 ? -1 : answer;
}

int64_t Send(KrSocket &socket, const uint8_t *bytes, uint32_t length) {
  KrTlsEndpoint endpoint = EndpointOf(socket);
  int32_t error = 0;
  const int64_t answer = KrTlsSend(endpoint, bytes, length, error);
  return Answer(answer, error);
}

int64_t Receive(KrSocket &socket, uint8_t *buffer, uint32_t size) {
  KrTlsEndpoint endpoint = EndpointOf(socket);
  int32_t error = 0;
  const int64_t answer = KrTlsReceive(endpoint, buffer, size, error);
  return Answer(answer, error);
}

void Close(KrSocket &socket) {
  KrTlsEndpoint endpoint = EndpointOf(socket);
  KrTlsClose(endpoint);
}

bool ErrorText(std::string &r_text) {
  std::optional<std::string> text = KrSocketTlsErrorText();
  if (!text.has_value()) return false;
  r_text = std::move(*text);
  return true;
}

const KrSocketTlsLayer kTlsLayer = {Send, Receive, Close, ErrorText};

}  // namespace

const KrSocketTlsLayer *KrTheSocketTlsLayer = &kTlsLayer;
KR_WIRING_SLOT(KrTheSocketTlsLayer);
