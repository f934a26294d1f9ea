// The resource fork of a HyperCard stack: its header names the data and
// the map; the map lists the types, then every type's references back to
// back, each naming its data (a 32-bit length, then the bytes) and its name
// in the name list. ICON, CURS and "snd " resources become records; every
// other resource is logged as not converted.
#include "engine/objects/hypercard-resources.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <map>

#include "engine/objects/hypercard-log.h"

namespace {

constexpr uint32_t kIconSize = 128;
constexpr uint32_t kCursorSize = 68;

// A sound's header: the sample count, rate, encoding and base note at
// their offsets from the header, the samples after it.
bool ReadSoundHeader(KrHyperCardBytes data, uint64_t header, uint64_t samples, KrHyperCardSound &r_sound) {
  if (!data.has(header, 22)) return false;
  const uint32_t count = data.u32(header + 4);
  const uint32_t rate = data.u32(header + 8);
  // Compressed and extended sounds are not converted.
  if (data.u8(header + 20) != 0) return false;
  r_sound.rate = KrHyperCardSoundRate(rate, data.u8(header + 21));
  // A sound cut short keeps the samples the resource holds.
  const KrHyperCardBytes bytes = data.from(samples);
  const uint32_t available = count < bytes.length ? count : bytes.length;
  r_sound.samples.resize(available);
  for (uint32_t index = 0; index < available; ++index)
    r_sound.samples[index] = static_cast<int8_t>(bytes.bytes[index] - 128);
  return true;
}

// Format 1: the header at the offset of the first command (normally 20);
// other formats: the header offset at 10.
bool ReadSound(KrHyperCardBytes data, KrHyperCardSound &r_sound) {
  if (data.u16(0) == 1) {
    const uint64_t header = 20;
    return ReadSoundHeader(data, header, static_cast<uint64_t>(data.u32(16)) + 22, r_sound);
  }
  const uint64_t header = data.u32(10);
  return ReadSoundHeader(data, header, header + 22, r_sound);
}

std::string NameAt(KrHyperCardBytes names, uint32_t offset) {
  if (offset == 0xFFFF || !names.has(offset, 1)) return {};
  const uint32_t length = names.u8(offset);
  const KrHyperCardBytes text = names.sub(offset + 1ull, length);
  return std::string(reinterpret_cast<const char *>(text.bytes), text.length);
}

void LogNotConverted(uint32_t type, uint16_t id, const std::string &name) {
  const char type_text[5] = {static_cast<char>(type >> 24), static_cast<char>(type >> 16),
                             static_cast<char>(type >> 8), static_cast<char>(type), 0};
  KrHyperCardImportLog("Not converting %4.4s id %5d \"%s\"", type_text, id, name.c_str());
}

// Whether the resource became a record.
bool Convert(uint32_t type, uint16_t id, std::string name, KrHyperCardBytes data, KrHyperCardFile &x_file) {
  bool converted = false;
  if (type == KrHyperCardCode("ICON") && data.has(0, kIconSize)) {
    KrHyperCardIcon icon;
    icon.id = id;
    icon.name = name;
    std::memcpy(icon.bits, data.bytes, kIconSize);
    x_file.icons.push_back(std::move(icon));
    converted = true;
  } else if (type == KrHyperCardCode("CURS") && data.has(0, kCursorSize)) {
    KrHyperCardCursor cursor;
    cursor.id = id;
    cursor.name = name;
    std::memcpy(cursor.bits, data.bytes, 32);
    std::memcpy(cursor.mask, data.bytes + 32, 32);
    cursor.hot_first = data.s16(64);
    cursor.hot_second = data.s16(66);
    x_file.cursors.push_back(std::move(cursor));
    converted = true;
  } else if (type == KrHyperCardCode("snd ")) {
    KrHyperCardSound sound;
    sound.id = id;
    sound.name = name;
    if (ReadSound(data, sound)) {
      if (id > x_file.highest_id) x_file.highest_id = id;
      x_file.sounds.push_back(std::move(sound));
      converted = true;
    }
  }
  if (!converted) LogNotConverted(type, id, name);
  return converted;
}

// The bytes of the resources converted so far, each from its length word to
// its end, with its type. In a resource fork no two resources share bytes:
// references naming the same data are one resource, converted once, and data
// overlapping another's is damage. Without this a map whose references all
// name one large resource would copy it once per reference.
class TakenData {
 public:
  enum Use { kFree, kSame, kOverlapping };

  Use use(uint64_t start, uint64_t end, uint32_t type) const {
    auto next = m_ranges.upper_bound(start);
    if (next != m_ranges.begin()) {
      auto previous = std::prev(next);
      if (previous->first == start && previous->second.end == end && previous->second.type == type) return kSame;
      if (previous->second.end > start) return kOverlapping;
    }
    return next != m_ranges.end() && next->first < end ? kOverlapping : kFree;
  }
  void take(uint64_t start, uint64_t end, uint32_t type) { m_ranges[start] = {end, type}; }

 private:
  struct Range {
    uint64_t end;
    uint32_t type;
  };
  std::map<uint64_t, Range> m_ranges;
};

}  // namespace

uint16_t KrHyperCardSoundRate(uint32_t fixed_rate, uint8_t base_note) {
  const double rate = (fixed_rate >> 16) / std::pow(1.05946309434, static_cast<int>(base_note) - 60);
  return rate >= 65535.0 ? 65535 : static_cast<uint16_t>(rate);
}

bool KrHyperCardReadResources(KrHyperCardBytes fork, KrHyperCardFile &x_file) {
  const uint64_t data_offset = fork.u32(0);
  const uint64_t map = data_offset + fork.u32(8);
  if (!fork.has(map, 30)) return false;
  const KrHyperCardBytes names = fork.from(map + fork.u16(map + 26));
  const uint32_t type_count = (fork.u16(map + 28) + 1u) & 0xFFFF;
  if (!fork.has(map + 30, 8ull * type_count)) return false;
  uint64_t reference = map + 30 + 8ull * type_count;
  TakenData taken;
  for (uint32_t type_index = 0; type_index < type_count; ++type_index) {
    const uint64_t entry = map + 30 + 8ull * type_index;
    const uint32_t type = fork.u32(entry);
    const uint32_t count = fork.u16(entry + 4) + 1u;
    if (!fork.has(reference, 12ull * count)) return false;
    for (uint32_t index = 0; index < count; ++index, reference += 12) {
      const uint16_t id = fork.u16(reference);
      const uint64_t at = data_offset + (fork.u32(reference + 4) & 0xFFFFFF);
      const uint32_t length = fork.u32(at);
      const KrHyperCardBytes data = fork.has(at, 4ull + length) ? fork.sub(at + 4, length) : KrHyperCardBytes{};
      std::string name = NameAt(names, fork.u16(reference + 2));
      const uint64_t end = at + 4 + data.length;
      switch (taken.use(at, end, type)) {
        case TakenData::kSame:
          break;
        case TakenData::kOverlapping:
          LogNotConverted(type, id, name);
          break;
        case TakenData::kFree:
          if (Convert(type, id, std::move(name), data, x_file)) taken.take(at, end, type);
          break;
      }
    }
  }
  return true;
}
