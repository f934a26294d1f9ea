// Lines, numbers and defines of the text picture formats.
#include "engine/images/image-text-reader.h"

#include <cstring>
#include <iterator>

#include "engine/runtime/stream.h"

// Takes lines off a stream byte by byte and turns their text into numbers and named defines.
// KrImageParseDefine passes its value to KrImageParseInt32, which removes the sign and trailing
// blanks and leaves the digits to KrImageParseUInt32. The three parsers write their results only
// on success. A failed read counts as the end of the stream, so a last line without a line feed is
// still returned.
bool KrImageReadLine(KrStream &stream, std::string &r_line, size_t limit) {
  r_line.clear();
  for (;;) {
    char byte;
    if (KrStreamReadExact(&byte, 1, &stream) != kKrIOStatusSuccess) return !r_line.empty();
    if (byte == '\n') return true;
    r_line += byte;
    if (r_line.size() >= limit) return true;
  }
}

bool KrImageParseUInt32(const std::string &text, uint32_t &r_value) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const size_t first = hex ? 2 : 0;
  if (text.size() == first) return false;
  uint64_t value = 0;
  for (size_t at = first; at < text.size(); ++at) {
    const char c = text[at];
    uint32_t digit;
    if (c >= '0' && c <= '9')
      digit = uint32_t(c - '0');
    else if (hex && c >= 'a' && c <= 'f')
      digit = uint32_t(c - 'a' + 10);
    else if (hex && c >= 'A' && c <= 'F')
      digit = uint32_t(c - 'A' + 10);
    else
      return false;
    // The value is at most UINT32_MAX before each step, so the 64-bit product cannot overflow
    // before the check below.
    value = value * (hex ? 16 : 10) + digit;
    if (value > UINT32_MAX) return false;
  }
  r_value = uint32_t(value);
  return true;
}

bool KrImageParseInt32(const std::string &text, int32_t &r_value) {
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
  size_t start = 0;
  bool negative = false;
  if (end > 0 && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    start = 1;
  }
  const std::string digits = text.substr(start, end - start);
  uint32_t magnitude;
  // The digit test keeps out a second sign and the "0x" form that KrImageParseUInt32 would accept.
  // The larger bound lets -2147483648 through while 2147483648 fails.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
      !KrImageParseUInt32(digits, magnitude) || magnitude > (negative ? 2147483648u : 2147483647u))
    return false;
  r_value = negative ? int32_t(-int64_t(magnitude)) : int32_t(magnitude);
  return true;
}

bool KrImageParseDefine(const std::string &line, KrImageDefine &r_define) {
  static const char *const kSuffixes[] = {"_width", "_height", "_x_hot", "_y_hot", "_format", "_ncolors",
                                          "_chars_per_pixel"};
  if (line.compare(0, 8, "#define ") != 0) return false;
  size_t at = line.find_first_not_of(' ', 8);
  if (at == std::string::npos) return false;
  const size_t name_end = line.find(' ', at);
  if (name_end == std::string::npos) return false;
  const std::string name = line.substr(at, name_end - at);
  at = line.find_first_not_of(' ', name_end);
  if (at == std::string::npos || !KrImageParseInt32(line.substr(at), r_define.value)) return false;
  r_define.kind = 0;
  r_define.base = name;
  for (size_t index = 0; index < std::size(kSuffixes); ++index) {
    const size_t length = std::strlen(kSuffixes[index]);
    // "#define cat_width 16" gives kind 1, base "cat" and value 16; a name that is only "_width"
    // gives an empty base, and one without a suffix keeps kind 0 and its whole name.
    if (name.size() >= length && name.compare(name.size() - length, length, kSuffixes[index]) == 0) {
      r_define.kind = uint32_t(index + 1);
      r_define.base = name.substr(0, name.size() - length);
      break;
    }
  }
  return true;
}
