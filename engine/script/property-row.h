// Property rows: one row of a property table per property (its id, its value
// kind, its type description and its native getter and setter), and the calls
// that stand between those functions and the interpreter, turning the native
// storage into a typed slot and back by the row's kind.
#pragma once

#include "engine/script/exec-context.h"

// One name of an enumeration or a set; for a set the value is a bit number
// (taken modulo 32). Hidden rows are shown but never parsed.
struct KrEnumTypeInfoRow {
  const char *name;
  uint32_t value;
  uint8_t hidden;
};

struct KrEnumTypeInfo {
  const char *name;
  uint32_t count;
  const KrEnumTypeInfoRow *rows;
};

// A property type of its own: its storage is size bytes, which parse fills
// from text, format turns into a slot and free releases.
struct KrCustomTypeInfo {
  const char *name;
  uint32_t size;
  bool (*parse)(KrExecContext &context, __KrString *text, void *r_storage);
  bool (*format)(KrExecContext &context, void *storage, KrExecValue &r_value);
  void (*free)(KrExecContext &context, void *storage);
};

// What a getter fills and a setter receives; the comments give the storage
// by kind (see the storage types below). "Optional" getters receive a T** slot
// that points at a T and set it to null when the property has no value of its
// own; optional setters receive null then. "Mixed" kinds wrap their storage in
// KrPropertyMixed, whose flag the getter sets when the characters of a chunk
// differ. Read-only kinds have no setter conversion.
enum KrPropertyValueKind : uint32_t {
  kKrPropertyTypeAny = 0,                          // __KrValue *
  kKrPropertyTypeBool = 1,                         // bool
  kKrPropertyTypeInt16 = 2,                        // int32_t, -32768 to 32767
  kKrPropertyTypeInt32 = 3,                        // int32_t
  kKrPropertyTypeUInt32ReadOnly = 4,               // uint32_t
  kKrPropertyTypeUInt16 = 5,                       // uint32_t, 0 to 65535
  kKrPropertyTypeUInt32 = 8,                       // uint32_t
  kKrPropertyTypeDouble = 9,                       // double
  kKrPropertyTypeChar = 10,                        // char
  kKrPropertyTypeString = 11,                      // __KrString *, null reads empty
  kKrPropertyTypeBinaryString = 12,                // __KrData *
  kKrPropertyTypeColor = 13,                       // KrColor
  kKrPropertyTypeRectangle = 14,                   // KrExecRectangle
  kKrPropertyTypeRectangle32 = 15,                 // KrRectangle32
  kKrPropertyTypePoint = 16,                       // KrExecPoint
  kKrPropertyTypePoint32 = 17,                     // KrPropertyPoint32
  kKrPropertyTypeInt16Bounds = 18,                 // KrPropertyBounds32, parsed as 16-bit
  kKrPropertyTypeInt32Bounds = 20,                 // KrPropertyBounds32
  kKrPropertyTypeArray = 21,                       // __KrArray *, null reads empty
  kKrPropertyTypeSet = 22,                         // uint32_t bits
  kKrPropertyTypeEnum = 23,                        // uint32_t
  kKrPropertyTypeCustom = 24,                      // the custom type's storage
  kKrPropertyTypeOptionalBool = 25,                // bool
  kKrPropertyTypeOptionalUInt8 = 26,               // uint32_t, 0 to 255
  kKrPropertyTypeOptionalInt16 = 27,               // int32_t, -32768 to 32767
  kKrPropertyTypeOptionalUInt16 = 28,              // uint32_t, 0 to 65535
  kKrPropertyTypeOptionalUInt32 = 29,              // uint32_t
  kKrPropertyTypeOptionalDouble = 30,              // double
  kKrPropertyTypeStringAlias = 31,                 // as 11
  kKrPropertyTypeOptionalRectangle = 32,           // KrExecRectangle
  kKrPropertyTypeOptionalPoint = 33,               // KrExecPoint
  kKrPropertyTypeOptionalColor = 34,               // KrColor
  kKrPropertyTypeOptionalEnum = 35,                // uint32_t
  kKrPropertyTypeName = 36,                        // __KrName *
  kKrPropertyTypeProperLinesReadOnly = 37,         // __KrProperList *
  kKrPropertyTypeLinesOfStrings = 38,              // KrPropertyList<__KrString *>
  kKrPropertyTypeLinesOfInt32s = 39,               // KrPropertyList<int32_t>
  kKrPropertyTypeLinesOfDoubles = 41,              // KrPropertyList<double>
  kKrPropertyTypeLinesOfPoints = 42,               // KrPropertyList<KrExecPoint>
  kKrPropertyTypeProperItemsReadOnly = 43,         // __KrProperList *
  kKrPropertyTypeItemsOfInt32s = 44,               // KrPropertyList<int32_t>
  kKrPropertyTypeItemsOfStrings = 46,              // KrPropertyList<__KrString *>
  kKrPropertyTypeMixedBool = 47,                   // mixed bool
  kKrPropertyTypeMixedInt16 = 48,                  // mixed int32_t
  kKrPropertyTypeMixedUInt32ReadOnly = 49,         // mixed uint32_t
  kKrPropertyTypeMixedUInt16 = 50,                 // mixed uint32_t
  kKrPropertyTypeMixedUInt32ReadOnlyAlias = 51,    // mixed uint32_t
  kKrPropertyTypeMixedOptionalBool = 52,           // mixed bool *
  kKrPropertyTypeMixedOptionalInt16 = 53,          // mixed int32_t *
  kKrPropertyTypeMixedOptionalInt32ReadOnly = 54,  // mixed int32_t *
  kKrPropertyTypeMixedOptionalUInt8 = 55,          // mixed uint32_t *
  kKrPropertyTypeMixedOptionalUInt16 = 56,         // mixed uint32_t *
  kKrPropertyTypeMixedOptionalUInt32 = 57,         // mixed uint32_t *
  kKrPropertyTypeMixedString = 58,                 // mixed __KrString *
  kKrPropertyTypeMixedCustom = 59,                 // mixed void *, pointing at the custom storage
  kKrPropertyTypeMixedEnum = 60,                   // mixed uint32_t
  kKrPropertyTypeMixedOptionalEnum = 61,           // mixed uint32_t *
  kKrPropertyTypeMixedItemsOfInt32s = 62,          // mixed KrPropertyList<int32_t>
  kKrPropertyTypeMixedItemsOfStrings = 63,         // mixed KrPropertyList<__KrString *>
  kKrPropertyTypeMixedLinesOfInt32sReadOnly = 64,  // mixed KrPropertyList<int32_t>
  kKrPropertyTypeExecValue = 65,                   // KrExecValue
  kKrPropertyTypePointList = 66,                   // KrPropertyList<KrExecPoint>, from KrResizeRawArray
};

struct KrPropertyPoint32 {
  int32_t x;
  int32_t y;
};
struct KrPropertyBounds32 {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// A count and an array from KrMemoryNewArray (freed with KrMemoryDeleteArray;
// kind 66 uses the raw arrays of KrPointListParse); references in it are owned. Getters' and setters' arrays are freed,
// and their references released, after the call.
template <typename T>
struct KrPropertyList {
  uint32_t count;
  T *elements;
};

// The value sits where the caller's frame holds it, 8 bytes in, whatever
// its size.
template <typename T>
struct KrPropertyMixed {
  bool mixed;
  alignas(8) T value;
};

// target: whatever the caller passes (object rows: the object reference, with
// the key for array-form rows); storage: the kind's storage.
using KrPropertyGetter = void (*)(KrExecContext &context, void *target, void *storage);
using KrPropertySetter = void (*)(KrExecContext &context, void *target, void *storage);

struct KrPropertyInfo {
  uint32_t id;
  uint8_t effective;
  KrPropertyValueKind kind;
  // A KrEnumTypeInfo for kinds 22, 23, 35, 60 and 61, a KrCustomTypeInfo for
  // 24 and 59, null otherwise.
  const void *type_info;
  KrPropertyGetter getter;
  KrPropertySetter setter;
  // Set: the row answers only requests of its own effective flag.
  uint8_t effective_gate;
  // The row serves the form with a key in brackets.
  uint8_t array_form;
  // 0 object and global properties, 1 character ranges of text, 2 whole lines.
  uint32_t chunk_mode;
};

// Calls the getter and turns its storage into r_value by the row's kind; a
// failure is in the context's status and leaves r_value empty.
void KrPropertyInfoCallGetter(KrExecContext &context, const KrPropertyInfo &row, void *target, KrExecValue &r_value);
// Converts the new value (which stays the caller's) to the row's kind and
// calls the setter; a failed conversion or range check does not call it.
void KrPropertyInfoCallSetter(KrExecContext &context, const KrPropertyInfo &row, void *target,
                              const KrExecValue &value);

// Lists against delimited text. Joining an empty list gives the empty text;
// splitting the empty text gives no elements; a final delimiter ends the last
// item and starts none. Numbers read an empty item as 0 and fail on anything
// else that is no number; points read an empty item as the break marker.
// Arrays handed out come from KrMemoryNewArray; strings in them are owned.
bool KrStringJoinValues(__KrValue *const *values, uint32_t count, char delimiter, __KrString *&r_text);
bool KrStringJoinPoints(const KrExecPoint *points, uint32_t count, char delimiter, __KrString *&r_text);
bool KrStringJoinReals(const double *reals, uint32_t count, char delimiter, __KrString *&r_text);
bool KrStringJoinInt32s(const int32_t *integers, uint32_t count, char delimiter, __KrString *&r_text);
bool KrStringSplitToReals(__KrString *text, char delimiter, uint32_t &r_count, double *&r_reals);
bool KrStringSplitToInt32s(__KrString *text, char delimiter, uint32_t &r_count, int32_t *&r_integers);
bool KrStringSplitToPoints(__KrString *text, char delimiter, uint32_t &r_count, KrExecPoint *&r_points);
bool KrStringSplitToStrings(__KrString *text, char delimiter, uint32_t &r_count, __KrString **&r_strings);
