// The text a text chunk of an object starts from: the object's text
// property, marked whole, or the part of a field's text that a chunk
// function such as the clickLine or the dropChunk names.
#include "engine/exec/interface-object-text.h"

#include <algorithm>

#include "engine/objects/dispatch.h"
#include "engine/objects/field.h"
#include "engine/objects/object.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "foundation/string.h"

namespace {

// The chunk functions that name a part of a field's text by the click, the
// pointer, the last find or the selection, and which part each names.
enum class FieldRange { kCharacter, kWord, kLine, kFound, kFoundLine, kSelection, kSelectedLines };
struct FieldRangeFunction {
  uint32_t function;
  FieldRange range;
  bool click;
};
constexpr FieldRangeFunction kFieldRangeFunctions[] = {
    {kKrFunctionClickcharchunk, FieldRange::kCharacter, true},
    {kKrFunctionMousecharchunk, FieldRange::kCharacter, false},
    {kKrFunctionClickchunk, FieldRange::kWord, true},
    {kKrFunctionClicktext, FieldRange::kWord, true},
    {kKrFunctionMousechunk, FieldRange::kWord, false},
    {kKrFunctionMousetext, FieldRange::kWord, false},
    {kKrFunctionClickline, FieldRange::kLine, true},
    {kKrFunctionMouseline, FieldRange::kLine, false},
    {kKrFunctionFoundchunk, FieldRange::kFound, false},
    {kKrFunctionFoundtext, FieldRange::kFound, false},
    {kKrFunctionFoundline, FieldRange::kFoundLine, false},
    {kKrFunctionSelectedchunk, FieldRange::kSelection, false},
    {kKrFunctionHilitedtext, FieldRange::kSelection, false},
    {kKrFunctionSelectedline, FieldRange::kSelectedLines, false},
};

const FieldRangeFunction *FindFieldRangeFunction(uint32_t function) {
  for (const FieldRangeFunction &candidate : kFieldRangeFunctions) {
    if (candidate.function == function) return &candidate;
  }
  return nullptr;
}

// The range of the field's text the function names, in code units; false
// when it names none. Whole selected lines end before the line feed after
// the last of them, as the other lines do.
bool FieldRangeOf(KrField *field, const FieldRangeFunction &function, __KrString *text, int32_t &r_start,
                  int32_t &r_end) {
  const bool click = function.click;
  switch (function.range) {
    case FieldRange::kCharacter: return field->locateAtMouse(false, false, click, true, false, r_start, r_end);
    case FieldRange::kWord: return field->locateAtMouse(false, true, click, true, true, r_start, r_end);
    case FieldRange::kLine: return field->locateAtMouse(true, false, click, true, false, r_start, r_end);
    case FieldRange::kFound: return field->getFoundRange(false, false, r_start, r_end);
    case FieldRange::kFoundLine: return field->getFoundRange(true, false, r_start, r_end);
    case FieldRange::kSelection: return field->getSelectionRange(false, r_start, r_end, false, false);
    case FieldRange::kSelectedLines:
      if (!field->getSelectionRange(true, r_start, r_end, false, false)) return false;
      if (r_end > r_start && uint32_t(r_end) <= KrStringGetLength(text) &&
          KrStringGetCharAtIndex(text, uint32_t(r_end - 1)) == 0x0A)
        --r_end;
      return true;
  }
  return false;
}

bool IsButtonOrField(uint32_t type) { return type == kKrObjectTypeButton || type == kKrObjectTypeField; }

// The objects with a text property.
bool HasText(uint32_t type) {
  return IsButtonOrField(type) || type == kKrObjectTypeAudioClip || type == kKrObjectTypeVideoClip ||
         type == kKrObjectTypeImage;
}

void MarkEmptyText(KrTextMark &r_mark) { r_mark.setAndRelease(KrValueRetain(kKrEmptyString)); }

// Moves the mark of the whole text to the run from start to end, kept
// inside the text.
void MarkRun(KrTextMark &x_mark, uint32_t start, uint32_t end) {
  const uint32_t length = x_mark.finish;
  x_mark.start = std::min(start, length);
  x_mark.finish = std::max(x_mark.start, std::min(end, length));
}

bool MarkTextProperty(KrExecContext &context, const KrChunkObjectRef &object, KrTextMark &r_mark) {
  __KrString *text;
  if (!object.object->getStringProp(context, object.part, kKrPropertyText, false, text)) {
    if (!context.hasError()) context.setStatus(kKrExecStatusError);
    return false;
  }
  r_mark.setAndRelease(text);
  return true;
}

bool MarkOwnText(KrExecContext &context, const KrChunkObjectRef &object, KrTextMark &r_mark) {
  if (IsButtonOrField(object.object->getType())) return KrInterfaceEvalTextOfButtonOrField(context, object, r_mark);
  return MarkTextProperty(context, object, r_mark);
}

}  // namespace

bool KrInterfaceEvalTextOfObject(KrExecContext &context, const KrChunkObjectRef &object, KrTextMark &r_mark) {
  if (HasText(object.object->getType())) return MarkOwnText(context, object, r_mark);
  MarkEmptyText(r_mark);
  context.throwError(kKrExecErrorObjectNoText);
  return false;
}

bool KrInterfaceMarkObjectText(KrExecContext &context, const KrChunkObjectRef &object, KrTextMark &r_mark) {
  if (HasText(object.object->getType())) return MarkOwnText(context, object, r_mark);
  MarkEmptyText(r_mark);
  return true;
}

bool KrInterfaceEvalTextOfButtonOrField(KrExecContext &context, const KrChunkObjectRef &object, KrTextMark &r_mark) {
  if (!IsButtonOrField(object.object->getType())) {
    MarkEmptyText(r_mark);
    return true;
  }
  return MarkTextProperty(context, object, r_mark);
}

bool KrInterfaceEvalTextOfFunctionObject(KrExecContext &context, const KrChunkObjectRef &object, uint32_t function,
                                         KrTextMark &r_mark) {
  if (object.object->getType() != kKrObjectTypeField) {
    MarkEmptyText(r_mark);
    return true;
  }
  if (!MarkTextProperty(context, object, r_mark)) return false;
  if (function == kKrFunctionDropchunk) {
    MarkRun(r_mark, KrDropIndex, KrDropIndex);
  } else if (const FieldRangeFunction *named = FindFieldRangeFunction(function)) {
    int32_t start = 0, end = 0;
    if (!FieldRangeOf(static_cast<KrField *>(object.object), *named, r_mark.getText(), start, end)) start = end = 0;
    MarkRun(r_mark, uint32_t(std::max(start, 0)), uint32_t(std::max(end, 0)));
  }
  return true;
}
