// The theme tests stand in for the platform's: a native theme in the
// Windows look that loads and draws nothing of itself. A test overrides
// only what it watches or answers.
#pragma once

#include <cstdint>

#include "engine/runtime/interface.h"
#include "engine/runtime/theme.h"

class KrTestNativeTheme : public KrTheme {
 public:
  bool load() override { return true; }
  void unload() override {}
  uint32_t getThemeId() override { return kKrThemeKindNative; }
  uint16_t getLookAndFeel() override { return kKrLookAndFeelWindows95; }
};
