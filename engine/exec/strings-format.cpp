// format: the text is walked as UTF-16 and copied to the output, except for
// backslash escapes, which become one native character each, and "%"
// conversions. A conversion's specification is read from the 8-bit form of
// the text that follows the "%" (up to the first character above U+00FF),
// rewritten into a specification the foundation's printf-style formatter
// takes (widths and precisions from "*" written in as numbers, "l" dropped,
// "i" as "d") and formatted with the next value converted to the kind its
// conversion character asks for.
#include <algorithm>
#include <string>

#include "engine/exec/strings-format.h"
#include "engine/script/exec-errors.h"
#include "foundation/text-chunk.h"

namespace {

// The widest width and longest precision taken: a conversion is formatted
// whole into memory, and a script's "%999999999d" must not make it ask for
// a gigabyte. Beyond it the conversion is error 218.
constexpr uint32_t kMostCount = 1u << 20;

struct Escape {
  char16_t letter;
  char value;
};
const Escape kEscapes[] = {
    {u'"', '"'}, {u'\'', '\''}, {u'?', '?'}, {u'\\', '\\'}, {u'a', 7},  {u'b', 8},
    {u'f', 12},  {u'n', 10},    {u'r', 13},  {u't', 9},     {u'v', 11},
};

bool HexValue(char16_t unit, uint32_t &r_value) {
  if (unit >= u'0' && unit <= u'9') r_value = unit - u'0';
  else if (unit >= u'a' && unit <= u'f') r_value = unit - u'a' + 10;
  else if (unit >= u'A' && unit <= u'F') r_value = unit - u'A' + 10;
  else return false;
  return true;
}

bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

bool IsFlag(char16_t unit) {
  return unit == u'-' || unit == u'#' || unit == u'0' || unit == u' ' || unit == u'+';
}

class Formatter {
 public:
  Formatter(KrExecContext &context, __KrValue *const *values, uint32_t value_count)
      : m_context(context), m_values(values), m_value_count(value_count) {}

  bool run(__KrString *format, __KrString *&r_string) {
    m_text.resize(KrStringGetLength(format));
    KrStringGetChars(format, KrRange{0, uint32_t(m_text.size())}, m_text.data());
    if (!KrStringCreateMutable(0, m_output.out())) return m_context.dropErrorAndFail();
    size_t index = 0;
    while (index < m_text.size()) {
      const char16_t unit = m_text[index];
      bool done;
      if (unit == u'\\') {
        done = appendEscape(index);
      } else if (unit == u'%' && index + 1 < m_text.size() && m_text[index + 1] == u'%') {
        done = append(KrStringAppendNativeChar(m_output.get(), '%'));
        index += 2;
      } else if (unit == u'%') {
        done = convert(index);
      } else {
        const size_t start = index;
        while (index < m_text.size() && m_text[index] != u'\\' && m_text[index] != u'%') index += 1;
        done = append(KrStringAppendChars(m_output.get(), m_text.data() + start, uint32_t(index - start)));
      }
      if (!done) return false;
    }
    if (!KrStringCopy(m_output.get(), r_string)) return m_context.dropErrorAndFail();
    return true;
  }

 private:
  bool append(bool appended) { return appended || m_context.dropErrorAndFail(); }
  bool failValue(__KrValue *hint) {
    KrErrorReset();
    m_context.throwError(kKrExecErrorFormat, hint);
    return false;
  }

  char16_t at(size_t index) const { return index < m_text.size() ? m_text[index] : 0; }

  // The escape at the backslash, appended as one native character. A
  // backslash that ends the text stands for itself.
  bool appendEscape(size_t &x_index) {
    const size_t letter_index = x_index + 1;
    if (letter_index >= m_text.size()) {
      x_index = letter_index;
      return append(KrStringAppendNativeChar(m_output.get(), '\\'));
    }
    const char16_t letter = m_text[letter_index];
    uint32_t value = 0;
    x_index = letter_index + 1;
    uint32_t digit;
    if (letter == u'x') {
      // Two characters read as one hexadecimal number, as far as they are
      // digits; an x followed by no digit takes that character with it.
      if (HexValue(at(x_index), value)) {
        if (HexValue(at(x_index + 1), digit)) value = value * 16 + digit;
        x_index = std::min(x_index + 2, m_text.size());
      } else {
        x_index = std::min(x_index + 1, m_text.size());
      }
    } else if (IsDigit(letter)) {
      value = letter - u'0';
      for (int more = 0; more < 2 && IsDigit(at(x_index)); ++more, ++x_index) value = value * 8 + (at(x_index) - u'0');
    } else {
      for (const Escape &escape : kEscapes)
        if (escape.letter == letter) value = uint8_t(escape.value);
    }
    return append(KrStringAppendNativeChar(m_output.get(), char(value & 0xFF)));
  }

  // The next value, or error 218 when none is left.
  bool takeValue(__KrValue *&r_value) {
    if (m_next_value >= m_value_count) return failValue(nullptr);
    r_value = m_values[m_next_value++];
    return true;
  }

  // A run of digits as a count; past kMostCount, error 218.
  bool readDigits(size_t &x_index, size_t end, uint32_t &r_count) {
    uint64_t count = 0;
    while (x_index < end && IsDigit(m_text[x_index])) {
      count = std::min<uint64_t>(count * 10 + (m_text[x_index] - u'0'), kMostCount + 1);
      x_index += 1;
    }
    if (count > kMostCount) return failValue(nullptr);
    r_count = uint32_t(count);
    return true;
  }

  // The conversion at the "%", with the index moved past its character.
  bool convert(size_t &x_index) {
    size_t end = x_index + 1;
    while (end < m_text.size() && m_text[end] <= 0xFF) end += 1;
    size_t index = x_index + 1;

    std::string flags;
    while (index < end && IsFlag(m_text[index])) flags += char(m_text[index++]);

    std::string counts;
    bool has_width = false;
    bool width_from_digits = false;
    int64_t width = 0;
    if (index < end && m_text[index] == u'*') {
      index += 1;
      __KrValue *value;
      int32_t integer;
      if (!takeValue(value)) return false;
      if (!m_context.convertToInt32(value, integer) || integer > int32_t(kMostCount) ||
          integer < -int32_t(kMostCount))
        return failValue(value);
      width = integer;
      has_width = true;
    } else if (index < end && IsDigit(m_text[index])) {
      uint32_t digits;
      if (!readDigits(index, end, digits)) return false;
      width = digits;
      has_width = width_from_digits = true;
    }
    if (width != 0) counts += std::to_string(width);
    if (index < end && m_text[index] == u'.') {
      index += 1;
      uint32_t precision = 0;
      if (index < end && m_text[index] == u'*') {
        index += 1;
        __KrValue *value;
        if (!takeValue(value)) return false;
        if (!m_context.convertToUInt32(value, precision) || precision > kMostCount) return failValue(value);
      } else if (!readDigits(index, end, precision)) {
        return false;
      }
      counts += '.';
      if (precision != 0) counts += std::to_string(precision);
    }
    std::string length;
    while (index < end && (m_text[index] == u'l' || m_text[index] == u'h')) {
      if (m_text[index] == u'h') length += 'h';
      index += 1;
    }
    if (index >= end) return failValue(nullptr);
    char conversion = char(m_text[index]);
    x_index = index + 1;
    if (conversion == 'i') conversion = 'd';

    __KrValue *value;
    switch (conversion) {
      case 'e': case 'E': case 'f': case 'g': case 'G': {
        double real;
        if (!takeValue(value)) return false;
        if (!m_context.convertToReal(value, real)) return failValue(value);
        const std::string spec = "%" + flags + counts + conversion;
        return append(KrStringAppendFormat(m_output.get(), spec.c_str(), real));
      }
      case 'd': case 'o': case 'u': case 'x': case 'X': case 'c': {
        int32_t integer;
        if (!takeValue(value)) return false;
        if (!m_context.convertToInt32(value, integer)) return failValue(value);
        if (!length.empty()) integer = int16_t(integer);
        const std::string spec = "%" + flags + counts + length + conversion;
        return append(KrStringAppendFormat(m_output.get(), spec.c_str(), int(integer)));
      }
      case 's': {
        KrAutoValue<__KrString> text;
        if (!takeValue(value)) return false;
        if (!m_context.convertToString(value, text.out())) return failValue(value);
        return appendString(text.get(), flags, counts + length, has_width, width_from_digits, width);
      }
      default:
        return failValue(nullptr);
    }
  }

  // Padding always goes before the text, whatever the flags, and counts
  // grapheme clusters.
  bool appendString(__KrString *text, std::string flags, const std::string &counts, bool has_width,
                    bool width_from_digits, int64_t width) {
    const bool zero = !flags.empty() && flags.back() == '0';
    if (has_width) {
      const int64_t chars = KrChunkCountChars(text, nullptr);
      if (chars < width &&
          !KrStringAppendFormat(m_output.get(), zero && width_from_digits ? "%0*s" : "%*s", int(width - chars), ""))
        return m_context.dropErrorAndFail();
      return append(KrStringAppendFormat(m_output.get(), "%@", text));
    }
    if (zero) flags.pop_back();
    const std::string spec = "%" + flags + counts + "@";
    return append(KrStringAppendFormat(m_output.get(), spec.c_str(), text));
  }

  KrExecContext &m_context;
  __KrValue *const *m_values;
  uint32_t m_value_count;
  uint32_t m_next_value = 0;
  std::u16string m_text;
  KrAutoValue<__KrString> m_output;
};

}  // namespace

bool KrStringsEvalFormat(KrExecContext &context, __KrString *format, __KrValue *const *values, uint32_t value_count,
                         __KrString *&r_string) {
  Formatter formatter(context, values, value_count);
  return formatter.run(format, r_string);
}
