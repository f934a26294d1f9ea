// The secure command: TLS turned on for an open script socket, whose next
// read or write starts the handshake.
#include "engine/exec/net-sockets.h"
#include "engine/exec/security-commands.h"

void KrNetworkExecSecureSocket(KrExecContext &context, __KrString *socket_name, bool verify, __KrName *host_name) {
  uint32_t index;
  if (!KrOpenSocketFind(socket_name, index)) {
    context.setTheResultToCString("socket is not open");
    return;
  }
  KrSockets[index]->makeSecure(verify, host_name);
  context.setTheResultToEmpty();
}
