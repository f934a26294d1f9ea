// Measured text for tests that hit-test or place text in fields: while it
// is held every font of the dispatcher's is one face, 16 high (ascent 12,
// descent 4), in which each code unit is 10 wide and a combining mark
// (U+0300 to U+036F) 0; the system locale is en_US, for word breaks.
#pragma once

#include <gtest/gtest.h>

#include "engine/objects/dispatch.h"
#include "engine/objects/font-platform.h"
#include "engine/objects/font.h"
#include "foundation/locale.h"
#include "foundation/string.h"
#include "graphics/text.h"

class KrTestTenWideText {
 public:
  explicit KrTestTenWideText(KrDispatch *dispatcher) : m_dispatcher(dispatcher) {
    KrTheDispatcher = dispatcher;
    dispatcher->flushPlatformFonts();
    KrThePlatformFontTableHooks = {[] { return static_cast<void *>(&Face()); }, [](void *) {}, Lookup};
    KrFontListRemapAll();
    KrGTextSetPlatform(&kPlatform);
    EXPECT_TRUE(KrGTextInitialize());
    __KrString *name = nullptr;
    EXPECT_TRUE(KrStringCreateWithNativeChars("en_US", 5, name));
    EXPECT_TRUE(KrLocaleCreateWithName(name, KrSystemLocale));
    KrValueRelease(name);
  }
  ~KrTestTenWideText() {
    KrLocaleRelease(KrSystemLocale);
    KrSystemLocale = nullptr;
    KrFontListForgetPlatformFonts();
    m_dispatcher->flushPlatformFonts();
    KrThePlatformFontTableHooks = KrObjectsPlainPlatformFonts();
    KrGTextFinalize();
    KrGTextSetPlatform(nullptr);
  }
  KrTestTenWideText(const KrTestTenWideText &) = delete;
  KrTestTenWideText &operator=(const KrTestTenWideText &) = delete;

 private:
  static KrPlatformFont &Face() {
    static int handle;
    static KrPlatformFont face = {&handle, 16, 0, 12, 4, 0, 10};
    return face;
  }
  static KrPlatformFont *Lookup(void *, __KrName *, uint16_t &x_size, KrTextStyle, bool) {
    x_size = 16;
    return &Face();
  }
  static bool Measure(const char16_t *text, uint32_t count, const KrGFont &, float &r_width) {
    r_width = 0;
    for (uint32_t i = 0; i < count; ++i) r_width += text[i] >= 0x300 && text[i] < 0x370 ? 0 : 10;
    return true;
  }
  static constexpr KrGTextPlatform kPlatform = {nullptr, nullptr, nullptr, Measure, nullptr, nullptr, nullptr, nullptr};

  KrDispatch *m_dispatcher;
};
