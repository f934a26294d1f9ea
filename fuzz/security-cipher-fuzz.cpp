// What decryption reads from outside: cipher text that may or may not begin
// with the salted header, and PEM keys for RSA (public in both forms, or
// private under a passphrase). The first byte picks the way; a plain output
// is never longer than what it came from.
#include <string>
#include <string_view>

#include "engine/exec/security-library.h"
#include "fuzz/fuzz-support.h"
#include "fuzz/random-data.h"

namespace {

const KrFuzzFoundation s_started;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t length) {
  if (!KrSecurityEnsureLoaded()) return 0;
  const KrFuzzInput input(bytes, length);
  const std::string_view text(reinterpret_cast<const char *>(input.data), input.size);
  std::string output;
  KrSecurityFailure failure;
  switch (input.choice % 4) {
    case 0:
      if (KrSecurityExecCipher(true, "aes-128-cbc", text, "password", true, std::nullopt, std::nullopt, 0, output,
                               failure) &&
          output.size() > text.size())
        __builtin_trap();
      break;
    case 1:
      if (KrSecurityExecCipher(true, "aes-128-ctr", text, "0123456789abcdef", false, std::nullopt, "iv", 0, output,
                               failure) &&
          output.size() > text.size())
        __builtin_trap();
      break;
    default: {
      // The key is the input; the message is one block of zeros.
      const bool public_key = input.choice % 4 == 2;
      if (KrSecurityExecRsa(true, public_key, "message", text, "fuzz", output, failure) && output.size() > 4096)
        __builtin_trap();
      break;
    }
  }
  KrFuzzDropError();
  return 0;
}
