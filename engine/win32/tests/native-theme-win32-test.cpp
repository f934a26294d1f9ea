// The Windows theme loads the system's UxTheme and stands for the Windows 95
// look; the engine's open step makes it the current theme.
#include <gtest/gtest.h>

#include "engine/runtime/engine-globals.h"
#include "engine/win32/native-theme.h"

namespace {

TEST(NativeThemeTest, LoadsUxThemeAndStandsForWindows95) {
  KrTheme *theme = KrWin32ThemeCreate();
  ASSERT_NE(theme, nullptr);
  EXPECT_TRUE(theme->load());
  EXPECT_EQ(theme->getThemeId(), kKrThemeKindNative);
  EXPECT_EQ(theme->getLookAndFeel(), 5);
  theme->unload();
  // Loading again after unloading works, and destroying unloads.
  EXPECT_TRUE(theme->load());
  delete theme;
}

TEST(NativeThemeTest, OpeningTheEngineMakesItCurrent) {
  KrLookAndFeel = 2;
  KrThePlatformThemeCreate = KrWin32ThemeCreate;
  KrThemeOpen();
  ASSERT_NE(KrCurrentTheme, nullptr);
  EXPECT_EQ(KrLookAndFeel, 5);
  KrThemeClose();
  EXPECT_EQ(KrCurrentTheme, nullptr);
  KrThePlatformThemeCreate = nullptr;
}

}  // namespace
