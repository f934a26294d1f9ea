// What the readers of text picture formats share: lines and bytes read from
// a stream without reading past what they return, whole numbers in the
// forms those formats write, and "#define" lines.
#pragma once

#include <cstdint>
#include <string>

class KrStream;

// The next line without its line feed; false at the end of the stream when
// nothing was read. Lines longer than the limit are returned in pieces.
bool KrImageReadLine(KrStream &stream, std::string &r_line, size_t limit = 65536);

// A whole unsigned number, decimal or "0x" hexadecimal, with nothing after.
bool KrImageParseUInt32(const std::string &text, uint32_t &r_value);
// A whole signed decimal number with nothing after but blanks.
bool KrImageParseInt32(const std::string &text, int32_t &r_value);

// A "#define name value" line: the kind of its name's suffix (1 _width,
// 2 _height, 3 _x_hot, 4 _y_hot, 5 _format, 6 _ncolors, 7 _chars_per_pixel,
// 0 none) and the name without it; false when the line is malformed.
struct KrImageDefine {
  uint32_t kind;
  std::string base;
  int32_t value;
};
bool KrImageParseDefine(const std::string &line, KrImageDefine &r_define);
