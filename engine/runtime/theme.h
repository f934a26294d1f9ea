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
struct KrThemeWidgetRecord;
struct __KrString;

// Kinds of theme: 6 the platform's native theme; 7 and 8 themes drawn by
// the engine itself.
constexpr uint32_t kKrThemeKindNative = 6;

// The theme parts that the objects layer measures by as well as the
// drawing: a tabbed button's tabs and the pane under them.
enum : uint32_t {
  kKrThemePartTabPane = 14,
  kKrThemePartTabItem = 15,
};
// A combo box, and the piece of it that holds the entry field.
constexpr uint32_t kKrThemePartComboBox = 9;
constexpr uint32_t kKrThemePieceTextArea = 8;
// getWidgetRect's kind for a part's content rectangle.
constexpr uint32_t kKrThemeMetricContent = 9;

class KrTheme {
 public:
  virtual ~KrTheme() = default;
  // Loads what the theme draws with; false when it cannot, and the theme
  // must not be used.
  virtual bool load() = 0;
  virtual void unload() = 0;
  // 6 for the platform's native theme.
  virtual uint32_t getThemeId() = 0;
  // The look-and-feel code the theme stands for (5 "Windows 95").
  virtual uint16_t getLookAndFeel() = 0;
  // A measure of the theme's tabs and menus by its code.
  virtual int32_t getMetric(uint32_t code) { return 0; }
  // Whether the theme draws a widget type (KrThemeWidgetRecord); a theme
  // that draws none answers false, and the controls draw by hand.
  virtual bool isWidgetSupported(uint32_t widget_type) { return false; }
  // A widget's rectangle of a metric kind (7 true size, 8 drawn size, 9
  // content rectangle, 10 the layout piece the record's sub-part names);
  // false leaves r_part as it was.
  virtual bool getWidgetRect(const KrThemeWidgetRecord &record, uint32_t kind, KrRectangle rectangle,
                             KrRectangle &r_part) {
    return false;
  }
  virtual bool drawWidget(KrDrawingContext *context, const KrThemeWidgetRecord &record, KrRectangle rectangle) {
    return false;
  }
  // The piece of a scrollbar or slider under a point (2 decrement arrow, 3
  // increment arrow, 4 and 5 the track before and after the thumb, 6 the
  // thumb, 0 none); for other widgets 1 when the point is inside.
  virtual uint32_t hitTestWidget(const KrThemeWidgetRecord &record, int16_t x, int16_t y, KrRectangle rectangle) {
    return 0;
  }
  // A feature of the theme's (0: hot parts are tracked).
  virtual bool hasFeature(uint32_t code) { return false; }
  // A menu colour as "red,green,blue" for a request of kind 60 (index 0
  // text, 1 highlight, 2 background, 3 button shadow); the empty string
  // otherwise. The caller releases r_color.
  virtual bool getMenuColor(uint32_t request, uint32_t index, __KrString *&r_color);
  // How many bytes of a theme drawing record the theme reads, so that
  // recorders of drawing can keep a copy; 0 keeps none.
  virtual uint32_t getThemeRecordSize() { return 0; }
  // The tooltip's look: the shape of its window once it is open; its
  // background drawn into the rectangle (false when the theme draws none,
  // and the tip fills its own) and then its text colour set in the context;
  // and the style code, which the tip adds to its height.
  virtual bool applyTooltipShape(KrWindow window, KrRectangle rectangle) { return false; }
  virtual bool drawTooltipBackground(KrDrawingContext *context, KrRectangle rectangle) { return false; }
  virtual void setTooltipTextColor(KrDrawingContext *context) {}
  virtual int32_t getTooltipStyle() { return 0; }
  // Menus: a popup menu's background (with the gutter for check marks), the
  // background of a menu bar drawn as a group over its rectangle, within
  // the dirty area (active when it is the menu bar the screen shows), and a
  // menu-bar or popup-menu item, a button of the menu. False when the theme
  // draws none, and the menu draws its own.
  virtual bool drawMenuBackground(KrDrawingContext *context, KrObject *menu, KrRectangle rectangle, bool gutter) {
    return false;
  }
  virtual bool drawMenuBarBackground(KrDrawingContext *context, KrRectangle dirty, KrRectangle rectangle,
                                     bool active) {
    return false;
  }
  virtual bool drawMenuBarItem(KrDrawingContext *context, KrObject *menu, KrObject *item) { return false; }
  virtual bool drawMenuItem(KrDrawingContext *context, KrObject *menu, KrObject *item) { return false; }
  virtual bool drawFocusBorder() { return false; }
  virtual bool drawFocusRing() { return false; }
  // The background of a themed window, filled over the rectangle of an
  // object on it (a group that is opaque) within the dirty area. False when
  // the theme has none, and the object fills its own.
  virtual bool fillWindowBackground(KrDrawingContext *context, KrRectangle dirty, KrRectangle rectangle,
                                    KrObject *object) {
    return false;
  }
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
// The system's theme changed: the current native theme is unloaded and
// loaded again; false when there is none, and nothing changed.
bool KrThemeReload();
