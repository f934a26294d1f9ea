// Reading an array as a sequence: the values of the keys 1 to count, in order,
// as a proper list; an array that is not such a sequence gives none.
#include "foundation/array.h"
#include "foundation/proper-list.h"

bool KrArrayConvertToProperList(__KrArray *array, __KrProperList *&r_list) {
  KrAutoValue<__KrProperList> list;
  if (!KrProperListCreateMutable(list.out())) return false;
  const uint32_t count = KrArrayGetCount(array);
  for (uint32_t index = 1; index <= count; ++index) {
    __KrValue *value;
    if (!KrArrayFetchValueAtIndex(array, static_cast<int32_t>(index), value)) {
      r_list = nullptr;
      return true;
    }
    if (!KrProperListPushElementOntoBack(list.get(), value)) return false;
  }
  __KrProperList *mutable_list = list.take();
  if (!KrProperListCopyAndRelease(mutable_list, r_list)) {
    KrValueRelease(mutable_list);
    return false;
  }
  return true;
}
