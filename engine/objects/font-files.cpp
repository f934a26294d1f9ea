// The font files scripts loaded, newest first. Loading or unloading one
// changes what the platform resolves font names to, so every font takes
// its platform font anew and the open stacks redraw.
#include <new>

#include "engine/objects/font-platform.h"
#include "engine/objects/stack-list.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

KrLoadedFontFile *s_files = nullptr;

KrLoadedFontFile **FindLink(__KrString *path) {
  for (KrLoadedFontFile **link = &s_files; *link != nullptr; link = &(*link)->next)
    if (KrStringIsEqualTo((*link)->path, path, kKrStringOptionCompareCaseless)) return link;
  return nullptr;
}

void Unlink(KrLoadedFontFile **link) {
  KrLoadedFontFile *file = *link;
  *link = file->next;
  KrValueRelease(file->path);
  delete file;
}

void RemapAndRefresh() {
  KrFontsRemap();
  KrOpenStacks.refreshFonts();
}

}  // namespace

bool KrFontFileLoad(__KrString *path, bool globally) {
  if (KrLoadedFontFile **link = FindLink(path); link != nullptr) {
    if (((*link)->globally != 0) == globally) return true;
    if (!KrFontFileUnload(path)) return false;
  }
  auto *file = new (std::nothrow) KrLoadedFontFile{nullptr, nullptr, uint8_t(globally ? 1 : 0), nullptr};
  if (file == nullptr) return false;
  if (!KrStringCopy(path, file->path) || !KrTheScreen->loadFont(path, globally)) {
    KrValueRelease(file->path);
    delete file;
    return false;
  }
  file->next = s_files;
  s_files = file;
  RemapAndRefresh();
  return true;
}

bool KrFontFileUnload(__KrString *path) {
  KrLoadedFontFile **link = FindLink(path);
  if (link == nullptr) return true;
  if (!KrTheScreen->unloadFont((*link)->path, (*link)->globally != 0)) return false;
  Unlink(link);
  RemapAndRefresh();
  return true;
}

bool KrFontFileList(uint32_t &r_count, __KrString **&r_paths) {
  uint32_t count = 0;
  for (KrLoadedFontFile *file = s_files; file != nullptr; file = file->next) ++count;
  void *array = nullptr;
  if (count != 0 && !KrMemoryNewArray(count, sizeof(__KrString *), array)) return false;
  auto *paths = static_cast<__KrString **>(array);
  uint32_t index = 0;
  for (KrLoadedFontFile *file = s_files; file != nullptr; file = file->next) paths[index++] = KrValueRetain(file->path);
  r_count = count;
  r_paths = paths;
  return true;
}

void KrFontsInitialize() {
  while (s_files != nullptr) Unlink(&s_files);
  KrFontListReset();
}

// A file the screen will not unload is dropped all the same: shutdown
// must end with the list empty, and trying it again would not end.
void KrFontsFinalize() {
  while (s_files != nullptr) {
    KrTheScreen->unloadFont(s_files->path, s_files->globally != 0);
    Unlink(&s_files);
    RemapAndRefresh();
  }
}

void KrFontsRemap() {
  KrFontFlushPlatformFonts();
  KrFontListRemapAll();
}
