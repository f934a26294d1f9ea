// The stack file header: recognising and writing the version.
#include <cstring>

#include "engine/objects/io.h"
#include "engine/objects/stack-file.h"
#include "engine/runtime/script-services.h"
#include "foundation/error.h"
#include "foundation/string.h"

namespace {

constexpr char kSignature[] = "QIVO";
constexpr char kLegacyHeader[] =
    "#!/bin/sh\n# Krovalin 2.4 stack\n# The following is not ASCII text,\n"
    "# so now would be a good time to q out of more\f\nexec kr $0 \"$@\"\n";
constexpr char kLegacyMark[] = "# Krovalin ";

// Digits run 0 to 9, then A to Z for 10 to 35, then a to z for 36 to 61.
bool ParseDigit(uint8_t character, uint32_t &r_digit) {
  if (character >= '0' && character <= '9') {
    r_digit = character - '0';
  } else if (character >= 'A' && character <= 'Z') {
    r_digit = character - 'A' + 10;
  } else if (character >= 'a' && character <= 'z') {
    r_digit = character - 'a' + 36;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// A null text sets the result variable to null. If the string cannot be made, the earlier result
// stays.
void KrStackFileSetResult(const char *text) {
  __KrString *message = nullptr;
  if (text != nullptr && !KrStringCreateWithCString(text, message)) {
    KrErrorReset();
    return;
  }
  if (!KrTheScriptServices.setVariable(Krresult, message)) KrErrorReset();
  if (message != nullptr) KrValueRelease(message);
}

// Places weigh ten although a digit can go up to 61, so a leading letter reaches past 9999: "7000"
// gives 7000 and "A000" gives 10000. On failure r_version is left alone.
bool KrStackFileParseHeader(const uint8_t *header, uint32_t &r_version) {
  if (std::memcmp(header, kSignature, 4) != 0) return false;
  uint32_t version = 0;
  for (uint32_t i = 4; i < kKrStackFileHeaderSize; ++i) {
    uint32_t digit;
    if (!ParseDigit(header[i], digit)) return false;
    version = version * 10 + digit;
  }
  r_version = version;
  return true;
}

// Tries the short header first and reads on to the legacy length only when that fails, so after a
// short header the stream stands right behind it.
KrIOStatus KrStackFileReadHeader(KrStream *stream, uint32_t &r_version) {
  uint8_t header[kKrStackFileLegacyHeaderSize];
  if (KrIOReadBytes(header, kKrStackFileHeaderSize, stream) != kKrIOStatusSuccess) return kKrIOStatusError;
  if (KrStackFileParseHeader(header, r_version)) return kKrIOStatusSuccess;
  if (KrIOReadBytes(header + kKrStackFileHeaderSize, kKrStackFileLegacyHeaderSize - kKrStackFileHeaderSize,
                    stream) != kKrIOStatusSuccess)
    return kKrIOStatusError;
  constexpr uint32_t kMarkLength = sizeof kLegacyMark - 1;
  // The version's "d.d" ends 14 bytes after the mark's start.
  for (uint32_t at = 0; at + 14 <= kKrStackFileLegacyHeaderSize; ++at) {
    if (std::memcmp(header + at, kLegacyMark, kMarkLength) != 0) continue;
    // The mark must start a line that follows a bare newline. A carriage return before it shows
    // that the line ends were converted.
    if (at < 1 || header[at - 1] != '\n' || (at >= 2 && header[at - 2] == '\r')) {
      KrStackFileSetResult("stack was corrupted by a non-binary file transfer");
      return kKrIOStatusError;
    }
    // The two digits are still characters here, and 52800 takes both '0' codes out at once: (48 *
    // 10 + 48) * 100. For "2.4" this is (50 * 10 + 52) * 100 - 52800 = 2400.
    r_version = (uint32_t(header[at + 11]) * 10 + header[at + 13]) * 100 - 52800;
    return kKrIOStatusSuccess;
  }
  return kKrIOStatusError;
}

// Rounds down to the nearest listed version, so 7500 becomes 7000 and 9000 becomes 8100. Anything
// below 2700 passes unchanged.
uint32_t KrStackFileClampVersion(uint32_t version) {
  if (version >= 8100) return 8100;
  if (version >= 8000) return 8000;
  if (version >= 7000) return 7000;
  if (version >= 5500) return 5500;
  if (version >= 2700) return 2700;
  return version;
}

void KrStackFileGetHeader(uint32_t version, uint8_t (&r_bytes)[kKrStackFileLegacyHeaderSize], uint32_t &r_length) {
  version = KrStackFileClampVersion(version);
  if (version < 2700) {
    // The zeros pad the text to the fixed length the reader expects. The text is constant, so any
    // version below 2700 reads back as 2400.
    std::memset(r_bytes, 0, sizeof r_bytes);
    std::memcpy(r_bytes, kLegacyHeader, sizeof kLegacyHeader - 1);
    r_length = kKrStackFileLegacyHeaderSize;
    return;
  }
  std::memcpy(r_bytes, kSignature, 4);
  // Fills the digits from the last to the first. Clamping has already held the version to four
  // digits, so none is lost.
  for (uint32_t i = 7; i >= 4; --i) {
    r_bytes[i] = uint8_t('0' + version % 10);
    version /= 10;
  }
  r_length = kKrStackFileHeaderSize;
}
