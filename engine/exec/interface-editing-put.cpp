// Putting text into objects: a put into a chunk of a button, image, audio
// or video clip replaces the run in the object's text and sets the whole
// text again; a put into a field edits the field's own text through the
// field, so that the text around the run keeps what the field holds of it.
#include "engine/exec/interface-editing.h"
#include "engine/exec/interface-objects.h"
#include "engine/objects/object-classes.h"
#include "engine/script/chunk-object-hooks.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/data.h"
#include "foundation/string.h"

namespace {

bool IsWhole(const KrObjectRangeRef &range) { return range.chunk == 0; }

// The run the value takes, in units of a text of the length: the whole run
// for "into", the empty run at its finish for "after" or its start for
// "before"; a finish before the start marks the empty run at the finish.
KrRange TargetOf(KrChunkPutMode mode, const KrObjectRangeRef &range, uint32_t length) {
  uint32_t start = range.start;
  uint32_t finish = range.finish;
  if (finish < start) start = finish;
  if (mode == kKrChunkPutModeAfter) start = finish;
  if (mode == kKrChunkPutModeBefore) finish = start;
  if (finish > length) finish = length;
  if (start > finish) start = finish;
  return {start, finish - start};
}

// The range's own text when it holds one, else the object's text property.
bool TextOf(KrExecContext &context, KrObject *object, const KrObjectRangeRef &range, __KrString *&r_text) {
  if (range.text != nullptr && KrValueGetTypeCode(range.text) == kKrValueTypeCodeString) {
    r_text = static_cast<__KrString *>(KrValueRetain(range.text));
    return true;
  }
  if (object->getStringProp(context, range.part, kKrPropertyText, false, r_text)) return true;
  if (!context.hasError()) context.setStatus(kKrExecStatusError);
  return false;
}

void Fail(KrExecContext &context) {
  if (!context.hasError()) context.setStatus(kKrExecStatusError);
}

void PutIntoText(KrExecContext &context, KrObject *object, __KrString *value, KrChunkPutMode mode,
                 const KrObjectRangeRef &range) {
  if (IsWhole(range) && mode == kKrChunkPutModeInto) {
    if (!object->setStringProp(context, range.part, kKrPropertyText, false, value)) Fail(context);
    return;
  }
  KrAutoValue<__KrString> text, edited;
  if (!TextOf(context, object, range, text.out())) return;
  const KrRange target = TargetOf(mode, range, KrStringGetLength(text.get()));
  if (!KrStringMutableCopy(text.get(), edited.out()) || !KrStringReplace(edited.get(), target, value)) {
    KrErrorReset();
    context.throwError(kKrExecErrorChunkPutText);
    return;
  }
  if (!object->setStringProp(context, range.part, kKrPropertyText, false, edited.get())) Fail(context);
}

// The padding the range's text holds before its run goes into the field
// first, where the field's text ends; the run then lies where it lies in
// the range's text.
bool InsertPadding(KrExecContext &context, KrField *field, const KrObjectRangeRef &range) {
  if (range.padding == 0 || range.text == nullptr || KrValueGetTypeCode(range.text) != kKrValueTypeCodeString)
    return true;
  auto *text = static_cast<__KrString *>(range.text);
  const uint32_t start = range.start < range.finish ? range.start : range.finish;
  if (range.padding > start || start > KrStringGetLength(text)) return false;
  const uint32_t at = start - range.padding;
  KrAutoValue<__KrString> padding;
  if (!KrStringCopySubstring(text, {at, range.padding}, padding.out())) {
    KrErrorReset();
    return false;
  }
  return field->replaceRange(context, range.part, at, at, padding.get());
}

void PutTextIntoField(KrExecContext &context, KrField *field, __KrString *value, KrChunkPutMode mode,
                      const KrObjectRangeRef &range) {
  if (!InsertPadding(context, field, range)) {
    context.throwError(kKrExecErrorChunkPutText);
    return;
  }
  const KrRange target = TargetOf(mode, range, UINT32_MAX);
  if (!field->replaceRange(context, range.part, target.offset, target.offset + target.length, value))
    context.throwError(kKrExecErrorChunkPutText);
}

// The range's object as a field; error 85 for anything else.
KrField *FieldOf(KrExecContext &context, const KrObjectRangeRef &range) {
  KrObject *object = range.object.getObject();
  if (object != nullptr && object->getType() == kKrObjectTypeField) return static_cast<KrField *>(object);
  context.throwError(kKrExecErrorChunkPutText);
  return nullptr;
}

bool HasTextToPut(uint32_t type) {
  return type == kKrObjectTypeButton || type == kKrObjectTypeImage || type == kKrObjectTypeAudioClip ||
         type == kKrObjectTypeVideoClip;
}

// What a put into a chunk of an object reaches: the mark becomes the
// range, taking over its text.
bool PutIntoObjectChunk(KrExecContext &context, const KrChunkObjectRef &object, KrChunkType type, KrTextMark &x_mark,
                        KrChunkPutMode mode, __KrValue *value, bool unicode) {
  const uint32_t kind = object.object->getType();
  if (kind != kKrObjectTypeField && (unicode || !HasTextToPut(kind))) {
    context.throwError(unicode ? kKrExecErrorChunkPutData : kKrExecErrorChunkPutTarget);
    return false;
  }
  KrObjectRangeRef range;
  range.object.setObject(object.object);
  range.part = object.part;
  range.chunk = type;
  range.text = x_mark.value;
  x_mark.value = nullptr;
  range.start = type == 0 ? 0 : x_mark.start;
  range.finish = type == 0 ? KrObjectRangeRef::kWholeObject : x_mark.finish;
  range.padding = x_mark.fill;
  if (kind == kKrObjectTypeField && unicode) {
    KrAutoValue<__KrData> data;
    if (!context.convertToData(value, data.out())) {
      context.throwError(kKrExecErrorChunkPutData);
      return false;
    }
    KrInterfaceExecPutUnicodeIntoField(context, data.get(), mode, range);
  } else if (kind == kKrObjectTypeField || KrValueGetTypeCode(value) == kKrValueTypeCodeString) {
    KrAutoValue<__KrString> text;
    if (!context.convertToString(value, text.out())) {
      context.throwError(kKrExecErrorChunkPutText);
      return false;
    }
    if (kind == kKrObjectTypeField)
      KrInterfaceExecPutIntoField(context, text.get(), mode, range);
    else
      KrInterfaceExecPutIntoObject(context, text.get(), mode, range);
  } else {
    KrInterfaceExecPutValueIntoObject(context, value, mode, range);
  }
  return !context.hasError();
}

}  // namespace

void KrInterfaceExecPutIntoObject(KrExecContext &context, __KrString *value, KrChunkPutMode preposition,
                                  const KrObjectRangeRef &range) {
  if (KrObject *object = range.object.getObject()) PutIntoText(context, object, value, preposition, range);
}

void KrInterfaceExecPutValueIntoObject(KrExecContext &context, __KrValue *value, KrChunkPutMode preposition,
                                       const KrObjectRangeRef &range) {
  KrObject *object = range.object.getObject();
  if (object == nullptr) return;
  if (IsWhole(range) && preposition == kKrChunkPutModeInto) {
    if (!object->setValueProp(context, range.part, kKrPropertyText, false, value)) Fail(context);
  } else {
    KrAutoValue<__KrString> text;
    if (!context.convertToString(value, text.out())) {
      context.throwError(kKrExecErrorChunkPutText);
      return;
    }
    PutIntoText(context, object, text.get(), preposition, range);
  }
  if (!context.hasError()) object->noteChange(kKrPropertyText);
}

void KrInterfaceExecPutIntoField(KrExecContext &context, __KrString *value, KrChunkPutMode preposition,
                                 const KrObjectRangeRef &range) {
  KrField *field = FieldOf(context, range);
  if (field == nullptr) return;
  if (IsWhole(range) && preposition == kKrChunkPutModeInto) {
    if (!field->setStringProp(context, range.part, kKrPropertyText, false, value)) Fail(context);
  } else {
    PutTextIntoField(context, field, value, preposition, range);
  }
}

void KrInterfaceExecPutUnicodeIntoField(KrExecContext &context, __KrData *value, KrChunkPutMode preposition,
                                        const KrObjectRangeRef &range) {
  KrField *field = FieldOf(context, range);
  if (field == nullptr) return;
  if (IsWhole(range) && preposition == kKrChunkPutModeInto) {
    if (!field->setDataProp(context, range.part, kKrPropertyUnicodetext, false, value)) Fail(context);
    return;
  }
  // Half a code unit at the end is no UTF-16 text.
  KrAutoValue<__KrString> text;
  if (KrDataGetLength(value) % 2 != 0 || !KrStringDecode(value, kKrStringEncodingUTF16, false, text.out())) {
    context.dropErrorAndFail();
    return;
  }
  PutTextIntoField(context, field, text.get(), preposition, range);
}

void KrInterfaceInstallObjectPut() { KrTheChunkObjectPut = PutIntoObjectChunk; }
