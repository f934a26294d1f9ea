// Foreign values: one native value of a foreign type held inline after the
// typeinfo, made, compared, hashed and described through the type's callbacks.
#include <cstring>

#include "foundation/error.h"
#include "foundation/foreign-private.h"
#include "foundation/string.h"
#include "foundation/typeinfo.h"
#include "foundation/value-private.h"

namespace {

struct ForeignValueCell : __KrForeignValue {
  // Retained, and set only once the contents are made; until then null marks a cell that has
  // nothing to finalise.
  __KrTypeInfo *typeinfo;
};

// The contents start at a 16-byte boundary, aligned for any primitive.
constexpr size_t kContentsOffset = (sizeof(ForeignValueCell) + 15) & ~size_t{15};

ForeignValueCell *Cell(__KrValue *value) { return static_cast<ForeignValueCell *>(value); }
// The offset rounds the cell size up to a multiple of 16, so a 24-byte cell would put its contents
// at byte 32. Create has to allocate by the same offset.
void *Contents(__KrValue *value) { return reinterpret_cast<unsigned char *>(value) + kContentsOffset; }

const KrForeignTypeDescriptor *DescriptorOf(__KrValue *value) {
  return KrForeignTypeInfoGetDescriptor(Cell(value)->typeinfo);
}

void DestroyForeignValue(__KrValue *value) {
  // A cell whose contents were never made holds no typeinfo.
  if (Cell(value)->typeinfo == nullptr) return;
  const KrForeignTypeDescriptor *descriptor = DescriptorOf(value);
  // Must run before the typeinfo is released: the descriptor lives inside it and could vanish with
  // the last reference.
  if (descriptor->finalize != nullptr) descriptor->finalize(Contents(value));
  KrValueRelease(Cell(value)->typeinfo);
}

bool IsEqualForeignValue(__KrValue *value, __KrValue *other) {
  const KrForeignTypeDescriptor *descriptor = DescriptorOf(value);
  // The first type's callback must not read past a value of another size.
  if (descriptor->equal == nullptr || DescriptorOf(other)->size != descriptor->size) return false;
  bool equal;
  // A callback that fails counts as "not equal", and the && keeps equal from being read when it
  // may not have been set.
  return descriptor->equal(descriptor, Contents(value), Contents(other), equal) && equal;
}

uint32_t HashForeignValue(__KrValue *value) {
  const KrForeignTypeDescriptor *descriptor = DescriptorOf(value);
  uint32_t hash;
  // A missing or failing hash callback gives 0, so such values share one hash and are told apart
  // by comparison alone.
  if (descriptor->hash == nullptr || !descriptor->hash(descriptor, Contents(value), hash)) return 0;
  return hash;
}

bool DescribeForeignValue(__KrValue *value, __KrString *&r_description) {
  const KrForeignTypeDescriptor *descriptor = DescriptorOf(value);
  if (descriptor->describe == nullptr)
    return KrStringFormat(r_description, "<foreign: %p>", static_cast<void *>(value));
  return descriptor->describe(descriptor, Contents(value), r_description);
}

enum class Fill { kCopy, kMove, kExport };

// The common path of the three public creators. Copy and move read source, export reads exported,
// and the unused one is null. r_value is written only on success.
bool Create(__KrTypeInfo *typeinfo, Fill fill, void *source, __KrValue *exported, __KrForeignValue *&r_value) {
  const KrForeignTypeDescriptor *descriptor = KrForeignTypeInfoGetDescriptor(typeinfo);
  if (descriptor == nullptr) return KrErrorThrowGeneric(KrSTR("not a foreign type"));
  __KrValue *value;
  if (!KrValueCreate(kKrValueTypeCodeForeignValue, kContentsOffset + descriptor->size, value)) return false;
  bool filled = false;
  switch (fill) {
    case Fill::kCopy:
      filled = descriptor->copy != nullptr && descriptor->copy(descriptor, source, Contents(value));
      break;
    case Fill::kMove:
      filled = descriptor->move != nullptr && descriptor->move(descriptor, source, Contents(value));
      break;
    case Fill::kExport:
      // Passes false for release, so the caller keeps its reference to the exported value whether
      // or not the conversion succeeds.
      filled = descriptor->doexport != nullptr && descriptor->doexport(descriptor, exported, false, Contents(value));
      break;
  }
  if (!filled) {
    // The typeinfo is still null here, so destruction skips the finalize callback, which must not
    // see contents that were never made.
    KrValueRelease(value);
    return false;
  }
  // Stored last, as this is what marks the contents as made. The typeinfo is kept as given, so a
  // value of a named type remembers the named one.
  Cell(value)->typeinfo = KrValueRetain(typeinfo);
  r_value = Cell(value);
  return true;
}

}  // namespace

const KrValueKind kKrForeignValueKind = {DestroyForeignValue, nullptr, IsEqualForeignValue, HashForeignValue,
                                         DescribeForeignValue};

bool KrForeignValueCreate(__KrTypeInfo *typeinfo, void *contents, __KrForeignValue *&r_value) {
  return Create(typeinfo, Fill::kCopy, contents, nullptr, r_value);
}

// Uses the type's move callback instead of copy, so what the contents own passes to the new value.
// If creation fails before that callback runs, they remain the caller's.
bool KrForeignValueCreateAndRelease(__KrTypeInfo *typeinfo, void *contents, __KrForeignValue *&r_value) {
  return Create(typeinfo, Fill::kMove, contents, nullptr, r_value);
}

// Points into the value itself, so it is valid only while the caller keeps the value alive.
void *KrForeignValueGetContentsPtr(__KrForeignValue *value) { return Contents(value); }

bool KrForeignValueExport(__KrTypeInfo *typeinfo, __KrValue *value, __KrForeignValue *&r_value) {
  return Create(typeinfo, Fill::kExport, nullptr, value, r_value);
}
