// The reader of HyperCard stack files (versions 1 and 2): the bare data
// fork, MacBinary and BinHex forms, the blocks of the data fork and the
// icons, cursors and sounds of the resource fork, read into plain records
// that the importer turns into a stack. Every offset and length read is
// checked against the bytes the file holds; texts stay in Macintosh bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/objects/hypercard-bitmap.h"
#include "engine/runtime/stream.h"

// A HyperCard rectangle as stored: top, left, bottom, right.
struct KrHyperCardRect {
  int16_t top = 0;
  int16_t left = 0;
  int16_t bottom = 0;
  int16_t right = 0;
};

// A button (kind 1) or field (kind 2) of a card or background.
struct KrHyperCardPart {
  uint16_t id = 0;
  uint8_t kind = 0;
  // Bit 7 hidden; bit 0 a button's disabled or a field's lockText; further
  // field bits.
  uint8_t flags = 0;
  KrHyperCardRect rect;
  // Buttons: bits 0-3 family, 4 shared hilite, 5 auto hilite, 6 hilite, 7
  // show name; field bits for fields.
  uint8_t more_flags = 0;
  uint8_t style = 0;
  uint16_t title_width = 0;
  // A button's icon id, or a popup button's selected item.
  int16_t icon = 0;
  // 0 left, 1 centre, 255 right.
  uint8_t align = 0;
  int16_t font_id = 0;
  uint16_t text_size = 0;
  uint16_t text_style = 0;
  uint16_t text_height = 0;
  std::string name;
  std::string script;
};

// A style run of a content text: from the character offset on, the style
// table entry of the id.
struct KrHyperCardStyleRun {
  uint16_t offset = 0;
  uint16_t style_id = 0;
};

// The text of one part on one card (or shared by a background). A negative
// part id names a card part, a positive one a background part.
struct KrHyperCardContent {
  int16_t part_id = 0;
  std::string text;
  std::vector<KrHyperCardStyleRun> runs;
};

// A CARD or BKGD block.
struct KrHyperCardLayer {
  uint32_t id = 0;
  uint32_t bitmap_id = 0;
  // 0x08 and 0x40 object flags, 0x20 the picture hidden.
  uint8_t flags = 0;
  // Cards only.
  uint32_t background_id = 0;
  std::vector<KrHyperCardPart> parts;
  std::vector<KrHyperCardContent> contents;
  std::string name;
  std::string script;
};

// A BMAP block: its rectangles and its compressed mask and image, which
// KrHyperCardDecodePicture turns into one-bit rows.
struct KrHyperCardPicture {
  uint32_t id = 0;
  KrHyperCardRect mask_rect;
  KrHyperCardRect image_rect;
  std::vector<uint8_t> mask_data;
  std::vector<uint8_t> image_data;
};

struct KrHyperCardPageEntry {
  uint32_t card_id = 0;
  bool marked = false;
};

struct KrHyperCardFont {
  uint16_t id = 0;
  std::string name;
};

struct KrHyperCardStyle {
  uint16_t id = 0;
  // -1 for none.
  int16_t font_id = -1;
  uint16_t flags = 0;
  int16_t size = -1;
};

// ICON (32 x 32) and CURS (16 x 16 with a mask and a hot spot) resources as
// one-bit rows.
struct KrHyperCardIcon {
  uint16_t id = 0;
  std::string name;
  uint8_t bits[128] = {};
};
struct KrHyperCardCursor {
  uint16_t id = 0;
  std::string name;
  uint8_t bits[32] = {};
  uint8_t mask[32] = {};
  int16_t hot_first = 0;
  int16_t hot_second = 0;
};

// A "snd " resource with 8-bit unsigned samples turned signed.
struct KrHyperCardSound {
  uint16_t id = 0;
  std::string name;
  std::vector<int8_t> samples;
  uint16_t rate = 0;
};

struct KrHyperCardFile {
  // The name stored in the file (MacBinary, BinHex), else empty.
  std::string name;
  bool binhex = false;
  // 1 or 2.
  uint32_t format = 1;
  uint16_t card_width = 512;
  uint16_t card_height = 342;
  std::string script;
  bool has_pages = false;
  std::vector<KrHyperCardPageEntry> pages;
  std::vector<KrHyperCardLayer> cards;
  std::vector<KrHyperCardLayer> backgrounds;
  std::vector<KrHyperCardPicture> pictures;
  std::vector<KrHyperCardFont> fonts;
  std::vector<KrHyperCardStyle> styles;
  std::vector<KrHyperCardIcon> icons;
  std::vector<KrHyperCardCursor> cursors;
  std::vector<KrHyperCardSound> sounds;
  // The highest card, background, picture and sound id.
  uint32_t highest_id = 0;

};

// The first bytes a file must hold to be looked at.
constexpr uint32_t kKrHyperCardProbeSize = 2048;

// Reads the stack from the bytes: true with the records; false when they
// are no usable HyperCard stack (too short, no "STAK", a format above 2, a
// block or fork that does not fit). Unknown blocks, unconverted resources
// and damaged pictures are logged to the import log.
bool KrHyperCardReadFile(const uint8_t *bytes, uint32_t length, KrHyperCardFile &r_file);
// The same from the stream's bytes from its position to its end.
bool KrHyperCardReadStream(KrStream *stream, KrHyperCardFile &r_file);

// Decodes a picture's mask (when it has mask data) and image (when its
// rectangle is not empty), each framed as its left edge rounded down and its
// width rounded up to 32 pixels; a bitmap not decoded is left empty. False,
// with the error pending and nothing made, when a buffer cannot be had.
// Pictures share the decoder's pattern table: an import decodes them in
// file order after KrHyperCardResetPatterns. The caller frees both.
bool KrHyperCardDecodePicture(const KrHyperCardPicture &picture, KrHyperCardBitmap &r_mask,
                              KrHyperCardBitmap &r_image);

// Macintosh text to a native string: carriage returns become line feeds,
// and with script also 0xAD "<>", 0xB2 "<=", 0xB3 ">=" and 0xC2 a backslash;
// other bytes through the Macintosh table. False, with the error pending,
// when memory runs out.
bool KrHyperCardConvertText(const std::string &bytes, bool script, __KrString *&r_text);
