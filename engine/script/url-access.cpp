// URLs read and written for scripts: the file schemes directly through the
// whole-file services, any other URL by asking the scripts with "getURL" and
// "putURL". This build has no fetch or store of its own, so a URL no script
// serves reads as what the URL result holds and writes nowhere.
#include "engine/script/url-access.h"

#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/system.h"
#include "engine/runtime/url.h"
#include "engine/script/exec-context.h"
#include "foundation/data.h"

namespace {

using Scheme = KrUrlLocalScheme;

// The path is everything behind the prefix: "file:/a/b" with prefix 5 and length 9 copies the
// range {5, 4}, "/a/b". The subtraction cannot wrap, since the prefix has already matched. A write
// to the bare "file:" gives an empty path.
bool CopyPath(__KrString *url, uint32_t prefix, __KrString *&r_path) {
  return KrStringCopySubstring(url, {prefix, KrStringGetLength(url) - prefix}, r_path);
}

// The scripts serve the URL: messages are unlocked for the send.
void AskScripts(KrExecContext &context, __KrName *message, __KrValue *const *arguments, uint32_t count) {
  // Without an object nothing is sent and the status stays "not handled", as if no script served
  // the URL.
  KrObject *object = context.getObject();
  KrExecStatus status = kKrExecStatusNotHandled;
  if (object != nullptr) {
    const uint8_t locked = KrLockMessages;
    KrLockMessages = 0;
    status = KrTheInterfaceServices->send(object, message, arguments, count);
    // The lock goes back to what it was, not simply to unlocked, so a script that had locked
    // messages still has them locked afterwards.
    KrLockMessages = locked;
  }
  // Only an error reaches the context. An unhandled message is no failure of the read or write.
  if (status == kKrExecStatusError) context.setStatus(kKrExecStatusError);
}

// The URL result's value; none while it holds nothing.
void CopyUrlResult(KrExecContext &context, __KrValue *&r_value) {
  // r_value is left alone when there is nothing to give, so the caller's null stands for "no
  // value".
  if (Krurlresult == nullptr) return;
  __KrValue *value;
  if (!Krurlresult->copyValue(value)) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  // copyValue hands over a reference: a null value gives it up here, any other passes it on to
  // r_value.
  if (value == kKrNull)
    KrValueRelease(value);
  else
    r_value = value;
}

// The file schemes' loads; failures have left their text in the result.
void LoadFile(Scheme scheme, __KrString *path, __KrValue *&r_value) {
  // r_value is set only by a load that succeeded, and then owns what was loaded. After a failure
  // it keeps the caller's null, which KrUrlGet turns into the empty string.
  switch (scheme) {
    case Scheme::kFile: {
      __KrString *text;
      if (KrFileLoadText(path, text)) r_value = text;
      break;
    }
    case Scheme::kBinaryFile:
    case Scheme::kResourceFile: {
      __KrData *data;
      bool loaded = scheme == Scheme::kBinaryFile ? KrFileLoadBinary(path, data) : KrFileLoadResourceFork(path, data);
      if (loaded) r_value = data;
      break;
    }
    case Scheme::kNone:
      break;
  }
}

void SaveFile(KrExecContext &context, Scheme scheme, __KrString *path, __KrValue *value) {
  // Only the plain file scheme writes text; the other two convert the value to data. When the
  // conversion fails, nothing is written.
  if (scheme == Scheme::kFile) {
    KrAutoValue<__KrString> text;
    if (context.convertToString(value, text.out())) KrFileSaveText(path, *text);
    return;
  }
  KrAutoValue<__KrData> data;
  if (!context.convertToData(value, data.out())) return;
  if (scheme == Scheme::kBinaryFile)
    KrFileSaveBinary(path, *data);
  else
    KrFileSaveResourceFork(path, *data);
}

}  // namespace

namespace {

// The length must equal the character count of the prefix: it decides where the path starts.
struct SchemeRow {
  const char *prefix;
  uint32_t length;
  KrUrlLocalScheme scheme;
};

// None of these prefixes begins another, so at most one row matches and their order does not
// matter.
constexpr SchemeRow kSchemes[] = {
    {"file:", 5, KrUrlLocalScheme::kFile},
    {"binfile:", 8, KrUrlLocalScheme::kBinaryFile},
    {"resfile:", 8, KrUrlLocalScheme::kResourceFile},
};

}  // namespace

// r_prefix is written only when a scheme is found, so test the returned scheme before using it.
KrUrlLocalScheme KrUrlLocalSchemeOf(__KrString *url, bool reading, uint32_t &r_prefix) {
  for (const SchemeRow &row : kSchemes) {
    // Reading "file:" has 5 <= 5 and skips the row, ending as kNone. Writing the same URL matches
    // and gives prefix 5.
    if (reading && KrStringGetLength(url) <= row.length) continue;
    if (KrStringBeginsWithCString(url, row.prefix, kKrStringOptionCompareCaseless)) {
      r_prefix = row.length;
      return row.scheme;
    }
  }
  return KrUrlLocalScheme::kNone;
}

void KrUrlReportInvalid(KrExecContext &context, __KrString *url) {
  KrAutoValue<__KrString> text;
  // An invalid URL does not stop the script: it only leaves the text in the result. The status
  // becomes an error just when the text cannot be made.
  if (KrStringFormat(text.out(), "invalid URL: %@", url))
    context.setTheResultToValue(*text);
  else
    context.setStatus(kKrExecStatusError);
}

// r_value is set on every path, errors included, and holds a reference that the caller must
// release.
void KrUrlGet(KrExecContext &context, __KrString *url, __KrValue *&r_value) {
  __KrValue *value = nullptr;
  uint32_t prefix;
  Scheme scheme = KrUrlLocalSchemeOf(url, true, prefix);
  if (scheme != Scheme::kNone) {
    KrAutoValue<__KrString> path;
    if (CopyPath(url, prefix, path.out()))
      LoadFile(scheme, *path, value);
    else
      context.setStatus(kKrExecStatusError);
  } else if (KrStringIsUrl(url)) {
    __KrValue *arguments[] = {url};
    AskScripts(context, KrNameGetURL, arguments, 1);
    // This must follow the send, because a handler may have filled the URL result. It runs whether
    // or not the message was handled.
    CopyUrlResult(context, value);
  } else {
    KrUrlReportInvalid(context, url);
  }
  r_value = value != nullptr ? value : KrValueRetain(kKrEmptyString);
}

void KrUrlPut(KrExecContext &context, __KrString *url, __KrValue *value) {
  uint32_t prefix;
  Scheme scheme = KrUrlLocalSchemeOf(url, false, prefix);
  if (scheme != Scheme::kNone) {
    KrAutoValue<__KrString> path;
    if (CopyPath(url, prefix, path.out()))
      SaveFile(context, scheme, *path, value);
    else
      context.setStatus(kKrExecStatusError);
  } else if (KrStringIsUrl(url)) {
    // "putURL" takes the value first and the URL second.
    __KrValue *arguments[] = {value, url};
    AskScripts(context, KrNamePutURL, arguments, 2);
  } else {
    KrUrlReportInvalid(context, url);
  }
}
