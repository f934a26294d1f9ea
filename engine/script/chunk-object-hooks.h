// What chunks ask of the objects they name: the object's kind and property
// table, its properties and custom properties, its text marked for a chunk,
// and the objects counted inside it. The interface domain installs the one
// implementation at start-up.
#pragma once

#include "engine/runtime/wiring.h"
#include "engine/script/chunk.h"

struct KrPropertyTable;

// The target a property row of a text chunk (chunk mode 1 or 2) is called
// with: the object, the card it is seen on, the innermost chunk type, the
// marked range of the object's text, and the key for array-form rows (none
// otherwise).
struct KrPropertyTextTarget {
  KrObject *object;
  uint32_t part;
  KrChunkType type;
  const KrTextMark *mark;
  __KrName *key;
};

struct KrChunkObjectHooks {
  // The object's kind code (41 stack ... 60 field).
  KrHook<uint32_t(KrObject *object)> get_type;
  // The class's table, searched for the rows of text chunk properties.
  KrHook<const KrPropertyTable *(KrObject *object)> get_property_table;
  // The whole object's property through its property tables; a key that is
  // none or the empty name is the plain form. False with the status at
  // error (348 getting, 361 setting when there is no such row).
  KrHook<bool(KrExecContext &context, const KrChunkObjectRef &object, uint32_t property, __KrName *key, bool effective,
              KrExecValue &r_value)> get_prop;
  KrHook<bool(KrExecContext &context, const KrChunkObjectRef &object, uint32_t property, __KrName *key, bool effective,
              const KrExecValue &value)> set_prop;
  // The current custom property set's name (borrowed), and one custom
  // property of a set with an index key or none; r_value is a new
  // reference. False when the object refuses.
  KrHook<__KrName *(KrObject *object)> get_custom_property_set_name;
  KrHook<bool(KrExecContext &context, KrObject *object, __KrName *set_name, __KrName *property, __KrName *key,
              __KrValue *&r_value)> get_custom_prop;
  KrHook<bool(KrExecContext &context, KrObject *object, __KrName *set_name, __KrName *property, __KrName *key,
              __KrValue *value)> set_custom_prop;
  // Marks the object as changed for the property.
  KrHook<void(KrObject *object, uint32_t property)> note_change;
  // The object's text marked whole, to be read (an object without text is
  // error 94) or to be marked for a property or a put (an object without
  // text gives the empty text). With a chunk function (its keyword id), the
  // range of the text the function names in the field.
  KrHook<bool(KrExecContext &context, const KrChunkObjectRef &object, KrTextMark &r_mark)> eval_object_text;
  KrHook<bool(KrExecContext &context, const KrChunkObjectRef &object, KrTextMark &r_mark)> mark_object_text;
  KrHook<bool(KrExecContext &context, const KrChunkObjectRef &object, uint32_t function,
              KrTextMark &r_mark)> mark_function_text;
  // The objects of the chunk type inside the object (none: the default
  // stack); container is 45 or 46 for background or card controls, else 0.
  // False with the status at error.
  KrHook<bool(KrExecContext &context, KrObject *object, KrChunkType type, uint32_t container,
              uint32_t &r_count)> count_objects;
};
KR_HOOK_TABLE_MEMBERS(KrChunkObjectHooks, "get_type", "get_property_table", "get_prop", "set_prop",
                                          "get_custom_property_set_name", "get_custom_prop", "set_custom_prop",
                                          "note_change", "eval_object_text", "mark_object_text", "mark_function_text",
                                          "count_objects");

extern KrChunkObjectHooks KrTheChunkObjectHooks;

// A put into, after or before the run of an object's text that a chunk
// marked (type 0 and no marked value for the whole object), the unicode
// flag saying the value is UTF-16 data: the interface domain installs it
// at start-up. True when the text was stored.
extern KrHook<bool(KrExecContext &context, const KrChunkObjectRef &object, KrChunkType type, KrTextMark &x_mark,
                   KrChunkPutMode mode, __KrValue *value, bool unicode)>
    KrTheChunkObjectPut;
