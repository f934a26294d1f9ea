// The native look of controls: the platform layer makes a theme, the engine
// loads one when it opens, and the lookandfeel property replaces or drops
// it. While a theme is current, controls take their look from it.
#pragma once

#include <cstdint>

#include "engine/runtime/display.h"
#include "engine/runtime/geometry.h"
#include "engine/runtime/wiring.h"

class KrDrawingContext;
class KrObject;
struct KrThemeDrawInfo;

// Kinds of theme: 6 the platform's native theme; 7 and 8 themes drawn by
// the engine itself.
constexpr uint32_t kKrThemeKindNative = 6;

// The theme parts that the objects layer measures by as well as the
// drawing: a tabbed button's tabs and the pane under them.
enum : uint32_t {
  kKrThemePartTabPane = 14,
  kKrThemePartTabItem = 15,
};

class KrTheme {
 public:
  virtual ~KrTheme() = default;
  // Loads what the theme draws with; false when it cannot, and the theme
  // must not be used.
  virtual bool load() = 0;
  virtual void unload() = 0;
  virtual uint32_t getThemeKind() = 0;
  // The look-and-feel code the theme stands for (5 "Windows 95").
  virtual uint16_t getLookAndFeel() = 0;
  // How many bytes of a theme drawing record the theme reads, so that
  // recorders of drawing can keep a copy; 0 keeps none.
  virtual uint32_t getDrawingRecordSize() { return 0; }
  // Whether the theme draws a part (KrThemePart), a metric of its tabs and
  // menus, and a part drawn through the context; a theme that draws no
  // parts answers false and 0, and the controls draw by hand.
  virtual bool isSupported(uint32_t part) { return false; }
  virtual int32_t getMetric(uint32_t index) { return 0; }
  virtual bool drawPart(KrDrawingContext *context, const KrThemeDrawInfo &info, KrRectangle rectangle) {
    return false;
  }
  // A part's rectangle of a kind (10: the thumb of a scrollbar, slider or
  // spin part for the value its record carries); the sub-part under a
  // point of a scrollbar, slider or spin part (0 none); a flag of the
  // theme's (0: hot parts are tracked).
  virtual bool getPartRect(const KrThemeDrawInfo &info, uint32_t kind, KrRectangle rectangle, KrRectangle &r_part) {
    return false;
  }
  virtual uint32_t hitTest(const KrThemeDrawInfo &info, int16_t x, int16_t y, KrRectangle rectangle) { return 0; }
  virtual bool getFlag(uint32_t index) { return false; }
  // The background of a menu bar drawn as a group over its rectangle,
  // within the dirty area; active when it is the menu bar the screen shows.
  // False when the theme draws none, and the group draws its own.
  virtual bool drawMenubarBackground(KrDrawingContext *context, KrRectangle dirty, KrRectangle rectangle,
                                     bool active) {
    return false;
  }
  // The background of a themed window, filled over the rectangle of an
  // object on it (a group that is opaque) within the dirty area. False when
  // the theme has none, and the object fills its own.
  virtual bool fillWindowBackground(KrDrawingContext *context, KrRectangle dirty, KrRectangle rectangle,
                                    KrObject *object) {
    return false;
  }
  // The tooltip's look: its background drawn into the rectangle, with the
  // text colour then set in the context (false when the theme draws none,
  // and the tip fills its own); the height the theme adds to a tip; and
  // the decoration of the tip's window once it is open.
  virtual bool drawTooltipBackground(KrDrawingContext *context, KrRectangle rectangle) { return false; }
  virtual int32_t getTooltipExtraHeight() { return 0; }
  virtual void decorateTooltipWindow(KrWindow window, KrRectangle rectangle) {}
};

// The loaded theme, or none.
extern KrTheme *KrCurrentTheme;
// Makes the platform's theme, not yet loaded, or none; installed at start-up
// by the platform layer. Where there is no native theme, KrThemeCreateNone
// answers none.
extern KrHook<KrTheme *()> KrThePlatformThemeCreate;
KrTheme *KrThemeCreateNone();

// The open step: the platform's theme becomes current when it loads, and
// the look and feel becomes its code; one that does not load still gives
// its code when that is 5.
void KrThemeOpen();
// Unloads and destroys the current theme.
void KrThemeClose();
