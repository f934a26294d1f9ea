// Canvas paths from instruction texts: a reader of the SVG path-data
// grammar over native 8-bit text, building a graphics path command by
// command, and the printer that writes a graphics path back as such a text.
#include "engine/exec/canvas-path.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "foundation/typeinfo.h"
#include "graphics/path.h"

// Turns path instruction text into an immutable custom value and prints such a value back as text.
// On the way in, the parser reads one command with its numbers at a time and hands them to the
// builder step, which keeps the pen position, subpath start and last control point that later
// commands depend on. The finished graphics path then moves into the payload of a custom value,
// which owns it from there on. On the way out, the graphics path is walked and each command is
// appended to the printer's string. The type infos are shared globals that must exist before a
// parse begins.
__KrTypeInfo *kKrCanvasPathTypeInfo = nullptr;
__KrTypeInfo *kKrCanvasSVGPathParseErrorTypeInfo = nullptr;

namespace {

struct PathPayload {
  // The value owns one reference to the path, which DestroyPath gives back.
  KrGPath *path;
};

// Casts without a check, so the value must already be known to be a path value.
PathPayload &Payload(__KrValue *value) {
  return *static_cast<PathPayload *>(KrCustomValuePayload(static_cast<__KrCustomValue *>(value)));
}

void DestroyPath(__KrValue *value) { KrGPathRelease(Payload(value).path); }

bool EqualPaths(__KrValue *value, __KrValue *other) {
  return value == other || KrGPathIsEqualTo(Payload(value).path, Payload(other).path);
}

// Paths are immutable: a copy is the same value.
bool CopyPath(__KrValue *value, bool release, __KrValue *&r_copy) {
  // With release set, the caller's own reference passes on to r_copy; otherwise the caller keeps
  // it and r_copy gets a new one.
  r_copy = release ? value : KrValueRetain(value);
  return true;
}

constexpr KrValueCustomCallbacks kPathCallbacks = {0, DestroyPath, CopyPath, EqualPaths, nullptr, nullptr, nullptr,
                                                   nullptr};

// The placeholders are filled from the keys ThrowParseError passes, so the names must agree in
// both places.
constexpr KrErrorTypeRow kErrorRows[] = {
    {&kKrCanvasSVGPathParseErrorTypeInfo, "com.brindlex.canvas.SVGPathParseError",
     "Unable to parse path data: \"%{reason}\" at position %{position}"},
};

// Each type is tested on its own, so if the error type fails after the path type was made, the
// next call makes only the missing one.
bool EnsureTypes() {
  if (kKrCanvasPathTypeInfo == nullptr) {
    KrAutoValue<__KrName> name;
    const char kName[] = "com.brindlex.canvas.Path";
    if (!KrNameCreateWithNativeChars(kName, sizeof kName - 1, name.out()) ||
        !KrNamedCustomTypeInfoCreate(name.get(), kKrNullTypeInfo, &kPathCallbacks, kKrCanvasPathTypeInfo))
      return false;
  }
  if (kKrCanvasSVGPathParseErrorTypeInfo == nullptr && !KrErrorTypesCreate("canvas", kErrorRows)) return false;
  return true;
}

// The commands, even codes absolute and odd ones relative, and the count of
// numbers each takes.
enum Command : int {
  // The steps of two leave the lowest bit free for the relative form: kCubic is 8, the letter c
  // gives 9, and masking with ~1 turns 9 back into 8.
  kMove = 0,
  kLine = 2,
  kHorizontal = 4,
  kVertical = 6,
  kCubic = 8,
  kSmoothCubic = 10,
  kQuadratic = 12,
  kSmoothQuadratic = 14,
  kArc = 16,
  kClose = 18,
  kNone = -1,
};

int CommandOfLetter(char letter) {
  switch (letter) {
    case 'M': return kMove;
    case 'm': return kMove + 1;
    case 'Z':
    case 'z': return kClose;
    case 'L': return kLine;
    case 'l': return kLine + 1;
    case 'H': return kHorizontal;
    case 'h': return kHorizontal + 1;
    case 'V': return kVertical;
    case 'v': return kVertical + 1;
    case 'C': return kCubic;
    case 'c': return kCubic + 1;
    case 'S': return kSmoothCubic;
    case 's': return kSmoothCubic + 1;
    case 'Q': return kQuadratic;
    case 'q': return kQuadratic + 1;
    case 'T': return kSmoothQuadratic;
    case 't': return kSmoothQuadratic + 1;
    case 'A': return kArc;
    case 'a': return kArc + 1;
    default: return kNone;
  }
}

// The largest count, 7 for the arc, is also the size of the array in Parse, so a command with more
// numbers needs both changed.
uint32_t NumberCount(int command) {
  switch (command & ~1) {
    case kMove:
    case kLine:
    case kSmoothQuadratic: return 2;
    case kHorizontal:
    case kVertical: return 1;
    case kCubic: return 6;
    case kSmoothCubic:
    case kQuadratic: return 4;
    case kArc: return 7;
    default: return 0;
  }
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The state of one parse.
struct Builder {
  KrGPath *path;
  KrGPoint start{0, 0};
  KrGPoint current{0, 0};
  // Written by the curve commands alone and left as it was by the others, so it counts only when
  // last_command names a curve of the same family.
  KrGPoint last_control{0, 0};
  int last_command = kNone;
};

// Mirrors the last control point through the pen position, so a smooth curve sets out in the
// direction the previous one arrived. With the pen at (10, 10) and the control point at (8, 6) it
// gives (12, 14).
KrGPoint Reflect(const Builder &builder) {
  return {2 * builder.current.x - builder.last_control.x, 2 * builder.current.y - builder.last_control.y};
}

// Adds one command with its numbers to the path. The path's valid flag is
// sticky, so it is tested once, after the whole text.
void Build(Builder &builder, int command, float *numbers) {
  const bool relative = (command & 1) != 0 && command != kClose;
  const int base = command & ~1;
  // Relative points are all measured from the pen position before the command, so current must not
  // change until the last point is read. From (10, 10) the numbers 1 2 3 4 5 6 of a relative cubic
  // give (11, 12), (13, 14) and (15, 16).
  auto point = [&](uint32_t index) {
    KrGPoint p{numbers[index], numbers[index + 1]};
    if (relative) {
      p.x += builder.current.x;
      p.y += builder.current.y;
    }
    return p;
  };
  const int previous = builder.last_command & ~1;
  switch (base) {
    case kMove: {
      const KrGPoint p = point(0);
      KrGPathMoveTo(builder.path, p);
      builder.start = builder.current = p;
      break;
    }
    case kLine: {
      const KrGPoint p = point(0);
      KrGPathLineTo(builder.path, p);
      builder.current = p;
      break;
    }
    case kHorizontal: {
      const float x = numbers[0] + (relative ? builder.current.x : 0);
      KrGPathLineTo(builder.path, {x, builder.current.y});
      builder.current.x = x;
      break;
    }
    case kVertical: {
      const float y = numbers[0] + (relative ? builder.current.y : 0);
      KrGPathLineTo(builder.path, {builder.current.x, y});
      builder.current.y = y;
      break;
    }
    case kCubic:
    case kSmoothCubic: {
      KrGPoint first, second, end;
      if (base == kCubic) {
        first = point(0);
        second = point(2);
        end = point(4);
      } else {
        // With no cubic just before, the first control point is the pen position itself. A
        // quadratic before does not count, although it sets last_control too.
        first = builder.last_command != kNone && (previous == kCubic || previous == kSmoothCubic) ? Reflect(builder)
                                                                                                  : builder.current;
        second = point(0);
        end = point(2);
      }
      KrGPathCubicTo(builder.path, first, second, end);
      builder.current = end;
      builder.last_control = second;
      break;
    }
    case kQuadratic:
    case kSmoothQuadratic: {
      KrGPoint control, end;
      if (base == kQuadratic) {
        control = point(0);
        end = point(2);
      } else {
        control = builder.last_command != kNone && (previous == kQuadratic || previous == kSmoothQuadratic)
                      ? Reflect(builder)
                      : builder.current;
        end = point(0);
      }
      KrGPathQuadraticTo(builder.path, control, end);
      builder.current = end;
      builder.last_control = control;
      break;
    }
    case kArc: {
      // The numbers are two radii, the rotation, two flags and the end point; only the end point,
      // at indices 5 and 6, shifts in the relative form.
      const KrGPoint end = point(5);
      KrGPathArcTo(builder.path, {numbers[0], numbers[1]}, numbers[2], numbers[3] != 0, numbers[4] != 0, end);
      builder.current = end;
      break;
    }
    case kClose:
      KrGPathCloseSubpath(builder.path);
      // A relative command after the close is measured from the start of the subpath, not from the
      // last point drawn.
      builder.current = builder.start;
      break;
  }
  builder.last_command = command;
}

bool ThrowParseError(const char *reason, size_t index) {
  KrAutoValue<__KrString> reason_text;
  KrAutoValue<__KrNumber> position;
  if (!KrStringCreateWithCString(reason, reason_text.out()) ||
      !KrNumberCreateWithUnsignedInteger(static_cast<uint32_t>(index + 1), position.out()))
    return false;
  return KrErrorCreateAndThrow(kKrCanvasSVGPathParseErrorTypeInfo, "reason", reason_text.get(), "position",
                               position.get(), nullptr);
}

void SkipSpace(const std::string &text, size_t &x_index) {
  while (x_index < text.size() && IsSpace(text[x_index])) ++x_index;
}

// Reads the numbers of a command, each followed by optional white space, at
// most one comma and white space again.
bool ReadNumbers(const std::string &text, size_t &x_index, uint32_t count, float *r_numbers) {
  for (uint32_t i = 0; i < count; ++i) {
    // NativeText cut the text at its first NUL, so strtod stops at the terminator at the latest.
    // It skips leading white space itself, so Parse need not do so after a letter.
    const char *begin = text.c_str() + x_index;
    char *end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // be taken for a failure.
    errno = 0;
    const double number = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE) return ThrowParseError("Expected number value", x_index);
    r_numbers[i] = static_cast<float>(number);
    x_index += static_cast<size_t>(end - begin);
    SkipSpace(text, x_index);
    if (x_index < text.size() && text[x_index] == ',') ++x_index;
    SkipSpace(text, x_index);
  }
  return true;
}

// Parses the whole text into the builder's path; false with the parse
// error pending.
bool Parse(const std::string &text, Builder &builder) {
  size_t index = 0;
  SkipSpace(text, index);
  while (index < text.size()) {
    int command = CommandOfLetter(text[index]);
    const bool lettered = command != kNone;
    if (lettered) ++index;
    if (builder.last_command == kNone) {
      if (!lettered || (command & ~1) != kMove) return ThrowParseError("Path must begin with moveto command", index);
    } else if (!lettered) {
      // A close takes no numbers, so repeating it without a letter would consume nothing and the
      // loop would not end.
      if (builder.last_command == kClose) return ThrowParseError("Path command character expected", index);
      // Numbers without a letter repeat the previous command, but a moveto goes on as a lineto. In
      // "M1 2 3 4" the first pair moves to (1, 2), then command 0 becomes 2 and a line goes to (3,
      // 4).
      command = builder.last_command;
      if (command == kMove) command = kLine;
      if (command == kMove + 1) command = kLine + 1;
    }
    float numbers[7];
    if (!ReadNumbers(text, index, NumberCount(command), numbers)) return false;
    Build(builder, command, numbers);
    SkipSpace(text, index);
  }
  return true;
}

// The native text up to its first NUL.
bool NativeText(__KrString *string, std::string &r_text) {
  char *chars = nullptr;
  uint32_t count = 0;
  if (!KrStringConvertToNative(string, chars, count)) return false;
  r_text.assign(chars, strnlen(chars, count));
  KrMemoryDeallocate(chars);
  return true;
}

// Takes over the reference to the path whatever the outcome, so the caller must not release it
// after a failure.
bool MakeValue(KrGPath *immutable, __KrValue *&r_path) {
  __KrCustomValue *value;
  if (!KrValueCreateCustom(kKrCanvasPathTypeInfo, sizeof(PathPayload), value)) {
    KrGPathRelease(immutable);
    return false;
  }
  Payload(value).path = immutable;
  r_path = value;
  return true;
}

struct Printer {
  std::string text;
  // Starts as the end code, which PrintCommand never stores, so the first command always gets its
  // letter.
  uint32_t previous = kKrGPathCommandEnd;
};

bool PrintCommand(void *context, uint32_t command, const KrGPoint *points, uint32_t count) {
  Printer &printer = *static_cast<Printer *>(context);
  if (command == kKrGPathCommandEnd) return true;
  static const char kLetters[] = " MLCQZ";
  const bool lettered = command != printer.previous;
  if (lettered && command < sizeof kLetters - 1) printer.text += kLetters[command];
  printer.previous = command;
  char number[64];
  for (uint32_t i = 0; i < count; ++i) {
    // The blank is left out where a letter or a minus sign already separates the numbers. A move
    // to (10, 20) and a line to (-5, 3) print as M10.000000 20.000000L-5.000000 3.000000.
    const bool x_space = (!lettered || i > 0) && points[i].x >= 0;
    std::snprintf(number, sizeof number, x_space ? " %f" : "%f", double(points[i].x));
    printer.text += number;
    std::snprintf(number, sizeof number, points[i].y >= 0 ? " %f" : "%f", double(points[i].y));
    printer.text += number;
  }
  return true;
}

}  // namespace

bool KrCanvasPathMakeWithInstructionsAsString(__KrString *instructions, __KrValue *&r_path) {
  if (!EnsureTypes()) return false;
  std::string text;
  if (!NativeText(instructions, text)) return false;
  Builder builder;
  if (!KrGPathCreateMutable(builder.path)) return false;
  // Builder does not free its path, so a failed parse has to release it here.
  if (!Parse(text, builder)) {
    KrGPathRelease(builder.path);
    return false;
  }
  // The builder holds the only reference, so the path itself becomes the
  // immutable one; a path that ran out of memory while it was built is none.
  KrGPath *immutable;
  KrGPathCopyAndRelease(builder.path, immutable);
  if (immutable == nullptr) {
    KrGPathRelease(builder.path);
    return KrErrorThrowOutOfMemory();
  }
  return MakeValue(immutable, r_path);
}

bool KrCanvasPathGetInstructionsAsString(__KrValue *path, __KrString *&r_instructions) {
  // A value that is no path gives the empty text, just as an empty path does, and not an error.
  KrGPath *graphics_path = KrCanvasPathGetGPath(path);
  if (graphics_path == nullptr || KrGPathIsEmpty(graphics_path))
    return KrStringCreateWithCString("", r_instructions);
  Printer printer;
  KrGPathIterate(graphics_path, PrintCommand, &printer);
  return KrStringCreateWithNativeChars(printer.text.data(), static_cast<uint32_t>(printer.text.size()),
                                       r_instructions);
}

KrGPath *KrCanvasPathGetGPath(__KrValue *path) {
  // The type code is tested before the cast, since only a custom value may be read as one. While
  // the type info is null, no path value can have been made yet.
  if (path == nullptr || kKrCanvasPathTypeInfo == nullptr || KrValueGetTypeCode(path) != kKrValueTypeCodeCustom ||
      KrValueGetCustomTypeInfo(static_cast<__KrCustomValue *>(path)) != KrTypeInfoGetBoundOrSelf(kKrCanvasPathTypeInfo))
    return nullptr;
  return Payload(path).path;
}
