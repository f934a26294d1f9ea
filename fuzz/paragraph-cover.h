// The check fuzz targets make of every paragraph a reader builds: its blocks
// cover its text exactly, in order, and belong to it.
#pragma once

#include "engine/objects/block.h"
#include "engine/objects/paragraph.h"

inline void KrFuzzCheckCover(KrParagraph &paragraph) {
  int32_t at = 0;
  KrBlock *first = paragraph.getBlocks();
  KrBlock *block = first;
  do {
    if (block->getStart() != at || block->getSize() < 0 || block->getParagraph() != &paragraph) __builtin_trap();
    at = block->getEnd();
    block = block->next();
  } while (block != first);
  if (at != paragraph.getLength()) __builtin_trap();
}
