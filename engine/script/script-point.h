// The script reader: walks a UTF-16 copy of a script one token at a time,
// keeps the line and column for error reports, skips blanks, comments and
// continuations, looks words up in the keyword and constant tables, and can
// step back over the last tokens. Every parser of the language reads through
// it; a parser that tries one reading and falls back takes a copy.
#pragma once

#include <algorithm>
#include <array>

#include "engine/script/keyword-table.h"
#include "foundation/foundation.h"

class KrObject;
class KrScriptHandlerList;
class KrScriptHandler;
class KrExecContext;
class KrExpression;
class KrVarRef;

// The character class of a code point, and of the token it starts.
enum KrCharClass : uint32_t {
  kKrCharClassOther = 0,
  kKrCharClassEndOfText = 2,
  kKrCharClassLineEnd = 3,
  kKrCharClassBlank = 4,
  kKrCharClassComment = 5,
  kKrCharClassOperator = 6,
  kKrCharClassMinus = 7,
  kKrCharClassNumber = 8,  // digit or point
  kKrCharClassOpenParen = 9,
  kKrCharClassCloseParen = 10,
  kKrCharClassOpenBracket = 11,
  kKrCharClassCloseBracket = 12,
  kKrCharClassComma = 13,
  kKrCharClassSeparator = 14,  // ;
  kKrCharClassWord = 15,
  kKrCharClassContinuation = 16,
  kKrCharClassQuote = 17,
  kKrCharClassOpenBrace = 18,
  kKrCharClassCloseBrace = 19,
  kKrCharClassTagText = 20,  // only the token of the text outside tags
  kKrCharClassQuestion = 21,
};

// What the reader and the parsers answer.
enum KrParseStatus : uint32_t {
  kKrParseStatusError = 0,
  kKrParseStatusNormal = 1,  // a token was read, or success
  kKrParseStatusEndOfLine = 2,  // a line end or ; is next
  kKrParseStatusEndOfText = 3,
  kKrParseStatusNoMatch = 4,
  kKrParseStatusNoRightOperand = 5,  // an operator's parse: no right operand follows
};

class KrScriptPoint {
 public:
  KrScriptPoint() = default;
  KrScriptPoint(const KrScriptPoint &) = delete;
  KrScriptPoint &operator=(const KrScriptPoint &) = delete;
  ~KrScriptPoint() { destroy(); }

  // Construction. Each starts with no token and all flags off and loads the
  // first code point; false with an error pending when out of memory. The
  // text ends at its first zero unit.
  // A UTF-16 data value (the reader takes one more reference); the first
  // line numbered as asked (1 for a script), column 1.
  bool initForScript(__KrData *text, KrObject *object, KrScriptHandlerList *handler_list, int16_t first_line = 1);
  // A string read on behalf of an object's script; line 1, column 1.
  bool initForObjectText(__KrString *text, KrObject *object, KrScriptHandlerList *handler_list);
  // Texts parsed at run time for a context's object, handler list and
  // handler; line 0, column 0.
  bool initForContext(KrExecContext &context, __KrString *text);
  bool initEmptyForContext(KrExecContext &context);
  // A text with no object, handler list or handler; line 0, column 0.
  bool initWithText(__KrString *text);
  // A second reader on the same text at the same point, with an empty token
  // name and token class 0.
  void initCopy(const KrScriptPoint &other);
  // Takes another reader's text, position, token (name included), line,
  // column and token class, keeping this reader's own flags and context.
  void assign(const KrScriptPoint &other);
  // Releases the token name and the text; the reader is empty afterwards.
  void destroy();

  // Reading. next answers error (after recording a parse error), normal with
  // the token's class, end of line (nothing of it consumed) or end of text.
  KrParseStatus next(KrCharClass &r_class);
  // next, skipping to the following statement while it answers end of line.
  // Inline, so that parsers reading a statement's tokens call next directly.
  KrParseStatus nextAcrossLines(KrCharClass &r_class) {
    for (;;) {
      const KrParseStatus status = next(r_class);
      if (status != kKrParseStatusEndOfLine) return status;
      if (skipToStatementEnd() == kKrParseStatusEndOfText) return kKrParseStatusEndOfText;
    }
  }
  // Moves to just after the end of the current statement (line end or ;
  // outside quotes); normal, or end of text.
  KrParseStatus skipToStatementEnd();
  // Steps back over the last token read; twice in a row undoes two tokens.
  KrParseStatus backup();
  void clearToken() {
    if (m_token_name != nullptr) {
      KrValueRelease(m_token_name);
      m_token_name = nullptr;
    }
    m_token_start = m_position;
    m_token_length = 0;
  }

  // The token as a name, made on first request. Borrowed; the empty name,
  // with an out-of-memory error pending, when it cannot be made.
  __KrName *getToken();
  // The string of that name (borrowed).
  __KrString *getTokenString();
  // The token equals the text caselessly (normalised).
  bool tokenIs(const char *text);
  bool tokenIsEmpty() const { return m_token_length == 0; }

  // The row of keyword table n that is the token: normal, or no match (also
  // for a quoted string or an empty token).
  KrParseStatus lookup(uint32_t table, const KrKeywordEntry *&r_entry);
  // Reads a token and keeps it only when it is a keyword of table n with the
  // type (and, unless id is 0, the id); normal, no match (the reader backed
  // up), or next's status when that is not normal.
  KrParseStatus skipToken(uint32_t table, KrTokenType type, uint16_t id = 0);

  // The built-in constant that is the token: normal with its index, or no match.
  KrParseStatus findConstant(uint32_t &r_index);
  // The token is a constant whose value is its own name exactly (done, down,
  // left, right, up, true, false, infinity).
  bool isSelfNamedConstant();
  // A new literal node for a constant the handler or its script declares,
  // else for a built-in one; normal, or no match (a quoted string never is).
  KrParseStatus lookupConstant(KrExpression *&r_node);
  // The interned value of row index of the constant table.
  static bool makeConstantValue(uint32_t index, __KrValue *&r_value);

  // Names during parsing: the handler being parsed answers, or without one
  // the handler list. The create forms declare a new local (a script-local
  // without a handler) when nothing is found; initial value may be none.
  KrParseStatus findVariable(__KrName *name, KrVarRef *&r_node);
  KrParseStatus findOrCreateVariable(__KrName *name, __KrValue *initial_value, KrVarRef *&r_node);
  KrParseStatus findOrCreateLocal(__KrName *name, KrVarRef *&r_node);

  // The expression parser's entry and its placing of two-operand operators
  // (implemented with the parser).
  KrParseStatus parseExpression(bool one_factor, bool commas, KrExpression *&r_root);
  KrParseStatus insertOperator(KrExpression *node, KrExpression *&x_current, KrExpression *&x_root);

  // Low-level steps over code points. A peek at or past the end answers 0.
  static KrCharClass classOf(uint32_t codepoint) {
    return codepoint < 256 ? KrCharClass(kLowClasses[codepoint]) : classOfHigh(codepoint);
  }
  void advance(uint32_t count) {
    for (; count > 0 && m_position < m_length; --count) {
      m_position += m_width;
      load();
    }
  }
  uint32_t peek() const { return peekAt(1); }
  uint32_t peekAt(uint32_t count) const;
  void setPosition(uint32_t unit);

  // The state that parsers and error reports read.
  int16_t getLine() const { return m_line; }
  // Text read for a statement elsewhere counts its lines from there.
  void setLine(int16_t line) { m_line = line; }
  uint16_t getColumn() const { return m_column; }
  KrCharClass getTokenClass() const { return m_token_class; }
  const char16_t *getTokenChars() const { return m_units + m_token_start; }
  uint32_t getTokenLength() const { return m_token_length; }
  uint32_t getPosition() const { return m_position; }
  uint32_t getTokenBegin() const { return m_token_begin; }
  // Where the token's text starts: after the opening quote of a string.
  uint32_t getTokenStart() const { return m_token_start; }
  uint32_t getPreviousTokenBegin() const { return m_previous_token_begin; }
  // The code units before the first zero unit.
  uint32_t getLength() const;
  uint32_t getCodepoint() const { return m_codepoint; }
  KrObject *getObject() const { return m_object; }
  KrScriptHandlerList *getHandlerList() const { return m_handler_list; }
  KrScriptHandler *getHandler() const { return m_handler; }
  void setHandler(KrScriptHandler *handler) { m_handler = handler; }

  // Options for texts that need them; off after every constructor.
  void setEscapes(bool escapes) { m_escapes = escapes; }
  bool getEscapes() const { return m_escapes; }
  void setTagMode(bool tag_mode) { m_tag_mode = tag_mode; }

 private:
  bool start(__KrData *text, int16_t line, uint16_t column);
  bool startWithString(__KrString *text, int16_t line, uint16_t column);
  void setContext(KrObject *object, KrScriptHandlerList *handler_list, KrScriptHandler *handler);
  static KrCharClass classOfHigh(uint32_t codepoint);
  // The code point at a unit: a surrogate pair before the end is one code
  // point of width 2, anything else the unit itself; 0 at or past the end.
  static uint32_t decodeAt(const char16_t *units, uint32_t length, uint32_t at, uint8_t &r_width) {
    r_width = 1;
    if (at >= length) return 0;
    const uint32_t unit = units[at];
    if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < length) {
      const uint32_t low = units[at + 1];
      if (low >= 0xDC00 && low <= 0xDFFF) {
        r_width = 2;
        return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      }
    }
    return unit;
  }
  // The first zero unit ends the text: reaching one shortens it to there.
  // The unit at the position can always be read, since the text's zero unit
  // follows its length; only a zero and a high surrogate need more.
  void load() {
    const uint32_t unit = m_units[m_position];
    m_codepoint = unit;
    m_width = 1;
    if ((unit == 0) | (unit - 0xD800 < 0x400)) [[unlikely]] {
      m_codepoint = decodeAt(m_units, m_length, m_position, m_width);
      if (m_codepoint == 0) m_length = m_position;
    }
  }
  // Steps over the units from the position for which `takes` holds (after
  // the first `taken`, which are stepped over whatever they are) and answers
  // how many, loading the current code point once, after the run. `takes`
  // must refuse the zero unit, which always follows the text, and must never
  // stop between the two units of a surrogate pair.
  template <typename Takes>
  uint32_t takeRun(Takes takes, uint32_t taken = 0) {
    const char16_t *run = m_units + m_position;
    const char16_t *end = run + taken;
    while (takes(*end)) ++end;
    const uint32_t count = uint32_t(end - run);
    if (count != 0) {
      m_position += count;
      load();
    }
    return count;
  }
  static bool isLowOfClass(char16_t unit, KrCharClass char_class) {
    return unit < 256 && kLowClasses[unit] == char_class;
  }
  // Lines and columns stop at their largest values rather than wrap, so
  // that errors far into a huge script still point past everything before
  // them.
  void addColumns(uint32_t count) { m_column = uint16_t(std::min<uint64_t>(uint64_t(m_column) + count, UINT16_MAX)); }
  void countLine() {
    if (m_line < INT16_MAX) m_line += 1;
    m_column = 1;
  }
  bool matchesAt(const char16_t *text, uint32_t length) const;
  bool isTagEnd() const;
  void stepOverLineEnd();
  void stepOverTagEnd();
  bool scanToTag();
  void skipBlanks() {
    addColumns(takeRun([](char16_t unit) { return isLowOfClass(unit, kKrCharClassBlank); }));
  }
  KrParseStatus skipSpace();
  KrParseStatus skipToLineEnd();
  KrParseStatus skipBlockComment();
  KrParseStatus readQuoted();
  // The end of the number that starts at a unit.
  static const char16_t *numberEnd(const char16_t *units);
  void readWord();
  // The classes of the units below 256 after a word's first that a word
  // takes in one run (the question mark only outside tag mode).
  static constexpr uint32_t kWordRunClasses =
      1u << kKrCharClassWord | 1u << kKrCharClassNumber | 1u << kKrCharClassQuestion;
  // The units that next looks at in one block.
  static constexpr uint32_t kBlockUnits = 16;
  KrParseStatus readToken(KrCharClass &r_class);
  KrParseStatus nextInTagMode(KrCharClass &r_class);
  // A token of any class but a word; error only for an unclosed string.
  KrParseStatus readOther(KrCharClass char_class);
  // No row of a table is longer; a longer token matches none.
  static constexpr uint32_t kLongestNativeToken = 64;
  bool nativeToken(char (&r_chars)[kLongestNativeToken], uint32_t &r_count) const;

  static const char16_t kNoText[1];
  static const std::array<uint8_t, 256> kLowClasses;

  __KrData *m_text = nullptr;
  const char16_t *m_units = kNoText;
  uint32_t m_length = 0;
  KrObject *m_object = nullptr;
  KrScriptHandlerList *m_handler_list = nullptr;
  KrScriptHandler *m_handler = nullptr;
  uint32_t m_position = 0;
  uint32_t m_token_start = 0;
  uint32_t m_token_length = 0;
  // Apart from the position: the compiler would otherwise read the position
  // and token begin as one pair just after storing the position alone,
  // which stalls every token.
  uint32_t m_token_begin = 0;
  uint32_t m_previous_token_begin = 0;
  __KrName *m_token_name = nullptr;
  int16_t m_line = 0;
  uint16_t m_column = 0;
  KrCharClass m_token_class = kKrCharClassOther;
  uint32_t m_codepoint = 0;
  uint8_t m_width = 1;
  bool m_escapes = false;
  bool m_tag_mode = false;
  bool m_inside_tag = false;
  bool m_saved_inside_tag = false;
};

// The whole text is one token of the script language.
bool KrStringIsIdentifier(__KrString *text);
