// The Windows theme over UxTheme, which is loaded by name so that a system
// without visual styles still starts, in the look of Windows 95.
#include <windows.h>

#include <new>

#include "engine/runtime/interface.h"
#include "engine/win32/native-theme.h"

namespace {

class KrWin32Theme final : public KrTheme {
 public:
  ~KrWin32Theme() override { unload(); }
  bool load() override {
    if (m_uxtheme == nullptr) m_uxtheme = LoadLibraryW(L"uxtheme.dll");
    return m_uxtheme != nullptr;
  }
  void unload() override {
    if (m_uxtheme != nullptr) FreeLibrary(m_uxtheme);
    m_uxtheme = nullptr;
  }
  uint32_t getThemeId() override { return kKrThemeKindNative; }
  uint16_t getLookAndFeel() override { return kKrLookAndFeelWindows95; }

 private:
  HMODULE m_uxtheme = nullptr;
};

}  // namespace

KrTheme *KrWin32ThemeCreate() { return new (std::nothrow) KrWin32Theme; }
