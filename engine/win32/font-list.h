// The Windows fonts: one GDI font, with its metrics, for each font name,
// size, style and printer flag the engine asks for, kept in a list for the
// rest of the run. Shared with portable code: fixed-width types only.
#pragma once

#include <cstdint>

#include "engine/objects/font.h"
#include "engine/objects/list-node.h"
#include "foundation/foundation.h"

// A GDI font and its metrics in pixels, as the engine's fonts read it. The
// handle is an HFONT, null when none could be made (the metrics are then
// the device context's own font's) and when the engine runs without a user
// interface (the metrics are 0). The internal leading is shared out, the
// larger half above: the ascent and descent add up to the whole cell.
using KrWin32Font = KrPlatformFont;

// One request and the font made for it. The name is compared caselessly.
class KrWin32FontEntry final : public KrListNode {
 public:
  KrWin32FontEntry(__KrName *font_name, uint16_t font_size, uint16_t font_style, bool for_printer);
  KrWin32FontEntry(const KrWin32FontEntry &) = delete;
  KrWin32FontEntry &operator=(const KrWin32FontEntry &) = delete;
  ~KrWin32FontEntry() override;

  __KrName *name;
  uint16_t size;
  uint16_t style;
  bool printer;
  KrWin32Font font;
};

// A ring of entries; every distinct request makes one GDI font until the
// list is cleared.
struct KrWin32FontList {
  KrWin32FontList() = default;
  KrWin32FontList(const KrWin32FontList &) = delete;
  KrWin32FontList &operator=(const KrWin32FontList &) = delete;
  ~KrWin32FontList();

  KrWin32FontEntry *entries = nullptr;
};

// The font of the name (caseless), size, text style and printer flag, made
// and appended when the list has none. A size of 0 takes the first entry of
// that name and printer flag, whatever its size and style, and gives back
// its size. Null only when memory runs out.
KrWin32Font *KrWin32FontListLookup(KrWin32FontList &x_list, __KrName *name, uint16_t &x_size, uint16_t style,
                                   bool printer);
// The request a font of the list was made for; the name is borrowed.
bool KrWin32FontLookupByHandle(const KrWin32FontList &list, __KrName *&r_name, uint16_t &r_size,
                               uint16_t &r_style, bool &r_printer, const KrWin32Font *font);
void KrWin32FontListClear(KrWin32FontList &x_list);
// Printing is over: its fonts go, the screen's stay.
void KrWin32FontListClearPrinterFonts(KrWin32FontList &x_list);

// The bodies of the font functions (font-names.cpp), one item a line and
// empty without a user interface: the family names of the graphics
// library's system and private collections in exact order; the one size 0,
// every size being available; the four styles, whatever the font and size.
bool KrWin32ListFontNames(__KrString *&r_list);
bool KrWin32ListFontSizes(__KrString *font, __KrString *&r_list);
bool KrWin32ListFontStyles(__KrString *font, uint32_t size, __KrString *&r_list);
