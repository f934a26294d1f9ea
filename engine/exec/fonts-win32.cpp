// A font's character set as GDI matches it: the font made by name at a
// small size, selected into a memory context, and its text charset read.
#include <windows.h>

#include "engine/exec/fonts-system.h"
#include "engine/runtime/charset.h"
#include "engine/win32/wide-text-win32.h"

namespace {

uint8_t FontCharset(__KrString *font) {
  KrWideText wide;
  if (!wide.make(font)) return 0;
  LOGFONTW description = {};
  description.lfHeight = -12;
  description.lfCharSet = DEFAULT_CHARSET;
  const char16_t *name = wide.get();
  for (int i = 0; i < LF_FACESIZE - 1 && name[i] != 0; ++i) description.lfFaceName[i] = name[i];
  HFONT handle = CreateFontIndirectW(&description);
  if (handle == nullptr) return 0;
  HDC context = CreateCompatibleDC(nullptr);
  int charset = DEFAULT_CHARSET;
  if (context != nullptr) {
    HGDIOBJ old = SelectObject(context, handle);
    charset = GetTextCharset(context);
    SelectObject(context, old);
    DeleteDC(context);
  }
  DeleteObject(handle);
  return charset == DEFAULT_CHARSET ? 0 : KrCharsetFromWindowsCharset(static_cast<uint32_t>(charset));
}

}  // namespace

void KrTextInstallWin32() { KrTextFontCharsetHook = FontCharset; }
