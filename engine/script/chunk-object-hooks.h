// What chunks ask of the objects they name: the object's kind and property
// table, its properties and custom properties, its text marked for a chunk,
// and the objects counted inside it. The interface domain installs the one
// implementation at start-up; until then a chunk that reaches an object
// answers error 92, as for an object it cannot look up.
#pragma once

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
  uint32_t (*get_type)(KrObject *object);
  // The class's table, searched for the rows of text chunk properties.
  const KrPropertyTable *(*get_property_table)(KrObject *object);
  // The whole object's property through its property tables; a key that is
  // none or the empty name is the plain form. False with the status at
  // error (348 getting, 361 setting when there is no such row).
  bool (*get_prop)(KrExecContext &context, const KrChunkObjectRef &object, uint32_t property, __KrName *key,
                   bool effective, KrExecValue &r_value);
  bool (*set_prop)(KrExecContext &context, const KrChunkObjectRef &object, uint32_t property, __KrName *key,
                   bool effective, const KrExecValue &value);
  // The current custom property set's name (borrowed), and one custom
  // property of a set with an index key or none; r_value is a new
  // reference. False when the object refuses.
  __KrName *(*get_custom_property_set_name)(KrObject *object);
  bool (*get_custom_prop)(KrExecContext &context, KrObject *object, __KrName *set_name, __KrName *property,
                          __KrName *key, __KrValue *&r_value);
  bool (*set_custom_prop)(KrExecContext &context, KrObject *object, __KrName *set_name, __KrName *property,
                          __KrName *key, __KrValue *value);
  // Marks the object as changed for the property.
  void (*note_change)(KrObject *object, uint32_t property);
  // The object's text marked whole, to be read (an object without text is
  // error 94) or to be marked for a property or a put (an object without
  // text gives the empty text). With a chunk function (its keyword id), the
  // range of the text the function names in the field.
  bool (*eval_object_text)(KrExecContext &context, const KrChunkObjectRef &object, KrTextMark &r_mark);
  bool (*mark_object_text)(KrExecContext &context, const KrChunkObjectRef &object, KrTextMark &r_mark);
  bool (*mark_function_text)(KrExecContext &context, const KrChunkObjectRef &object, uint32_t function,
                             KrTextMark &r_mark);
  // The objects of the chunk type inside the object (none: the default
  // stack); container is 45 or 46 for background or card controls, else 0.
  // False with the status at error.
  bool (*count_objects)(KrExecContext &context, KrObject *object, KrChunkType type, uint32_t container,
                        uint32_t &r_count);
};

extern KrChunkObjectHooks KrTheChunkObjectHooks;

// A put into, after or before the run of an object's text that a chunk
// marked (type 0 and no marked value for the whole object), the unicode
// flag saying the value is UTF-16 data: the interface domain installs it
// at start-up. True when the text was stored; until it is installed a put
// into an object is error 97 (766 with the unicode flag).
using KrChunkObjectPut = bool (*)(KrExecContext &context, const KrChunkObjectRef &object, KrChunkType type,
                                  KrTextMark &x_mark, KrChunkPutMode mode, __KrValue *value, bool unicode);
extern KrChunkObjectPut KrTheChunkObjectPut;

// True when the hooks are installed; otherwise error 92 is raised at the
// context's position.
bool KrChunkObjectHooksReady(KrExecContext &context);
