// Paragraph layout in a real font: DejaVu Sans through the Windows font
// list and DirectWrite under wine, measured as the engine measures it.
#include "engine/objects/tests/paragraph-layout-fixture.h"

#include "engine/runtime/program.h"
#include "engine/runtime/tests/upper-layers-stand-in.h"
#include "engine/win32/platform-fonts.h"
#include "graphics/paint.h"
#include "graphics/text-directwrite.h"

namespace {

class FontLayoutWin32Test : public KrParagraphLayoutTest {
 protected:
  void SetUp() override {
    KrTestInstallUpperLayerStandIns();
    KrNoUserInterface = 0;
    KrGTextSetPlatform(KrGTextDirectWritePlatform());
    ASSERT_TRUE(KrGInitialize());
    KrThePlatformFontTableHooks = KrWin32PlatformFonts();
    start("DejaVu Sans");
    ASSERT_NE(KrFontGetPlatformHandle(font), nullptr);
    ASSERT_GT(settings.space_width, 0);
  }
  void TearDown() override {
    KrParagraphLayoutTest::TearDown();
    KrGFinalize();
    KrGTextSetPlatform(nullptr);
  }
};

#define KR_LAYOUT_TEST(name) TEST_F(FontLayoutWin32Test, name)
#include "engine/objects/tests/paragraph-layout-cases.inc"

}  // namespace
