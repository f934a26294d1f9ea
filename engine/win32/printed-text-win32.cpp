// Printed text runs through Uniscribe. The text is itemized; each item is
// drawn into a throw-away enhanced metafile with Uniscribe's own font
// fallback and linking, and the metafile's text records tell which font drew
// which characters (where the system records glyph ids in their place, the
// item is one piece in the font of its first text record). Each such piece is shaped again, cluster by cluster, in
// its font or in the first of the faces the font-link table gives it that
// has the cluster's glyphs; the glyphs are placed into runs of one font and
// bidi level, the runs are put in visual order and handed out with their
// positions scaled from the normalised height 256 to the point size asked.
#include <climits>
#include <limits>
#include <cstring>

#include "engine/win32/printed-text-win32.h"
#include "foundation/memory.h"

namespace {

// A growable array of the C heap that frees itself.
template <typename T>
struct Array {
  Array() = default;
  Array(const Array &) = delete;
  Array &operator=(const Array &) = delete;
  ~Array() { KrMemoryDeleteArray(items); }
  bool resize(uint32_t count) { return KrMemoryResizeArray(count, items, capacity); }
  T *items = nullptr;
  uint32_t capacity = 0;
};

static_assert(sizeof(GOFFSET) == sizeof(KrPrintGlyphOffset) && sizeof(WORD) == sizeof(uint16_t) &&
                  sizeof(int) == sizeof(int32_t),
              "Uniscribe's glyph records are the runs' own");

// A piece of an item that the metafile says one font drew.
struct Piece {
  Array<char16_t> characters;
  uint32_t count = 0;
  KrPrintFontEntry *entry = nullptr;
  LONG x = 0;
  bool present = false;
};

class Layout {
 public:
  Layout(const char16_t *characters, uint32_t count, const KrPrintFont &font)
      : m_characters(characters), m_count(count), m_font(font) {}
  Layout(const Layout &) = delete;
  Layout &operator=(const Layout &) = delete;
  ~Layout() {
    for (uint32_t i = 0; i < m_run_count; ++i) KrPrintGlyphRunFree(m_runs.items[i]);
    if (m_context != nullptr) DeleteDC(m_context);
  }

  bool run(KrPrintRunCallback callback, void *data) {
    m_context = CreateCompatibleDC(nullptr);
    if (m_context == nullptr || !KrPrintFontEntryGet(static_cast<HFONT>(m_font.font), m_entry)) return false;
    if (!itemize()) return false;
    for (int i = 0; i < m_item_count; ++i)
      if (!capture(i)) return false;
    return callback == nullptr || deliver(callback, data);
  }

  int record(HANDLETABLE *table, const ENHMETARECORD *record, int handle_count);

 private:
  bool itemize();
  bool capture(int index);
  bool walk(HENHMETAFILE metafile, bool scanning);
  bool arrive(const char16_t *characters, uint32_t count, LONG x);
  bool shapeWithFallback(const char16_t *characters, uint32_t count, KrPrintFontEntry *entry);
  bool shape(const char16_t *characters, uint32_t count, KrPrintFontEntry *entry, bool test, bool &r_renders);
  bool place(const char16_t *characters, uint32_t count, const SCRIPT_ANALYSIS &analysis, KrPrintFontEntry *entry,
             const WORD *glyphs, const WORD *clusters, const SCRIPT_VISATTR *attributes, uint32_t glyph_count);
  bool deliver(KrPrintRunCallback callback, void *data);

  const char16_t *m_characters;
  uint32_t m_count;
  KrPrintFont m_font;
  HDC m_context = nullptr;
  KrPrintFontEntry *m_entry = nullptr;
  Array<SCRIPT_ITEM> m_items;
  int m_item_count = 0;
  const SCRIPT_ITEM *m_item = nullptr;
  Array<KrPrintGlyphRun> m_runs;
  uint32_t m_run_count = 0;
  // The metafile walk of one item.
  KrPrintFontEntry *m_current = nullptr;
  HGDIOBJ m_current_font = nullptr;
  bool m_scanning = false;
  bool m_glyph_ids = false;
  KrPrintFontEntry *m_first_font = nullptr;
  Piece m_pending;
  bool m_failed = false;
};

// Grown 32 items at a time until Uniscribe has room for all of them and for
// the item that closes the list.
bool Layout::itemize() {
  for (;;) {
    if (!m_items.resize(m_items.capacity + 32)) return false;
    HRESULT result = ScriptItemize(reinterpret_cast<const WCHAR *>(m_characters), static_cast<int>(m_count),
                                   static_cast<int>(m_items.capacity - 1), nullptr, nullptr, m_items.items,
                                   &m_item_count);
    if (result == S_OK) return true;
    if (result != E_OUTOFMEMORY) return false;
  }
}

int CALLBACK RecordProc(HDC, HANDLETABLE *table, const ENHMETARECORD *record, int handle_count, LPARAM data) {
  return reinterpret_cast<Layout *>(data)->record(table, record, handle_count);
}

bool Layout::capture(int index) {
  m_item = &m_items.items[index];
  uint32_t start = static_cast<uint32_t>(m_item->iCharPos);
  uint32_t end = static_cast<uint32_t>(m_item[1].iCharPos);
  if (end <= start) return true;
  HDC metafile = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  if (metafile == nullptr) return false;
  SelectObject(metafile, m_entry->font);
  SCRIPT_STRING_ANALYSIS analysis = nullptr;
  bool drawn = ScriptStringAnalyse(metafile, m_characters + start, static_cast<int>(end - start), 0, -1,
                                   SSA_GLYPHS | SSA_FALLBACK | SSA_METAFILE | SSA_LINK, 0, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, &analysis) == S_OK &&
               ScriptStringOut(analysis, 0, 0, 0, nullptr, 0, 0, FALSE) == S_OK;
  if (analysis != nullptr) ScriptStringFree(&analysis);
  HENHMETAFILE closed = CloseEnhMetaFile(metafile);
  if (closed == nullptr) return false;
  if (!drawn) {
    DeleteEnhMetaFile(closed);
    return false;
  }
  // A first walk finds out whether the text records hold characters.
  bool walked = walk(closed, true);
  if (walked && m_glyph_ids)
    walked = shapeWithFallback(m_characters + start, end - start, m_first_font);
  else if (walked)
    walked = walk(closed, false);
  DeleteEnhMetaFile(closed);
  return walked;
}

bool Layout::walk(HENHMETAFILE metafile, bool scanning) {
  m_scanning = scanning;
  m_current = m_entry;
  m_current_font = nullptr;
  m_first_font = nullptr;
  m_glyph_ids = false;
  m_pending.present = false;
  m_failed = false;
  return EnumEnhMetaFile(nullptr, metafile, RecordProc, this, nullptr) != FALSE && !m_failed;
}

// The records are GDI's, yet every offset and count is checked against the
// record's own size before it is read.
int Layout::record(HANDLETABLE *table, const ENHMETARECORD *record, int handle_count) {
  auto fail = [this] {
    m_failed = true;
    return 0;
  };
  switch (record->iType) {
    case EMR_EXTCREATEFONTINDIRECTW: {
      const auto *font = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW *>(record);
      if (record->nSize < offsetof(EMREXTCREATEFONTINDIRECTW, elfw) + sizeof(LOGFONTW) ||
          font->ihFont >= static_cast<DWORD>(handle_count))
        return fail();
      HFONT made = CreateFontIndirectW(&font->elfw.elfLogFont);
      if (made == nullptr) return fail();
      table->objectHandle[font->ihFont] = made;
      return 1;
    }
    case EMR_SELECTOBJECT: {
      DWORD index = reinterpret_cast<const EMRSELECTOBJECT *>(record)->ihObject;
      HGDIOBJ object = (index & 0x80000000u) != 0   ? GetStockObject(static_cast<int>(index & 0x7fffffffu))
                       : index < static_cast<DWORD>(handle_count) ? table->objectHandle[index]
                                                                  : nullptr;
      if (object == nullptr || GetObjectType(object) != OBJ_FONT) return 1;
      if (!KrPrintFontEntryGet(static_cast<HFONT>(object), m_current)) return fail();
      m_current_font = object;
      return 1;
    }
    case EMR_DELETEOBJECT: {
      DWORD index = reinterpret_cast<const EMRDELETEOBJECT *>(record)->ihObject;
      if (index >= static_cast<DWORD>(handle_count) || table->objectHandle[index] == nullptr) return 1;
      if (table->objectHandle[index] == m_current_font) {
        m_current = m_entry;
        m_current_font = nullptr;
      }
      DeleteObject(table->objectHandle[index]);
      table->objectHandle[index] = nullptr;
      return 1;
    }
    case EMR_EXTTEXTOUTW: {
      const auto *text = reinterpret_cast<const EMREXTTEXTOUTW *>(record);
      if (record->nSize < sizeof(EMREXTTEXTOUTW)) return fail();
      uint64_t end = uint64_t{text->emrtext.offString} + uint64_t{text->emrtext.nChars} * 2;
      if (end > record->nSize) return fail();
      if (text->emrtext.nChars == 0) return 1;
      if (m_scanning) {
        if (m_first_font == nullptr) m_first_font = m_current;
        m_glyph_ids = m_glyph_ids || (text->emrtext.fOptions & ETO_GLYPH_INDEX) != 0;
        return 1;
      }
      const char16_t *characters =
          reinterpret_cast<const char16_t *>(reinterpret_cast<const BYTE *>(record) + text->emrtext.offString);
      return arrive(characters, text->emrtext.nChars, text->emrtext.ptlReference.x) ? 1 : fail();
    }
    case EMR_EOF:
      if (m_scanning) return 1;
      return arrive(nullptr, 0, (std::numeric_limits<LONG>::max)()) ? 1 : fail();
    default:
      return 1;
  }
}

// A piece is shaped once the next one starts elsewhere; a piece drawn again
// at the same place replaces the one before it.
bool Layout::arrive(const char16_t *characters, uint32_t count, LONG x) {
  if (m_pending.present && m_pending.x != x &&
      !shapeWithFallback(m_pending.characters.items, m_pending.count, m_pending.entry))
    return false;
  if (count > m_pending.characters.capacity && !m_pending.characters.resize(count)) return false;
  if (count != 0) std::memcpy(m_pending.characters.items, characters, count * sizeof(char16_t));
  m_pending.count = count;
  m_pending.entry = m_current;
  m_pending.x = x;
  m_pending.present = count != 0;
  return true;
}

// Cluster by cluster, the first of the font and its linked faces that has
// the cluster's glyphs draws it; runs of clusters with one choice are shaped
// together. A cluster none of them has is shaped with the text's own font.
bool Layout::shapeWithFallback(const char16_t *characters, uint32_t count, KrPrintFontEntry *entry) {
  bool renders;
  if (entry->link == nullptr) return shape(characters, count, entry, false, renders);
  Array<SCRIPT_LOGATTR> attributes;
  if (!attributes.resize(count)) return false;
  if (ScriptBreak(reinterpret_cast<const WCHAR *>(characters), static_cast<int>(count), &m_item->a,
                  attributes.items) != S_OK)
    return false;
  uint32_t candidate_count = entry->link->link_count + 1;
  KrPrintFontEntry *chosen = nullptr;
  bool have_choice = false;
  uint32_t piece_start = 0;
  for (uint32_t start = 0; start < count;) {
    uint32_t end = start + 1;
    while (end < count && !attributes.items[end].fCharStop) ++end;
    KrPrintFontEntry *choice = nullptr;
    for (uint32_t k = 0; k < candidate_count && choice == nullptr; ++k) {
      KrPrintFontEntry *candidate = entry;
      if (k != 0 && !KrPrintFontEntryGetLinked(entry, k - 1, candidate)) continue;
      if (!shape(characters + start, end - start, candidate, true, renders)) return false;
      if (renders) choice = candidate;
    }
    if (have_choice && choice != chosen) {
      if (!shape(characters + piece_start, start - piece_start, chosen, false, renders)) return false;
      piece_start = start;
    }
    chosen = choice;
    have_choice = true;
    start = end;
  }
  return shape(characters + piece_start, count - piece_start, chosen, false, renders);
}

bool Layout::shape(const char16_t *characters, uint32_t count, KrPrintFontEntry *entry, bool test,
                   bool &r_renders) {
  SCRIPT_ANALYSIS analysis = m_item->a;
  analysis.fLogicalOrder = 1;
  if (entry == nullptr) {
    entry = m_entry;
    analysis.eScript = SCRIPT_UNDEFINED;
  }
  Array<WORD> glyphs, clusters;
  Array<SCRIPT_VISATTR> attributes;
  if (!clusters.resize(count)) return false;
  uint32_t capacity = count + count / 2 + 16;
  int glyph_count = 0;
  for (;;) {
    if (!glyphs.resize(capacity) || !attributes.resize(capacity)) return false;
    SelectObject(m_context, entry->font);
    HRESULT result = ScriptShape(m_context, &entry->cache, reinterpret_cast<const WCHAR *>(characters),
                                 static_cast<int>(count), static_cast<int>(capacity), &analysis, glyphs.items,
                                 clusters.items, attributes.items, &glyph_count);
    if (result == S_OK) break;
    if (result == E_OUTOFMEMORY) {
      // At least one more glyph each time, so that short texts also make room.
      capacity += count / 2 > 0 ? count / 2 : 1;
      continue;
    }
    if (result != USP_E_SCRIPT_NOT_IN_FONT) return false;
    if (test) {
      r_renders = false;
      return true;
    }
    if (entry == m_entry && analysis.eScript == SCRIPT_UNDEFINED) return false;
    entry = m_entry;
    analysis.eScript = SCRIPT_UNDEFINED;
  }
  if (test) {
    bool any = false;
    for (int i = 0; i < glyph_count; ++i) any = any || glyphs.items[i] != 0;
    r_renders = glyph_count > 0 && any && glyphs.items[0] != 0;
    return true;
  }
  return place(characters, count, analysis, entry, glyphs.items, clusters.items, attributes.items,
               static_cast<uint32_t>(glyph_count));
}

// Glyphs join the last run when it has the same font and level.
bool Layout::place(const char16_t *characters, uint32_t count, const SCRIPT_ANALYSIS &analysis,
                   KrPrintFontEntry *entry, const WORD *glyphs, const WORD *clusters,
                   const SCRIPT_VISATTR *attributes, uint32_t glyph_count) {
  Array<int> advances;
  Array<GOFFSET> offsets;
  ABC abc;
  if (!advances.resize(glyph_count + 1) || !offsets.resize(glyph_count + 1)) return false;
  SelectObject(m_context, entry->font);
  if (glyph_count != 0 &&
      ScriptPlace(m_context, &entry->cache, glyphs, static_cast<int>(glyph_count), attributes,
                  const_cast<SCRIPT_ANALYSIS *>(&analysis), advances.items, offsets.items, &abc) != S_OK)
    return false;
  uint8_t level = static_cast<uint8_t>(m_item->a.s.uBidiLevel);
  KrPrintGlyphRun *run = m_run_count == 0 ? nullptr : &m_runs.items[m_run_count - 1];
  if (run == nullptr || run->entry != entry || run->level != level) {
    if (m_run_count == m_runs.capacity && !m_runs.resize(m_runs.capacity + 8)) return false;
    run = &m_runs.items[m_run_count++];
    run->entry = entry;
    run->level = level;
  }
  return KrPrintGlyphRunAppend(*run, characters, count, clusters, glyphs, advances.items,
                               reinterpret_cast<const KrPrintGlyphOffset *>(offsets.items), glyph_count);
}

bool Layout::deliver(KrPrintRunCallback callback, void *data) {
  if (m_run_count == 0) return true;
  Array<BYTE> levels;
  Array<int> order;
  if (!levels.resize(m_run_count) || !order.resize(m_run_count)) return false;
  for (uint32_t i = 0; i < m_run_count; ++i) levels.items[i] = m_runs.items[i].level;
  if (ScriptLayout(static_cast<int>(m_run_count), levels.items, order.items, nullptr) != S_OK) return false;
  for (uint32_t v = 0; v < m_run_count; ++v) {
    const KrPrintGlyphRun &run = m_runs.items[order.items[v]];
    if (!KrPrintGlyphRunDeliver(run, m_font.size, static_cast<KrPrintFontEntry *>(run.entry)->font, callback, data))
      return false;
  }
  return true;
}

}  // namespace

bool KrPrintTextLayout(const char16_t *characters, uint32_t count, const KrPrintFont &font,
                       KrPrintRunCallback callback, void *data) {
  if (count == 0) return true;
  if (count > INT_MAX / 2) return false;
  Layout layout(characters, count, font);
  return layout.run(callback, data);
}
