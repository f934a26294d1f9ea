// The palette settings of an image export: the standard palette, one
// optimized for a number of colours, or colours of the script's own.
#include "engine/exec/interface-state.h"
#include "engine/script/exec-errors.h"
#include "engine/script/property-row.h"
#include "foundation/memory.h"

namespace {

constexpr int32_t kMostPaletteColors = 256;

// Fits the untyped free entry of the type table below. The storage must hold palette settings,
// because nothing here checks the cast.
void FreeSettingsStorage(KrExecContext &, void *storage) {
  KrInterfaceImagePaletteSettingsFree(*static_cast<KrInterfaceImagePaletteSettings *>(storage));
}

}  // namespace

const KrCustomTypeInfo kKrInterfaceImagePaletteSettingsTypeInfo = {
    "Interface.ImagePaletteSettings", sizeof(KrInterfaceImagePaletteSettings), nullptr, nullptr,
    FreeSettingsStorage};

// Overwrites the colours pointer without freeing it. Settings that own custom colours have to go
// through KrInterfaceImagePaletteSettingsFree, which deletes the array before it calls this.
void KrInterfaceImagePaletteSettingsMakeStandard(KrInterfaceImagePaletteSettings &r_settings) {
  r_settings.kind = kKrImagePaletteStandard;
  r_settings.colors = nullptr;
  r_settings.custom_count = 0;
}

bool KrInterfaceImagePaletteSettingsMakeOptimized(KrExecContext &context, const int32_t *count,
                                                  KrInterfaceImagePaletteSettings &r_settings) {
  // No count means the full 256. Given counts from 1 to 256 pass; 0 and 257 raise the error and
  // leave the settings as they were.
  const int32_t colors = count != nullptr ? *count : kMostPaletteColors;
  if (colors <= 0 || colors > kMostPaletteColors) {
    context.throwError(kKrExecErrorPaletteColorCount);
    return false;
  }
  r_settings.kind = kKrImagePaletteOptimized;
  r_settings.optimized_count = uint32_t(colors);
  r_settings.custom_count = 0;
  return true;
}

bool KrInterfaceImagePaletteSettingsMakeCustom(KrExecContext &context, KrColor *colors, uint32_t count,
                                               KrInterfaceImagePaletteSettings &r_settings) {
  if (count == 0) {
    context.throwError(kKrExecErrorPaletteNoColors);
    return false;
  }
  r_settings.kind = kKrImagePaletteCustom;
  // The array is kept and not copied, and the free function deletes it later. When the count is 0
  // it is not taken over and stays with the caller.
  r_settings.colors = colors;
  r_settings.custom_count = count;
  return true;
}

void KrInterfaceImagePaletteSettingsFree(KrInterfaceImagePaletteSettings &x_settings) {
  // The kind decides whether there is an array to delete. Going back to standard afterwards drops
  // the stale pointer, so a second call deletes nothing.
  if (x_settings.kind == kKrImagePaletteCustom) KrMemoryDeleteArray(x_settings.colors);
  KrInterfaceImagePaletteSettingsMakeStandard(x_settings);
}
