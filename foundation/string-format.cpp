// KrStringFormat: printf over the C runtime, plus "%@" for any value. Runs of
// literal text and standard directives go to vsnprintf one run at a time; the
// value directives are inserted between the runs.
//
// Each run is formatted over a copy of the argument list, and then the run's
// arguments are consumed one by one with the types their directives name:
// on this ABI doubles and integers come from different register sequences, so
// the list cannot be moved on by a count of slots.
#include <cstdio>
#include <cstring>

#include "foundation/memory.h"
#include "foundation/string-private.h"

namespace {

enum class Slot : unsigned char { kInt, kLongLong, kSize, kDouble, kLongDouble, kPointer };

enum class Conversion : unsigned char { kNone, kInteger, kCharacter, kFloating, kPointer, kValue };

Conversion ConversionOf(char c) {
  switch (c) {
    case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
      return Conversion::kInteger;
    case 'c':
      return Conversion::kCharacter;
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
      return Conversion::kFloating;
    case 's': case 'p':
      return Conversion::kPointer;
    case '@':
      return Conversion::kValue;
    default:
      return Conversion::kNone;
  }
}

// Length modifiers, longest first where one is a prefix of another. Integer
// conversions get the modifier that the C runtime here reads as the same type;
// the others drop it, except 'L' on floating conversions.
struct LengthModifier {
  const char *text;
  uint32_t length;
  const char *integer_text;
  Slot integer_slot;
};

const LengthModifier kLengthModifiers[] = {
    {"hh", 2, "hh", Slot::kInt},     {"h", 1, "h", Slot::kInt},   {"ll", 2, "ll", Slot::kLongLong},
    {"l", 1, "l", Slot::kLongLong},   {"j", 1, "j", Slot::kLongLong}, {"z", 1, "z", Slot::kSize},
    {"t", 1, "t", Slot::kLongLong},   {"L", 1, "ll", Slot::kLongLong}, {"I64", 3, "ll", Slot::kLongLong},
    {"I32", 3, "", Slot::kInt},       {"I", 1, "z", Slot::kSize},
};
const LengthModifier kNoLengthModifier = {"", 0, "", Slot::kInt};

const LengthModifier &ReadLengthModifier(const char *&x_cursor) {
  for (const LengthModifier &modifier : kLengthModifiers) {
    if (modifier.text[0] == *x_cursor && std::strncmp(x_cursor, modifier.text, modifier.length) == 0) {
      x_cursor += modifier.length;
      return modifier;
    }
  }
  return kNoLengthModifier;
}

bool IsFlag(char c) { return c == ' ' || c == '#' || c == '+' || c == '-' || c == '0'; }

// The run being collected: its text as handed to vsnprintf, and the types of
// the arguments it uses, in order. The text is at most twice the format's
// length ("%Ld" becomes "%lld"), the slots at most the format's length.
struct Run {
  char *text;
  size_t length;
  Slot *slots;
  size_t slot_count;
};

void AddText(Run &x_run, const char *text, size_t length) {
  std::memcpy(x_run.text + x_run.length, text, length);
  x_run.length += length;
}

// A "%@" directive ends the run; it may take a range before its value.
struct ValueDirective {
  bool has_range;
};

enum class Scan { kEnd, kValue, kFailed };

// Reads a width or precision: '*' takes an int argument, else digits.
void ReadCount(const char *&x_cursor, bool &r_star) {
  r_star = *x_cursor == '*';
  if (r_star) {
    x_cursor += 1;
    return;
  }
  while (*x_cursor >= '0' && *x_cursor <= '9') x_cursor += 1;
}

// Collects one run from the cursor: up to a value directive or the end.
Scan CollectRun(const char *&x_cursor, Run &x_run, ValueDirective &r_value) {
  const char *p = x_cursor;
  while (*p != 0) {
    if (*p != '%') {
      const char *literal = p;
      while (*p != 0 && *p != '%') ++p;
      AddText(x_run, literal, static_cast<size_t>(p - literal));
      continue;
    }
    const char *start = p++;
    if (*p == '%') {
      AddText(x_run, "%%", 2);
      p += 1;
      continue;
    }
    while (IsFlag(*p)) p += 1;
    bool star_width;
    bool star_precision = false;
    ReadCount(p, star_width);
    if (*p == '.') {
      p += 1;
      ReadCount(p, star_precision);
    }
    const char *spec_end = p;
    const LengthModifier &modifier = ReadLengthModifier(p);
    Conversion conversion = ConversionOf(*p);
    if (conversion == Conversion::kNone) return Scan::kFailed;
    if (conversion == Conversion::kValue) {
      // A '*' precision has no meaning on a value and its argument could not
      // be skipped safely, so such a format is refused.
      if (star_precision) return Scan::kFailed;
      r_value.has_range = star_width;
      x_cursor = p + 1;
      return Scan::kValue;
    }
    if (star_width) x_run.slots[x_run.slot_count++] = Slot::kInt;
    if (star_precision) x_run.slots[x_run.slot_count++] = Slot::kInt;
    AddText(x_run, start, static_cast<size_t>(spec_end - start));
    Slot slot = Slot::kPointer;
    const char *length_text = "";
    if (conversion == Conversion::kInteger) {
      slot = modifier.integer_slot;
      length_text = modifier.integer_text;
    } else if (conversion == Conversion::kCharacter) {
      slot = Slot::kInt;
    } else if (conversion == Conversion::kFloating) {
      bool long_double = modifier.text[0] == 'L';
      slot = long_double ? Slot::kLongDouble : Slot::kDouble;
      length_text = long_double ? "L" : "";
    }
    AddText(x_run, length_text, std::strlen(length_text));
    AddText(x_run, p++, 1);
    x_run.slots[x_run.slot_count++] = slot;
  }
  x_cursor = p;
  return Scan::kEnd;
}

void ConsumeSlots(const Run &run, va_list *x_args) {
  for (size_t i = 0; i < run.slot_count; ++i) {
    switch (run.slots[i]) {
      case Slot::kInt: (void)va_arg(*x_args, int); break;
      case Slot::kLongLong: (void)va_arg(*x_args, long long); break;
      case Slot::kSize: (void)va_arg(*x_args, size_t); break;
      case Slot::kDouble: (void)va_arg(*x_args, double); break;
      case Slot::kLongDouble: (void)va_arg(*x_args, long double); break;
      case Slot::kPointer: (void)va_arg(*x_args, void *); break;
    }
  }
}

// Formats the run over a copy of the arguments and appends the output as
// native text, then moves the arguments past the run's.
bool FormatRun(__KrString *result, Run &x_run, va_list *x_args) {
  x_run.text[x_run.length] = 0;
  char stack[256];
  va_list copy;
  va_copy(copy, *x_args);
  int needed = std::vsnprintf(stack, sizeof stack, x_run.text, copy);
  va_end(copy);
  if (needed < 0) return false;
  bool appended;
  if (static_cast<size_t>(needed) < sizeof stack) {
    appended = KrStringAppendNativeChars(result, stack, static_cast<uint32_t>(needed));
  } else {
    void *block;
    if (!KrMemoryAllocate(static_cast<size_t>(needed) + 1, block)) return false;
    char *output = static_cast<char *>(block);
    va_copy(copy, *x_args);
    std::vsnprintf(output, static_cast<size_t>(needed) + 1, x_run.text, copy);
    va_end(copy);
    appended = KrStringAppendNativeChars(result, output, static_cast<uint32_t>(needed));
    KrMemoryDeallocate(output);
  }
  ConsumeSlots(x_run, x_args);
  x_run.length = 0;
  x_run.slot_count = 0;
  return appended;
}

// Appends the text of a value: "(null)" for none, a string's content, or any
// other value's description; with a range only that part of it.
bool AppendValue(__KrString *result, const KrRange *range, __KrValue *value) {
  __KrString *text;
  if (value == nullptr) {
    text = KrSTR("(null)");
    if (text == nullptr) return false;
    KrValueRetain(text);
  } else if (KrValueGetTypeCode(value) == kKrValueTypeCodeString) {
    if (value == result) {
      if (!KrStringCopy(result, text)) return false;
    } else {
      text = KrValueRetain(static_cast<__KrString *>(value));
    }
  } else if (!KrValueCopyDescription(value, text)) {
    return false;
  }
  bool appended;
  if (range == nullptr) {
    appended = KrStringAppend(result, text);
  } else {
    KrStringCell *cell = KrStringContent(text);
    KrRange clamped = KrRangeClamp(*range, cell->length);
    appended = KrStringCellIsNative(cell)
                   ? KrStringAppendNativeChars(result, cell->native + clamped.offset, clamped.length)
                   : KrStringAppendChars(result, cell->units + clamped.offset, clamped.length);
  }
  KrValueRelease(text);
  return appended;
}

bool Format(__KrString *result, const char *format, va_list *x_args) {
  // Short formats, nearly all of them, collect their runs on the stack.
  constexpr size_t kShortFormat = 128;
  char short_text[2 * kShortFormat + 1];
  Slot short_slots[kShortFormat];
  size_t format_length = std::strlen(format);
  void *text = short_text;
  void *slots = short_slots;
  bool on_heap = format_length >= kShortFormat;
  if (on_heap) {
    if (!KrMemoryAllocate(2 * format_length + 1, text)) return false;
    if (!KrMemoryAllocate(format_length * sizeof(Slot) + 1, slots)) {
      KrMemoryDeallocate(text);
      return false;
    }
  }
  Run run = {static_cast<char *>(text), 0, static_cast<Slot *>(slots), 0};
  const char *cursor = format;
  bool ok = true;
  while (ok && *cursor != 0) {
    ValueDirective value = {false};
    Scan scan = CollectRun(cursor, run, value);
    if (scan == Scan::kFailed) {
      ok = false;
      break;
    }
    if (run.length != 0) ok = FormatRun(result, run, x_args);
    if (ok && scan == Scan::kValue) {
      const KrRange *range = value.has_range ? va_arg(*x_args, const KrRange *) : nullptr;
      ok = AppendValue(result, range, va_arg(*x_args, __KrValue *));
    }
  }
  if (on_heap) {
    KrMemoryDeallocate(slots);
    KrMemoryDeallocate(text);
  }
  return ok;
}

}  // namespace

bool KrStringFormatV(__KrString *&r_string, const char *format, va_list args) {
  if (format == nullptr) return false;
  __KrString *result;
  if (!KrStringCreateMutable(0, result)) return false;
  va_list cursor;
  va_copy(cursor, args);
  bool ok = Format(result, format, &cursor);
  va_end(cursor);
  if (!ok || !KrStringCopyAndRelease(result, r_string)) {
    KrValueRelease(result);
    return false;
  }
  return true;
}

bool KrStringFormat(__KrString *&r_string, const char *format, ...) {
  va_list args;
  va_start(args, format);
  bool ok = KrStringFormatV(r_string, format, args);
  va_end(args);
  return ok;
}

bool KrStringAppendFormatV(__KrString *string, const char *format, va_list args) {
  __KrString *formatted;
  if (!KrStringFormatV(formatted, format, args)) return false;
  bool appended = KrStringAppend(string, formatted);
  KrValueRelease(formatted);
  return appended;
}

bool KrStringAppendFormat(__KrString *string, const char *format, ...) {
  va_list args;
  va_start(args, format);
  bool ok = KrStringAppendFormatV(string, format, args);
  va_end(args);
  return ok;
}
