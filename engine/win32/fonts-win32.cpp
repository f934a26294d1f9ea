// GDI fonts for the engine's font requests. A request's face is its name up
// to the first comma, or the system font a special name stands for; when GDI
// has no such face, a classic face name is replaced by the Windows face that
// looks like it and the font is made again. The metrics are read once, as
// the font is made, and kept with it.
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <new>

#include "engine/objects/font.h"
#include "engine/runtime/program.h"
#include "engine/win32/font-list.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/wide-text-win32.h"
#include "foundation/name.h"

namespace {

// Which of the system's fonts a special name takes its face from.
enum SystemFont { kMessageFont, kMenuFont, kStatusFont };

struct SpecialName {
  const char *name;
  SystemFont font;
};
constexpr SpecialName kSpecialNames[] = {
    {"(Styled Text)", kMessageFont}, {"(Menu)", kMenuFont},       {"(Text)", kMessageFont},
    {"(Message)", kMessageFont},     {"(Tooltip)", kStatusFont}, {"(System)", kMessageFont},
};

struct FontSubstitute {
  const char *requested;
  const char *windows;
};
// Classic face names and the Windows faces that stand in for them.
constexpr FontSubstitute KrFontSubstitutes[] = {
    {"Charter", "Courier New"},
    {"Chicago", "MS Sans Serif"},
    {"Charcoal", "MS Sans Serif"},
    {"Clean", "Courier New"},
    {"Courier", "Courier New"},
    {"fixed", "MS Sans Serif"},
    {"Geneva", "MS Sans Serif"},
    {"Helvetica", "Arial"},
    {"Lucida", "Lucida Console"},
    {"LucidaBright", "Lucida Console"},
    {"LucidaTypewriter", "Lucida Console"},
    {"New Century Schoolbook", "Times New Roman"},
    {"terminal", "Courier New"},
    {"Times", "Times New Roman"},
};

constexpr int kWeights[] = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900};
constexpr uint16_t kStyleItalic = 0x100, kStyleOblique = 0x200;
constexpr LONG kObliqueOrientation = 3450;

// The faces of the system's fonts, read once for the run.
const LOGFONTW &SystemFontOf(SystemFont font) {
  static NONCLIENTMETRICSW s_metrics = [] {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) metrics = {};
    return metrics;
  }();
  switch (font) {
    case kMenuFont:
      return s_metrics.lfMenuFont;
    case kStatusFont:
      return s_metrics.lfStatusFont;
    default:
      return s_metrics.lfMessageFont;
  }
}

// The context fonts are selected into to read what GDI made of them.
HDC MeasuringContext() {
  static HDC s_context = CreateCompatibleDC(nullptr);
  return s_context;
}

bool CopyFace(const char16_t *units, size_t count, WCHAR (&r_face)[LF_FACESIZE]) {
  if (count >= LF_FACESIZE) return false;
  std::copy(units, units + count, r_face);
  r_face[count] = 0;
  return true;
}

bool CopyFace(const char *text, WCHAR (&r_face)[LF_FACESIZE]) {
  size_t count = 0;
  for (; text[count] != 0; ++count) {
    if (count + 1 >= LF_FACESIZE) return false;
    r_face[count] = WCHAR(static_cast<unsigned char>(text[count]));
  }
  r_face[count] = 0;
  return true;
}

// The face a name asks for: a special name's system font's, else the name
// up to its first comma; false for a face GDI could not hold.
bool FaceOfName(__KrName *name, WCHAR (&r_face)[LF_FACESIZE]) {
  __KrString *text = KrNameGetString(name);
  for (const SpecialName &special : kSpecialNames) {
    if (KrStringIsEqualToCString(text, special.name, kKrStringOptionCompareCaseless)) {
      const WCHAR *face = SystemFontOf(special.font).lfFaceName;
      return CopyFace(reinterpret_cast<const char16_t *>(face), size_t(lstrlenW(face)), r_face);
    }
  }
  KrWideText wide;
  if (!wide.make(text)) return false;
  const char16_t *units = wide.get();
  size_t count = 0;
  while (units[count] != 0 && units[count] != u',') ++count;
  return CopyFace(units, count, r_face);
}

bool SameFace(const WCHAR *face, const WCHAR *other) { return lstrcmpiW(face, other) == 0; }

bool SameFace(const WCHAR *face, const char *text) {
  WCHAR other[LF_FACESIZE];
  return CopyFace(text, other) && SameFace(face, other);
}

// The Windows face for a face that GDI did not have.
void SubstituteFace(WCHAR (&x_face)[LF_FACESIZE], bool printer) {
  for (const FontSubstitute &row : KrFontSubstitutes) {
    if (SameFace(x_face, row.requested)) {
      CopyFace(row.windows, x_face);
      return;
    }
  }
  if (printer) CopyFace("Arial", x_face);
}

// Makes the font and selects it into the context; answers whether GDI
// used the face asked for.
bool MakeGdiFont(const LOGFONTW &description, HDC context, HFONT &r_font) {
  r_font = CreateFontIndirectW(&description);
  if (r_font == nullptr) return false;
  SelectObject(context, r_font);
  WCHAR used[LF_FACESIZE] = {};
  return GetTextFaceW(context, LF_FACESIZE, used) != 0 && SameFace(used, description.lfFaceName);
}

void MakeFont(const WCHAR (&face)[LF_FACESIZE], uint16_t size, uint16_t style, bool printer, KrWin32Font &r_font) {
  r_font.size = size;
  r_font.printer = printer ? 1 : 0;
  HDC context = MeasuringContext();
  if (KrNoUserInterface || context == nullptr) return;
  LOGFONTW description = {};
  description.lfHeight = MulDiv(MulDiv(size, 7, 8), 96, 72);
  description.lfWeight = kWeights[std::min<size_t>(KrTextStyleGetWeight(style), std::size(kWeights) - 1)];
  description.lfItalic = (style & kStyleItalic) != 0 ? TRUE : FALSE;
  if ((style & kStyleOblique) != 0) description.lfOrientation = kObliqueOrientation;
  description.lfCharSet = DEFAULT_CHARSET;
  std::copy(std::begin(face), std::end(face), description.lfFaceName);
  HGDIOBJ old = GetCurrentObject(context, OBJ_FONT);
  HFONT font;
  if (!MakeGdiFont(description, context, font)) {
    SelectObject(context, old);
    if (font != nullptr) DeleteObject(font);
    SubstituteFace(description.lfFaceName, printer);
    description.lfCharSet = ANSI_CHARSET;
    description.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    MakeGdiFont(description, context, font);
  }
  TEXTMETRICW metrics = {};
  if (GetTextMetricsW(context, &metrics)) {
    r_font.ascent = (metrics.tmInternalLeading + 1) / 2 + metrics.tmAscent;
    r_font.descent = metrics.tmInternalLeading / 2 + metrics.tmDescent;
    r_font.leading = metrics.tmExternalLeading;
    r_font.average_width = metrics.tmAveCharWidth;
  }
  SelectObject(context, old);
  r_font.handle = font;
}

bool Matches(const KrWin32FontEntry &entry, __KrName *name, uint16_t size, uint16_t style, bool printer) {
  return entry.printer == printer && KrNameIsEqualToCaseless(entry.name, name) &&
         (size == 0 || (entry.size == size && entry.style == style));
}

// Calls visit on each entry, in order, until it answers false; visit may
// destroy the entry it is given, so the ring is counted first.
template <typename Visit>
void ForEachEntry(KrWin32FontEntry *first, Visit visit) {
  size_t count = 0;
  for (KrListNode *node = first; node != nullptr && (count == 0 || node != first); node = node->nextNode()) ++count;
  KrWin32FontEntry *entry = first;
  for (size_t i = 0; i < count; ++i) {
    KrWin32FontEntry *next = static_cast<KrWin32FontEntry *>(entry->nextNode());
    if (!visit(entry)) return;
    entry = next;
  }
}

}  // namespace

KrWin32FontEntry::KrWin32FontEntry(__KrName *font_name, uint16_t font_size, uint16_t font_style, bool for_printer)
    : name(KrValueRetain(font_name)), size(font_size), style(font_style), printer(for_printer) {}

KrWin32FontEntry::~KrWin32FontEntry() {
  if (font.handle != nullptr) DeleteObject(static_cast<HFONT>(font.handle));
  KrValueRelease(name);
}

KrWin32FontList::~KrWin32FontList() { KrWin32FontListClear(*this); }

KrWin32Font *KrWin32FontListLookup(KrWin32FontList &x_list, __KrName *name, uint16_t &x_size, uint16_t style,
                                   bool printer) {
  KrWin32Font *found = nullptr;
  ForEachEntry(x_list.entries, [&](KrWin32FontEntry *entry) {
    if (!Matches(*entry, name, x_size, style, printer)) return true;
    x_size = entry->size;
    found = &entry->font;
    return false;
  });
  if (found != nullptr) return found;
  KrWin32FontEntry *entry = new (std::nothrow) KrWin32FontEntry(name, x_size, style, printer);
  if (entry == nullptr) return nullptr;
  WCHAR face[LF_FACESIZE];
  if (FaceOfName(name, face)) MakeFont(face, x_size, style, printer, entry->font);
  entry->appendTo(x_list.entries);
  return &entry->font;
}

bool KrWin32FontLookupByHandle(const KrWin32FontList &list, __KrName *&r_name, uint16_t &r_size,
                               uint16_t &r_style, bool &r_printer, const KrWin32Font *font) {
  bool found = false;
  ForEachEntry(list.entries, [&](KrWin32FontEntry *entry) {
    if (&entry->font != font) return true;
    r_name = entry->name;
    r_size = entry->size;
    r_style = entry->style;
    r_printer = entry->printer;
    found = true;
    return false;
  });
  return found;
}

void KrWin32FontListClear(KrWin32FontList &x_list) {
  while (x_list.entries != nullptr) delete x_list.entries->removeFrom(x_list.entries);
}

void KrWin32FontListClearPrinterFonts(KrWin32FontList &x_list) {
  ForEachEntry(x_list.entries, [&](KrWin32FontEntry *entry) {
    if (entry->printer) delete entry->removeFrom(x_list.entries);
    return true;
  });
}
