// Filter chains: readers that walk native or UTF-16 text forwards or backwards
// as a stream of code points, and filters over them that fold case and
// normalise, so that comparison, search and hashing see text as their options
// ask without copying it.
#pragma once

#include <new>

#include "foundation/string.h"

// A link of a chain. Each filter reads from its source and is read by its
// reader; a reader of text has no source. Walking protocol: test hasData, read
// getNextCodepoint, then advanceCursor (a reader steps over a surrogate pair
// whole only after it has been read). Positions count code units of the text
// from its start in the reading direction (from its end when reversed).
// Filters are made with new (std::nothrow), which answers null with the
// out-of-memory error pending; deleting any filter deletes its whole chain.
class KrTextFilter {
 public:
  KrTextFilter(const KrTextFilter &) = delete;
  KrTextFilter &operator=(const KrTextFilter &) = delete;

  // The current code point, without moving.
  virtual uint32_t getNextCodepoint() = 0;
  // Moves past the current code point; true when data is left.
  virtual bool advanceCursor() = 0;
  virtual bool hasData() = 0;
  // Remembers the current position.
  virtual void markText();
  // The remembered position plus one (0 before any mark): after a mark, less
  // one it is the unit offset of the code point just read.
  virtual uint32_t getMarkedLength();
  virtual ~KrTextFilter();
  // This filter becomes the source of other.
  virtual void placeBefore(KrTextFilter *other);
  // Other becomes the source of this filter; false for readers.
  virtual bool placeAfter(KrTextFilter *other);

  static void *operator new(size_t size, const std::nothrow_t &) noexcept;
  static void *operator new(size_t size) = delete;
  static void operator delete(void *block);

 protected:
  KrTextFilter() = default;

  KrTextFilter *m_source = nullptr;
  KrTextFilter *m_reader = nullptr;
};

// What both readers of text share: a cursor of units passed, from the start
// or, reversed, from the end, and the mark.
class KrTextReader : public KrTextFilter {
 public:
  bool hasData() override;
  void markText() override;
  uint32_t getMarkedLength() override;
  bool placeAfter(KrTextFilter *other) override;

 protected:
  KrTextReader(uint32_t count, bool reverse);

  uint32_t m_count;
  bool m_reverse;
  uint32_t m_cursor = 0;
  // All ones before the first mark, so that the marked length is 0.
  uint32_t m_mark = UINT32_MAX;
};

// UTF-16 units; answers 0xFFFF past the end.
class KrUtf16Reader final : public KrTextReader {
 public:
  KrUtf16Reader(const char16_t *units, uint32_t count, bool reverse);
  uint32_t getNextCodepoint() override;
  bool advanceCursor() override;

 private:
  const char16_t *m_units;
  bool m_pair = false;
};

// Native (Windows-1252) bytes as their code points; answers 0 past the end.
class KrNativeReader final : public KrTextReader {
 public:
  KrNativeReader(const char *bytes, uint32_t count, bool reverse);
  uint32_t getNextCodepoint() override;
  bool advanceCursor() override;

 private:
  const char *m_bytes;
};

// The simple case folding of each code point of its source.
class KrCaseFoldFilter final : public KrTextFilter {
 public:
  uint32_t getNextCodepoint() override;
  bool advanceCursor() override;
  bool hasData() override;
};

// Its source's text in NFC, one grapheme cluster (a code point and the
// following ones that are neither Grapheme_Base nor White_Space, at most
// kClusterUnits units) at a time. Positions are those of the source at each
// cluster's start, plus the normalised units of the cluster read before.
class KrNormalizeFilter final : public KrTextFilter {
 public:
  static constexpr uint32_t kClusterUnits = 256;

  explicit KrNormalizeFilter(bool reverse);
  uint32_t getNextCodepoint() override;
  bool advanceCursor() override;
  bool hasData() override;
  void markText() override;
  uint32_t getMarkedLength() override;

 private:
  void readCluster();

  bool m_reverse;
  bool m_pair = false;
  // Normalised units of the current cluster and how many of them are read.
  uint32_t m_count = 0;
  uint32_t m_index = 0;
  // The source's marked length at the cluster's start.
  uint32_t m_start = 0;
  uint32_t m_marked = 0;
  // NFC can make a cluster at most three times longer.
  char16_t m_buffer[3 * kClusterUnits];
};

// A new chain over the text (count units for UTF-16, kKrStringEncodingUTF16;
// count bytes of native text for any other encoding): its reader, a case fold
// when the options are caseless, and a normaliser over UTF-16 text when they
// are non-literal. r_filter is the last filter; deleting it deletes the chain.
// Fails with the out-of-memory error pending.
[[nodiscard]] bool KrTextFilterCreate(const void *text, uint32_t count, KrStringEncoding encoding,
                                      KrStringOptions options, bool reverse, KrTextFilter *&r_filter);
// A forward chain over the string's storage, native or UTF-16.
[[nodiscard]] bool KrTextFilterCreateForString(__KrString *string, KrStringOptions options, KrTextFilter *&r_filter);
// A forward chain over the data's bytes, as UTF-16 units for that encoding.
[[nodiscard]] bool KrTextFilterCreateForData(__KrData *data, KrStringEncoding encoding, KrStringOptions options,
                                             KrTextFilter *&r_filter);
