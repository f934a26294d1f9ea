// The Windows raw clipboards behind the engine's clipboards: the OLE system
// clipboard for a run with a user interface (a headless run keeps its
// system clipboard inside the program), and the program's own for the
// selection clipboard and the drag board.
#include <new>

#include "engine/exec/clipboard.h"
#include "engine/exec/raw-clipboard-win32.h"
#include "engine/runtime/program.h"

namespace {

KrRawClipboard *MakeSystem() {
  if (KrNoUserInterface != 0) return KrClipboardCreateNamedPrivateRaw();
  return new (std::nothrow) KrWin32SystemClipboard;
}

KrRawClipboard *MakePrivate() { return new (std::nothrow) KrWin32PrivateClipboard; }

}  // namespace

void KrClipboardInstallWin32() { KrTheClipboardPlatform = {MakeSystem, MakePrivate}; }
