// What the script readers' fuzz targets share: the foundation, the parse
// and execution error lists, the node factories and the installer's
// commands started once, the lists emptied after each input, and the
// input's text as a string.
#pragma once

#include "engine/installer/installer-commands.h"
#include "engine/installer/payload-commands.h"
#include "engine/nodes/nodes.h"
#include "engine/script/error-list.h"
#include "foundation/string.h"
#include "fuzz/fuzz-support.h"

struct KrFuzzScript {
  KrFuzzFoundation foundation;
  KrFuzzScript() {
    if (!KrErrorListsCreate()) std::abort();
    KrNodesInstall();
    // The words after "_internal" are the installer's commands.
    KrInstallerCommandsInstall(KrInstallerNoImageSection);
  }
};

inline void KrFuzzScriptDone() {
  KrParseErrors->clear();
  KrExecErrors->clear();
  KrFuzzDropError();
}

// The text as UTF-8 (what does not decode is replaced), or null.
inline __KrString *KrFuzzScriptText(const uint8_t *data, size_t size) {
  __KrString *text;
  if (size > UINT32_MAX ||
      !KrStringCreateWithBytes(data, static_cast<uint32_t>(size), kKrStringEncodingUTF8, false, text))
    return nullptr;
  return text;
}
