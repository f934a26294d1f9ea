// Fonts for scripts over the graphics library's platform fonts.
#include "engine/exec/fonts.h"

#include <new>

#include "engine/objects/font.h"
#include "engine/objects/object.h"
#include "engine/runtime/charset.h"
#include "engine/runtime/program.h"
#include "engine/runtime/system.h"
#include "engine/script/keyword-table.h"
#include "engine/script/property-table.h"
#include "engine/win32/font-list.h"
#include "foundation/data.h"
#include "foundation/list.h"

// Answers script queries about fonts, loads and unloads font files, and measures text in an
// object's font. The size, style and language queries first cut the font name at its comma, then
// pass the rest to the platform font list or the charset hook. List results are gathered in a
// newline-delimited list and handed back as one string. The hook is a global slot shared with the
// platform layer, so the language answer depends on which function is installed when it is called.
KrHook<uint8_t(__KrString *font)> KrTextFontCharsetHook;
KR_WIRING_SLOT(KrTextFontCharsetHook);

uint8_t KrTextFontCharsetNone(__KrString *) { return 0; }

namespace {

const char *const kMetaNames[] = {"(Default)", "(Styled Text)", "(Menu)", "(Text)",
                                  "(Message)", "(Tooltip)",      "(System)"};

// The font's name before its first comma.
bool BaseName(__KrString *font, __KrString *&r_name) {
  uint32_t comma;
  if (!KrStringFirstIndexOfChar(font, u',', 0, kKrStringOptionCompareExact, comma)) {
    // Retained so that the caller owns a reference here just as it does with the substring below,
    // and can release either alike.
    r_name = KrValueRetain(font);
    return true;
  }
  // "Helvetica,Bold" has its comma at index 9, so the range {0, 9} gives "Helvetica"; a leading
  // comma gives an empty name.
  return KrStringCopySubstring(font, {0, comma}, r_name);
}

}  // namespace

bool KrTextEvalFontNames(KrExecContext &context, __KrString *type, __KrString *&r_list) {
  KrAutoValue<__KrString> fonts;
  if (!KrWin32ListFontNames(fonts.out())) return false;
  __KrList *list;
  if (!KrListCreateMutable('\n', list)) return false;
  bool ok = true;
  for (const char *meta : kMetaNames) ok = ok && KrListAppendFormat(list, "%s", meta);
  // The families go in as one element that already has its own line breaks. An empty string is
  // skipped, as it would add a blank line after the meta names.
  if (ok && !KrStringIsEmpty(fonts.get())) ok = KrListAppend(list, fonts.get());
  if (!ok) {
    KrValueRelease(list);
    return false;
  }
  return KrListCopyAsStringAndRelease(list, r_list);
}

// The sizes and styles of a font are those of its name before any comma.
bool KrTextEvalFontSizes(KrExecContext &context, __KrString *font, __KrString *&r_list) {
  KrAutoValue<__KrString> name;
  return BaseName(font, name.out()) && KrWin32ListFontSizes(name.get(), r_list);
}

bool KrTextEvalFontStyles(KrExecContext &context, __KrString *font, uint32_t size, __KrString *&r_list) {
  KrAutoValue<__KrString> name;
  return BaseName(font, name.out()) && KrWin32ListFontStyles(name.get(), size, r_list);
}

bool KrTextEvalFontLanguage(KrExecContext &context, __KrString *font, __KrName *&r_language) {
  KrAutoValue<__KrString> name;
  if (!BaseName(font, name.out())) return false;
  const uint8_t charset = KrTextFontCharsetHook(name.get());
  r_language = KrValueRetain(KrCharsetToName(charset));
  return true;
}

void KrTextExecLoadFont(KrExecContext &context, __KrString *path, bool globally) {
  // A refusal returns before the result is touched, so neither text set below replaces it.
  if (!context.ensureDiskAccess()) return;
  if (!KrFontFileLoad(path, globally)) {
    context.setTheResultToCString("can't load font file");
    return;
  }
  context.setTheResultToEmpty();
}

void KrTextExecUnloadFont(KrExecContext &context, __KrString *path) {
  if (!KrFontFileUnload(path)) {
    context.setTheResultToCString("can't unload font file");
    return;
  }
  context.setTheResultToEmpty();
}

void KrTextGetFontFilesInUse(KrExecContext &context, __KrString *&r_list) {
  // Set first so that each early return below still leaves the caller a valid, owned string.
  r_list = KrValueRetain(kKrEmptyString);
  uint32_t count;
  __KrString **paths;
  if (!KrFontFileList(count, paths)) return;
  __KrList *list = nullptr;
  bool ok = KrListCreateMutable('\n', list);
  for (uint32_t i = 0; ok && i < count; ++i) ok = KrListAppend(list, paths[i]);
  // Runs over the full count even when appending stopped early, because the paths and their array
  // are this function's to release.
  for (uint32_t i = 0; i < count; ++i) KrValueRelease(paths[i]);
  KrMemoryDeleteArray(paths);
  if (!ok) {
    KrValueRelease(list);
    return;
  }
  __KrString *text;
  if (!KrListCopyAsStringAndRelease(list, text)) return;
  // Drops the reference to the empty string taken at the start before the finished text replaces
  // it.
  KrValueRelease(r_list);
  r_list = text;
}

void KrTextUnloadAllFonts() { KrFontsFinalize(); }

bool KrTextEvalMeasureText(KrExecContext &context, KrObject *object, __KrString *text, __KrString *mode,
                           bool unicode, __KrString *&r_text) {
  KrAutoValue<__KrString> measured;
  if (unicode) {
    // The characters are the bytes of UTF-16 text.
    char *bytes;
    uint32_t count;
    if (!KrStringConvertToNative(text, bytes, count)) return false;
    // Clearing the low bit of the count drops an odd last byte: 5 bytes become 4, which is two
    // UTF-16 units.
    bool made = KrStringCreateWithBytes(bytes, count & ~1u, kKrStringEncodingUTF16LE, false, measured.out());
    KrMemoryDeallocate(bytes);
    if (!made) return false;
  } else {
    measured.reset(KrValueRetain(text));
  }
  KrRectangle box = {};
  object->measureText(box, measured.get());
  if (mode == nullptr || KrStringIsEqualToCString(mode, "width", kKrStringOptionCompareCaseless))
    return KrStringFormat(r_text, "%d", int(box.width));
  if (KrStringIsEqualToCString(mode, "size", kKrStringOptionCompareCaseless))
    return KrStringFormat(r_text, "%d,%d", int(box.width), int(box.height));
  // Right and bottom are sums: x 0, y -12, width 40 and height 15 give "0,-12,40,3".
  if (KrStringIsEqualToCString(mode, "bounds", kKrStringOptionCompareCaseless))
    return KrStringFormat(r_text, "%d,%d,%d,%d", int(box.x), int(box.y), int(box.x) + int(box.width),
                          int(box.y) + int(box.height));
  context.setStatus(kKrExecStatusError);
  return false;
}

bool KrTextEvalTextHeightSum(KrExecContext &context, KrObject *object, int32_t &r_height) {
  r_height = 0;
  const KrPropertyInfo *row = KrPropertyTableFind(object->getPropertyTable(), kKrPropertyFormattedheight, false,
                                                  false, kKrPropertyChunkModeObject);
  // An object whose class has no such property, or no getter for it, counts as height 0 and not as
  // an error.
  if (row == nullptr || row->getter == nullptr) return true;
  KrPropertyTarget target = {object, 0, nullptr};
  uint32_t height = 0;
  // The getter writes through an untyped pointer and its failure shows only in the context, hence
  // the check on return.
  row->getter(context, &target, &height);
  r_height = static_cast<int32_t>(height);
  return !context.hasError();
}
