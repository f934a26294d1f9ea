// A field with a text of its own and property rows for ranges of it, for
// the tests of chunks acting on fields: the rows answer (and setters note
// in s_set) the mode, chunk type, marked run and key they were called with.
#pragma once

#include <string>

#include "engine/objects/field.h"
#include "engine/objects/property-table.h"
#include "engine/script/chunk-object-hooks.h"
#include "foundation/name.h"
#include "foundation/tests/foundation-fixture.h"

// Rows: the text; textStyle of characters and of lines (read-only);
// textFont of characters only; listStyle of lines only and read-only (the
// field has no character row of it); and a keyed textStyle of characters.
class KrTestTextField : public KrField {
 public:
  KrTestTextField() : m_table{KrField::getPropertyTable(), sizeof(kRows) / sizeof(kRows[0]), kRows} {}
  ~KrTestTextField() override { KrValueRelease(m_text); }
  const KrPropertyTable *getPropertyTable() override { return &m_table; }
  void setText(const char *text) {
    KrValueRelease(m_text);
    m_text = KrTestString(text);
  }

  // The last value a text chunk row was set to, and with which target.
  static inline std::string s_set;

 private:
  static std::string Describe(const char *mode, void *target) {
    const auto *text = static_cast<const KrPropertyTextTarget *>(target);
    std::string described = std::string(mode) + " " + std::to_string(text->type) + " " +
                            std::to_string(text->mark->start) + "-" + std::to_string(text->mark->finish);
    if (text->key != nullptr) described += " [" + KrTestText(KrNameGetString(text->key)) + "]";
    return described;
  }
  static void GetText(KrExecContext &, void *target, void *storage) {
    auto *field = static_cast<KrTestTextField *>(static_cast<KrPropertyTarget *>(target)->object);
    *static_cast<__KrString **>(storage) = KrValueRetain(field->m_text);
  }
  static void GetChars(KrExecContext &, void *target, void *storage) {
    *static_cast<__KrString **>(storage) = KrTestString(Describe("chars", target).c_str());
  }
  static void GetLines(KrExecContext &, void *target, void *storage) {
    *static_cast<__KrString **>(storage) = KrTestString(Describe("lines", target).c_str());
  }
  static void SetChars(KrExecContext &, void *target, void *storage) {
    s_set = Describe("chars", target) + " = " + KrTestText(*static_cast<__KrString **>(storage));
  }
  static constexpr KrPropertyInfo kRows[] = {
      {kKrPropertyText, 0, kKrPropertyTypeString, nullptr, GetText, nullptr, 0, 0, kKrPropertyChunkModeObject},
      {kKrPropertyTextstyle, 0, kKrPropertyTypeString, nullptr, GetChars, SetChars, 0, 0, kKrPropertyChunkModeChars},
      {kKrPropertyTextstyle, 0, kKrPropertyTypeString, nullptr, GetLines, nullptr, 0, 0, kKrPropertyChunkModeLines},
      {kKrPropertyTextfont, 0, kKrPropertyTypeString, nullptr, GetChars, SetChars, 0, 0, kKrPropertyChunkModeChars},
      {kKrPropertyListstyle, 0, kKrPropertyTypeString, nullptr, GetLines, nullptr, 0, 0, kKrPropertyChunkModeLines},
      {kKrPropertyTextstyle, 0, kKrPropertyTypeString, nullptr, GetChars, SetChars, 0, 1, kKrPropertyChunkModeChars},
  };

  KrPropertyTable m_table;
  __KrString *m_text = KrTestString("");
};
