// Releasing what a pickle read put into a record: references, buffers and
// arrays, each slot emptied so that a second release does nothing.
#include "foundation/memory.h"
#include "foundation/pickle-private.h"

namespace {

// Releases what one element owns. The array block itself is freed by KrPickleRelease once all
// elements are done.
void ReleaseElement(const KrPickleRecordField &field, void *array, uint32_t index) {
  switch (field.kind) {
    case kKrPickleFieldKindRecordArray:
      KrPickleRelease(field.nested, static_cast<unsigned char *>(array) + index * field.nested->size);
      return;
    case kKrPickleFieldKindVariantArray: {
      void *element = static_cast<void **>(array)[index];
      // Null marks an element that ReadVariant never completed.
      if (element == nullptr) return;
      uint32_t tag = KrPickleSlot<uint32_t>(element, field.nested->size);
      // The alternative's contents must go before the block, which also holds the tag that selects
      // them.
      if (const KrPickleRecordInfo *alternative = KrPickleVariantLookup(field.nested, tag))
        KrPickleRelease(alternative, element);
      KrMemoryDelete(element);
      return;
    }
    default:
      // Values, names and typeinfos are all references to values, so one release serves the three
      // array kinds.
      KrValueRelease(static_cast<__KrValue **>(array)[index]);
      return;
  }
}

}  // namespace

const KrPickleRecordInfo *KrPickleVariantLookup(const KrPickleRecordInfo *variant, uint32_t tag) {
  // Tags are compared as signed numbers and -1 ends the table, so 2147483647 and above are refused
  // before the cast.
  if (tag > INT32_MAX - 1) return nullptr;
  for (const KrPickleVariantCase *entry = variant->cases; entry->tag != -1; ++entry)
    if (entry->tag == static_cast<int32_t>(tag)) return entry->info;
  return nullptr;
}

void KrPickleRelease(const KrPickleRecordInfo *info, void *x_record) {
  for (const KrPickleRecordField *field = info->fields; field->kind != kKrPickleFieldKindNone; ++field) {
    // Bytes, integers and enumerations own nothing; unknown kinds are skipped.
    if (field->kind < kKrPickleFieldKindValue || field->kind > kKrPickleFieldKindVariantArray) continue;
    void *&slot = KrPickleSlot<void *>(x_record, field->value_offset);
    if (slot == nullptr) continue;
    if (field->kind <= kKrPickleFieldKindTypeInfo) {
      KrValueRelease(static_cast<__KrValue *>(slot));
    } else if (field->kind <= kKrPickleFieldKindUIntArray) {
      KrMemoryDelete(slot);
    } else {
      // The count must still be intact here, as it tells how many elements to release.
      uint32_t &count = KrPickleSlot<uint32_t>(x_record, field->count_offset);
      for (uint32_t i = 0; i < count; ++i) ReleaseElement(*field, slot, i);
      KrMemoryDelete(slot);
      count = 0;
    }
    slot = nullptr;
  }
}
