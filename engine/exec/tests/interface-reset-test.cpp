// The template objects that reset makes anew: one of each class, made on
// first use, replaced by a default object when reset, and the stack's made
// the build flavour's way.
#include <gtest/gtest.h>

#include "engine/exec/interface-general-commands.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/objects/tests/object-fixture.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/script/exec-context.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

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
    ASSERT_NE(made, nullptr) << test.which;
    EXPECT_EQ(made->getType(), test.type) << test.which;
    EXPECT_EQ(KrInterfaceGetTemplate(test.which), made) << test.which;
  }
  for (uint32_t which : {0u, 1u, 2u, 3u, 16u})
    EXPECT_EQ(KrInterfaceGetTemplate(which), nullptr) << which;
}

TEST_F(InterfaceResetTest, ResettingATemplateForgetsWhatWasSetOnIt) {
  KrExecContext context(nullptr, nullptr, nullptr);
  ASSERT_TRUE(KrInterfaceGetTemplate(kKrResetTemplateButton)->setNameFromCString("Changed"));
  KrInterfaceExecResetTemplate(context, kKrResetTemplateButton);
  KrObject *fresh = KrInterfaceGetTemplate(kKrResetTemplateButton);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->getType(), kKrObjectTypeButton);
  EXPECT_TRUE(KrStringIsEmpty(KrNameGetString(fresh->getName())));
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
}

KrStack *s_flavour_stack = nullptr;

TEST_F(InterfaceResetTest, TheStackTemplateIsTheBuildFlavoursStack) {
  KrTheModeHooks.createStack = [] { return s_flavour_stack = new KrStack; };
  KrExecContext context(nullptr, nullptr, nullptr);
  KrInterfaceExecResetTemplate(context, kKrResetTemplateStack);
  EXPECT_EQ(KrInterfaceGetTemplate(kKrResetTemplateStack), s_flavour_stack);
}

}  // namespace
