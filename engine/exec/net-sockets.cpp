// The open-socket table and the life of a socket: opening a client socket
// (resolving its host while waiting, or on a worker with the connection
// started when the answer comes), listening and accepting, closing, the
// time-out sweep that also frees the sockets that are done with, and the
// poll through which a wait services the sockets. Every message is queued
// as a pending message for the socket's object, never sent from here.
#include "engine/exec/net-sockets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

#include "engine/exec/net-sockets-private.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/net-sockets-hooks.h"
#include "engine/runtime/notify.h"
#include "engine/runtime/object-services.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/system.h"
#include "engine/script/variable.h"

// The table owns its sockets. A closed socket stays in it until KrOpenSocketsCheckTimeouts removes
// and deletes it, so an index or pointer taken before a sweep may be stale after it.
std::vector<KrSocket *> KrSockets;
// Read when a datagram socket is opened; a later change does not reach sockets that exist already.
bool KrAllowDatagramBroadcasts = false;
// Written by the TLS layer after each send and receive, with 0 when the library reported no error.
int32_t KrSocketErrorNumber = 0;

// A resolution outlives the socket it was started for when the socket is
// destroyed first (at shutdown); the socket then lets go of it and the
// completion finds no socket.
struct KrSocketResolution {
  // Null once the socket has been destroyed; ~KrSocket clears it and ResolutionDone checks it.
  KrSocket *socket;
  // The resolver's answer is used for the host alone; this port is put into the address just
  // before connecting.
  uint16_t port;
};

namespace {

// The poll sleeps in slices this long, so that work queued from other
// threads is seen soon even where the system cannot wake the poll.
constexpr double kPollSlice = 0.05;

}  // namespace

// Up to two values go through addMessage, with null for those not given; more need a parameter
// chain and go through delayMessage with the current time. A target that no longer exists, a null
// message or a screen without an event loop gives false, and most callers ignore that on purpose:
// there is nobody to tell.
bool KrSocketQueueMessage(const KrObjectHandle &target, __KrName *message, std::initializer_list<__KrValue *> values) {
  KrObject *object = target.getObject();
  if (object == nullptr || message == nullptr || !KrTheScreen->hasEventLoop())
    return false;
  if (values.size() <= 2) {
    const auto *value = values.begin();
    return KrTheScreen->addMessage(object, message, values.size() > 0 ? value[0] : nullptr,
                                   values.size() > 1 ? value[1] : nullptr, true);
  }
  KrParameter *parameters = nullptr;
  // The chain is built from the last value to the first, as each new parameter is given the chain
  // made so far. For a, b, c it makes c, then b before c, then a before both, so the handler gets
  // them in the order a, b, c.
  for (auto value = values.end(); value != values.begin();) {
    --value;
    KrParameter *chain;
    if (!KrTheObjectServices->createParameter(*value, parameters, chain)) {
      // What was built so far belongs to nobody yet and must be freed here before giving up.
      if (parameters != nullptr) KrTheObjectServices->freeParameters(parameters);
      KrErrorReset();
      return false;
    }
    parameters = chain;
  }
  return KrTheScreen->delayMessage(object, message, KrSystemGetCurrentTime(), parameters, true);
}

// Lets an opening function see whether a more exact reason has already been set, so that its
// general text does not overwrite it.
bool KrSocketResultIsEmpty() { return Krresult == nullptr || Krresult->isEmpty(); }

__KrValue *KrSocketNameValue(KrSocket &socket) { return KrNameGetString(socket.name.get()); }

bool KrSocketFormatName(const KrIPv4SocketAddress &address, uint32_t number, KrAutoValue<__KrName> &r_name) {
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", address.address[0], address.address[1],
                                   address.address[2], address.address[3], number);
  return KrNameCreateWithNativeChars(text, static_cast<uint32_t>(length), r_name.out());
}

// The port is stored in network order, high byte first. Reading it byte by byte gives the same
// number on any machine: the bytes 0x1F, 0x90 become 0x1F00 | 0x90, which is 8080.
uint16_t KrSocketAddressPort(const KrIPv4SocketAddress &address) {
  const uint8_t *bytes = reinterpret_cast<const uint8_t *>(&address.port);
  return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

// The reverse of KrSocketAddressPort: 8080 is stored as 0x1F, 0x90. The cast to uint8_t drops the
// high byte from the second one.
void KrSocketSetAddressPort(KrIPv4SocketAddress &address, uint16_t port) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port)};
  std::memcpy(&address.port, bytes, sizeof bytes);
}

// Frees the queued requests but does not close the OS socket; closeSystemSocket has to run before
// the delete, or the handle stays open.
KrSocket::~KrSocket() {
  // The resolution is still running and will be deleted by its completion. Clearing the pointer
  // keeps the completion from reaching into freed memory.
  if (resolution != nullptr) resolution->socket = nullptr;
  for (KrSocketReadRequest *request : pending_reads) delete request;
  for (KrSocketWriteRequest *request : pending_writes) delete request;
}

// Besides keeping the text, this decides which message closeAndNotify sends, so it has to be
// called before it.
void KrSocket::setErrorText(const char *text) {
  has_error = true;
  error_text = text;
}

// Adds the events a socket needs whatever it is doing: its closing, and the connect while it is
// not connected. The platform replaces the earlier registration, so events must hold all the
// others that are wanted.
void KrSocket::registerEvents(uint32_t events) {
  if (handle == 0) return;
  events |= kKrSocketEventClose;
  if (!connected) events |= kKrSocketEventConnect;
  KrTheSocketPlatform->registerEvents(handle, events);
}

// Works out the whole set of events from the socket's state; call it after a change to that state
// or to the queues. A connected stream with one pending read and no writes asks for read, and
// registerEvents adds close. An unconnected one asks for write, since a finished connect shows as
// writability.
void KrSocket::updateEventMask() {
  if (handle == 0) return;
  const bool want_read = connected && !closing && (datagram || listening || !pending_reads.empty());
  const bool want_write = !connected || !pending_writes.empty();
  uint32_t events = 0;
  if (want_write) events |= kKrSocketEventWrite;
  if (want_read) events |= listening && !datagram ? kKrSocketEventAccept : kKrSocketEventRead;
  registerEvents(events);
}

// Gives up the OS handle and the writes that needed it, without telling the script. It may be
// called again: with handle 0 it only clears the write queue.
void KrSocket::closeSystemSocket() {
  for (KrSocketWriteRequest *request : pending_writes) delete request;
  pending_writes.clear();
  if (handle == 0) return;
  // A shared handle belongs to the datagram listener, so a peer merely forgets it; closing it here
  // would cut off the listener and all its other peers.
  if (!shared) {
    // TLS goes first because its connection works over this handle, through the plain send and
    // receive of the socket.
    if (secure) KrTheSocketTlsLayer->close(*this);
    KrTheSocketPlatform->close(handle);
    // The peers of a datagram listener write through its OS socket: once it
    // is closed they have nothing left to write to.
    for (KrSocket *other : KrSockets)
      if (other != this && other->shared && other->handle == handle) other->handle = 0;
  }
  // With no handle the sweep may free the socket, provided it is not waiting or resolving and has
  // no unread input.
  handle = 0;
}

// Closes the OS socket and tells the socket's object once, with the error message if setErrorText
// was called and the closed message if not. While a caller waits on the socket no message is
// queued.
void KrSocket::closeAndNotify() {
  closeSystemSocket();
  if (waiting || close_notified) return;
  if (has_error) {
    KrAutoValue<__KrString> text;
    if (KrStringCreateWithNativeChars(error_text.data(), static_cast<uint32_t>(error_text.size()), text.out()))
      KrSocketQueueMessage(target, KrNameSocketError, {KrSocketNameValue(*this), text.get()});
    KrErrorReset();
  } else {
    // Unread input holds the closed message back. close_notified stays false, so a later call,
    // once the input has been read, can still send it.
    if (!input.empty()) return;
    KrSocketQueueMessage(target, KrNameSocketClosed, {KrSocketNameValue(*this)});
  }
  close_notified = true;
  // Makes the next poll return without sleeping, so the message just queued is not held up by the
  // wait.
  activity = true;
}

// The script's own close: reads and unread input are dropped, queued writes are kept. With writes
// left the OS socket stays open and closing marks the socket as on its way out; no closed message
// is queued.
void KrSocket::close() {
  for (KrSocketReadRequest *request : pending_reads) delete request;
  pending_reads.clear();
  input.clear();
  if (pending_writes.empty()) closeSystemSocket();
  closing = true;
}

// Only marks the socket; the handshake is left to the TLS layer, which sees the pending flag in
// tls_flags. A socket that is already secure keeps its settings, so a second call cannot change
// the verification.
void KrSocket::makeSecure(bool verify_peer, __KrName *host_name) {
  if (secure) return;
  tls_flags |= kKrSocketTlsHandshakePending;
  secure = true;
  verify = verify_peer;
  if (verify_peer && host_name != nullptr) verification_host_name.reset(KrValueRetain(host_name));
}

// Binds the local end if asked to, then starts the connection. True means started, not finished.
// On failure the OS socket is already closed and error_text holds the reason, but the object is
// still the caller's.
bool KrSocket::connect(const KrIPv4SocketAddress &address) {
  state = kKrSocketStateConnecting;
  // The socket was closed while its host was being resolved. That is not a failure, and there is
  // nothing to connect.
  if (handle == 0) return true;
  // The first step that fails sets this text, and the later steps test it and do nothing, so the
  // reason reported is the first one.
  const char *failure = nullptr;
  KrAutoValue<__KrString> local_host;
  KrAutoValue<__KrNumber> local_port;
  if (local_address && !KrStringIsEmpty(local_address.get()) &&
      !KrNetworkSplitHostPort(local_address.get(), local_host.out(), local_port.out()))
    failure = "error parsing the local host and port";
  bool bind = true;
  if (failure == nullptr && !local_host) {
    if (KrDefaultNetworkInterface != nullptr && !KrStringIsEmpty(KrDefaultNetworkInterface)) {
      local_host.reset(KrValueRetain(KrDefaultNetworkInterface));
    } else if (local_port) {
      if (!KrStringCreateWithCString("0.0.0.0", local_host.out())) failure = "error setting the default local host";
    } else {
      bind = false;
    }
  }
  if (failure == nullptr && bind) {
    // Port 0 asks the system for a free port, for a local host given without one.
    if (!local_port && !KrNumberCreateWithInteger(0, local_port.out())) failure = "error setting the default local port";
    KrIPv4SocketAddress local;
    if (failure == nullptr && !KrNetworkResolveHostPort(local_host.get(), local_port.get(), local, nullptr, nullptr))
      failure = "can't resolve local host and port";
    else if (failure == nullptr && !KrTheSocketPlatform->setReuseAddress(handle))
      failure = "can't use the local port";
    else if (failure == nullptr && !KrTheSocketPlatform->bind(handle, local))
      failure = "can't bind to local host and port";
  }
  // The steps above may have left an engine error behind. The reason travels as text from here on,
  // so the error must not leak into the running script.
  KrErrorReset();
  if (failure == nullptr) {
    // The events are registered before the connect starts, so that one that finishes at once is
    // still reported.
    updateEventMask();
    if (!KrTheSocketPlatform->connect(handle, address)) failure = "can't connect to host";
  }
  if (failure == nullptr) return true;
  // The text has to be set first, or the object would be told of an ordinary close.
  setErrorText(failure);
  closeAndNotify();
  return false;
}

// A closed socket, or one the platform has no address for, gives an empty string and true; false
// means that the string could not be made.
bool KrSocket::getLocalAddress(__KrString *&r_address) {
  KrIPv4SocketAddress address;
  if (handle == 0 || !KrTheSocketPlatform->getLocalAddress(handle, address)) return KrStringCreateWithCString("", r_address);
  address.port = 0;
  return KrNetworkAddressToString(&address, sizeof address, false, r_address);
}

// Same rules as getLocalAddress. A socket that is not connected has no peer to ask for, so it
// normally gives the empty string.
bool KrSocket::getPeerAddress(__KrString *&r_address) {
  KrIPv4SocketAddress address;
  if (handle == 0 || !KrTheSocketPlatform->getPeerAddress(handle, address)) return KrStringCreateWithCString("", r_address);
  address.port = 0;
  return KrNetworkAddressToString(&address, sizeof address, false, r_address);
}

// Takes one waiting connection and makes a socket of its own for it. The accept comes before the
// checks, so a connection that is turned down is still taken off the system's queue and closed.
void KrSocket::onAcceptable() {
  KrIPv4SocketAddress peer;
  const KrSocketHandle accepted = KrTheSocketPlatform->accept(handle, peer);
  if (accepted == 0) return;
  // Nobody would ever hear of a connection the listener's object cannot
  // take, so it is not kept open.
  if (!target.isValid()) {
    KrTheSocketPlatform->close(accepted);
    return;
  }
  KrSocket *connection = new (std::nothrow) KrSocket;
  // The number in the name is the new handle and not the peer's port, so two open connections from
  // the same host get different names. Until the handle is stored in the object, it must be closed
  // separately when this fails.
  if (connection == nullptr || !KrSocketFormatName(peer, static_cast<uint32_t>(accepted), connection->name)) {
    delete connection;
    KrTheSocketPlatform->close(accepted);
    KrErrorReset();
    return;
  }
  KrTheSocketPlatform->setNonBlocking(accepted);
  connection->handle = accepted;
  connection->target = target;
  // An accepted connection is complete already, so neither the connect event nor the connect
  // deadline applies to it.
  connection->connected = true;
  connection->state = kKrSocketStateConnecting;
  connection->connect_deadline = KrSystemGetCurrentTime() + KrSocketTimeout;
  // It goes into the table before the message is queued, as the handler will look the connection
  // up by the name it is given.
  KrOpenSocketsAdd(connection);
  connection->updateEventMask();
  // The new connection's name is the first parameter and the listener's is the second.
  KrSocketQueueMessage(target, callback_message.get(), {KrSocketNameValue(*connection), KrSocketNameValue(*this)});
  activity = true;
}

// The table.

void KrOpenSocketsAdd(KrSocket *socket) { KrSockets.push_back(socket); }

// Takes the entry out without deleting the socket, which is left to the caller. Later entries move
// down by one, and an index past the end is ignored.
void KrOpenSocketsRemove(uint32_t index) {
  if (index < KrSockets.size()) KrSockets.erase(KrSockets.begin() + index);
}

void KrOpenSocketsClear() {
  std::vector<KrSocket *> sockets;
  // The table is emptied first, so code that runs during the closing finds no socket that is about
  // to be deleted.
  sockets.swap(KrSockets);
  for (KrSocket *socket : sockets) {
    // waiting keeps closeAndNotify silent, so no message is queued while everything is being torn
    // down. All OS sockets are closed before the first object is deleted.
    socket->waiting = true;
    socket->closeSystemSocket();
  }
  for (KrSocket *socket : sockets) delete socket;
}

// Frees finished sockets, reports time-outs and returns when it next needs to run, at the latest
// now + KrMaxWait. Because it deletes sockets, no caller may keep a KrSocket pointer across it
// unless that socket is protected by one of the conditions below, such as waiting.
double KrOpenSocketsCheckTimeouts(double now) {
  double wake = now + KrMaxWait;
  for (uint32_t index = 0; index < KrSockets.size();) {
    KrSocket *socket = KrSockets[index];
    // A socket that is still resolving is kept even without a handle, since its completion will
    // use it; unread input is kept for the script to fetch.
    if (!socket->waiting && socket->handle == 0 && socket->input.empty() &&
        socket->state != kKrSocketStateResolving) {
      KrOpenSocketsRemove(index);
      delete socket;
      // The next socket has moved into this index, so it must not be advanced.
      continue;
    }
    // Only the request at the head of each queue is timed; the ones behind it are waiting for it.
    KrSocketReadRequest *read = socket->pending_reads.empty() ? nullptr : socket->pending_reads.front();
    KrSocketWriteRequest *write = socket->pending_writes.empty() ? nullptr : socket->pending_writes.front();
    // A listener has no peer to time out, and a socket that a caller waits on gets no message from
    // here.
    if (!socket->waiting && !socket->listening) {
      const bool timed_out = (!socket->connected && now > socket->connect_deadline) ||
                             (write != nullptr && now > write->deadline) || (read != nullptr && now > read->deadline);
      if (timed_out) {
        // A time-out closes nothing: it sends a message and starts all the running deadlines
        // afresh. With a KrSocketTimeout of 10 and now at 100 they become 110, so a socket that
        // stays silent is reported again after each full period and not at every sweep.
        const double deadline = now + KrSocketTimeout;
        if (!socket->connected) socket->connect_deadline = deadline;
        if (write != nullptr) write->deadline = deadline;
        if (read != nullptr) read->deadline = deadline;
        KrSocketQueueMessage(socket->target, KrNameSocketTimeout, {KrSocketNameValue(*socket)});
      }
    }
    // A connection that never comes is timed as the reads and writes are.
    if (!socket->connected && !socket->listening && socket->handle != 0)
      wake = std::min(wake, socket->connect_deadline);
    // Taken after the deadlines were moved, so a request that has just timed out does not ask for
    // an immediate wake.
    if (write != nullptr) wake = std::min(wake, write->deadline);
    if (read != nullptr) wake = std::min(wake, read->deadline);
    index += 1;
  }
  return wake;
}

// Sweeps before it searches, so finished sockets are not found. r_index is set only on true and
// holds until the table next changes, which includes the next lookup.
bool KrOpenSocketFind(__KrName *name, uint32_t &r_index) {
  KrOpenSocketsCheckTimeouts(KrSystemGetCurrentTime());
  for (uint32_t index = 0; index < KrSockets.size(); ++index) {
    if (KrNameIsEqualToCaseless(KrSockets[index]->name.get(), name)) {
      r_index = index;
      return true;
    }
  }
  return false;
}

bool KrOpenSocketFind(__KrString *name, uint32_t &r_index) {
  KrAutoValue<__KrName> key;
  // A name that cannot be made matches no socket; the error is cleared so that the caller sees a
  // plain "not found".
  if (!KrNameCreate(name, key.out())) {
    KrErrorReset();
    return false;
  }
  return KrOpenSocketFind(key.get(), r_index);
}

void KrOpenSocketsCloseForObject(KrObject *object) {
  KrOpenSocketsCheckTimeouts(KrSystemGetCurrentTime());
  for (uint32_t index = 0; index < KrSockets.size(); ++index) {
    KrSocket *socket = KrSockets[index];
    KrObject *owner = socket->target.getObject();
    // Sockets whose object has already gone are closed as well, not just those of the given
    // object.
    if (owner != nullptr && owner != object) continue;
    // The object is going: nothing is queued for it.
    socket->target.clear();
    socket->closeAndNotify();
  }
}

// The poll: read pokes first, then one wait on every socket's readiness.

bool KrSocketsFillSelectSets(std::vector<KrSocketPollEntry> &r_entries, std::vector<KrSocket *> &r_polled) {
  // True when something happened on a socket since the last poll. Reading the flag also clears it,
  // so each activity cuts short one wait only.
  bool pending = false;
  for (KrSocket *socket : KrSockets) {
    if (socket->activity) pending = true;
    socket->activity = false;
    // The peers of a datagram listener are left out because the listener's entry already covers
    // their OS socket. Sockets without a usable address have nothing to be polled for yet.
    if (socket->handle == 0 || socket->shared || socket->state == kKrSocketStateResolving ||
        socket->state == kKrSocketStateResolutionFailed)
      continue;
    KrSocketPollEntry entry = {};
    entry.handle = socket->handle;
    entry.want_read = (socket->connected && !socket->closing) || socket->listening;
    entry.want_write = !socket->connected || !socket->pending_writes.empty();
    r_entries.push_back(entry);
    // Both vectors grow together: entry n describes socket n, and the dispatch relies on that.
    r_polled.push_back(socket);
  }
  return pending;
}

void KrSocketsDispatchSelected(const std::vector<KrSocketPollEntry> &entries, const std::vector<KrSocket *> &polled) {
  for (size_t index = 0; index < polled.size(); ++index) {
    KrSocket *socket = polled[index];
    const KrSocketPollEntry &entry = entries[index];
    // A handler may have closed it meanwhile.
    if (socket->handle != entry.handle) continue;
    if (entry.failed) {
      if (!socket->waiting) {
        socket->setErrorText("select error");
        socket->closeAndNotify();
      }
      continue;
    }
    if (entry.readable) socket->onReadable();
    // onReadable may have closed the socket, so the handle is checked again before writing.
    if (entry.writable && socket->handle != 0) socket->onWritable();
  }
}

// True when a socket was served or had activity; false when the time ran out or the platform's
// wait failed with nothing done.
bool KrOpenSocketsPoll(double timeout) {
  bool happened = false;
  for (bool again = true; again;) {
    again = false;
    for (KrSocket *socket : KrSockets) {
      if (!socket->read_poke) continue;
      socket->onReadable();
      socket->read_poke = false;
      happened = again = true;
      // onReadable may change the table, which would invalidate the loop's iterator, so the walk
      // starts over after each socket served. The poke is cleared after the call, so one set again
      // for the same socket meanwhile does not keep this loop running.
      break;
    }
  }
  std::vector<KrSocketPollEntry> entries;
  std::vector<KrSocket *> polled;
  if (KrSocketsFillSelectSets(entries, polled)) happened = true;
  // If something has happened already, the sockets are still looked at, but without waiting.
  const double deadline = KrSystemGetCurrentTime() + (happened ? 0.0 : timeout);
  bool ready = false;
  for (;;) {
    // With a timeout of 0.12 the waits are about 0.05, 0.05 and 0.02. left is measured before the
    // wait, so a value of at most one slice means that this wait was the last.
    const double left = deadline - KrSystemGetCurrentTime();
    if (!KrTheSocketPlatform->wait(entries.data(), static_cast<uint32_t>(entries.size()),
                                   std::max(0.0, std::min(left, kPollSlice))))
      return happened;
    for (const KrSocketPollEntry &entry : entries) ready = ready || entry.readable || entry.writable || entry.failed;
    // A pending notification ends the wait too, so that the caller can serve it even though no
    // socket is ready.
    if (ready || left <= kPollSlice || KrNotifyIsPending()) break;
  }
  if (!ready) return happened;
  KrSocketsDispatchSelected(entries, polled);
  return true;
}

// A socket's event as the platform's window message brings it. The socket
// is looked at once without waiting, and each step runs only when the look
// agrees: the system reuses the handles of closed sockets, and an event of a
// closed one may still be queued when a new socket gets its handle.
void KrSocketsWindowEvent(uint64_t handle, uint32_t event, uint32_t error) {
  // Closed sockets in the table have handle 0, so a zero handle would match one of them.
  if (handle == 0) return;
  KrSocket *socket = nullptr;
  // Peers that share a listener's handle are passed over, since the event is meant for the
  // listener itself.
  for (KrSocket *candidate : KrSockets)
    if (candidate->handle == handle && !candidate->closing && !candidate->shared) {
      socket = candidate;
      break;
    }
  if (socket == nullptr) return;
  // The platform's error number becomes the text of the error message, for instance "Error 10061
  // on socket".
  if (error != 0) {
    char text[40];
    std::snprintf(text, sizeof text, "Error %u on socket", error);
    socket->setErrorText(text);
    socket->closeAndNotify();
    return;
  }
  KrSocketPollEntry entry = {};
  entry.handle = socket->handle;
  entry.want_read = true;
  entry.want_write = true;
  // A time of 0 makes this a look without sleeping.
  if (!KrTheSocketPlatform->wait(&entry, 1, 0.0)) return;
  // A stream listener only accepts.
  const bool listener = socket->listening && !socket->datagram;
  if ((event & kKrSocketEventAccept) != 0) {
    if (listener && entry.readable) socket->onAcceptable();
  } else if (listener) {
    return;
  } else if ((event & (kKrSocketEventRead | kKrSocketEventOutOfBand)) != 0) {
    if (entry.readable) socket->onReadable();
  } else if ((event & (kKrSocketEventWrite | kKrSocketEventConnect)) != 0) {
    if (entry.writable) socket->onWritable();
    // Data may have come along with the connect, so a connect event is followed by a read. The
    // handle is tested because onWritable may have closed the socket.
    if ((event & kKrSocketEventConnect) != 0 && socket->handle != 0 && entry.readable) socket->onReadable();
    // Connecting or writing changes what the socket waits for, so the registration is renewed.
    if (socket->handle != 0) socket->updateEventMask();
  } else if ((event & kKrSocketEventClose) != 0) {
    socket->onReadable();
    if (socket->handle != 0 && !socket->close_notified) socket->closeAndNotify();
  }
}

// Opening and listening.

namespace {

// The first address of an asynchronous resolution, on the main thread.
bool ResolutionDone(void *context, bool success, bool, const void *address, uint32_t length) {
  // The completion owns the resolution and deletes it once the fields are copied, on every path.
  KrSocketResolution *resolution = static_cast<KrSocketResolution *>(context);
  KrSocket *socket = resolution->socket;
  const uint16_t port = resolution->port;
  delete resolution;
  if (socket == nullptr) return false;
  socket->resolution = nullptr;
  // A socket closed meanwhile still sends the writes it holds.
  if (socket->closing && socket->pending_writes.empty()) {
    // Leaving the resolving state is what allows the sweep to free the socket if its handle is
    // gone.
    socket->state = kKrSocketStateClosedWhileResolving;
  } else if (success && length >= sizeof(KrIPv4SocketAddress)) {
    KrIPv4SocketAddress found;
    // Copied because the resolver's bytes need not be aligned for the struct; the length was
    // checked just above.
    std::memcpy(&found, address, sizeof found);
    KrSocketSetAddressPort(found, port);
    socket->connect(found);
  } else {
    socket->state = kKrSocketStateResolutionFailed;
    socket->setErrorText("can't resolve hostname");
    socket->closeAndNotify();
  }
  return false;
}

}  // namespace

// Without a message the host is resolved here and the connection is started before returning. With
// one, the socket is returned while still resolving and ResolutionDone connects it later. The
// caller owns the socket and must add it to the table; on null everything has been freed.
KrSocket *KrSocketOpen(__KrString *name, __KrString *local_address, bool datagram, KrObject *target,
                       __KrName *message, bool secure, bool verify, __KrName *verification_host_name) {
  if (!KrSocketsStartup()) return nullptr;
  const bool with_message = message != nullptr;
  KrIPv4SocketAddress address = {};
  // This is done before anything is created, so a bad name needs no cleaning up.
  if (!with_message && !KrNetworkResolveSocketAddress(name, address, nullptr, nullptr)) {
    KrErrorReset();
    // A name that does not resolve leaves no reason of its own; an empty
    // result would read as success.
    if (KrSocketResultIsEmpty()) KrSystemSetResult("can't resolve hostname");
    return nullptr;
  }
  const KrSocketHandle handle = KrTheSocketPlatform->create(datagram);
  if (handle == 0) {
    KrSystemSetResult("can't create socket");
    return nullptr;
  }
  if (datagram) KrTheSocketPlatform->setBroadcast(handle, KrAllowDatagramBroadcasts);
  KrTheSocketPlatform->setNonBlocking(handle);
  KrSocket *socket = new (std::nothrow) KrSocket;
  // Until the handle is stored in the object, both have to be released separately; deleting a null
  // socket does nothing.
  if (socket == nullptr || !KrNameCreate(name, socket->name.out())) {
    delete socket;
    KrTheSocketPlatform->close(handle);
    KrErrorReset();
    return nullptr;
  }
  if (local_address != nullptr) socket->local_address.reset(KrValueRetain(local_address));
  socket->target.setObject(target);
  if (message != nullptr) socket->callback_message.reset(KrValueRetain(message));
  // A datagram socket has no connection to wait for, so it counts as connected from the start and
  // never meets the connect deadline.
  socket->datagram = socket->connected = datagram;
  socket->handle = handle;
  socket->secure = secure;
  socket->connect_deadline = KrSystemGetCurrentTime() + KrSocketTimeout;
  socket->updateEventMask();
  if (secure) socket->tls_flags |= kKrSocketTlsHandshakePending;
  socket->verify = verify;
  if (verify && verification_host_name != nullptr)
    socket->verification_host_name.reset(KrValueRetain(verification_host_name));
  if (!with_message) {
    // On failure connect has already closed the OS socket, so deleting the object is enough.
    if (socket->connect(address)) return socket;
    KrSystemSetResult(socket->has_error ? socket->error_text.c_str() : "can't connect to host");
    delete socket;
    return nullptr;
  }
  // Keeps the poll away from the socket, and the sweep from freeing it, until the resolution ends.
  socket->state = kKrSocketStateResolving;
  KrSocketResolution *resolution = new (std::nothrow) KrSocketResolution{socket, 0};
  KrIPv4SocketAddress port_only = {};
  // Once the resolver accepts the call, ResolutionDone owns the resolution; if it refuses, the
  // resolution is still ours and is deleted below.
  if (resolution != nullptr && KrNetworkResolveSocketAddress(name, port_only, ResolutionDone, resolution)) {
    // The call fills in the port at once and the host follows in the completion. Both fields are
    // set after the call, which relies on the completion running later on this same thread and
    // never inside the call.
    resolution->port = KrSocketAddressPort(port_only);
    socket->resolution = resolution;
    return socket;
  }
  KrErrorReset();
  delete resolution;
  // Needed before the delete, because the destructor leaves the OS handle open.
  socket->closeSystemSocket();
  delete socket;
  if (KrSocketResultIsEmpty()) KrSystemSetResult("can't resolve hostname");
  return nullptr;
}

// Opens a listener bound to the port on the default interface, or on all of them when none is set.
// As with KrSocketOpen, the caller owns the result and adds it to the table.
KrSocket *KrSocketListen(uint16_t port, KrObject *target, __KrName *message, bool datagram, bool secure) {
  if (!KrSocketsStartup()) return nullptr;
  const KrSocketHandle handle = KrTheSocketPlatform->create(datagram);
  if (handle == 0) {
    KrSystemSetResult("can't create socket");
    return nullptr;
  }
  KrTheSocketPlatform->setNonBlocking(handle);
  KrTheSocketPlatform->setReuseAddress(handle);
  KrIPv4SocketAddress local = {};
  local.family = kKrAddressFamilyIPv4;
  if (KrDefaultNetworkInterface != nullptr && !KrStringIsEmpty(KrDefaultNetworkInterface)) {
    KrAutoValue<__KrNumber> no_port;
    // Only the host of this answer matters, so 0 stands in for the port; the real one is written
    // after it.
    if (!KrNumberCreateWithInteger(0, no_port.out()) ||
        !KrNetworkResolveHostPort(KrDefaultNetworkInterface, no_port.get(), local, nullptr, nullptr)) {
      KrErrorReset();
      KrTheSocketPlatform->close(handle);
      KrSystemSetResult("can't resolve network interface");
      return nullptr;
    }
  }
  KrSocketSetAddressPort(local, port);
  // Sets the reason, closes the handle and gives null to return. The platform's last error is read
  // as an argument, before the close in here can change it.
  const auto fail = [handle](const char *format, uint32_t number) -> KrSocket * {
    char text[64];
    std::snprintf(text, sizeof text, format, number);
    KrSystemSetResult(text);
    KrTheSocketPlatform->close(handle);
    return nullptr;
  };
  // A stream is told to listen and then to report connections; a datagram socket cannot listen and
  // reports data instead. The events are registered directly because no KrSocket exists yet.
  if (!KrTheSocketPlatform->bind(handle, local) || (!datagram && !KrTheSocketPlatform->listen(handle)) ||
      !KrTheSocketPlatform->registerEvents(handle, kKrSocketEventClose |
                                                       (datagram ? kKrSocketEventRead : kKrSocketEventAccept)))
    return fail("Error %d on socket", static_cast<uint32_t>(KrTheSocketPlatform->lastError()));
  // Port 0 let the system choose, and the chosen port has to be asked for because the socket is
  // named after it.
  if (port == 0) {
    KrIPv4SocketAddress bound;
    if (!KrTheSocketPlatform->getLocalAddress(handle, bound)) return fail("can't get bound port", 0);
    port = KrSocketAddressPort(bound);
  }
  KrSocket *socket = new (std::nothrow) KrSocket;
  if (socket == nullptr || !KrNameCreateWithIndex(port, socket->name.out())) {
    delete socket;
    KrErrorReset();
    return fail("can't create socket", 0);
  }
  socket->handle = handle;
  socket->listening = true;
  // A datagram listener counts as connected and can read at once; a stream listener never is, as
  // its connections get sockets of their own.
  socket->datagram = socket->connected = datagram;
  socket->secure = secure;
  socket->target.setObject(target);
  if (message != nullptr) socket->callback_message.reset(KrValueRetain(message));
  socket->connect_deadline = KrSystemGetCurrentTime() + KrSocketTimeout;
  return socket;
}

// The engine's hooks.

namespace {

// Includes closed sockets that no sweep has freed yet.
uint32_t OpenSocketCount() { return static_cast<uint32_t>(KrSockets.size()); }

}  // namespace

// Gives the runtime its way into the sockets. The table is filled by position, so the order must
// match the members of KrTheSocketHooks.
void KrSocketsInstall() {
  KrTheSocketHooks = {KrOpenSocketsPoll, KrOpenSocketsCheckTimeouts, KrOpenSocketsCloseForObject, OpenSocketCount,
                      KrOpenSocketsClear, KrSocketsWindowEvent};
}
