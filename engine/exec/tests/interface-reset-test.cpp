// What reset makes anew: the paint settings, and the template objects, one
// of each class, made on first use, replaced by a default object when reset,
// and the stack's made the build flavour's way.
#include <gtest/gtest.h>

#include "engine/exec/interface-general-commands.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/objects/tests/object-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/script/exec-context.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// Fixture for tests that disturb process-wide state: the template objects, which outlive the call
// that made them, and the mode hooks, one of which a test replaces. Tear-down deletes the
// templates first, while what the base fixture set up still stands, then puts the plain hooks
// back. The paint settings are not put back here.
class InterfaceResetTest : public KrObjectTest {
 protected:
  void TearDown() override {
    KrInterfaceDeleteTemplates();
    KrTheModeHooks = KrObjectsPlainModeHooks();
    KrObjectTest::TearDown();
  }
};

TEST_F(InterfaceResetTest, EachTemplateIsAnObjectOfItsClass) {
  struct Case {
    uint32_t which;
    uint32_t type;
  };
  const Case kCases[] = {
      {kKrResetTemplateAudioClip, kKrObjectTypeAudioClip}, {kKrResetTemplateButton, kKrObjectTypeButton},
      {kKrResetTemplateCard, kKrObjectTypeCard},           {kKrResetTemplateEps, kKrObjectTypeEPS},
      {kKrResetTemplateField, kKrObjectTypeField},         {kKrResetTemplateGraphic, kKrObjectTypeGraphic},
      {kKrResetTemplateGroup, kKrObjectTypeGroup},         {kKrResetTemplateImage, kKrObjectTypeImage},
      {kKrResetTemplatePlayer, kKrObjectTypePlayer},       {kKrResetTemplateScrollbar, kKrObjectTypeScrollbar},
      {kKrResetTemplateStack, kKrObjectTypeStack},         {kKrResetTemplateVideoClip, kKrObjectTypeVideoClip},
  };
  for (const Case &test : kCases) {
    KrObject *made = KrInterfaceGetTemplate(test.which);
    // Stops the test on null, because the next line calls through the pointer.
    ASSERT_NE(made, nullptr) << test.which;
    EXPECT_EQ(made->getType(), test.type) << test.which;
    // A second request must give the same object: a template is made on first use and then kept.
    EXPECT_EQ(KrInterfaceGetTemplate(test.which), made) << test.which;
  }
  // Numbers that stand for no template must give null rather than some default object.
  for (uint32_t which : {0u, 1u, 2u, 3u, 16u})
    EXPECT_EQ(KrInterfaceGetTemplate(which), nullptr) << which;
}

TEST_F(InterfaceResetTest, ResettingATemplateForgetsWhatWasSetOnIt) {
  KrExecContext context(nullptr, nullptr, nullptr);
  // Asking for the button template makes it, so the name is set on the very object that the reset
  // has to replace.
  ASSERT_TRUE(KrTemplateButton()->setNameFromCString("Changed"));
  KrInterfaceExecResetTemplate(context, kKrResetTemplateButton);
  KrObject *fresh = KrInterfaceGetTemplate(kKrResetTemplateButton);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(KrTemplateButton(), fresh);
  EXPECT_EQ(fresh->getType(), kKrObjectTypeButton);
  // The name, not the address, shows that the object is new, since a freed block may be handed out
  // again.
  EXPECT_TRUE(KrStringIsEmpty(KrNameGetString(fresh->getName())));
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
}

// Every paint setting as the engine starts and as reset paint leaves it: the
// same but for the grid, which the reset turns off with steps of 8 pixels,
// and the line size, which the reset makes 1.
TEST_F(InterfaceResetTest, StartUpAndResetPaintGiveThePaintDefaults) {
  struct Case {
    const char *setting;
    uint32_t (*read)();
    void (*scramble)();
    uint32_t start_up, reset;
  };
// The lambdas capture nothing, so they convert to the plain function pointers in Case. The cast to
// the global's own type lets one macro serve settings of different types. 77 equals no expected
// value in the table, though a global declared bool would read back as 1.
#define KR_PAINT_CASE(global, start_up, reset) \
  {#global, [] { return uint32_t(global); }, [] { global = decltype(global)(77); }, start_up, reset}
  const Case kCases[] = {
      KR_PAINT_CASE(KrBrush, 108, 108),        KR_PAINT_CASE(KrSpray, 134, 134),
      KR_PAINT_CASE(KrEraser, 102, 102),       KR_PAINT_CASE(KrCentered, 0, 0),
      KR_PAINT_CASE(KrLineSize, 0, 1),         KR_PAINT_CASE(KrMultiSpace, 1, 1),
      KR_PAINT_CASE(KrPolySides, 4, 4),        KR_PAINT_CASE(KrSlices, 16, 16),
      KR_PAINT_CASE(KrFilled, 0, 0),           KR_PAINT_CASE(KrGrid, 1, 0),
      KR_PAINT_CASE(KrGridSize, 4, 8),         KR_PAINT_CASE(KrMultiple, 0, 0),
      KR_PAINT_CASE(KrRoundEnds, 0, 0),        KR_PAINT_CASE(KrMagnifyFactor, 8, 8),
      KR_PAINT_CASE(KrPenPattern, 136, 136),   KR_PAINT_CASE(KrBrushPattern, 136, 136),
  };
#undef KR_PAINT_CASE
  // Scrambled first, so that a setting the reset misses shows up instead of passing on a value it
  // already had.
  for (const Case &test : kCases) test.scramble();
  ASSERT_TRUE(KrEngineResetGlobals());
  for (const Case &test : kCases) EXPECT_EQ(test.read(), test.start_up) << test.setting << " at start-up";

  // Scrambled again because most settings have the same value in both columns: KrBrush is 108
  // already and would pass even if reset paint left it alone.
  for (const Case &test : kCases) test.scramble();
  KrPenColor = KrBrushColor = {1, 2, 3};
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecResetPaint(context);
  for (const Case &test : kCases) EXPECT_EQ(test.read(), test.reset) << test.setting << " after reset paint";
  // The OR is 0 only if all three parts are 0, so the pen is black; the AND below is 0xFFFF only
  // if each part has all those bits set, so the brush is white. The {1, 2, 3} set above fails
  // both.
  EXPECT_EQ(KrPenColor.red | KrPenColor.green | KrPenColor.blue, 0);
  EXPECT_EQ(KrBrushColor.red & KrBrushColor.green & KrBrushColor.blue, 0xFFFF);
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
}

// Written by the hook below, which captures nothing and so needs a variable at this level to
// report the stack it made.
KrStack *s_flavour_stack = nullptr;

TEST_F(InterfaceResetTest, TheStackTemplateIsTheBuildFlavoursStack) {
  KrTheModeHooks.createStack = [] { return s_flavour_stack = new KrStack; };
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecResetTemplate(context, kKrResetTemplateStack);
  // Comparing addresses shows that the template is the hook's own stack, not another of the same
  // class.
  EXPECT_EQ(KrInterfaceGetTemplate(kKrResetTemplateStack), s_flavour_stack);
}

}  // namespace
