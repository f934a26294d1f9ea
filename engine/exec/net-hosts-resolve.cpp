// Name resolution off the main thread. Each request runs the system's lookup
// on a detached worker thread of its own, on its own copies of the input,
// and then queues its completion step for the main thread. A caller either
// waits, running the screen's wait until the step has run, or leaves the
// request to finish by itself; requests are never cancelled.
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "engine/exec/net-hosts.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/notify.h"
#include "engine/runtime/system.h"
#include "engine/runtime/wiring.h"

const KrNetworkPlatform *KrTheNetworkPlatform = &kKrPortableNetworkPlatform;
KR_WIRING_SLOT(KrTheNetworkPlatform);

namespace {

class Request {
 public:
  explicit Request(bool wait) : m_wait(wait) {}
  virtual ~Request() = default;
  Request(const Request &) = delete;
  Request &operator=(const Request &) = delete;

  // On the worker thread.
  virtual void work() = 0;
  // On the main thread: calls the caller's completion.
  virtual void complete() = 0;
  virtual bool succeeded() const = 0;

  // Runs the request; see KrNetworkResolveHost for the answer.
  static bool Start(Request *request);

 private:
  static void Run(void *argument);
  static void Finish(void *argument, bool cancelled);
  // The completion step could not be queued (the queue closed, or memory
  // ran out): a waiter runs it itself; without one nobody is left to hear.
  static void Abandon(Request *request);

  const bool m_wait;
  // Set on the main thread only, once the completion has run.
  bool m_done = false;
  std::atomic<bool> m_abandoned{false};
};

bool Request::Start(Request *request) {
  if ((request->m_wait && !KrTheScreen->hasEventLoop()) || !KrTheNetworkPlatform->startThread(Run, request)) {
    delete request;
    return false;
  }
  if (!request->m_wait) return true;
  while (!request->m_done && !request->m_abandoned.load(std::memory_order_acquire))
    KrTheScreen->wait(KrSocketTimeout, false, true);
  if (!request->m_done) request->complete();
  const bool success = request->succeeded();
  delete request;
  return success;
}

void Request::Run(void *argument) {
  Request *request = static_cast<Request *>(argument);
  request->work();
  // The request may be gone as soon as the push has succeeded.
  if (!KrNotifyPush(Finish, request, false, false)) Abandon(request);
}

void Request::Finish(void *argument, bool cancelled) {
  Request *request = static_cast<Request *>(argument);
  if (cancelled) {
    Abandon(request);
    return;
  }
  request->complete();
  if (request->m_wait)
    request->m_done = true;
  else
    delete request;
}

void Request::Abandon(Request *request) {
  if (!request->m_wait) {
    delete request;
    return;
  }
  request->m_abandoned.store(true, std::memory_order_release);
  KrNotifyWake();
}

class ForwardRequest final : public Request {
 public:
  ForwardRequest(const char *host, const char *service, uint32_t socket_type, bool wait,
                 KrResolveCompletion completion, void *context)
      : Request(wait),
        m_host(host),
        m_has_service(service != nullptr),
        m_service(service != nullptr ? service : ""),
        m_socket_type(socket_type),
        m_completion(completion),
        m_context(context) {}

  void work() override {
    m_success = KrTheNetworkPlatform->getAddresses(m_host.c_str(), m_has_service ? m_service.c_str() : nullptr,
                                                   m_socket_type, Add, this);
  }

  void complete() override {
    if (!m_success || m_addresses.empty()) {
      m_success = false;
      m_completion(m_context, false, true, nullptr, 0);
      return;
    }
    for (size_t index = 0; index < m_addresses.size(); ++index) {
      const bool last = index + 1 == m_addresses.size();
      if (!m_completion(m_context, true, last, &m_addresses[index], sizeof(KrIPv4SocketAddress))) break;
    }
  }

  bool succeeded() const override { return m_success; }

 private:
  static void Add(void *sink, const KrIPv4SocketAddress &address) {
    static_cast<ForwardRequest *>(sink)->m_addresses.push_back(address);
  }

  const std::string m_host;
  const bool m_has_service;
  const std::string m_service;
  const uint32_t m_socket_type;
  const KrResolveCompletion m_completion;
  void *const m_context;
  bool m_success = false;
  std::vector<KrIPv4SocketAddress> m_addresses;
};

// Name texts fit in 64 bytes.
constexpr uint32_t kNameSize = 64;

class ReverseRequest final : public Request {
 public:
  ReverseRequest(const void *address, uint32_t length, bool wait, KrReverseResolveCompletion completion,
                 void *context)
      : Request(wait),
        m_address(static_cast<const uint8_t *>(address), static_cast<const uint8_t *>(address) + length),
        m_completion(completion),
        m_context(context) {}

  void work() override {
    m_success = KrTheNetworkPlatform->getNameInfo(m_address.data(), static_cast<uint32_t>(m_address.size()), false,
                                                  m_name, kNameSize);
  }
  void complete() override { m_completion(m_context, m_success, m_success ? m_name : nullptr); }
  bool succeeded() const override { return m_success; }

 private:
  const std::vector<uint8_t> m_address;
  const KrReverseResolveCompletion m_completion;
  void *const m_context;
  bool m_success = false;
  char m_name[kNameSize] = {};
};

// The completion of a waiting resolution of a socket address: the first
// address's IPv4 number, and no more.
bool CopyFirstAddress(void *context, bool success, bool, const void *address, uint32_t length) {
  if (success && length >= sizeof(KrIPv4SocketAddress)) {
    KrIPv4SocketAddress found;
    std::memcpy(&found, address, sizeof found);
    std::memcpy(static_cast<KrIPv4SocketAddress *>(context)->address, found.address, sizeof found.address);
  }
  return false;
}

void CopyText(void *context, bool success, const char *text) {
  if (success) *static_cast<std::string *>(context) = text;
}

}  // namespace

bool KrSocketsStartup() {
  if (!KrTheNetworkPlatform->startup()) {
    KrSystemSetResult("can't find a usable winsock.dll");
    return false;
  }
  KrSystemSetResult("");
  return true;
}

bool KrNetworkResolveHost(const char *host, const char *service, uint32_t socket_type, bool wait,
                          KrResolveCompletion completion, void *context) {
  return Request::Start(new ForwardRequest(host, service, socket_type, wait, completion, context));
}

bool KrNetworkAddressToText(const void *address, uint32_t length, bool resolve_name, bool wait,
                            KrReverseResolveCompletion completion, void *context) {
  if (!resolve_name) {
    char text[kNameSize] = {};
    const bool success = KrTheNetworkPlatform->getNameInfo(address, length, true, text, kNameSize);
    completion(context, success, success ? text : nullptr);
    return success;
  }
  return Request::Start(new ReverseRequest(address, length, wait, completion, context));
}

bool KrNetworkAddressToString(const void *address, uint32_t length, bool resolve_name, __KrString *&r_text) {
  std::string text;
  if (!KrNetworkAddressToText(address, length, resolve_name, true, CopyText, &text)) return false;
  return KrStringCreateWithNativeChars(text.data(), static_cast<uint32_t>(text.size()), r_text);
}

bool KrNetworkResolveHostPort(__KrString *host, __KrNumber *port, KrIPv4SocketAddress &r_address,
                              KrResolveCompletion completion, void *context) {
  if (host == nullptr || port == nullptr) return false;
  const uint32_t number = KrNumberFetchAsUnsignedInteger(port);
  r_address = {};
  r_address.family = kKrAddressFamilyIPv4;
  // Network byte order whatever the machine's.
  const uint8_t port_bytes[2] = {static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number)};
  std::memcpy(&r_address.port, port_bytes, sizeof port_bytes);
  char *name = nullptr;
  uint32_t count;
  if (!KrStringConvertToNative(host, name, count)) return false;
  // A zero byte inside would have the system look up a shorter name.
  if (std::strlen(name) != count) {
    KrMemoryDeallocate(name);
    return false;
  }
  const bool answer = completion == nullptr
                          ? KrNetworkResolveHost(name, nullptr, kKrSocketTypeStream, true, CopyFirstAddress, &r_address)
                          : KrNetworkResolveHost(name, nullptr, kKrSocketTypeStream, false, completion, context);
  KrMemoryDeallocate(name);
  return answer;
}

bool KrNetworkResolveSocketAddress(__KrString *endpoint, KrIPv4SocketAddress &r_address,
                                   KrResolveCompletion completion, void *context) {
  if (!KrSocketsStartup()) return false;
  uint32_t bar;
  KrAutoValue<__KrString> text;
  if (KrStringFirstIndexOfChar(endpoint, '|', 0, kKrStringOptionCompareExact, bar)) {
    if (!KrStringCopySubstring(endpoint, {0, bar}, text.out())) return false;
  } else {
    text.reset(KrValueRetain(endpoint));
  }
  KrAutoValue<__KrString> host;
  KrAutoValue<__KrNumber> port;
  if (!KrNetworkSplitHostPort(text.get(), host.out(), port.out())) return false;
  if (port.get() == nullptr && !KrNumberCreateWithInteger(80, port.out())) return false;
  return KrNetworkResolveHostPort(host.get(), port.get(), r_address, completion, context);
}

bool KrNetworkResolveToDottedAddress(__KrString *host, __KrString *&r_address) {
  KrIPv4SocketAddress address;
  if (!KrSocketsStartup() || !KrNetworkResolveSocketAddress(host, address, nullptr, nullptr)) return false;
  // Only the host is wanted, so the port goes.
  address.port = 0;
  return KrNetworkAddressToString(&address, sizeof address, false, r_address);
}
