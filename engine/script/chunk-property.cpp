// Properties addressed through chunks: of text ranges of fields and buttons
// (through the rows of the object's class for character ranges or whole
// lines), of whole objects, and custom properties of the object a chunk
// names. The objects themselves are reached through KrTheChunkObjectHooks.
#include "engine/script/chunk-object-hooks.h"
#include "engine/script/chunk.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/property-table.h"
#include "foundation/name.h"
#include "foundation/proper-list.h"

// Reads and writes the properties of whatever a chunk resolves to, reaching the objects only
// through this table of hooks. Each get and set pair shares one routine, which tells a write from
// a read by whether it was handed a value to store. For an ordinary property, markObjectText
// decides the path: type 0 goes to the object hooks, any other type to a row of the class's
// property table. Custom properties resolve the object alone and refuse text chunks. A successful
// set finishes with note_change.
KrChunkObjectHooks KrTheChunkObjectHooks;
KR_WIRING_TABLE(KrTheChunkObjectHooks, KrChunkObjectHooks);

namespace {

enum : uint32_t {
  kObjectTypeButton = 50,
  kObjectTypeField = 60,
};

bool HasKey(__KrName *key) { return key != nullptr && !KrNameIsEmpty(key); }

// A failure the hook reported without an error status still fails the
// statement.
bool Failed(KrExecContext &context) {
  // An error the hook did raise keeps its own status.
  if (!context.hasError()) context.setStatus(kKrExecStatusError);
  return false;
}

}  // namespace

void KrChunk::throwErrorHere(KrExecContext &context, uint16_t code) {
  KrExecErrors->add(code, uint16_t(m_line), m_column);
  context.setStatus(kKrExecStatusError);
}

// For callers that need an object and cannot use a text range. On true, r_ref.object is never
// null.
bool KrChunk::getObjectForProperty(KrExecContext &context, KrChunkObjectRef &r_ref) {
  if (!resolveObject(context, r_ref, true)) return false;
  if (isTextFunctionOrText()) {
    throwErrorHere(context, kKrExecErrorChunkTextNotObject);
    return false;
  }
  // resolveObject also succeeds with a null object, as for a chunk with no source and no object
  // components, so success alone is not enough here.
  if (r_ref.object != nullptr) return true;
  throwErrorHere(context, kKrExecErrorChunkNoObject);
  return false;
}

bool KrChunk::getProperty(KrExecContext &context, uint32_t property, __KrName *key, bool effective,
                          KrExecValue &r_value) {
  // Cleared before any step that can fail, so a caller sees an untyped null value if resolving or
  // the row lookup stops early.
  r_value.valueref = nullptr;
  r_value.type = kKrExecValueTypeNone;
  return getOrSetProperty(context, property, key, effective, &r_value, nullptr);
}

bool KrChunk::setProperty(KrExecContext &context, uint32_t property, __KrName *key, bool effective,
                          const KrExecValue &value) {
  return getOrSetProperty(context, property, key, effective, nullptr, &value);
}

// A set marks with padding, so that the style of line 5 of a two-line field
// reaches a line of its own.
bool KrChunk::getOrSetProperty(KrExecContext &context, uint32_t property, __KrName *key, bool effective,
                               KrExecValue *r_value, const KrExecValue *value) {
  // With a null value this is a read and r_value is dereferenced unchecked, so exactly one of the
  // two pointers must be given.
  const bool setting = value != nullptr;
  KrChunkObjectRef object;
  KrChunkType type = 0;
  KrTextMark mark;
  if (!markObjectText(context, false, setting, object, type, mark)) return false;
  const KrChunkObjectHooks &hooks = KrTheChunkObjectHooks;
  // Type 0 means the chunk names no text range, so the property belongs to the object as a whole.
  if (type == 0) {
    const bool done = setting ? hooks.set_prop(context, object, property, key, effective, *value)
                              : hooks.get_prop(context, object, property, key, effective, *r_value);
    if (!done) return Failed(context);
  } else {
    const uint32_t kind = hooks.get_type(object.object);
    if (kind != kObjectTypeField && kind != kObjectTypeButton) {
      throwErrorHere(context, kKrExecErrorChunkTextProperty);
      return false;
    }
    // An empty key counts as none: the lookup then asks for the plain form of the property, and
    // the target carries a null key.
    const bool array_form = HasKey(key);
    const KrPropertyInfo *row = KrPropertyTableFindForText(hooks.get_property_table(object.object), property,
                                                           effective, array_form, isLineOnly());
    // A row may offer only one direction. One with a getter and no setter can be read but fails a
    // set, with the set error.
    if (row == nullptr || (setting ? row->setter : row->getter) == nullptr) {
      throwErrorHere(context, setting ? kKrExecErrorSetProperty : kKrExecErrorGetProperty);
      return false;
    }
    // The target points at the mark on this stack frame, so it is good only for the duration of
    // the accessor call.
    KrPropertyTextTarget target = {object.object, object.part, type, &mark, array_form ? key : nullptr};
    if (setting) {
      KrPropertyInfoCallSetter(context, *row, &target, *value);
    } else {
      KrPropertyInfoCallGetter(context, *row, &target, *r_value);
    }
    // The accessors' outcome is read from the context alone, so this check must come before the
    // change is noted.
    if (context.hasError()) return false;
  }
  if (setting) hooks.note_change(object.object, property);
  return true;
}

bool KrChunk::getCustomProperty(KrExecContext &context, __KrName *name, __KrName *key, __KrValue *&r_value) {
  r_value = nullptr;
  return getOrSetCustomProperty(context, name, key, &r_value, nullptr);
}

// The value must not be null: the shared routine would take a null for a read and then write
// through the null r_value.
bool KrChunk::setCustomProperty(KrExecContext &context, __KrName *name, __KrName *key, __KrValue *value) {
  return getOrSetCustomProperty(context, name, key, nullptr, value);
}

bool KrChunk::getOrSetCustomProperty(KrExecContext &context, __KrName *name, __KrName *key, __KrValue **r_value,
                                     __KrValue *value) {
  KrChunkObjectRef object;
  if (!resolveObject(context, object, true)) return false;
  if (object.object == nullptr) {
    throwErrorHere(context, kKrExecErrorChunkNoObject);
    return false;
  }
  if (isTextFunctionOrText()) {
    throwErrorHere(context, kKrExecErrorChunkTextNotObject);
    return false;
  }
  const KrChunkObjectHooks &hooks = KrTheChunkObjectHooks;
  // The elements give the index key; an object keeps one key a property.
  KrAutoValue<__KrName> index;
  // evalElements flattens arrays, so it is keys that are counted, not brackets: one element
  // holding a two-entry array gives 2 and fails, while an empty array gives 0 and leaves the index
  // null, as if no element had been written.
  if (m_elements != nullptr) {
    KrAutoValue<__KrProperList> path;
    if (!evalElements(context, path.out())) return false;
    const uint32_t count = KrProperListGetLength(path.get());
    if (count > 1) return Failed(context);
    if (count == 1 && !context.convertToName(KrProperListFetchElementAtIndex(path.get(), 0), index.out())) {
      throwErrorHere(context, kKrExecErrorChunkExpression);
      return false;
    }
  }
  // With a key, the name is the set and the key is the property in it: name "prices" with key
  // "apple" reads apple from the set prices. Without a key, "prices" is itself the property,
  // looked up in the set the object's hook answers.
  __KrName *set_name = name;
  __KrName *property = key;
  if (!HasKey(key)) {
    set_name = hooks.get_custom_property_set_name(object.object);
    property = name;
  }
  const bool done = value != nullptr
                        ? hooks.set_custom_prop(context, object.object, set_name, property, index.get(), value)
                        : hooks.get_custom_prop(context, object.object, set_name, property, index.get(), *r_value);
  if (!done) return Failed(context);
  // Every custom property is reported under this one id, whatever its name or set.
  if (value != nullptr) hooks.note_change(object.object, kKrPropertyCustomproperties);
  return true;
}
