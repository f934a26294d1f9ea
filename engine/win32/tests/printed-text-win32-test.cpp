// Printed text runs through Wine's Uniscribe and GDI, with the fonts the
// system has (Wine finds those fontconfig lists): glyphs and widths are
// checked against what GDI itself answers for the same font.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/win32/printed-text-win32.h"
#include "foundation/foundation.h"

namespace {

// Lays out short texts through KrPrintTextLayout and checks the runs it delivers. Collect copies
// each run into a Runs list, so the tests can inspect them once the layout has returned, while the
// fixture's Glyph and Width ask GDI about the same font. SetLinks writes link tables to a key of
// the tests' own under the current user, and KrPrintFontLinksLoadFrom must load them before the
// layout that is to use them. TearDown removes the key again.
const char kTestKey[] = "Software\\KrPrintedTextTest";

// Face and height are read back from the run's own font, so a test sees which font was really
// used, not the one it asked for.
struct TextRun {
  std::u16string characters;
  std::vector<uint16_t> clusters;
  std::vector<KrPrintGlyph> glyphs;
  std::string face;
  LONG height;
};

struct Runs {
  std::vector<TextRun> runs;
  size_t stop_after = SIZE_MAX;
};

// The runs as "face: characters (glyph ids)" lines, for failure messages.
std::string Describe(const Runs &runs) {
  std::string text;
  char number[16];
  for (const TextRun &run : runs.runs) {
    text += run.face + ":";
    for (char16_t c : run.characters) {
      std::snprintf(number, sizeof number, " %04x", unsigned(c));
      text += number;
    }
    text += " (";
    for (const KrPrintGlyph &glyph : run.glyphs) text += " " + std::to_string(glyph.id);
    text += " )\n";
  }
  return text;
}

bool Collect(void *data, const KrPrintRun &run) {
  auto &runs = *static_cast<Runs *>(data);
  LOGFONTA description = {};
  GetObjectA(static_cast<HFONT>(run.font), sizeof description, &description);
  runs.runs.push_back({std::u16string(run.characters, run.character_count),
                       std::vector<uint16_t>(run.clusters, run.clusters + run.character_count),
                       std::vector<KrPrintGlyph>(run.glyphs, run.glyphs + run.glyph_count), description.lfFaceName,
                       description.lfHeight});
  // The run that reaches the limit is kept before the refusal: with stop_after 1, the first run is
  // stored and 1 < 1 answers false.
  return runs.runs.size() < runs.stop_after;
}

class PrintedTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool s_started = KrInitialize();
    ASSERT_TRUE(s_started);
    context = CreateCompatibleDC(nullptr);
    ASSERT_NE(context, nullptr);
  }
  void TearDown() override {
    for (HFONT font : fonts) DeleteObject(font);
    DeleteDC(context);
    KrPrintFontCachesFree();
    // The result is ignored, since a test that writes no values leaves no key to delete.
    RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey);
  }
  HFONT Font(const wchar_t *face, int height) {
    // The minus sign makes GDI take the height as that of the characters, without the internal
    // leading.
    HFONT font = CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
    fonts.push_back(font);
    return font;
  }
  bool Layout(const std::u16string &text, HFONT font, uint16_t size, Runs &r_runs) {
    return KrPrintTextLayout(text.data(), uint32_t(text.size()), {font, size}, Collect, &r_runs);
  }
  // The glyph GDI gives the character in the font, 0 when it has none.
  WORD Glyph(HFONT font, char16_t character) {
    // The old font goes back in afterwards because TearDown deletes the fonts while the context
    // still exists, and a font should not be deleted while it is selected.
    HGDIOBJ old = SelectObject(context, font);
    WORD glyph = 0;
    GetGlyphIndicesW(context, reinterpret_cast<LPCWSTR>(&character), 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(context, old);
    // GDI marks a missing glyph with 0xffff; 0 is the id a laid-out run holds for one, so the two
    // can be compared.
    return glyph == 0xffff ? 0 : glyph;
  }
  int Width(HFONT font, const std::u16string &text) {
    HGDIOBJ old = SelectObject(context, font);
    SIZE size = {};
    GetTextExtentPoint32W(context, reinterpret_cast<LPCWSTR>(text.data()), int(text.size()), &size);
    SelectObject(context, old);
    return size.cx;
  }
  void SetLinks(const char *name, DWORD type, const std::string &value) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kTestKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The bytes go in with their exact count, zeros included. A second call opens the same key and
    // adds to it.
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE *>(value.data()), DWORD(value.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  HDC context = nullptr;
  std::vector<HFONT> fonts;
};

TEST_F(PrintedTextTest, TextTheFontHoldsIsOneRunInThatFont) {
  HFONT font = Font(L"DejaVu Sans", 20);
  Runs runs;
  ASSERT_TRUE(Layout(u"Hello", font, 20, runs));
  ASSERT_EQ(runs.runs.size(), 1u);
  const TextRun &run = runs.runs[0];
  EXPECT_EQ(run.characters, u"Hello");
  EXPECT_EQ(run.face, "DejaVu Sans");
  // Layout is done at a fixed 256 units, which is why the run's font is not 20 high.
  EXPECT_EQ(run.height, -256);
  EXPECT_EQ(run.clusters, (std::vector<uint16_t>{0, 1, 2, 3, 4}));
  ASSERT_EQ(run.glyphs.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(run.glyphs[i].id, Glyph(font, run.characters[i])) << i;
    EXPECT_EQ(run.glyphs[i].y, 0);
  }
  EXPECT_EQ(run.glyphs[0].x, 0);
  // Positions are those of the 256-unit font scaled to 20 points: the last
  // glyph starts where GDI's 20-pixel "Hell" ends, give or take rounding.
  EXPECT_NEAR(run.glyphs[4].x, Width(font, u"Hell"), 2.0);
}

TEST_F(PrintedTextTest, RightToLeftRunsHoldTheirGlyphsInVisualOrder) {
  HFONT font = Font(L"DejaVu Sans", 20);
  const std::u16string hebrew = u"\u05e9\u05dc\u05d5\u05dd";
  Runs runs;
  ASSERT_TRUE(Layout(u"ab " + hebrew, font, 20, runs));
  ASSERT_EQ(runs.runs.size(), 2u);
  EXPECT_EQ(runs.runs[0].characters, u"ab ");
  const TextRun &run = runs.runs[1];
  EXPECT_EQ(run.characters, hebrew);
  ASSERT_EQ(run.glyphs.size(), 4u);
  // Glyph 0 is the leftmost and belongs to the last letter, so glyph i matches letter 3 - i; the
  // clusters then map the first letter to glyph 3.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(run.glyphs[i].id, Glyph(font, hebrew[3 - i])) << i;
  EXPECT_EQ(run.clusters, (std::vector<uint16_t>{3, 2, 1, 0}));
  EXPECT_LT(run.glyphs[0].x, run.glyphs[3].x);
}

TEST_F(PrintedTextTest, RightToLeftTextOfTwoScriptsReadsFromTheRight) {
  // Hebrew then Arabic, both right to left: the Arabic word comes first in
  // visual order, and the rightmost glyph is the first Hebrew letter.
  HFONT font = Font(L"Microsoft Sans Serif", 20);
  const std::u16string hebrew = u"\u05e9\u05dc ", arabic = u"\u0633\u0644\u0627\u0645";
  Runs runs;
  ASSERT_TRUE(Layout(hebrew + arabic, font, 20, runs));
  std::u16string visual;
  for (const TextRun &run : runs.runs) visual += run.characters;
  EXPECT_EQ(visual, arabic + hebrew) << Describe(runs);
  const TextRun &last = runs.runs.back();
  // The space ends the Hebrew word, so it lies at the left of this run: space, lamed, shin are
  // glyphs 0 to 2.
  ASSERT_EQ(last.glyphs.size(), 3u) << Describe(runs);
  EXPECT_EQ(last.glyphs[2].id, Glyph(font, u'\u05e9'));
  EXPECT_EQ(last.glyphs[1].id, Glyph(font, u'\u05dc'));
  EXPECT_EQ(last.clusters, (std::vector<uint16_t>{2, 1, 0}));
  // Arabic letters may join into fewer glyphs than characters, so just the range is checked: a
  // cluster must index a glyph of its own run.
  for (const TextRun &run : runs.runs)
    for (uint16_t cluster : run.clusters) EXPECT_LT(cluster, run.glyphs.size());
}

TEST_F(PrintedTextTest, LinkedFacesFillWhatTheFontLacks) {
  // The face (the one Wine's Uniscribe also falls back to for Latin text)
  // lacks a letter that of the system's fonts only the serif face has; the
  // table links it to the sans face, then to the serif one. A letter no font
  // has stays in the text's face, missing. Values of another type and
  // entries without a face add nothing.
  SetLinks("Microsoft Sans Serif", REG_MULTI_SZ,
           std::string("nothing.ttf\0DejaVuSans.ttf,DejaVu Sans\0DejaVuSerif.ttf,DejaVu Serif\0\0", 72));
  SetLinks("DejaVu Serif", REG_SZ, std::string("DejaVuSans.ttf,DejaVu Sans\0", 28));
  ASSERT_TRUE(KrPrintFontLinksLoadFrom(HKEY_CURRENT_USER, kTestKey));
  HFONT face = Font(L"Microsoft Sans Serif", 20);
  KrPrintFontEntry *entry, *serif;
  ASSERT_TRUE(KrPrintFontEntryGet(face, entry));
  ASSERT_NE(entry->link, nullptr);
  ASSERT_EQ(entry->link->link_count, 2u);
  EXPECT_STREQ(entry->link->links[0], "DejaVu Sans");
  EXPECT_STREQ(entry->link->links[1], "DejaVu Serif");
  ASSERT_TRUE(KrPrintFontEntryGet(Font(L"DejaVu Serif", 20), serif));
  EXPECT_EQ(serif->link, nullptr);
  const char16_t kSerifOnly = u'\u1d6b', kNowhere = u'\uab30';
  // These guard the premise: with other fonts installed the letter might not need the serif face,
  // and the loop below would prove nothing.
  ASSERT_EQ(Glyph(face, kSerifOnly), 0);
  ASSERT_EQ(Glyph(Font(L"DejaVu Sans", 20), kSerifOnly), 0);
  ASSERT_NE(Glyph(Font(L"DejaVu Serif", 20), kSerifOnly), 0);

  const std::u16string text = std::u16string(u"a") + kSerifOnly + kNowhere + u"b";
  Runs runs;
  ASSERT_TRUE(Layout(text, face, 20, runs));
  std::u16string all;
  for (const TextRun &run : runs.runs) {
    all += run.characters;
    for (size_t i = 0; i < run.characters.size(); ++i) {
      // The cluster leads from a character to its glyph, as the two arrays need not line up.
      uint32_t glyph = run.glyphs[run.clusters[i]].id;
      if (run.characters[i] == kSerifOnly) {
        EXPECT_EQ(run.face, "DejaVu Serif") << Describe(runs);
        EXPECT_NE(glyph, 0u);
      } else if (run.characters[i] == kNowhere) {
        EXPECT_EQ(run.face, "Microsoft Sans Serif") << Describe(runs);
        EXPECT_EQ(glyph, 0u);
      } else {
        EXPECT_NE(glyph, 0u) << Describe(runs);
      }
    }
  }
  // The text is all left to right, so the runs joined in delivery order must give it back with
  // nothing lost or doubled.
  EXPECT_EQ(all, text) << Describe(runs);
}

TEST_F(PrintedTextTest, ACallbackThatSaysNoStopsTheDelivery) {
  HFONT font = Font(L"DejaVu Sans", 12);
  Runs runs;
  runs.stop_after = 1;
  // The text needs two runs, Latin and Hebrew, so a refusal after the first leaves one undelivered
  // and the layout reports failure.
  EXPECT_FALSE(Layout(u"ab \u05e9\u05dc", font, 12, runs));
  EXPECT_EQ(runs.runs.size(), 1u);
  Runs empty;
  EXPECT_TRUE(Layout(u"", font, 12, empty));
  EXPECT_TRUE(empty.runs.empty());
}

struct Value {
  std::string name;
  uint32_t type;
  std::string bytes;
};

void CollectValue(void *data, const char *name, uint32_t type, const uint8_t *bytes, uint32_t count) {
  // Copied by count, since a value may hold zeros or lack a terminator.
  static_cast<std::vector<Value> *>(data)->push_back({name, type, std::string(bytes, bytes + count)});
}

TEST_F(PrintedTextTest, RegistryValuesComeWithTheirTypesAndBytes) {
  SetLinks("a", REG_SZ, std::string("text\0", 5));
  SetLinks("longer name", REG_BINARY, std::string("\x01\x00\x02", 3));
  // The empty name is the key's default value, which must be listed along with the named ones.
  SetLinks("", REG_DWORD, std::string("\x07\x00\x00\x00", 4));
  std::vector<Value> values;
  ASSERT_TRUE(KrRegistryEnumValues(HKEY_CURRENT_USER, kTestKey, CollectValue, &values));
  ASSERT_EQ(values.size(), 3u);
  // Values are told apart by name because the registry promises no order.
  for (const Value &value : values) {
    if (value.name == "a") EXPECT_EQ(value.bytes, std::string("text\0", 5));
    else if (value.name == "longer name") EXPECT_EQ(value.type, uint32_t{REG_BINARY});
    else EXPECT_EQ(value.type, uint32_t{REG_DWORD});
  }
  EXPECT_FALSE(KrRegistryEnumValues(HKEY_CURRENT_USER, "Software\\KrPrintedTextTestAbsent", CollectValue, &values));
}

}  // namespace
