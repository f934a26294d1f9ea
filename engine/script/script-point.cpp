// The script reader's construction, copying and steps over code points, and
// the character classes that the tokeniser acts on.
#include "engine/script/script-point.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "engine/script/exec-context.h"

namespace {

// Later writes replace earlier ones, so the broad ranges must come before the single characters:
// '-' is first marked as other by the printable range and only then gets its own class. Control
// characters other than tab and the line ends, and 0x7F, stay words.
constexpr std::array<uint8_t, 256> kClassesBelow256 = [] {
  std::array<uint8_t, 256> classes{};
  for (uint32_t c = 1; c < 256; ++c) classes[c] = kKrCharClassWord;
  for (uint32_t c = 0x80; c <= 0x9F; ++c) classes[c] = kKrCharClassOther;
  // Code points of class other are not refused outright: readToken and readWord ask the Unicode
  // identifier tests about them.
  for (uint32_t c : {0xA4, 0xA6, 0xAD, 0xB2, 0xB3, 0xB9, 0xBC, 0xBD, 0xBE, 0xD0, 0xD7, 0xDD, 0xDE, 0xF0, 0xFD, 0xFE})
    classes[c] = kKrCharClassOther;
  for (uint32_t c = 0x20; c < 0x7F; ++c) classes[c] = kKrCharClassOther;
  for (uint32_t c = '0'; c <= '9'; ++c) classes[c] = kKrCharClassNumber;
  for (uint32_t c = 'A'; c <= 'Z'; ++c) classes[c] = classes[c + ('a' - 'A')] = kKrCharClassWord;
  for (uint32_t c : {'$', '\'', '@', '_', '`'}) classes[c] = kKrCharClassWord;
  for (uint32_t c : {'!', '%', '&', '*', '+', '/', ':', '<', '=', '>', '^', '|', '~'}) classes[c] = kKrCharClassOperator;
  // Inside a quoted string with escapes on, readQuoted takes these same characters as the escape
  // mark.
  for (uint32_t c : {uint32_t('\\'), 0xA8u, 0xACu}) classes[c] = kKrCharClassContinuation;
  // next steps over spaces and tabs by itself; a no-break space (0xA0) sends it to readToken,
  // which skips by this class.
  for (uint32_t c : {uint32_t('\t'), uint32_t(' '), 0xA0u}) classes[c] = kKrCharClassBlank;
  classes[0] = kKrCharClassEndOfText;
  classes['\n'] = classes['\r'] = kKrCharClassLineEnd;
  classes['#'] = kKrCharClassComment;
  // Kept apart from the operators because two in a row start a comment. It also ends an operator
  // run, so "+-" reads as two tokens.
  classes['-'] = kKrCharClassMinus;
  // A point counts as a digit, so ".5" starts a number and "1.5" stays one token in numberEnd.
  classes['.'] = kKrCharClassNumber;
  classes['('] = kKrCharClassOpenParen;
  classes[')'] = kKrCharClassCloseParen;
  classes['['] = kKrCharClassOpenBracket;
  classes[']'] = kKrCharClassCloseBracket;
  classes[','] = kKrCharClassComma;
  classes[';'] = kKrCharClassSeparator;
  classes['"'] = kKrCharClassQuote;
  classes['{'] = kKrCharClassOpenBrace;
  classes['}'] = kKrCharClassCloseBrace;
  // A question mark starts or continues a word, except before '>' in tag mode, where it ends the
  // statement.
  classes['?'] = kKrCharClassQuestion;
  return classes;
}();

struct HighClass {
  uint32_t codepoint;
  uint8_t char_class;
};

// The code points above 255 that are not of class 0, sorted.
constexpr HighClass kHighClasses[] = {
    {0x0131, kKrCharClassWord},     {0x0152, kKrCharClassWord},     {0x0153, kKrCharClassWord},
    {0x0178, kKrCharClassWord},     {0x0192, kKrCharClassWord},     {0x02C6, kKrCharClassWord},
    {0x02C7, kKrCharClassWord},     {0x02D8, kKrCharClassWord},     {0x02D9, kKrCharClassWord},
    {0x02DA, kKrCharClassWord},     {0x02DB, kKrCharClassWord},     {0x02DC, kKrCharClassWord},
    {0x02DD, kKrCharClassWord},     {0x03A9, kKrCharClassWord},     {0x03C0, kKrCharClassWord},
    {0x2013, kKrCharClassWord},     {0x2014, kKrCharClassWord},     {0x2018, kKrCharClassWord},
    {0x2019, kKrCharClassWord},     {0x201A, kKrCharClassWord},     {0x201C, kKrCharClassWord},
    {0x201D, kKrCharClassWord},     {0x201E, kKrCharClassWord},     {0x2020, kKrCharClassWord},
    {0x2021, kKrCharClassWord},     {0x2022, kKrCharClassWord},     {0x2026, kKrCharClassWord},
    {0x2030, kKrCharClassWord},     {0x2039, kKrCharClassWord},     {0x203A, kKrCharClassWord},
    {0x2044, kKrCharClassWord},     {0x20AC, kKrCharClassWord},     {0x2122, kKrCharClassWord},
    {0x2202, kKrCharClassWord},     {0x2206, kKrCharClassWord},     {0x220F, kKrCharClassWord},
    {0x2211, kKrCharClassWord},     {0x221A, kKrCharClassWord},     {0x221E, kKrCharClassWord},
    {0x222B, kKrCharClassWord},     {0x2248, kKrCharClassWord},     {0x2260, kKrCharClassOperator},
    {0x2264, kKrCharClassOperator}, {0x2265, kKrCharClassOperator}, {0x25CA, kKrCharClassWord},
    {0xF8FF, kKrCharClassWord},     {0xFB01, kKrCharClassWord},     {0xFB02, kKrCharClassWord},
};
// Catches a row lost or added by accident. The ascending order that the binary search in
// classOfHigh needs must be kept by hand.
static_assert(std::size(kHighClasses) == 48);

}  // namespace

// An empty reader points here, so reading the current unit finds a zero instead of following a
// null pointer.
const char16_t KrScriptPoint::kNoText[1] = {0};

const std::array<uint8_t, 256> KrScriptPoint::kLowClasses = kClassesBelow256;

// The search gives the first row not below the code point, which must then match exactly: 0x2264
// finds its own row and is an operator, while 0x2263 lands on that same row, differs and is of
// class other. Above 0xFB02 the search gives the end, which is tested before the row is read.
KrCharClass KrScriptPoint::classOfHigh(uint32_t codepoint) {
  const HighClass *end = std::end(kHighClasses);
  const HighClass *found = std::lower_bound(std::begin(kHighClasses), end, codepoint,
                                            [](const HighClass &row, uint32_t key) { return row.codepoint < key; });
  return found != end && found->codepoint == codepoint ? KrCharClass(found->char_class) : kKrCharClassOther;
}

// The zero unit that ends the text is looked for only at the data's end: a
// zero unit inside is found when reading reaches it (see load), so that
// starting costs nothing however long the script.
bool KrScriptPoint::start(__KrData *text, int16_t line, uint16_t column) {
  // Clears the context, the escape and tag flags and the old text, so callers set those after
  // starting. The caller needs its own reference to the text, as the reader's may go here. A
  // failure below leaves an empty reader.
  destroy();
  const unsigned char *bytes = text != nullptr ? KrDataGetBytePtr(text) : nullptr;
  // An odd last byte is dropped: 7 bytes give 3 units.
  const uint32_t unit_count = text != nullptr ? KrDataGetLength(text) / 2 : 0;
  if (unit_count != 0) {
    const bool aligned = reinterpret_cast<uintptr_t>(bytes) % alignof(char16_t) == 0;
    // The text is shared only if nobody can change it and its last unit is zero. That unit is left
    // out of the length: 5 units ending in zero give a length of 4.
    if (aligned && !KrDataIsMutable(text) && reinterpret_cast<const char16_t *>(bytes)[unit_count - 1] == 0) {
      m_text = KrValueRetain(text);
      m_length = unit_count - 1;
    } else {
      // Text without its zero unit, at an odd address or open to change is
      // read from a copy of its own.
      char16_t *units;
      if (!KrMemoryAllocate((size_t(unit_count) + 1) * sizeof(char16_t), reinterpret_cast<void *&>(units)))
        return false;
      std::memcpy(units, bytes, size_t(unit_count) * sizeof(char16_t));
      units[unit_count] = 0;
      // On success the data owns the buffer; on failure it is still ours to free.
      if (!KrDataCreateWithBytesAndRelease(units, (unit_count + 1) * sizeof(char16_t), m_text)) {
        KrMemoryDeallocate(units);
        return false;
      }
      m_length = unit_count;
    }
    // Points into the bytes of m_text, so it holds only as long as that reference is kept.
    m_units = reinterpret_cast<const char16_t *>(KrDataGetBytePtr(m_text));
  }
  m_line = line;
  m_column = column;
  load();
  return true;
}

bool KrScriptPoint::startWithString(__KrString *text, int16_t line, uint16_t column) {
  char16_t *units;
  uint32_t count;
  if (!KrStringConvertToUnicode(text, units, count)) return false;
  // Keeps the byte count within 32 bits: the largest count let through, 2147483646, gives
  // 4294967294 bytes with the ending unit.
  if (count >= UINT32_MAX / sizeof(char16_t)) {
    KrMemoryDeallocate(units);
    return KrErrorThrowOutOfMemory();
  }
  __KrData *data;
  // The unit after the counted ones goes in too, so that start can find the ending zero and share
  // this buffer rather than copy it.
  if (!KrDataCreateWithBytesAndRelease(units, (count + 1) * sizeof(char16_t), data)) {
    KrMemoryDeallocate(units);
    return false;
  }
  const bool started = start(data, line, column);
  // start has taken its own reference or made a copy, so this one is dropped whether or not it
  // succeeded.
  KrValueRelease(data);
  return started;
}

// No reference is taken here, unlike for the text and the token name.
void KrScriptPoint::setContext(KrObject *object, KrScriptHandlerList *handler_list, KrScriptHandler *handler) {
  m_object = object;
  m_handler_list = handler_list;
  m_handler = handler;
}

bool KrScriptPoint::initForScript(__KrData *text, KrObject *object, KrScriptHandlerList *handler_list,
                                  int16_t first_line) {
  if (!start(text, first_line, 1)) return false;
  // Must follow start, which clears the context.
  setContext(object, handler_list, nullptr);
  return true;
}

bool KrScriptPoint::initForObjectText(__KrString *text, KrObject *object, KrScriptHandlerList *handler_list) {
  if (!startWithString(text, 1, 1)) return false;
  setContext(object, handler_list, nullptr);
  return true;
}

bool KrScriptPoint::initForContext(KrExecContext &context, __KrString *text) {
  if (!startWithString(text, 0, 0)) return false;
  setContext(context.getObject(), context.getHandlerList(), context.getHandler());
  return true;
}

bool KrScriptPoint::initEmptyForContext(KrExecContext &context) {
  if (!start(nullptr, 0, 0)) return false;
  setContext(context.getObject(), context.getHandlerList(), context.getHandler());
  return true;
}

bool KrScriptPoint::initWithText(__KrString *text) { return startWithString(text, 0, 0); }

// Unlike assign, this also takes over the context and the flags, but drops the token's name and
// class. The self check matters because destroy would release the text about to be copied.
void KrScriptPoint::initCopy(const KrScriptPoint &other) {
  if (&other == this) return;
  destroy();
  assign(other);
  KrValueRelease(m_token_name);
  m_token_name = nullptr;
  m_token_class = kKrCharClassOther;
  setContext(other.m_object, other.m_handler_list, other.m_handler);
  m_escapes = other.m_escapes;
  m_tag_mode = other.m_tag_mode;
  m_inside_tag = other.m_inside_tag;
  m_saved_inside_tag = other.m_saved_inside_tag;
}

// Copies the text, place and token, and leaves this reader's context, escape and tag flags alone.
// The unit pointer can be copied as it is because both readers then hold the same text.
void KrScriptPoint::assign(const KrScriptPoint &other) {
  if (&other == this) return;
  __KrData *text = other.m_text != nullptr ? KrValueRetain(other.m_text) : nullptr;
  KrValueRelease(m_text);
  m_text = text;
  m_units = other.m_units;
  m_length = other.m_length;
  m_position = other.m_position;
  m_token_begin = other.m_token_begin;
  m_previous_token_begin = other.m_previous_token_begin;
  m_token_start = other.m_token_start;
  m_token_length = other.m_token_length;
  __KrName *name = other.m_token_name != nullptr ? KrValueRetain(other.m_token_name) : nullptr;
  KrValueRelease(m_token_name);
  m_token_name = name;
  m_line = other.m_line;
  m_column = other.m_column;
  m_token_class = other.m_token_class;
  m_codepoint = other.m_codepoint;
  m_width = other.m_width;
}

// Leaves a reader that can still be read, as an empty text, and started again. load comes last
// because it depends on the units, length and position set above.
void KrScriptPoint::destroy() {
  KrValueRelease(m_token_name);
  KrValueRelease(m_text);
  m_token_name = nullptr;
  m_text = nullptr;
  m_units = kNoText;
  m_length = 0;
  setContext(nullptr, nullptr, nullptr);
  m_position = m_token_begin = m_previous_token_begin = 0;
  m_token_start = m_token_length = 0;
  m_line = 0;
  m_column = 0;
  m_token_class = kKrCharClassOther;
  m_escapes = m_tag_mode = m_inside_tag = m_saved_inside_tag = false;
  load();
}

// The result is an index from the text's start, not the units left: at position 2 with the first
// zero at 5 it is 5.
uint32_t KrScriptPoint::getLength() const {
  return uint32_t(std::find(m_units + m_position, m_units + m_length, u'\0') - m_units);
}

// Counts code points, not units, and does not move the reader. Each decode sets the width for the
// next step: from a letter followed by a surrogate pair, a count of 2 moves 1 unit and then 2. A
// count of 0 gives the current code point.
uint32_t KrScriptPoint::peekAt(uint32_t count) const {
  uint32_t at = m_position;
  uint8_t width = m_width;
  uint32_t codepoint = m_codepoint;
  for (; count > 0; --count) {
    // A zero unit ends the text even before reading has reached it.
    if (at >= m_length || codepoint == 0) return 0;
    at += width;
    codepoint = decodeAt(m_units, m_length, at, width);
  }
  return codepoint;
}

// A place past the end becomes the end. Line and column are not touched, so backup and
// skipBlockComment set them themselves.
void KrScriptPoint::setPosition(uint32_t unit) {
  m_position = std::min(unit, m_length);
  load();
}
