// The core of chunk marking: the run of count chunks after skip inside a
// window of a text, for every text chunk type. Lines, items and paragraphs
// step from separator to separator between the window's start and its
// limit, never beyond; words follow the word rule of the foundation; tokens
// are read by the script reader; sentences, true words, chars and code
// points map chunk numbers onto code units over the window's text, which is
// the value itself when the window covers all of it.
#include <algorithm>

#include "engine/runtime/engine-globals.h"
#include "engine/script/chunk-extents-private.h"
#include "engine/script/chunk.h"
#include "engine/script/error-list.h"
#include "foundation/string-index.h"

namespace {

constexpr char16_t kParagraphSeparator = 0x2029;

// What the type markers work on and answer.
struct Extent {
  __KrString *text;
  uint32_t window;  // the window's start
  uint32_t limit;   // its end, at most the text's length
  uint32_t skip;
  uint32_t count;
  bool whole;  // whole and not further: take a delimiter in
  uint32_t start = 0;
  uint32_t finish = 0;
  uint32_t missing = 0;
};

// A separator found at offset, length units long.
struct Separator {
  uint32_t offset;
  uint32_t length;
};

// Lines, items and paragraphs. `skipping` finds the separators passed to
// reach the first chunk, `ending` the one that ends a chunk, each in [from,
// limit).
template <typename Skipping, typename Ending>
void MarkSeparated(Extent &x_extent, Skipping skipping, Ending ending) {
  uint32_t pos = x_extent.window;
  uint32_t before = 0;  // the length of the separator before the run
  uint32_t passed = 0;
  Separator found;
  for (; passed < x_extent.skip && pos < x_extent.limit && skipping(pos, found); ++passed) {
    pos = found.offset + found.length;
    before = found.length;
  }
  if (passed < x_extent.skip) {
    x_extent.missing = x_extent.skip - passed;
    pos = x_extent.limit;
  }
  x_extent.start = pos;
  x_extent.finish = pos;
  if (x_extent.count == 0) return;
  uint32_t after = 0;  // the length of the separator that ends the run
  x_extent.finish = x_extent.limit;
  for (uint32_t ended = 0; pos < x_extent.limit && ending(pos, found);) {
    if (++ended == x_extent.count) {
      x_extent.finish = found.offset;
      after = found.length;
      break;
    }
    pos = found.offset + found.length;
  }
  if (!x_extent.whole) return;
  // A run that reaches the end of the window goes with the separator before
  // it; any other with the one after it.
  if (x_extent.finish >= x_extent.limit) {
    if (x_extent.start > x_extent.window && x_extent.missing == 0) x_extent.start -= before;
  } else {
    x_extent.finish += after;
  }
}

void MarkDelimited(Extent &x_extent, __KrString *delimiter, KrStringOptions options) {
  // The match may be longer or shorter than the delimiter under caseless
  // comparison: its own length is what is stepped over.
  auto find = [&](uint32_t from, Separator &r_found) {
    KrRange match;
    if (!KrStringFind(x_extent.text, {from, x_extent.limit - from}, delimiter, options, match)) return false;
    r_found = {match.offset, match.length};
    return true;
  };
  MarkSeparated(x_extent, find, find);
}

// Paragraphs are counted by line feeds alone but end at a line feed or a
// paragraph separator, whichever comes first.
void MarkParagraphs(Extent &x_extent) {
  auto line_feed = [&](uint32_t from, uint32_t to, uint32_t &r_index) {
    return KrStringFirstIndexOfCharInRange(x_extent.text, u'\n', {from, to - from}, kKrStringOptionCompareExact,
                                           r_index);
  };
  auto skipping = [&](uint32_t from, Separator &r_found) {
    uint32_t index;
    if (!line_feed(from, x_extent.limit, index)) return false;
    r_found = {index, 1};
    return true;
  };
  auto ending = [&](uint32_t from, Separator &r_found) {
    uint32_t index;
    uint32_t to = line_feed(from, x_extent.limit, index) ? index : x_extent.limit;
    uint32_t separator;
    if (KrStringFirstIndexOfCharInRange(x_extent.text, kParagraphSeparator, {from, to - from},
                                        kKrStringOptionCompareExact, separator))
      to = separator;
    if (to == x_extent.limit) return false;
    r_found = {to, 1};
    return true;
  };
  MarkSeparated(x_extent, skipping, ending);
}

bool IsWhiteSpaceBefore(__KrString *text, uint32_t index) {
  return KrUnicodeIsWhitespace(KrStringGetCharAtIndex(text, index - 1));
}

bool IsWhiteSpaceAt(__KrString *text, uint32_t index) {
  return KrUnicodeIsWhitespace(KrStringGetCodepointAtIndex(text, index));
}

void MarkWords(Extent &x_extent, __KrString *line_delimiter, KrStringOptions options) {
  __KrString *text = x_extent.text;
  const uint32_t length = KrStringGetLength(text);
  uint32_t pos = x_extent.window;
  // Past the limit this only looks at white space, which changes nothing.
  while (pos < length && IsWhiteSpaceAt(text, pos)) ++pos;
  for (uint32_t i = 0; i < x_extent.skip && pos < x_extent.limit; ++i)
    KrStringSkipWord(text, line_delimiter, options, true, pos);
  x_extent.start = std::min(pos, x_extent.limit);
  for (uint32_t i = 0; i < x_extent.count && pos < x_extent.limit; ++i)
    KrStringSkipWord(text, line_delimiter, options, i + 1 < x_extent.count, pos);
  x_extent.finish = std::min(pos, x_extent.limit);
  if (x_extent.whole) {
    // The white space after the words goes with them, or, at the end of the
    // window, the white space before them.
    while (x_extent.finish < x_extent.limit && IsWhiteSpaceAt(text, x_extent.finish)) ++x_extent.finish;
    if (x_extent.finish == x_extent.limit) {
      while (x_extent.start > x_extent.window && IsWhiteSpaceBefore(text, x_extent.start)) --x_extent.start;
    }
  } else {
    // A quoted word cut short by a line delimiter keeps that delimiter out.
    while (x_extent.finish > x_extent.start && IsWhiteSpaceBefore(text, x_extent.finish)) --x_extent.finish;
  }
}

// The window's text: the value itself when the window is all of it.
bool WindowText(const Extent &extent, __KrString *&r_text) {
  if (extent.window == 0 && extent.limit == KrStringGetLength(extent.text)) {
    r_text = KrValueRetain(extent.text);
    return true;
  }
  return KrStringCopySubstring(extent.text, {extent.window, extent.limit - extent.window}, r_text);
}

// The tokens, read by a reader over the window's text alone. The current
// token after the end of the text or a reader error is the empty one at the
// window's end.
bool MarkTokens(Extent &x_extent) {
  KrAutoValue<__KrString> window;
  if (!WindowText(x_extent, window.out())) return false;
  KrScriptPoint reader;
  if (!reader.initWithText(window.get())) return false;
  const uint32_t end = x_extent.limit - x_extent.window;
  KrRange token = {0, 0};
  bool reading = true;
  auto read = [&]() {
    if (!reading) return;
    KrCharClass token_class;
    ++KrErrorLock;
    reading = reader.nextAcrossLines(token_class) == kKrParseStatusNormal;
    --KrErrorLock;
    token = reading ? KrRange{reader.getTokenStart(), reader.getTokenLength()} : KrRange{end, 0};
  };
  read();
  for (uint32_t i = 0; i < x_extent.skip && reading; ++i) read();
  x_extent.start = x_extent.window + token.offset;
  for (uint32_t i = 1; i < x_extent.count && reading; ++i) read();
  x_extent.finish = x_extent.window + token.offset + token.length;
  return true;
}

// Sentences, true words, chars and code points: chunk numbers mapped onto
// code units of the window's text.
bool MarkMapped(Extent &x_extent, KrChunkType type) {
  KrAutoValue<__KrString> window;
  if (!WindowText(x_extent, window.out())) return false;
  KrLocale *locale = KrBasicLocale != nullptr ? KrBasicLocale : kKrDefaultLocale;
  const KrRange chunks = {x_extent.skip, x_extent.count};
  KrRange units;
  bool mapped;
  switch (type) {
    case kKrChunkSentence:
      mapped = KrStringMapSentenceIndices(window.get(), locale, chunks, units);
      break;
    case kKrChunkTrueWord:
      mapped = KrStringMapTrueWordIndices(window.get(), locale, chunks, units);
      break;
    case kKrChunkChar:
      mapped = KrStringMapIndices(window.get(), kKrCharChunkTypeGrapheme, chunks, units);
      break;
    default:
      mapped = KrStringMapIndices(window.get(), kKrCharChunkTypeCodepoint, chunks, units);
      break;
  }
  if (!mapped) return false;
  x_extent.start = x_extent.window + units.offset;
  x_extent.finish = x_extent.start + units.length;
  return true;
}

// Code units are their own offsets.
void MarkUnits(Extent &x_extent) {
  const uint64_t start = uint64_t{x_extent.window} + x_extent.skip;
  x_extent.start = uint32_t(std::min<uint64_t>(start, x_extent.limit));
  x_extent.finish = uint32_t(std::min<uint64_t>(start + x_extent.count, x_extent.limit));
}

bool MarkByType(KrExecContext &context, KrChunkType type, Extent &x_extent) {
  switch (type) {
    case kKrChunkLine:
      MarkDelimited(x_extent, context.getLineDelimiter(), context.getStringOptions());
      return true;
    case kKrChunkItem:
      MarkDelimited(x_extent, context.getItemDelimiter(), context.getStringOptions());
      return true;
    case kKrChunkParagraph:
      MarkParagraphs(x_extent);
      return true;
    case kKrChunkWord:
      MarkWords(x_extent, context.getLineDelimiter(), context.getStringOptions());
      return true;
    case kKrChunkToken:
      return MarkTokens(x_extent);
    case kKrChunkSentence:
    case kKrChunkTrueWord:
    case kKrChunkChar:
    case kKrChunkCodepoint:
      return MarkMapped(x_extent, type);
    default:
      MarkUnits(x_extent);
      return true;
  }
}

}  // namespace

bool KrStringsMarkTextRun(KrExecContext &context, __KrString *text, KrRange window, KrChunkType type, uint32_t skip,
                          uint32_t count, bool whole, bool further, uint32_t &r_start, uint32_t &r_finish,
                          uint32_t &r_missing) {
  const uint64_t end = uint64_t{window.offset} + window.length;
  Extent extent = {text, window.offset, uint32_t(std::min<uint64_t>(KrStringGetLength(text), end)), skip, count,
                   whole && !further};
  r_missing = 0;
  if (extent.limit == 0) {
    r_start = r_finish = 0;
    r_missing = skip;
    return true;
  }
  if (!MarkByType(context, type, extent)) {
    context.setStatus(kKrExecStatusError);
    return false;
  }
  r_start = std::min(extent.start, extent.limit);
  r_finish = std::min(extent.finish, extent.limit);
  r_missing = extent.missing;
  return true;
}

bool KrStringsMarkTextChunk(KrExecContext &context, __KrString *text, KrRange window, KrChunkType type, uint32_t skip,
                            uint32_t count, bool whole, bool further, uint32_t &r_start, uint32_t &r_finish,
                            uint32_t &r_missing) {
  if (count == 0 && type != kKrChunkWord && type != kKrChunkChar) {
    // No chunks: the empty run at the window's start, so that a put into
    // an empty range of an inner chunk stays inside the outer one.
    const uint32_t length = KrStringGetLength(text);
    r_start = r_finish = std::min(window.offset, length);
    r_missing = 0;
    return true;
  }
  return KrStringsMarkTextRun(context, text, window, type, skip, count, whole, further, r_start, r_finish, r_missing);
}
