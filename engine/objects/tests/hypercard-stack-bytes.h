// Small HyperCard stack files made byte by byte for tests: the blocks of a
// data fork, a resource fork, and the MacBinary and BinHex wrappings, laid
// out as the file format places each field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hc {

using Bytes = std::vector<uint8_t>;

// Builds each block as a byte vector whose fixed fields sit at offsets counted from the start of
// the block, then lets Block stamp the first eight bytes. Put16 and Put32 write high byte first
// and grow the vector with zeros when a field lies past its end, so the Append forms simply write
// at the current size. PartBytes and ContentBytes feed LayerBytes, DataFork joins finished blocks,
// and MacBinary or BinHex wraps that fork together with one from ResourceFork. For example, Put16
// of 0x1234 at 0 stores 12 34.
inline void Put16(Bytes &x_bytes, size_t at, uint32_t value) {
  if (x_bytes.size() < at + 2) x_bytes.resize(at + 2);
  x_bytes[at] = static_cast<uint8_t>(value >> 8);
  x_bytes[at + 1] = static_cast<uint8_t>(value);
}
inline void Put32(Bytes &x_bytes, size_t at, uint32_t value) {
  Put16(x_bytes, at, value >> 16);
  Put16(x_bytes, at + 2, value & 0xFFFF);
}
inline void Append(Bytes &x_bytes, const Bytes &more) { x_bytes.insert(x_bytes.end(), more.begin(), more.end()); }
// With zero false no terminator is written, for text whose length is known from a count or a fixed
// width.
inline void AppendText(Bytes &x_bytes, const std::string &text, bool zero = true) {
  x_bytes.insert(x_bytes.end(), text.begin(), text.end());
  if (zero) x_bytes.push_back(0);
}
inline void Append16(Bytes &x_bytes, uint32_t value) { Put16(x_bytes, x_bytes.size(), value); }
inline void Append32(Bytes &x_bytes, uint32_t value) { Put32(x_bytes, x_bytes.size(), value); }

// A block: the size and type header over the body (which starts at 8).
inline Bytes Block(const char *type, Bytes body) {
  if (body.size() < 8) body.resize(8);
  // The size counts the header too, and overwrites the first eight bytes of the body, which
  // builders must therefore leave unused. It is taken here, so nothing may be appended to a block
  // afterwards.
  Put32(body, 0, static_cast<uint32_t>(body.size()));
  for (int index = 0; index < 4; ++index) body[4 + index] = static_cast<uint8_t>(type[index]);
  return body;
}

inline Bytes Stak(uint8_t format, uint16_t width, uint16_t height, const std::string &script) {
  Bytes body(1536, 0);
  body[108] = format;
  // Height comes before width in the block, the reverse of the parameters. The script starts at
  // 1536, straight after the fixed part.
  Put16(body, 440, height);
  Put16(body, 442, width);
  AppendText(body, script);
  return Block("STAK", body);
}

inline Bytes List(uint8_t format, uint16_t entry_size) {
  Bytes body(32, 0);
  // Formats other than 1 hold this field four bytes later, as LayerBytes and Bmap do with theirs.
  Put16(body, format == 1 ? 24 : 28, entry_size);
  return Block("LIST", body);
}

struct PageEntry {
  uint32_t id;
  uint8_t flags;
};
// PAGE does not record entry_size; only List writes it, so a stack with both needs the same value
// in each. It must be at least 5, to hold the id and the flags byte.
inline Bytes Page(const std::vector<PageEntry> &entries, uint16_t entry_size) {
  Bytes body(24, 0);
  for (const PageEntry &entry : entries) {
    const size_t at = body.size();
    body.resize(at + entry_size);
    Put32(body, at, entry.id);
    body[at + 4] = entry.flags;
  }
  return Block("PAGE", body);
}

struct Part {
  uint16_t id;
  uint8_t kind;
  uint8_t flags;
  int16_t top, left, bottom, right;
  uint8_t more_flags;
  uint8_t style;
  std::string name;
  std::string script;
  int16_t icon = 0;
  uint8_t align = 0;
  int16_t font_id = 0;
  uint16_t text_size = 12;
  uint16_t text_style = 0;
  uint16_t text_height = 16;
  uint16_t title_width = 0;
};
inline Bytes PartBytes(const Part &part) {
  Bytes bytes(30, 0);
  Put16(bytes, 2, part.id);
  bytes[4] = part.kind;
  bytes[5] = part.flags;
  Put16(bytes, 6, static_cast<uint16_t>(part.top));
  Put16(bytes, 8, static_cast<uint16_t>(part.left));
  Put16(bytes, 10, static_cast<uint16_t>(part.bottom));
  Put16(bytes, 12, static_cast<uint16_t>(part.right));
  bytes[14] = part.more_flags;
  bytes[15] = part.style;
  Put16(bytes, 16, part.title_width);
  Put16(bytes, 18, static_cast<uint16_t>(part.icon));
  bytes[21] = part.align;
  Put16(bytes, 22, static_cast<uint16_t>(part.font_id));
  Put16(bytes, 24, part.text_size);
  Put16(bytes, 26, part.text_style);
  Put16(bytes, 28, part.text_height);
  AppendText(bytes, part.name);
  AppendText(bytes, part.script);
  // Parts have an even length, and the size at 0 is written last so that it counts the padding: a
  // name of one letter and an empty script give 30 + 2 + 1 = 33 bytes, stored as 34.
  if (bytes.size() % 2 != 0) bytes.push_back(0);
  Put16(bytes, 0, static_cast<uint32_t>(bytes.size()));
  return bytes;
}

struct Content {
  int16_t part_id;
  std::string text;
  // Format 2 style runs {character offset, style id}.
  std::vector<std::pair<uint16_t, uint16_t>> runs = {};
};
inline Bytes ContentBytes(const Content &content, uint8_t format) {
  Bytes bytes;
  Append16(bytes, static_cast<uint16_t>(content.part_id));
  // Format 1 has neither a size nor padding: the terminating zero alone ends the text, and any
  // runs are ignored.
  if (format == 1) {
    AppendText(bytes, content.text);
    return bytes;
  }
  Bytes text;
  if (content.runs.empty()) {
    text.push_back(0);
  } else {
    // The top bit tells a run table from the single zero byte that stands for no runs. The rest is
    // the table's length including these two bytes: two runs give 2 + 8 = 10, so 0x800A.
    Append16(text, 0x8000 | static_cast<uint32_t>(2 + 4 * content.runs.size()));
    for (const auto &run : content.runs) {
      Append16(text, run.first);
      Append16(text, run.second);
    }
  }
  AppendText(text, content.text, false);
  // The size counts the run table or zero byte and the text, but not the id, itself or the
  // padding. "Hi" without runs has size 3 and takes 2 + 2 + 3 = 7 bytes, padded to 8.
  Append16(bytes, static_cast<uint32_t>(text.size()));
  Append(bytes, text);
  if (bytes.size() % 2 != 0) bytes.push_back(0);
  return bytes;
}

struct Layer {
  uint32_t id;
  uint32_t bitmap_id = 0;
  uint8_t flags = 0;
  uint32_t background_id = 0;
  std::vector<Part> parts = {};
  std::vector<Content> contents = {};
  std::string name = "";
  std::string script = "";
};
// A CARD (card) or BKGD block of the format.
inline Bytes LayerBytes(const Layer &layer, bool card, uint8_t format) {
  const bool two = format != 1;
  // A card is four bytes longer than a background because it holds the background's id, and format
  // 1 is four shorter again. All fixed fields end before first_part, so the parts appended below
  // start exactly there.
  const size_t first_part = card ? (two ? 54 : 50) : (two ? 50 : 46);
  Bytes body(first_part, 0);
  Put32(body, 8, layer.id);
  Put32(body, two ? 16 : 12, layer.bitmap_id);
  body[two ? 20 : 18] = layer.flags;
  if (card) Put32(body, two ? 36 : 32, layer.background_id);
  Put16(body, card ? (two ? 40 : 36) : (two ? 36 : 32), static_cast<uint32_t>(layer.parts.size()));
  Put16(body, card ? (two ? 48 : 44) : (two ? 44 : 40), static_cast<uint32_t>(layer.contents.size()));
  for (const Part &part : layer.parts) Append(body, PartBytes(part));
  for (const Content &content : layer.contents) Append(body, ContentBytes(content, format));
  // Both terminators are written even when name and script are empty, which keeps the two strings
  // apart.
  AppendText(body, layer.name);
  AppendText(body, layer.script);
  return Block(card ? "CARD" : "BKGD", body);
}

struct Rect {
  int16_t top, left, bottom, right;
};
inline Bytes Bmap(uint8_t format, uint32_t id, Rect mask, Rect image, const Bytes &mask_data,
                  const Bytes &image_data) {
  const bool two = format != 1;
  Bytes body(two ? 64 : 60, 0);
  Put32(body, 8, id);
  const size_t mask_at = two ? 32 : 28, image_at = two ? 40 : 36;
  const Rect rects[2] = {mask, image};
  const size_t ats[2] = {mask_at, image_at};
  for (int index = 0; index < 2; ++index) {
    Put16(body, ats[index], static_cast<uint16_t>(rects[index].top));
    Put16(body, ats[index] + 2, static_cast<uint16_t>(rects[index].left));
    Put16(body, ats[index] + 4, static_cast<uint16_t>(rects[index].bottom));
    Put16(body, ats[index] + 6, static_cast<uint16_t>(rects[index].right));
  }
  // The image data follows the mask with no gap, so this length locates it: in format 2 a mask of
  // 10 bytes puts the image at 64 + 10 = 74.
  Put32(body, two ? 56 : 52, static_cast<uint32_t>(mask_data.size()));
  Append(body, mask_data);
  Append(body, image_data);
  return Block("BMAP", body);
}

inline Bytes Ftbl(const std::vector<std::pair<uint16_t, std::string>> &fonts) {
  Bytes body(24, 0);
  Put16(body, 18, static_cast<uint32_t>(fonts.size()));
  for (const auto &font : fonts) {
    Append16(body, font.first);
    AppendText(body, font.second);
    // Each entry starts at an even offset: "Geneva" takes 2 + 6 + 1 = 9 bytes and is padded to 10.
    if (body.size() % 2 != 0) body.push_back(0);
  }
  return Block("FTBL", body);
}

struct Style {
  uint16_t id;
  int16_t font_id;
  uint16_t flags;
  int16_t size;
};
inline Bytes Stbl(const std::vector<Style> &styles) {
  Bytes body(26, 0);
  Put16(body, 18, static_cast<uint32_t>(styles.size()));
  for (const Style &style : styles) {
    const size_t at = body.size();
    // Records are 24 bytes from offset 26, so the second starts at 50; fields not set here stay
    // zero.
    body.resize(at + 24);
    Put16(body, at, style.id);
    Put16(body, at + 10, static_cast<uint16_t>(style.font_id));
    Put16(body, at + 12, style.flags);
    Put16(body, at + 14, static_cast<uint16_t>(style.size));
  }
  return Block("STBL", body);
}

// The eight zeros are all replaced by the header, leaving a block of size 8 with no content.
inline Bytes Tail() { return Block("TAIL", Bytes(8, 0)); }

// The blocks one after another, zero-padded to the 2048 bytes a file must
// hold.
inline Bytes DataFork(const std::vector<Bytes> &blocks, bool pad = true) {
  Bytes fork;
  for (const Bytes &block : blocks) Append(fork, block);
  if (pad && fork.size() < 2048) fork.resize(2048);
  return fork;
}

struct Resource {
  std::string type;
  uint16_t id;
  std::string name;
  Bytes data;
};
// A resource fork: header, the data (each a 32-bit length, then the bytes),
// then the map with its type list, references in type order and names.
inline Bytes ResourceFork(const std::vector<Resource> &resources) {
  Bytes data, names;
  std::vector<std::string> types;
  for (const Resource &resource : resources) {
    bool seen = false;
    // Types are kept in the order first met, so resources of one type need not be adjacent in the
    // input.
    for (const std::string &type : types) seen = seen || type == resource.type;
    if (!seen) types.push_back(resource.type);
  }
  Bytes type_list, references;
  for (const std::string &type : types) {
    uint32_t count = 0;
    for (const Resource &resource : resources) {
      if (resource.type != type) continue;
      count += 1;
      Append16(references, resource.id);
      // 0xFFFF marks a resource without a name. Otherwise the offset is taken before the name is
      // added, and the name is stored behind a length byte, so it can have at most 255 characters.
      if (resource.name.empty()) {
        Append16(references, 0xFFFF);
      } else {
        Append16(references, static_cast<uint32_t>(names.size()));
        names.push_back(static_cast<uint8_t>(resource.name.size()));
        AppendText(names, resource.name, false);
      }
      // The offset counts from the start of the data area and must be read before this resource's
      // data is appended.
      Append32(references, static_cast<uint32_t>(data.size()));
      Append32(references, 0);
      Append32(data, static_cast<uint32_t>(resource.data.size()));
      Append(data, resource.data);
    }
    AppendText(type_list, type, false);
    // Counts are stored less one. Every listed type came from a resource, so count is at least 1
    // here.
    Append16(type_list, count - 1);
    Append16(type_list, 0);
  }
  Bytes map(30, 0);
  Put16(map, 28, static_cast<uint32_t>(types.size()) - 1);
  Append(map, type_list);
  Append(map, references);
  // The names start where the map ends at this moment, so this has to come after the references
  // and before the names. One four-letter type with one resource gives 30 + 8 + 12 = 50.
  Put16(map, 26, static_cast<uint32_t>(map.size()));
  Append(map, names);
  Bytes fork(16, 0);
  Put32(fork, 0, 16);
  Put32(fork, 4, 16 + static_cast<uint32_t>(data.size()));
  Put32(fork, 8, static_cast<uint32_t>(data.size()));
  Put32(fork, 12, static_cast<uint32_t>(map.size()));
  Append(fork, data);
  Append(fork, map);
  return fork;
}

// MacBinary: a 128-byte header naming the file and its fork lengths, the
// data fork, the resource fork, each padded to 128 bytes.
inline Bytes MacBinary(const std::string &name, const Bytes &data, const Bytes &resources) {
  Bytes file(128, 0);
  // The name runs from 2 up to the type at 65, so it can have at most 63 characters.
  file[1] = static_cast<uint8_t>(name.size());
  for (size_t index = 0; index < name.size(); ++index) file[2 + index] = static_cast<uint8_t>(name[index]);
  for (int index = 0; index < 4; ++index) file[65 + index] = static_cast<uint8_t>("STAK"[index]);
  Put32(file, 83, static_cast<uint32_t>(data.size()));
  Put32(file, 87, static_cast<uint32_t>(resources.size()));
  file.resize(128);
  Append(file, data);
  // Rounds up to a multiple of 128: 128 + 100 bytes become 256. The lengths in the header stay
  // those of the unpadded forks.
  file.resize((file.size() + 127) / 128 * 128);
  Append(file, resources);
  file.resize((file.size() + 127) / 128 * 128);
  return file;
}

// BinHex 4.0 text: the header, the forks and zero checks, run-length coded
// (runs of four or more), then six bits a character, 64 characters a line.
inline std::string BinHex(const std::string &name, const Bytes &data, const Bytes &resources) {
  Bytes plain;
  plain.push_back(static_cast<uint8_t>(name.size()));
  AppendText(plain, name, false);
  plain.push_back(0);
  AppendText(plain, "STAKWILD", false);
  Append16(plain, 0);
  Append32(plain, static_cast<uint32_t>(data.size()));
  Append32(plain, static_cast<uint32_t>(resources.size()));
  Append16(plain, 0);
  Append(plain, data);
  Append16(plain, 0);
  Append(plain, resources);
  Append16(plain, 0);
  Bytes coded;
  for (size_t at = 0; at < plain.size();) {
    const uint8_t byte = plain[at];
    size_t run = 1;
    while (at + run < plain.size() && plain[at + run] == byte && run < 255) run += 1;
    coded.push_back(byte);
    // 0x90 introduces a repeat count, so a literal 0x90 is followed by 0 to tell it apart.
    if (byte == 0x90) coded.push_back(0);
    // The count includes the byte already written: five zeros become 00 90 05. Shorter runs go out
    // one byte at a time, as a repeat takes three bytes itself. The limit of 255 keeps the count
    // in one byte, and a longer run continues in a new one.
    if (run >= 4) {
      coded.push_back(0x90);
      coded.push_back(static_cast<uint8_t>(run));
      at += run;
    } else {
      at += 1;
    }
  }
  static const char kAlphabet[] = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
  std::string text = "(This file must be converted with BinHex 4.0)\r\n:";
  // The column starts at 1 because the opening colon already fills one place in the first line.
  uint32_t bits = 0, count = 0, column = 1;
  auto emit = [&](uint32_t value) {
    text += kAlphabet[value & 63];
    if (++column == 64) {
      text += "\r\n";
      column = 0;
    }
  };
  for (uint8_t byte : coded) {
    bits = (bits << 8) | byte;
    count += 8;
    while (count >= 6) {
      count -= 6;
      // Older bits stay above the wanted six, and emit masks them off. Three bytes give four
      // characters.
      emit(bits >> count);
    }
  }
  // Two or four bits can be left over; they move to the top of a last character, with zeros below.
  if (count > 0) emit(bits << (6 - count));
  // The closing colon ends the coded data, so the blank lines that bring the text to 2048
  // characters lie outside it.
  text += ":\r\n";
  while (text.size() < 2048) text += "\r\n";
  return text;
}

}  // namespace hc
