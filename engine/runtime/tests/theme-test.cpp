// The current theme's life: made and loaded when the engine opens, dropped
// when it does not load, loaded again when the system's theme changes.
#include "engine/runtime/theme.h"

#include <gtest/gtest.h>

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"

namespace {

struct Counts {
  int alive = 0, loads = 0, unloads = 0;
  bool loadable = true;
  uint32_t id = kKrThemeKindNative;
};
Counts s_counts;

class CountedTheme final : public KrTheme {
 public:
  CountedTheme() { ++s_counts.alive; }
  ~CountedTheme() override { --s_counts.alive; }
  bool load() override {
    ++s_counts.loads;
    return s_counts.loadable;
  }
  void unload() override { ++s_counts.unloads; }
  uint32_t getThemeId() override { return s_counts.id; }
  uint16_t getLookAndFeel() override { return kKrLookAndFeelWindows95; }
};

class ThemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_counts = {};
    KrLookAndFeel = 2;
    KrThePlatformThemeCreate = [] { return static_cast<KrTheme *>(new CountedTheme); };
  }
  void TearDown() override {
    KrThemeClose();
    KrThePlatformThemeCreate = nullptr;
  }
};

TEST_F(ThemeTest, AThemeThatLoadsBecomesCurrentUntilClosed) {
  KrThemeOpen();
  ASSERT_NE(KrCurrentTheme, nullptr);
  EXPECT_EQ(KrLookAndFeel, kKrLookAndFeelWindows95);
  KrThemeClose();
  EXPECT_EQ(KrCurrentTheme, nullptr);
  EXPECT_EQ(s_counts.alive, 0);
  EXPECT_EQ(s_counts.unloads, 1);
}

// A system without the theme library: nothing is current, the controls draw
// themselves, and the look stays the one the theme stands for.
TEST_F(ThemeTest, AThemeThatDoesNotLoadIsDestroyedKeepingItsLook) {
  s_counts.loadable = false;
  KrThemeOpen();
  EXPECT_EQ(KrCurrentTheme, nullptr);
  EXPECT_EQ(s_counts.alive, 0);
  EXPECT_EQ(KrLookAndFeel, kKrLookAndFeelWindows95);
  EXPECT_FALSE(KrThemeReload());
}

TEST_F(ThemeTest, ASystemThemeChangeLoadsTheNativeThemeAgain) {
  KrThemeOpen();
  ASSERT_NE(KrCurrentTheme, nullptr);
  s_counts.loadable = false;
  EXPECT_TRUE(KrThemeReload());
  EXPECT_EQ(s_counts.unloads, 1);
  EXPECT_EQ(s_counts.loads, 2);
  EXPECT_NE(KrCurrentTheme, nullptr) << "kept, to open its data again at its next use";
  s_counts.id = 7;
  EXPECT_FALSE(KrThemeReload()) << "only the system's theme follows the system";
  EXPECT_EQ(s_counts.loads, 2);
}

}  // namespace
