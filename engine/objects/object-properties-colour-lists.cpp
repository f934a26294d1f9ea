// The colors and patterns properties: the eight slots as eight lines, read
// in the plain or effective form of each slot, and set from up to eight
// lines, each line its slot's.
#include "engine/objects/interface-value-types.h"
#include "engine/objects/object.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/string.h"

namespace {

// Calls each(index, line) for the first eight lines of the text, in order,
// while it answers true; false when it stopped one or a line could not be
// made.
template <typename Each>
bool ForEachLine(__KrString *text, Each each) {
  const uint32_t length = KrStringGetLength(text);
  uint32_t start = 0;
  for (uint32_t index = 0; index < kKrColorSlotCount && start < length; ++index) {
    uint32_t end;
    if (!KrStringFirstIndexOfChar(text, '\n', start, kKrStringOptionCompareExact, end)) end = length;
    KrAutoValue<__KrString> line;
    if (!KrStringCopySubstring(text, KrRange{start, end - start}, line.out()) || !each(index, line.get()))
      return false;
    start = end + 1;
  }
  return true;
}

// The eight lines made by line(index, text), which appends to the text.
template <typename Line>
bool MakeLines(KrExecContext &context, __KrString *&r_text, Line line) {
  KrAutoValue<__KrString> text;
  if (!KrStringCreateMutable(0, text.out())) {
    context.dropErrorAndFail();
    return false;
  }
  for (uint32_t index = 0; index < kKrColorSlotCount; ++index) {
    if (index != 0 && !KrStringAppendNativeChar(text.get(), '\n')) {
      context.dropErrorAndFail();
      return false;
    }
    if (!line(index, text.get())) return false;
  }
  r_text = text.take();
  return true;
}

}  // namespace

bool KrObject::getColorsText(KrExecContext &context, bool effective, __KrString *&r_text) {
  return MakeLines(context, r_text, [&](uint32_t index, __KrString *text) {
    KrInterfaceNamedColor color;
    if (!getColorValue(context, index, effective, color, false)) return false;
    KrExecValue shown;
    const bool made = KrInterfaceNamedColorFormat(context, &color, shown);
    KrInterfaceNamedColorFree(context, &color);
    if (!made) return false;
    const bool appended = KrStringAppend(text, static_cast<__KrString *>(shown.valueref));
    KrExecValueRelease(shown);
    if (!appended) context.dropErrorAndFail();
    return appended;
  });
}

// A line that is no colour stops the set there, with the lines before it
// applied.
bool KrObject::setColorsText(KrExecContext &context, __KrString *text) {
  const bool done = ForEachLine(text, [&](uint32_t index, __KrString *line) {
    KrInterfaceNamedColor color;
    if (!KrInterfaceNamedColorParse(context, line, &color)) return false;
    const bool set = setColorValue(context, index, color);
    KrInterfaceNamedColorFree(context, &color);
    return set;
  });
  if (!done && !context.hasError()) context.dropErrorAndFail();
  redrawIfOpenControl();
  return done;
}

bool KrObject::getPatternsText(KrExecContext &context, bool effective, __KrString *&r_text) {
  return MakeLines(context, r_text, [&](uint32_t index, __KrString *text) {
    uint32_t id;
    if (!getPatternValue(context, index, effective, id)) return true;
    if (KrStringAppendFormat(text, "%u", id)) return true;
    context.dropErrorAndFail();
    return false;
  });
}

// An empty line leaves its pattern; a line that is no number too, and
// makes the set fail once the other lines are applied.
bool KrObject::setPatternsText(KrExecContext &context, __KrString *text) {
  KrAutoValue<__KrString> refused;
  const bool done = ForEachLine(text, [&](uint32_t index, __KrString *line) {
    if (KrStringIsEmpty(line)) return true;
    uint32_t id;
    bool converted;
    if (!context.tryConvertToUInt32(line, converted, id)) return false;
    if (!converted) {
      if (!refused) refused.out() = KrValueRetain(line);
      return true;
    }
    return setPatternValue(index, id);
  });
  if (!done) context.dropErrorAndFail();
  if (done && refused) context.throwError(kKrExecErrorPatternNotANumber, refused.get());
  redrawIfOpenControl();
  return done && !refused;
}
