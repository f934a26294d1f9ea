// The text domain's fonts: the font functions (fontNames, fontSizes,
// fontStyles, fontLanguage), loading and unloading font files for scripts,
// and measuring text in an object's font.
#pragma once

#include <cstdint>

#include "engine/exec/fonts-system.h"
#include "engine/script/exec-context.h"
#include "foundation/foundation.h"

class KrObject;

// The meta names, then the platform's font families sorted by exact
// comparison (none without a user interface), one a line, whatever the type.
bool KrTextEvalFontNames(KrExecContext &context, __KrString *type, __KrString *&r_list);
// The sizes and styles of a font, one a line: the platform draws every font
// at any size in every style, so the sizes are "0" and the styles the four
// style names; both empty without a user interface. A name is looked up
// without any part from its first comma on.
bool KrTextEvalFontSizes(KrExecContext &context, __KrString *font, __KrString *&r_list);
bool KrTextEvalFontStyles(KrExecContext &context, __KrString *font, uint32_t size, __KrString *&r_list);
// The language name of the font's character set ("ansi" for 0), the empty
// name for a set no language has.
bool KrTextEvalFontLanguage(KrExecContext &context, __KrString *font, __KrName *&r_language);

// Font files for this process, or the whole system with globally. Failures
// leave "can't load font file" or "can't unload font file" as the result;
// success empties it. Loading needs the disk.
void KrTextExecLoadFont(KrExecContext &context, __KrString *path, bool globally);
void KrTextExecUnloadFont(KrExecContext &context, __KrString *path);
// The loaded paths, most recent first, one a line.
void KrTextGetFontFilesInUse(KrExecContext &context, __KrString *&r_list);
// Forgets every loaded file, as the engine ends.
void KrTextUnloadAllFonts();

// The text measured in the object's font: mode null or "width" gives the
// width, "size" "width,height", "bounds" "left,top,right,bottom" with the
// top above the baseline (negative); any other mode fails without a
// message. With unicode the text's characters are UTF-16 bytes.
// The object's formattedHeight.
bool KrTextEvalTextHeightSum(KrExecContext &context, KrObject *object, int32_t &r_height);
bool KrTextEvalMeasureText(KrExecContext &context, KrObject *object, __KrString *text, __KrString *mode,
                           bool unicode, __KrString *&r_text);
