// Reading a HyperCard stack file: which form it has (bare data fork,
// MacBinary or BinHex, decided from its first 2048 bytes), where its data
// and resource forks lie, and the blocks of the data fork up to "TAIL". A
// block is only looked at once its whole size is known to lie inside the
// fork, and every field inside it is read through a bounded view.
#include "engine/objects/hypercard-read.h"

#include <cstring>
#include <memory>
#include <new>

#include "engine/objects/hypercard-bytes.h"
#include "engine/objects/hypercard-log.h"
#include "engine/objects/hypercard-resources.h"

namespace {

constexpr uint32_t kStak = KrHyperCardCode("STAK");
constexpr uint32_t kTail = KrHyperCardCode("TAIL");
// A type word that the streamed forms take as a 512-byte block whatever its
// size says.
constexpr uint32_t kFixedSizeType = 0xFFFF5354;
constexpr uint32_t kFixedSize = 512;

// The largest decoded BinHex file: HyperCard stacks are far smaller.
constexpr uint64_t kBinHexMaxBytes = 256u << 20;

// Where the two forks lie.
struct Forks {
  KrHyperCardBytes data;
  KrHyperCardBytes resources;
};

// The four bytes at the offset spell "STAK".
bool IsStak(KrHyperCardBytes bytes, uint64_t at) { return bytes.u32(at) == kStak; }

bool IsMacBinary(KrHyperCardBytes bytes) {
  return bytes.u8(0) == 0 && bytes.u8(74) == 0 && bytes.u8(82) == 0 && IsStak(bytes, 65);
}

// The name of a MacBinary header: from offset 2 up to its zero.
std::string MacBinaryName(KrHyperCardBytes bytes) {
  std::string name;
  for (uint32_t at = 2; at < 128 && bytes.u8(at) != 0; ++at) name += static_cast<char>(bytes.u8(at));
  return name;
}

bool ReadMacBinary(KrHyperCardBytes bytes, Forks &r_forks, std::string &r_name) {
  const uint32_t data_length = bytes.u32(83);
  const uint32_t resource_length = bytes.u32(87);
  const uint64_t resource_start = 128 + ((static_cast<uint64_t>(data_length) + 127) / 128) * 128;
  if (!bytes.has(128, data_length)) return false;
  r_forks.data = bytes.sub(128, data_length);
  if (resource_length != 0) {
    if (!bytes.has(resource_start, resource_length)) return false;
    r_forks.resources = bytes.sub(resource_start, resource_length);
  }
  r_name = MacBinaryName(bytes);
  return true;
}

// BinHex 4.0: six bits a character of this alphabet, four characters to
// three bytes, then a run-length code in which 0x90 n repeats the byte
// before it to n occurrences (0x90 0 is a literal 0x90).
constexpr char kBinHexAlphabet[] = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";

class BinHexDecoder {
 public:
  // The decoded bytes of the text from the character after the first ':'
  // at or after the "BinHex" mark to the next ':'. False for a character
  // outside the alphabet, a repeat with nothing before it, or a text that
  // decodes to more than the limit.
  bool decode(KrHyperCardBytes text, uint64_t start) {
    int8_t values[256];
    std::memset(values, -1, sizeof(values));
    for (uint32_t index = 0; index < 64; ++index) values[static_cast<uint8_t>(kBinHexAlphabet[index])] = index;
    uint32_t bits = 0;
    uint32_t count = 0;
    for (uint64_t at = start; at < text.length; ++at) {
      const uint8_t character = text.bytes[at];
      if (character == '\r' || character == '\n') continue;
      if (character == ':') return true;
      if (values[character] < 0) return false;
      bits = (bits << 6) | values[character];
      count += 6;
      if (count >= 8) {
        count -= 8;
        if (!put(static_cast<uint8_t>(bits >> count))) return false;
        bits &= (1u << count) - 1;
      }
    }
    // No closing ':': what came is all there is.
    return true;
  }
  const std::string &bytes() const { return m_bytes; }

 private:
  bool put(uint8_t byte) {
    if (m_marker) {
      m_marker = false;
      if (byte == 0) return append(0x90);
      if (!m_has_last) return false;
      for (uint32_t more = 1; more < byte; ++more)
        if (!append(m_last)) return false;
      return true;
    }
    if (byte == 0x90) {
      m_marker = true;
      return true;
    }
    return append(byte);
  }
  bool append(uint8_t byte) {
    if (m_bytes.size() >= kBinHexMaxBytes) return false;
    m_bytes.push_back(static_cast<char>(byte));
    m_last = byte;
    m_has_last = true;
    return true;
  }

  std::string m_bytes;
  uint8_t m_last = 0;
  bool m_has_last = false;
  bool m_marker = false;
};

// The position of the text in the first bytes, or -1.
int64_t Find(KrHyperCardBytes bytes, uint64_t from, uint64_t limit, const char *text) {
  const uint64_t length = std::strlen(text);
  for (uint64_t at = from; at + length <= limit && at + length <= bytes.length; ++at)
    if (std::memcmp(bytes.bytes + at, text, length) == 0) return static_cast<int64_t>(at);
  return -1;
}

// The decoded header: name, version, "STAK", creator, flags, the two fork
// lengths and a check; the data fork follows, its check, then the resource
// fork.
bool ReadBinHex(KrHyperCardBytes bytes, std::string &r_decoded, Forks &r_forks, std::string &r_name) {
  const int64_t mark = Find(bytes, 0, kKrHyperCardProbeSize, "BinHex");
  if (mark < 0) return false;
  const int64_t colon = Find(bytes, mark, bytes.length, ":");
  if (colon < 0) return false;
  BinHexDecoder decoder;
  if (!decoder.decode(bytes, colon + 1)) return false;
  r_decoded = decoder.bytes();
  const KrHyperCardBytes decoded{reinterpret_cast<const uint8_t *>(r_decoded.data()),
                                 static_cast<uint32_t>(r_decoded.size())};
  const uint32_t name_length = decoded.u8(0);
  const uint64_t type = 2 + name_length;
  if (!decoded.has(0, 22 + static_cast<uint64_t>(name_length)) || !IsStak(decoded, type)) return false;
  const uint32_t data_length = decoded.u32(type + 10);
  const uint32_t resource_length = decoded.u32(type + 14);
  const uint64_t data_start = 22 + static_cast<uint64_t>(name_length);
  const uint64_t resource_start = data_start + data_length + 2;
  if (!decoded.has(data_start, data_length)) return false;
  r_forks.data = decoded.sub(data_start, data_length);
  if (resource_length != 0) {
    if (!decoded.has(resource_start, resource_length)) return false;
    r_forks.resources = decoded.sub(resource_start, resource_length);
  }
  r_name.assign(r_decoded.data() + 1, name_length);
  return true;
}

// The offsets of a CARD or BKGD block that differ by format.
struct LayerOffsets {
  uint32_t bitmap;
  uint32_t flags;
  uint32_t background;
  uint32_t part_count;
  uint32_t content_count;
  uint32_t first_part;
};
constexpr LayerOffsets kCardOffsets[2] = {{12, 18, 32, 36, 44, 50}, {16, 20, 36, 40, 48, 54}};
constexpr LayerOffsets kBackgroundOffsets[2] = {{12, 18, 0, 32, 40, 46}, {16, 20, 0, 36, 44, 50}};

// The smallest part: its fixed fields up to the name.
constexpr uint32_t kPartNameOffset = 30;

bool ReadPart(KrHyperCardBytes part, KrHyperCardPart &r_part) {
  r_part.id = part.u16(2);
  r_part.kind = part.u8(4);
  r_part.flags = part.u8(5);
  r_part.rect = {part.s16(6), part.s16(8), part.s16(10), part.s16(12)};
  r_part.more_flags = part.u8(14);
  r_part.style = part.u8(15);
  r_part.title_width = part.u16(16);
  r_part.icon = part.s16(18);
  r_part.align = part.u8(21);
  r_part.font_id = part.s16(22);
  r_part.text_size = part.u16(24);
  r_part.text_style = part.u16(26);
  r_part.text_height = part.u16(28);
  uint64_t next;
  if (!part.text(kPartNameOffset, r_part.name, next)) return false;
  // A script without its zero runs to the end of the part.
  if (!part.text(next, r_part.script, next))
    r_part.script.assign(reinterpret_cast<const char *>(part.bytes + next), part.length - next);
  return true;
}

// A format 2 content entry: its 16-bit length, then (when the first byte
// has bit 7) a style-run table whose first word is its byte size, then the
// text.
bool ReadStyledContent(KrHyperCardBytes entry, KrHyperCardContent &r_content) {
  const uint32_t length = entry.length;
  if (length == 0) return true;
  if ((entry.u8(0) & 0x80) == 0) {
    r_content.text.assign(reinterpret_cast<const char *>(entry.bytes + 1), length - 1);
    return true;
  }
  const uint32_t table = entry.u16(0) & 0x7FFF;
  if (table < 2 || table > length) return false;
  for (uint32_t at = 2; at + 4 <= table; at += 4) r_content.runs.push_back({entry.u16(at), entry.u16(at + 2)});
  r_content.text.assign(reinterpret_cast<const char *>(entry.bytes + table), length - table);
  return true;
}

bool ReadLayer(KrHyperCardBytes block, uint32_t format, bool card, KrHyperCardLayer &r_layer) {
  const LayerOffsets &offsets = (card ? kCardOffsets : kBackgroundOffsets)[format == 1 ? 0 : 1];
  r_layer.id = block.u32(8);
  r_layer.bitmap_id = block.u32(offsets.bitmap);
  r_layer.flags = block.u8(offsets.flags);
  if (card) r_layer.background_id = block.u32(offsets.background);
  const uint32_t part_count = block.u16(offsets.part_count);
  const uint32_t content_count = block.u16(offsets.content_count);
  uint64_t at = offsets.first_part;
  for (uint32_t index = 0; index < part_count; ++index) {
    const uint32_t size = block.u16(at);
    if (size < kPartNameOffset || !block.has(at, size)) return false;
    KrHyperCardPart part;
    if (!ReadPart(block.sub(at, size), part)) return false;
    r_layer.parts.push_back(std::move(part));
    at += size;
  }
  for (uint32_t index = 0; index < content_count; ++index) {
    KrHyperCardContent content;
    content.part_id = block.s16(at);
    if (!block.has(at, 2)) return false;
    if (format == 1) {
      if (!block.text(at + 2, content.text, at)) return false;
    } else {
      const uint32_t length = block.u16(at + 2);
      if (!block.has(at + 4, length) || !ReadStyledContent(block.sub(at + 4, length), content)) return false;
      at += 4 + ((length + 1u) & ~1u);
    }
    r_layer.contents.push_back(std::move(content));
  }
  if (!block.text(at, r_layer.name, at)) return false;
  if (!block.text(at, r_layer.script, at)) r_layer.script.clear();
  return true;
}

// Left edges go down to a multiple of 32 and widths up to one.
void FrameOf(const KrHyperCardRect &rect, uint32_t &r_width, uint32_t &r_height) {
  const int32_t left = static_cast<int32_t>(rect.left) & ~31;
  const int32_t width = rect.right - left;
  const int32_t height = rect.bottom - rect.top;
  r_width = width > 0 && height > 0 ? (static_cast<uint32_t>(width) + 31) & ~31u : 0;
  r_height = width > 0 && height > 0 ? static_cast<uint32_t>(height) : 0;
}

struct PictureOffsets {
  uint32_t mask_rect;
  uint32_t image_rect;
  uint32_t mask_size;
  uint32_t data;
};
constexpr PictureOffsets kPictureOffsets[2] = {{28, 36, 52, 60}, {32, 40, 56, 64}};

KrHyperCardRect RectAt(KrHyperCardBytes block, uint32_t at) {
  return {block.s16(at), block.s16(at + 2), block.s16(at + 4), block.s16(at + 6)};
}

// The picture's rectangles and its mask and image data, copied: a mask
// size past the block leaves all of the data to the mask.
void ReadPicture(KrHyperCardBytes block, uint32_t format, KrHyperCardPicture &r_picture) {
  const PictureOffsets &offsets = kPictureOffsets[format == 1 ? 0 : 1];
  r_picture.id = block.u32(8);
  r_picture.mask_rect = RectAt(block, offsets.mask_rect);
  r_picture.image_rect = RectAt(block, offsets.image_rect);
  const uint32_t mask_size = block.u32(offsets.mask_size);
  const KrHyperCardBytes data = block.from(offsets.data);
  const KrHyperCardBytes mask = data.has(0, mask_size) ? data.sub(0, mask_size) : data;
  const KrHyperCardBytes image = data.from(mask.length);
  r_picture.mask_data.assign(mask.bytes, mask.bytes + mask.length);
  r_picture.image_data.assign(image.bytes, image.bytes + image.length);
}

bool DecodeInto(const std::vector<uint8_t> &data, const KrHyperCardRect &rect, KrHyperCardBitmap &r_bitmap) {
  uint32_t width, height;
  FrameOf(rect, width, height);
  if (width == 0 || height == 0) return true;
  return KrHyperCardDecodeBitmap(data.data(), static_cast<uint32_t>(data.size()), width, height, r_bitmap);
}

// FTBL: a count, then {id, zero-terminated name} entries each padded to an
// even length.
void ReadFonts(KrHyperCardBytes block, std::vector<KrHyperCardFont> &r_fonts) {
  const uint32_t count = block.u16(18);
  uint64_t at = 24;
  for (uint32_t index = 0; index < count && block.has(at, 2); ++index) {
    KrHyperCardFont font;
    font.id = block.u16(at);
    uint64_t next;
    if (!block.text(at + 2, font.name, next)) return;
    // The engine's font names end at a comma (what follows names a
    // language), so that a stack made of this one saves as it was made.
    font.name = font.name.substr(0, font.name.find(','));
    r_fonts.push_back(std::move(font));
    at = next + ((next - at) & 1);
  }
}

// STBL: a count, then 24-byte entries from offset 26.
void ReadStyles(KrHyperCardBytes block, std::vector<KrHyperCardStyle> &r_styles) {
  const uint32_t count = block.u16(18);
  for (uint32_t index = 0; index < count; ++index) {
    const uint64_t at = 26 + 24ull * index;
    if (!block.has(at, 24)) return;
    r_styles.push_back({block.u16(at), block.s16(at + 10), block.u16(at + 12), block.s16(at + 14)});
  }
}

// PAGE entries of the LIST's size from offset 24: a card id and a flags
// byte whose bit 0x10 marks the card; a page ends at id 0 or at the first
// entry that does not fit.
void ReadPage(KrHyperCardBytes block, uint32_t entry_size, std::vector<KrHyperCardPageEntry> &r_pages) {
  for (uint64_t at = 24; block.has(at, 5); at += entry_size) {
    const uint32_t id = block.u32(at);
    if (id == 0) return;
    r_pages.push_back({id, (block.u8(at + 4) & 0x10) != 0});
  }
}

void NoteId(KrHyperCardFile &x_file, uint32_t id) {
  if (id > x_file.highest_id) x_file.highest_id = id;
}

// STAK: the format byte (0 read as 1), the card size for format 2, the
// script from offset 1536.
bool ReadStak(KrHyperCardBytes block, KrHyperCardFile &r_file) {
  uint32_t format = block.u8(108);
  if (format == 0) format = 1;
  if (format > 2) return false;
  r_file.format = format;
  const uint16_t height = block.u16(440);
  const uint16_t width = block.u16(442);
  if (format >= 2 && width != 0 && height != 0) {
    r_file.card_width = width;
    r_file.card_height = height;
  }
  uint64_t next;
  if (block.has(1536, 1) && !block.text(1536, r_file.script, next))
    r_file.script.assign(reinterpret_cast<const char *>(block.bytes + 1536), block.length - 1536);
  return true;
}

// The blocks up to "TAIL"; the first must be "STAK". False for a block
// that does not fit, a fork without "TAIL", or (in BinHex text) an unknown
// block.
bool ReadDataFork(KrHyperCardBytes fork, KrHyperCardFile &r_file) {
  std::vector<KrHyperCardBytes> pages;
  uint32_t entry_size = 0;
  bool first = true;
  for (uint64_t at = 0;;) {
    if (!fork.has(at, 8)) return false;
    uint32_t size = fork.u32(at);
    const uint32_t type = fork.u32(at + 4);
    if (type == kTail) break;
    if (!r_file.binhex && type == kFixedSizeType) size = kFixedSize;
    if (size < 8 || !fork.has(at, size)) return false;
    const KrHyperCardBytes block = fork.sub(at, size);
    at += size;
    if (first != (type == kStak)) return false;
    first = false;
    switch (type) {
      case kStak:
        if (!ReadStak(block, r_file)) return false;
        break;
      case KrHyperCardCode("MAST"):
      case KrHyperCardCode("PRNT"):
      case KrHyperCardCode("PRST"):
      case KrHyperCardCode("PRFT"):
      case KrHyperCardCode("FREE"):
        break;
      case KrHyperCardCode("LIST"):
        entry_size = block.u16(r_file.format == 1 ? 24 : 28);
        break;
      case KrHyperCardCode("PAGE"):
        pages.push_back(block);
        break;
      case KrHyperCardCode("CARD"):
      case KrHyperCardCode("BKGD"): {
        const bool card = type == KrHyperCardCode("CARD");
        KrHyperCardLayer layer;
        if (!ReadLayer(block, r_file.format, card, layer)) return false;
        NoteId(r_file, layer.id);
        (card ? r_file.cards : r_file.backgrounds).push_back(std::move(layer));
        break;
      }
      case KrHyperCardCode("BMAP"):
        r_file.pictures.emplace_back();
        ReadPicture(block, r_file.format, r_file.pictures.back());
        NoteId(r_file, r_file.pictures.back().id);
        break;
      case KrHyperCardCode("FTBL"):
        ReadFonts(block, r_file.fonts);
        break;
      case KrHyperCardCode("STBL"):
        ReadStyles(block, r_file.styles);
        break;
      default:
        KrHyperCardImportLog("Error: unknown section type -> %x", type);
        if (r_file.binhex) return false;
        break;
    }
  }
  // Without a usable entry size the pages cannot be read: the cards keep
  // their order in the file.
  if (!pages.empty() && entry_size >= 5) {
    r_file.has_pages = true;
    for (const KrHyperCardBytes &page : pages) ReadPage(page, entry_size, r_file.pages);
  }
  return true;
}

}  // namespace

bool KrHyperCardDecodePicture(const KrHyperCardPicture &picture, KrHyperCardBitmap &r_mask,
                              KrHyperCardBitmap &r_image) {
  r_mask = {};
  r_image = {};
  if (!picture.mask_data.empty() && !DecodeInto(picture.mask_data, picture.mask_rect, r_mask)) return false;
  if (!DecodeInto(picture.image_data, picture.image_rect, r_image)) {
    KrHyperCardBitmapFree(r_mask);
    return false;
  }
  return true;
}

bool KrHyperCardReadFile(const uint8_t *data, uint32_t length, KrHyperCardFile &r_file) {
  const KrHyperCardBytes bytes{data, length};
  if (length < kKrHyperCardProbeSize) return false;
  Forks forks;
  std::string decoded;
  if (IsStak(bytes, 4)) {
    forks.data = bytes;
  } else if (IsMacBinary(bytes)) {
    if (!ReadMacBinary(bytes, forks, r_file.name)) return false;
  } else {
    r_file.binhex = true;
    if (!ReadBinHex(bytes, decoded, forks, r_file.name)) return false;
  }
  if (!ReadDataFork(forks.data, r_file)) return false;
  if (forks.resources.length != 0 && !KrHyperCardReadResources(forks.resources, r_file)) return false;
  return true;
}

bool KrHyperCardReadStream(KrStream *stream, KrHyperCardFile &r_file) {
  const uint64_t position = KrStreamGetPosition(stream);
  const uint64_t total = KrStreamGetLength(stream);
  if (total < position || total - position < kKrHyperCardProbeSize || total - position > UINT32_MAX) return false;
  const uint32_t length = static_cast<uint32_t>(total - position);
  // The form is decided from the first bytes before the whole file is read.
  uint8_t probe[kKrHyperCardProbeSize];
  if (KrStreamReadExact(probe, sizeof(probe), stream) != kKrIOStatusSuccess) return false;
  const KrHyperCardBytes first{probe, sizeof(probe)};
  if (!IsStak(first, 4) && !IsMacBinary(first) && Find(first, 0, sizeof(probe), "BinHex") < 0) return false;
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[length]);
  if (bytes == nullptr) return false;
  std::memcpy(bytes.get(), probe, sizeof(probe));
  if (KrStreamReadExact(bytes.get() + sizeof(probe), length - sizeof(probe), stream) != kKrIOStatusSuccess)
    return false;
  return KrHyperCardReadFile(bytes.get(), length, r_file);
}
