// Evaluating chunks and marking them: the base value a chunk applies to
// (a variable, an expression, an object's text), and the narrowing of a
// mark by its text components. An object's text comes through
// KrTheChunkObjectHooks.
#include "engine/script/chunk-object-hooks.h"
#include "engine/script/chunk.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/var-ref.h"

namespace {

// The index of trueword, the last type whose delimiter an inner component
// keeps out of the mark.
constexpr uint32_t kLastDelimitedSlot = kKrChunkTrueWord - kKrChunkLine;
// Slots number the text types from line upward, so line is 0 and byte comes right after the last
// type that has text markers. The one constant therefore serves both as the size of the marker
// table and as the test for bytes.
constexpr uint32_t kByteSlot = kKrChunkByte - kKrChunkLine;
constexpr uint32_t kObjectTypeField = 60;

// The entry points of the text types, line to code unit.
struct TypeMarkers {
  KrStringsRangeMarker by_range;
  KrStringsOrdinalMarker by_ordinal;
};
// Indexed by a component's type minus kKrChunkLine, so the rows must keep the order of the chunk
// types; a swapped pair would still compile and mark the wrong kind of chunk. Bytes have no row.
constexpr TypeMarkers kMarkers[kByteSlot] = {
    {KrStringsMarkLinesByRange, KrStringsMarkLinesByOrdinal},
    {KrStringsMarkParagraphsByRange, KrStringsMarkParagraphsByOrdinal},
    {KrStringsMarkSentencesByRange, KrStringsMarkSentencesByOrdinal},
    {KrStringsMarkItemsByRange, KrStringsMarkItemsByOrdinal},
    {KrStringsMarkWordsByRange, KrStringsMarkWordsByOrdinal},
    {KrStringsMarkTrueWordsByRange, KrStringsMarkTrueWordsByOrdinal},
    {KrStringsMarkTokensByRange, KrStringsMarkTokensByOrdinal},
    {KrStringsMarkCharsByRange, KrStringsMarkCharsByOrdinal},
    {KrStringsMarkCodepointsByRange, KrStringsMarkCodepointsByOrdinal},
    {KrStringsMarkCodeunitsByRange, KrStringsMarkCodeunitsByOrdinal},
};

// Narrows the mark by one component: numbers by range (lines and items
// given by non-negative numbers without counting), ordinal words by
// ordinal. False with the status at error.
bool MarkComponent(KrExecContext &context, const KrChunkComponent &component, bool force, bool whole, bool further,
                   KrTextMark &x_mark) {
  const uint32_t slot = component.type - kKrChunkLine;
  if (component.selector == kKrChunkSelectorByExpression || component.selector == kKrChunkSelectorRange) {
    int32_t first;
    if (!context.evalExprAsInt(component.start, kKrExecErrorChunkIndex, first)) return false;
    int32_t last = first;
    if (component.selector == kKrChunkSelectorRange &&
        !context.evalExprAsInt(component.end, kKrExecErrorChunkRangeEnd, last))
      return false;
    // Bytes must be sorted out first, since their slot is one past the end of kMarkers.
    if (slot == kByteSlot) {
      (void)KrStringsMarkBytesByRange(context, first, last, x_mark);
    } else if ((component.type == kKrChunkLine || component.type == kKrChunkItem) && first >= 0 && last >= 0) {
      KrStringsMarkDelimitedByNumber(context, component.type, uint32_t(first), uint32_t(last), force, whole, further,
                                     x_mark);
    } else {
      kMarkers[slot].by_range(context, first, last, force, whole, further, x_mark);
    }
  } else if (slot == kByteSlot) {
    KrStringsMarkBytesByOrdinal(context, component.selector, x_mark);
  } else {
    kMarkers[slot].by_ordinal(context, component.selector, force, whole, further, x_mark);
  }
  // No marker's answer is looked at; failure is read from the context, which must therefore come
  // in without an error.
  return !context.hasError();
}

}  // namespace

// Starts a mark as the whole value, to be narrowed by the components afterwards. A failed
// conversion throws nothing here, because each caller has its own error for it.
bool KrChunkMarkWhole(KrExecContext &context, __KrValue *value, bool bytes, KrTextMark &r_mark) {
  if (bytes) {
    __KrData *data;
    if (!context.convertToData(value, data)) return false;
    r_mark.setAndRelease(data);
  } else {
    __KrString *text;
    if (!context.convertToString(value, text)) return false;
    r_mark.setAndRelease(text);
  }
  return true;
}

// The two tests are not opposites: both are false when byte is the sole component. Byte 2 of a
// value works on data from the start, while byte 2 of word 1 starts as text and turns into data
// once the word is marked.
bool KrChunk::isBytesOnly() const { return !hasTextComponents() && !hasNoTextComponents(); }

bool KrChunk::evalBase(KrExecContext &context, KrExecValue &r_value) {
  // A source stands as the base only without a URL and object components; otherwise the later
  // cases decide.
  if (m_source != nullptr && m_url == nullptr && hasNoObjectComponents()) {
    if (m_source_kind == kKrChunkSourceOwner) {
      // The owner's name, as the owned object's owner property gives it.
      KrChunkObjectRef owned = {nullptr, 0};
      if (!static_cast<KrChunk *>(m_source)->resolveObject(context, owned, true)) return false;
      if (owned.object == nullptr) {
        context.throwError(kKrExecErrorChunkObject);
        return false;
      }
      if (KrTheChunkObjectHooks.get_prop(context, owned, kKrPropertyOwner, nullptr, false, r_value)) return true;
      // The hook may answer false without an error set; callers that test only the context would
      // then take the failure for success.
      if (!context.hasError()) context.setStatus(kKrExecStatusError);
      return false;
    }
    m_source->eval(context, r_value);
    if (!context.hasError()) return true;
    context.throwError(kKrExecErrorChunkSource);
    return false;
  }
  if (m_var_ref != nullptr) {
    m_var_ref->eval(context, r_value);
    if (!context.hasError()) return true;
    context.throwError(kKrExecErrorChunkValue);
    return false;
  }
  // Released on each early return; take hands the value over when the fetched document is itself
  // the base. With object components the fetch still comes before they are resolved.
  KrAutoValue<> fetched;
  if (m_url != nullptr && !fetchUrl(context, fetched.out())) return false;
  if (m_url != nullptr && hasNoObjectComponents()) {
    KrExecValueSetFromValue(r_value, fetched.take());
    return true;
  }
  KrChunkObjectRef found;
  if (!resolveObject(context, found, true)) return false;
  // Resolving can succeed and still find nothing, so the null object is tested apart from the
  // failure.
  if (found.object == nullptr) {
    context.throwError(kKrExecErrorChunkNoObject);
    return false;
  }
  KrTextMark mark;
  __KrString *text;
  if (!markObjectBase(context, found, true, mark) || !KrStringsCopyMarkedText(context, mark, text)) return false;
  KrExecValueSetFromValue(r_value, text);
  return true;
}

void KrChunk::eval(KrExecContext &context, KrExecValue &r_value) {
  // Set before anything can fail, so that each failing return leaves an empty value behind.
  r_value.valueref = nullptr;
  r_value.type = kKrExecValueTypeNone;
  if (m_elements != nullptr) {
    context.throwError(kKrExecErrorChunkElements);
    return;
  }
  KrExecValue base;
  base.valueref = nullptr;
  base.type = kKrExecValueTypeNone;
  if (!evalBase(context, base)) return;
  // Without text components the base passes on as it is, keeping its type, and its ownership moves
  // to r_value. Otherwise the result is a string or data.
  if (hasNoTextComponents()) {
    r_value = base;
    return;
  }
  const bool bytes = isBytesOnly();
  KrTextMark mark;
  const bool converted = KrChunkMarkWhole(context, KrExecValueGetValueInPlace(base), bytes, mark);
  // Released before the conversion is checked, so that both outcomes let go of the base.
  KrExecValueRelease(base);
  if (!converted) {
    context.throwError(kKrExecErrorChunkSource);
    return;
  }
  if (!markTextForEval(context, mark)) return;
  if (bytes) {
    __KrData *data;
    if (KrStringsCopyMarkedData(context, mark, data)) KrExecValueSetFromValue(r_value, data);
  } else {
    __KrString *text;
    if (KrStringsCopyMarkedText(context, mark, text)) KrExecValueSetFromValue(r_value, text);
  }
}

bool KrChunk::markTextForEval(KrExecContext &context, KrTextMark &x_mark) {
  x_mark.fill = 0;
  for (uint32_t slot = 0; slot < kTextSlots; ++slot) {
    const KrChunkComponent *component = m_text[slot];
    if (component == nullptr) continue;
    if (slot == kByteSlot && !x_mark.isData()) {
      // Bytes of text are the bytes of the text marked so far.
      KrAutoValue<__KrString> text;
      __KrData *data;
      if (!KrStringsCopyMarkedText(context, x_mark, text.out()) || !context.convertToData(text.get(), data)) {
        context.throwError(kKrExecErrorChunkMark);
        return false;
      }
      // The data of the marked text replaces the text, so byte numbers count from the start of
      // that run and not of the whole value.
      x_mark.setAndRelease(data);
    }
    // Reading neither forces missing chunks into being nor takes a delimiter in.
    if (!MarkComponent(context, *component, false, false, false, x_mark)) {
      context.throwError(kKrExecErrorChunkMark);
      return false;
    }
  }
  return true;
}

bool KrChunk::markTextComponents(KrExecContext &context, bool pad, bool delimiter, KrTextMark &x_mark) {
  x_mark.fill = 0;
  bool further = false;
  for (uint32_t slot = 0; slot < kTextSlots; ++slot) {
    const KrChunkComponent *component = m_text[slot];
    if (component == nullptr) continue;
    if (slot <= kLastDelimitedSlot) {
      further = false;
      for (uint32_t inner = slot + 1; inner < kByteSlot; ++inner) further = further || m_text[inner] != nullptr;
    }
    if (!MarkComponent(context, *component, pad, delimiter, further, x_mark)) return false;
  }
  return true;
}

// A chunk function that names a range of text marks that range in its
// field; any other object gives its whole text, which an object without
// text has none of: an error to read, the empty text to mark.
bool KrChunk::markObjectBase(KrExecContext &context, const KrChunkObjectRef &object, bool reading,
                             KrTextMark &r_mark) {
  const KrChunkObjectHooks &hooks = KrTheChunkObjectHooks;
  if (isTextFunction() && hooks.get_type(object.object) == kObjectTypeField)
    return hooks.mark_function_text(context, object, m_function, r_mark);
  return (reading ? hooks.eval_object_text : hooks.mark_object_text)(context, object, r_mark);
}

bool KrChunk::markObjectText(KrExecContext &context, bool delimiter, bool pad, KrChunkObjectRef &r_ref,
                             KrChunkType &r_type, KrTextMark &r_mark) {
  if (!resolveObject(context, r_ref, true)) return false;
  if (r_ref.object == nullptr) {
    context.throwError(kKrExecErrorChunkNoObject);
    return false;
  }
  // The object itself is meant, so its text is never asked for; type 0 with a null value tells the
  // caller so.
  if (!isTextFunction() && hasNoTextComponents()) {
    r_type = 0;
    r_mark.setAndRelease(nullptr);
    r_mark.finish = 2147483647;
    return true;
  }
  if (!markObjectBase(context, r_ref, false, r_mark)) return false;
  // The two flags go over in the opposite order to this method's own parameters; both are bool, so
  // a mix-up would compile.
  if (!markTextComponents(context, pad, delimiter, r_mark)) {
    context.throwError(kKrExecErrorChunkMark);
    return false;
  }
  // A text function answers char even when text components narrowed its range further.
  r_type = isTextFunction() ? KrChunkType(kKrChunkChar) : getInnermostTextType();
  return true;
}

bool KrChunk::markVariableText(KrExecContext &context, bool delimiter, bool pad, KrContainer &r_container,
                               KrTextMark &r_mark) {
  // Only the status is set here, with no error thrown, unlike the failures below.
  if (m_var_ref == nullptr || !m_var_ref->evalContainer(context, r_container)) {
    context.setStatus(kKrExecStatusError);
    return false;
  }
  // The mark's offsets count in the converted value, not in what the container holds: a number is
  // marked through its text.
  if (!KrChunkMarkWhole(context, r_container.getValue(), isBytesOnly(), r_mark)) {
    context.throwError(kKrExecErrorChunkValue);
    return false;
  }
  if (markTextComponents(context, pad, delimiter, r_mark)) return true;
  context.throwError(kKrExecErrorChunkMark);
  return false;
}
