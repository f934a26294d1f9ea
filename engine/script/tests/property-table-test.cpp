// Finding property rows through a class's table and its base classes': own
// rows first, the effective gate, the array form and the chunk modes of text
// properties.
#include <gtest/gtest.h>

#include "engine/script/property-table.h"

namespace {

// Checks row look-up over two linked property tables, kField and its base kBase. Ids repeat across
// the rows with different flags, so the address of the row found tells which table and which rule
// won. Find sends a table of queries to KrPropertyTableFind, and TextChunkModes asks
// KrPropertyTableFindForText about the same rows.
constexpr uint32_t kTextFont = 7;
constexpr uint32_t kAlign = 8;
constexpr uint32_t kColor = 9;
constexpr uint32_t kName = 10;

KrPropertyInfo Row(uint32_t id, uint8_t effective, uint8_t gate, uint8_t array_form, uint32_t mode) {
  return {id, effective, kKrPropertyTypeAny, nullptr, nullptr, nullptr, gate, array_form, mode};
}

// The two kColor rows have the gate set and differ only in the effective flag, so a query must
// match that flag: false gives row 1, true gives row 2. An ungated row answers both.
const KrPropertyInfo kBaseRows[] = {
    Row(kName, 0, 0, 0, kKrPropertyChunkModeObject),
    Row(kColor, 0, 1, 0, kKrPropertyChunkModeObject),
    Row(kColor, 1, 1, 0, kKrPropertyChunkModeObject),
    Row(kTextFont, 0, 0, 0, kKrPropertyChunkModeLines),
};
const KrPropertyTable kBase = {nullptr, 4, kBaseRows};

// kColor is here only in the array form, so a plain kColor query must pass over this row and go on
// to the base table.
const KrPropertyInfo kFieldRows[] = {
    Row(kName, 0, 0, 0, kKrPropertyChunkModeObject),
    Row(kTextFont, 0, 0, 0, kKrPropertyChunkModeChars),
    Row(kAlign, 0, 0, 0, kKrPropertyChunkModeLines),
    Row(kColor, 0, 0, 1, kKrPropertyChunkModeObject),
};
const KrPropertyTable kField = {&kBase, 4, kFieldRows};

struct FindCase {
  const char *what;
  uint32_t id;
  bool effective;
  bool array_form;
  uint32_t mode;
  const KrPropertyInfo *row;
};

// The expected addresses depend on row order in both tables, so moving a row means changing its
// index here. The mode numbers 0, 1 and 2 select object, character and line rows.
const FindCase kFinds[] = {
    {"own row before the base class's", kName, false, false, 0, &kFieldRows[0]},
    {"base class row", kColor, false, false, 0, &kBaseRows[1]},
    {"gated row of the effective form", kColor, true, false, 0, &kBaseRows[2]},
    {"ungated row serves the effective form", kName, true, false, 0, &kFieldRows[0]},
    {"array form", kColor, false, true, 0, &kFieldRows[3]},
    {"no array form row", kName, false, true, 0, nullptr},
    {"chunk mode of characters", kTextFont, false, false, 1, &kFieldRows[1]},
    {"chunk mode of lines from the base", kTextFont, false, false, 2, &kBaseRows[3]},
    {"no object row for a text property", kAlign, false, false, 0, nullptr},
    {"unknown id", 99, false, false, 0, nullptr},
};

TEST(PropertyTable, Find) {
  for (const FindCase &entry : kFinds) {
    EXPECT_EQ(KrPropertyTableFind(&kField, entry.id, entry.effective, entry.array_form, entry.mode), entry.row)
        << entry.what;
  }
  EXPECT_EQ(KrPropertyTableFind(nullptr, kName, false, false, 0), nullptr);
}

TEST(PropertyTable, TextChunkModes) {
  // A line-only chunk prefers the paragraph-level row, a word chunk the
  // character-level one, each falling back to the other.
  EXPECT_EQ(KrPropertyTableFindForText(&kField, kTextFont, false, false, true), &kBaseRows[3]);
  // The preferred mode is searched through the whole chain before the other: above, the base's
  // line row beats the class's own character row. kAlign has only a line row, so a word chunk
  // falls back to it, while kName has only an object row and gives null.
  EXPECT_EQ(KrPropertyTableFindForText(&kField, kTextFont, false, false, false), &kFieldRows[1]);
  EXPECT_EQ(KrPropertyTableFindForText(&kField, kAlign, false, false, false), &kFieldRows[2]);
  EXPECT_EQ(KrPropertyTableFindForText(&kField, kName, false, false, true), nullptr);
}

}  // namespace
