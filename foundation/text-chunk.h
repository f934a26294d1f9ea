// Text chunks: one-based chunk numbers (negative ones counting from the end)
// resolved into zero-based runs, and the iterators that walk a string chunk
// by chunk for lines, items, words, characters and the rest, answering which
// chunk holds a string, how many chunks there are and whether a string is
// one of them.
#pragma once

#include "foundation/string.h"

// The foundation's chunk kinds. Tokens are the script engine's: it walks
// them with an iterator of its own built on KrTextChunkIterator.
enum KrTextChunkType : uint32_t {
  kKrTextChunkTypeLine = 0,
  kKrTextChunkTypeParagraph = 1,
  kKrTextChunkTypeSentence = 2,
  kKrTextChunkTypeItem = 3,
  kKrTextChunkTypeTrueword = 4,
  kKrTextChunkTypeWord = 5,
  kKrTextChunkTypeToken = 6,
  kKrTextChunkTypeChar = 7,
  kKrTextChunkTypeCodepoint = 8,
  kKrTextChunkTypeCodeunit = 9,
};

// A length that runs to the end of the value.
constexpr uint32_t kKrChunkRangeToEnd = 0xFFFFFFFFu;

// The number of chunks of the value behind context, or of the range of it
// when range is given; answers above 2147483647 count as 2147483647.
using KrChunkCountCallback = uint32_t (*)(void *context, const KrRange *range);

// Chunk numbers first to last (or one index) become a zero-based start and a
// count; the count callback is asked at most once, and only when a number is
// negative or strict mode checks the bounds. Strict mode fails (no error
// pending) when the run lies outside the chunks: it may start just before
// the first chunk only when allow_before_start is set, and just past the
// last only when allow_at_end is set, and it may not be empty. Otherwise a
// run before the start is cut there and an empty or reversed one has
// count 0.
[[nodiscard]] bool KrChunkResolveRange(bool strict, bool allow_before_start, bool allow_at_end, int32_t first,
                                       int32_t last, KrChunkCountCallback count_chunks, void *context,
                                       const KrRange *range, uint32_t &r_start, uint32_t &r_count);
[[nodiscard]] bool KrChunkResolveIndex(bool strict, bool allow_before_start, bool allow_at_end, int32_t index,
                                       KrChunkCountCallback count_chunks, void *context, const KrRange *range,
                                       uint32_t &r_start, uint32_t &r_count);

// Count callbacks over a data value (bytes), a string (code units or
// grapheme clusters) and a proper list (elements), each passed as context.
uint32_t KrChunkCountBytes(void *data, const KrRange *range);
uint32_t KrChunkCountCodeunits(void *string, const KrRange *range);
uint32_t KrChunkCountChars(void *string, const KrRange *range);
uint32_t KrChunkCountElements(void *list, const KrRange *range);

// The resolvers with those counts built in.
[[nodiscard]] bool KrChunkResolveByteRange(bool strict, bool allow_before_start, bool allow_at_end, int32_t first,
                                           int32_t last, __KrData *data, const KrRange *range, uint32_t &r_start,
                                           uint32_t &r_count);
[[nodiscard]] bool KrChunkResolveByteIndex(bool strict, bool allow_before_start, bool allow_at_end, int32_t index,
                                           __KrData *data, const KrRange *range, uint32_t &r_start, uint32_t &r_count);
[[nodiscard]] bool KrChunkResolveCodeunitRange(bool strict, bool allow_before_start, bool allow_at_end, int32_t first,
                                               int32_t last, __KrString *string, const KrRange *range,
                                               uint32_t &r_start, uint32_t &r_count);
[[nodiscard]] bool KrChunkResolveCodeunitIndex(bool strict, bool allow_before_start, bool allow_at_end, int32_t index,
                                               __KrString *string, const KrRange *range, uint32_t &r_start,
                                               uint32_t &r_count);
[[nodiscard]] bool KrChunkResolveCharRange(bool strict, bool allow_before_start, bool allow_at_end, int32_t first,
                                           int32_t last, __KrString *string, const KrRange *range, uint32_t &r_start,
                                           uint32_t &r_count);
[[nodiscard]] bool KrChunkResolveCharIndex(bool strict, bool allow_before_start, bool allow_at_end, int32_t index,
                                           __KrString *string, const KrRange *range, uint32_t &r_start,
                                           uint32_t &r_count);
[[nodiscard]] bool KrChunkResolveElementRange(bool strict, bool allow_before_start, bool allow_at_end, int32_t first,
                                              int32_t last, __KrProperList *list, const KrRange *range,
                                              uint32_t &r_start, uint32_t &r_count);
[[nodiscard]] bool KrChunkResolveElementIndex(bool strict, bool allow_before_start, bool allow_at_end, int32_t index,
                                              __KrProperList *list, const KrRange *range, uint32_t &r_start,
                                              uint32_t &r_count);

// A walker over the chunks of a string or of a range of it, made for one
// question and deleted after it; it only moves forward. The current chunk
// starts as the empty chunk at the start; the last-chunk flag is set once
// the current chunk reaches the end (and from the start when there is
// nothing to walk). Allocated through the foundation's allocator: new
// answers null, with the out-of-memory error pending, when memory runs out.
class KrTextChunkIterator {
 public:
  KrTextChunkIterator(__KrString *string, KrTextChunkType kind);
  // A length of kKrChunkRangeToEnd, like any range running past the end,
  // stops at the end of the string.
  KrTextChunkIterator(__KrString *string, KrRange range, KrTextChunkType kind);
  KrTextChunkIterator(const KrTextChunkIterator &) = delete;
  KrTextChunkIterator &operator=(const KrTextChunkIterator &) = delete;
  virtual ~KrTextChunkIterator();

  // Moves to the following chunk; false when there is none (the current
  // chunk is then unspecified).
  virtual bool next() = 0;
  // The number of the first chunk holding the needle (equal to it with
  // whole_matches), counted from 1 at the chunk reached after skip + 1
  // moves (none for a skip of -1); 0 when none does within the limit.
  virtual uint32_t chunkOffset(__KrString *needle, int32_t skip, const uint32_t *limit, bool whole_matches);
  // The number of chunks after the current one.
  virtual uint32_t countChunks();
  // Whether the needle equals one of the chunks still to come.
  virtual bool isAmongTheChunks(__KrString *needle);

  static void *operator new(size_t size) noexcept;
  static void operator delete(void *block);

  __KrString *getText() const { return m_text; }
  KrRange getChunk() const { return m_chunk; }
  bool isLastChunk() const { return m_is_last; }
  uint32_t getEndOffset() const { return m_end; }
  KrTextChunkType getKind() const { return m_kind; }
  KrStringOptions getOptions() const { return m_options; }
  // Takes effect at the next move, as a loop over the chunks expects.
  void setOptions(KrStringOptions options) { m_options = options; }

 protected:
  // The whole string without a range, else the range.
  KrTextChunkIterator(__KrString *string, const KrRange *range, KrTextChunkType kind);

  // The start of the chunk the next move reaches.
  uint32_t nextStart() const { return m_chunk.offset + m_chunk.length; }
  // Makes [start, finish) the current chunk, clipped to the end.
  void setChunk(uint32_t start, uint32_t finish);

  __KrString *m_text;
  KrRange m_chunk;
  bool m_is_last;
  uint32_t m_end;
  KrStringOptions m_options = kKrStringOptionCompareCaselessNonliteral;
  KrTextChunkType m_kind;
};

// Lines, paragraphs and items: the runs between delimiters.
class KrDelimitedChunkIterator : public KrTextChunkIterator {
 public:
  KrDelimitedChunkIterator(__KrString *string, const KrRange *range, KrTextChunkType kind, __KrString *delimiter);
  ~KrDelimitedChunkIterator() override;

  bool next() override;
  uint32_t chunkOffset(__KrString *needle, int32_t skip, const uint32_t *limit, bool whole_matches) override;
  bool isAmongTheChunks(__KrString *needle) override;

  __KrString *getDelimiter() const { return m_delimiter; }
  // Takes effect at the next move.
  void setDelimiter(__KrString *delimiter);

 private:
  uint32_t restStart() const;

  __KrString *m_delimiter;
  uint32_t m_delimiter_length = 0;
  bool m_is_first = true;
};

// The iterator for the kind, or null for tokens, kinds above 9 and when
// memory runs out (the out-of-memory error is then pending). Chars of a
// string whose units are each a cluster, and code points of a string without
// surrogate pairs, are walked as code units; paragraphs are delimited by
// line feeds.
KrTextChunkIterator *KrTextChunkIteratorCreate(__KrString *string, const KrRange *range, KrTextChunkType kind,
                                               __KrString *line_delimiter, __KrString *item_delimiter,
                                               KrStringOptions options);
// The kind the factory walks for the string.
KrTextChunkType KrTextChunkIteratorSelect(__KrString *string, KrTextChunkType kind);
// Code units for a width of 0, code points for 1, chars for anything else.
KrTextChunkType KrTextChunkTypeForCodeUnitWidth(uint32_t width);

// Passes one word of the string from x_index: a word that starts with a
// double quote runs to just after the closing one, or to just after the
// delimiter when that comes first, or to the end; any other word runs to the
// next white space. With skip_white_space the white space after it is passed
// too.
void KrStringSkipWord(__KrString *string, __KrString *delimiter, KrStringOptions options, bool skip_white_space,
                      uint32_t &x_index);
