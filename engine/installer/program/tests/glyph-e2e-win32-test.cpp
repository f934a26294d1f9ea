// Every glyph of a field's line is drawn, its first one too: in a real stack
// window opened through the installer program's wiring, a field holding a
// line shows as much ink as a field of the same size holding that line after
// a space, where no first glyph stands at the text's left edge. The window's
// pixels are read back as it painted them; the space's width need not be
// whole pixels, so the spans may differ by a column.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/installer/program/tests/installer-program-test.h"
#include "engine/runtime/event-queue.h"

namespace {

// The columns a field's ink spans inside its text rectangle: every pixel
// unlike the fill at the rectangle's right end counts, glyphs, selection
// and cursor alike.
struct Ink {
  int32_t first = -1;
  int32_t last = -1;
  int32_t width() const { return first < 0 ? 0 : last - first + 1; }
};

class FirstGlyphTest : public KrInstallerProgramTest {
 protected:
  static void SetUpTestSuite() { StartShowing({L"Glyph"}); }
  void SetUp() override {
    window = KrInstallerFindStackWindow(L"Glyph");
    ASSERT_NE(window, nullptr);
    BringToFront(window);
  }

  KrField *field(const char *name) { return FieldOf(window, name); }
  static void setText(KrField *of, const std::string &text) {
    KrAutoValue<__KrString> value(Text(text));
    EXPECT_TRUE(of->setTextFromString(0, value.get(), false));
  }
  static void settle() { KrInstallerPumpUntil([] { return false; }, 0.3); }
  // The ink of the field as the window shows it.
  Ink inkOf(KrField *of) {
    const KrRectangle text = of->getTextRect();
    HDC context = GetDC(window);
    Ink ink;
    for (int32_t y = text.y + 1; y < text.y + text.height - 1; ++y) {
      const COLORREF fill = GetPixel(context, text.x + text.width - 2, y);
      for (int32_t x = text.x; x < text.x + text.width - 2; ++x) {
        if (GetPixel(context, x, y) == fill) continue;
        ink.first = ink.first < 0 ? x - text.x : std::min(ink.first, x - text.x);
        ink.last = std::max(ink.last, x - text.x);
      }
    }
    ReleaseDC(window, context);
    return ink;
  }
  // The field's ink once the cursor's blink is in the state asked for.
  Ink inkWithCursor(KrField *of, bool shown) {
    Ink ink;
    for (int attempt = 0; attempt < 4; ++attempt) {
      KrInstallerPumpUntil([&] { return KrCursorShown == shown; }, 3);
      KrInstallerPumpUntil([] { return false; }, 0.05);
      ink = inkOf(of);
      if (KrCursorShown == shown) break;
    }
    EXPECT_EQ(KrCursorShown, shown);
    return ink;
  }

  HWND window = nullptr;
};

// The lines as the script put them in and as set again afterwards, in
// fields scrolled or with their text selected: the leading glyph of each
// is drawn whole.
TEST_F(FirstGlyphTest, AFieldsFirstGlyphIsDrawnAsAfterASpace) {
  struct Case {
    const char *what;
    const char *line;
    // Makes the state in the field, given the index where the line starts.
    std::function<void(KrField *, const std::string &, int32_t)> make;
  };
  const auto set = [](KrField *of, const std::string &text, int32_t) { setText(of, text); };
  const auto selected = [](KrField *of, const std::string &text, int32_t start) {
    setText(of, text);
    of->setSelection(start, int32_t(text.size()), false, true);
  };
  const auto scrolled = [](KrField *of, const std::string &text, int32_t) {
    setText(of, "\n" + text + "\n\n\n");
    of->vScroll(8, true);
    EXPECT_EQ(of->getVScroll(), 8);
  };
  const Case kCases[] = {
      {"as the script put it", "into", nullptr},
      {"set", "into", set},
      {"set", "lint", set},
      {"set", "jolt", set},
      {"set", "fig", set},
      {"set", "nto", set},
      {"selected", "into", selected},
      {"selected", "lint", selected},
      {"scrolled", "into", scrolled},
      {"scrolled", "jolt", scrolled},
  };
  KrField *plain = field("Plain");
  KrField *spaced = field("Spaced");
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(spaced, nullptr);
  for (const Case &each : kCases) {
    if (each.make) {
      each.make(plain, each.line, 0);
      each.make(spaced, std::string(" ") + each.line, 1);
    }
    settle();
    const Ink drawn = inkOf(plain), whole = inkOf(spaced);
    EXPECT_GT(whole.width(), 0) << each.what << " " << each.line;
    EXPECT_NEAR(drawn.width(), whole.width(), 1) << each.what << " \"" << each.line << "\": columns " << drawn.first
                                            << " to " << drawn.last << " against " << whole.first << " to "
                                            << whole.last;
  }
}

// A focused field's cursor before the first glyph or after the last, shown
// and hidden as it blinks: the glyphs stay whole, and showing the cursor
// changes no more than its own line.
TEST_F(FirstGlyphTest, TheCursorLeavesTheFirstGlyphWhole) {
  KrField *plain = field("Plain");
  KrField *spaced = field("Spaced");
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(spaced, nullptr);
  setText(plain, "into");
  setText(spaced, " into");
  settle();
  const Ink glyphs = inkOf(spaced);
  ASSERT_GT(glyphs.width(), 0);
  for (const int32_t at : {0, 4}) {
    plain->setSelection(at, at, true, true);
    const Ink hidden = inkWithCursor(plain, false);
    const Ink shown = inkWithCursor(plain, true);
    EXPECT_NEAR(hidden.width(), glyphs.width(), 1) << "cursor at " << at << ", hidden";
    spaced->setSelection(at + 1, at + 1, true, true);
    const Ink shown_after_space = inkWithCursor(spaced, true);
    EXPECT_NEAR(shown.width(), shown_after_space.width(), 1) << "cursor at " << at << ", shown";
    EXPECT_LE(shown.width() - hidden.width(), 2) << "cursor at " << at;
  }
}

}  // namespace
