// Reading tokens: blanks, comments and continuations skipped, one token taken
// by its first character's class, statements ended, and tokens stepped back
// over. Line ends are consumed only between statements, inside block
// comments, after continuations and in the text outside tags.
#include <string>

#include "engine/script/error-list.h"
#include "engine/script/script-point.h"
#include "foundation/unicode.h"

namespace {

constexpr uint16_t kErrorUnclosedComment = 267;
constexpr uint16_t kErrorUnclosedString = 268;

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

KrParseStatus KrScriptPoint::skipToLineEnd() {
  while (m_position < m_length && classOf(m_codepoint) != kKrCharClassLineEnd) {
    addColumns(m_width);
    advance(1);
  }
  return m_position < m_length ? kKrParseStatusEndOfLine : kKrParseStatusEndOfText;
}

KrParseStatus KrScriptPoint::skipBlockComment() {
  const uint32_t start = m_position;
  const int16_t line = m_line;
  const uint16_t column = m_column;
  advance(2);
  addColumns(2);
  while (m_position < m_length) {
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

KrParseStatus KrScriptPoint::skipSpace() {
  for (;;) {
    switch (classOf(m_codepoint)) {
      case kKrCharClassBlank:
        addColumns(m_width);
        advance(1);
        break;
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
  while (m_codepoint != '"') {
    const KrCharClass char_class = classOf(m_codepoint);
    if (char_class == kKrCharClassLineEnd || m_position >= m_length) {
      // The hint shows the string as far as it went.
      m_token_length = m_position - m_token_start;
      addColumns(m_position - m_token_begin);
      RecordError(kErrorUnclosedString, *this);
      return kKrParseStatusError;
    }
    if (m_escapes && char_class == kKrCharClassContinuation && peek() != 0) advance(1);
    advance(1);
  }
  m_token_length = m_position - m_token_start;
  advance(1);
  return kKrParseStatusNormal;
}

void KrScriptPoint::readNumber() {
  for (;;) {
    if ((m_codepoint == 'e' || m_codepoint == 'E') && (peek() == '+' || peek() == '-')) {
      advance(2);
    } else if (classOf(m_codepoint) == kKrCharClassNumber || IsHexLetterOrX(m_codepoint)) {
      advance(1);
    } else {
      return;
    }
  }
}

void KrScriptPoint::readWord() {
  if (m_codepoint == '$' && peek() == '#') {
    advance(2);
    return;
  }
  advance(1);
  for (;;) {
    const KrCharClass char_class = classOf(m_codepoint);
    const bool takes = char_class == kKrCharClassNumber || char_class == kKrCharClassWord ||
                       (char_class == kKrCharClassOther && KrUnicodeIsIdentifierContinue(m_codepoint)) ||
                       (char_class == kKrCharClassQuestion && !(m_tag_mode && peek() == '>'));
    if (!takes) return;
    advance(1);
  }
}

KrParseStatus KrScriptPoint::next(KrCharClass &r_class) {
  clearToken();
  if (m_tag_mode) {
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
  }

  const KrParseStatus skipped = skipSpace();
  if (skipped == kKrParseStatusError) {
    RecordError(kErrorUnclosedComment, *this);
    return kKrParseStatusError;
  }
  if (skipped != kKrParseStatusNormal) return skipped;

  KrCharClass char_class = classOf(m_codepoint);
  if (char_class == kKrCharClassOther && KrUnicodeIsIdentifierStart(m_codepoint)) char_class = kKrCharClassWord;
  if (char_class == kKrCharClassQuestion) {
    if (m_tag_mode && peek() == '>') return kKrParseStatusEndOfLine;
    char_class = kKrCharClassWord;
  }

  if (m_position != m_token_begin) {
    m_previous_token_begin = m_token_begin;
    m_token_begin = m_position;
  }
  if (char_class == kKrCharClassQuote) advance(1);
  m_token_start = m_position;

  switch (char_class) {
    case kKrCharClassOperator:
      do {
        advance(1);
      } while (classOf(m_codepoint) == kKrCharClassOperator);
      break;
    case kKrCharClassNumber:
      readNumber();
      break;
    case kKrCharClassWord:
      readWord();
      break;
    case kKrCharClassQuote:
      if (readQuoted() == kKrParseStatusError) return kKrParseStatusError;
      break;
    default:
      advance(1);
      break;
  }
  if (char_class != kKrCharClassQuote) m_token_length = m_position - m_token_start;
  addColumns(m_position - m_token_begin);
  m_token_class = r_class = char_class;
  return kKrParseStatusNormal;
}

KrParseStatus KrScriptPoint::nextAcrossLines(KrCharClass &r_class) {
  for (;;) {
    const KrParseStatus status = next(r_class);
    if (status != kKrParseStatusEndOfLine) return status;
    if (skipToStatementEnd() == kKrParseStatusEndOfText) return kKrParseStatusEndOfText;
  }
}

KrParseStatus KrScriptPoint::skipToStatementEnd() {
  bool quoted = false;
  while (m_position < m_length) {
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

void KrScriptPoint::clearToken() {
  KrValueRelease(m_token_name);
  m_token_name = nullptr;
  m_token_start = m_position;
  m_token_length = 0;
}
