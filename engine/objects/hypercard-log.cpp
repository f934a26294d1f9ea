// The HyperCard import log, appended to line by line while a stack is
// imported and read by scripts as the hcimportstat global property.
#include "engine/objects/hypercard-log.h"

#include <cstdarg>
#include <cstdio>

#include "foundation/error.h"

// Owns one reference to the log text; clearing and appending swap in another string instead of
// editing this one, and null counts as empty.
__KrString *KrHcImportStat = nullptr;

void KrHyperCardImportLogClear() {
  KrValueRelease(KrHcImportStat);
  KrHcImportStat = KrValueRetain(kKrEmptyString);
}

void KrHyperCardImportLog(const char *format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  if (written < 0) return;
  // vsnprintf returns the untruncated length, so a 600-character message is cut to the 511 that
  // fit before the terminator.
  const uint32_t length = written < static_cast<int>(sizeof(line)) ? written : sizeof(line) - 1;
  const bool first = KrHcImportStat == nullptr || KrStringGetLength(KrHcImportStat) == 0;
  KrAutoValue<__KrString> text;
  if (!KrStringMutableCopy(KrHcImportStat != nullptr ? KrHcImportStat : kKrEmptyString, text.out()) ||
      (!first && !KrStringAppendNativeChar(text.get(), '\n')) ||
      !KrStringAppendNativeChars(text.get(), line, length)) {
    KrErrorReset();
    return;
  }
  // Released only once the new text is complete, so a failed append keeps the old log.
  KrValueRelease(KrHcImportStat);
  KrHcImportStat = text.take();
}

uint32_t KrHyperCardImportLogLineCount() {
  if (KrHcImportStat == nullptr) return 0;
  const uint32_t length = KrStringGetLength(KrHcImportStat);
  if (length == 0) return 0;
  // Line feeds only separate entries, so two of them make three lines; one inside a message counts
  // too.
  uint32_t lines = 1;
  for (uint32_t index = 0; index < length; ++index)
    if (KrStringGetCharAtIndex(KrHcImportStat, index) == '\n') lines += 1;
  return lines;
}
