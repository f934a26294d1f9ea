// The data of the script sockets: read and write requests, the readiness
// handlers that move bytes between the system and a socket's buffer and
// requests, the completion test of reads, datagrams, and the blocking forms
// that make a script wait in slices of a quarter second without dispatching.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/exec/net-sockets-private.h"
#include "engine/exec/net-sockets.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/system.h"

namespace {

// The step of a blocking read or write.
constexpr double kWaitStep = 0.25;
// The chunk a secure read asks for, and the slack the buffer grows by.
constexpr uint32_t kSecureChunk = 65536;
// Spare capacity added at every growth, so that small arrivals in a row do not each reallocate the
// buffer.
constexpr uint32_t kBufferSlack = 4096;
constexpr uint32_t kMaxReservation = 1 << 20;
// No datagram is larger.
constexpr uint32_t kMaxDatagram = 65535;
// The socket layer's error numbers for "try again" and "interrupted".
constexpr int32_t kErrorTryAgain = 11;
// Both numbers are compared with KrSocketErrorNumber, which the handlers set to 0 before each
// stream transfer, and not with the platform's lastError().
constexpr int32_t kErrorInterrupted = 4;

// The longest number, -2147483648, makes 27 characters, so 48 bytes hold any text.
void SetSystemErrorText(KrSocket &socket, int32_t number) {
  char text[48];
  std::snprintf(text, sizeof text, "Error %d on socket", number);
  socket.setErrorText(text);
}

// The failure text of a secure socket, from the TLS layer.
void SetTlsErrorText(KrSocket &socket) {
  // A layer without a text clears has_error, and onReadable then treats the end as an ordinary
  // close: bytes still held go to the waiting reads instead of being given up.
  std::string text;
  if (!KrTheSocketTlsLayer->errorText(text)) {
    socket.has_error = false;
    socket.error_text.clear();
    return;
  }
  socket.setErrorText(text.c_str());
}

// Moves up to count bytes from the front of the input into new data. The bytes are erased only
// after the copy exists, so a failure leaves the input whole. A count beyond what is held is cut
// to it.
bool TakeBytes(KrSocket &socket, uint32_t count, __KrData *&r_data) {
  count = std::min<uint32_t>(count, static_cast<uint32_t>(socket.input.size()));
  if (!KrDataCreateWithBytes(socket.input.data(), count, r_data)) return false;
  socket.input.erase(socket.input.begin(), socket.input.begin() + count);
  return true;
}

// Raises the capacity only; the size stays as it was and callers resize afterwards. With wanted at
// 100 and too little room, 4196 bytes are reserved. Running out of memory becomes false, which the
// handlers turn into an error text and a close.
bool GrowBuffer(std::vector<uint8_t> &buffer, size_t wanted) {
  if (buffer.capacity() >= wanted) return true;
  try {
    buffer.reserve(wanted + kBufferSlack);
  } catch (const std::bad_alloc &) {
    return false;
  }
  return true;
}

// An address from a shared peer's name "a.b.c.d:port".
bool PeerAddress(__KrName *name, KrIPv4SocketAddress &r_address) {
  char *text = nullptr;
  uint32_t count;
  if (!KrStringConvertToNative(KrNameGetString(name), text, count)) {
    KrErrorReset();
    return false;
  }
  unsigned parts[5];
  char end;
  const bool parsed = std::sscanf(text, "%3u.%3u.%3u.%3u:%5u%c", &parts[0], &parts[1], &parts[2], &parts[3],
                                  &parts[4], &end) == 5 &&
                      std::strlen(text) == count;
  KrMemoryDeallocate(text);
  // The text is already freed here, so both outcomes release it. Field widths still let through
  // ports up to 99999 and parts up to 999, hence the range checks. After a false answer r_address
  // may be partly filled and must not be used.
  if (!parsed || parts[4] > 65535) return false;
  r_address = {};
  r_address.family = kKrAddressFamilyIPv4;
  for (int index = 0; index < 4; ++index) {
    if (parts[index] > 255) return false;
    r_address.address[index] = static_cast<uint8_t>(parts[index]);
  }
  KrSocketSetAddressPort(r_address, static_cast<uint16_t>(parts[4]));
  return true;
}

// Compares with every open socket, not only shared peers, so any socket already using the name
// keeps ReceiveDatagram from adding another.
bool FindSharedPeer(__KrName *name) {
  for (KrSocket *socket : KrSockets)
    if (KrNameIsEqualToCaseless(socket->name.get(), name)) return true;
  return false;
}

void ReceiveDatagram(KrSocket &socket) {
  // At least 1, so the receive is made even when the system reports nothing waiting; that is how
  // an empty datagram gets taken off the queue.
  const uint32_t size = std::clamp<uint32_t>(KrTheSocketPlatform->available(socket.handle), 1, kMaxDatagram);
  std::vector<uint8_t> buffer;
  if (!GrowBuffer(buffer, size + 1)) {
    socket.setErrorText("Out of memory");
    socket.closeAndNotify();
    return;
  }
  buffer.resize(size + 1);
  KrIPv4SocketAddress from = {};
  const int64_t got = KrTheSocketPlatform->receiveFrom(socket.handle, buffer.data(), size + 1, from);
  // Only a negative count is a failure. Zero is a datagram without bytes and is delivered like any
  // other, unlike on a stream, where it means the end.
  if (got < 0) {
    if (KrTheSocketPlatform->lastErrorIsTransient()) return;
    SetSystemErrorText(socket, KrTheSocketPlatform->lastError());
    socket.closeAndNotify();
    return;
  }
  // By now the datagram has left the system's queue, so without a message or a live target it is
  // simply dropped.
  if (socket.callback_message && socket.target.isValid()) {
    KrAutoValue<__KrName> sender;
    KrAutoValue<__KrData> bytes;
    if (KrSocketFormatName(from, KrSocketAddressPort(from), sender) &&
        KrDataCreateWithBytes(buffer.data(), static_cast<uint32_t>(got), bytes.out())) {
      // The first datagram from a new sender to a listening socket makes a peer named after the
      // sender's address. The peer borrows the listener's handle, and its name is its only record
      // of the address: write() parses it back through PeerAddress. If the peer cannot be
      // allocated, the message is still queued.
      if (socket.listening && !FindSharedPeer(sender.get())) {
        KrSocket *peer = new (std::nothrow) KrSocket;
        if (peer != nullptr) {
          peer->name.reset(KrValueRetain(sender.get()));
          peer->handle = socket.handle;
          peer->target = socket.target;
          peer->datagram = peer->connected = peer->shared = true;
          peer->state = kKrSocketStateConnecting;
          KrOpenSocketsAdd(peer);
        }
      }
      KrSocketQueueMessage(socket.target, socket.callback_message.get(),
                           {KrNameGetString(sender.get()), bytes.get(), KrSocketNameValue(socket)});
    }
    KrErrorReset();
  }
  socket.read_poke = false;
  socket.activity = true;
}

}  // namespace

// The caller chooses the route. onWritable passes the flag stored in the request, so queued data
// keeps the route that was in force when write() took it.
int64_t KrSocket::send(const uint8_t *bytes, uint32_t length, bool through_tls) {
  if (!through_tls) return KrTheSocketPlatform->send(handle, bytes, length);
  return KrTheSocketTlsLayer->send(*this, bytes, length);
}

int64_t KrSocket::receive(uint8_t *buffer, uint32_t size, bool through_tls) {
  if (!through_tls) return KrTheSocketPlatform->receive(handle, buffer, size);
  return KrTheSocketTlsLayer->receive(*this, buffer, size);
}

// Serves readiness events and is also called directly by a blocking read, so it must cope with
// nothing having arrived.
void KrSocket::onReadable() {
  if (datagram && handle != 0) {
    ReceiveDatagram(*this);
    return;
  }
  if (listening && handle != 0) {
    onAcceptable();
    activity = true;
    return;
  }
  if (handle != 0) {
    // On a secure socket the system can only count encrypted bytes, which says little about the
    // decrypted length, so a fixed chunk is asked for. A plain socket asks for at least 1 byte,
    // because only a receive that is actually made can report the end of the stream.
    const uint32_t chunk = secure ? kSecureChunk : std::max<uint32_t>(KrTheSocketPlatform->available(handle), 1);
    const size_t count = input.size();
    if (!GrowBuffer(input, count + chunk)) {
      setErrorText("Out of memory");
      closeAndNotify();
      return;
    }
    KrSocketErrorNumber = 0;
    // The input is stretched for the receive and then cut to what came. With 10 bytes held and a
    // chunk of 100 it grows to 110; 40 received leave 50, a failure leaves the old 10.
    input.resize(count + chunk);
    const int64_t got = receive(input.data() + count, chunk, secure);
    // Asked right after the receive, before another system call can replace the error it looks at.
    const bool transient = got < 0 && KrTheSocketPlatform->lastErrorIsTransient();
    input.resize(count + static_cast<size_t>(std::max<int64_t>(got, 0)));
    if (got <= 0) {
      // Nothing came. It counts as the end only if no read was just queued with a message
      // (read_poke) and the failure is not a "try again". For a secure socket that is judged by
      // KrSocketErrorNumber alone, since the system's error need not describe the TLS layer's
      // state.
      if (!read_poke && KrSocketErrorNumber != kErrorTryAgain && KrSocketErrorNumber != kErrorInterrupted &&
          !(transient && !secure)) {
        if (KrSocketErrorNumber != 0) SetTlsErrorText(*this);
        if (has_error || (input.empty() && pending_reads.empty())) {
          closeAndNotify();
          return;
        }
        // What is left goes to the reads now, or to the next read; the last
        // delivery says "socketClosed". Nothing else would come to deliver it.
        closeSystemSocket();
        KrSocketErrorNumber = 0;
      }
    } else if (!pending_reads.empty()) {
      // Progress renews the deadline of the first read, so the time-out measures silence and not
      // the whole transfer.
      pending_reads.front()->deadline = KrSystemGetCurrentTime() + KrSocketTimeout;
    }
  }
  read_poke = false;
  deliverReads();
}

// Tests the first read, so pending_reads must not be empty. On true, request->size has been set to
// the number of bytes to take, which callers pass to TakeBytes; r_eof tells that the stream has
// ended.
bool KrSocket::isReadComplete(bool &r_eof) {
  r_eof = false;
  KrSocketReadRequest *request = pending_reads.front();
  const uint32_t count = static_cast<uint32_t>(input.size());
  const bool closed = handle == 0;
  if (request->has_delimiter) {
    const std::string &delimiter = request->delimiter;
    // An empty delimiter completes at once with whatever is held, even nothing.
    if (delimiter.empty()) {
      request->size = count;
      r_eof = closed;
      return true;
    }
    // A delimiter starting with byte 4 is never searched for, so such a read completes only
    // through the end of the stream, below.
    if (delimiter[0] != 4) {
      // Searching from the start each time finds a delimiter that arrived in two pieces. The size
      // includes it: "\n" in "ab\r\ncd" is at offset 3, so 4 bytes are taken and "cd" stays for
      // the next read.
      const auto found = std::search(input.begin(), input.end(), delimiter.begin(), delimiter.end());
      if (found != input.end()) {
        request->size = static_cast<uint32_t>(found - input.begin() + delimiter.size());
        return true;
      }
    }
  } else if (request->size > 0 && count >= request->size) {
    return true;
  } else if (request->size == 0) {
    // Size 0 asks for whatever is there, but at least one byte while the socket is open. Closed
    // and empty falls through to the end case.
    if (count == 0 && !closed) return false;
    if (count > 0) {
      request->size = count;
      r_eof = closed;
      return true;
    }
  }
  // After an error the rest is not handed out as a normal end; a blocking read reports the error
  // text instead.
  if (!closed || has_error) return false;
  // A line cut off by the end of the stream loses its carriage return; the
  // stream is over, so nothing could follow it.
  if (request->has_delimiter && request->delimiter == "\n" && count > 0 && input[count - 1] == '\r')
    input.pop_back();
  // The final read may be short: 100 bytes wanted with 30 held gives 30 and "eof".
  request->size = static_cast<uint32_t>(input.size());
  r_eof = true;
  return true;
}

void KrSocket::deliverReads() {
  // A blocking read or write holds this back. Otherwise the onReadable call inside a blocking read
  // would pop and delete the very request its loop still points to.
  if (waiting) return;
  bool eof;
  while (!pending_reads.empty() && isReadComplete(eof)) {
    KrSocketReadRequest *request = pending_reads.front();
    KrAutoValue<__KrData> data;
    // If the data cannot be created, the request is dropped without a message and the bytes stay
    // in the input.
    const bool taken = TakeBytes(*this, request->size, data.out());
    pending_reads.pop_front();
    if (eof) KrSystemSetResult("eof");
    if (taken) KrSocketQueueMessage(request->target, request->message.get(), {KrSocketNameValue(*this), data.get()});
    KrErrorReset();
    delete request;
    // Tested after each delivery, so "socketClosed" follows the message with the last bytes;
    // close_notified keeps it from being queued twice.
    if (input.empty() && handle == 0 && !close_notified) {
      close_notified = true;
      KrSocketQueueMessage(target, KrNameSocketClosed, {KrSocketNameValue(*this)});
    }
  }
  activity = true;
}

void KrSocket::read(KrExecContext &context, uint32_t size, const std::string *delimiter, __KrName *message,
                    __KrData *&r_data) {
  r_data = nullptr;
  // Datagrams are not requested one by one: the call sets who receives them from now on. Without a
  // message the earlier one stays, but the target still changes. r_data stays null.
  if (datagram) {
    if (message != nullptr) callback_message.reset(KrValueRetain(message));
    target.setObject(context.getObject());
    return;
  }
  if (listening) {
    context.setTheResultToCString("can't read from this socket");
    return;
  }
  KrSocketReadRequest *request = new (std::nothrow) KrSocketReadRequest;
  if (request == nullptr) {
    context.setTheResultToCString("Out of memory");
    return;
  }
  request->size = size;
  if (delimiter != nullptr) {
    request->has_delimiter = true;
    request->delimiter = *delimiter;
  }
  request->deadline = KrSystemGetCurrentTime() + KrSocketTimeout;
  request->target.setObject(context.getObject());
  if (message != nullptr) request->message.reset(KrValueRetain(message));
  pending_reads.push_back(request);
  updateEventMask();
  // Only a reservation: the buffer grows with what arrives, so a large count
  // from the script reserves no more than this.
  if (delimiter == nullptr) GrowBuffer(input, input.size() + std::min<uint32_t>(size, kMaxReservation));
  if (message != nullptr) {
    read_poke = true;
    deliverReads();
    context.setTheResultToEmpty();
    return;
  }
  // The blocking form. Bytes the system already holds are fetched before the first wait, so a read
  // that can be met now does not sleep.
  waiting = true;
  onReadable();
  const char *stop = nullptr;
  if (KrTheScreen != nullptr && KrTheScreen->wait(0, false, false)) stop = "interrupted";
  while (stop == nullptr) {
    bool eof = false;
    // Completion is tested before error, end and time-out, so bytes that already satisfy the read
    // win over all three. Only the request at the front may take bytes, which keeps the stream in
    // the order of the reads.
    if (pending_reads.front() == request && isReadComplete(eof)) {
      if (eof) context.setTheResultToCString("eof");
      const bool taken = TakeBytes(*this, request->size, r_data);
      if (!taken) KrErrorReset();
      pending_reads.pop_front();
      delete request;
      waiting = false;
      return;
    }
    if (has_error) {
      stop = error_text.c_str();
    } else if (handle == 0) {
      stop = "eof";
    } else if (KrSystemGetCurrentTime() > request->deadline) {
      stop = "timeout";
    } else {
      KrSoundPoll();
      if (KrTheScreen == nullptr || KrTheScreen->wait(kWaitStep, false, true)) stop = "interrupted";
    }
  }
  // On failure r_data stays null and the bytes received so far remain in the input for a later
  // read. The request is searched for because earlier reads may stand before it.
  context.setTheResultToCString(stop);
  pending_reads.erase(std::find(pending_reads.begin(), pending_reads.end(), request));
  delete request;
  waiting = false;
}

void KrSocket::write(const std::string &data, KrObject *requester, __KrName *message) {
  KrObjectHandle requester_handle(requester);
  if (datagram) {
    KrIPv4SocketAddress to;
    const uint32_t length = static_cast<uint32_t>(data.size());
    // A datagram goes out in one call and is never queued. A shared peer uses its listener's
    // handle, so the destination has to be given each time from its name; other sockets use plain
    // send.
    const int64_t sent = handle == 0 ? -1
                         : shared    ? (PeerAddress(name.get(), to)
                                            ? KrTheSocketPlatform->sendTo(handle, data.data(), length, to)
                                            : -1)
                                     : KrTheSocketPlatform->send(handle, data.data(), length);
    if (sent < 0) {
      KrSystemSetResult("error sending datagram");
      return;
    }
    if (message != nullptr) KrSocketQueueMessage(requester_handle, message, {KrSocketNameValue(*this)});
    activity = true;
    return;
  }
  KrSocketWriteRequest *request = new (std::nothrow) KrSocketWriteRequest;
  if (request == nullptr) {
    KrSystemSetResult("Out of memory");
    return;
  }
  request->deadline = KrSystemGetCurrentTime() + KrSocketTimeout;
  request->target = requester_handle;
  if (message != nullptr) request->message.reset(KrValueRetain(message));
  // The request keeps its own copy, as sending may go on long after the caller's string is gone.
  request->data = data;
  request->secure = secure;
  pending_writes.push_back(request);
  updateEventMask();
  if (message != nullptr) {
    // Before the connection stands, the request only waits; the first onWritable marks the socket
    // connected and sends it.
    if (connected) onWritable();
    return;
  }
  waiting = true;
  if (connected) onWritable();
  const char *stop = nullptr;
  for (;;) {
    // Done means fully written and at the front. onWritable never removes a request without a
    // message, so the pointer stays good here and this function retires it.
    const auto first = std::find(pending_writes.begin(), pending_writes.end(), request);
    if (has_error) {
      stop = error_text.c_str();
    } else if (handle == 0) {
      stop = "socket closed";
    } else if (KrSystemGetCurrentTime() > request->deadline) {
      stop = "timeout";
    } else if (first == pending_writes.begin() && request->written == request->data.size()) {
      break;
    } else {
      KrSoundPoll();
      if (KrTheScreen == nullptr || KrTheScreen->wait(kWaitStep, false, true)) stop = "interrupted";
    }
    if (stop != nullptr) break;
  }
  if (stop != nullptr) KrSystemSetResult(stop);
  // Looked up again because the queue may have changed during the waits; the request is deleted
  // only if it is still listed.
  const auto pending = std::find(pending_writes.begin(), pending_writes.end(), request);
  if (pending != pending_writes.end()) {
    pending_writes.erase(pending);
    delete request;
  }
  waiting = false;
  // What the blocking write held back may be due now.
  if (closing && pending_writes.empty() && handle != 0) onWritable();
}

void KrSocket::onWritable() {
  // The first writable event after a connect reports the opening. The message is then cleared,
  // which also frees the field for a later use.
  if (!connected && callback_message && target.isValid()) {
    KrSocketQueueMessage(target, callback_message.get(), {KrSocketNameValue(*this)});
    activity = true;
    callback_message.reset();
  }
  connected = true;
  while (!pending_writes.empty() && handle != 0) {
    KrSocketWriteRequest *request = pending_writes.front();
    // An empty request skips the send and completes directly. Otherwise sending resumes at
    // written: with 4 of 10 bytes gone, the next call offers the 6 from offset 4.
    if (request->written < request->data.size()) {
      KrSocketErrorNumber = 0;
      const int64_t sent = send(reinterpret_cast<const uint8_t *>(request->data.data()) + request->written,
                                static_cast<uint32_t>(request->data.size() - request->written), request->secure);
      if (sent < 0) {
        if ((!request->secure && KrTheSocketPlatform->lastErrorIsTransient()) ||
            KrSocketErrorNumber == kErrorTryAgain)
          return;
        if (request->secure)
          SetTlsErrorText(*this);
        else
          SetSystemErrorText(*this, KrTheSocketPlatform->lastError());
        closeAndNotify();
        return;
      }
      request->written += static_cast<uint32_t>(sent);
      request->deadline = KrSystemGetCurrentTime() + KrSocketTimeout;
    }
    // An unfinished request waits for the next writable event. A finished one without a message
    // belongs to a blocking write, which removes it itself; nothing behind it is sent until then.
    if (request->written < request->data.size() || !request->message) return;
    pending_writes.pop_front();
    KrSocketQueueMessage(request->target, request->message.get(), {KrSocketNameValue(*this)});
    activity = true;
    delete request;
  }
  // A close put off until the queue drained happens now. Raising waiting makes deliverReads return
  // at once should it be reached during the close.
  if (closing && pending_writes.empty() && handle != 0) {
    waiting = true;
    closeAndNotify();
    waiting = false;
  }
}
