// Menu text read line by line into item records: marks, disabled items,
// escapes, mnemonics, accelerators, tags and cascade depths, for the menu
// modes that read them differently.
#include <string>
#include <vector>

#include "engine/objects/button-menu-text.h"
#include "engine/objects/button.h"
#include "foundation/string.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

std::string Narrow(const std::u16string &text) { return std::string(text.begin(), text.end()); }

struct Case {
  const char16_t *line;
  uint8_t mode;
  uint32_t depth;
  const char *label;
  uint8_t flags;
  uint32_t key;
  uint8_t modifiers;
  uint32_t mnemonic;
  const char *tag;
};

constexpr uint8_t kPulldown = kKrButtonMenuModePulldown;
constexpr uint8_t kPopup = kKrButtonMenuModePopup;
constexpr uint8_t kOption = kKrButtonMenuModeOption;
constexpr uint8_t kCombo = kKrButtonMenuModeComboBox;
constexpr uint8_t kCtrl = kKrAcceleratorControl;
constexpr uint8_t kShift = kKrAcceleratorShift;
constexpr uint8_t kAlt = kKrAcceleratorAlt;

const Case kCases[] = {
    {u"Open/O", kPulldown, 0, "Open", 0, 'O', kCtrl, 0, "Open"},
    {u"Quit/q", kPulldown, 0, "Quit", 0, 'q', kCtrl, 0, "Quit"},
    // Only pulldown menus read accelerators.
    {u"Open/O", kPopup, 0, "Open", 0, 0, 0, 0, "Open"},
    {u"Save/Ctrl Shift s", kPulldown, 0, "Save", 0, 's', kCtrl | kShift, 0, "Save"},
    {u"Save/cmd s", kPulldown, 0, "Save", 0, 's', kCtrl, 0, "Save"},
    {u"Find/Option Control f", kPulldown, 0, "Find", 0, 'f', kCtrl | kAlt, 0, "Find"},
    {u"Find/^#f", kPulldown, 0, "Find", 0, 'f', kCtrl | kAlt, 0, "Find"},
    {u"Go/@s", kPulldown, 0, "Go", 0, 's', kShift, 0, "Go"},
    // Shift counts only for letters.
    {u"Go/Shift 5", kPulldown, 0, "Go", 0, '5', 0, 0, "Go"},
    // A key that names nothing gives neither key nor modifiers.
    {u"Odd/Ctrl nosuchkey", kPulldown, 0, "Odd", 0, 0, 0, 0, "Odd"},
    // A longer key is a key name, caseless.
    {u"Help/f1", kPulldown, 0, "Help", 0, 0xFFBE, 0, 0, "Help"},
    {u"Back/Alt Left", kPulldown, 0, "Back", 0, 0xFF51, kAlt, 0, "Back"},
    {u"!cBold", kPulldown, 0, "Bold", kKrMenuItemMarked, 0, 0, 0, "Bold"},
    {u"!nItalic", kPulldown, 0, "Italic", 0, 0, 0, 0, "Italic"},
    {u"!rLeft", kPulldown, 0, "Left", kKrMenuItemRadio | kKrMenuItemMarked, 0, 0, 0, "Left"},
    {u"!uRight", kPulldown, 0, "Right", kKrMenuItemRadio, 0, 0, 0, "Right"},
    {u"!!Bang", kPulldown, 0, "!Bang", 0, 0, 0, 0, "!Bang"},
    // Two characters from a "!" are plain text.
    {u"!c", kPulldown, 0, "!c", 0, 0, 0, 0, "!c"},
    // An option menu takes no marks.
    {u"!cBold", kOption, 0, "!cBold", 0, 0, 0, 0, "!cBold"},
    {u"(Cut", kPulldown, 0, "Cut", kKrMenuItemDisabled, 0, 0, 0, "Cut"},
    {u"((1)", kPulldown, 0, "(1)", 0, 0, 0, 0, "(1)"},
    {u"(!cBold", kPulldown, 0, "Bold", kKrMenuItemDisabled | kKrMenuItemMarked, 0, 0, 0, "Bold"},
    {u"-", kPulldown, 0, "-", 0, 0, 0, 0, "-"},
    {u"&File", kPulldown, 0, "File", 0, 0, 0, 1, "File"},
    {u"Sa&ve", kPulldown, 0, "Save", 0, 0, 0, 3, "Save"},
    {u"A&&B", kPulldown, 0, "A&B", 0, 0, 0, 0, "A&B"},
    // "&" among the last two characters is text.
    {u"AB&C", kPulldown, 0, "AB&C", 0, 0, 0, 0, "AB&C"},
    {u"a\\/b", kPulldown, 0, "a/b", 0, 0, 0, 0, "a/b"},
    {u"a//b", kPulldown, 0, "a/b", 0, 0, 0, 0, "a/b"},
    // An option menu's "&" and "/" are text.
    {u"&Big/Small", kOption, 0, "&Big/Small", 0, 0, 0, 0, "&Big/Small"},
    {u"Item|tag1", kPulldown, 0, "Item", kKrMenuItemHasTag, 0, 0, 0, "tag1"},
    {u"Open/O|open", kPulldown, 0, "Open", kKrMenuItemHasTag, 'O', kCtrl, 0, "open"},
    // A "|" that ends the line is text.
    {u"Pipe|", kPulldown, 0, "Pipe|", 0, 0, 0, 0, "Pipe|"},
    {u"\tBold", kPulldown, 1, "Bold", 0, 0, 0, 0, "Bold"},
    {u"\t\t!cDeep", kPopup, 2, "Deep", kKrMenuItemMarked, 0, 0, 0, "Deep"},
    // Option and combo-box lines keep their tabs.
    {u"\tx", kOption, 0, "\tx", 0, 0, 0, 0, "\tx"},
    {u"\tx", kCombo, 0, "\tx", 0, 0, 0, 0, "\tx"},
    {u"", kPulldown, 0, "", 0, 0, 0, 0, ""},
};

class ButtonMenuTextTest : public KrFoundationTest {};

TEST_F(ButtonMenuTextTest, LinesGiveTheirRecords) {
  for (const Case &item : kCases) {
    const std::u16string line = item.line;
    const KrMenuItemSpec spec = KrMenuParseLine(line.data(), uint32_t(line.size()), item.mode);
    const std::string where = Narrow(line) + " mode " + std::to_string(item.mode);
    EXPECT_EQ(spec.depth, item.depth) << where;
    EXPECT_EQ(Narrow(spec.label), item.label) << where;
    EXPECT_EQ(spec.flags, item.flags) << where;
    EXPECT_EQ(spec.accelerator_key, item.key) << where;
    EXPECT_EQ(spec.accelerator_modifiers, item.modifiers) << where;
    EXPECT_EQ(spec.mnemonic, item.mnemonic) << where;
    EXPECT_EQ(Narrow(spec.tag), item.tag) << where;
    EXPECT_EQ(spec.menu_mode, item.mode) << where;
    EXPECT_EQ(spec.key_name.empty(), item.key < 0x100) << where << ": the name of a named key is kept";
  }
}

// Notes what the parser tells, in order.
class Recorder : public KrMenuVisitor {
 public:
  void begin() override { log.push_back("begin"); }
  void item(const KrMenuItemSpec &spec) override { log.push_back(std::to_string(spec.depth) + Narrow(spec.label)); }
  void end(bool any_named) override { log.push_back(any_named ? "end named" : "end"); }
  std::vector<std::string> log;
};

TEST_F(ButtonMenuTextTest, TextIsReadLineByLine) {
  struct TextCase {
    const char *text;
    std::vector<std::string> log;
  };
  const TextCase kTexts[] = {
      {"Open/O\nSave/S\n-\nQuit/Q", {"begin", "0Open", "0Save", "0-", "0Quit", "end named"}},
      {"Format\n\tBold\n\t\tDeep", {"begin", "0Format", "1Bold", "2Deep", "end named"}},
      // An empty last line is no item; an empty one inside is.
      {"a\n\nb\n", {"begin", "0a", "0", "0b", "end named"}},
      {"", {"begin", "end"}},
      {"\n", {"begin", "0", "end"}},
  };
  for (const TextCase &item : kTexts) {
    KrAutoValue<__KrString> text;
    ASSERT_TRUE(KrStringCreateWithCString(item.text, text.out()));
    Recorder recorder;
    KrMenuParser(*text, recorder, kKrButtonMenuModePulldown);
    EXPECT_EQ(recorder.log, item.log) << item.text;
  }
}

}  // namespace
