// The text a text chunk of an object starts from: the object's text
// property, marked whole, or the part of a field's text that a chunk
// function such as the clickLine or the dropChunk names.
#include "engine/exec/interface-object-text.h"

#include "engine/objects/dispatch.h"
#include "engine/objects/object.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "foundation/string.h"

namespace {

// The chunk functions that name a part of a field's text by the click, the
// pointer, the last find or the selection. Fields keep no text layout,
// found range or selection yet, so each names the empty range at the start.
constexpr uint32_t kFieldRangeFunctions[] = {
    kKrFunctionClickcharchunk, kKrFunctionClickchunk,  kKrFunctionClicktext,   kKrFunctionClickline,
    kKrFunctionFoundchunk,     kKrFunctionFoundtext,   kKrFunctionFoundline,   kKrFunctionMousecharchunk,
    kKrFunctionMousechunk,     kKrFunctionMousetext,   kKrFunctionMouseline,   kKrFunctionSelectedchunk,
    kKrFunctionHilitedtext,    kKrFunctionSelectedline,
};

bool IsFieldRangeFunction(uint32_t function) {
  for (uint32_t candidate : kFieldRangeFunctions) {
    if (candidate == function) return true;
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

// Moves the mark to the empty run at the offset, kept inside the text.
void MarkEmptyRunAt(KrTextMark &x_mark, uint32_t offset) {
  if (offset > x_mark.finish) offset = x_mark.finish;
  x_mark.start = offset;
  x_mark.finish = offset;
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
    MarkEmptyRunAt(r_mark, KrDropIndex);
  } else if (IsFieldRangeFunction(function)) {
    MarkEmptyRunAt(r_mark, 0);
  }
  return true;
}
