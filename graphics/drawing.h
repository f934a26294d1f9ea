// The binary drawing format: a compact vector drawing of a header, an array of
// single-precision scalars and a stream of opcodes that set fill and stroke
// attributes, add shapes and build paths. The library only reads and plays it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/context.h"

// Why reading or playing a drawing stopped; 0 while it plays and after opcode 0.
enum KrGDrawingStatus : int32_t {
  kKrGDrawingStatusNone = 0,
  kKrGDrawingStatusMalformed = 1,
  kKrGDrawingStatusBadMagic = 2,
  kKrGDrawingStatusBadVersion = 3,
  kKrGDrawingStatusNegativeWidth = 4,
  kKrGDrawingStatusNegativeHeight = 5,
  kKrGDrawingStatusScalarsExhausted = 6,
  kKrGDrawingStatusOpcodesExhausted = 7,
  kKrGDrawingStatusBadOpcode = 8,
  kKrGDrawingStatusBadPathOpcode = 9,
  kKrGDrawingStatusBadPaintKind = 10,
  kKrGDrawingStatusBadTransformMarker = 11,
  kKrGDrawingStatusBadFillRule = 12,
  kKrGDrawingStatusBadJoin = 13,
  kKrGDrawingStatusBadCap = 14,
  kKrGDrawingStatusBadSpread = 15,
  kKrGDrawingStatusOddPointCount = 16,
};

// What the header says, pointing into the caller's bytes: nothing is copied.
// The scalars are little-endian and need not be aligned.
struct KrGDrawingReader {
  int32_t status;
  uint32_t opcode_position;
  uint32_t scalar_position;
  const uint8_t *opcodes;
  uint32_t opcode_count;
  const uint8_t *scalars;
  uint32_t scalar_count;
  float width, height;
};

KrGDrawingReader KrGDrawingReadHeader(const void *bytes, size_t length);

// Plays the drawing into the context, mapping the source rectangle of the
// drawing onto the destination; paint kind 5 takes the caller's paint (or
// none). A bad drawing draws what came before its fault and reports nothing.
void KrGDrawingRender(KrGContext *context, const void *bytes, size_t length, KrGRectangle source,
                      KrGRectangle destination, KrGPaint *paint);
// As KrGDrawingRender, answering the status that ended reading or playing.
int32_t KrGDrawingRenderWithStatus(KrGContext *context, const void *bytes, size_t length, KrGRectangle source,
                                   KrGRectangle destination, KrGPaint *paint);
