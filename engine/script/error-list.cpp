// Script error lists.
#include "engine/script/error-list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/runtime/interface.h"
#include "engine/script/script-point.h"

// Collects script errors as lines of text in two global lists, one for parsing and one for
// execution. The add methods first test the error lock, turn their hint into a single line of text
// and pass it to append, which formats the entry and adds it to either the text or, once a thrown
// text has frozen the list, the trace. The copy methods read those strings back, and clear returns
// a list to its empty, unfrozen state. Both lists must be created before their global pointers are
// used.
KrErrorList *KrParseErrors = nullptr;
KrErrorList *KrExecErrors = nullptr;

namespace {

// Applies separately to the text and to the trace, as each has its own count.
constexpr uint16_t kMostLines = 1025;

bool IsLineEnd(char16_t unit) { return unit == u'\n' || unit == u'\r'; }

// A real in the engine's default number format: up to six decimals, with
// trailing zeros (and a trailing point) dropped.
bool FormatReal(double value, __KrString *&r_text) {
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "%.6f", value);
  // Infinities and NaNs stay as printed. Zeros are dropped only after a point, which also stops
  // the loop: 2.5 prints as "2.500000" and becomes "2.5", while 3 goes through "3." to "3". A tiny
  // negative such as -0.0000001 ends as "-0", hence the last test.
  if (std::isfinite(value) && std::strchr(buffer, '.') != nullptr) {
    char *end = buffer + std::strlen(buffer);
    while (end[-1] == '0') *--end = '\0';
    if (end[-1] == '.') *--end = '\0';
    if (std::strcmp(buffer, "-0") == 0) std::strcpy(buffer, "0");
  }
  return KrStringCreateWithCString(buffer, r_text);
}

// The text of a hint value, or none for kinds that have no text; false only
// when the text cannot be made.
bool HintText(__KrValue *value, __KrString *&r_text) {
  r_text = nullptr;
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeBoolean:
      return KrStringCreateWithCString(value == kKrTrue ? "true" : "false", r_text);
    case kKrValueTypeCodeNumber: {
      __KrNumber *number = static_cast<__KrNumber *>(value);
      if (KrNumberIsInteger(number)) return KrStringFormat(r_text, "%d", KrNumberFetchAsInteger(number));
      return FormatReal(KrNumberFetchAsReal(number), r_text);
    }
    case kKrValueTypeCodeName:
      return KrStringCopy(KrNameGetString(static_cast<__KrName *>(value)), r_text);
    case kKrValueTypeCodeString:
      return KrStringCopy(static_cast<__KrString *>(value), r_text);
    case kKrValueTypeCodeData: {
      __KrData *data = static_cast<__KrData *>(value);
      return KrStringCreateWithNativeChars(reinterpret_cast<const char *>(KrDataGetBytePtr(data)),
                                           KrDataGetLength(data), r_text);
    }
    default:
      return true;
  }
}

// The hint up to its first line end.
bool FirstLine(__KrString *text, __KrString *&r_line) {
  const uint32_t length = KrStringGetLength(text);
  uint32_t end = 0;
  while (end < length && !IsLineEnd(KrStringGetCharAtIndex(text, end))) ++end;
  // Text without a line end is shared by retaining it, so the caller owns a reference either way.
  // For "ab\ncd" the scan stops at 2 and "ab" is copied.
  if (end == length) {
    r_line = KrValueRetain(text);
    return true;
  }
  return KrStringCopySubstring(text, KrRange{0, end}, r_line);
}

}  // namespace

KrErrorList::~KrErrorList() {
  KrValueRelease(m_text);
  KrValueRelease(m_trace);
}

void KrErrorList::append(uint16_t code, uint16_t line, uint16_t column, __KrString *hint) {
  if (line != 0 && m_first_line == 0) {
    m_first_line = line;
    m_first_column = column;
  }
  // A thrown text is what a catch gets; the levels it leaves go apart.
  __KrString *&text = m_frozen ? m_trace : m_text;
  uint16_t &count = m_frozen ? m_trace_count : m_count;
  if (count >= kMostLines) return;
  if (text == nullptr && !KrStringCreateMutable(0, text)) {
    KrErrorReset();
    return;
  }
  KrAutoValue<__KrString> entry;
  bool made = hint != nullptr && KrStringGetLength(hint) != 0
                  ? KrStringFormat(entry.out(), "%s%u,%u,%u,%@", KrStringGetLength(text) != 0 ? "\n" : "",
                                   unsigned(code), unsigned(line), unsigned(column), hint)
                  : KrStringFormat(entry.out(), "%s%u,%u,%u", KrStringGetLength(text) != 0 ? "\n" : "",
                                   unsigned(code), unsigned(line), unsigned(column));
  if (!made || !KrStringAppend(text, entry.get())) {
    // An error trace that cannot grow loses the line, not the run.
    KrErrorReset();
    return;
  }
  count += 1;
}

// The lock is a count, not a flag. Only the add methods ask; append itself ignores it.
bool KrErrorList::canAdd() const { return KrErrorLock == 0; }

void KrErrorList::add(uint16_t code, uint16_t line, uint16_t column) {
  if (canAdd()) append(code, line, column, nullptr);
}

void KrErrorList::addWithValue(uint16_t code, uint16_t line, uint16_t column, __KrValue *hint) {
  if (!canAdd()) return;
  KrAutoValue<__KrString> text, first_line;
  // A value of a kind without text leaves text null, so it must be tested before FirstLine reads
  // it. Cutting the hint at its first line end keeps one error to one line.
  if (hint != nullptr && (!HintText(hint, text.out()) || (text && !FirstLine(text.get(), first_line.out())))) {
    // A hint that cannot be turned into text is left out.
    KrErrorReset();
  }
  append(code, line, column, first_line.get());
}

void KrErrorList::addWithNumber(uint16_t code, uint16_t line, uint16_t column, uint32_t number) {
  if (!canAdd()) return;
  KrAutoValue<__KrString> text;
  if (!KrStringFormat(text.out(), "%u", number)) KrErrorReset();
  append(code, line, column, text.get());
}

void KrErrorList::addWithCString(uint16_t code, uint16_t line, uint16_t column, const char *hint) {
  if (!canAdd()) return;
  KrAutoValue<__KrString> text;
  if (hint != nullptr && !KrStringCreateWithCString(hint, text.out())) KrErrorReset();
  // A null or failed hint arrives as null and the error is still added, without one.
  addWithValue(code, line, column, text.get());
}

void KrErrorList::addAtScriptPoint(uint16_t code, const KrScriptPoint &reader) {
  if (!canAdd()) return;
  // The column goes back to where the token before the current one began.
  const int64_t column =
      int64_t(reader.getColumn()) - (int64_t(reader.getPosition()) - int64_t(reader.getPreviousTokenBegin()));
  KrAutoValue<__KrString> token, first_line;
  if (reader.getTokenLength() != 0 &&
      (!KrStringCreateWithChars(reader.getTokenChars(), reader.getTokenLength(), token.out()) ||
       !FirstLine(token.get(), first_line.out()))) {
    KrErrorReset();
  }
  append(code, uint16_t(reader.getLine()), uint16_t(std::clamp<int64_t>(column, 1, UINT16_MAX)), first_line.get());
}

void KrErrorList::setText(__KrString *text, bool frozen) {
  // The copy is made before anything is released, so a failure leaves the list as it was. It is
  // mutable because append extends it in place.
  __KrString *copy;
  if (!KrStringMutableCopy(text, copy)) {
    KrErrorReset();
    return;
  }
  KrValueRelease(m_text);
  m_text = copy;
  m_frozen = frozen;
  KrValueRelease(m_trace);
  m_trace = nullptr;
  m_trace_count = 0;
}

void KrErrorList::setThrownText(__KrString *text, uint16_t line, uint16_t column) {
  setText(text, true);
  // Overwrites any position recorded earlier, which append alone would keep.
  m_first_line = line;
  m_first_column = column;
}

bool KrErrorList::copyAsString(__KrString *&r_text) const {
  if (m_text == nullptr) {
    r_text = KrValueRetain(kKrEmptyString);
    return true;
  }
  return KrStringCopy(m_text, r_text);
}

bool KrErrorList::copyWithTrace(__KrString *&r_text) const {
  if (m_trace == nullptr) return copyAsString(r_text);
  if (m_text == nullptr || KrStringIsEmpty(m_text)) return KrStringCopy(m_trace, r_text);
  return KrStringFormat(r_text, "%@\n%@", m_text, m_trace);
}

void KrErrorList::clear() {
  KrValueRelease(m_text);
  m_text = nullptr;
  KrValueRelease(m_trace);
  m_trace = nullptr;
  m_trace_count = 0;
  // A zero line lets the next error record its position again.
  m_first_line = m_first_column = 0;
  m_count = 0;
  m_frozen = false;
  // The object that raised the pending error goes with the error.
  if (this == KrExecErrors) KrErrorObject.clear();
}

void KrErrorList::getFirstPosition(uint16_t &r_line, uint16_t &r_column) const {
  r_line = m_first_line;
  r_column = m_first_column;
}

bool KrErrorListsCreate() {
  KrParseErrors = new (std::nothrow) KrErrorList;
  KrExecErrors = new (std::nothrow) KrErrorList;
  if (KrParseErrors != nullptr && KrExecErrors != nullptr) return true;
  // One list may have been made when the other failed; deleting both leaves neither behind and
  // both pointers null.
  KrErrorListsDelete();
  return KrErrorThrowOutOfMemory();
}

void KrErrorListsDelete() {
  delete KrParseErrors;
  delete KrExecErrors;
  KrParseErrors = KrExecErrors = nullptr;
}
