// URLs as targets of commands: the file schemes served here, every other URL
// handed to the scripts as a message to the object whose handler runs.
#include "engine/exec/net-urls.h"

#include <initializer_list>

#include "engine/objects/object.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/system.h"
#include "engine/runtime/url.h"
#include "engine/script/parameter.h"
#include "engine/script/url-access.h"
#include "engine/script/variable.h"
#include "foundation/data.h"

namespace {

// Whether the handlers hear the message while messages are locked.
enum class Lock { kCleared, kHonoured };

// Sends the message with the values as its parameters to the context's
// object; an error in the handler leaves the context in the error state.
KrExecStatus Send(KrExecContext &context, __KrName *message, std::initializer_list<__KrValue *> values, Lock lock,
                  bool change_default_stack = false) {
  KrObject *object = context.getObject();
  // With no object to send to, the message counts as not handled and the context's status stays as
  // it was, so callers that only stop on an error carry on.
  if (object == nullptr) return kKrExecStatusNotHandled;
  KrParameterChain parameters;
  for (__KrValue *value : values) {
    if (!parameters.append(value)) {
      context.setStatus(kKrExecStatusError);
      return kKrExecStatusError;
    }
  }
  // The lock is saved whichever mode is asked for and put back once the handler returns. Without
  // that, clearing it for one message would leave messages unlocked for the script that sent it,
  // and a handler that changes the lock would change it for its caller too.
  const uint8_t locked = KrLockMessages;
  if (lock == Lock::kCleared) KrLockMessages = 0;
  // Sent as a script's send is: what the handler leaves in the result stays
  // there, and its errors go to the caller.
  const KrExecStatus status = object->message(message, parameters.get(), change_default_stack, true, false);
  KrLockMessages = locked;
  if (status == kKrExecStatusError) context.setStatus(kKrExecStatusError);
  return status;
}

// A copy of what the variable holds, the empty text when it holds nothing.
bool CopyVariable(KrVariable *variable, __KrValue *&r_value) {
  // Both ways out give the caller a reference of its own to release, so the empty string is
  // retained here.
  if (variable == nullptr) {
    r_value = KrValueRetain(kKrEmptyString);
    return true;
  }
  return variable->copyValue(r_value);
}

bool VariableAsText(KrExecContext &context, KrVariable *variable, __KrString *&r_text) {
  KrAutoValue<> value;
  if (!CopyVariable(variable, value.out()) || !context.convertToString(value.get(), r_text)) {
    context.setStatus(kKrExecStatusError);
    return false;
  }
  return true;
}

// The two joined in order, as text when both are strings and else as bytes.
bool Join(KrExecContext &context, __KrValue *first, __KrValue *second, __KrValue *&r_joined) {
  // A string joined with data takes the byte path below, so binary content is never forced through
  // text. In both paths the first value is copied before the append, which leaves the caller's
  // values unchanged.
  if (KrValueGetTypeCode(first) == kKrValueTypeCodeString && KrValueGetTypeCode(second) == kKrValueTypeCodeString) {
    KrAutoValue<__KrString> joined;
    if (!KrStringMutableCopy(static_cast<__KrString *>(first), joined.out()) ||
        !KrStringAppend(joined.get(), static_cast<__KrString *>(second)))
      return false;
    r_joined = joined.take();
    return true;
  }
  KrAutoValue<__KrData> first_data, second_data, joined;
  if (!context.convertToData(first, first_data.out()) || !context.convertToData(second, second_data.out()) ||
      !KrDataMutableCopy(first_data.get(), joined.out()) || !KrDataAppend(joined.get(), second_data.get()))
    return false;
  r_joined = joined.take();
  return true;
}

// The URL's text with the value's text in place of the chunk's range.
bool ReplaceRange(KrExecContext &context, __KrValue *value, KrChunkPutMode preposition,
                  const KrUrlContainer &container, __KrValue *&r_changed) {
  KrAutoValue<__KrString> text, changed;
  if (!context.convertToString(value, text.out()) || !KrStringMutableCopy(container.text, changed.out())) return false;
  const int32_t length = static_cast<int32_t>(KrStringGetLength(changed.get()));
  // Offsets outside the text are pulled to its nearest end: with 10 characters, a start of -2
  // becomes 0 and an end of 15 becomes 10.
  auto clamp = [length](int32_t index) { return index < 0 ? 0 : (index > length ? length : index); };
  int32_t start = clamp(container.start);
  int32_t end = clamp(container.end);
  switch (preposition) {
    case kKrChunkPutModeInto:
      // A reversed range turns into an insertion point at its end: 5 to 3 becomes the empty range
      // at 3. The length passed on below is an unsigned difference, which would wrap round to a
      // huge number if end stayed below start.
      if (end < start) start = end;
      break;
    case kKrChunkPutModeBefore:
      // Before and after collapse the range to one of its edges, so nothing is overwritten. For
      // the range 3 to 5, before inserts at 3 and after inserts at 5, while into replaces the two
      // characters between.
      end = start;
      break;
    case kKrChunkPutModeAfter:
      start = end;
      break;
  }
  if (!KrStringReplace(changed.get(), {uint32_t(start), uint32_t(end - start)}, text.get())) return false;
  r_changed = changed.take();
  return true;
}

}  // namespace

// The prefix is the offset at which the path begins in the URL; deletion cuts the path out from
// there.
KrUrlLocalScheme KrNetworkUrlLocalScheme(__KrString *url, uint32_t &r_prefix) {
  return KrUrlLocalSchemeOf(url, true, r_prefix);
}

// Local schemes are dealt with first and never reach the scripts. Any other text must pass as a
// URL before it is sent on as a message.
void KrNetworkExecDeleteUrl(KrExecContext &context, __KrString *url) {
  uint32_t prefix = 0;
  const KrUrlLocalScheme scheme = KrNetworkUrlLocalScheme(url, prefix);
  if (scheme != KrUrlLocalScheme::kNone) {
    KrAutoValue<__KrString> path;
    if (!KrStringCopySubstring(url, {prefix, KrStringGetLength(url) - prefix}, path.out())) {
      context.setStatus(kKrExecStatusError);
      return;
    }
    if (scheme == KrUrlLocalScheme::kResourceFile) {
      // The file itself stays; its resource fork is saved as empty data.
      KrFileSaveResourceFork(path.get(), kKrEmptyData);
      return;
    }
    if (!context.ensureDiskAccess()) return;
    if (KrSystemDeleteFile(path.get()))
      context.setTheResultToEmpty();
    else
      context.setTheResultToCString("can't delete that file");
    return;
  }
  if (!KrStringIsUrl(url)) {
    KrUrlReportInvalid(context, url);
    return;
  }
  // This is the one message here that is heard even while messages are locked.
  Send(context, KrNameDeleteURL, {url}, Lock::kCleared);
}

void KrNetworkExecPostToUrl(KrExecContext &context, __KrValue *data, __KrString *url) {
  if (!KrStringIsUrl(url)) {
    KrUrlReportInvalid(context, url);
    return;
  }
  // On an error the context is already in the error state and the script's "it" is left alone. A
  // message that nobody handled still goes on to the copy below.
  if (Send(context, KrNamePostURL, {data, url}, Lock::kHonoured) == kKrExecStatusError) return;
  KrAutoValue<> answer;
  if (!CopyVariable(Krurlresult, answer.out())) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  context.setItToValue(answer.get());
}

void KrNetworkExecLoadUrl(KrExecContext &context, __KrString *url, __KrName *message) {
  // The handler gets two parameters in every case, the second being the empty name when no message
  // was given.
  __KrName *name = message != nullptr ? message : kKrEmptyName;
  Send(context, KrNameLoadURL, {url, name}, Lock::kHonoured, true);
}

void KrNetworkExecUnloadUrl(KrExecContext &context, __KrString *url) {
  Send(context, KrNameUnloadURL, {url}, Lock::kHonoured);
}

// A chunk is edited within the text the container already carries, and a plain "into" stores the
// value as it is; neither fetches the URL here. Only before and after need the present content
// first.
void KrNetworkExecPutIntoUrl(KrExecContext &context, __KrValue *value, KrChunkPutMode preposition,
                             const KrUrlContainer &container) {
  KrAutoValue<> changed;
  if (container.has_range) {
    if (!ReplaceRange(context, value, preposition, container, changed.out())) {
      context.setStatus(kKrExecStatusError);
      return;
    }
  } else if (preposition == kKrChunkPutModeInto) {
    changed.reset(KrValueRetain(value));
  } else {
    KrAutoValue<> content;
    KrUrlGet(context, container.url, content.out());
    if (context.hasError()) return;
    // Operand order decides the side: with content "abc" and value "X", after gives "abcX" and
    // before gives "Xabc".
    const bool joined = preposition == kKrChunkPutModeAfter ? Join(context, content.get(), value, changed.out())
                                                            : Join(context, value, content.get(), changed.out());
    if (!joined) {
      context.setStatus(kKrExecStatusError);
      return;
    }
  }
  // Emptied ahead of the store, so that anything the store leaves in the result is still there for
  // the script.
  context.setTheResultToEmpty();
  KrUrlPut(context, container.url, changed.get());
}

bool KrNetworkEvalUrlChunkText(KrExecContext &context, const KrUrlContainer &container, __KrString *&r_text,
                               int32_t &r_start, int32_t &r_end) {
  KrAutoValue<> content;
  KrUrlGet(context, container.url, content.out());
  if (context.hasError() || !context.convertToString(content.get(), r_text)) {
    context.setStatus(kKrExecStatusError);
    return false;
  }
  // The range is set only on success; after a failure both offsets keep the caller's values.
  r_start = 0;
  r_end = -1;
  return true;
}

bool KrNetworkEvalUrlStatus(KrExecContext &context, __KrString *url, __KrString *&r_status) {
  Send(context, KrNameGetURLStatus, {url}, Lock::kHonoured);
  return VariableAsText(context, Krresult, r_status);
}

bool KrNetworkEvalCachedUrls(KrExecContext &context, __KrString *&r_urls) {
  Send(context, KrNameGetCachedURLs, {}, Lock::kHonoured);
  return VariableAsText(context, Krresult, r_urls);
}

// The two values go to separate variables: the second is the one that posting copies into "it" and
// that the URL response is read from.
void KrNetworkExecReturnWithUrlResult(KrExecContext &context, __KrValue *value, __KrValue *url_result) {
  context.setTheResultToValue(value);
  if (Krurlresult == nullptr || !Krurlresult->setValue(url_result)) context.setStatus(kKrExecStatusError);
}

void KrNetworkGetUrlResponse(KrExecContext &context, __KrString *&r_value) {
  // The caller gets a string even on failure, though the context then stays in the error state.
  if (!VariableAsText(context, Krurlresult, r_value)) r_value = KrValueRetain(kKrEmptyString);
}

void KrNetworkGetFtpProxy(KrExecContext &context, __KrString *&r_value) {
  // Without a host the setting reads as empty, whatever the port holds. Host "proxy" with port
  // 8080 reads as "proxy:8080".
  if (KrFtpProxy == nullptr || KrStringIsEmpty(KrFtpProxy)) {
    r_value = KrValueRetain(kKrEmptyString);
    return;
  }
  if (!KrStringFormat(r_value, "%@:%d", KrFtpProxy, int(KrFtpProxyPort))) {
    context.setStatus(kKrExecStatusError);
    r_value = KrValueRetain(kKrEmptyString);
  }
}

void KrNetworkSetFtpProxy(KrExecContext &context, __KrString *value) {
  const uint32_t length = KrStringGetLength(value);
  uint32_t colon = length;
  const bool has_colon = KrStringFirstIndexOfChar(value, ':', 0, kKrStringOptionCompareExact, colon);
  KrAutoValue<__KrString> host;
  if (!KrStringCopySubstring(value, {0, has_colon ? colon : length}, host.out())) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  uint32_t port = KrFtpProxyPort;
  // No colon, or nothing after it, means port 80: "proxy" and "proxy:" store the same setting.
  if (!has_colon || colon + 1 == length) {
    port = 80;
  } else {
    // Only plain decimal digits of a number up to 65535 change the port.
    uint32_t number = 0;
    bool decimal = true;
    for (uint32_t index = colon + 1; index < length && decimal; ++index) {
      const char16_t unit = KrStringGetCharAtIndex(value, index);
      // The limit is tested after each digit, so the number cannot overflow however long the text
      // is. For "proxy:99999" the fifth digit passes 65535 and ends the loop; the host changes and
      // the previous port stays, as it does for "proxy:80a".
      decimal = unit >= u'0' && unit <= u'9' && (number = number * 10 + (unit - u'0')) <= 65535;
    }
    if (decimal) port = number;
  }
  // The old host is released only once the new one has been copied, so a failed copy above leaves
  // both host and port as they were.
  KrValueRelease(KrFtpProxy);
  KrFtpProxy = host.take();
  KrFtpProxyPort = static_cast<uint16_t>(port);
}
