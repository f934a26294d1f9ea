// Changing what a chunk names: puts into, before and after it and deletes,
// counting the chunks or objects inside it, and the keys its element
// components name.
#include "engine/script/chunk-object-hooks.h"
#include "engine/script/chunk.h"
#include "engine/script/exec-errors.h"
#include "engine/script/var-ref.h"

namespace {

// Stores into, deletes from and counts within what a chunk names. A put tries the variable first,
// then the URL, then the object's text, which it hands to KrTheChunkObjectPut. Edits to part of a
// variable mark the run, build a changed copy of the whole marked value and store that copy back,
// and deleting such a part is the same edit with an empty string. Modes other than before and
// after count as into.
KrStoreMode StoreModeOf(KrChunkPutMode mode) {
  switch (mode) {
    case kKrChunkPutModeAfter:
      return kKrStoreModeAfter;
    case kKrChunkPutModeBefore:
      return kKrStoreModeBefore;
    default:
      return kKrStoreModeInto;
  }
}

// Where the value goes in the marked run: all of it, or an empty run at
// either end.
KrRange TargetRange(KrChunkPutMode mode, const KrTextMark &mark) {
  // A range is an offset and a length, so length 0 inserts without removing. For a mark from 3 to
  // 7, after gives {7, 0} and before gives {3, 0}.
  if (mode == kKrChunkPutModeAfter) return {mark.finish, 0};
  if (mode == kKrChunkPutModeBefore) return {mark.start, 0};
  return mark.getRange();
}

}  // namespace

// While this is null, a put into an object's text raises an error in set.
KrChunkObjectPut KrTheChunkObjectPut = nullptr;

// Hands back the whole value with the run replaced, not just the run: "abcdef" marked from 2 to 4
// with "X" put into it gives "abXef". The caller owns r_changed, which is written only on success.
bool KrChunkReplaceMarkedRun(KrExecContext &context, __KrValue *value, KrChunkPutMode mode, const KrTextMark &mark,
                             __KrValue *&r_changed) {
  const KrRange target = TargetRange(mode, mark);
  KrAutoValue<> changed;
  bool ok;
  // The mark, not the new value, decides the kind: a data mark converts the value to bytes, a text
  // mark to a string.
  if (mark.isData()) {
    KrAutoValue<__KrData> bytes;
    __KrData *copy = nullptr;
    ok = context.convertToData(value, bytes.out()) && KrDataMutableCopy(mark.getData(), copy) &&
         KrDataReplace(copy, target, bytes.get());
    // Taken over even when the replace failed, so a copy already made is still released on return.
    // If the conversion failed, copy is still null.
    changed.reset(copy);
  } else {
    KrAutoValue<__KrString> text;
    __KrString *copy = nullptr;
    ok = context.convertToString(value, text.out()) && KrStringMutableCopy(mark.getText(), copy) &&
         KrStringReplace(copy, target, text.get());
    changed.reset(copy);
  }
  if (!ok) {
    context.throwError(kKrExecErrorChunkPutText);
    return false;
  }
  r_changed = changed.take();
  return true;
}

bool KrEngineExecPutIntoVariableChunk(KrExecContext &context, __KrValue *value, KrChunkPutMode mode,
                                      KrContainer &x_container, const KrTextMark &mark) {
  KrAutoValue<> changed;
  if (!KrChunkReplaceMarkedRun(context, value, mode, mark, changed.out())) return false;
  // The mode was already applied inside the copy, which is the full content. Storing it with the
  // after mode would append everything a second time.
  return x_container.setWithMode(context, changed.get(), kKrStoreModeInto);
}

bool KrChunk::set(KrExecContext &context, KrChunkPutMode mode, __KrValue *value, bool bytes) {
  if (m_elements != nullptr) {
    context.throwError(kKrExecErrorChunkPutTarget);
    return false;
  }
  if (m_var_ref != nullptr) {
    // A variable still holding its own name is empty to whatever is put
    // before, after or into a part of it.
    m_var_ref->endUnquotedLiteral();
    KrContainer container;
    // With no text part there is nothing to mark, so the container itself applies the before,
    // after or into.
    if (hasNoTextComponents()) {
      if (!m_var_ref->evalContainer(context, container)) return false;
      return container.setWithMode(context, value, StoreModeOf(mode));
    }
    KrTextMark mark;
    if (!markVariableText(context, false, true, container, mark)) return false;
    return KrEngineExecPutIntoVariableChunk(context, value, mode, container, mark);
  }
  if (m_url != nullptr) return putIntoUrl(context, mode, value, false, true);
  KrChunkObjectRef object;
  KrChunkType type;
  KrTextMark mark;
  if (!markObjectText(context, false, true, object, type, mark)) return false;
  // Changing an object's text is the interface's, per class.
  if (KrTheChunkObjectPut != nullptr) return KrTheChunkObjectPut(context, object, type, mark, mode, value, bytes);
  // The bytes flag only chooses which error is raised here, as nothing is installed to take the
  // put.
  context.throwError(bytes ? kKrExecErrorChunkPutData : kKrExecErrorChunkPutTarget);
  return false;
}

bool KrChunk::setTyped(KrExecContext &context, KrChunkPutMode mode, const KrExecValue &value, bool bytes) {
  KrExecValue copy;
  // The value is turned into a plain value in place, which the caller's const value must not
  // undergo, so a copy is used and released whether or not the put succeeds.
  if (!KrExecValueCopy(value, copy)) {
    context.setStatus(kKrExecStatusError);
    return false;
  }
  const bool stored = set(context, mode, KrExecValueGetValueInPlace(copy), bytes);
  KrExecValueRelease(copy);
  return stored;
}

bool KrChunk::erase(KrExecContext &context) {
  // A whole variable is emptied.
  if (m_var_ref != nullptr && hasNoTextComponents()) return set(context, kKrChunkPutModeInto, kKrEmptyString, false);
  // With no text part the URL's whole content is replaced by the empty string without being
  // fetched first. With one, the content is fetched, edited and written back.
  if (m_var_ref == nullptr && m_url != nullptr)
    return putIntoUrl(context, kKrChunkPutModeInto, kKrEmptyString, true, false);
  if (m_var_ref == nullptr) {
    KrChunkObjectRef object;
    KrChunkType type;
    KrTextMark mark;
    // Object text is not deleted here. A mark that succeeds raises the target error, a mark that
    // fails returns with what it reported, and the answer is false both ways.
    if (markObjectText(context, true, false, object, type, mark)) context.throwError(kKrExecErrorChunkPutTarget);
    return false;
  }
  KrContainer container;
  KrTextMark mark;
  if (!markVariableText(context, true, false, container, mark)) return false;
  return KrEngineExecPutIntoVariableChunk(context, kKrEmptyString, kKrChunkPutModeInto, container, mark);
}

bool KrChunk::countChunks(KrExecContext &context, KrChunkType type, uint32_t container, uint32_t &r_count) {
  r_count = 0;
  // The test relies on the order of the chunk types: those from line to element are counted in the
  // chunk's value, those outside that span as objects.
  if (type < kKrChunkLine || type > kKrChunkElement) {
    // A chunk naming no object counts in the default stack, unless it named
    // a stack that is not there.
    KrChunkObjectRef object;
    if (!resolveObject(context, object, true)) return false;
    if (object.object == nullptr && m_stacks != nullptr) {
      context.setStatus(kKrExecStatusError);
      return false;
    }
    if (!KrChunkObjectHooksReady(context)) return false;
    return KrTheChunkObjectHooks.count_objects(context, object.object, type, container, r_count);
  }
  KrExecValue value;
  // eval returns no result, so failure shows only in the context. From here on, the value must be
  // released on every path.
  eval(context, value);
  if (context.hasError()) {
    context.throwError(kKrExecErrorChunkExpression);
    return false;
  }
  __KrValue *whole = KrExecValueGetValueInPlace(value);
  bool ok = true;
  if (type == kKrChunkElement) {
    // A value that is not an array has no elements: the count stays 0 and the call still succeeds.
    if (KrValueGetTypeCode(whole) == kKrValueTypeCodeArray) r_count = KrArrayGetCount(static_cast<__KrArray *>(whole));
  } else if (type == kKrChunkByte) {
    KrAutoValue<__KrData> data;
    ok = context.convertToData(whole, data.out());
    if (ok) r_count = KrDataGetLength(data.get());
  } else {
    KrAutoValue<__KrString> text;
    ok = context.convertToString(whole, text.out()) &&
         KrStringsCountChunks(context, type, text.get(), r_count);
  }
  KrExecValueRelease(value);
  if (!ok) context.throwError(kKrExecErrorChunkExpression);
  return ok;
}

// Evaluates the elements from first to last into one flat list of keys. The caller owns the list,
// and r_keys is left unwritten when any element fails.
bool KrChunk::evalElements(KrExecContext &context, __KrProperList *&r_keys) {
  KrAutoValue<__KrProperList> keys;
  if (!KrProperListCreateMutable(keys.out())) {
    context.setStatus(kKrExecStatusError);
    return false;
  }
  for (const KrChunkComponent *component = m_elements; component != nullptr; component = component->next) {
    KrAutoValue<> value;
    if (!context.evalExprAsValue(component->start, kKrExecErrorChunkExpression, value.out())) return false;
    bool ok;
    // An array adds each of its entries as a key of its own: an element holding the array x, y
    // followed by an element z gives the three keys x, y, z.
    if (KrValueGetTypeCode(value.get()) == kKrValueTypeCodeArray) {
      KrAutoValue<__KrProperList> elements;
      ok = KrArrayConvertToProperList(static_cast<__KrArray *>(value.get()), elements.out()) &&
           KrProperListAppendList(keys.get(), elements.get());
    } else {
      KrAutoValue<__KrString> text;
      ok = context.convertToString(value.get(), text.out()) && KrProperListPushElementOntoBack(keys.get(), text.get());
    }
    if (!ok) {
      context.throwError(kKrExecErrorChunkExpression);
      return false;
    }
  }
  r_keys = keys.take();
  return true;
}
