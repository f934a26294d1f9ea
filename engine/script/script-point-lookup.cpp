// The reader's token as a name and its look-ups in the keyword and constant
// tables, which hold native text.
#include <cstring>

#include "engine/script/script-point.h"

namespace {

// The operator characters that the native code page lacks look up as the
// bytes their rows hold.
struct NativeOperator {
  char16_t unit;
  char byte;
};
constexpr NativeOperator kNativeOperators[] = {{0x2260, '\xAD'}, {0x2264, '\xB2'}, {0x2265, '\xB3'}};

char NativeOf(char16_t unit) {
  // The table is searched before the lossy conversion, which could not keep these characters:
  // U+2264 becomes byte 0xB2 here.
  for (const NativeOperator &row : kNativeOperators) {
    if (row.unit == unit) return row.byte;
  }
  return KrUnicodeCharToNativeLossy(unit);
}

}  // namespace

__KrName *KrScriptPoint::getToken() {
  // The name is made on first use and kept in m_token_name. After a failure the field stays null,
  // so the next call tries again. The caller gets a borrowed reference and must retain it to keep
  // it, as KrProperty::parse does.
  if (m_token_name == nullptr && !KrNameCreateWithChars(m_units + m_token_start, m_token_length, m_token_name)) {
    m_token_name = nullptr;
    return kKrEmptyName;
  }
  return m_token_name;
}

__KrString *KrScriptPoint::getTokenString() { return KrNameGetString(getToken()); }

bool KrScriptPoint::tokenIs(const char *text) {
  return KrStringIsEqualToCString(getTokenString(), text, kKrStringOptionCompareCaselessNonliteral);
}

bool KrScriptPoint::nativeToken(char (&r_chars)[kLongestNativeToken], uint32_t &r_count) const {
  // Refusing quoted tokens keeps a string literal from matching a keyword, and the length limit
  // protects the fixed buffer. On false, r_count is left unset.
  if (m_token_class == kKrCharClassQuote || m_token_length == 0 || m_token_length > kLongestNativeToken) return false;
  for (uint32_t i = 0; i < m_token_length; ++i) r_chars[i] = NativeOf(m_units[m_token_start + i]);
  r_count = m_token_length;
  return true;
}

KrParseStatus KrScriptPoint::lookup(uint32_t table, const KrKeywordEntry *&r_entry) {
  char chars[kLongestNativeToken];
  uint32_t count;
  // The order of the tests matters, since count and chars hold values only once nativeToken has
  // succeeded.
  if (!nativeToken(chars, count) || !KrKeywordTableFind(table, chars, count, r_entry)) return kKrParseStatusNoMatch;
  return kKrParseStatusNormal;
}

KrParseStatus KrScriptPoint::skipToken(uint32_t table, KrTokenType type, uint16_t id) {
  KrCharClass char_class;
  const KrParseStatus status = next(char_class);
  // The reader's own status is passed on without a backup; only a token that was read and did not
  // match is stepped back over.
  if (status != kKrParseStatusNormal) return status;
  const KrKeywordEntry *entry;
  const bool keyword_class = char_class == kKrCharClassOperator || char_class == kKrCharClassMinus ||
                             char_class == kKrCharClassOpenParen || char_class == kKrCharClassCloseParen ||
                             char_class == kKrCharClassWord;
  // An id of 0 accepts any entry of the type, which is how SkipWord asks for "of". The entry is
  // read only after lookup has filled it.
  if (keyword_class && lookup(table, entry) == kKrParseStatusNormal && entry->type == type &&
      (id == 0 || entry->id == id))
    return kKrParseStatusNormal;
  backup();
  return kKrParseStatusNoMatch;
}

KrParseStatus KrScriptPoint::findConstant(uint32_t &r_index) {
  char chars[kLongestNativeToken];
  uint32_t count;
  if (!nativeToken(chars, count) || !KrScriptConstantFind(chars, count, r_index)) return kKrParseStatusNoMatch;
  return kKrParseStatusNormal;
}

// True when the token is spelled exactly like the constant's text or, for true, false and
// infinity, like its name; other kinds never qualify.
bool KrScriptPoint::isSelfNamedConstant() {
  uint32_t index;
  if (findConstant(index) != kKrParseStatusNormal) return false;
  const KrScriptConstant &constant = KrScriptConstants[index];
  const char *text;
  switch (constant.kind) {
    case kKrScriptConstantText:
      text = constant.text;
      break;
    case kKrScriptConstantTrue:
    case kKrScriptConstantFalse:
    case kKrScriptConstantInfinity:
      text = constant.name;
      break;
    default:
      return false;
  }
  // Equal lengths keep the index below inside text.
  if (std::strlen(text) != m_token_length) return false;
  for (uint32_t i = 0; i < m_token_length; ++i) {
    // The cast stops sign extension: where char is signed, byte 0xAD would otherwise widen to
    // 0xFFAD rather than 0x00AD.
    if (m_units[m_token_start + i] != char16_t(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}
