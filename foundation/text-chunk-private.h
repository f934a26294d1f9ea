// The text chunk iterators the factory makes beside the delimited one.
#pragma once

#include "foundation/text-chunk.h"

// Words: runs of non-white space, or quoted runs that may hold white space.
class KrWordChunkIterator : public KrTextChunkIterator {
 public:
  KrWordChunkIterator(__KrString *string, const KrRange *range, __KrString *line_delimiter);
  ~KrWordChunkIterator() override;

  bool next() override;

 private:
  __KrString *m_line_delimiter;
};

// Grapheme clusters.
class KrCharChunkIterator : public KrTextChunkIterator {
 public:
  KrCharChunkIterator(__KrString *string, const KrRange *range);

  bool next() override;
};

class KrCodepointChunkIterator : public KrTextChunkIterator {
 public:
  KrCodepointChunkIterator(__KrString *string, const KrRange *range);

  bool next() override;
};

// Code units, answering offsets and membership by searching.
class KrCodeunitChunkIterator : public KrTextChunkIterator {
 public:
  KrCodeunitChunkIterator(__KrString *string, const KrRange *range);

  bool next() override;
  uint32_t chunkOffset(__KrString *needle, int32_t skip, const uint32_t *limit, bool whole_matches) override;
  uint32_t countChunks() override;
  bool isAmongTheChunks(__KrString *needle) override;

 private:
  bool findUnit(uint32_t from, __KrString *needle, uint32_t &r_index) const;
};

// Sentences and true words: ranges found by the default locale's break
// iterator when the walker is made.
class KrBreakChunkIterator : public KrTextChunkIterator {
 public:
  KrBreakChunkIterator(__KrString *string, const KrRange *range, KrTextChunkType kind);
  ~KrBreakChunkIterator() override;

  // Finds the ranges; false, with an error pending, when it cannot.
  bool findRanges();
  bool next() override;

 private:
  KrRange *m_ranges = nullptr;
  uint32_t m_count = 0;
  uint32_t m_next = 0;
};
