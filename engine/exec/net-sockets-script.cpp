// The socket operations of scripts: open, accept, read, write and close by
// socket name, the addresses of either end, the list of open sockets and
// the "allowdatagrambroadcasts" property. Failures go into the result; a
// restricted network raises 680.
#include <string>

#include "engine/exec/net-sockets-private.h"
#include "engine/exec/net-sockets.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"

namespace {

// Shared by the lookup in Find; AddressOf answers with a text of its own, as a value and not
// through the result.
constexpr const char *kSocketIsNotOpen = "socket is not open";

// True when the network is open to scripts or when this one name is on the allowed list. Otherwise
// ensureNetworkAccess is called for the error it raises, and the caller must return without
// touching a socket. A null name, as Listen passes, leaves just the general permission to decide.
bool NetworkAllowed(KrExecContext &context, __KrString *name) {
  if (KrSecurityAllowsNetwork() || (name != nullptr && KrModeAllowsRestrictedUrl(name))) return true;
  context.ensureNetworkAccess();
  return false;
}

// Common path of the three open commands. The socket from KrSocketOpen belongs to this function
// until KrOpenSocketsAdd puts it in the table; on null there is nothing to free, and any reason is
// already in the result.
void Open(KrExecContext &context, __KrString *name, __KrString *from_address, __KrName *message, bool datagram,
          bool secure, bool verify, __KrName *end_hostname) {
  if (!NetworkAllowed(context, name)) return;
  uint32_t index;
  // Names are compared without regard to case, so a second open of "Host:80" finds "host:80" and
  // is refused.
  if (KrOpenSocketFind(name, index)) {
    context.setTheResultToCString("socket is already open");
    return;
  }
  // The result has to be emptied before the open: KrSocketOpen writes "can't resolve hostname"
  // only when it finds the result empty, so an old text left here would pass for the reason.
  context.setTheResultToEmpty();
  KrSocket *socket =
      KrSocketOpen(name, from_address, datagram, context.getObject(), message, secure, verify, end_hostname);
  if (socket != nullptr) KrOpenSocketsAdd(socket);
}

// Common path of the accept commands. Both the result and "it" are cleared before the permission
// check, so a refused or failed listen leaves no name from an earlier one in "it".
void Listen(KrExecContext &context, uint16_t port, __KrName *message, bool datagram, bool secure) {
  context.setTheResultToEmpty();
  context.setItToEmpty();
  if (!NetworkAllowed(context, nullptr)) return;
  KrSocket *socket = KrSocketListen(port, context.getObject(), message, datagram, secure);
  if (socket == nullptr) return;
  KrOpenSocketsAdd(socket);
  // The name is made from the bound port, so a script that asked for port 0 learns here which port
  // the system picked.
  context.setItToValue(KrSocketNameValue(*socket));
}

// Looks the socket up for an operation that needs an open one; on null the result already says why
// and the caller just returns. The lookup sweeps the table first, so a pointer kept from an
// earlier call may be gone afterwards.
KrSocket *Find(KrExecContext &context, __KrString *name) {
  uint32_t index;
  if (KrOpenSocketFind(name, index)) return KrSockets[index];
  context.setTheResultToCString(kSocketIsNotOpen);
  return nullptr;
}

// Copies the text's native characters into r_bytes and frees the converted buffer. The count is
// passed along, so a zero byte inside the text does not cut it short. On false r_bytes is
// unchanged.
bool NativeText(__KrString *text, std::string &r_bytes) {
  char *chars = nullptr;
  uint32_t count;
  if (!KrStringConvertToNative(text, chars, count)) return false;
  r_bytes.assign(chars, count);
  KrMemoryDeallocate(chars);
  return true;
}

// A null delimiter means that size decides how much is read; otherwise the read ends at the
// delimiter. With a message the data is delivered later and "it" is left alone; without one the
// data is put into "it" before returning.
void Read(KrExecContext &context, __KrString *name, uint32_t size, const std::string *delimiter, __KrName *message) {
  KrSocket *socket = Find(context, name);
  if (socket == nullptr) return;
  // Datagram reads are accepted only with a message to deliver to, so this is checked before the
  // result is cleared or a read is started.
  if (socket->datagram && (message == nullptr || KrNameIsEmpty(message))) {
    context.throwError(kKrExecErrorDatagramReadNoMessage);
    return;
  }
  context.setTheResultToEmpty();
  KrAutoValue<__KrData> data;
  socket->read(context, size, delimiter, message, data.out());
  if (message != nullptr) return;
  // A read that produced nothing still sets "it", to empty data, so that the script does not take
  // an older value for what was read.
  if (data)
    context.setItToValue(data.get());
  else
    context.setItToValue(kKrEmptyData);
}

// An unknown name is answered with a text in r_address and no error. The error status is set only
// when a string could not be made, since getLocalAddress and getPeerAddress give an empty string
// for a socket that has no address to report.
void AddressOf(KrExecContext &context, __KrString *name, bool peer, __KrString *&r_address) {
  uint32_t index;
  if (!KrOpenSocketFind(name, index)) {
    if (!KrStringCreateWithCString("not an open socket", r_address)) context.setStatus(kKrExecStatusError);
    return;
  }
  KrSocket *socket = KrSockets[index];
  if (!(peer ? socket->getPeerAddress(r_address) : socket->getLocalAddress(r_address)))
    context.setStatus(kKrExecStatusError);
}

}  // namespace

void KrNetworkExecOpenSocket(KrExecContext &context, __KrString *name, __KrString *from_address, __KrName *message,
                             __KrName *) {
  Open(context, name, from_address, message, false, false, false, nullptr);
}

void KrNetworkExecOpenSecureSocket(KrExecContext &context, __KrString *name, __KrString *from_address,
                                   __KrName *message, __KrName *end_hostname, bool verify) {
  Open(context, name, from_address, message, false, true, verify, end_hostname);
}

void KrNetworkExecOpenDatagramSocket(KrExecContext &context, __KrString *name, __KrString *from_address,
                                     __KrName *message, __KrName *) {
  Open(context, name, from_address, message, true, false, false, nullptr);
}

void KrNetworkExecAcceptConnections(KrExecContext &context, uint16_t port, __KrName *message) {
  Listen(context, port, message, false, false);
}

void KrNetworkExecAcceptDatagramConnections(KrExecContext &context, uint16_t port, __KrName *message) {
  Listen(context, port, message, true, false);
}

void KrNetworkExecAcceptSecureConnections(KrExecContext &context, uint16_t port, __KrName *message, bool) {
  Listen(context, port, message, false, true);
}

void KrNetworkExecReadFromSocketFor(KrExecContext &context, __KrString *name, uint32_t count, uint32_t unit,
                                    __KrName *message) {
  // Items, lines and words read one delimited piece, whatever the count.
  const char *piece = unit == kKrChunkItem ? "," : unit == kKrChunkLine ? "\n" : unit == kKrChunkWord ? " " : nullptr;
  // A std::string must not be built from a null pointer, hence the empty text for other units.
  // That text is never used: Read then gets a null pointer, which means "no delimiter", unlike a
  // pointer to an empty one. For example, 3 lines arrive as count 3 with "\n", while 3 of a unit
  // not listed above arrive as count 3 with null.
  const std::string delimiter = piece != nullptr ? piece : "";
  Read(context, name, count, piece != nullptr ? &delimiter : nullptr, message);
}

void KrNetworkExecReadFromSocketUntil(KrExecContext &context, __KrString *name, __KrString *delimiter,
                                      __KrName *message) {
  std::string bytes;
  if (!NativeText(delimiter, bytes)) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  // Size 0 goes with a delimiter here: the end of the piece is what counts, not a length.
  Read(context, name, 0, &bytes, message);
}

void KrNetworkExecWriteToSocket(KrExecContext &context, __KrString *name, __KrString *data, __KrName *message) {
  KrSocket *socket = Find(context, name);
  if (socket == nullptr) return;
  // The data is converted before the result is cleared and before anything is handed to the
  // socket, so a failed conversion queues no write.
  std::string bytes;
  if (!NativeText(data, bytes)) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  context.setTheResultToEmpty();
  socket->write(bytes, context.getObject(), message);
}

// The socket stays in the table after this. KrSocket::close keeps the OS socket open while writes
// are queued, and a later sweep in KrOpenSocketsCheckTimeouts frees the object once it has no
// handle left.
void KrNetworkExecCloseSocket(KrExecContext &context, __KrString *name) {
  KrSocket *socket = Find(context, name);
  if (socket == nullptr) return;
  context.setTheResultToEmpty();
  socket->close();
}

void KrNetworkEvalHostAddress(KrExecContext &context, __KrString *name, __KrString *&r_address) {
  AddressOf(context, name, false, r_address);
}

void KrNetworkEvalPeerAddress(KrExecContext &context, __KrString *name, __KrString *&r_address) {
  AddressOf(context, name, true, r_address);
}

void KrNetworkEvalOpenSockets(KrExecContext &context, __KrString *&r_names) {
  // The sweep comes first so that sockets that are done with are freed and do not show up in the
  // list.
  KrOpenSocketsCheckTimeouts(KrSystemGetCurrentTime());
  KrAutoValue<__KrList> list;
  // Once a step fails, built stays false and the remaining sockets are skipped, so a partial list
  // is never returned. Sockets that are closing but still hold writes are left out, although a
  // lookup by name still finds them.
  bool built = KrListCreateMutable('\n', list.out());
  for (KrSocket *socket : KrSockets)
    if (built && !socket->closing) built = KrListAppend(list.get(), KrSocketNameValue(*socket));
  if (!built || !KrListCopyAsString(list.get(), r_names)) context.setStatus(kKrExecStatusError);
}

void KrNetworkGetAllowDatagramBroadcasts(KrExecContext &, bool &r_allow) { r_allow = KrAllowDatagramBroadcasts; }

// Stores the flag and nothing else. KrSocketOpen applies it when it creates a datagram socket, so
// changing it here does not touch sockets that are already open.
void KrNetworkSetAllowDatagramBroadcasts(KrExecContext &, bool allow) { KrAllowDatagramBroadcasts = allow; }
