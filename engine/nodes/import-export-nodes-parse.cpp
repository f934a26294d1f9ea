// The syntax of import and export. Both start with a kind word of keyword
// table 7 (export may name an object instead); snapshots share the clauses
// that say what is taken, with error numbers of their own per statement.
// Export then reads its metadata, its destination (a file, a container or,
// for widgets, an array), the format after "as" and the palette that the
// indexed formats may take.
#include "engine/images/image-export.h"
#include "engine/nodes/file-command-nodes-private.h"
#include "engine/nodes/import-export-nodes.h"
#include "engine/nodes/node-parse.h"
#include "engine/script/keyword-table.h"
#include "engine/script/parse-errors.h"

namespace {

// The error numbers of a snapshot's clauses, which import and export number
// apart.
struct SnapshotCodes {
  uint16_t rectangle;
  uint16_t window;
  uint16_t display;
  uint16_t object;
  uint16_t effects;
};
constexpr SnapshotCodes kImportCodes = {kKrParseErrorImportSource, kKrParseErrorImportSource,
                                        kKrParseErrorImportSource, kKrParseErrorImportSource,
                                        kKrParseErrorImportSource};
constexpr SnapshotCodes kExportCodes = {kKrParseErrorExportObject, kKrParseErrorImportSource,
                                        kKrParseErrorExportObject, kKrParseErrorImportSource,
                                        kKrParseErrorImportSource};

// The token just read is a word of table 7: its id into r_id.
bool IsFormatWord(KrScriptPoint &reader, KrCharClass token_class, uint16_t &r_id) {
  const KrKeywordEntry *entry;
  if (token_class != kKrCharClassWord ||
      reader.lookup(kKrKeywordTableImportExportFormats, entry) != kKrParseStatusNormal)
    return false;
  r_id = entry->id;
  return true;
}

// The next token is a word of table 7; otherwise nothing of it is taken.
bool ReadFormatWord(KrScriptPoint &reader, uint16_t &r_id) {
  KrCharClass token_class;
  const KrParseStatus status = reader.next(token_class);
  if (status == kKrParseStatusNormal && IsFormatWord(reader, token_class, r_id)) return true;
  if (status == kKrParseStatusNormal) reader.backup();
  return false;
}

bool SkipExpressionWord(KrScriptPoint &reader, KrTokenType type, uint16_t id) {
  return reader.skipToken(kKrKeywordTableExpression, type, id) == kKrParseStatusNormal;
}

bool SkipOf(KrScriptPoint &reader) { return SkipExpressionWord(reader, kKrTokenTypeOf, kKrPrepositionOf); }

// "in", or any other preposition such as "into", before a container.
bool SkipInto(KrScriptPoint &reader) {
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return false;
  if (KrNodeTokenIs(reader, kKrKeywordTableExpression, kKrTokenTypeIn) ||
      KrNodeTokenIs(reader, kKrKeywordTableExpression, kKrTokenTypePreposition))
    return true;
  reader.backup();
  return false;
}

// Replaces what a slot held with a newly parsed expression.
KrParseStatus ParseInto(KrScriptPoint &reader, uint16_t code, KrExpression *&x_slot) {
  delete x_slot;
  x_slot = nullptr;
  return KrStreamParseInto(reader, code, x_slot);
}

// A chunk that takes no token at all (as before "to") names nothing.
KrParseStatus ParseChunk(KrScriptPoint &reader, bool destination, uint16_t code, KrChunk *&r_chunk) {
  const uint32_t before = reader.getPosition();
  if (!KrNodeParseChunk(reader, destination, r_chunk)) return KrParseFail(reader, code);
  if (reader.getPosition() != before) return kKrParseStatusNormal;
  delete r_chunk;
  r_chunk = nullptr;
  return KrParseFail(reader, code);
}

// What a snapshot takes, after "from": a rectangle (the rest only after
// "of"), then a window with its display or an object with or without its
// effects. For export a "with" that begins the metadata clause is left to
// it.
KrParseStatus ParseSnapshotSource(KrScriptPoint &reader, const SnapshotCodes &codes, bool for_export,
                                  KrSnapshotClauses &x_clauses) {
  if (KrNodeSkipWord(reader, "rect") || KrNodeSkipWord(reader, "rectangle")) {
    if (ParseInto(reader, codes.rectangle, x_clauses.rectangle) != kKrParseStatusNormal) return kKrParseStatusError;
    if (!SkipOf(reader)) return kKrParseStatusNormal;
  }
  if (SkipExpressionWord(reader, kKrTokenTypeChunk, kKrChunkStack)) {
    if (ParseInto(reader, codes.window, x_clauses.window) != kKrParseStatusNormal) return kKrParseStatusError;
    SkipOf(reader);
    if (KrNodeSkipWord(reader, "display") &&
        ParseInto(reader, codes.display, x_clauses.display) != kKrParseStatusNormal)
      return kKrParseStatusError;
    return kKrParseStatusNormal;
  }
  if (ParseChunk(reader, false, codes.object, x_clauses.object) != kKrParseStatusNormal) return kKrParseStatusError;
  if (KrNodeSkipWord(reader, "with")) {
    if (KrNodeSkipWord(reader, "effects")) {
      x_clauses.with_effects = true;
    } else if (for_export && KrNodeSkipWord(reader, "metadata")) {
      reader.backup();
      reader.backup();
    } else {
      return KrParseFail(reader, codes.effects);
    }
  } else if (KrNodeSkipWord(reader, "without")) {
    if (!KrNodeSkipWord(reader, "effects")) return KrParseFail(reader, codes.effects);
    x_clauses.with_effects = false;
  }
  return kKrParseStatusNormal;
}

// "at size" and the size, in every snapshot form.
KrParseStatus ParseSnapshotSize(KrScriptPoint &reader, KrSnapshotClauses &x_clauses) {
  if (!SkipExpressionWord(reader, kKrTokenTypePreposition, kKrPrepositionAt)) return kKrParseStatusNormal;
  if (!KrNodeSkipWord(reader, "size")) return KrParseFail(reader, kKrParseErrorImportSource);
  return ParseInto(reader, kKrParseErrorImportSource, x_clauses.size);
}

KrParseStatus ParseSnapshot(KrScriptPoint &reader, const SnapshotCodes &codes, bool for_export,
                            KrSnapshotClauses &x_clauses) {
  if (KrStreamSkipFrom(reader) &&
      ParseSnapshotSource(reader, codes, for_export, x_clauses) != kKrParseStatusNormal)
    return kKrParseStatusError;
  return ParseSnapshotSize(reader, x_clauses);
}

// The export command hands its format word to the image export as it is.
static_assert(uint32_t{kKrImportExportRaw} == kKrImageExportRaw &&
              uint32_t{kKrImportExportBgra} == kKrImageExportRawBGRA &&
              uint32_t{kKrImportExportRawIndexed} == kKrImageExportRawIndexed);

}  // namespace

KrSnapshotClauses::~KrSnapshotClauses() {
  delete rectangle;
  delete window;
  delete display;
  delete object;
  delete size;
}

KrImportCommand::~KrImportCommand() {
  delete m_source;
  delete m_mask;
  delete m_container;
}

KrParseStatus KrImportCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorImportNothing);
  if (!IsFormatWord(reader, token_class, m_kind)) {
    const KrKeywordEntry *entry;
    if (token_class != kKrCharClassWord || reader.lookup(kKrKeywordTableExpression, entry) != kKrParseStatusNormal ||
        entry->type != kKrTokenTypeChunk || entry->id != kKrChunkWidget)
      return KrParseFail(reader, kKrParseErrorImportKind);
    m_kind = kKrImportExportWidget;
  }
  if (m_kind == kKrImportExportSnapshot) return ParseSnapshot(reader, kImportCodes, false, m_snapshot);

  if (!KrStreamSkipFrom(reader)) return KrParseFail(reader, kKrParseErrorImportFrom);
  if (KrNodeSkipWord(reader, "array")) {
    if (KrStreamParseInto(reader, kKrParseErrorImportArray, m_source) != kKrParseStatusNormal)
      return kKrParseStatusError;
  } else {
    uint16_t source_kind;
    if (reader.next(token_class) != kKrParseStatusNormal || !KrStreamKindWord(reader, token_class, source_kind))
      return KrParseFail(reader, kKrParseErrorImportSourceWord);
    if (KrStreamParseInto(reader, kKrParseErrorImportSource, m_source) != kKrParseStatusNormal)
      return kKrParseStatusError;
    if (KrNodeSkipWord(reader, "with")) {
      uint16_t mask_kind;
      if (!ReadFormatWord(reader, mask_kind)) return KrParseFail(reader, kKrParseErrorImportMaskKind);
      if (KrStreamParseInto(reader, kKrParseErrorImportMask, m_mask) != kKrParseStatusNormal)
        return kKrParseStatusError;
    }
  }
  if (SkipInto(reader)) return ParseChunk(reader, false, kKrParseErrorImportContainer, m_container);
  return kKrParseStatusNormal;
}

KrExportCommand::~KrExportCommand() {
  delete m_object;
  delete m_metadata;
  delete m_path;
  delete m_mask;
  delete m_destination;
  delete m_palette;
  delete m_color_count;
}

KrParseStatus KrExportCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorExportNothing);
  if (IsFormatWord(reader, token_class, m_kind)) {
    m_format = m_kind;
  } else {
    reader.backup();
    if (ParseChunk(reader, false, kKrParseErrorExportObject, m_object) != kKrParseStatusNormal)
      return kKrParseStatusError;
  }
  if (m_kind == kKrImportExportSnapshot &&
      ParseSnapshot(reader, kExportCodes, true, m_snapshot) != kKrParseStatusNormal)
    return kKrParseStatusError;

  if (KrNodeSkipWord(reader, "with") || KrNodeSkipWord(reader, "and")) {
    if (KrNodeSkipWord(reader, "metadata")) {
      if (KrStreamParseInto(reader, kKrParseErrorImportSource, m_metadata) != kKrParseStatusNormal)
        return kKrParseStatusError;
    } else {
      reader.backup();
    }
  }
  if (parseDestination(reader) != kKrParseStatusNormal) return kKrParseStatusError;
  if (m_kind == kKrImportExportWidget) return kKrParseStatusNormal;
  if (parseFormat(reader) != kKrParseStatusNormal) return kKrParseStatusError;
  return parsePalette(reader);
}

// "to", then an array, a file or a container, and the mask file.
KrParseStatus KrExportCommand::parseDestination(KrScriptPoint &reader) {
  if (!SkipExpressionWord(reader, kKrTokenTypeTo, kKrPrepositionTo)) return KrParseFail(reader, kKrParseErrorExportTo);
  if (m_metadata == nullptr && KrNodeSkipWord(reader, "array")) {
    m_kind = kKrImportExportWidget;
    return ParseChunk(reader, true, kKrParseErrorExportArray, m_destination);
  }
  KrCharClass token_class;
  uint16_t target_kind;
  const KrParseStatus status = reader.next(token_class);
  if (status == kKrParseStatusNormal && KrStreamKindWord(reader, token_class, target_kind)) {
    if (KrStreamParseInto(reader, kKrParseErrorExportPath, m_path) != kKrParseStatusNormal)
      return kKrParseStatusError;
  } else {
    if (status == kKrParseStatusNormal) reader.backup();
    if (ParseChunk(reader, true, kKrParseErrorExportContainer, m_destination) != kKrParseStatusNormal)
      return kKrParseStatusError;
  }
  if (KrNodeSkipWord(reader, "with")) {
    uint16_t mask_kind;
    if (!ReadFormatWord(reader, mask_kind)) return KrParseFail(reader, kKrParseErrorExportMaskKind);
    if (KrStreamParseInto(reader, kKrParseErrorExportMask, m_mask) != kKrParseStatusNormal)
      return kKrParseStatusError;
  }
  return kKrParseStatusNormal;
}

// "as" and a format word; a channel order may follow "raw", which alone
// writes ARGB (or palette indexes, when a custom palette follows).
KrParseStatus KrExportCommand::parseFormat(KrScriptPoint &reader) {
  if (!SkipExpressionWord(reader, kKrTokenTypePreposition, kKrPrepositionAs)) return kKrParseStatusNormal;
  if (!ReadFormatWord(reader, m_format)) return KrParseFail(reader, kKrParseErrorExportObject);
  if (m_format != kKrImportExportRaw) return kKrParseStatusNormal;
  uint16_t order;
  if (!ReadFormatWord(reader, order)) return kKrParseStatusNormal;
  if (order >= kKrImportExportArgb && order <= kKrImportExportBgra) {
    m_format = order;
  } else {
    reader.backup();
  }
  return kKrParseStatusNormal;
}

// "with" and a palette, for the formats that can be written with one.
KrParseStatus KrExportCommand::parsePalette(KrScriptPoint &reader) {
  const bool plain_raw = m_format == kKrImportExportRaw;
  if (plain_raw) m_format = kKrImportExportArgb;
  if (m_format != kKrImportExportGif && m_format != kKrImportExportPng && !KrExportFormatIsRaw(m_format))
    return kKrParseStatusNormal;
  if (!KrNodeSkipWord(reader, "with")) return kKrParseStatusNormal;
  if (KrNodeSkipWord(reader, "palette")) {
    if (KrStreamParseInto(reader, kKrParseErrorExportPalette, m_palette) != kKrParseStatusNormal)
      return kKrParseStatusError;
    m_palette_kind = kKrExportPaletteCustom;
    if (plain_raw) m_format = kKrImportExportRawIndexed;
    return kKrParseStatusNormal;
  }
  if (KrNodeSkipWord(reader, "standard")) {
    if (!KrNodeSkipWord(reader, "palette")) return KrParseFail(reader, kKrParseErrorExportPalette);
    m_palette_kind = kKrExportPaletteStandard;
    return kKrParseStatusNormal;
  }
  m_palette_kind = kKrExportPaletteOptimized;
  if (KrNodeSkipWord(reader, "optimized")) {
    if (!KrNodeSkipWord(reader, "palette")) return KrParseFail(reader, kKrParseErrorExportPalette);
    return kKrParseStatusNormal;
  }
  if (KrStreamParseInto(reader, kKrParseErrorExportPalette, m_color_count) != kKrParseStatusNormal)
    return kKrParseStatusError;
  if (!KrNodeSkipWord(reader, "color")) return KrParseFail(reader, kKrParseErrorExportPalette);
  KrNodeSkipWord(reader, "optimized");
  if (!KrNodeSkipWord(reader, "palette")) return KrParseFail(reader, kKrParseErrorExportPalette);
  return kKrParseStatusNormal;
}
