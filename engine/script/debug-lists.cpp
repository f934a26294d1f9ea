// The debugger's breakpoints and watched variables, set and read by scripts
// as text: one entry a line, its fields separated by commas.
#include "engine/script/debug.h"

#include "engine/runtime/number-format.h"
#include "foundation/list.h"
#include "foundation/memory.h"

// Keeps the breakpoints and the watches in two heap arrays, each with a 16-bit count, grown by one
// entry at a time and freed once empty. Setting a list clears the old one, then adds an entry for
// each usable line of the text; reading turns the entries back into lines. Entries own their
// strings and names, which the clearing functions release. After a change the debugger hooks are
// told, so that they see the new counts.
KrBreakpoint *KrBreakpoints = nullptr;
uint16_t KrBreakpointCount = 0;
KrWatch *KrWatches = nullptr;
uint16_t KrWatchCount = 0;

namespace {

constexpr uint16_t kMaxEntries = UINT16_MAX;

// Room for one more entry at the end of a list; false when out of memory or
// the list is full.
template <typename T>
bool Grow(T *&x_entries, uint16_t count) {
  // One more entry would wrap the 16-bit count from 65535 to 0.
  if (count == kMaxEntries) return false;
  // The count stands in for the allocated size, as no capacity is kept. After a partial clear the
  // block may be larger than this says.
  uint32_t allocated = count;
  return KrMemoryResizeArray(uint32_t(count) + 1, x_entries, allocated);
}

template <typename T>
void Shrink(T *&x_entries, uint16_t count) {
  // A list that still has entries keeps its block at the old size.
  if (count != 0) return;
  KrMemoryDeleteArray(x_entries);
  x_entries = nullptr;
}

// Calls the visitor with each non-empty line until it answers false.
template <typename Visitor>
void ForEachLine(__KrString *text, Visitor visit) {
  uint32_t length = KrStringGetLength(text);
  uint32_t start = 0;
  while (start < length) {
    uint32_t end;
    // The last line needs no line feed: "a\n\nb" visits a, skips the empty line and visits b.
    if (!KrStringFirstIndexOfChar(text, '\n', start, kKrStringOptionCompareExact, end)) end = length;
    if (end > start) {
      KrAutoValue<__KrString> line;
      if (!KrStringCopySubstring(text, {start, end - start}, line.out()) || !visit(*line)) return;
    }
    start = end + 1;
  }
}

// The first comma outside double quotes, so a quoted stack name may hold one.
bool FindReferenceEnd(__KrString *line, uint32_t &r_index) {
  bool quoted = false;
  for (uint32_t index = 0; index < KrStringGetLength(line); ++index) {
    char16_t unit = KrStringGetCharAtIndex(line, index);
    // In stack "a,b",12 the comma at index 8 is quoted, so the one at 11 is found. A quote left
    // open hides all later commas.
    if (unit == u'"') quoted = !quoted;
    if (unit == u',' && !quoted) {
      r_index = index;
      return true;
    }
  }
  return false;
}

// A reference that names no object leaves the context as it was.
KrObject *Resolve(KrExecContext &context, __KrString *reference) {
  KrExecStatus status = context.getStatus();
  KrObject *object = nullptr;
  if (!KrTheDebugServices->resolveObject(context, reference, object)) object = nullptr;
  context.setStatus(status);
  return object;
}

bool Divide(__KrString *text, __KrString *&r_head, __KrString *&r_tail) {
  return KrStringDivideAtChar(text, ',', kKrStringOptionCompareExact, r_head, r_tail);
}

// Null for an empty field.
bool NameOrNull(__KrString *text, __KrName *&r_name) {
  r_name = nullptr;
  return KrStringIsEmpty(text) || KrNameCreate(text, r_name);
}

// True lets the walk go on, also for a line that was skipped: one without a comma, without a
// positive line number or with an unknown object. False ends the walk.
bool AddBreakpoint(KrExecContext &context, __KrString *line) {
  uint32_t comma;
  if (!FindReferenceEnd(line, comma)) return true;
  uint32_t length = KrStringGetLength(line);
  KrAutoValue<__KrString> reference, rest, number, info;
  // For card 1,12,note the comma is at 6 and the length 14, so the rest is the 7 units of 12,note,
  // which divide into the number 12 and the info note.
  if (!KrStringCopySubstring(line, {0, comma}, reference.out()) ||
      !KrStringCopySubstring(line, {comma + 1, length - comma - 1}, rest.out()) ||
      !Divide(*rest, number.out(), info.out()))
    return false;
  int32_t line_number;
  if (!KrStringToInt32(*number, line_number) || line_number <= 0) return true;
  KrObject *object = Resolve(context, *reference);
  if (object == nullptr) return true;
  // Room is made only after the checks, so a skipped line adds no entry.
  if (!Grow(KrBreakpoints, KrBreakpointCount)) return false;
  KrBreakpoint &breakpoint = KrBreakpoints[KrBreakpointCount++];
  breakpoint.object.set(object);
  breakpoint.line = uint32_t(line_number);
  breakpoint.info = info.take();
  return true;
}

bool AddWatch(KrExecContext &context, __KrString *line) {
  KrAutoValue<__KrString> reference, handler, variable, condition, rest, tail;
  if (!Divide(line, reference.out(), rest.out()) || !Divide(*rest, handler.out(), tail.out()) ||
      !Divide(*tail, variable.out(), condition.out()))
    return false;
  KrObject *object = Resolve(context, *reference);
  // An unknown object drops the line, unless object and handler are both left empty: ",,total,"
  // watches total with neither.
  if (object == nullptr && !(KrStringIsEmpty(*reference) && KrStringIsEmpty(*handler))) return true;
  __KrName *handler_name, *variable_name;
  if (!NameOrNull(*handler, handler_name)) return false;
  if (!KrNameCreate(*variable, variable_name) || !Grow(KrWatches, KrWatchCount)) {
    KrValueRelease(handler_name);
    return false;
  }
  // The entry takes over the references to both names and the condition;
  // KrDebugClearWatchedVariables releases them.
  KrWatch &watch = KrWatches[KrWatchCount++];
  watch.object.set(object);
  watch.handler = handler_name;
  watch.variable = variable_name;
  watch.condition = condition.take();
  return true;
}

// The long name of the object, or empty for none.
bool LongName(KrObject *object, __KrString *&r_name) {
  if (object != nullptr) return KrTheObjectServices->getLongName(object, r_name);
  // Retained so that the caller can release the result in either case.
  r_name = KrValueRetain(kKrEmptyString);
  return true;
}

__KrValue *NameText(__KrName *name) { return name != nullptr ? KrNameGetString(name) : kKrEmptyString; }

// One line for each entry the appender takes, joined by line feeds.
template <typename Append>
bool JoinLines(uint16_t count, __KrString *&r_text, Append append) {
  KrAutoValue<__KrList> list;
  if (!KrListCreateMutable('\n', list.out())) return false;
  // An appender may answer true without adding a line, which leaves the entry out. False gives up
  // the whole text, and r_text is not written.
  for (uint32_t index = 0; index < count; ++index)
    if (!append(*list, index)) return false;
  return KrListCopyAsString(*list, r_text);
}

void Release(KrBreakpoint &breakpoint) {
  breakpoint.object.clear();
  KrValueRelease(breakpoint.info);
}

}  // namespace

void KrDebugSetBreakpoints(KrExecContext &context, __KrString *text) {
  KrDebugClearBreakpoints(nullptr);
  ForEachLine(text, [&](__KrString *line) { return AddBreakpoint(context, line); });
  // A failure part way keeps the entries added before it, and its pending error is dropped here.
  KrErrorReset();
  // Clearing has already reported the empty list, so the refilled one must be reported too.
  KrDebugActivityChanged();
}

bool KrDebugGetBreakpoints(__KrString *&r_text) {
  return JoinLines(KrBreakpointCount, r_text, [](__KrList *list, uint32_t index) {
    KrBreakpoint &breakpoint = KrBreakpoints[index];
    KrObject *object = breakpoint.object.get();
    // A breakpoint whose object is gone stays in the list but is left out of the text.
    if (object == nullptr) return true;
    KrAutoValue<__KrString> name;
    if (!LongName(object, name.out())) return false;
    return KrStringIsEmpty(breakpoint.info)
               ? KrListAppendFormat(list, "%@,%d", *name, breakpoint.line)
               : KrListAppendFormat(list, "%@,%d,%@", *name, breakpoint.line, breakpoint.info);
  });
}

// Null clears every breakpoint. Otherwise the kept entries close up in order: clearing A from A,
// B, A, C moves B to 0 and C to 1 and leaves a count of 2.
void KrDebugClearBreakpoints(KrObject *object) {
  uint16_t kept = 0;
  for (uint32_t index = 0; index < KrBreakpointCount; ++index) {
    KrBreakpoint &breakpoint = KrBreakpoints[index];
    if (object == nullptr || breakpoint.object.get() == object) {
      Release(breakpoint);
      continue;
    }
    // Moving a handle moves its proxy reference with it.
    if (kept != index) __builtin_memcpy(static_cast<void *>(&KrBreakpoints[kept]), &breakpoint, sizeof breakpoint);
    kept += 1;
  }
  KrBreakpointCount = kept;
  Shrink(KrBreakpoints, KrBreakpointCount);
  KrDebugActivityChanged();
}

void KrDebugSetWatchedVariables(KrExecContext &context, __KrString *text) {
  KrDebugClearWatchedVariables();
  ForEachLine(text, [&](__KrString *line) { return AddWatch(context, line); });
  KrErrorReset();
  KrDebugWatchesChanged();
}

bool KrDebugGetWatchedVariables(__KrString *&r_text) {
  return JoinLines(KrWatchCount, r_text, [](__KrList *list, uint32_t index) {
    KrWatch &watch = KrWatches[index];
    KrAutoValue<__KrString> name;
    // Empty fields keep their commas, so even a watch without a condition gives a line with three.
    return LongName(watch.object.get(), name.out()) &&
           KrListAppendFormat(list, "%@,%@,%@,%@", *name, NameText(watch.handler), NameText(watch.variable),
                              watch.condition);
  });
}

void KrDebugClearWatchedVariables() {
  for (uint32_t index = 0; index < KrWatchCount; ++index) {
    KrWatch &watch = KrWatches[index];
    watch.object.clear();
    KrValueRelease(watch.handler);
    KrValueRelease(watch.variable);
    KrValueRelease(watch.condition);
  }
  // Shrink frees the array only at a count of 0, and the hooks read the count when told, so it is
  // reset before both.
  KrWatchCount = 0;
  Shrink(KrWatches, KrWatchCount);
  KrDebugWatchesChanged();
}
