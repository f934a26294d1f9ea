// encrypt, decrypt, randomBytes and cipherNames for scripts: texts cross to
// the security library in their native 8-bit form and come back the same way.
#include "engine/exec/security-commands.h"

#include <optional>
#include <string>

#include "engine/exec/security-library.h"
#include "engine/script/exec-errors.h"
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "foundation/system.h"

namespace {

// Carries script texts to the security library as bytes and brings the outcome back. The encrypt
// and decrypt entry points only choose flags for KrSecurityRunCipher or KrSecurityRunRsa, which
// empty the result, convert all arguments, run the operation and leave the outcome to Deliver.
// Optional arguments travel as a NativeArgument, which keeps a text that was not given apart from
// an empty one. randomBytes and cipherNames return their values through a parameter instead of it.
struct NativeArgument {
  // Stays true for a text that was not given; only a failed conversion clears it.
  bool ok = true;
  std::optional<std::string> bytes;
  // The view points into bytes, so the argument must outlive every use of the view.
  std::optional<std::string_view> view() const {
    return bytes.has_value() ? std::optional<std::string_view>(*bytes) : std::nullopt;
  }
};

// The string is put in place before the conversion, so after a failure bytes holds an empty string
// and looks like a given one. Callers must test ok before they use the view.
NativeArgument Optional(__KrString *text) {
  NativeArgument argument;
  if (text != nullptr) argument.ok = KrSecurityNativeBytes(text, argument.bytes.emplace());
  return argument;
}

void RaiseOutOfMemory(KrExecContext &context) { context.throwError(kKrExecErrorOutOfMemory); }

// Puts a successful output into it, or reports the failure.
void Deliver(KrExecContext &context, bool success, const std::string &output, const KrSecurityFailure &failure) {
  if (success) {
    KrAutoValue<__KrString> text;
    if (!KrStringCreateWithNativeChars(output.data(), static_cast<uint32_t>(output.size()), text.out())) {
      // The pending foundation error is dropped so that the execution error thrown next is the
      // only one reported.
      KrErrorReset();
      RaiseOutOfMemory(context);
      return;
    }
    context.setItToValue(text.get());
  } else if (!failure.text.empty()) {
    // A text takes precedence over a number. KrSecurityExecCipher, for example, sets only number 1
    // for data longer than INT_MAX / 2, and that reaches throwError below.
    context.setTheResultToCharsWithLength(failure.text.data(), static_cast<uint32_t>(failure.text.size()));
  } else if (failure.number != 0) {
    context.throwError(static_cast<uint16_t>(failure.number));
  }
}

// The encrypt and decrypt commands with a named cipher, by password or key.
void KrSecurityRunCipher(KrExecContext &context, bool decrypt, bool password_mode, __KrString *source,
                         __KrName *cipher, __KrString *key, __KrString *salt, __KrString *iv, uint16_t key_size) {
  context.setTheResultToEmpty();
  std::string data, name, secret;
  // Both are named locals because their views are read during the cipher call and must stay valid
  // until it returns.
  const NativeArgument salt_bytes = Optional(salt), iv_bytes = Optional(iv);
  if (!KrSecurityNativeBytes(source, data) || !KrSecurityNativeBytes(KrNameGetString(cipher), name) || !KrSecurityNativeBytes(key, secret) ||
      !salt_bytes.ok || !iv_bytes.ok)
    return RaiseOutOfMemory(context);
  std::string output;
  KrSecurityFailure failure;
  const bool success = KrSecurityExecCipher(decrypt, name, data, secret, password_mode, salt_bytes.view(),
                                            iv_bytes.view(), key_size, output, failure);
  Deliver(context, success, output, failure);
}

// The encrypt and decrypt commands with an RSA key.
void KrSecurityRunRsa(KrExecContext &context, bool encrypt, __KrString *source, bool public_key, __KrString *key,
                      __KrString *passphrase) {
  context.setTheResultToEmpty();
  std::string data, pem;
  // A null passphrase becomes an absent view, not an empty passphrase.
  const NativeArgument secret = Optional(passphrase);
  if (!KrSecurityNativeBytes(source, data) || !KrSecurityNativeBytes(key, pem) || !secret.ok) return RaiseOutOfMemory(context);
  std::string output;
  KrSecurityFailure failure;
  const bool success = KrSecurityExecRsa(encrypt, public_key, data, pem, secret.view(), output, failure);
  Deliver(context, success, output, failure);
}

}  // namespace

bool KrSecurityNativeBytes(__KrString *text, std::string &r_bytes) {
  char *chars = nullptr;
  uint32_t count = 0;
  if (!KrStringConvertToNative(text, chars, count)) {
    KrErrorReset();
    return false;
  }
  // The count is passed along, so zero bytes inside the text are kept. The string takes a copy,
  // after which the converted buffer is freed here.
  r_bytes.assign(chars, count);
  KrMemoryDeallocate(chars);
  return true;
}

void KrSecurityExecEncryptWithPassword(KrExecContext &context, __KrString *source, __KrName *cipher,
                                       __KrString *password, __KrString *salt, __KrString *iv, uint16_t key_size) {
  KrSecurityRunCipher(context, false, true, source, cipher, password, salt, iv, key_size);
}

void KrSecurityExecDecryptWithPassword(KrExecContext &context, __KrString *source, __KrName *cipher,
                                       __KrString *password, __KrString *salt, __KrString *iv, uint16_t key_size) {
  KrSecurityRunCipher(context, true, true, source, cipher, password, salt, iv, key_size);
}

void KrSecurityExecEncryptWithKey(KrExecContext &context, __KrString *source, __KrName *cipher, __KrString *key,
                                  __KrString *iv, uint16_t key_size) {
  // No salt is passed, as KrSecurityExecCipher reads one only in password mode.
  KrSecurityRunCipher(context, false, false, source, cipher, key, nullptr, iv, key_size);
}

void KrSecurityExecDecryptWithKey(KrExecContext &context, __KrString *source, __KrName *cipher, __KrString *key,
                                  __KrString *iv, uint16_t key_size) {
  KrSecurityRunCipher(context, true, false, source, cipher, key, nullptr, iv, key_size);
}

void KrSecurityExecEncryptWithRsa(KrExecContext &context, __KrString *source, bool public_key, __KrString *key,
                                  __KrString *passphrase) {
  // The first flag here means encrypt, while that of KrSecurityRunCipher means decrypt, so true
  // and false have opposite senses in the two helpers.
  KrSecurityRunRsa(context, true, source, public_key, key, passphrase);
}

void KrSecurityExecDecryptWithRsa(KrExecContext &context, __KrString *source, bool public_key, __KrString *key,
                                  __KrString *passphrase) {
  KrSecurityRunRsa(context, false, source, public_key, key, passphrase);
}

bool KrSecurityEvalRandomBytes(KrExecContext &context, uint32_t count, __KrData *&r_bytes) {
  // The library is checked before the result is emptied, so a missing library leaves the result as
  // it was.
  if (!KrSecurityEnsureLoaded()) {
    context.throwError(kKrExecErrorSecurityLibraryMissing);
    return false;
  }
  context.setTheResultToEmpty();
  KrAutoValue<__KrData> bytes;
  // Fewer bytes than asked for count as a failure; the short data is released with its holder.
  if (KrSRandomData(count, bytes.out()) && KrDataGetLength(bytes.get()) == count) {
    r_bytes = bytes.take();
    return true;
  }
  // This failure does not stop the script: the pending error is dropped, and true is returned with
  // empty data and a text in the result.
  KrErrorReset();
  r_bytes = KrValueRetain(kKrEmptyData);
  context.setTheResultToCString("error: could not get random bytes");
  return true;
}

bool KrSecurityEvalCipherNames(KrExecContext &context, __KrString *&r_names) {
  std::string list, error;
  // A failed listing does not fail the function. When the library cannot be loaded the list is
  // empty, so the script gets no names and finds the reason in the result.
  if (!KrSecurityListCipherNames(list, error) && !error.empty())
    context.setTheResultToCharsWithLength(error.data(), static_cast<uint32_t>(error.size()));
  if (KrStringCreateWithNativeChars(list.data(), static_cast<uint32_t>(list.size()), r_names)) return true;
  KrErrorReset();
  RaiseOutOfMemory(context);
  return false;
}
