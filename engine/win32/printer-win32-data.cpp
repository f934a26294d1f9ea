// The Windows printer's portable data: the printerSettings block read and
// written through the tagged dictionary, and dashes turned into pen styles.
// A settings block may come from a script or an old file, so every length in
// it is checked against what it holds before the device mode is copied.
#include "engine/win32/printer-win32-data.h"

#include <cstring>

#include "engine/runtime/containers.h"
#include "engine/runtime/cstring.h"
#include "engine/runtime/tagged-dictionary.h"
#include "foundation/memory.h"

namespace {

constexpr uint32_t Tag(const char (&name)[5]) {
  return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8 |
         uint8_t(name[3]);
}
constexpr uint32_t kDevModeTag = Tag("W32A");
constexpr uint32_t kNameTag = Tag("NMEA");

uint32_t ReadLittle16(const char *at) { return uint32_t(uint8_t(at[0])) | uint32_t(uint8_t(at[1])) << 8; }

struct Dictionary {
  ~Dictionary() { KrDictionaryClear(entries); }
  KrDictionary entries = nullptr;
};

}  // namespace

bool KrWin32PrinterSettingsPack(const char *name, const void *dev_mode, uint32_t dev_mode_size, void *&r_block,
                                uint32_t &r_size) {
  Dictionary dictionary;
  // The newest entry is written first: the device mode, then the name.
  if (!KrDictionarySet(dictionary.entries, kNameTag, KrCStringView(name)) ||
      !KrDictionarySet(dictionary.entries, kDevModeTag,
                       KrCStringView(static_cast<const char *>(dev_mode), dev_mode_size)))
    return false;
  KrDictionaryPickle(dictionary.entries, r_block, r_size);
  return r_block != nullptr;
}

bool KrWin32PrinterSettingsUnpack(const void *block, uint32_t size, char *&r_name, void *&r_dev_mode,
                                  uint32_t &r_dev_mode_size) {
  Dictionary dictionary;
  KrCStringView name, dev_mode;
  if (!KrDictionaryUnpickle(dictionary.entries, block, size) || !KrDictionaryGet(dictionary.entries, kNameTag, name) ||
      !KrDictionaryGet(dictionary.entries, kDevModeTag, dev_mode))
    return false;
  if (name.length == 0 || std::memchr(name.data, '\0', name.length) != nullptr) return false;
  if (dev_mode.length < kKrWin32DevModeHeaderSize) return false;
  uint32_t own_size = ReadLittle16(dev_mode.data + kKrWin32DevModeSizeOffset);
  uint32_t extra = ReadLittle16(dev_mode.data + kKrWin32DevModeExtraOffset);
  if (own_size < kKrWin32DevModeHeaderSize || own_size + extra > dev_mode.length) return false;
  void *copy;
  if (!KrMemoryAllocateCopy(dev_mode.data, own_size + extra, copy)) return false;
  if (!KrCStringCloneSubstring(name.data, name.length, r_name)) {
    KrMemoryDeallocate(copy);
    return false;
  }
  r_dev_mode = copy;
  r_dev_mode_size = own_size + extra;
  return true;
}

bool KrWin32DialogBlocksJoin(const KrWin32DialogBlock *blocks, uint32_t count, void *&r_bytes, uint32_t &r_size) {
  uint64_t size = 0;
  for (uint32_t i = 0; i < count; ++i) size += 4 + uint64_t{blocks[i].length};
  if (size > UINT32_MAX) return false;
  void *bytes;
  if (!KrMemoryAllocate(size == 0 ? 1 : size_t(size), bytes)) return false;
  char *at = static_cast<char *>(bytes);
  for (uint32_t i = 0; i < count; ++i) {
    std::memcpy(at, &blocks[i].length, 4);
    if (blocks[i].length != 0) std::memcpy(at + 4, blocks[i].data, blocks[i].length);
    at += 4 + blocks[i].length;
  }
  r_bytes = bytes;
  r_size = uint32_t(size);
  return true;
}

bool KrWin32DialogBlocksSplit(const void *bytes, uint32_t size, KrWin32DialogBlock *r_blocks, uint32_t count) {
  const char *at = static_cast<const char *>(bytes);
  uint32_t remaining = size;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t length;
    if (remaining < 4) return false;
    std::memcpy(&length, at, 4);
    if (length > remaining - 4) return false;
    r_blocks[i] = {at + 4, length};
    at += 4 + length;
    remaining -= 4 + length;
  }
  return true;
}

bool KrWin32PenStyleFromDashes(uint16_t phase, const uint8_t *lengths, uint16_t count, uint32_t *&r_style,
                               uint32_t &r_count) {
  uint32_t total = 0;
  for (uint16_t i = 0; i < count; ++i) total += lengths[i];
  if (total == 0) return false;
  // Whole turns of the pattern change nothing; with an odd count it takes two
  // turns for the dashes and gaps to line up again.
  uint32_t offset = phase % (count % 2 == 0 ? total : 2 * total);
  uint32_t current = 0;
  bool on = true;
  while (offset >= lengths[current]) {
    offset -= lengths[current];
    current = (current + 1) % count;
    on = !on;
  }
  uint32_t *style;
  if (!KrMemoryNewArray(uint32_t{count} + 2, style)) return false;
  uint32_t n = 0;
  if (!on) style[n++] = 0;
  style[n++] = lengths[current] - offset;
  for (uint32_t i = 1; i < count; ++i) style[n++] = lengths[(current + i) % count];
  if (offset != 0) style[n++] = offset;
  // GDI repeats a style of odd length with dashes and gaps swapped, as the
  // engine repeats odd dashes; so the style keeps the parity of the dashes,
  // an empty gap making up for one addition.
  if ((n - count) % 2 != 0) style[n++] = 0;
  r_style = style;
  r_count = n;
  return true;
}
