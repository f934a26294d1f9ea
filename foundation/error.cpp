// Error values, the one pending-error slot and the expansion of message
// templates. Out of memory is reported through an error made at start-up, so
// that reporting it needs no memory.
#include "foundation/error.h"

#include <cstdlib>
#include <cstring>

#include "foundation/array.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "foundation/typeinfo.h"
#include "foundation/value-private.h"

// Builds error values and keeps at most one of them pending for a caller to catch. All creation
// paths end in CreateWithTemplate, which expands the message once and stores it beside the type
// and the info array. The throwing functions create an error, let the pending slot take its own
// reference and drop theirs. KrErrorInitialize has to run before any built-in type or the
// out-of-memory error is used, since these globals start as null, and KrErrorFinalize sets them
// back to null.
__KrTypeInfo *kKrOutOfMemoryErrorTypeInfo = nullptr;
__KrTypeInfo *kKrGenericErrorTypeInfo = nullptr;
__KrTypeInfo *kKrUnboundTypeErrorTypeInfo = nullptr;
__KrTypeInfo *kKrUnimplementedErrorTypeInfo = nullptr;
__KrError *kKrOutOfMemoryError = nullptr;

namespace {

// One entry of a backtrace. Levels are kept in the order they were recorded, and each holds a
// reference to its target.
struct Level {
  Level *next;
  __KrValue *target;
  uint32_t row;
  uint32_t column;
};

// The type sits right after the header, where the value core looks for it.
struct ErrorCell : KrValueWithTypeInfo {
  __KrString *message;
  // Null when the error was created without info; otherwise a reference of the error's own.
  __KrArray *info;
  Level *backtrace;
};

// The cast is unchecked, so the value must be one that CreateWithTemplate made.
ErrorCell *Cell(__KrValue *error) { return static_cast<ErrorCell *>(error); }

// Holds one reference to the pending error; null means that nothing is pending.
__KrError *s_pending = nullptr;

void DestroyError(__KrValue *value) {
  ErrorCell *cell = Cell(value);
  KrValueRelease(cell->typeinfo);
  KrValueRelease(cell->message);
  KrValueRelease(cell->info);
  for (Level *level = cell->backtrace; level != nullptr;) {
    // The link is read before the level is freed, as it cannot be read afterwards.
    Level *next = level->next;
    KrValueRelease(level->target);
    KrMemoryDelete(level);
    level = next;
  }
}

// Only the types are compared. Two generic errors with different reasons therefore count as equal,
// whatever their messages, info or backtraces.
bool IsEqualError(__KrValue *value, __KrValue *other) {
  return KrValueIsEqualTo(Cell(value)->typeinfo, Cell(other)->typeinfo);
}

// Equal values must have equal hashes, and a constant satisfies that trivially. The price is that
// all errors collide in a hash table.
uint32_t HashError(__KrValue *) { return 0; }

bool DescribeError(__KrValue *value, __KrString *&r_description) {
  return KrStringCopy(Cell(value)->message, r_description);
}

// Returns null when index is past the end: with two levels recorded, 0 and 1 find a level and 2
// does not.
const Level *LevelAt(__KrError *error, uint32_t index) {
  const Level *level = Cell(error)->backtrace;
  for (; level != nullptr && index > 0; --index) level = level->next;
  return level;
}

// Collects (C string key, value) pairs ended by a null key into a new mutable
// info array with case-sensitive keys.
bool CreateInfo(va_list args, __KrArray *&r_info) {
  KrAutoValue<__KrArray> info;
  if (!KrArrayCreateMutable(info.out())) return false;
  for (;;) {
    const char *key = va_arg(args, const char *);
    // The end marker has no value after it, so the key must be tested before the next argument is
    // read.
    if (key == nullptr) break;
    __KrValue *value = va_arg(args, __KrValue *);
    // The value has already been taken from the list here, so skipping it keeps the following
    // pairs aligned.
    if (value == nullptr) continue;
    KrAutoValue<__KrName> name;
    if (!KrNameCreateWithNativeChars(key, strlen(key), name.out()))
      return false;
    if (!KrArrayStoreValue(info.get(), true, name.get(), value)) return false;
  }
  r_info = info.take();
  return true;
}

// The message is expanded before the cell is allocated, so a template that fails leaves no
// half-filled error behind. On failure r_error is not written.
bool CreateWithTemplate(__KrTypeInfo *type, __KrString *message_template, __KrArray *info, __KrError *&r_error) {
  KrAutoValue<__KrString> message;
  if (!KrErrorFormatMessage(message_template, info, message.out())) return false;
  __KrValue *value;
  if (!KrValueCreate(kKrValueTypeCodeError, sizeof(ErrorCell), value)) return false;
  ErrorCell *cell = Cell(value);
  cell->typeinfo = KrValueRetain(type);
  // The message reference moves into the cell, while type and info are retained because the caller
  // keeps its own references to them.
  cell->message = message.take();
  cell->info = info != nullptr ? KrValueRetain(info) : nullptr;
  r_error = static_cast<__KrError *>(value);
  return true;
}

bool CreateWithTemplateV(__KrTypeInfo *type, __KrString *message_template, va_list args, __KrError *&r_error) {
  KrAutoValue<__KrArray> info;
  if (!CreateInfo(args, info.out())) return false;
  return CreateWithTemplate(type, message_template, info.get(), r_error);
}

// Reads error only when created is true, because creation sets it only on success. The throw takes
// its own reference, so the one from creation is released here. The result is false on both paths,
// which lets callers return it directly.
bool ThrowCreated(bool created, __KrError *error) {
  if (!created) return false;
  KrErrorThrow(error);
  KrValueRelease(error);
  return false;
}

// The key must match the %{reason} placeholder in the type's template. A null reason is skipped as
// a pair, and the message then comes out empty.
bool ThrowWithReason(__KrTypeInfo *type, __KrString *reason) {
  __KrError *error;
  bool created = KrErrorCreateS(error, type, "reason", reason, nullptr);
  return ThrowCreated(created, error);
}

// The placeholder names are a contract with the throwing functions below, which pass values under
// the keys "reason" and "type". The out-of-memory text has no placeholder, so it can be expanded
// without info.
const KrErrorTypeRow kBuiltinTypes[] = {
    {&kKrOutOfMemoryErrorTypeInfo, "brindlex.lang.OutOfMemoryError", "out of memory"},
    {&kKrGenericErrorTypeInfo, "brindlex.lang.GenericError", "%{reason}"},
    {&kKrUnboundTypeErrorTypeInfo, "brindlex.lang.UnboundTypeError", "attempt to use unbound named type %{type}"},
    {&kKrUnimplementedErrorTypeInfo, "brindlex.lang.UnimplementedError", "%{reason}"},
};

// The interned string of a C text, as the literal constants are.
bool CreateInternedString(const char *text, __KrString *&r_string) {
  __KrString *string;
  if (!KrStringCreateWithCString(text, string)) return false;
  __KrValue *unique;
  // On success this call uses up the reference to string; on failure it is still held here and
  // must be released.
  if (!KrValueInterAndRelease(string, unique)) {
    KrValueRelease(string);
    return false;
  }
  r_string = static_cast<__KrString *>(unique);
  return true;
}

}  // namespace

const KrValueKind kKrErrorValueKind = {DestroyError, nullptr, IsEqualError, HashError, DescribeError};

bool KrErrorCreate(__KrTypeInfo *type, __KrArray *info, __KrError *&r_error) {
  return CreateWithTemplate(type, KrErrorTypeInfoGetMessage(type), info, r_error);
}

// r_error comes first because the variable arguments have to follow the last named parameter.
bool KrErrorCreateS(__KrError *&r_error, __KrTypeInfo *type, ...) {
  va_list args;
  va_start(args, type);
  bool created = KrErrorCreateV(r_error, type, args);
  va_end(args);
  return created;
}

bool KrErrorCreateV(__KrError *&r_error, __KrTypeInfo *type, va_list args) {
  return CreateWithTemplateV(type, KrErrorTypeInfoGetMessage(type), args, r_error);
}

// The given template replaces the type's own one, but the error keeps that type and so still
// compares equal to others of it.
bool KrErrorCreateWithMessage(__KrTypeInfo *type, __KrString *message_template, __KrArray *info,
                              __KrError *&r_error) {
  return CreateWithTemplate(type, message_template, info, r_error);
}

bool KrErrorCreateWithMessageS(__KrError *&r_error, __KrTypeInfo *type, __KrString *message_template, ...) {
  va_list args;
  va_start(args, message_template);
  bool created = KrErrorCreateWithMessageV(r_error, type, message_template, args);
  va_end(args);
  return created;
}

bool KrErrorCreateWithMessageV(__KrError *&r_error, __KrTypeInfo *type, __KrString *message_template,
                               va_list args) {
  return CreateWithTemplateV(type, message_template, args, r_error);
}

__KrName *KrErrorGetDomain(__KrError *error) { return KrErrorTypeInfoGetDomain(Cell(error)->typeinfo); }
__KrArray *KrErrorGetInfo(__KrError *error) { return Cell(error)->info; }
// Like the two getters above, this returns the reference without retaining it, so a caller that
// outlives the error must retain the result.
__KrString *KrErrorGetMessage(__KrError *error) { return Cell(error)->message; }

uint32_t KrErrorGetDepth(__KrError *error) {
  uint32_t depth = 0;
  for (const Level *level = Cell(error)->backtrace; level != nullptr; level = level->next) ++depth;
  return depth;
}

__KrValue *KrErrorGetTargetAtLevel(__KrError *error, uint32_t level) {
  const Level *found = LevelAt(error, level);
  return found != nullptr ? found->target : nullptr;
}

// Past the end the answer is 0, the same as for a recorded row of 0; KrErrorGetDepth tells the two
// apart.
uint32_t KrErrorGetRowAtLevel(__KrError *error, uint32_t level) {
  const Level *found = LevelAt(error, level);
  return found != nullptr ? found->row : 0;
}

uint32_t KrErrorGetColumnAtLevel(__KrError *error, uint32_t level) {
  const Level *found = LevelAt(error, level);
  return found != nullptr ? found->column : 0;
}

// Appends, so level 0 is the first place recorded: unwinding with row 12 and then row 40 gives 12
// at level 0 and 40 at level 1. If the allocation fails, the backtrace is left as it was.
bool KrErrorUnwind(__KrError *error, __KrValue *target, uint32_t row, uint32_t column) {
  Level *level;
  if (!KrMemoryNew(level)) return false;
  level->target = KrValueRetain(target);
  level->row = row;
  level->column = column;
  // Walking the address of each link treats an empty list and the end of a longer one alike.
  Level **tail = &Cell(error)->backtrace;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = level;
  return true;
}

// Copies literal text in runs and expands placeholders between them. For "50%% of %{what}" with
// what set to "disk", it appends "50%", then " of ", then "disk". Values are inserted as they are;
// a placeholder inside one is not expanded again.
bool KrErrorFormatMessage(__KrString *message_template, __KrArray *info, __KrString *&r_message) {
  KrAutoValue<__KrString> message;
  if (!KrStringCreateMutable(0, message.out())) return false;
  uint32_t length = KrStringGetLength(message_template);
  uint32_t start = 0;  // first unit not yet appended
  // Appends the units from start up to end, but does not move start; each caller does that after a
  // flush.
  auto flush = [&](uint32_t end) {
    if (end <= start) return true;
    KrAutoValue<__KrString> run;
    return KrStringCopySubstring(message_template, KrRange{start, end - start}, run.out()) &&
           KrStringAppend(message.get(), run.get());
  };
  for (uint32_t i = 0; i < length;) {
    char16_t unit = KrStringGetCharAtIndex(message_template, i);
    // A '%' that is the last unit, or is followed by anything other than '%' or '{', stays in the
    // run as ordinary text.
    if (unit != u'%' || i + 1 >= length) {
      ++i;
      continue;
    }
    char16_t next = KrStringGetCharAtIndex(message_template, i + 1);
    if (next == u'%') {
      // Flushing to i + 1 keeps the first '%' in the output, and moving on by 2 drops the second.
      if (!flush(i + 1)) return false;
      start = i += 2;
      continue;
    }
    // A "%{" at the very end has nothing after the brace and is kept literally, whereas "%{abc"
    // without a closing brace comes out as "abc".
    if (next != u'{' || i + 2 >= length) {
      ++i;
      continue;
    }
    if (!flush(i)) return false;
    uint32_t field = i + 2;
    uint32_t close = field;
    while (close < length && KrStringGetCharAtIndex(message_template, close) != u'}') ++close;
    if (close == length) {
      // An unclosed placeholder keeps the text after the brace and ends the walk.
      start = field;
      break;
    }
    if (info != nullptr) {
      KrAutoValue<__KrString> field_string;
      KrAutoValue<__KrName> key;
      __KrValue *value;
      if (!KrStringCopySubstring(message_template, KrRange{field, close - field}, field_string.out()) ||
          !KrNameCreate(field_string.get(), key.out()))
        return false;
      // A missing key is not a failure: the placeholder just expands to nothing, as it does when
      // info is null. Only a failed append stops the expansion.
      if (KrArrayFetchValue(info, false, key.get(), value) && !KrStringAppendFormat(message.get(), "%@", value))
        return false;
    }
    start = i = close + 1;
  }
  if (!flush(length)) return false;
  return KrStringCopyAndRelease(message.take(), r_message);
}

// Retaining before releasing matters when the error is already the pending one, as its last
// reference could otherwise go first. An earlier pending error is replaced, not chained.
bool KrErrorThrow(__KrError *error) {
  KrValueRetain(error);
  KrValueRelease(s_pending);
  s_pending = error;
  return false;
}

bool KrErrorCreateAndThrow(__KrTypeInfo *type, ...) {
  va_list args;
  va_start(args, type);
  __KrError *error;
  bool created = KrErrorCreateV(error, type, args);
  va_end(args);
  return ThrowCreated(created, error);
}

bool KrErrorCreateAndThrowWithMessage(__KrTypeInfo *type, __KrString *message_template, ...) {
  va_list args;
  va_start(args, message_template);
  __KrError *error;
  bool created = KrErrorCreateWithMessageV(error, type, message_template, args);
  va_end(args);
  return ThrowCreated(created, error);
}

bool KrErrorThrowGeneric(__KrString *reason) { return ThrowWithReason(kKrGenericErrorTypeInfo, reason); }

bool KrErrorThrowGenericWithMessage(__KrString *message_template, ...) {
  va_list args;
  va_start(args, message_template);
  __KrError *error;
  bool created = KrErrorCreateWithMessageV(error, kKrGenericErrorTypeInfo, message_template, args);
  va_end(args);
  return ThrowCreated(created, error);
}

bool KrErrorThrowUnimplemented(__KrString *reason) { return ThrowWithReason(kKrUnimplementedErrorTypeInfo, reason); }

bool KrErrorThrowUnboundType(__KrTypeInfo *named_type) {
  __KrError *error;
  bool created = KrErrorCreateS(error, kKrUnboundTypeErrorTypeInfo, "type", KrNamedTypeInfoGetName(named_type), nullptr);
  return ThrowCreated(created, error);
}

bool KrErrorThrowOutOfMemory() {
  // The shared error exists only between KrErrorInitialize and KrErrorFinalize. Outside that span
  // there is nothing to throw, so the process ends.
  if (kKrOutOfMemoryError == nullptr) std::abort();
  return KrErrorThrow(kKrOutOfMemoryError);
}

// The slot's reference passes to the caller, who must release it. With nothing pending, r_error is
// left untouched.
bool KrErrorCatch(__KrError *&r_error) {
  if (s_pending == nullptr) return false;
  r_error = s_pending;
  s_pending = nullptr;
  return true;
}

void KrErrorReset() {
  KrValueRelease(s_pending);
  s_pending = nullptr;
}

bool KrErrorIsPending() { return s_pending != nullptr; }

// The error stays pending and the reference is borrowed, so retain it before anything that may
// throw, catch or reset.
__KrError *KrErrorPeek() { return s_pending; }

// Nothing is rolled back on failure: if the third row fails, the first two slots stay filled.
bool KrErrorTypesCreate(const char *domain, KrSpan<const KrErrorTypeRow> rows) {
  KrAutoValue<__KrName> domain_name;
  if (!KrNameCreateWithNativeChars(domain, strlen(domain), domain_name.out())) return false;
  for (const KrErrorTypeRow &row : rows) {
    KrAutoValue<__KrName> name;
    KrAutoValue<__KrString> message;
    if (!KrNameCreateWithNativeChars(row.name, strlen(row.name), name.out()) ||
        !CreateInternedString(row.message, message.out()) ||
        !KrNamedErrorTypeInfoCreate(name.get(), domain_name.get(), message.get(), *row.slot))
      return false;
  }
  return true;
}

void KrErrorTypesRelease(KrSpan<const KrErrorTypeRow> rows) {
  for (const KrErrorTypeRow &row : rows) {
    KrValueRelease(*row.slot);
    *row.slot = nullptr;
  }
}

bool KrErrorInitialize() {
  // The types come first because the error below reads its type and template from a slot that this
  // call fills.
  if (!KrErrorTypesCreate("runtime", kBuiltinTypes)) return false;
  return CreateWithTemplate(kKrOutOfMemoryErrorTypeInfo, KrErrorTypeInfoGetMessage(kKrOutOfMemoryErrorTypeInfo),
                            nullptr, kKrOutOfMemoryError);
}

void KrErrorFinalize() {
  KrErrorReset();
  KrValueRelease(kKrOutOfMemoryError);
  // Clearing the pointer makes a later out-of-memory report abort instead of throwing a released
  // error.
  kKrOutOfMemoryError = nullptr;
  KrErrorTypesRelease(kBuiltinTypes);
}
