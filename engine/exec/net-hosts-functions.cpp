// The host functions of scripts (hostName, hostAddressToName,
// hostNameToAddress, dnsServers), the local addresses, and the
// "defaultnetworkinterface" and "networkinterfaces" properties.
#include <cstring>
#include <string>

#include "engine/exec/net-hosts.h"
#include "engine/exec/regex.h"
#include "engine/objects/object-handle.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-errors.h"

namespace {

// Answers the scripts' questions about hosts and local addresses, and keeps the default network
// interface setting. Lookups go through the resolver, whose completions here gather addresses into
// a newline-separated list, either while the evaluator waits or later for a message. A lookup that
// finds nothing still succeeds with an empty string and leaves its reason in the result, while
// false means refused access or a value that could not be made. Strings handed out carry a
// reference that belongs to the caller.
constexpr const char *kInvalidHostAddress = "invalid host address";

// Retained even though the string is shared, because the caller releases every answer alike.
bool EmptyAnswer(__KrString *&r_text) {
  r_text = KrValueRetain(kKrEmptyString);
  return true;
}

bool ListToString(__KrList *list, __KrString *&r_text) { return KrListCopyAsString(list, r_text); }

// The adapters' addresses as they are listed; an address that cannot be
// added fails the whole list rather than leaving it short.
struct AddressSink {
  // Borrowed from the function that runs the listing, which outlives the walk.
  __KrList *list;
  bool failed = false;
};

void AppendAddress(void *sink, const char *address) {
  AddressSink &addresses = *static_cast<AddressSink *>(sink);
  // The platform's walk cannot be stopped from here, so after one failure the remaining addresses
  // are passed over.
  if (!addresses.failed &&
      !KrListAppendNativeChars(addresses.list, address, static_cast<uint32_t>(std::strlen(address))))
    addresses.failed = true;
}

// Adds the dotted text of each address found to the list.
bool AppendDotted(__KrList *list, bool success, const void *address, uint32_t length) {
  // A failed lookup completes with a null address and length zero, so there is nothing to format.
  if (!success) return false;
  KrAutoValue<__KrString> text;
  // Passing false for the name lookup gives numeric text directly on this thread, with no second
  // request started inside a completion.
  if (!KrNetworkAddressToString(address, length, false, text.out()) || !KrListAppend(list, text.get())) {
    // One bad address is dropped with its error so that the others still reach the list; both
    // completions ignore this return value.
    KrErrorReset();
    return false;
  }
  return true;
}

// Completion of the waiting lookup. Returning true asks for the next address, so the list ends up
// with all of them in the resolver's order.
bool AppendToList(void *context, bool success, bool, const void *address, uint32_t length) {
  AppendDotted(static_cast<__KrList *>(context), success, address, length);
  return true;
}

// hostNameToAddress with a message: what the answer needs once it comes.
struct AddressMessage {
  // The record holds its own references because the evaluator's locals are released before the
  // answer comes. The object is kept by handle and checked for null then.
  KrObjectHandle object;
  KrAutoValue<__KrString> host;
  KrAutoValue<__KrName> message;
  KrAutoValue<__KrList> list;
};

// Runs on the main thread once for each address and sends a single message at the last one. With
// two addresses, the first call only appends, and the second appends, sends both lines and frees
// the record. A failed lookup is one call with is_last set, so the message still goes out, with an
// empty list.
bool QueueAddressMessage(void *context, bool success, bool is_last, const void *address, uint32_t length) {
  AddressMessage *record = static_cast<AddressMessage *>(context);
  AppendDotted(record->list.get(), success, address, length);
  if (!is_last) return true;
  KrObject *object = record->object.getObject();
  KrAutoValue<__KrString> addresses;
  if (object != nullptr && ListToString(record->list.get(), addresses.out()))
    KrTheScreen->addMessage(object, record->message.get(), record->host.get(), addresses.get(), true);
  KrErrorReset();
  delete record;
  // The record is gone, so the resolver must not call again with this context.
  return false;
}

// The host part of the text as 8-bit text for the resolver.
bool HostName(__KrString *text, __KrString *&r_host, std::string &r_name) {
  if (!KrNetworkHostOfName(text, r_host)) return false;
  char *chars = nullptr;
  uint32_t count;
  if (!KrStringConvertToNative(r_host, chars, count)) return false;
  // Copied with its count, not as a C string, so that a zero byte survives to be found by the
  // check below.
  r_name.assign(chars, count);
  KrMemoryDeallocate(chars);
  // A zero byte inside would have the system look up a shorter name.
  return r_name.find('\0') == std::string::npos;
}

struct FirstActive {
  // Empty means that no interface has been taken yet.
  std::string address;
};

void TakeFirstActive(void *sink, bool up, bool loopback, const char *address) {
  FirstActive *first = static_cast<FirstActive *>(sink);
  // With a loopback, then an interface that is down, then two that are up, the third entry is kept
  // and the fourth ignored.
  if (first->address.empty() && up && !loopback) first->address = address;
}

}  // namespace

bool KrNetworkLocalIPv4Address(__KrString *&r_address) {
  FirstActive first;
  // No usable interface is not an error: the address is cleared and the caller gets an empty
  // string.
  if (!KrSocketsStartup() || !KrTheNetworkPlatform->listInterfaces(TakeFirstActive, &first)) first.address.clear();
  return KrStringCreateWithNativeChars(first.address.data(), static_cast<uint32_t>(first.address.size()), r_address);
}

bool KrNetworkListInterfaceAddresses(__KrString *&r_list) {
  KrAutoValue<__KrList> list;
  if (!KrListCreateMutable('\n', list.out())) return false;
  AddressSink sink{list.get()};
  // A listing the platform cannot give is an empty answer, but an address that could not be stored
  // is a failure.
  if (!KrTheNetworkPlatform->listAdapterAddresses(AppendAddress, &sink)) return EmptyAnswer(r_list);
  if (sink.failed) return false;
  return ListToString(list.get(), r_list);
}

bool KrNetworkEvalHostName(__KrString *&r_name) {
  // One byte more than the platform is offered, zeroed, so the length count below always finds an
  // end.
  char name[65] = {};
  if (!KrSocketsStartup() || !KrTheNetworkPlatform->getHostName(name, 64)) return EmptyAnswer(r_name);
  return KrStringCreateWithNativeChars(name, static_cast<uint32_t>(std::strlen(name)), r_name);
}

bool KrNetworkEvalHostAddressToName(KrExecContext &context, __KrString *address, __KrString *&r_name) {
  if (!context.ensureNetworkAccess()) return false;
  if (!KrSocketsStartup()) return EmptyAnswer(r_name);
  KrAutoValue<__KrString> host, name;
  KrIPv4SocketAddress resolved;
  if (!KrNetworkHostOfName(address, host.out())) return false;
  // Two waits in a row: the null completion makes the first lookup block until an address is
  // known, then that address is looked up backwards for its name.
  if (!KrNetworkResolveSocketAddress(host.get(), resolved, nullptr, nullptr) ||
      !KrNetworkAddressToString(&resolved, sizeof resolved, true, name.out())) {
    context.setTheResultToCString(kInvalidHostAddress);
    return EmptyAnswer(r_name);
  }
  context.setTheResultToEmpty();
  r_name = name.take();
  return true;
}

bool KrNetworkEvalHostNameToAddress(KrExecContext &context, __KrString *host, __KrName *message,
                                    __KrString *&r_addresses) {
  // A host that the mode allows passes even where the network is otherwise barred. The answer of
  // ensureNetworkAccess is ignored because the refusal is already decided.
  if (!KrSecurityAllowsNetwork() && !KrModeAllowsRestrictedUrl(host)) {
    context.ensureNetworkAccess();
    return false;
  }
  if (!KrSocketsStartup()) return EmptyAnswer(r_addresses);
  KrAutoValue<__KrString> host_part;
  std::string name;
  KrAutoValue<__KrList> list;
  if (!KrListCreateMutable('\n', list.out())) return false;
  bool resolved = false;
  // An empty message name counts as none, so the call then waits for the addresses.
  const bool with_message = message != nullptr && !KrStringIsEmpty(KrNameGetString(message));
  if (HostName(host, host_part.out(), name)) {
    if (!with_message) {
      // The list can be lent without a reference, since this call returns only after the
      // completion has run.
      resolved = KrNetworkResolveHost(name.c_str(), nullptr, kKrSocketTypeStream, true, AppendToList, list.get());
    } else {
      AddressMessage *record = new AddressMessage;
      record->object.setObject(context.getObject());
      // The text as the script gave it, with any port and identifier, goes back with the message.
      record->host.reset(KrValueRetain(host));
      record->message.reset(KrValueRetain(message));
      record->list.reset(KrValueRetain(list.get()));
      // True here says only that the worker has started, not that the name exists. The request
      // copies the name, so the local string may go.
      resolved = KrNetworkResolveHost(name.c_str(), nullptr, kKrSocketTypeStream, false, QueueAddressMessage, record);
      // Without a worker the completion never runs, so the record is still ours to free.
      if (!resolved) delete record;
    }
  }
  // Also reached when the host text could not be converted, or when a waiting lookup found no
  // address.
  if (!resolved) {
    context.setTheResultToCString(kInvalidHostAddress);
    return EmptyAnswer(r_addresses);
  }
  context.setTheResultToEmpty();
  if (with_message) return EmptyAnswer(r_addresses);
  return ListToString(list.get(), r_addresses);
}

bool KrNetworkEvalDnsServers(KrExecContext &context, __KrString *&r_servers) {
  if (!context.ensureNetworkAccess()) return false;
  KrAutoValue<__KrProperList> servers;
  if (!KrSystemGetDnsServers(servers.out())) return EmptyAnswer(r_servers);
  KrAutoValue<__KrList> list;
  if (!KrListCreateMutable('\n', list.out())) return false;
  uintptr_t cursor = 0;
  __KrValue *server;
  while (KrProperListIterate(servers.get(), cursor, server))
    if (!KrListAppend(list.get(), server)) return false;
  return ListToString(list.get(), r_servers);
}

void KrNetworkGetDefaultNetworkInterface(KrExecContext &, __KrString *&r_value) {
  // The setting is null until one is stored, and reads as empty then.
  r_value = KrValueRetain(KrDefaultNetworkInterface != nullptr ? KrDefaultNetworkInterface : kKrEmptyString);
}

void KrNetworkSetDefaultNetworkInterface(KrExecContext &context, __KrString *value) {
  // An empty value skips the pattern and so clears the setting.
  if (!KrStringIsEmpty(value)) {
    // Each group takes 0 to 255 in three branches: 250 to 255, 200 to 249, and up to 199. So 249
    // fits the second branch and 256 fits none.
    static const char kDottedAddress[] =
        "\\b(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\."
        "(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b";
    KrAutoValue<__KrString> pattern;
    if (!KrStringCreateWithCString(kDottedAddress, pattern.out())) {
      context.setStatus(kKrExecStatusError);
      return;
    }
    KrRegex *regex = KrRegexCompileCached(pattern.get(), true);
    // A pattern that does not compile counts as no match, and deleting null does nothing.
    const bool matched = regex != nullptr && regex->execute(value, {0, KrStringGetLength(value)});
    delete regex;
    if (!matched) {
      context.throwError(kKrExecErrorDefaultNetworkInterface);
      return;
    }
  }
  // Retained before the old value is released, because both may be the same string and releasing
  // first could free it.
  __KrString *stored = KrValueRetain(value);
  KrValueRelease(KrDefaultNetworkInterface);
  KrDefaultNetworkInterface = stored;
}

void KrNetworkGetNetworkInterfaces(KrExecContext &context, __KrString *&r_value) {
  if (!KrNetworkListInterfaceAddresses(r_value)) context.setStatus(kKrExecStatusError);
}
