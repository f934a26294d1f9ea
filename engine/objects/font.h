// The engine's fonts: shared, reference-counted records that tie a font
// name, creation flags and text size to the platform font made for them,
// with the text style word and its keyword forms, measuring and drawing
// text through a font in short chunks, and the font files scripts load.
#pragma once

#include <cstdint>

#include "engine/runtime/wiring.h"
#include "foundation/foundation.h"
#include "graphics/context.h"
#include "graphics/text.h"

class KrExecContext;

// The text style word: the weight in bits 0-3 and the expansion in bits
// 4-7, 5 being the normal of each, and the flags above; plain is both
// normal and no flag, 0 no style at all.
using KrTextStyle = uint16_t;
enum : uint16_t {
  kKrTextStyleWeightMask = 0xF,
  kKrTextStyleWidthMask = 0xF0,
  kKrTextStyleItalic = 0x100,
  kKrTextStyleOblique = 0x200,
  kKrTextStyleBox = 0x400,
  kKrTextStyleThreeDBox = 0x800,
  kKrTextStyleUnderline = 0x1000,
  kKrTextStyleStrikeout = 0x2000,
  kKrTextStyleLink = 0x4000,
  kKrTextStylePlain = 0x55,
};

// The style keywords of the per-keyword textStyle forms, 1 to 10.
enum KrTextStyleKeyword : uint32_t {
  kKrTextStyleKeywordBold = 1,
  kKrTextStyleKeywordCondensed,
  kKrTextStyleKeywordExpanded,
  kKrTextStyleKeywordItalic,
  kKrTextStyleKeywordOblique,
  kKrTextStyleKeywordBox,
  kKrTextStyleKeywordThreeDBox,
  kKrTextStyleKeywordUnderline,
  kKrTextStyleKeywordStrikeout,
  kKrTextStyleKeywordLink,
};

// The flags a font is made with: bit 0 bold, bits 1-2 the slant (1 italic,
// 2 oblique), bit 3 expanded, bit 4 condensed, bit 5 a font for printing.
using KrFontFlags = uint32_t;
enum : uint32_t {
  kKrFontFlagBold = 0x1,
  kKrFontFlagSlant = 0x6,
  kKrFontFlagExpanded = 0x8,
  kKrFontFlagCondensed = 0x10,
  kKrFontFlagPrinter = 0x20,
};

// A font the platform made for a request, owned by the platform font
// table: the system handle (null when none could be made) and its metrics
// in pixels.
struct KrPlatformFont {
  void *handle = nullptr;
  uint16_t size = 0;
  uint8_t printer = 0;
  float ascent = 0;
  float descent = 0;
  float leading = 0;
  float average_width = 0;
};

// One record for each distinct name, flags and size in use; see
// KrFontCreate. Read it through the accessors below.
struct KrFont {
  int32_t references;
  KrFont *next;
  __KrName *name;
  KrFontFlags flags;
  uint32_t size;
  // The width of every character of a monospaced font, else 0.
  uint32_t fixed_advance;
  KrPlatformFont *platform;
};

// The platform font table, made by the dispatcher on first use and
// destroyed when fonts are flushed. Lookup gives the font of the name
// (caseless), size, text style word and printer flag, making it when the
// table has none; a size of 0 takes any entry of the name and gives its
// size back. Null only when memory runs out.
struct KrPlatformFontTableHooks {
  KrHook<void *()> create;
  KrHook<void(void *table)> destroy;
  KrHook<KrPlatformFont *(void *table, __KrName *name, uint16_t &x_size, KrTextStyle style, bool printer)> lookup;
};
KR_HOOK_TABLE_MEMBERS(KrPlatformFontTableHooks, "create", "destroy", "lookup");
extern KrPlatformFontTableHooks KrThePlatformFontTableHooks;
// The table of a build without platform fonts: one record a request, with
// no handle and zero metrics, so that fonts still share and key as they
// would.
KrPlatformFontTableHooks KrObjectsPlainPlatformFonts();

// The font of the name value, flags and size: an existing one with one
// more reference, or one sharing the same platform font, or a new one.
// False, with nothing added, when memory runs out.
[[nodiscard]] bool KrFontCreate(__KrName *name, KrFontFlags flags, uint32_t size, KrFont *&r_font);
KrFont *KrFontRetain(KrFont *font);
// Null is ignored; the last release unlinks and frees the record.
void KrFontRelease(KrFont *font);
// The global font list, newest first.
KrFont *KrFontListGetFirst();

// Null font or no platform font gives 0.
float KrFontGetAscent(KrFont *font);
float KrFontGetDescent(KrFont *font);
float KrFontGetLeading(KrFont *font);
float KrFontGetAverageCharWidth(KrFont *font);
// The name is borrowed.
__KrName *KrFontGetName(KrFont *font);
KrFontFlags KrFontGetFlags(KrFont *font);
uint32_t KrFontGetSize(KrFont *font);
uint32_t KrFontGetFixedAdvance(KrFont *font);
KrPlatformFont *KrFontGetPlatformFont(KrFont *font);
void *KrFontGetPlatformHandle(KrFont *font);
bool KrFontIsForPrinting(KrFont *font);

// Widths through the transform, summed over the chunks; 0 for no font, no
// platform font or an empty range. The Int forms round down.
float KrFontMeasureTextRange(KrFont *font, __KrString *string, KrRange range, KrGAffineTransform transform);
// The same for units the caller has read already. Each chunk's width is
// also added to the run's width when one is given: a caller measuring a run
// piece by piece, where the pieces end where the run's own chunks do, gets
// the width the run measures to, added up in the same order.
float KrFontMeasureUnits(KrFont *font, const char16_t *units, uint32_t count, KrGAffineTransform transform,
                         float *x_run = nullptr);
// The most units a chunk is cut at.
constexpr uint32_t kKrFontChunkUnits = 64;
// KrFontMeasureUnits for a caller measuring many runs in one font through
// one transform, the font's description read once.
class KrFontUnitMeasurer {
 public:
  KrFontUnitMeasurer(KrFont *font, KrGAffineTransform transform);
  float measure(const char16_t *units, uint32_t count, float *x_run = nullptr) const;
  // As measure, for units the caller knows to hold no space after the first
  // and to end in a unit that is not white space, as a word laid out after
  // its space does: shorter than a chunk, they are one, measured without
  // looking for where to cut them.
  float measureWord(const char16_t *units, uint32_t count, float *x_run) const {
    if (count >= kKrFontChunkUnits) return measure(units, count, x_run);
    if (!m_has_font) return 0;
    const float width = m_text.measure(units, count);
    if (x_run != nullptr) *x_run += width;
    return width;
  }

 private:
  KrGTextMeasurer m_text;
  bool m_has_font;
};
float KrFontMeasureTextFloat(KrFont *font, __KrString *string, KrGAffineTransform transform);
int32_t KrFontMeasureTextRangeInt(KrFont *font, __KrString *string, KrRange range, KrGAffineTransform transform);
int32_t KrFontMeasureText(KrFont *font, __KrString *string, KrGAffineTransform transform);
// The ink bounds relative to the baseline origin, the chunks' joined; an
// empty rectangle for no font or an empty range. Always true.
bool KrFontMeasureTextImageBounds(KrFont *font, __KrString *string, KrGAffineTransform transform,
                                  KrGRectangle &r_bounds);
bool KrFontMeasureTextRangeImageBounds(KrFont *font, __KrString *string, KrRange range,
                                       KrGAffineTransform transform, KrGRectangle &r_bounds);
// Draws with the baseline origin at (x, y); chunked draws chunk by chunk,
// else the range in one piece.
void KrFontDrawText(KrGContext *context, float x, float y, __KrString *string, KrFont *font, bool right_to_left,
                    bool chunked);
void KrFontDrawTextRange(KrGContext *context, float x, float y, __KrString *string, KrRange range, KrFont *font,
                         bool right_to_left, bool chunked);

// Cuts the range into chunks of about 64 UTF-16 units at spaces, slashes
// and character boundaries, never inside a surrogate pair or between a base
// and its combining marks; right to left the chunks are taken from the end.
// The callback gets each chunk's units and count; answering false stops.
using KrFontTextChunkCallback = bool (*)(KrFont *font, const char16_t *chunk, uint32_t length, void *data);
void KrFontForEachTextChunk(KrFont *font, __KrString *string, KrRange range, KrFontTextChunkCallback callback,
                            void *data, bool right_to_left);

// Text style words and font flags.
KrFontFlags KrTextStyleToFontFlags(KrTextStyle style);
KrTextStyle KrFontFlagsToTextStyle(KrFontFlags flags);
constexpr uint32_t KrTextStyleGetWeight(KrTextStyle style) { return style & kKrTextStyleWeightMask; }
constexpr uint32_t KrTextStyleGetExpansion(KrTextStyle style) { return (style & kKrTextStyleWidthMask) >> 4; }
// The keyword of the field ("undefined" for 0 or above 9), and "italic",
// "oblique" or "".
const char *KrTextStyleGetWeightName(KrTextStyle style);
const char *KrTextStyleGetExpansionName(KrTextStyle style);
const char *KrTextStyleGetSlantName(KrTextStyle style);
// Caseless; false, with the word unchanged, for another name.
bool KrTextStyleSetWeightByName(KrTextStyle &x_style, __KrString *name);
bool KrTextStyleSetExpansionByName(KrTextStyle &x_style, __KrString *name);
bool KrTextStyleSetSlantByName(KrTextStyle &x_style, __KrString *name);
// The keyword's code, caseless ("group" is "link"); another word throws
// error 346 with the word as hint and answers false.
bool KrTextStyleKeywordFromName(KrExecContext &context, __KrString *word, KrTextStyleKeyword &r_code);
// A code outside 1-10 changes nothing and tests false.
void KrTextStyleSetKeyword(KrTextStyle &x_style, uint32_t code, bool set);
bool KrTextStyleHasKeyword(KrTextStyle style, uint32_t code);

// The string forms of the textStyle property (a style word) and, for
// formatting, the textAlign property (bits 9-10 of an alignment word). A
// textStyle that names no style throws error 346 with the whole string as
// hint; the word then holds what the items before the bad one made.
bool KrTextAttributeParse(KrExecContext &context, uint32_t property, __KrString *text, uint32_t &r_value);
bool KrTextAttributeFormat(uint32_t property, uint32_t value, __KrString *&r_text);

// Font files loaded by scripts, for this process or the whole system.
struct KrLoadedFontFile {
  KrLoadedFontFile *next;
  __KrString *path;
  uint8_t globally;
  void *handle;
};
// True when the file is (or already was) loaded with that flag.
bool KrFontFileLoad(__KrString *path, bool globally);
// True when the file is not loaded or was unloaded.
bool KrFontFileUnload(__KrString *path);
// The paths, newest first, each retained; the caller releases them and
// frees the array with KrMemoryDeleteArray.
bool KrFontFileList(uint32_t &r_count, __KrString **&r_paths);
// Empties both lists, as the engine starts.
void KrFontsInitialize();
// Unloads every loaded font file, as the engine ends.
void KrFontsFinalize();
// Flushes the platform fonts and gives every font its platform font anew.
void KrFontsRemap();
