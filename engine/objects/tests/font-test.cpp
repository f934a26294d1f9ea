// The font layer: shared fonts and their release, fixed advances, the
// chunk cutter, measuring and drawing by chunks, the text style word's
// keyword forms and the font files scripts load.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/dispatch.h"
#include "engine/objects/font.h"
#include "engine/objects/tests/object-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/headless-screen.h"
#include "engine/script/exec-context.h"
#include "engine/script/keyword-table.h"
#include "engine/script/tests/exec-test-text.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "graphics/paint.h"
#include "graphics/text.h"

namespace {

// The platform fonts: "Mono", which "Alias" resolves to as well, whose
// characters are all 6 wide, and "Prop" 12 plain, whose are not; "Prop" at
// any other size or style is another font. Any other name has none.
int s_mono_tag, s_prop_tag;
// Tests tell these apart by address. The tags above are never read: their addresses serve as the
// platform handles.
KrPlatformFont s_mono, s_prop, s_prop_other;
// Counts calls of LookupFont, which is how the remapping test sees that fonts were looked up
// again.
int s_lookups = 0;

// The counter's address is just a handle to return; neither of the other two hooks looks at it.
void *CreateTable() { return &s_lookups; }
void DestroyTable(void *) {}
// The size arrives by reference so that a lookup may change it, but this one leaves it as
// requested.
KrPlatformFont *LookupFont(void *, __KrName *name, uint16_t &x_size, KrTextStyle style, bool) {
  ++s_lookups;
  __KrString *text = KrNameGetString(name);
  if (KrStringIsEqualToCString(text, "Mono", kKrStringOptionCompareExact) ||
      KrStringIsEqualToCString(text, "Alias", kKrStringOptionCompareExact))
    return &s_mono;
  // At size 12 with the plain style 0x55 the answer is s_prop. Size 13 or the bold style 0x57
  // gives s_prop_other, whose different address keeps such requests from sharing a font.
  if (KrStringIsEqualToCString(text, "Prop", kKrStringOptionCompareExact))
    return x_size == 12 && style == 0x55 ? &s_prop : &s_prop_other;
  // Creating a font still succeeds after this; it then has no platform font behind it.
  return nullptr;
}

// Widths go by UTF-16 unit, so both halves of a surrogate pair count. The fixed-width font is
// known by its handle and gives 6 before the character is looked at.
float UnitWidth(const KrGFont &font, char16_t unit) {
  if (font.handle == &s_mono_tag) return 6;
  switch (unit) {
    case u' ':
      return 3;
    case u'i':
    case u'l':
      return 2;
    case u'm':
      return 9;
    case u'w':
      return 8;
    default:
      return 5;
  }
}

// A plain sum without kerning, so the widths of the chunks add up exactly to the width of the
// whole text, wherever it is cut.
bool Measure(const char16_t *text, uint32_t count, const KrGFont &font, float &r_width) {
  r_width = 0;
  for (uint32_t i = 0; i < count; ++i) r_width += UnitWidth(font, text[i]);
  return true;
}

bool MeasureBounds(const char16_t *text, uint32_t count, const KrGFont &font, KrGRectangle &r_bounds) {
  float width;
  Measure(text, count, font, width);
  // The box starts 1 to the right of the origin and reaches 8 above it. The offset of 1 shows
  // whether joining several boxes counts it once or once for each chunk.
  r_bounds = {1, -8, width, 10};
  return true;
}

struct DrawnText {
  std::u16string text;
  float x;
  bool right_to_left;
  bool operator==(const DrawnText &) const = default;
};
std::vector<DrawnText> s_drawn;

// Records each call and leaves the context alone, so nothing is painted. The text is copied by its
// count, as a chunk is a piece of a longer text.
void Draw(KrGContext *, const char16_t *text, uint32_t count, KrGPoint origin, const KrGFont &, bool right_to_left) {
  s_drawn.push_back({std::u16string(text, count), origin.x, right_to_left});
}

// Only drawing, measuring and bounds are supplied; the other entries stay null.
const KrGTextPlatform kTextPlatform = {nullptr, nullptr, Draw, Measure, MeasureBounds, nullptr, nullptr, nullptr};

// A screen that counts the font files it is asked to load and unload, and
// refuses while told to.
class FontFileScreen : public KrScreen {
 public:
  bool loadFont(__KrString *path, bool globally) override {
    // The call is recorded before the answer is decided, so refused requests appear in the log
    // too.
    calls.push_back(std::string(globally ? "load global " : "load ") + KrTestText(path));
    return !refuse;
  }
  bool unloadFont(__KrString *path, bool globally) override {
    calls.push_back(std::string(globally ? "unload global " : "unload ") + KrTestText(path));
    return !refuse;
  }
  std::vector<std::string> calls;
  bool refuse = false;
};

class FontTest : public KrObjectTest {
 protected:
  void SetUp() override {
    KrObjectTest::SetUp();
    // The table hooks are set before KrFontsInitialize and the text platform before
    // KrGTextInitialize, so each start-up finds the test's functions in place.
    KrThePlatformFontTableHooks = {CreateTable, DestroyTable, LookupFont};
    s_mono = {&s_mono_tag, 12, 0, 9, 3, 1, 6};
    // The last four numbers are ascent, descent, leading and average character width, which the
    // accessors read back as 10, 4, 2 and 5.
    s_prop = {&s_prop_tag, 12, 0, 10, 4, 2, 5};
    // The copy has the same handle and metrics, so only its address sets it apart.
    s_prop_other = s_prop;
    s_lookups = 0;
    s_drawn.clear();
    KrGTextSetPlatform(&kTextPlatform);
    ASSERT_TRUE(KrGTextInitialize());
    KrFontsInitialize();
    KrTheDispatcher = &root;
  }
  void TearDown() override {
    KrTheDispatcher = nullptr;
    // The text layer is shut down while its platform is still set, the reverse of the order in
    // SetUp.
    KrGTextFinalize();
    KrGTextSetPlatform(nullptr);
    KrObjectTest::TearDown();
  }

  // Each call hands the test a reference of its own, to be given back with KrFontRelease even when
  // the pointer is one it already holds. The defaults ask for the plain style at size 12.
  KrFont *font(const char *name, KrFontFlags flags = 0, uint32_t size = 12) {
    KrAutoValue<__KrName> font_name;
    EXPECT_TRUE(KrNameCreateWithNativeChars(name, uint32_t(strlen(name)), font_name.out()));
    KrFont *made = nullptr;
    EXPECT_TRUE(KrFontCreate(font_name.get(), flags, size, made));
    return made;
  }
  static bool InList(KrFont *wanted) {
    // Only the addresses are compared and the wanted font is never read, so this can be asked
    // about a font that has already been released.
    for (KrFont *font = KrFontListGetFirst(); font != nullptr; font = font->next)
      if (font == wanted) return true;
    return false;
  }

  KrDispatch root;
  KrExecContext context{nullptr, nullptr, nullptr};
};

TEST_F(FontTest, RequestsShareAFontUntilTheLastRelease) {
  KrFont *first = font("Prop");
  KrFont *second = font("Prop");
  EXPECT_EQ(first, second);
  // A name resolving to a platform font another font holds gets that font,
  // under the first request's name.
  KrFont *mono = font("Mono");
  KrFont *alias = font("Alias", 0, 12);
  // Both names resolve to s_mono, so the second request gets the existing font. The name it was
  // asked for is lost: the font goes on reporting "Mono".
  EXPECT_EQ(alias, mono);
  EXPECT_EQ(KrTestText(KrNameGetString(KrFontGetName(alias))), "Mono");
  // Flags and size make fonts of their own.
  KrFont *bold = font("Prop", kKrFontFlagBold);
  KrFont *larger = font("Prop", 0, 13);
  EXPECT_NE(bold, first);
  EXPECT_NE(larger, first);

  // Two requests were made, so the first release only gives one back. The font leaves the list at
  // the second.
  KrFontRelease(first);
  EXPECT_TRUE(InList(second));
  KrFontRelease(second);
  EXPECT_FALSE(InList(second));
  KrFontRelease(nullptr);
  // The pointers mono and alias are the same font, released twice because it was requested twice.
  for (KrFont *held : {mono, alias, bold, larger}) KrFontRelease(held);
  // An empty list shows that the releases matched the requests for every font in the test.
  EXPECT_EQ(KrFontListGetFirst(), nullptr);
}

TEST_F(FontTest, AMonospacedFontHasAFixedAdvanceAndAccessorsReadThePlatformFont) {
  KrFont *mono = font("Mono");
  KrFont *prop = font("Prop", kKrFontFlagPrinter);
  KrFont *none = font("Nowhere");
  EXPECT_EQ(KrFontGetFixedAdvance(mono), 6u);
  // 0 stands for no fixed advance. A font without a platform font gives 0 as well, so callers
  // can't tell the two cases apart by this value.
  EXPECT_EQ(KrFontGetFixedAdvance(prop), 0u);
  EXPECT_EQ(KrFontGetFixedAdvance(none), 0u);
  EXPECT_EQ(KrFontGetAscent(prop), 10);
  EXPECT_EQ(KrFontGetDescent(prop), 4);
  EXPECT_EQ(KrFontGetLeading(prop), 2);
  EXPECT_EQ(KrFontGetAverageCharWidth(prop), 5);
  EXPECT_EQ(KrFontGetPlatformHandle(prop), &s_prop_tag);
  EXPECT_TRUE(KrFontIsForPrinting(prop));
  EXPECT_FALSE(KrFontIsForPrinting(mono));
  // Without a platform font everything is 0 and nothing draws.
  KrAutoValue<__KrString> text(KrTestString("text"));
  EXPECT_EQ(KrFontGetAscent(none), 0);
  EXPECT_EQ(KrFontGetPlatformHandle(none), nullptr);
  EXPECT_EQ(KrFontMeasureText(none, text.get(), KrGAffineTransformMakeIdentity()), 0);
  EXPECT_EQ(KrFontMeasureText(nullptr, text.get(), KrGAffineTransformMakeIdentity()), 0);
  // A null context does no harm here, because without a platform font the call never gets as far
  // as drawing.
  KrFontDrawText(nullptr, 0, 0, text.get(), none, false, true);
  EXPECT_TRUE(s_drawn.empty());
  for (KrFont *held : {mono, prop, none}) KrFontRelease(held);
}

// Counts pieces, not units: a surrogate pair or a letter with its mark is two units, so 40 of them
// make 80.
std::u16string Repeat(const std::u16string &piece, int count) {
  std::u16string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

TEST_F(FontTest, TheChunkCutterCutsAtSpacesSlashesAndCharacterBoundaries) {
  const std::u16string slashed = Repeat(u"a", 30) + u"/" + Repeat(u"b", 20) + u"/" + Repeat(u"c", 30);
  const std::u16string faces = Repeat(u"\U0001F600", 40);
  const std::u16string accented = Repeat(u"e\u0301", 40);
  const std::u16string marks = u"a" + Repeat(u"\u0301", 70);
  // The lengths are in UTF-16 units, listed in the order the chunks are handed out. Right to left,
  // that starts with the end of the text.
  struct Case {
    const char *name;
    std::u16string text;
    bool right_to_left;
    std::vector<uint32_t> lengths;
  };
  // A cut falls before the space or slash. The slashed text has slashes at 30 and 51, and the
  // later one gives 51 and 31. Forwards, an unbroken word is cut at 63, but pairs at 62, since 63
  // would split one; backwards a full 64 fits. A base followed only by marks offers no place to
  // cut, so all 71 units stay in one chunk, past the usual limit.
  const Case kCases[] = {
      {"long word", Repeat(u"a", 200), false, {63, 63, 63, 11}},
      {"long word backwards", Repeat(u"a", 200), true, {64, 64, 64, 8}},
      {"words", u"hello world", false, {5, 6}},
      {"words backwards", u"hello world", true, {6, 5}},
      {"trailing space", u"hello ", false, {5, 1}},
      {"trailing space backwards", u"hello ", true, {1, 5}},
      {"last slash in the first 64", slashed, false, {51, 31}},
      {"surrogate pairs", faces, false, {62, 18}},
      {"surrogate pairs backwards", faces, true, {64, 16}},
      {"combining marks", accented, false, {62, 18}},
      {"a base and only marks", marks, false, {71}},
      {"empty", u"", false, {}},
  };
  KrFont *prop = font("Prop");
  for (const Case &c : kCases) {
    KrAutoValue<__KrString> text;
    // The length is passed along, so the empty case makes a real string of no characters, for
    // which the callback must never run.
    ASSERT_TRUE(KrStringCreateWithChars(c.text.data(), uint32_t(c.text.size()), text.out()));
    struct Chunks {
      std::vector<uint32_t> lengths;
      std::u16string joined;
    } chunks;
    // The callback captures nothing, so that it can be passed as a plain function. What it
    // collects goes through the data pointer instead.
    KrFontForEachTextChunk(
        prop, text.get(), {0, uint32_t(c.text.size())},
        [](KrFont *, const char16_t *chunk, uint32_t length, void *data) {
          auto *into = static_cast<Chunks *>(data);
          into->lengths.push_back(length);
          // Right to left the chunks come from the end: put each in front.
          into->joined.insert(0, chunk, length);
          // No chunk starts on a low surrogate or a combining mark.
          EXPECT_FALSE(chunk[0] >= 0xDC00 && chunk[0] <= 0xDFFF);
          EXPECT_NE(chunk[0], 0x301);
          return true;
        },
        &chunks, c.right_to_left);
    EXPECT_EQ(chunks.lengths, c.lengths) << c.name;
    // Putting each chunk in front rebuilds the text only when they come from the end. Forwards,
    // "hello" and " world" would join as " worldhello", so that direction is checked by its
    // lengths alone.
    if (c.right_to_left) {
      EXPECT_TRUE(chunks.joined == c.text) << c.name;
    }
  }
  KrFontRelease(prop);
}

TEST_F(FontTest, WidthsBoundsAndDrawingGoChunkByChunk) {
  KrFont *prop = font("Prop");
  KrAutoValue<__KrString> text(KrTestString("hello world"));
  const KrGAffineTransform identity = KrGAffineTransformMakeIdentity();
  // "hello" is 19 wide, " world" 28.
  EXPECT_EQ(KrFontMeasureTextFloat(prop, text.get(), identity), 47);
  // A range is a start and a length: 6 and 5 pick "world", which is 28 less the space's 3.
  EXPECT_EQ(KrFontMeasureTextRange(prop, text.get(), {6, 5}, identity), 25);
  EXPECT_EQ(KrFontMeasureTextRange(prop, text.get(), {3, 0}, identity), 0);
  EXPECT_EQ(KrFontMeasureTextRangeInt(prop, text.get(), {0, 2}, identity), 10);

  // Each chunk's box is moved right by the width joined so far.
  KrGRectangle bounds;
  // The first box covers 1 to 20. The second is moved right by 19 and covers 20 to 48, so together
  // they start at 1 and are 47 wide.
  ASSERT_TRUE(KrFontMeasureTextImageBounds(prop, text.get(), identity, bounds));
  const float hello = KrFontMeasureTextRange(prop, text.get(), {0, 5}, identity);
  const float world = KrFontMeasureTextRange(prop, text.get(), {5, 6}, identity);
  EXPECT_EQ(bounds.x, 1);
  EXPECT_EQ(bounds.y, -8);
  EXPECT_EQ(bounds.width, hello + world);
  // An empty range still succeeds and gives a box with no width.
  ASSERT_TRUE(KrFontMeasureTextRangeImageBounds(prop, text.get(), {2, 0}, identity, bounds));
  EXPECT_EQ(bounds.width, 0);

  KrGContext *context = nullptr;
  ASSERT_TRUE(KrGContextCreate(8, 8, true, context));
  KrFontDrawText(context, 2, 5, text.get(), prop, false, true);
  KrFontDrawTextRange(context, 1, 5, text.get(), {0, 5}, prop, true, false);
  KrFontDrawText(context, 0, 5, text.get(), prop, true, true);
  KrGContextRelease(context);
  // Left to right from 2, " world" lands at 2 + 19 = 21. The range call draws "hello" alone at 1.
  // Right to left, the end of the text is drawn first, at 0, and "hello" follows at 28, the width
  // of " world".
  const std::vector<DrawnText> expected = {
      {u"hello", 2, false}, {u" world", 2 + hello, false}, {u"hello", 1, true}, {u" world", 0, true},
      {u"hello", world, true}};
  EXPECT_EQ(s_drawn, expected);
  KrFontRelease(prop);
}

TEST_F(FontTest, StyleWordsAndFontFlagsConvert) {
  // The third column is the style made from the flags again. It can differ from the first, because
  // the flags hold fewer grades than the style word.
  struct Case {
    KrTextStyle style;
    KrFontFlags flags;
    KrTextStyle back;
  };
  // The lowest hex digit is the weight, the next the expansion, and the slant sits above them,
  // with 5 as normal for the first two. Weights 6, 7 and 9 all become the bold flag and return as
  // 7. Expansions 6 and F return as 7, and 4 returns as 3. So 0x1F9 comes back as 0x177.
  const Case kCases[] = {
      {0x55, 0, 0x55},
      {0x57, kKrFontFlagBold, 0x57},
      {0x56, kKrFontFlagBold, 0x57},
      {0x155, 0x2, 0x155},
      {0x255, 0x4, 0x255},
      {0x65, kKrFontFlagExpanded, 0x75},
      {0x45, kKrFontFlagCondensed, 0x35},
      {0x1F9, kKrFontFlagBold | 0x2 | kKrFontFlagExpanded, 0x177},
  };
  for (const Case &c : kCases) {
    EXPECT_EQ(KrTextStyleToFontFlags(c.style), c.flags) << c.style;
    EXPECT_EQ(KrFontFlagsToTextStyle(c.flags), c.back) << c.style;
  }
  // Condensed wins over expanded.
  EXPECT_EQ(KrFontFlagsToTextStyle(kKrFontFlagExpanded | kKrFontFlagCondensed), 0x35);
  EXPECT_STREQ(KrTextStyleGetWeightName(0x57), "bold");
  // The weight digit C has no name, and the answer is a word rather than null.
  EXPECT_STREQ(KrTextStyleGetWeightName(0x5C), "undefined");
  EXPECT_STREQ(KrTextStyleGetExpansionName(0x95), "ultraexpanded");
  // With both slant bits set, as in 0x355, italic is reported over oblique.
  EXPECT_STREQ(KrTextStyleGetSlantName(0x355), "italic");
  EXPECT_STREQ(KrTextStyleGetSlantName(0x255), "oblique");
  EXPECT_STREQ(KrTextStyleGetSlantName(0x55), "");

  KrTextStyle style = 0x55;
  KrAutoValue<__KrString> demibold(KrTestString("DemiBold")), heavy(KrTestString("heavy")),
      narrow(KrTestString("condensed")), oblique(KrTestString("oblique")), italic(KrTestString("italic"));
  EXPECT_TRUE(KrTextStyleSetWeightByName(style, demibold.get()));
  EXPECT_FALSE(KrTextStyleSetWeightByName(style, heavy.get()));
  EXPECT_TRUE(KrTextStyleSetExpansionByName(style, narrow.get()));
  EXPECT_FALSE(KrTextStyleSetExpansionByName(style, heavy.get()));
  EXPECT_TRUE(KrTextStyleSetSlantByName(style, oblique.get()));
  EXPECT_TRUE(KrTextStyleSetSlantByName(style, italic.get()));
  EXPECT_FALSE(KrTextStyleSetSlantByName(style, heavy.get()));
  // The 6 is from demibold and the 3 beside it from condensed. Oblique and then italic leave both
  // slant bits set. The three refused words changed nothing.
  EXPECT_EQ(style, 0x336);
}

TEST_F(FontTest, StyleKeywordsSetClearAndTest) {
  struct Case {
    const char *word;
    KrTextStyleKeyword code;
    KrTextStyle set;
  };
  // Words match in any case, and "group" is a second word for the link keyword. Bold, condensed
  // and expanded replace a digit of 0x55, while the others add a bit above it.
  const Case kCases[] = {
      {"bold", kKrTextStyleKeywordBold, 0x57},           {"Condensed", kKrTextStyleKeywordCondensed, 0x35},
      {"expanded", kKrTextStyleKeywordExpanded, 0x75},    {"italic", kKrTextStyleKeywordItalic, 0x155},
      {"oblique", kKrTextStyleKeywordOblique, 0x255},     {"box", kKrTextStyleKeywordBox, 0x455},
      {"threedbox", kKrTextStyleKeywordThreeDBox, 0x855}, {"underline", kKrTextStyleKeywordUnderline, 0x1055},
      {"strikeout", kKrTextStyleKeywordStrikeout, 0x2055}, {"link", kKrTextStyleKeywordLink, 0x4055},
      {"GROUP", kKrTextStyleKeywordLink, 0x4055},
  };
  for (const Case &c : kCases) {
    KrAutoValue<__KrString> word(KrTestString(c.word));
    KrTextStyleKeyword code;
    ASSERT_TRUE(KrTextStyleKeywordFromName(context, word.get(), code)) << c.word;
    EXPECT_EQ(code, c.code) << c.word;
    KrTextStyle style = 0x55;
    // Checked before setting, so that the later positive answer can only come from the keyword
    // just set.
    EXPECT_FALSE(KrTextStyleHasKeyword(style, code)) << c.word;
    KrTextStyleSetKeyword(style, code, true);
    EXPECT_EQ(style, c.set) << c.word;
    EXPECT_TRUE(KrTextStyleHasKeyword(style, code)) << c.word;
    // Clearing has to put the normal 5 back into a replaced digit: 0x57 and 0x35 both return to
    // 0x55, not to 0x50 or 0x05.
    KrTextStyleSetKeyword(style, code, false);
    EXPECT_EQ(style, 0x55) << c.word;
  }
  // Neither code belongs to a keyword. Setting one changes nothing, and testing for one is false
  // even in 0x7FFF, where all fifteen low bits are set.
  for (uint32_t outside : {0u, 11u}) {
    KrTextStyle style = 0x55;
    KrTextStyleSetKeyword(style, outside, true);
    EXPECT_EQ(style, 0x55);
    EXPECT_FALSE(KrTextStyleHasKeyword(0x7FFF, outside));
  }
  // No error may be pending yet, so the ones found below must come from the unknown word.
  EXPECT_EQ(KrTestExecErrors(), "");
  KrAutoValue<__KrString> heavy(KrTestString("heavy"));
  KrTextStyleKeyword code;
  EXPECT_FALSE(KrTextStyleKeywordFromName(context, heavy.get(), code));
  EXPECT_NE(KrTestExecErrors().find("346"), std::string::npos) << KrTestExecErrors();
  EXPECT_NE(KrTestExecErrors().find("heavy"), std::string::npos) << KrTestExecErrors();
}

TEST_F(FontTest, TextStyleStringsParseAndFormat) {
  struct Case {
    const char *text;
    bool parses;
    uint32_t style;
  };
  // Empty text gives 0, not plain. Blanks are skipped before a word but not after it, so "bold "
  // is unknown. Of box and threedbox, or expanded and condensed, the later one wins. "mixed" drops
  // the bold before it. A bad word stops the parse and keeps what came earlier:
  // "bold,heavy,italic" leaves 0x57 without italic. A trailing comma fails as well, because an
  // empty word follows it.
  const Case kCases[] = {
      {"", true, 0},
      {"plain", true, 0x55},
      {"bold, italic", true, 0x157},
      {"bold ,italic", false, 0x55},
      {"box,threedbox", true, 0x855},
      {"threedbox,box", true, 0x455},
      {"expanded,condensed", true, 0x35},
      {"UltraLight,\tunderline,group", true, 0x5051},
      {"bold,mixed,strikeout", true, 0x2055},
      {"undefined", true, 0x50},
      {"bold,heavy,italic", false, 0x57},
      {"bold,", false, 0x57},
  };
  for (const Case &c : kCases) {
    // Errors pile up across calls, so they are emptied to let each case see only its own.
    KrExecErrors->clear();
    KrAutoValue<__KrString> text(KrTestString(c.text));
    // Starting from all bits set shows that the result is written afresh, also when parsing fails,
    // and not merged into the old value.
    uint32_t style = 0xFFFF;
    EXPECT_EQ(KrTextAttributeParse(context, kKrPropertyTextstyle, text.get(), style), c.parses) << c.text;
    EXPECT_EQ(style, c.style) << c.text;
    const std::string errors = KrTestExecErrors();
    const bool reported = errors.find("346") != std::string::npos && errors.find(c.text) != std::string::npos;
    // The error must appear exactly when parsing fails, and it quotes the whole text rather than
    // just the bad word.
    EXPECT_EQ(reported, !c.parses) << c.text << ": " << errors;
  }
  KrExecErrors->clear();

  struct Format {
    uint32_t property;
    uint32_t value;
    const char *text;
  };
  // Words come out in a fixed order: weight, slant, the added bits, then expansion. Normal parts
  // are left out, and when nothing remains the text is "plain". In 0x7C35 both box bits are
  // written, although parsing such text would keep just one of them.
  const Format kFormats[] = {
      {kKrPropertyTextstyle, 0x55, "plain"},
      {kKrPropertyTextstyle, 0x1157, "bold,italic,underline"},
      {kKrPropertyTextstyle, 0x7C35, "box,threedbox,underline,strikeout,link,condensed"},
      {kKrPropertyTextstyle, 0x35C, "undefined,italic"},
      {kKrPropertyTextstyle, 0x255, "oblique"},
      {kKrPropertyTextalign, 0, "left"},
      {kKrPropertyTextalign, 0x200, "center"},
      {kKrPropertyTextalign, 0x400, "right"},
      {kKrPropertyTextalign, 0x600, "justify"},
  };
  for (const Format &f : kFormats) {
    KrAutoValue<__KrString> text;
    ASSERT_TRUE(KrTextAttributeFormat(f.property, f.value, text.out())) << f.text;
    EXPECT_EQ(KrTestText(text.get()), f.text);
  }
}

class FontFileTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    KrTheScreen = &screen;
  }
  void TearDown() override {
    // Finalizing asks the current screen to unload the files still listed, so it runs before the
    // headless screen is put back. That in turn happens before the member screen is destroyed.
    KrFontsFinalize();
    KrTheScreen = KrHeadlessScreenGet();
    FontTest::TearDown();
  }
  std::vector<std::string> listed() {
    uint32_t count = 0;
    __KrString **paths = nullptr;
    EXPECT_TRUE(KrFontFileList(count, paths));
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < count; ++i) {
      texts.push_back(KrTestText(paths[i]));
      // The caller receives both the strings and the array holding them: each string is released
      // first, then the array is freed.
      KrValueRelease(paths[i]);
    }
    KrMemoryDeleteArray(paths);
    return texts;
  }
  // Swapping empties the log, so the next check sees only the calls made after this one.
  std::vector<std::string> takeCalls() {
    std::vector<std::string> calls;
    calls.swap(screen.calls);
    return calls;
  }

  FontFileScreen screen;
};

TEST_F(FontFileTest, LoadingAgainWithTheSameFlagAsksTheScreenNothing) {
  // The first two paths differ only in case and must count as the same file.
  KrAutoValue<__KrString> first(KrTestString("C:/Fonts/One.ttf")), same(KrTestString("c:/fonts/ONE.TTF")),
      second(KrTestString("C:/Fonts/Two.ttf")), never(KrTestString("C:/Fonts/Never.ttf"));
  EXPECT_TRUE(KrFontFileLoad(first.get(), false));
  EXPECT_TRUE(KrFontFileLoad(second.get(), true));
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"load C:/Fonts/One.ttf", "load global C:/Fonts/Two.ttf"}));
  // The list runs from the newest file to the oldest.
  EXPECT_EQ(listed(), (std::vector<std::string>{"C:/Fonts/Two.ttf", "C:/Fonts/One.ttf"}));

  EXPECT_TRUE(KrFontFileLoad(same.get(), false));
  EXPECT_TRUE(takeCalls().empty());
  // The other flag unloads the file and loads it again.
  EXPECT_TRUE(KrFontFileLoad(same.get(), true));
  // The unload uses the path as it was first given and the load uses the new spelling. The file's
  // entry then moves to the front under that spelling.
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"unload C:/Fonts/One.ttf", "load global c:/fonts/ONE.TTF"}));
  EXPECT_EQ(listed(), (std::vector<std::string>{"c:/fonts/ONE.TTF", "C:/Fonts/Two.ttf"}));

  // Unloading a file that was never loaded counts as success and does not reach the screen.
  EXPECT_TRUE(KrFontFileUnload(never.get()));
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_TRUE(KrFontFileUnload(second.get()));
  // The unload names no flag, so the one given when the file was loaded is used: this file was
  // global.
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"unload global C:/Fonts/Two.ttf"}));
  EXPECT_EQ(listed(), (std::vector<std::string>{"c:/fonts/ONE.TTF"}));
}

TEST_F(FontFileTest, TheScreenRefusingLeavesTheListAsItWas) {
  KrAutoValue<__KrString> first(KrTestString("C:/Fonts/One.ttf")), second(KrTestString("C:/Fonts/Two.ttf"));
  EXPECT_TRUE(KrFontFileLoad(first.get(), false));
  screen.refuse = true;
  EXPECT_FALSE(KrFontFileLoad(second.get(), false));
  EXPECT_FALSE(KrFontFileUnload(first.get()));
  // Changing the flag starts with unloading the file, which is refused, so the entry has to stay
  // with its old flag.
  EXPECT_FALSE(KrFontFileLoad(first.get(), true));
  EXPECT_EQ(listed(), (std::vector<std::string>{"C:/Fonts/One.ttf"}));
  // Shutdown empties the list all the same, asking once for each file.
  takeCalls();
  KrFontsFinalize();
  // The screen still refuses, yet the entry goes. The request is not global, which shows that the
  // failed change above left the flag alone.
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"unload C:/Fonts/One.ttf"}));
  EXPECT_TRUE(listed().empty());
}

TEST_F(FontFileTest, LoadingAFileRemapsEveryFontInPlace) {
  KrFont *prop = font("Prop");
  // Taken after the font is made, so the lookup that creating it needed is not counted.
  const int before = s_lookups;
  KrAutoValue<__KrString> file(KrTestString("C:/Fonts/One.ttf"));
  ASSERT_TRUE(KrFontFileLoad(file.get(), false));
  // One font is held, so loading a file causes one lookup; unloading causes another.
  EXPECT_EQ(s_lookups, before + 1);
  EXPECT_EQ(KrFontGetPlatformFont(prop), &s_prop);
  ASSERT_TRUE(KrFontFileUnload(file.get()));
  EXPECT_EQ(s_lookups, before + 2);
  // A new request still finds the font by its platform font after two remappings. Pointers that
  // callers hold therefore stay valid and shared.
  KrFont *again = font("Prop");
  EXPECT_EQ(again, prop);
  KrFontRelease(again);
  KrFontRelease(prop);
}

}  // namespace
