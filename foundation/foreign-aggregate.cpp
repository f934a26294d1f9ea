// Aggregate foreign types: C structures described by a string of layout
// letters, imported as proper lists with one element per field.
#include <cstring>

#include "foundation/error.h"
#include "foundation/foreign-private.h"
#include "foundation/hash.h"
#include "foundation/memory.h"
#include "foundation/number.h"
#include "foundation/proper-list.h"
#include "foundation/string.h"
#include "foundation/typeinfo.h"

namespace {

// Builds a foreign type from a string of letters, one per field, and converts its values to and
// from lists. KrAggregateTypeInfo turns the letters into primitive codes, works out the size and
// fills a descriptor with the functions defined before it. Import and Export later walk the layout
// with the same FieldCursor that gave the size, so they agree on where a field lies. The
// conversion of a single field is left to the builtin type of its primitive.
struct Letters {
  const char *letters;
  uint8_t primitive;
};

const Letters kLetters[] = {
    {"a", kKrForeignPrimitiveTypeBool},        {"ch", kKrForeignPrimitiveTypeUInt8},
    {"bCH", kKrForeignPrimitiveTypeSInt8},     {"di", kKrForeignPrimitiveTypeUInt16},
    {"DI", kKrForeignPrimitiveTypeSInt16},     {"efjo", kKrForeignPrimitiveTypeUInt32},
    {"EFJO", kKrForeignPrimitiveTypeSInt32},   {"gklmp", kKrForeignPrimitiveTypeUInt64},
    {"GKLMP", kKrForeignPrimitiveTypeSInt64},  {"n", kKrForeignPrimitiveTypeFloat},
    {"Nq", kKrForeignPrimitiveTypeDouble},     {"r", kKrForeignPrimitiveTypePointer},
};

bool PrimitiveOfLetter(char16_t letter, uint8_t &r_primitive) {
  // Zero would match the terminator in strchr and so the first row. A unit above 0x7F could be cut
  // to a wrong letter by the cast to char: 0x161 would become 0x61, the letter a.
  if (letter == 0 || letter > 0x7F) return false;
  for (const Letters &row : kLetters) {
    if (std::strchr(row.letters, static_cast<char>(letter)) != nullptr) {
      r_primitive = row.primitive;
      return true;
    }
  }
  return false;
}

// Walks the fields: each at the next multiple of its size after the last.
struct FieldCursor {
  const KrForeignTypeDescriptor *descriptor;
  uint32_t index = 0;
  uint64_t end = 0;

  bool Next(uint64_t &r_offset, uint8_t &r_primitive) {
    if (index == descriptor->layout_count) return false;
    r_primitive = descriptor->layout[index++];
    uint32_t size = KrForeignPrimitiveGetSize(r_primitive);
    // Rounds end up to a multiple of size, which must not be zero. For the layout "cj", one byte
    // and then four, the first field has offset 0 and end 1; the second gets (1 + 4 - 1) / 4 * 4 =
    // 4 and end 8.
    r_offset = (end + size - 1) / size * size;
    end = r_offset + size;
    return true;
  }
};

// No padding follows the last field.
uint64_t SizeOf(const KrForeignTypeDescriptor &descriptor) {
  // The layout "jc" has its byte at offset 4 and so a size of 5; an empty layout has size 0.
  FieldCursor cursor{&descriptor};
  uint64_t offset;
  uint8_t primitive;
  while (cursor.Next(offset, primitive)) continue;
  return cursor.end;
}

bool Copy(const KrForeignTypeDescriptor *descriptor, void *source, void *target) {
  std::memcpy(target, source, descriptor->size);
  return true;
}

// Works on the raw bytes, as Hash does, so equal values hash alike. A double of 0.0 and one of
// -0.0 count as different.
bool Equal(const KrForeignTypeDescriptor *descriptor, void *left, void *right, bool &r_equal) {
  r_equal = std::memcmp(left, right, descriptor->size) == 0;
  return true;
}

bool Hash(const KrForeignTypeDescriptor *descriptor, void *contents, uint32_t &r_hash) {
  r_hash = KrHashBytes(contents, descriptor->size);
  return true;
}

bool Describe(const KrForeignTypeDescriptor *, void *, __KrString *&r_description) {
  return KrStringCreateWithCString("<foreign aggregate>", r_description);
}

// A field as a foundation value: through the builtin type's import, or as a
// foreign value of it when the type does not convert.
bool ImportField(__KrTypeInfo *type, void *field, __KrValue *&r_value) {
  const KrForeignTypeDescriptor *descriptor = KrForeignTypeInfoGetDescriptor(type);
  if (descriptor->bridge_type != kKrNullTypeInfo)
    return descriptor->doimport(descriptor, field, false, r_value);
  if (descriptor->defined != nullptr && !descriptor->defined(field)) {
    r_value = KrValueRetain(kKrNull);
    return true;
  }
  __KrForeignValue *value;
  if (!KrForeignValueCreate(type, field, value)) return false;
  r_value = value;
  return true;
}

bool Import(const KrForeignTypeDescriptor *descriptor, void *contents, bool, __KrValue *&r_value) {
  __KrValue **elements;
  if (!KrMemoryNewArray(descriptor->layout_count, elements)) return false;
  FieldCursor cursor{descriptor};
  uint32_t made = 0;
  uint64_t offset;
  uint8_t primitive;
  // Stops at the end of the layout or at the first field that fails; comparing made with
  // layout_count tells the two apart.
  while (cursor.Next(offset, primitive) &&
         ImportField(KrForeignPrimitiveGetBuiltinType(primitive), static_cast<unsigned char *>(contents) + offset,
                     elements[made]))
    made += 1;
  __KrProperList *list;
  // On success the list takes over the array and the values in it; otherwise both are released
  // below.
  if (made == descriptor->layout_count && KrProperListCreateAndRelease(elements, made, list)) {
    r_value = list;
    return true;
  }
  for (uint32_t i = 0; i < made; ++i) KrValueRelease(elements[i]);
  KrMemoryDeleteArray(elements);
  return false;
}

// Stores one element into a field of builtin type F; false when the element
// does not fit the field, with or without an error pending.
bool ExportField(__KrTypeInfo *type, __KrValue *element, void *field, uint32_t size) {
  // Three kinds of element can fit: a foreign value of the field's own type, a value of its bridge
  // type, and a foreign value of another type with the same bridge type, which is imported and
  // then exported again.
  const KrForeignTypeDescriptor *descriptor = KrForeignTypeInfoGetDescriptor(type);
  __KrTypeInfo *element_type = KrValueGetTypeInfo(element);
  if (element_type == type) {
    std::memcpy(field, KrForeignValueGetContentsPtr(static_cast<__KrForeignValue *>(element)), size);
    return true;
  }
  if (element_type == descriptor->bridge_type) {
    if (element_type == kKrNullTypeInfo) {
      std::memset(field, 0, size);
      return true;
    }
    return descriptor->doexport(descriptor, element, false, field);
  }
  const KrForeignTypeDescriptor *element_descriptor = KrForeignTypeInfoGetDescriptor(element_type);
  if (element_descriptor == nullptr || element_descriptor->bridge_type != descriptor->bridge_type ||
      element_descriptor->doimport == nullptr || descriptor->doexport == nullptr)
    return false;
  KrAutoValue<> imported;
  return element_descriptor->doimport(element_descriptor,
                                      KrForeignValueGetContentsPtr(static_cast<__KrForeignValue *>(element)), false,
                                      imported.out()) &&
         descriptor->doexport(descriptor, imported.get(), false, field);
}

bool ThrowFieldError(uint32_t field) {
  KrAutoValue<__KrError> caught;
  __KrString *reason = KrSTR("type mismatch");
  // The pending error is caught and its message becomes the reason of the new one. caught must
  // outlive the throw, since reason is not retained here.
  if (KrErrorCatch(caught.out())) reason = KrErrorGetMessage(caught.get());
  KrAutoValue<__KrNumber> position;
  if (!KrNumberCreateWithUnsignedInteger(field, position.out())) return false;
  return KrErrorCreateAndThrow(kKrForeignAggregateExportErrorTypeInfo, "field", position.get(), "reason", reason,
                               nullptr);
}

bool Export(const KrForeignTypeDescriptor *descriptor, __KrValue *value, bool release, void *contents) {
  // A wrong type or length is refused without raising an error here, before any byte of contents
  // is written.
  if (KrValueGetTypeCode(value) != kKrValueTypeCodeProperList) return false;
  __KrProperList *list = static_cast<__KrProperList *>(value);
  if (KrProperListGetLength(list) != descriptor->layout_count) return false;
  FieldCursor cursor{descriptor};
  uint64_t offset;
  uint8_t primitive;
  for (uint32_t i = 0; cursor.Next(offset, primitive); ++i) {
    // Errors count fields from 1. The fields before the failing one stay written in contents.
    if (!ExportField(KrForeignPrimitiveGetBuiltinType(primitive), KrProperListFetchElementAtIndex(list, i),
                     static_cast<unsigned char *>(contents) + offset, KrForeignPrimitiveGetSize(primitive)))
      return ThrowFieldError(i + 1);
  }
  // Released only after every field is stored, so after a failure the caller still owns the value.
  if (release) KrValueRelease(value);
  return true;
}

}  // namespace

bool KrAggregateTypeInfo(__KrString *layout, __KrTypeInfo *&r_typeinfo) {
  uint32_t count = KrStringGetLength(layout);
  uint8_t *codes;
  if (!KrMemoryNewArray(count, codes)) return false;
  KrForeignTypeDescriptor descriptor = {};
  descriptor.layout = codes;
  descriptor.layout_count = count;
  bool known = true;
  // An unknown letter ends the loop, and the function then returns false with no error raised
  // here.
  for (uint32_t i = 0; known && i < count; ++i) known = PrimitiveOfLetter(KrStringGetCharAtIndex(layout, i), codes[i]);
  bool made = false;
  if (known) {
    descriptor.size = SizeOf(descriptor);
    descriptor.base_type = kKrNullTypeInfo;
    descriptor.bridge_type = kKrProperListTypeInfo;
    descriptor.move = Copy;
    descriptor.copy = Copy;
    descriptor.equal = Equal;
    descriptor.hash = Hash;
    descriptor.doimport = Import;
    descriptor.doexport = Export;
    descriptor.describe = Describe;
    descriptor.promoted_type = kKrNullTypeInfo;
    made = KrForeignTypeInfoCreate(&descriptor, r_typeinfo);
  }
  // codes is freed whether or not the type was made, so nothing may rely on this layout pointer
  // afterwards.
  KrMemoryDeleteArray(codes);
  return made;
}
