// The shell function: runs a command through the system's command
// interpreter and answers what it printed, leaving a failing exit code as the
// result.
#include <cstdio>

#include "engine/runtime/system.h"
#include "foundation/data.h"

KrIOStatus KrSystemShell(__KrString *command, __KrString *&r_text) {
  __KrData *output;
  int32_t exit_code = 0;
  if (!KrTheSystem->shell(command, output, exit_code)) return kKrIOStatusError;
  // The result holds the number as its text.
  char code[16];
  std::snprintf(code, sizeof code, "%d", static_cast<int>(exit_code));
  KrSystemSetResult(exit_code != 0 ? code : nullptr);
  __KrString *raw;
  bool ok = KrStringCreateWithNativeChars(reinterpret_cast<const char *>(KrDataGetBytePtr(output)),
                                          KrDataGetLength(output), raw);
  KrValueRelease(output);
  if (ok) {
    ok = KrStringNormalizeLineEndings(raw, kKrStringLineEndingLF, kKrStringSeparatorLine | kKrStringSeparatorParagraph,
                                      r_text, nullptr);
    KrValueRelease(raw);
  }
  if (!ok) r_text = KrValueRetain(kKrEmptyString);
  return kKrIOStatusSuccess;
}
