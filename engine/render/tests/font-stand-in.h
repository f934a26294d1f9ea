// A font for the drawing context tests: one platform font (ascent 3,
// descent 1) whose every UTF-16 unit is 2 wide, and a text engine that
// notes what it is asked to draw.
#pragma once

#include <string>
#include <vector>

#include "engine/objects/dispatch.h"
#include "engine/objects/font.h"
#include "engine/runtime/engine-globals.h"
#include "foundation/name.h"
#include "graphics/text.h"

struct KrTestDrawnText {
  std::u16string text;
  float x, y;
  bool right_to_left;
  bool operator==(const KrTestDrawnText &) const = default;
};

class KrTestFontStandIn {
 public:
  // Installs the stand-ins and makes the font; the graphics library must
  // already be started.
  KrTestFontStandIn() {
    drawn().clear();
    KrThePlatformFontTableHooks = {[]() -> void * { return &platform(); }, [](void *) {},
                                   [](void *, __KrName *, uint16_t &, KrTextStyle, bool) { return &platform(); }};
    KrTheDispatcher = &m_root;
    KrGTextSetPlatform(&kPlatform);
    __KrName *name = nullptr;
    if (KrNameCreateWithNativeChars("Test", 4, name) && !KrFontCreate(name, 0, 12, m_font)) m_font = nullptr;
    KrValueRelease(name);
  }
  KrTestFontStandIn(const KrTestFontStandIn &) = delete;
  KrTestFontStandIn &operator=(const KrTestFontStandIn &) = delete;
  ~KrTestFontStandIn() {
    KrFontRelease(m_font);
    KrTheDispatcher = nullptr;
    KrGTextSetPlatform(nullptr);
  }

  KrFont *font() const { return m_font; }
  static std::vector<KrTestDrawnText> &drawn() {
    static std::vector<KrTestDrawnText> s_drawn;
    return s_drawn;
  }

 private:
  static KrPlatformFont &platform() {
    static int s_handle;
    static KrPlatformFont s_font = {&s_handle, 12, 0, 3, 1, 0, 2};
    return s_font;
  }
  static constexpr KrGTextPlatform kPlatform = {
      nullptr,
      nullptr,
      [](KrGContext *, const char16_t *text, uint32_t count, KrGPoint origin, const KrGFont &, bool right_to_left) {
        drawn().push_back({std::u16string(text, count), origin.x, origin.y, right_to_left});
      },
      [](const char16_t *, uint32_t count, const KrGFont &, float &r_width) {
        r_width = float(count * 2);
        return true;
      },
      nullptr,
      nullptr,
      nullptr,
      nullptr};

  KrDispatch m_root;
  KrFont *m_font = nullptr;
};
