// Paragraph layout over a stand-in text engine whose advances differ from
// character to character and from size to size, and whose combining marks
// have none, as a real font's; and the visual order of bidirectional runs
// against ICU's.
#include "engine/objects/tests/paragraph-layout-fixture.h"

#include <unicode/ubidi.h>

#include <deque>

#include "graphics/text.h"

namespace {

struct StandInFace {
  uint16_t size;
  bool bold;
  KrPlatformFont font;
};
std::deque<StandInFace> s_faces;

void *CreateTable() { return &s_faces; }
void DestroyTable(void *) { s_faces.clear(); }
KrPlatformFont *LookupFont(void *, __KrName *, uint16_t &x_size, KrTextStyle style, bool) {
  if (x_size == 0) x_size = 16;
  const bool bold = (style & 0xF) > 5;
  for (StandInFace &face : s_faces)
    if (face.size == x_size && face.bold == bold) return &face.font;
  StandInFace &face = s_faces.emplace_back();
  face.size = x_size;
  face.bold = bold;
  const float size = x_size;
  face.font = {&face, x_size, 0, size * 0.8f, size * 0.25f, size * 0.125f, size * 0.5f};
  return &face.font;
}

float Advance(const StandInFace &face, char16_t unit) {
  if (unit >= 0x300 && unit < 0x370) return 0;
  if (unit == u' ') return face.size * 0.3f;
  return float(unit % 5 + 3) * face.size / 10 + (face.bold ? 0.75f : 0);
}
bool Measure(const char16_t *text, uint32_t count, const KrGFont &font, float &r_width) {
  const StandInFace &face = *static_cast<const StandInFace *>(font.handle);
  r_width = 0;
  for (uint32_t i = 0; i < count; ++i) r_width += Advance(face, text[i]);
  return true;
}
const KrGTextPlatform kTextPlatform = {nullptr, nullptr, nullptr, Measure, nullptr, nullptr, nullptr, nullptr};

class StandInLayoutTest : public KrParagraphLayoutTest {
 protected:
  void SetUp() override {
    KrThePlatformFontTableHooks = {CreateTable, DestroyTable, LookupFont};
    KrGTextSetPlatform(&kTextPlatform);
    ASSERT_TRUE(KrGTextInitialize());
    start("Stand-in");
  }
  void TearDown() override {
    KrParagraphLayoutTest::TearDown();
    KrGTextFinalize();
    KrGTextSetPlatform(nullptr);
  }
};

// The blocks of the line's segments in their visual order against ICU's
// visual order of their first characters.
void ExpectIcuOrder(KrParagraph *paragraph, int32_t direction) {
  std::vector<KrBlock *> blocks;
  for (KrBlock *block = paragraph->getBlocks();; block = block->next()) {
    if (block->getSize() > 0) blocks.push_back(block);
    if (block == paragraph->getLastBlock()) break;
  }
  std::sort(blocks.begin(), blocks.end(), [](KrBlock *a, KrBlock *b) { return a->getOrigin() < b->getOrigin(); });
  UErrorCode status = U_ZERO_ERROR;
  UBiDi *bidi = ubidi_open();
  const char16_t *units = KrStringGetCharPtr(paragraph->getText());
  ubidi_setPara(bidi, reinterpret_cast<const UChar *>(units), paragraph->getLength(),
                direction < 0 ? UBIDI_DEFAULT_LTR : UBiDiLevel(direction), nullptr, &status);
  ASSERT_TRUE(U_SUCCESS(status));
  std::vector<int32_t> visual;
  for (KrBlock *block : blocks) {
    int32_t leftmost = paragraph->getLength();
    for (int32_t i = block->getStart(); i < block->getEnd(); ++i)
      leftmost = std::min(leftmost, ubidi_getVisualIndex(bidi, i, &status));
    visual.push_back(leftmost);
    EXPECT_EQ((block->getBidiLevel() & 1) != 0, ubidi_getLevelAt(bidi, block->getStart()) % 2 != 0);
  }
  ubidi_close(bidi);
  EXPECT_TRUE(std::is_sorted(visual.begin(), visual.end())) << KrTestDescribe(paragraph);
}


TEST_F(StandInLayoutTest, RightToLeftRunsTakeIcusVisualOrder) {
  struct Case {
    const char *description;
    int32_t direction;
  };
  const Case kCases[] = {
      {"abc אבג def", -1}, {"abc אבג|דהו def", -1}, {"אבג abc דהו", -1}, {"abc 123 אבג 456", 1},
      {"אבג|דהו abc", 0},  {"abc (אבג) def", 1},    {"١٢٣ abc", -1},
      // Text of no right-to-left character, at every base.
      {"abc 123|def", -1}, {"12 (ab)|cd", 0},       {"12 ab|cd", 1},
  };
  for (const Case &c : kCases) {
    KrParagraph *paragraph = make(c.description);
    settings.text_direction = c.direction;
    settings.content_width = 2000;
    paragraph->layout(settings, true, false);
    ASSERT_TRUE(paragraph->getLines()->isAlone());
    ExpectIcuOrder(paragraph, c.direction);
  }
}

// Advances as the stand-in's, less a kerning between every two units that
// are not spaces: a text's width is then not the sum of its parts' widths.
bool MeasureKerned(const char16_t *text, uint32_t count, const KrGFont &font, float &r_width) {
  Measure(text, count, font, r_width);
  for (uint32_t i = 1; i < count; ++i)
    if (text[i - 1] != u' ' && text[i] != u' ') r_width -= 0.37f;
  return true;
}
const KrGTextPlatform kKernedPlatform = {nullptr, nullptr, nullptr, MeasureKerned, nullptr, nullptr, nullptr, nullptr};

class KernedLayoutTest : public StandInLayoutTest {
 protected:
  void SetUp() override {
    StandInLayoutTest::SetUp();
    KrGTextSetPlatform(&kKernedPlatform);
  }
};

// Fitting keeps the widths of the blocks it measured piece by piece, and
// the lines are as wide as their blocks: each width must be the one the
// block measures to on its own, to the last bit.
TEST_F(KernedLayoutTest, LinesAreAsWideAsTheirBlocksMeasure) {
  const char *const kTexts[] = {
      "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu",
      "one   two    three  four     five six   seven",
      "antidisestablishmentarianismantidisestablishmentarianismantidisestablishmentarianism and more words",
      "ab\vcd ef gh\vij kl",
      "\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97 ab cd",
      "word|s that run|across blocks| and  spaces |at block edges",
      "a\xcc\x80" "bc d\xcc\x80" "e f",
      "one two  \vthree four  \v five six seven",
      "a break|\v|ends a block| one|\v starts one|word|s",
  };
  for (const char *text : kTexts) {
    for (int32_t width : {40, 90, 160, 2000}) {
      KrParagraph *paragraph = make(text);
      for (KrBlock *block = paragraph->getBlocks();; block = block->next()) {
        if (block->getStart() % 2 == 1) setBig(block);
        if (block == paragraph->getLastBlock()) break;
      }
      settings.content_width = width;
      paragraph->layout(settings, true, false);
      KrLine *line = paragraph->getLines();
      do {
        float measured = 0;
        for (KrBlock *block = line->getFirstBlock();; block = block->next()) {
          block->clearWidth();
          measured += block->getWidth(false);
          if (block == line->getLastBlock()) break;
        }
        int32_t start, length;
        line->getRange(start, length);
        EXPECT_EQ(line->getWidthFloat(), measured) << text << " at " << width << ", line at " << start;
        line = line->next();
      } while (line != paragraph->getLines());
    }
  }
}

#define KR_LAYOUT_TEST(name) TEST_F(StandInLayoutTest, name)
#include "engine/objects/tests/paragraph-layout-cases.inc"

}  // namespace

// Laid out again at other widths, a paragraph breaks and measures as a fresh
// one does: nothing read for one layout's lines outlives it.
TEST_F(StandInLayoutTest, LayingOutAgainMatchesAFreshLayout) {
  const std::string text = "alpha beta|gamma delta epsilon|zeta eta theta iota kappa lambda";
  auto widths = [](KrParagraph *paragraph) {
    std::vector<float> result;
    KrLine *line = paragraph->getLines();
    do {
      result.push_back(line->getWidthFloat());
      line = line->next();
    } while (line != paragraph->getLines());
    return result;
  };
  KrParagraph *again = make(text);
  for (const int32_t width : {90, 60, 140, 45}) {
    settings.content_width = width;
    again->layout(settings, true, false);
    KrParagraph *fresh = make(text);
    fresh->layout(settings, true, false);
    EXPECT_EQ(lines(again), lines(fresh)) << width;
    EXPECT_EQ(widths(again), widths(fresh)) << width;
  }
}
