// Folder listings in the script's forms: one name a line, or eleven
// comma-separated fields a line with the name URL-encoded.
#include "engine/runtime/system.h"
#include "engine/runtime/url.h"
#include "foundation/list.h"
#include "foundation/memory.h"
#include "foundation/unicode.h"

namespace {

struct KrFolderListingContext {
  bool want_files;
  bool detailed;
  bool utf8_names;
  __KrList *list;
  bool ok;
};

bool NormalizedNfc(__KrString *string, __KrString *&r_string) {
  char16_t *units, *normal;
  uint32_t count, normal_count;
  if (!KrStringConvertToUnicode(string, units, count)) return false;
  bool ok = KrUnicodeNormalizeNFC(units, count, normal, normal_count);
  KrMemoryDeallocate(units);
  return ok && KrStringCreateWithCharsAndRelease(normal, normal_count, r_string);
}

bool AppendDetailed(KrFolderListingContext &context, const KrSystemFolderEntry &entry) {
  __KrString *normal, *encoded;
  if (!NormalizedNfc(entry.name, normal)) return false;
  bool ok = KrStringUrlEncode(normal, context.utf8_names, encoded);
  KrValueRelease(normal);
  if (!ok) return false;
  ok = KrListAppendFormat(context.list, "%@,%I64d,,%u,%u,%u,,,,%03o,", encoded,
                          static_cast<long long>(entry.data_size), entry.creation_time, entry.modification_time,
                          entry.access_time, entry.permissions);
  KrValueRelease(encoded);
  return ok;
}

bool KrFolderListingAddEntry(void *data, const KrSystemFolderEntry &entry) {
  auto &context = *static_cast<KrFolderListingContext *>(data);
  if (!context.ok || entry.is_folder == context.want_files ||
      KrStringIsEqualToCString(entry.name, "..", kKrStringOptionCompareExact))
    return true;
  context.ok = context.detailed ? AppendDetailed(context, entry) : KrListAppendFormat(context.list, "%@", entry.name);
  return context.ok;
}

}  // namespace

bool KrSystemListFolder(__KrString *folder, bool files, bool detailed, bool utf8_names, __KrString *&r_text) {
  KrFolderListingContext context = {files, detailed, utf8_names, nullptr, true};
  bool ok = KrListCreateMutable('\n', context.list) &&
            (files || KrListAppendNativeChars(context.list, "..", 2)) &&
            KrSystemListFolderEntries(folder, KrFolderListingAddEntry, &context) && context.ok;
  if (context.list == nullptr) return false;
  if (!ok) {
    KrValueRelease(context.list);
    return false;
  }
  return KrListCopyAsStringAndRelease(context.list, r_text);
}
