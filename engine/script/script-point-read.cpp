// Reading tokens: blanks, comments and continuations skipped, one token taken
// by its first character's class, statements ended, and tokens stepped back
// over. Line ends are consumed only between statements, inside block
// comments, after continuations and in the text outside tags.
#include <emmintrin.h>

#include <string>

#include "engine/script/error-list.h"
#include "engine/script/parse-errors.h"
#include "engine/script/script-point.h"
#include "foundation/unicode.h"

namespace {

struct OpeningTag {
  const char16_t *text;
  uint32_t length;
};

// After "<?", the lower-case words that open a tag of script.
constexpr OpeningTag kOpeningTags[] = {{u"<?qiv", 5}, {u"<?bx", 4}, {u"<?brindlex", 10}};

// Readers may run before the engine has made its error lists.
void RecordError(uint16_t code, const KrScriptPoint &reader) {
  if (KrParseErrors != nullptr) KrParseErrors->addAtScriptPoint(code, reader);
}

bool IsHexLetterOrX(uint32_t codepoint) {
  const uint32_t lower = codepoint | 0x20;
  return codepoint < 0x80 && ((lower >= 'a' && lower <= 'f') || lower == 'x');
}

// The units that end a line, a comment or a quoted string's run: line ends
// and the zero unit after the text.
bool IsLineEndOrZero(char16_t unit) { return unit == '\n' || unit == '\r' || unit == 0; }

// The units of a block of 16 that are a space or tab, and those that are an
// ASCII letter or digit, one bit each (bit n for unit n).
struct BlockMasks {
  uint32_t blanks;
  uint32_t alphanumerics;
};

// SSE2 compares are signed, so a range check moves the range's start to the
// least signed value: the units inside it are then the ones below its end.
__m128i InRange(__m128i units, char16_t first, char16_t last) {
  const __m128i moved = _mm_add_epi16(units, _mm_set1_epi16(short(0x8000 - first)));
  return _mm_cmplt_epi16(moved, _mm_set1_epi16(short(0x8000 + last - first + 1)));
}

__m128i BlanksOf(__m128i units) {
  return _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(' ')), _mm_cmpeq_epi16(units, _mm_set1_epi16('\t')));
}

// Upper and lower case letters differ by the bit 0x20 alone.
__m128i AlphanumericsOf(__m128i units) {
  return _mm_or_si128(InRange(_mm_or_si128(units, _mm_set1_epi16(0x20)), 'a', 'z'), InRange(units, '0', '9'));
}

BlockMasks MasksOfBlock(const char16_t *units) {
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + 8));
  return {uint32_t(_mm_movemask_epi8(_mm_packs_epi16(BlanksOf(low), BlanksOf(high)))),
          uint32_t(_mm_movemask_epi8(_mm_packs_epi16(AlphanumericsOf(low), AlphanumericsOf(high))))};
}

// The index of the first unit of a block at or after `from` whose bit is
// clear; 16 when there is none.
uint32_t FirstClear(uint32_t mask, uint32_t from) {
  return uint32_t(__builtin_ctz((~mask | 1u << 16) >> from << from));
}

}  // namespace

bool KrScriptPoint::isTagEnd() const { return m_codepoint == '?' && peek() == '>'; }

bool KrScriptPoint::matchesAt(const char16_t *text, uint32_t length) const {
  return m_length - m_position >= length && std::char_traits<char16_t>::compare(m_units + m_position, text, length) == 0;
}

void KrScriptPoint::stepOverLineEnd() {
  if (m_codepoint == '\r') {
    advance(1);
    if (m_codepoint == '\n') advance(1);
  } else {
    advance(1);
  }
  countLine();
}

void KrScriptPoint::stepOverTagEnd() {
  advance(2);
  if (m_codepoint == '\n') {
    advance(1);
    if (m_codepoint == '\r') advance(1);
    countLine();
  } else {
    addColumns(2);
  }
}

bool KrScriptPoint::scanToTag() {
  const uint32_t scan_start = m_position;
  bool in_comment = false;
  uint32_t tag_length = 0;
  while (m_position < m_length) {
    if (in_comment) {
      if (matchesAt(u"-->", 3)) {
        advance(3);
        addColumns(3);
        in_comment = false;
        continue;
      }
    } else if (matchesAt(u"<!--", 4)) {
      advance(4);
      addColumns(4);
      in_comment = true;
      continue;
    } else if (matchesAt(u"<?", 2)) {
      for (const OpeningTag &tag : kOpeningTags) {
        if (matchesAt(tag.text, tag.length)) tag_length = tag.length;
      }
      if (tag_length != 0) break;
    }
    if (classOf(m_codepoint) == kKrCharClassLineEnd) {
      stepOverLineEnd();
    } else {
      addColumns(m_width);
      advance(1);
    }
  }
  const bool found_text = m_position != scan_start;
  if (found_text) {
    m_previous_token_begin = m_token_begin;
    m_token_begin = scan_start;
    m_token_start = scan_start;
    m_token_length = m_position - scan_start;
  }
  advance(tag_length);
  addColumns(tag_length);
  return found_text;
}

// Each code point adds its width to the column, so a run adds its units,
// surrogate pairs included.
KrParseStatus KrScriptPoint::skipToLineEnd() {
  addColumns(takeRun([](char16_t unit) { return !IsLineEndOrZero(unit); }));
  return m_position < m_length ? kKrParseStatusEndOfLine : kKrParseStatusEndOfText;
}

KrParseStatus KrScriptPoint::skipBlockComment() {
  const uint32_t start = m_position;
  const int16_t line = m_line;
  const uint16_t column = m_column;
  advance(2);
  addColumns(2);
  while (m_position < m_length) {
    // Every unit but a star and a line end adds one to the column.
    addColumns(takeRun([](char16_t unit) { return unit != '*' && !IsLineEndOrZero(unit); }));
    if (m_position >= m_length) break;
    if (m_codepoint == '*' && peek() == '/') {
      advance(2);
      addColumns(2);
      return kKrParseStatusNormal;
    }
    if (classOf(m_codepoint) == kKrCharClassLineEnd) {
      stepOverLineEnd();
    } else {
      addColumns(m_width);
      advance(1);
    }
  }
  setPosition(start);
  m_line = line;
  m_column = column;
  return kKrParseStatusError;
}

// The classes that may end a statement or start something skipped; a token
// of any other class starts at once.
constexpr uint32_t kSkippingClasses =
    1u << kKrCharClassEndOfText | 1u << kKrCharClassLineEnd | 1u << kKrCharClassBlank | 1u << kKrCharClassComment |
    1u << kKrCharClassOperator | 1u << kKrCharClassMinus | 1u << kKrCharClassSeparator |
    1u << kKrCharClassContinuation | 1u << kKrCharClassQuestion;

KrParseStatus KrScriptPoint::skipSpace() {
  for (;;) {
    KrCharClass char_class = classOf(m_codepoint);
    // Blanks between tokens come first and in runs.
    if (char_class == kKrCharClassBlank) {
      skipBlanks();
      char_class = classOf(m_codepoint);
    }
    if ((kSkippingClasses >> char_class & 1) == 0) return kKrParseStatusNormal;
    switch (char_class) {
      case kKrCharClassEndOfText:
        return kKrParseStatusEndOfText;
      case kKrCharClassLineEnd:
      case kKrCharClassSeparator:
        return kKrParseStatusEndOfLine;
      case kKrCharClassComment:
        return skipToLineEnd();
      case kKrCharClassMinus:
        return peek() == '-' ? skipToLineEnd() : kKrParseStatusNormal;
      case kKrCharClassOperator:
        if (m_codepoint == '/' && peek() == '/') return skipToLineEnd();
        if (m_codepoint == '/' && peek() == '*') {
          if (skipBlockComment() == kKrParseStatusError) return kKrParseStatusError;
          break;
        }
        return kKrParseStatusNormal;
      case kKrCharClassContinuation:
        // The rest of the line is ignored and the statement goes on below.
        if (skipToLineEnd() == kKrParseStatusEndOfText) return kKrParseStatusEndOfText;
        stepOverLineEnd();
        break;
      case kKrCharClassQuestion:
        return m_inside_tag && peek() == '>' ? kKrParseStatusEndOfLine : kKrParseStatusNormal;
      default:
        return kKrParseStatusNormal;
    }
  }
}

KrParseStatus KrScriptPoint::readQuoted() {
  // Without escapes only a quote, a line end or the end stops the string.
  if (!m_escapes) takeRun([](char16_t unit) { return unit != '"' && !IsLineEndOrZero(unit); });
  while (m_codepoint != '"') {
    const KrCharClass char_class = classOf(m_codepoint);
    if (char_class == kKrCharClassLineEnd || m_position >= m_length) {
      // The hint shows the string as far as it went.
      m_token_length = m_position - m_token_start;
      addColumns(m_position - m_token_begin);
      RecordError(kKrParseErrorUnclosedString, *this);
      return kKrParseStatusError;
    }
    if (m_escapes && char_class == kKrCharClassContinuation && peek() != 0) advance(1);
    advance(1);
  }
  m_token_length = m_position - m_token_start;
  advance(1);
  return kKrParseStatusNormal;
}

// Every unit a number takes is ASCII, so the whole number is one run.
inline const char16_t *KrScriptPoint::numberEnd(const char16_t *end) {
  for (;;) {
    const char16_t unit = *end;
    if ((unit == 'e' || unit == 'E') && (end[1] == '+' || end[1] == '-')) {
      end += 2;
    } else if (isLowOfClass(unit, kKrCharClassNumber) || IsHexLetterOrX(unit)) {
      end += 1;
    } else {
      return end;
    }
  }
}

void KrScriptPoint::readWord() {
  if (m_codepoint == '$' && peek() == '#') {
    advance(2);
    return;
  }
  // The first code point is taken whatever it is; then letters, digits and
  // marks below 256 in one run, and the rest one by one.
  // In tag mode a question mark may start the tag's end, so it is left to
  // the check one by one.
  const uint32_t run_classes = m_tag_mode ? kWordRunClasses & ~(1u << kKrCharClassQuestion) : kWordRunClasses;
  uint32_t first = m_width;
  for (;;) {
    takeRun([run_classes](char16_t unit) { return unit < 256 && (run_classes >> kLowClasses[unit] & 1) != 0; },
            first);
    first = 0;
    const KrCharClass char_class = classOf(m_codepoint);
    const bool takes = char_class == kKrCharClassNumber || char_class == kKrCharClassWord ||
                       (char_class == kKrCharClassOther && KrUnicodeIsIdentifierContinue(m_codepoint)) ||
                       (char_class == kKrCharClassQuestion && !(m_tag_mode && peek() == '>'));
    if (!takes) return;
    first = m_width;
  }
}

// The general reader of a token from the position: every class, blanks,
// comments and continuations before it included.
KrParseStatus KrScriptPoint::readToken(KrCharClass &r_class) {
  // Most tokens follow a run of blanks at most; anything else that may be
  // skipped is left to skipSpace.
  KrCharClass char_class = classOf(m_codepoint);
  if (char_class == kKrCharClassBlank) {
    skipBlanks();
    char_class = classOf(m_codepoint);
  }
  if (kSkippingClasses >> char_class & 1) {
    const KrParseStatus skipped = skipSpace();
    if (skipped == kKrParseStatusError) {
      RecordError(kKrParseErrorUnclosedComment, *this);
      return kKrParseStatusError;
    }
    if (skipped != kKrParseStatusNormal) return skipped;
    char_class = classOf(m_codepoint);
  }
  if (char_class == kKrCharClassOther && KrUnicodeIsIdentifierStart(m_codepoint)) char_class = kKrCharClassWord;
  if (char_class == kKrCharClassQuestion) {
    if (m_tag_mode && peek() == '>') return kKrParseStatusEndOfLine;
    char_class = kKrCharClassWord;
  }

  const uint32_t begin = m_position;
  if (begin != m_token_begin) {
    m_previous_token_begin = m_token_begin;
    m_token_begin = begin;
  }
  if (char_class == kKrCharClassQuote) advance(1);
  m_token_start = m_position;

  // Words are most tokens of a script.
  if (char_class == kKrCharClassWord) {
    readWord();
  } else if (readOther(char_class) == kKrParseStatusError) {
    return kKrParseStatusError;
  }
  if (char_class != kKrCharClassQuote) m_token_length = m_position - m_token_start;
  addColumns(m_position - m_token_begin);
  m_token_class = r_class = char_class;
  return kKrParseStatusNormal;
}

// Outside tag mode most tokens are ASCII words, numbers, operators and
// punctuation after a few blanks: those are taken here straight from the
// units, with one jump on the first unit or its class and the column advanced
// once. Anything else (line ends, comments, continuations, strings that do
// not close, escapes, units from 0x80 on that may go on a word) goes back to
// the blanks' end and is read by readToken, which answers the same for every
// token taken here.
KrParseStatus KrScriptPoint::next(KrCharClass &r_class) {
  clearToken();
  if (m_tag_mode) return nextInTagMode(r_class);

  const char16_t *const units = m_units;
  const char16_t *const from = units + m_position;
  // The block is read whole, so it must lie within the text and its zero
  // unit; the last units of a text go to readToken.
  if (m_length - m_position < kBlockUnits - 1) return readToken(r_class);
  const BlockMasks masks = MasksOfBlock(from);
  // One space is the usual gap; its test is quicker than the block's mask.
  uint32_t first = from[0] == ' ';
  if (from[first] == ' ' || from[first] == '\t') first = FirstClear(masks.blanks, first);
  const char16_t *begin = from + first;
  if (first == kBlockUnits) {
    while (*begin == ' ' || *begin == '\t') ++begin;
  }
  const char16_t unit = *begin;
  const char16_t *start = begin;
  const char16_t *end;
  const char16_t *after;
  KrCharClass char_class = kKrCharClassWord;
  // Letters and digits, the first units of most tokens, jump by the unit
  // itself, which keeps the class table's look-up off their way; every
  // other unit goes by its class.
  switch (unit) {
    case 'A' ... 'Z':
    case 'a' ... 'z':
      goto letters;
    case '0' ... '9':
      char_class = kKrCharClassNumber;
      goto digits;
    default:
      break;
  }
  char_class = unit < 256 ? KrCharClass(kLowClasses[unit]) : kKrCharClassOther;
  switch (char_class) {
    case kKrCharClassQuestion:
      char_class = kKrCharClassWord;
      [[fallthrough]];
    case kKrCharClassWord:
      if (unit == '$' && begin[1] == '#') {
        end = begin + 2;
      } else {
      letters:
        // Letters and digits as far as the block holds them, then the rest
        // of the run one unit at a time.
        end = first < kBlockUnits ? from + FirstClear(masks.alphanumerics, first + 1) : begin + 1;
        while (*end < 256 && (kWordRunClasses >> kLowClasses[*end] & 1) != 0) ++end;
        if (*end >= 0x80) goto general;
      }
      after = end;
      break;
    case kKrCharClassNumber:
    digits:
      end = after = numberEnd(begin);
      break;
    case kKrCharClassOperator:
      if (unit == '/' && (begin[1] == '/' || begin[1] == '*')) goto general;
      end = begin + 1;
      while (isLowOfClass(*end, kKrCharClassOperator)) ++end;
      if (*end >= 0x80) goto general;
      after = end;
      break;
    case kKrCharClassMinus:
      if (begin[1] == '-') goto general;
      end = after = begin + 1;
      break;
    case kKrCharClassOpenParen:
    case kKrCharClassCloseParen:
    case kKrCharClassOpenBracket:
    case kKrCharClassCloseBracket:
    case kKrCharClassComma:
    case kKrCharClassOpenBrace:
    case kKrCharClassCloseBrace:
      end = after = begin + 1;
      break;
    case kKrCharClassQuote:
      if (m_escapes) goto general;
      start = end = begin + 1;
      while (*end != '"' && !IsLineEndOrZero(*end)) ++end;
      if (*end != '"') goto general;
      after = end + 1;
      break;
    case kKrCharClassLineEnd:
    case kKrCharClassSeparator:
      // A statement's end, left for skipToStatementEnd.
      m_position = uint32_t(begin - units);
      load();
      addColumns(uint32_t(begin - from));
      return kKrParseStatusEndOfLine;
    default:
      goto general;
  }
  {
    const uint32_t token_begin = uint32_t(begin - units);
    if (token_begin != m_token_begin) {
      m_previous_token_begin = m_token_begin;
      m_token_begin = token_begin;
    }
    m_token_start = uint32_t(start - units);
    m_token_length = uint32_t(end - start);
    m_position = uint32_t(after - units);
    load();
    addColumns(uint32_t(after - from));
    m_token_class = r_class = char_class;
    return kKrParseStatusNormal;
  }

general:
  m_position = uint32_t(begin - units);
  load();
  addColumns(uint32_t(begin - from));
  return readToken(r_class);
}

KrParseStatus KrScriptPoint::nextInTagMode(KrCharClass &r_class) {
  if (m_inside_tag) {
    m_saved_inside_tag = true;
  } else {
    if (!(m_line == 1 && m_column == 1) && isTagEnd()) stepOverTagEnd();
    m_inside_tag = true;
    m_saved_inside_tag = false;
    if (scanToTag()) {
      m_token_class = r_class = kKrCharClassTagText;
      return kKrParseStatusNormal;
    }
  }
  return readToken(r_class);
}

KrParseStatus KrScriptPoint::readOther(KrCharClass char_class) {
  switch (char_class) {
    case kKrCharClassOperator:
      do {
        advance(1);
        takeRun([](char16_t unit) { return isLowOfClass(unit, kKrCharClassOperator); });
      } while (classOf(m_codepoint) == kKrCharClassOperator);
      break;
    case kKrCharClassNumber:
      m_position = uint32_t(numberEnd(m_units + m_position) - m_units);
      load();
      break;
    case kKrCharClassQuote:
      return readQuoted();
    default:
      advance(1);
      break;
  }
  return kKrParseStatusNormal;
}

KrParseStatus KrScriptPoint::skipToStatementEnd() {
  // Most statements end where next stopped, at a LF.
  if (m_codepoint == '\n') {
    advance(1);
    countLine();
    m_token_begin = m_position;
    return kKrParseStatusNormal;
  }
  bool quoted = false;
  const bool inside_tag = m_inside_tag;
  while (m_position < m_length) {
    // Every unit but these steps over alone, adding one to the column.
    addColumns(takeRun([inside_tag](char16_t unit) {
      return !IsLineEndOrZero(unit) && unit != ';' && unit != '"' && !(inside_tag && unit == '?');
    }));
    if (m_position >= m_length) break;
    if (m_inside_tag && isTagEnd()) {
      m_inside_tag = false;
      stepOverTagEnd();
      m_token_begin = m_position;
      return kKrParseStatusNormal;
    }
    if (classOf(m_codepoint) == kKrCharClassLineEnd) {
      stepOverLineEnd();
      m_token_begin = m_position;
      return kKrParseStatusNormal;
    }
    const bool separator = m_codepoint == ';' && !quoted;
    if (m_codepoint == '"') quoted = !quoted;
    addColumns(m_width);
    advance(1);
    if (separator) return kKrParseStatusNormal;
  }
  return kKrParseStatusEndOfText;
}

KrParseStatus KrScriptPoint::backup() {
  const uint32_t to = m_position != m_token_begin ? m_token_begin : m_previous_token_begin;
  if (m_position == m_token_begin) m_token_begin = m_previous_token_begin;
  const uint32_t units = m_position > to ? m_position - to : 0;
  m_column = units < m_column ? uint16_t(m_column - units) : 0;
  setPosition(to);
  if (m_tag_mode) m_inside_tag = m_saved_inside_tag;
  clearToken();
  return kKrParseStatusNormal;
}

bool KrStringIsIdentifier(__KrString *text) {
  KrErrorLock += 1;
  KrScriptPoint reader;
  bool identifier = false;
  if (reader.initWithText(text)) {
    KrCharClass token_class;
    KrParseStatus status = reader.next(token_class);
    identifier = status != kKrParseStatusError && status != kKrParseStatusEndOfText &&
                 reader.getTokenLength() == KrStringGetLength(text);
  }
  KrErrorLock -= 1;
  return identifier;
}
