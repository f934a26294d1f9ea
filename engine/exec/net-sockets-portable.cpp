// The socket platform over the C library: BSD sockets and poll. Native
// builds and tests use it; the Windows side installs its own at start-up.
// A handle is the descriptor plus one, so that 0 stays "no socket".
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/exec/net-sockets-private.h"
#include "engine/runtime/wiring.h"

namespace {

// Handle 4 is descriptor 3. Handle 0 gives -1, which the system calls refuse.
int Descriptor(KrSocketHandle handle) { return static_cast<int>(handle) - 1; }

sockaddr_in SystemAddress(const KrIPv4SocketAddress &address) {
  return KrSocketSystemAddress<sockaddr_in>(address, AF_INET);
}

KrIPv4SocketAddress EngineAddress(const sockaddr_in &in) { return KrSocketEngineAddress(in); }

// Descriptor 0 is a valid answer and becomes handle 1. SOCK_CLOEXEC keeps programs started with
// exec from inheriting the socket.
KrSocketHandle Create(bool datagram) {
  const int fd = socket(AF_INET, (datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
  return fd < 0 ? 0 : static_cast<KrSocketHandle>(fd) + 1;
}

void Close(KrSocketHandle handle) { ::close(Descriptor(handle)); }

bool SetNonBlocking(KrSocketHandle handle) {
  // The present flags are read first so that only O_NONBLOCK is added and the others survive.
  const int flags = fcntl(Descriptor(handle), F_GETFL);
  return flags >= 0 && fcntl(Descriptor(handle), F_SETFL, flags | O_NONBLOCK) == 0;
}

bool SetOption(KrSocketHandle handle, int option, int value) {
  return setsockopt(Descriptor(handle), SOL_SOCKET, option, &value, sizeof value) == 0;
}

bool SetBroadcast(KrSocketHandle handle, bool allow) { return SetOption(handle, SO_BROADCAST, allow ? 1 : 0); }
bool SetReuseAddress(KrSocketHandle handle) { return SetOption(handle, SO_REUSEADDR, 1); }

bool Bind(KrSocketHandle handle, const KrIPv4SocketAddress &address) {
  const sockaddr_in in = SystemAddress(address);
  return bind(Descriptor(handle), reinterpret_cast<const sockaddr *>(&in), sizeof in) == 0;
}

bool Listen(KrSocketHandle handle) { return listen(Descriptor(handle), SOMAXCONN) == 0; }

// True means connected or under way. A non-blocking connect normally answers EINPROGRESS, and one
// interrupted by a signal carries on by itself; the outcome shows later through Wait.
bool Connect(KrSocketHandle handle, const KrIPv4SocketAddress &address) {
  const sockaddr_in in = SystemAddress(address);
  return connect(Descriptor(handle), reinterpret_cast<const sockaddr *>(&in), sizeof in) == 0 ||
         errno == EINPROGRESS || errno == EINTR || errno == EWOULDBLOCK;
}

KrSocketHandle Accept(KrSocketHandle handle, KrIPv4SocketAddress &r_peer) {
  sockaddr_in in = {};
  socklen_t length = sizeof in;
  // Only close-on-exec is asked for, so the accepted socket still needs its own SetNonBlocking. On
  // 0, errno tells whether there was just nobody waiting.
  const int fd = accept4(Descriptor(handle), reinterpret_cast<sockaddr *>(&in), &length, SOCK_CLOEXEC);
  if (fd < 0) return 0;
  r_peer = EngineAddress(in);
  return static_cast<KrSocketHandle>(fd) + 1;
}

// One body for the local and the remote address: getsockname and getpeername share a signature and
// are put in by the table below. r_address is left alone on failure.
template <auto kGetName>
bool AddressOf(KrSocketHandle handle, KrIPv4SocketAddress &r_address) {
  sockaddr_in in = {};
  socklen_t length = sizeof in;
  if (kGetName(Descriptor(handle), reinterpret_cast<sockaddr *>(&in), &length) != 0 || in.sin_family != AF_INET)
    return false;
  r_address = EngineAddress(in);
  return true;
}

int64_t Receive(KrSocketHandle handle, void *buffer, uint32_t size) {
  // Gives 0 when the peer has ended the stream and -1 on failure, with errno left for
  // LastErrorIsTransient.
  return recv(Descriptor(handle), buffer, size, 0);
}

int64_t ReceiveFrom(KrSocketHandle handle, void *buffer, uint32_t size, KrIPv4SocketAddress &r_from) {
  sockaddr_in in = {};
  socklen_t length = sizeof in;
  const ssize_t got = recvfrom(Descriptor(handle), buffer, size, 0, reinterpret_cast<sockaddr *>(&in), &length);
  // The sender is filled in only on success; 0 is a success here, an empty datagram.
  if (got >= 0) r_from = EngineAddress(in);
  return got;
}

int64_t Send(KrSocketHandle handle, const void *bytes, uint32_t length) {
  // Without MSG_NOSIGNAL, sending to a peer that has closed would raise SIGPIPE, which by default
  // ends the process. With it the call fails with EPIPE.
  return send(Descriptor(handle), bytes, length, MSG_NOSIGNAL);
}

int64_t SendTo(KrSocketHandle handle, const void *bytes, uint32_t length, const KrIPv4SocketAddress &to) {
  const sockaddr_in in = SystemAddress(to);
  return sendto(Descriptor(handle), bytes, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr *>(&in), sizeof in);
}

// A failed query reads as 0; callers raise that to 1 and let the receive itself show the error.
uint32_t Available(KrSocketHandle handle) {
  int count = 0;
  if (ioctl(Descriptor(handle), FIONREAD, &count) != 0 || count < 0) return 0;
  return static_cast<uint32_t>(count);
}

// Nothing to register, as poll is told the wanted events afresh in every Wait.
bool RegisterEvents(KrSocketHandle, uint32_t) { return true; }

// Meaningful only directly after the failed call, before another one overwrites errno.
int32_t LastError() { return errno; }

bool LastErrorIsTransient() {
  // ENOTCONN is included so that a transfer tried while the connection is still being made is
  // repeated later instead of closing the socket.
  return errno == EWOULDBLOCK || errno == EAGAIN || errno == EINPROGRESS || errno == EINTR || errno == ENOTCONN;
}

// Entries and poll records share their index. The time-out is in seconds and is cut to whole
// milliseconds: 0.25 becomes 250, 0.0005 becomes 0.
bool Wait(KrSocketPollEntry *entries, uint32_t count, double timeout) {
  std::vector<pollfd> fds(count);
  for (uint32_t index = 0; index < count; ++index) {
    fds[index].fd = Descriptor(entries[index].handle);
    fds[index].events =
        static_cast<short>((entries[index].want_read ? POLLIN : 0) | (entries[index].want_write ? POLLOUT : 0));
  }
  const int answer = poll(fds.data(), count, static_cast<int>(timeout * 1000.0));
  // A signal is no failure: the call answers true with every flag cleared, because the records are
  // read only when poll reports events.
  if (answer < 0 && errno != EINTR) return false;
  for (uint32_t index = 0; index < count; ++index) {
    const short events = answer > 0 ? fds[index].revents : 0;
    // A peer that hung up shows as readable: the read finds the end.
    entries[index].readable = entries[index].want_read && (events & (POLLIN | POLLHUP)) != 0;
    entries[index].writable = entries[index].want_write && (events & POLLOUT) != 0;
    // The system reports these two whether asked for or not, so an entry that wants neither
    // reading nor writing can still fail.
    entries[index].failed = (events & (POLLERR | POLLNVAL)) != 0;
  }
  return true;
}

}  // namespace

// Filled by position, so the order must follow the members of KrSocketPlatform. Several entries
// share a type, such as the two AddressOf forms, and swapping them would still compile.
const KrSocketPlatform kKrPortableSocketPlatform = {
    Create,  Close,       SetNonBlocking, SetBroadcast,      SetReuseAddress, Bind,
    Listen,  Connect,     Accept,         AddressOf<getsockname>, AddressOf<getpeername>,
    Receive, ReceiveFrom, Send,           SendTo,            Available,       RegisterEvents,
    LastError, LastErrorIsTransient, Wait,
};

// Socket code calls through this pointer. Handles mean something only to the platform that made
// them, so a replacement belongs before the first socket is opened.
const KrSocketPlatform *KrTheSocketPlatform = &kKrPortableSocketPlatform;
KR_WIRING_SLOT(KrTheSocketPlatform);
