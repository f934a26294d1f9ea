// The argument lists that commands share: call arguments up to the line
// end, object and chunk lists, modifier keys and delays.
#include "engine/script/chunk.h"
#include "engine/script/error-list.h"
#include "engine/script/handler-private.h"
#include "engine/script/parse-errors.h"
#include "engine/script/statement-nodes.h"

namespace {

// Tells whether the current token is the bare word "else", which ends an argument or modifier list
// on a one-line conditional. Callers push the token back after a match, so the statement that owns
// the "else" still reads it.
bool IsElse(KrScriptPoint &reader, KrCharClass token_class) {
  return token_class == kKrCharClassWord && reader.tokenIs("else");
}

// Owns the parameters parsed so far, so each early return in KrParseCommandArguments frees them
// through the destructor. A successful parse must call take(), which empties both pointers and so
// leaves the destructor nothing to free.
struct ParameterChain {
  KrParameter *first = nullptr;
  KrParameter *last = nullptr;
  ~ParameterChain() { KrParameterListDelete(first); }
  void append(KrParameter *parameter) {
    if (last == nullptr)
      first = parameter;
    else
      last->setNext(parameter);
    last = parameter;
  }
  KrParameter *take() {
    KrParameter *head = first;
    first = last = nullptr;
    return head;
  }
};

}  // namespace

// Reads zero or more expressions separated by commas, up to the line end, the text end or "else".
// For "a, b" the first pass stores a and consumes the comma, the second stores b and stops at the
// line end. r_first stays null on an error and also for an empty list, so only the status tells
// the two apart.
KrParseStatus KrParseCommandArguments(KrScriptPoint &reader, KrParameter *&r_first) {
  r_first = nullptr;
  ParameterChain chain;
  bool after_comma = false;
  for (;;) {
    KrCharClass token_class;
    KrParseStatus status = reader.next(token_class);
    if (status == kKrParseStatusEndOfLine || status == kKrParseStatusEndOfText) {
      // Reaching the end is fine before the first argument, but after a comma an argument is still
      // owed, so "a," fails here.
      if (after_comma) return KrParseFail(reader, kKrParseErrorArgumentsLineEnd);
      break;
    }
    if (status != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorListEnd);
    if (IsElse(reader, token_class)) {
      reader.backup();
      if (after_comma) return KrParseFail(reader, kKrParseErrorArgumentsLineEnd);
      break;
    }
    // The token was read only to test for an end, so it goes back for the expression parser to
    // start on.
    reader.backup();
    KrParameter *parameter = new (std::nothrow) KrParameter;
    if (parameter == nullptr) return kKrParseStatusError;
    // Linked before it is parsed, so that a failed parse leaves the chain to free it.
    chain.append(parameter);
    if (parameter->parse(reader) != kKrParseStatusNormal)
      return KrParseFail(reader, kKrParseErrorArgumentsLineEnd);
    status = reader.next(token_class);
    if (status == kKrParseStatusEndOfLine || status == kKrParseStatusEndOfText) break;
    if (status != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorListEnd);
    if (IsElse(reader, token_class)) {
      reader.backup();
      break;
    }
    if (token_class != kKrCharClassComma) return KrParseFail(reader, kKrParseErrorArgumentsSeparator);
    after_comma = true;
  }
  r_first = chain.take();
  return kKrParseStatusNormal;
}

// Reads chunks joined by "and", at least one. "a and b to c" gives a list of two, with "to" pushed
// back for the command that called. The list is built directly in r_first, so each failure path
// has to delete it and reset it to null before returning.
KrParseStatus KrParseChunkList(KrScriptPoint &reader, KrChunk *&r_first, bool destination) {
  r_first = nullptr;
  KrChunk *last = nullptr;
  for (;;) {
    KrChunk *chunk = new (std::nothrow) KrChunk(destination);
    if (chunk == nullptr) {
      KrChunkListDelete(r_first);
      r_first = nullptr;
      return kKrParseStatusError;
    }
    if (chunk->parse(reader, false) != kKrParseStatusNormal) {
      // This chunk is not linked yet, so deleting the list would miss it.
      delete chunk;
      KrChunkListDelete(r_first);
      r_first = nullptr;
      return KrParseFail(reader, kKrParseErrorListReference);
    }
    if (last == nullptr)
      r_first = chunk;
    else
      last->setNext(chunk);
    last = chunk;
    KrCharClass token_class;
    const KrParseStatus status = reader.next(token_class);
    if (status == kKrParseStatusEndOfLine || status == kKrParseStatusEndOfText) return kKrParseStatusNormal;
    if (status == kKrParseStatusNormal && (reader.tokenIs("else") || reader.tokenIs("to"))) {
      reader.backup();
      return kKrParseStatusNormal;
    }
    if (status != kKrParseStatusNormal || !reader.tokenIs("and")) {
      KrChunkListDelete(r_first);
      r_first = nullptr;
      return KrParseFail(reader, kKrParseErrorListToken);
    }
  }
}

namespace {

struct ModifierWord {
  const char *word;
  uint16_t bit;
};
// Several words share a bit, so a script's command and control names test the same modifier.
// "shiftkey, cmdkey" gives 1 | 2 = 3, and naming both "cmdkey" and "ctrlkey" still gives 2.
constexpr ModifierWord kModifierWords[] = {
    {"shiftkey", 1}, {"commandkey", 2}, {"cmdkey", 2}, {"controlkey", 2},
    {"ctrlkey", 2},  {"optionkey", 4},  {"altkey", 4},
};

struct UnitWord {
  const char *word;
  KrDelayUnit unit;
};
constexpr UnitWord kUnitWords[] = {
    {"millisecond", kKrDelayUnitMilliseconds}, {"milliseconds", kKrDelayUnitMilliseconds},
    {"millisec", kKrDelayUnitMilliseconds},    {"millisecs", kKrDelayUnitMilliseconds},
    {"second", kKrDelayUnitSeconds},           {"seconds", kKrDelayUnitSeconds},
    {"sec", kKrDelayUnitSeconds},              {"secs", kKrDelayUnitSeconds},
    {"tick", kKrDelayUnitTicks},               {"ticks", kKrDelayUnitTicks},
};

}  // namespace

// Adds the bits of the words read to x_bits without clearing it, so the caller sets the starting
// value; after a failure the bits of earlier words remain. At least one word is required, and a
// missing first word has its own error, apart from a word missing after a comma.
KrParseStatus KrParseModifierKeys(KrScriptPoint &reader, uint16_t &x_bits) {
  for (bool first = true;; first = false) {
    KrCharClass token_class;
    KrParseStatus status = reader.next(token_class);
    if (status != kKrParseStatusNormal || IsElse(reader, token_class))
      return KrParseFail(reader, first ? kKrParseErrorModifierNone : kKrParseErrorModifierWord);
    const ModifierWord *found = nullptr;
    for (const ModifierWord &row : kModifierWords) {
      if (reader.tokenIs(row.word)) found = &row;
    }
    if (found == nullptr) return KrParseFail(reader, kKrParseErrorModifierWord);
    x_bits |= found->bit;
    status = reader.next(token_class);
    if (status == kKrParseStatusEndOfLine || status == kKrParseStatusEndOfText) return kKrParseStatusNormal;
    if (status == kKrParseStatusNormal && IsElse(reader, token_class)) {
      reader.backup();
      return kKrParseStatusNormal;
    }
    if (status != kKrParseStatusNormal || token_class != kKrCharClassComma)
      return KrParseFail(reader, kKrParseErrorArgumentsSeparator);
  }
}

// Reads an optional "in" followed by an expression and an optional unit. Without "in" it succeeds
// with a null r_delay and leaves the token for the caller. On success the caller owns the
// expression.
KrParseStatus KrParseDelay(KrScriptPoint &reader, KrExpression *&r_delay, KrDelayUnit &r_unit) {
  r_delay = nullptr;
  r_unit = kKrDelayUnitTicks;
  KrCharClass token_class;
  KrParseStatus status = reader.next(token_class);
  // The line or text end just means there is no delay; only a real parse error is passed on.
  if (status != kKrParseStatusNormal) return status == kKrParseStatusError ? status : kKrParseStatusNormal;
  if (!reader.tokenIs("in")) {
    reader.backup();
    return kKrParseStatusNormal;
  }
  if (reader.parseExpression(false, true, r_delay) != kKrParseStatusNormal) {
    // A failed parse may have left part of an expression here, so it is freed before the pointer
    // is reset.
    delete r_delay;
    r_delay = nullptr;
    return KrParseFail(reader, kKrParseErrorDelayExpression);
  }
  return KrParseDelayUnit(reader, r_unit);
}

// Changes x_unit only when a unit word follows, so the caller's preset is the default: ticks when
// called from KrParseDelay. Another token is pushed back and is not an error.
KrParseStatus KrParseDelayUnit(KrScriptPoint &reader, KrDelayUnit &x_unit) {
  KrCharClass token_class;
  const KrParseStatus status = reader.next(token_class);
  if (status != kKrParseStatusNormal) return status == kKrParseStatusError ? status : kKrParseStatusNormal;
  for (const UnitWord &row : kUnitWords) {
    if (reader.tokenIs(row.word)) {
      x_unit = row.unit;
      return kKrParseStatusNormal;
    }
  }
  reader.backup();
  return kKrParseStatusNormal;
}
