// The "is" operator in all its forms. Its parse reads the words after "is"
// and settles the form; equality, "is in" and the number tests are the
// script core's own, the other tests reach their domains through the hooks
// the syntax nodes install.
#include <iterator>

#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/operator-is-hooks.h"
#include "engine/script/operator-private.h"
#include "engine/script/parse-errors.h"
#include "foundation/string-index.h"

namespace {

// Rows of the type words (table 31), the option words (table 27) and the
// sort words (table 24).
enum TypeWord : uint16_t {
  // This id and the next are words of the grammar and name no type. parseTypeWord refuses them, so
  // they never index type_tests.
  kTypeWordA = 0,
  kTypeWordAmong = 1,
  // The lowest id that names a type; parseTypeWord compares against it.
  kTypeWordColor = 2,
  kTypeWordInteger = 4,
  kTypeWordBoolean = 5,
  kTypeWordNumber = 6,
  kTypeWordArray = 9,
  // The highest id a test exists for: type_tests has 11 entries, 0 to 10. A larger table needs a
  // larger array.
  kTypeWordAscii = 10,
};
enum OptionWord : uint16_t {
  kOptionWordNothing = 1,
  // Besides being a kind of its own, this word must follow "ascii" and "binary".
  kOptionWordString = 19,
  kOptionWordStrictly = 38,
  kOptionWordReal = 39,
};
constexpr uint16_t kSortWordBinary = 8;
// "is among the keys of": no chunk type.
constexpr uint32_t kAmongKeys = 0;

// The clipboard and drag data whose keys "is among the keys of the ..."
// names.
constexpr uint16_t kDataProperties[] = {
    kKrPropertyClipboarddata,    kKrPropertyDragdata,         kKrPropertyRawclipboarddata,
    kKrPropertyRawdragdata,      kKrPropertyFullclipboarddata, kKrPropertyFulldragdata,
};

// The script core's own tests, until (and unless) the nodes install the
// domains' ones.
bool IsNumber(KrExecContext &context, __KrValue *value, bool &r_result) {
  // The return value says that the test was decided and r_result carries the answer. A value that
  // is no number is therefore an ordinary false and no error.
  r_result = KrArithmeticIsNumber(context, value);
  return true;
}
bool IsInteger(KrExecContext &context, __KrValue *value, bool &r_result) {
  r_result = KrArithmeticIsInteger(context, value);
  return true;
}
bool IsBoolean(KrExecContext &context, __KrValue *value, bool &r_result) {
  r_result = KrArithmeticIsBoolean(context, value);
  return true;
}

// An array counts only with an element in it.
bool IsArray(KrExecContext &, __KrValue *value, bool &r_result) {
  // The type code is tested first because the cast for the count holds only for an array.
  r_result =
      KrValueGetTypeCode(value) == kKrValueTypeCodeArray && KrArrayGetCount(static_cast<__KrArray *>(value)) != 0;
  return true;
}

// Answering false makes evalTest record the operator's error, so a type without an installed test
// fails rather than counting as "is not".
bool Undecided(KrExecContext &, __KrValue *, bool &) { return false; }

}  // namespace

KrIsOperatorHooks KrIsOperatorCoreHooks() {
  // The initialisers go by position and must keep the member order of KrIsOperatorHooks.
  KrIsOperatorHooks hooks = {
      [](KrExecContext &, __KrName *, __KrArray *, bool &) { return false; },
      [](KrExecContext &, __KrData *, __KrData *, bool &) { return false; },
      [](KrExecContext &, uint32_t, __KrString *, __KrString *, bool &) { return false; },
      [](KrExecContext &, uint16_t, __KrName *, bool &) { return false; },
      [](KrExecContext &, KrExecPoint, KrExecRectangle, bool &) { return false; },
      [](KrExecContext &, __KrValue *, KrIsStrictKind, bool &) { return false; },
      {},
  };
  // Every entry is filled before the four known ones are replaced, so that evalTest can call any
  // index below 11.
  for (auto &test : hooks.type_tests) test = Undecided;
  hooks.type_tests[kTypeWordInteger] = IsInteger;
  hooks.type_tests[kTypeWordBoolean] = IsBoolean;
  hooks.type_tests[kTypeWordNumber] = IsNumber;
  hooks.type_tests[kTypeWordArray] = IsArray;
  return hooks;
}

namespace {

// Answers the error status so that a parse method can record and return in one statement.
KrParseStatus Fail(KrScriptPoint &reader, uint16_t code) {
  KrParseErrors->addAtScriptPoint(code, reader);
  return kKrParseStatusError;
}

// The next token as a word of the table, or null (the token stays read).
const KrKeywordEntry *NextWord(KrScriptPoint &reader, uint32_t table, bool &r_read) {
  KrCharClass token_class;
  r_read = reader.next(token_class) == kKrParseStatusNormal;
  const KrKeywordEntry *entry;
  // The lookup comes last because it needs a word token; entry is set only when it succeeds.
  if (!r_read || token_class != kKrCharClassWord || reader.lookup(table, entry) != kKrParseStatusNormal)
    return nullptr;
  return entry;
}

// Callers go on to read the same token after a false answer, so they depend on a word that does
// not match staying unread.
bool SkipWord(KrScriptPoint &reader, uint32_t table, KrTokenType type, uint16_t id = 0) {
  return reader.skipToken(table, type, id) == kKrParseStatusNormal;
}

}  // namespace

KrIsOperatorHooks KrTheIsOperatorHooks;
KR_WIRING_TABLE(KrTheIsOperatorHooks, KrIsOperatorHooks);

KrParseStatus KrIsOperator::parse(KrScriptPoint &reader, bool) {
  initPosition(reader);
  m_negated = SkipWord(reader, kKrKeywordTableExpression, kKrTokenTypeUnaryOperator, kKrOperatorNot);
  // Equality is evaluated by the base class, which knows only m_comparison, so its negation is set
  // here. The other forms apply m_negated at the end of eval.
  if (m_negated) m_comparison = kKrComparisonNotEqual;
  if (SkipWord(reader, kKrKeywordTableOptionWords, kKrTokenTypeWord, kOptionWordStrictly)) return parseStrictly(reader);
  KrCharClass token_class;
  const KrParseStatus status = reader.next(token_class);
  // An error from the reader is passed on as it is; only a missing token gets this operator's own
  // code.
  if (status == kKrParseStatusError) return status;
  if (status != kKrParseStatusNormal) return Fail(reader, kKrParseErrorIsNoWord);
  const KrKeywordEntry *entry;
  if (token_class != kKrCharClassWord) {
    // A token that is no word, such as a number, already belongs to the right operand and is put
    // back. The form stays equality.
    reader.backup();
  } else if (reader.lookup(kKrKeywordTableExpression, entry) == kKrParseStatusNormal) {
    if (entry->type == kKrTokenTypeIn) {
      // The rank depends on the form, which is known only now that the word after "is" has been
      // read.
      m_form = kKrIsFormIn;
      m_rank = kKrRankComparison;
    } else if (entry->type == kKrTokenTypeFunction && entry->id == kKrFunctionWithin) {
      m_form = kKrIsFormWithin;
    } else {
      // Another word of the expression table, such as "the", begins the right operand of an
      // equality.
      reader.backup();
    }
  } else if (reader.lookup(kKrKeywordTableTypeWords, entry) == kKrParseStatusNormal) {
    if (entry->id == kTypeWordA) return parseTypeWord(reader);
    if (entry->id == kTypeWordAmong) return parseAmong(reader);
    // A type word is accepted only after "a"; directly after "is" it is an error and is not tried
    // as an operand.
    return Fail(reader, kKrParseErrorIsOtherTypeWord);
  } else {
    // The right operand starts here.
    reader.backup();
  }
  return kKrParseStatusNormal;
}

// "a" or "an" and a type word; "ascii" goes on with "string".
KrParseStatus KrIsOperator::parseTypeWord(KrScriptPoint &reader) {
  bool read;
  const KrKeywordEntry *entry = NextWord(reader, kKrKeywordTableTypeWords, read);
  // "ascii" alone is not enough: the word "string" is read in the same condition, and its absence
  // is the same error as an unknown type.
  if (entry == nullptr || entry->id < kTypeWordColor ||
      (entry->id == kTypeWordAscii &&
       !SkipWord(reader, kKrKeywordTableOptionWords, kKrTokenTypeWord, kOptionWordString)))
    return Fail(reader, kKrParseErrorIsTypeWord);
  m_form = kKrIsFormType;
  m_type = entry->id;
  // This status says that the operand before "is" is the only one; evalTest later finds it in
  // m_right.
  return kKrParseStatusNoRightOperand;
}

// "nothing", or "a" and one of the kinds; the words come from the option,
// type and sort tables.
KrParseStatus KrIsOperator::parseStrictly(KrScriptPoint &reader) {
  m_form = kKrIsFormStrictly;
  // "nothing" is the one kind that may stand without "a"; the table of kinds below accepts it
  // after "a" as well.
  if (SkipWord(reader, kKrKeywordTableOptionWords, kKrTokenTypeWord, kOptionWordNothing)) {
    m_type = kKrIsStrictNothing;
    return kKrParseStatusNoRightOperand;
  }
  if (!SkipWord(reader, kKrKeywordTableTypeWords, kKrTokenTypeWord, kTypeWordA))
    return Fail(reader, kKrParseErrorIsStrictlyA);
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal || token_class != kKrCharClassWord)
    return Fail(reader, kKrParseErrorIsStrictlyType);
  const KrKeywordEntry *entry;
  // The lookups from here on all test the one token already read, each against another table.
  // "binary" is tried first because it needs a second word.
  if (reader.lookup(kKrKeywordTableSortOptions, entry) == kKrParseStatusNormal && entry->id == kSortWordBinary) {
    if (!SkipWord(reader, kKrKeywordTableOptionWords, kKrTokenTypeWord, kOptionWordString))
      return Fail(reader, kKrParseErrorIsStrictlyBinaryString);
    m_type = kKrIsStrictBinaryString;
    return kKrParseStatusNoRightOperand;
  }
  struct Kind {
    uint32_t table;
    uint16_t id;
    KrIsStrictKind kind;
  };
  static constexpr Kind kKinds[] = {
      {kKrKeywordTableOptionWords, kOptionWordNothing, kKrIsStrictNothing},
      {kKrKeywordTableOptionWords, kOptionWordString, kKrIsStrictString},
      {kKrKeywordTableOptionWords, kOptionWordReal, kKrIsStrictReal},
      {kKrKeywordTableTypeWords, kTypeWordBoolean, kKrIsStrictBoolean},
      {kKrKeywordTableTypeWords, kTypeWordInteger, kKrIsStrictInteger},
      {kKrKeywordTableTypeWords, kTypeWordArray, kKrIsStrictArray},
  };
  for (const Kind &kind : kKinds)
    if (reader.lookup(kind.table, entry) == kKrParseStatusNormal && entry->id == kind.id) {
      // The kind is kept as a plain number in m_type, and evalTest casts it back, so it means
      // something only together with the form set above.
      m_type = kind.kind;
      return kKrParseStatusNoRightOperand;
    }
  return Fail(reader, kKrParseErrorIsStrictlyType);
}

// [the] <plural chunk word> | keys, then [of | on]; "the keys of the
// clipboardData" and its kin take no right operand.
KrParseStatus KrIsOperator::parseAmong(KrScriptPoint &reader) {
  SkipWord(reader, kKrKeywordTableExpression, kKrTokenTypeThe);
  bool read;
  const KrKeywordEntry *entry = NextWord(reader, kKrKeywordTableExpression, read);
  const bool keys = entry != nullptr && entry->type == kKrTokenTypeFunction && entry->id == kKrFunctionKeys;
  // The range test relies on the chunk types being numbered in order from line to byte.
  const bool chunk = entry != nullptr && entry->type == kKrTokenTypePluralChunk && entry->id >= kKrChunkLine &&
                     entry->id <= kKrChunkByte;
  if (!keys && !chunk) return Fail(reader, kKrParseErrorIsAmongChunk);
  // "is among the chars of" becomes the same form, with the same rank, as "is in", so evalAmong
  // never meets this chunk type.
  if (chunk && entry->id == kKrChunkChar) {
    m_form = kKrIsFormIn;
    m_rank = kKrRankComparison;
  } else {
    m_form = kKrIsFormAmong;
    // Keys are stored as 0, which is free for them because the chunk types start at 61.
    m_type = keys ? kAmongKeys : entry->id;
  }
  SkipWord(reader, kKrKeywordTableExpression, kKrTokenTypeOf);
  if (!keys) return kKrParseStatusNormal;
  // The position is kept because telling clipboard or drag data from an ordinary operand takes up
  // to two more tokens.
  KrScriptPoint start;
  start.initCopy(reader);
  if (SkipWord(reader, kKrKeywordTableExpression, kKrTokenTypeThe)) {
    const KrKeywordEntry *property = NextWord(reader, kKrKeywordTableExpression, read);
    if (property != nullptr && property->type == kKrTokenTypeProperty)
      for (const uint16_t id : kDataProperties)
        if (property->id == id) {
          m_form = kKrIsFormAmongDataKeys;
          // The property id replaces the 0 stored for keys. The form has changed too, so evalTest
          // reads it as a property and not as a chunk type.
          m_type = id;
          return kKrParseStatusNoRightOperand;
        }
  }
  // No data property followed, so the reader goes back to before "the", which is then read again
  // as part of the right operand.
  reader.assign(start);
  return kKrParseStatusNormal;
}

// Answers false so that a test can end in "hook(...) || failTest(context)": the error is recorded
// only when the hook could not decide.
bool KrIsOperator::failTest(KrExecContext &context) {
  fail(context, kKrExecErrorIsLeft);
  return false;
}

// Keys take a right operand that is no array as the empty array; bytes are
// compared as data, every other chunk as text.
bool KrIsOperator::evalAmong(KrExecContext &context, bool &r_result) {
  const KrIsOperatorHooks &hooks = KrTheIsOperatorHooks;
  KrExecValueHolder left;
  KrExecValueHolder right;
  if (m_type == kAmongKeys) {
    // The left operand is converted to a name because keys are names; the right one keeps its own
    // type, so that a value that is no array can be told apart below.
    if (!evalOperand(m_left, context, kKrExecValueTypeName, kKrExecErrorIsLeft, left.slot) ||
        !evalOperand(m_right, context, kKrExecValueTypeAny, kKrExecErrorIsRight, right.slot))
      return false;
    __KrValue *array = right.slot.valueref;
    // This is decided without the hook, so a text on the right answers false even when no domain
    // has installed its test.
    if (KrValueGetTypeCode(array) != kKrValueTypeCodeArray) {
      r_result = false;
      return true;
    }
    return hooks.among_keys(context, static_cast<__KrName *>(left.slot.valueref), static_cast<__KrArray *>(array),
                            r_result) ||
           failTest(context);
  }
  if (m_type == kKrChunkByte) {
    if (!evalOperands(context, kKrExecValueTypeData, kKrExecErrorIsLeft, kKrExecErrorIsRight, left.slot, right.slot))
      return false;
    return hooks.among_bytes(context, static_cast<__KrData *>(left.slot.valueref),
                             static_cast<__KrData *>(right.slot.valueref), r_result) ||
           failTest(context);
  }
  if (!evalOperands(context, kKrExecValueTypeString, kKrExecErrorIsLeft, kKrExecErrorIsRight, left.slot, right.slot))
    return false;
  return hooks.among_chunks(context, m_type, static_cast<__KrString *>(left.slot.valueref),
                            static_cast<__KrString *>(right.slot.valueref), r_result) ||
         failTest(context);
}

bool KrIsOperator::evalWithin(KrExecContext &context, bool &r_result) {
  KrExecValue point = {};
  KrExecValue rectangle = {};
  // The left operand is converted first, so when neither side fits, the left error is the one
  // recorded.
  if (!evalOperand(m_left, context, kKrExecValueTypePoint, kKrExecErrorIsLeft, point) ||
      !evalOperand(m_right, context, kKrExecValueTypeRectangle, kKrExecErrorIsRight, rectangle))
    return false;
  const KrIsOperatorHooks &hooks = KrTheIsOperatorHooks;
  return hooks.within(context, KrExecValueGetPoint(point), KrExecValueGetRectangle(rectangle), r_result) ||
         failTest(context);
}

// The forms of one operand, which the parse moved into the right slot.
bool KrIsOperator::evalTest(KrExecContext &context, bool &r_result) {
  const KrIsOperatorHooks &hooks = KrTheIsOperatorHooks;
  KrExecValueHolder value;
  if (m_form == kKrIsFormAmongDataKeys) {
    // The operand is read from m_right but was written before "is", hence the left error code,
    // here and in the other tests of this method.
    if (!evalOperand(m_right, context, kKrExecValueTypeName, kKrExecErrorIsLeft, value.slot)) return false;
    return hooks.among_data_keys(context, uint16_t(m_type), static_cast<__KrName *>(value.slot.valueref), r_result) ||
           failTest(context);
  }
  if (!evalOperand(m_right, context, kKrExecValueTypeAny, kKrExecErrorIsLeft, value.slot)) return false;
  if (m_form == kKrIsFormStrictly)
    return hooks.strictly(context, value.slot.valueref, KrIsStrictKind(m_type), r_result) || failTest(context);
  // An id outside the table counts as undecided, like a hook that answers false. With the core
  // hooks alone, "is a" with a colour has m_type 2, finds Undecided there and ends in failTest.
  return (m_type < std::size(hooks.type_tests) && hooks.type_tests[m_type](context, value.slot.valueref, r_result)) ||
         failTest(context);
}

void KrIsOperator::eval(KrExecContext &context, KrExecValue &r_value) {
  bool result;
  switch (m_form) {
    // Returns at once because the comparison has already been negated through m_comparison; going
    // on to the end would negate it a second time.
    case kKrIsFormEqual: KrComparisonOperator::eval(context, r_value); return;
    case kKrIsFormIn: {
      KrExecValueHolder part;
      KrExecValueHolder text;
      if (!evalOperands(context, kKrExecValueTypeString, kKrExecErrorIsLeft, kKrExecErrorIsRight, part.slot,
                        text.slot))
        return;
      // The arguments are in the reverse order of the operands: the text searched is the right
      // operand, the part looked for is the left.
      if (!KrStringContainsClusters(static_cast<__KrString *>(text.slot.valueref),
                                    static_cast<__KrString *>(part.slot.valueref), context.getStringOptions(),
                                    result)) {
        fail(context, kKrExecErrorIsLeft);
        return;
      }
      break;
    }
    case kKrIsFormAmong:
      if (!evalAmong(context, result)) return;
      break;
    case kKrIsFormWithin:
      if (!evalWithin(context, result)) return;
      break;
    // Covers the three forms with a single operand: the keys of clipboard or drag data, "is a" and
    // "is strictly".
    default:
      if (!evalTest(context, result)) return;
      break;
  }
  // Inequality of the two flags applies the negation: a true result with "is not" gives true !=
  // true, which is false. Every failure has returned before this point, so result is set here.
  r_value.boolean = result != m_negated;
  r_value.type = kKrExecValueTypeBool;
}
