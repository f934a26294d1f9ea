// A combo box's entry field under a theme: a theme that draws combo boxes
// places the field at its text area, centred in the button's height; any
// other theme, or none, leaves it inside the border left of the arrow.
#include "engine/objects/property-table.h"
#include "engine/objects/tests/combo-box-fixture.h"
#include "engine/objects/tests/combo-entry-typing.h"
#include "engine/objects/tests/rectangle-text.h"
#include "engine/runtime/tests/native-theme-stand-in.h"
#include "engine/runtime/theme.h"
#include "engine/script/tests/exec-test-text.h"

#include <vector>

namespace {

// Answers a fixed text area for the combo box's piece 8 and logs what it
// was asked.
class ComboTheme : public KrTestNativeTheme {
 public:
  bool isWidgetSupported(uint32_t part) override { return supports && part == kKrThemePartComboBox; }
  bool getWidgetRect(const KrThemeWidgetRecord &record, uint32_t kind, KrRectangle rectangle,
                     KrRectangle &r_part) override {
    asked.push_back({record.part, record.sub_part, kind, rectangle});
    if (!answers) return false;
    r_part = area;
    return true;
  }
  struct Question {
    uint32_t part, sub_part, kind;
    KrRectangle rectangle;
  };
  bool supports = true;
  bool answers = true;
  KrRectangle area = {14, 12, 90, 16};
  std::vector<Question> asked;
};

class ButtonComboThemeTest : public KrComboBoxTest {
 protected:
  void SetUp() override {
    KrComboBoxTest::SetUp();
    saved = KrCurrentTheme;
  }
  void TearDown() override {
    KrCurrentTheme = saved;
    KrComboBoxTest::TearDown();
  }
  void set(uint32_t property, const char *value) {
    KrAutoValue<__KrString> string(text(value));
    ASSERT_TRUE(key->setStringProp(context, 0, property, false, string.get())) << KrTestExecErrors();
  }
  void makeComboBox() {
    set(kKrPropertyStyle, "menu");
    set(kKrPropertyMenumode, "comboBox");
    set(kKrPropertyText, "Apple\nPear");
    ASSERT_NE(key->getEntryField(), nullptr);
  }
  // Inside the border, the button's height left at the right for the arrow.
  KrRectangle unthemed() const {
    const KrRectangle face = key->getRectangle();
    const int16_t border = key->getBorderWidth();
    return {int16_t(face.x + border), int16_t(face.y + border), uint16_t(face.width - 2 * border - face.height),
            uint16_t(face.height - 2 * border)};
  }
  KrTheme *saved = nullptr;
  ComboTheme theme;
};

TEST_F(ButtonComboThemeTest, TheThemesTextAreaPlacesTheEntryFieldCentredInTheButton) {
  KrCurrentTheme = &theme;
  makeComboBox();
  ASSERT_FALSE(theme.asked.empty());
  const ComboTheme::Question &question = theme.asked.back();
  EXPECT_EQ(question.part, kKrThemePartComboBox);
  EXPECT_EQ(question.sub_part, kKrThemePieceTextArea);
  EXPECT_EQ(question.kind, kKrThemeMetricContent);
  EXPECT_EQ(KrTestRectangleText(question.rectangle), KrTestRectangleText(key->getRectangle()));
  // 16 high in a button 24 high at y 10: 4 below its top.
  EXPECT_EQ(KrTestRectangleText(key->getEntryField()->getRectangle()), "14,14 90x16");
  // Moving the button asks again for the new rectangle.
  theme.area = {40, 0, 60, 40};
  key->setRectangle({30, 50, 100, 30});
  EXPECT_EQ(KrTestRectangleText(theme.asked.back().rectangle), "30,50 100x30");
  // A text area higher than the button takes the button's height.
  EXPECT_EQ(KrTestRectangleText(key->getEntryField()->getRectangle()), "40,50 60x30");
}

TEST_F(ButtonComboThemeTest, WithoutAThemesTextAreaTheFieldSitsLeftOfTheArrow) {
  struct Case {
    const char *name;
    bool themed, supports, answers;
  };
  for (const Case &c : {Case{"no theme", false, true, true}, Case{"no combo boxes", true, false, true},
                        Case{"no text area", true, true, false}}) {
    SCOPED_TRACE(c.name);
    theme.supports = c.supports;
    theme.answers = c.answers;
    KrCurrentTheme = c.themed ? &theme : nullptr;
    makeComboBox();
    EXPECT_EQ(KrTestRectangleText(key->getEntryField()->getRectangle()), KrTestRectangleText(unthemed()));
    set(kKrPropertyMenumode, "option");
    EXPECT_EQ(key->getEntryField(), nullptr);
  }
}

// The press goes by the placed field: inside it the field takes the press
// and the keys, outside it, on the arrow, the list opens.
TEST_F(ButtonComboThemeTest, ThePlacedFieldTakesTypingAndTheArrowOpensTheList) {
  KrCurrentTheme = &theme;
  makeComboBox();
  ASSERT_NO_FATAL_FAILURE(KrTestTypeIntoComboEntry(key, "fig"));
  KrAutoValue<__KrString> label;
  ASSERT_TRUE(key->getStringProp(context, 0, kKrPropertyLabel, false, label.out()));
  EXPECT_EQ(KrTestText(label.get()), "Applefig");
  key->focusOut();

  // Right of the theme's text area, where the arrow is drawn.
  const KrRectangle face = key->getRectangle();
  KrMouseX = int16_t(face.x + face.width - 6);
  KrMouseY = int16_t(face.y + face.height / 2);
  key->mouseMove(KrMouseX, KrMouseY);
  ASSERT_TRUE(key->mouseDown(1));
  EXPECT_TRUE(key->getExtraFlag(kKrButtonStateMenuOpen)) << "the arrow opens the list";
}

}  // namespace
