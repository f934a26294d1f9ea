// Parsing a property reference. After an optional "effective" the word says
// what follows: a custom property (or a variable holding a property's name)
// must have "the" and "of"; a folder word takes "folder"; an adjective takes
// a function with an adjective form ("the long date") or a name, id or owner
// ("the short name of"); a global property ends the reference, with a key
// in brackets for the keyed ones and an object after "of" for those that are
// object properties too; any other property word needs its object (or, with
// neither "the" nor "of", is a variable of that name), and "number" counts
// chunks or objects.
#include <new>

#include "engine/runtime/engine-globals.h"
#include "engine/script/chunk.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/parse-errors.h"
#include "engine/script/property-private.h"
#include "engine/script/var-ref.h"

namespace {

struct Adjective {
  uint16_t word;
  uint32_t code;
};
constexpr Adjective kAdjectives[] = {
    {kKrPropertyShort, kKrPropertyAdjectiveShort},     {kKrPropertyAbbr, kKrPropertyAdjectiveAbbreviated},
    {kKrPropertyDetailed, kKrPropertyAdjectiveLong},   {kKrPropertyInternet, kKrPropertyAdjectiveInternet},
    {kKrPropertyEnglish, kKrPropertyAdjectiveEnglish}, {kKrPropertySystem, kKrPropertyAdjectiveSystem},
    {kKrPropertyWorking, kKrPropertyAdjectiveWorking},
};

// The functions that have adjective forms.
constexpr uint16_t kAdjectiveFunctions[] = {
    kKrFunctionDate,       kKrFunctionDateformat, kKrFunctionDirectories, kKrFunctionFiles,
    kKrFunctionMillisec,   kKrFunctionMonthnames, kKrFunctionSec,         kKrFunctionTick,
    kKrFunctionTime,       kKrFunctionWeekdaynames,
};

constexpr uint16_t kFolderWords[] = {
    kKrPropertyEngine, kKrPropertyTemporary, kKrPropertyDocuments, kKrPropertyDesktop, kKrPropertyHome,
};

template <typename T, size_t kCount>
bool Contains(const T (&list)[kCount], uint32_t id) {
  for (const T &entry : list)
    if (entry == id) return true;
  return false;
}

bool IsLineEnd(KrParseStatus status) {
  return status == kKrParseStatusEndOfLine || status == kKrParseStatusEndOfText;
}

// The next token when it is a keyword of table 8 with that type; stepped
// back over otherwise.
bool SkipWord(KrScriptPoint &reader, KrTokenType type, uint16_t id = 0) {
  return reader.skipToken(kKrKeywordTableExpression, type, id) == kKrParseStatusNormal;
}

// Whether the next token is of the class; consumed only when it is.
bool SkipClass(KrScriptPoint &reader, KrCharClass wanted) {
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return false;
  if (token_class == wanted) return true;
  reader.backup();
  return false;
}

// "[" expression "]" after the word, when "[" follows: the expression into
// r_key; a failed expression gives the first code, a missing "]" the second.
KrParseStatus ParseBracketKey(KrScriptPoint &reader, uint16_t bad_key, uint16_t no_close, KrExpression *&r_key) {
  if (!SkipClass(reader, kKrCharClassOpenBracket)) return kKrParseStatusNormal;
  if (reader.parseExpression(false, true, r_key) != kKrParseStatusNormal) {
    KrParseErrors->addAtScriptPoint(bad_key, reader);
    return kKrParseStatusError;
  }
  if (!SkipClass(reader, kKrCharClassCloseBracket)) {
    KrParseErrors->addAtScriptPoint(no_close, reader);
    return kKrParseStatusError;
  }
  return kKrParseStatusNormal;
}

}  // namespace

KrProperty::~KrProperty() {
  KrValueRelease(m_custom_name);
  delete m_object;
  delete m_variable;
  delete m_key;
}

bool KrProperty::isGlobal() const {
  return m_object == nullptr && m_variable == nullptr && m_function == 0 && m_count_type == 0;
}

KrParseStatus KrProperty::failAt(KrScriptPoint &reader, uint16_t code) {
  KrParseErrors->addAtScriptPoint(code, reader);
  return kKrParseStatusError;
}

KrParseStatus KrProperty::parse(KrScriptPoint &reader, bool the_read) {
  if (SkipWord(reader, kKrTokenTypeProperty, kKrPropertyEffective)) m_effective = 1;
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return failAt(reader, kKrParseErrorPropertyMissing);
  initPosition(reader);
  KrAutoValue<__KrName> word(KrValueRetain(reader.getToken()));
  const KrKeywordEntry *entry = nullptr;
  if (reader.lookup(kKrKeywordTableExpression, entry) != kKrParseStatusNormal)
    return parseNamedProperty(reader, the_read, *word);
  if (entry->type == kKrTokenTypeProperty) {
    m_property = entry->id;
  } else if (entry->type == kKrTokenTypePluralChunk && entry->id == kKrChunkMarked) {
    m_property = kKrPropertyMark;
  } else if (the_read && KrPropertyExtraWordFind(entry->type, entry->id) != 0) {
    m_property = KrPropertyExtraWordFind(entry->type, entry->id);
  } else {
    return failAt(reader, kKrParseErrorPropertyNotAProperty);
  }
  if (Contains(kFolderWords, m_property)) return parseFolderWord(reader);
  for (const Adjective &adjective : kAdjectives) {
    if (adjective.word != m_property) continue;
    const KrParseStatus status = parseAdjective(reader, adjective.code);
    if (status != kKrParseStatusNormal || m_function != 0) return status;
    break;
  }
  return parseForm(reader, the_read, *word);
}

// A word that is no keyword: the variable holding a property's name, or the
// name of a custom property, with "the" and "of" both required.
KrParseStatus KrProperty::parseNamedProperty(KrScriptPoint &reader, bool the_read, __KrName *word) {
  if (reader.findVariable(word, m_variable) == kKrParseStatusNormal) {
    m_property = kKrPropertyNamedByVariable;
    if (m_variable->parseKeys(reader) != kKrParseStatusNormal) return kKrParseStatusError;
  } else {
    m_property = kKrPropertyCustom;
    m_custom_name = KrValueRetain(word);
    if (ParseBracketKey(reader, kKrParseErrorPropertyKey, kKrParseErrorPropertyKey, m_key) != kKrParseStatusNormal)
      return kKrParseStatusError;
  }
  if (!the_read || !SkipWord(reader, kKrTokenTypeOf)) return kKrParseStatusNoMatch;
  return parseObject(reader, false);
}

KrParseStatus KrProperty::parseFolderWord(KrScriptPoint &reader) {
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return failAt(reader, kKrParseErrorPropertyAdjectiveEnd);
  const KrKeywordEntry *entry = nullptr;
  if (reader.lookup(kKrKeywordTableExpression, entry) != kKrParseStatusNormal ||
      entry->type != kKrTokenTypeProperty || entry->id != kKrPropertyDefaultfolder)
    return failAt(reader, kKrParseErrorPropertyAdjectiveWord);
  return kKrParseStatusNormal;
}

// The adjective's code with the words that modify it, then the function of
// the adjective form or the name, id or owner it selects the form of.
KrParseStatus KrProperty::parseAdjective(KrScriptPoint &reader, uint32_t code) {
  if (code == kKrPropertyAdjectiveSystem) {
    code += kKrPropertyAdjectiveSystemTable;
  } else if (SkipWord(reader, kKrTokenTypeProperty, kKrPropertySystem)) {
    code += kKrPropertyAdjectiveSystemTable;
  } else if (code == kKrPropertyAdjectiveEnglish || code == kKrPropertyAdjectiveWorking ||
             SkipWord(reader, kKrTokenTypeProperty, kKrPropertyEnglish) ||
             SkipWord(reader, kKrTokenTypeProperty, kKrPropertyWorking)) {
    code += kKrPropertyAdjectiveEnglishTable;
  } else if (SkipWord(reader, kKrTokenTypeProperty, kKrPropertyInternet)) {
    code = kKrPropertyAdjectiveInternet;
  }
  m_property = code;
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return failAt(reader, kKrParseErrorPropertyAdjectiveEnd);
  const KrKeywordEntry *entry = nullptr;
  if (reader.lookup(kKrKeywordTableExpression, entry) != kKrParseStatusNormal)
    return failAt(reader, kKrParseErrorPropertyAdjectiveWord);
  const bool short_to_long = code >= kKrPropertyAdjectiveShort && code <= kKrPropertyAdjectiveLong;
  if (entry->type == kKrTokenTypeFunction) {
    if (Contains(kAdjectiveFunctions, entry->id)) {
      if (code == kKrPropertyAdjectiveInternet && entry->id != kKrFunctionDate)
        return failAt(reader, kKrParseErrorArgumentExpression);
      m_function = entry->id;
      return kKrParseStatusNormal;
    }
    if (entry->id == kKrFunctionScreenrect || entry->id == kKrFunctionScreenrects) {
      if (code != kKrPropertyAdjectiveEnglishTable + kKrPropertyAdjectiveWorking)
        return failAt(reader, kKrParseErrorArgumentExpression);
      if (entry->id == kKrFunctionScreenrects) m_property = kKrPropertyAdjectiveEnglishTable + kKrPropertyAdjectiveLong;
      m_function = kKrFunctionScreenrect;
      return kKrParseStatusNormal;
    }
    if (entry->id == kKrFunctionOwner && short_to_long) {
      m_property = kKrPropertyOwner + code;
      return kKrParseStatusNormal;
    }
    return failAt(reader, kKrParseErrorPropertyNoAdjectiveForm);
  }
  if (entry->type != kKrTokenTypeProperty) return failAt(reader, kKrParseErrorPropertyAdjectiveWord);
  if (short_to_long && entry->id == kKrPropertyName) {
    m_property = kKrPropertyShortName + code - 1;
  } else if (short_to_long && entry->id == kKrPropertyId) {
    m_property = kKrPropertyShortId + code - 1;
  } else {
    return failAt(reader, kKrParseErrorPropertyAdjectiveProperty);
  }
  return kKrParseStatusNormal;
}

// Whether the property ends here as a global one or takes its object.
KrParseStatus KrProperty::parseForm(KrScriptPoint &reader, bool the_read, __KrName *word) {
  switch (KrPropertyGetClass(m_property)) {
    case kKrPropertyClassGlobal:
      return kKrParseStatusNormal;
    case kKrPropertyClassKeyedGlobal:
      return ParseBracketKey(reader, kKrParseErrorBadKey, kKrParseErrorNoCloseBracket, m_key);
    case kKrPropertyClassGlobalOrObject: {
      if (m_property == kKrPropertyTool && SkipClass(reader, kKrCharClassOpenParen)) {
        if (!SkipClass(reader, kKrCharClassCloseParen)) return failAt(reader, kKrParseErrorArgumentClose);
        return kKrParseStatusNormal;
      }
      KrCharClass token_class;
      const KrParseStatus status = reader.next(token_class);
      if (status == kKrParseStatusError) return status;
      if (status != kKrParseStatusNormal) return kKrParseStatusNormal;
      const KrKeywordEntry *entry = nullptr;
      const bool of = reader.lookup(kKrKeywordTableExpression, entry) == kKrParseStatusNormal &&
                      entry->type == kKrTokenTypeOf;
      reader.backup();
      if (!of) return kKrParseStatusNormal;
      return parseObjectForm(reader, the_read, word);
    }
    case kKrPropertyClassObject:
      break;
  }
  return parseObjectForm(reader, the_read, word);
}

KrParseStatus KrProperty::parseObjectForm(KrScriptPoint &reader, bool the_read, __KrName *word) {
  if (ParseBracketKey(reader, kKrParseErrorPropertyKey, kKrParseErrorPropertyKey, m_key) != kKrParseStatusNormal)
    return kKrParseStatusError;
  const bool parenthesised = SkipClass(reader, kKrCharClassOpenParen);
  if (!parenthesised && !SkipWord(reader, kKrTokenTypeOf) && !the_read) {
    // A property word on its own is a variable of that name (one declared
    // already when variables must be); a key read after it is the
    // variable's.
    const KrParseStatus found = KrExplicitVariables ? reader.findVariable(word, m_variable)
                                                    : reader.findOrCreateVariable(word, kKrEmptyName, m_variable);
    if (found != kKrParseStatusNormal) return failAt(reader, kKrParseErrorBadProperty);
    if (m_key != nullptr) {
      if (!m_variable->addKey(m_key)) return failAt(reader, kKrParseErrorOutOfMemory);
      m_key = nullptr;
    }
    return kKrParseStatusNormal;
  }
  bool is_count = false;
  if (m_property == kKrPropertyNum) {
    const KrParseStatus status = parseNumberForm(reader, is_count);
    if (status != kKrParseStatusNormal || is_count) return status;
  }
  const KrParseStatus status = parseObject(reader, false);
  if (status != kKrParseStatusNormal) return status;
  if (parenthesised) SkipClass(reader, kKrCharClassCloseParen);
  return kKrParseStatusNormal;
}

// The object or container: a token must follow, and the chunk must parse.
KrParseStatus KrProperty::parseObject(KrScriptPoint &reader, bool the_read) {
  KrCharClass token_class;
  const KrParseStatus status = reader.next(token_class);
  if (status == kKrParseStatusError) return status;
  if (status != kKrParseStatusNormal) return failAt(reader, kKrParseErrorPropertyNoObject);
  reader.backup();
  m_object = new (std::nothrow) KrChunk(false);
  if (m_object == nullptr) return failAt(reader, kKrParseErrorOutOfMemory);
  if (m_object->parse(reader, the_read) == kKrParseStatusError) return failAt(reader, kKrParseErrorChunkOwner);
  return kKrParseStatusNormal;
}

// The plural chunk word (or "card"/"background" and a plural control word),
// then "of" or "in", an optional "the" and the container. Without a
// container a text kind is error 298 (293 at the end of the line) and an
// object kind counts in the current card or stack. Any other word is the
// object of the ordinary number property, r_is_count staying false.
KrParseStatus KrProperty::parseNumberForm(KrScriptPoint &reader, bool &r_is_count) {
  KrScriptPoint start;
  start.initCopy(reader);
  start.assign(reader);
  KrCharClass token_class;
  const KrKeywordEntry *entry = nullptr;
  if (reader.next(token_class) != kKrParseStatusNormal) return kKrParseStatusNormal;
  if (reader.lookup(kKrKeywordTableExpression, entry) != kKrParseStatusNormal) {
    reader.assign(start);
    return kKrParseStatusNormal;
  }
  uint32_t container = 0;
  if (entry->type == kKrTokenTypeChunk && (entry->id == kKrChunkCard || entry->id == kKrChunkBackground)) {
    container = entry->id;
    if (reader.next(token_class) != kKrParseStatusNormal ||
        reader.lookup(kKrKeywordTableExpression, entry) != kKrParseStatusNormal ||
        entry->type != kKrTokenTypePluralChunk || entry->id <= kKrChunkGroup) {
      reader.assign(start);
      return kKrParseStatusNormal;
    }
  } else if (entry->type != kKrTokenTypePluralChunk) {
    reader.assign(start);
    return kKrParseStatusNormal;
  }
  r_is_count = true;
  m_count_type = entry->id;
  m_count_container = container;
  if (m_count_type == kKrChunkMarked) SkipWord(reader, kKrTokenTypePluralChunk, kKrChunkCard);
  if (!SkipWord(reader, kKrTokenTypeOf) && !SkipWord(reader, kKrTokenTypeIn)) {
    if (m_count_type >= kKrChunkLine) {
      const KrParseStatus status = reader.next(token_class);
      if (status == kKrParseStatusNormal) reader.backup();
      return failAt(reader, IsLineEnd(status) ? kKrParseErrorPropertyCountAtLineEnd
                                              : kKrParseErrorPropertyCountWithoutContainer);
    }
    m_object = new (std::nothrow) KrChunk(false);
    return m_object == nullptr ? failAt(reader, kKrParseErrorOutOfMemory) : kKrParseStatusNormal;
  }
  return parseObject(reader, SkipWord(reader, kKrTokenTypeThe));
}
