// The socket platform over WinSock. Each socket's readiness events go to
// the socket window as messages once it exists, so that the screen's
// message pump serves them; without it they are registered on one event
// object, on which the poll sleeps beside the notification queue's wake
// event (when it has one), and select then says which sockets are ready.
#define NOMINMAX
// Has to stand before winsock2.h, which sizes the array inside fd_set by it; defined later, the
// sets would hold WinSock's default of 64 sockets while Select below went by 1024.
#define FD_SETSIZE 1024
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <cstring>

#include "engine/exec/net-sockets-private.h"
#include "engine/runtime/notify.h"
#include "engine/win32/sockets-win32.h"

namespace {

// One event for all sockets, made by RegisterEvents on the first registration without a window.
// WSA_INVALID_EVENT means that there is none yet, and Sleep and Wait then do without it.
WSAEVENT g_socket_event = WSA_INVALID_EVENT;

SOCKET Socket(KrSocketHandle handle) { return static_cast<SOCKET>(handle); }

SOCKADDR_IN SystemAddress(const KrIPv4SocketAddress &address) {
  return KrSocketSystemAddress<SOCKADDR_IN>(address, AF_INET);
}

KrIPv4SocketAddress EngineAddress(const SOCKADDR_IN &in) { return KrSocketEngineAddress(in); }

// The engine's mark for "no socket" is 0, whereas WinSock's is INVALID_SOCKET, so the failure is
// translated here and again in Accept.
KrSocketHandle Create(bool datagram) {
  const SOCKET socket_handle = socket(AF_INET, datagram ? SOCK_DGRAM : SOCK_STREAM, 0);
  return socket_handle == INVALID_SOCKET ? 0 : static_cast<KrSocketHandle>(socket_handle);
}

void Close(KrSocketHandle handle) { closesocket(Socket(handle)); }

// The connect, accept and receive calls below count on this: on a blocking socket they could hold
// up the thread that runs the poll.
bool SetNonBlocking(KrSocketHandle handle) {
  u_long on = 1;
  return ioctlsocket(Socket(handle), FIONBIO, &on) == 0;
}

bool SetOption(KrSocketHandle handle, int option, BOOL value) {
  return setsockopt(Socket(handle), SOL_SOCKET, option, reinterpret_cast<const char *>(&value), sizeof value) == 0;
}

bool SetBroadcast(KrSocketHandle handle, bool allow) { return SetOption(handle, SO_BROADCAST, allow ? TRUE : FALSE); }
bool SetReuseAddress(KrSocketHandle handle) { return SetOption(handle, SO_REUSEADDR, TRUE); }

bool Bind(KrSocketHandle handle, const KrIPv4SocketAddress &address) {
  const SOCKADDR_IN in = SystemAddress(address);
  return bind(Socket(handle), reinterpret_cast<const SOCKADDR *>(&in), sizeof in) == 0;
}

bool Listen(KrSocketHandle handle) { return listen(Socket(handle), SOMAXCONN) == 0; }

// True means connected or still connecting. A non-blocking connect normally fails with
// WSAEWOULDBLOCK, and its outcome comes later as a connect event, as writability or in the error
// set.
bool Connect(KrSocketHandle handle, const KrIPv4SocketAddress &address) {
  const SOCKADDR_IN in = SystemAddress(address);
  if (connect(Socket(handle), reinterpret_cast<const SOCKADDR *>(&in), sizeof in) == 0) return true;
  const int error = WSAGetLastError();
  return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS || error == WSAEINTR;
}

// Gives 0 both when no connection is waiting and when accept fails; r_peer is written only on
// success.
KrSocketHandle Accept(KrSocketHandle handle, KrIPv4SocketAddress &r_peer) {
  SOCKADDR_IN in = {};
  int length = sizeof in;
  const SOCKET accepted = accept(Socket(handle), reinterpret_cast<SOCKADDR *>(&in), &length);
  if (accepted == INVALID_SOCKET) return 0;
  r_peer = EngineAddress(in);
  return static_cast<KrSocketHandle>(accepted);
}

// getsockname and getpeername take the same arguments, so one body serves both and the table below
// picks the function. The family is checked because the conversion copies the fields of an IPv4
// address.
template <auto kGetName>
bool AddressOf(KrSocketHandle handle, KrIPv4SocketAddress &r_address) {
  SOCKADDR_IN in = {};
  int length = sizeof in;
  if (kGetName(Socket(handle), reinterpret_cast<SOCKADDR *>(&in), &length) != 0 || in.sin_family != AF_INET)
    return false;
  r_address = EngineAddress(in);
  return true;
}

// Passes on WinSock's answer: a byte count, 0 when the peer of a stream has closed its side, or -1
// with the reason in LastError.
int64_t Receive(KrSocketHandle handle, void *buffer, uint32_t size) {
  return recv(Socket(handle), static_cast<char *>(buffer), static_cast<int>(size), 0);
}

int64_t ReceiveFrom(KrSocketHandle handle, void *buffer, uint32_t size, KrIPv4SocketAddress &r_from) {
  SOCKADDR_IN in = {};
  int length = sizeof in;
  const int got =
      recvfrom(Socket(handle), static_cast<char *>(buffer), static_cast<int>(size), 0,
               reinterpret_cast<SOCKADDR *>(&in), &length);
  // A datagram of length 0 is a valid one and has a sender too, hence >= and not >. After a
  // failure r_from keeps its old content.
  if (got >= 0) r_from = EngineAddress(in);
  return got;
}

int64_t Send(KrSocketHandle handle, const void *bytes, uint32_t length) {
  return send(Socket(handle), static_cast<const char *>(bytes), static_cast<int>(length), 0);
}

int64_t SendTo(KrSocketHandle handle, const void *bytes, uint32_t length, const KrIPv4SocketAddress &to) {
  const SOCKADDR_IN in = SystemAddress(to);
  return sendto(Socket(handle), static_cast<const char *>(bytes), static_cast<int>(length), 0,
                reinterpret_cast<const SOCKADDR *>(&in), sizeof in);
}

// A failed query counts as nothing to read, so 0 is no proof that the socket is still good.
uint32_t Available(KrSocketHandle handle) {
  u_long count = 0;
  if (ioctlsocket(Socket(handle), FIONREAD, &count) != 0) return 0;
  return static_cast<uint32_t>(count);
}

// Each registration replaces the socket's previous one, so the caller must pass the full set of
// events it wants and not just a new one. Asking for read and close gives FD_READ | FD_CLOSE and
// thereby drops an earlier FD_WRITE.
bool RegisterEvents(KrSocketHandle handle, uint32_t events) {
  long mask = 0;
  if ((events & kKrSocketEventRead) != 0) mask |= FD_READ;
  if ((events & kKrSocketEventWrite) != 0) mask |= FD_WRITE;
  if ((events & kKrSocketEventAccept) != 0) mask |= FD_ACCEPT;
  if ((events & kKrSocketEventConnect) != 0) mask |= FD_CONNECT;
  if ((events & kKrSocketEventClose) != 0) mask |= FD_CLOSE;
  if (KrSocketWindow != nullptr)
    return WSAAsyncSelect(Socket(handle), static_cast<HWND>(KrSocketWindow), kKrSocketMessage, mask) == 0;
  // Reached only while there is no socket window. If the event cannot be made the registration
  // fails, and the next call tries again.
  if (g_socket_event == WSA_INVALID_EVENT) g_socket_event = WSACreateEvent();
  if (g_socket_event == WSA_INVALID_EVENT) return false;
  return WSAEventSelect(Socket(handle), g_socket_event, mask) == 0;
}

int32_t LastError() { return WSAGetLastError(); }

bool LastErrorIsTransient() {
  // These errors mean "try again later" and not that the socket is broken. It must be asked
  // straight after the failing call, since another WinSock call may change the thread's last
  // error.
  const int error = WSAGetLastError();
  return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS || error == WSAEINTR || error == WSAENOTCONN;
}

// Sleeps until a socket event, a notification or the time-out, whichever
// comes first.
void Sleep(double timeout) {
  HANDLE handles[2];
  DWORD count = 0;
  // The handles that exist are packed from the front, because the wait looks at the first count
  // entries and would fail on an invalid one.
  if (g_socket_event != WSA_INVALID_EVENT) handles[count++] = g_socket_event;
  if (HANDLE wake = static_cast<HANDLE>(KrNotifyWin32WakeEvent())) handles[count++] = wake;
  // Fractions of a millisecond are cut off: 0.05 becomes 50, and 0.0004 becomes 0, which does not
  // sleep at all.
  const DWORD milliseconds = static_cast<DWORD>(timeout * 1000.0);
  // WaitForMultipleObjects needs at least one handle, so with none it is a plain sleep; the
  // leading :: picks the system's Sleep over this function. Which handle ended the wait is not
  // reported, as Wait finds that out with its second look.
  if (count == 0)
    ::Sleep(milliseconds);
  else
    WaitForMultipleObjects(count, handles, FALSE, milliseconds);
}

bool Select(KrSocketPollEntry *entries, uint32_t count, bool &r_ready) {
  fd_set read_set, write_set, error_set;
  FD_ZERO(&read_set);
  FD_ZERO(&write_set);
  FD_ZERO(&error_set);
  // Sockets beyond the set size are not asked about, and the loop after select marks them as not
  // ready. Every socket asked about goes into the error set, where WinSock reports a connect that
  // failed.
  for (uint32_t index = 0; index < count && index < FD_SETSIZE; ++index) {
    const SOCKET handle = Socket(entries[index].handle);
    if (entries[index].want_read) FD_SET(handle, &read_set);
    if (entries[index].want_write) FD_SET(handle, &write_set);
    FD_SET(handle, &error_set);
  }
  timeval zero = {0, 0};
  // WinSock ignores the first argument. The zero time makes this a look that returns at once; the
  // waiting is done in Sleep.
  const int answer = select(0, &read_set, &write_set, &error_set, &zero);
  if (answer == SOCKET_ERROR) return false;
  r_ready = answer > 0;
  for (uint32_t index = 0; index < count; ++index) {
    const SOCKET handle = Socket(entries[index].handle);
    entries[index].readable = index < FD_SETSIZE && FD_ISSET(handle, &read_set);
    entries[index].writable = index < FD_SETSIZE && FD_ISSET(handle, &write_set);
    entries[index].failed = index < FD_SETSIZE && FD_ISSET(handle, &error_set);
  }
  return true;
}

// A look without waiting, then, when nothing is ready, the sleep and a
// second look. The event is reset before the first look, so that readiness
// that comes after it wakes the sleep.
bool Wait(KrSocketPollEntry *entries, uint32_t count, double timeout) {
  // The event is a manual-reset one: left set, it would make each later sleep return immediately.
  if (g_socket_event != WSA_INVALID_EVENT) WSAResetEvent(g_socket_event);
  bool ready = false;
  // WinSock's select fails when all its sets are empty, so it is skipped when there are no sockets
  // and the call becomes a plain sleep.
  if (count > 0 && !Select(entries, count, ready)) return false;
  if (ready || timeout <= 0) return true;
  Sleep(timeout);
  // The result tells whether the looks worked, not whether a socket is ready; the caller reads
  // readiness from the entries. It is true after a time-out as well.
  return count == 0 || Select(entries, count, ready);
}

// Filled by position, so the order must follow the members of KrSocketPlatform. The two AddressOf
// entries have the same type, and swapping them would compile yet exchange the local and the peer
// address.
const KrSocketPlatform kWin32SocketPlatform = {
    Create,  Close,       SetNonBlocking, SetBroadcast,      SetReuseAddress, Bind,
    Listen,  Connect,     Accept,         AddressOf<getsockname>, AddressOf<getpeername>,
    Receive, ReceiveFrom, Send,           SendTo,            Available,       RegisterEvents,
    LastError, LastErrorIsTransient, Wait,
};

}  // namespace

void KrSocketsInstallWin32() { KrTheSocketPlatform = &kWin32SocketPlatform; }
