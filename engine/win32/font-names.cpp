// The Windows layer's lists of fonts, sizes and styles for the font
// functions. The families come from the graphics library's collections, so
// this part needs no GDI and the native builds list the same.
#include <initializer_list>

#include "engine/runtime/program.h"
#include "engine/win32/font-list.h"
#include "foundation/list.h"
#include "foundation/proper-list.h"
#include "foundation/string.h"
#include "graphics/text.h"

namespace {

int CompareExact(const void *left, const void *right) {
  return KrStringCompareTo(*static_cast<__KrString *const *>(left), *static_cast<__KrString *const *>(right),
                           kKrStringOptionCompareExact);
}

bool Lines(std::initializer_list<const char *> lines, __KrString *&r_list) {
  if (KrNoUserInterface) {
    r_list = KrValueRetain(kKrEmptyString);
    return true;
  }
  __KrList *list;
  if (!KrListCreateMutable('\n', list)) return false;
  for (const char *line : lines) {
    if (!KrListAppendFormat(list, "%s", line)) {
      KrValueRelease(list);
      return false;
    }
  }
  return KrListCopyAsStringAndRelease(list, r_list);
}

}  // namespace

bool KrWin32ListFontNames(__KrString *&r_list) {
  __KrList *list;
  if (!KrListCreateMutable('\n', list)) return false;
  bool ok = true;
  KrAutoValue<__KrProperList> families;
  if (!KrNoUserInterface && KrGFontListFamilies(families.out()) && families) {
    KrAutoValue<__KrProperList> sorted;
    ok = KrProperListMutableCopy(families.get(), sorted.out()) && KrProperListSort(sorted.get(), false, CompareExact);
    for (uint32_t i = 0; ok && i < KrProperListGetLength(sorted.get()); ++i)
      ok = KrListAppend(list, KrProperListFetchElementAtIndex(sorted.get(), i));
  }
  if (!ok) {
    KrValueRelease(list);
    return false;
  }
  return KrListCopyAsStringAndRelease(list, r_list);
}

bool KrWin32ListFontSizes(__KrString *, __KrString *&r_list) { return Lines({"0"}, r_list); }

bool KrWin32ListFontStyles(__KrString *, uint32_t, __KrString *&r_list) {
  return Lines({"plain", "bold", "italic", "bold-italic"}, r_list);
}
