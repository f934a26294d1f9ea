// The font functions over a stand-in platform text engine: the sorted
// family list behind the meta names, sizes, styles and languages, and the
// loaded font files with their results.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "engine/exec/fonts.h"
#include "engine/objects/field.h"
#include "engine/objects/font.h"
#include "engine/objects/property-table.h"
#include "engine/objects/tests/drawing-stand-in.h"
#include "engine/exec/tests/strings-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/headless-screen.h"
#include "engine/runtime/program.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tests/posix-files.h"
#include "engine/runtime/script-services.h"
#include "engine/script/exec-errors.h"
#include "engine/script/runtime-services.h"
#include "engine/script/keyword-table.h"
#include "engine/script/property-table.h"
#include "engine/script/variable.h"
#include "foundation/proper-list.h"
#include "graphics/paint.h"
#include "graphics/text.h"

namespace {

// The hooks are plain functions without an object to keep state in, so they record here. SetUp
// clears the two lists but not g_refuse, so a test that sets it must reset it.
std::vector<std::string> g_added, g_removed;
bool g_refuse = false;

bool ListFamilies(__KrProperList *&r_families) {
  if (!KrProperListCreateMutable(r_families)) return false;
  // The names are out of order and mix capitals with small letters, so the test can tell sorting
  // from merely passing the list on.
  for (const char *name : {"Zeta", "alpha", "Beta"}) {
    KrAutoValue<__KrString> family;
    if (!KrStringCreateWithCString(name, family.out()) || !KrProperListPushElementOntoBack(r_families, family.get()))
      return false;
  }
  return true;
}
bool AddFile(__KrString *path) {
  // A refused file isn't recorded, so g_added holds only the files that were accepted.
  if (g_refuse) return false;
  g_added.push_back(KrTestText(path));
  return true;
}
bool RemoveFile(__KrString *path) {
  g_removed.push_back(KrTestText(path));
  return true;
}
// The name must match as a whole. "MS Gothic,unicode" is nevertheless expected to be Japanese, so
// the part from the comma on has to be gone before this is called. 99 stands for a charset without
// a language name.
uint8_t Charset(__KrString *font) { return KrTestText(font) == "MS Gothic" ? 2 : KrTestText(font) == "Odd" ? 99 : 0; }

// The members are set by position: five hooks are left null and the last three filled in. A change
// to the order in KrGTextPlatform has to be followed here.
const KrGTextPlatform kStandIn = {nullptr, nullptr, nullptr, nullptr, nullptr, AddFile, RemoveFile, ListFamilies};

// Loads private font files into the text engine, as the Windows screen
// does, and takes global ones without a word.
class FontFileScreen : public KrScreen {
 public:
  // For a global font the platform isn't called at all, so g_added and g_removed show private
  // loads only.
  bool loadFont(__KrString *path, bool globally) override { return globally || KrGFontAddPrivateFile(path); }
  bool unloadFont(__KrString *path, bool globally) override { return globally || KrGFontRemovePrivateFile(path); }
};

class FontsTest : public KrStringsTest {
 protected:
  void SetUp() override {
    KrStringsTest::SetUp();
    // The platform is set before KrGInitialize, and TearDown unsets it after KrGFinalize, so it is
    // in place for as long as the graphics layer runs.
    KrGTextSetPlatform(&kStandIn);
    ASSERT_TRUE(KrGInitialize());
    ASSERT_TRUE(KrVariableCreate(Krresult));
    KrScriptInstallRuntimeServices();
    KrTheSystem = &system_;
    KrTextFontCharsetHook = Charset;
    // A field's font falls back past the theme, which has none.
    KrTheThemeHooks = KrObjectsThemeHooksNone();
    KrThePlatformFontTableHooks = KrObjectsPlainPlatformFonts();
    // Objects measure through the drawing layer, which draws nothing here.
    KrTestInstallDrawingStandIns();
    KrTheScreen = &screen_;
    g_added.clear();
    g_removed.clear();
  }
  void TearDown() override {
    // Fonts are unloaded first, because that goes through the screen and the platform, both of
    // which are replaced further down.
    KrTextUnloadAllFonts();
    KrTheScreen = KrHeadlessScreenGet();
    KrTextFontCharsetHook = nullptr;
    KrTheSystem = KrSystemNone();
    KrNoUserInterface = 0;
    KrSecurityRestrictions = 0;
    held_.clear();
    KrVariableDestroy(Krresult);
    Krresult = nullptr;
    KrTheScriptServices = kKrNoScriptServices;
    KrGFinalize();
    KrGTextSetPlatform(nullptr);
    KrStringsTest::TearDown();
  }
  __KrString *text(const char *chars) {
    // Each string is created directly in its place in held_. A deque doesn't move its elements
    // when it grows at the end, so earlier ones stay where they are.
    held_.emplace_back();
    EXPECT_TRUE(KrStringCreateWithCString(chars, held_.back().out()));
    return held_.back().get();
  }
  std::string result() {
    __KrValue *value = Krresult->getValue();
    if (value == nullptr || KrValueGetTypeCode(value) != kKrValueTypeCodeString) return "<none>";
    return KrTestText(reinterpret_cast<__KrString *>(value));
  }
  std::string inUse() {
    KrAutoValue<__KrString> list;
    KrTextGetFontFilesInUse(context, list.out());
    return KrTestText(list.get());
  }

  KrPosixSystem system_;
  FontFileScreen screen_;
  std::deque<KrAutoValue<__KrString>> held_;
};

TEST_F(FontsTest, NamesSizesStylesAndLanguages) {
  const std::string meta = "(Default)\n(Styled Text)\n(Menu)\n(Text)\n(Message)\n(Tooltip)\n(System)";
  KrAutoValue<__KrString> list;
  ASSERT_TRUE(KrTextEvalFontNames(context, text("printer"), list.out()));
  // Exact order: capitals first.
  EXPECT_EQ(KrTestText(list.get()), meta + "\nBeta\nZeta\nalpha");
  ASSERT_TRUE(KrTextEvalFontSizes(context, text("Arial,unicode"), list.out()));
  EXPECT_EQ(KrTestText(list.get()), "0");
  ASSERT_TRUE(KrTextEvalFontStyles(context, text("Arial"), 12, list.out()));
  EXPECT_EQ(KrTestText(list.get()), "plain\nbold\nitalic\nbold-italic");

  const std::pair<const char *, const char *> languages[] = {
      {"MS Gothic", "japanese"}, {"MS Gothic,unicode", "japanese"}, {"Arial", "ansi"}, {"Odd", ""}};
  for (const auto &[font, language] : languages) {
    KrAutoValue<__KrName> name;
    ASSERT_TRUE(KrTextEvalFontLanguage(context, text(font), name.out()));
    EXPECT_EQ(KrTestText(KrNameGetString(name.get())), language) << font;
  }

  // Without a user interface the functions still succeed, but the families are left out of the
  // names, and the sizes and styles are empty.
  KrNoUserInterface = 1;
  ASSERT_TRUE(KrTextEvalFontNames(context, text(""), list.out()));
  EXPECT_EQ(KrTestText(list.get()), meta);
  ASSERT_TRUE(KrTextEvalFontSizes(context, text("Arial"), list.out()));
  EXPECT_EQ(KrTestText(list.get()), "");
  ASSERT_TRUE(KrTextEvalFontStyles(context, text("Arial"), 0, list.out()));
  EXPECT_EQ(KrTestText(list.get()), "");
}

TEST_F(FontsTest, FontFilesLoadOnceAndReloadForTheOtherScope) {
  KrTextExecLoadFont(context, text("/fonts/a.ttf"), false);
  EXPECT_EQ(result(), "");
  KrTextExecLoadFont(context, text("/fonts/b.ttf"), false);
  // The path differs from the first only in its letters' case and counts as the same file, so the
  // platform isn't asked again.
  KrTextExecLoadFont(context, text("/FONTS/A.TTF"), false);
  EXPECT_EQ(g_added.size(), 2u) << "a path loaded as before is not loaded again";
  EXPECT_EQ(inUse(), "/fonts/b.ttf\n/fonts/a.ttf");
  // Changing the scope removes the private font and loads it anew, which moves it to the front of
  // the list, where the newest entry stands.
  KrTextExecLoadFont(context, text("/fonts/a.ttf"), true);
  EXPECT_EQ(g_removed, std::vector<std::string>{"/fonts/a.ttf"});
  EXPECT_EQ(inUse(), "/fonts/a.ttf\n/fonts/b.ttf");

  KrTextExecUnloadFont(context, text("/fonts/b.ttf"));
  EXPECT_EQ(result(), "");
  EXPECT_EQ(inUse(), "/fonts/a.ttf");
  // An old message is put there first, so the check shows that unloading a font that was never
  // loaded clears the result.
  context.setTheResultToCString("stale");
  KrTextExecUnloadFont(context, text("/fonts/never.ttf"));
  EXPECT_EQ(result(), "");

  // A file the platform refuses must give the message and leave the list of fonts in use as it
  // was.
  g_refuse = true;
  KrTextExecLoadFont(context, text("/fonts/c.ttf"), false);
  g_refuse = false;
  EXPECT_EQ(result(), "can't load font file");
  EXPECT_EQ(inUse(), "/fonts/a.ttf");

  KrSecurityRestrictions = kKrSecurityDisk;
  KrTextExecLoadFont(context, text("/fonts/d.ttf"), false);
  EXPECT_EQ(failure(), uint32_t(kKrExecErrorSecureDisk));
}

// A field whose formatted text is 321 pixels high.
class TallField : public KrField {
 public:
  // The table has one row of its own and the field's table as its parent, so the formatted height
  // is answered here and all other properties still come from KrField.
  TallField() : m_table{KrField::getPropertyTable(), 1, kRows} {}
  const KrPropertyTable *getPropertyTable() override { return &m_table; }

 private:
  static void GetHeight(KrExecContext &, void *target, void *storage) {
    // The sum has to be asked for with the field as its target; a target without an object fails
    // here.
    EXPECT_NE(static_cast<KrPropertyTarget *>(target)->object, nullptr);
    *static_cast<uint32_t *>(storage) = 321;
  }
  static constexpr KrPropertyInfo kRows[] = {
      {kKrPropertyFormattedheight, 0, kKrPropertyTypeUInt16, nullptr, GetHeight, nullptr, 0, 0,
       kKrPropertyChunkModeObject},
  };
  KrPropertyTable m_table;
};

TEST_F(FontsTest, TheHeightSumIsTheFormattedHeightAndMeasuringKnowsItsModes) {
  TallField field;
  int32_t height = 0;
  ASSERT_TRUE(KrTextEvalTextHeightSum(context, &field, height));
  EXPECT_EQ(height, 321);

  KrAutoValue<__KrString> measured;
  // "SIZE" shows that the mode is matched whatever its case. The commas give the number of values:
  // none for the single width, one for the two of a size, three for the four of the bounds.
  for (const char *mode : {"width", "SIZE", "bounds"}) {
    ASSERT_TRUE(KrTextEvalMeasureText(context, &field, text("Hello"), text(mode), false, measured.out())) << mode;
    const std::string answer = KrTestText(measured.get());
    EXPECT_EQ(std::count(answer.begin(), answer.end(), ','), mode[0] == 'w' ? 0 : mode[0] == 'S' ? 1 : 3) << mode;
  }
  // An unknown mode makes the function answer false without raising a script error, so the caller
  // has to look at the return value.
  EXPECT_FALSE(KrTextEvalMeasureText(context, &field, text("Hello"), text("area"), false, measured.out()));
  EXPECT_EQ(failure(), 0u);
}

}  // namespace
