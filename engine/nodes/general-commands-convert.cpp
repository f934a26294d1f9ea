// convert: a container (or an expression) from one date form to another.
// Each form is read word by word from the date-format table into two
// slots: modifiers wait for the date or time word that completes a part,
// "english" or "system" is added to it, and "and" joins a second part.
#include "engine/exec/dates.h"
#include "engine/nodes/general-commands.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/handler-private.h"
#include "engine/script/parse-errors.h"

namespace {

// A slot whose value is 1 to 4 is a part still waiting for its word, which is how CompletePart
// tells it from a finished one.
bool IsModifier(uint32_t id) { return id >= 1 && id <= 4; }

// Fills the slot with the date or time word: alone it is the short form,
// after a modifier that form.
bool CompletePart(uint32_t &x_slot, uint32_t word, uint32_t prefix) {
  // With no modifier waiting, the added 1 takes the place of modifier id 1, so a bare word and the
  // same word after that modifier give the same code.
  if (x_slot == 0) {
    x_slot = word + prefix + 1;
    return true;
  }
  // The code is a plain sum: a slot holding modifier 2 becomes word + 2 + prefix. A slot that is
  // neither empty nor waiting stays as it is, and false sends the caller on to the next slot.
  if (IsModifier(x_slot)) {
    x_slot = word + x_slot + prefix;
    return true;
  }
  return false;
}

KrParseStatus ParseFormat(KrScriptPoint &reader, uint32_t (&r_slots)[2]) {
  uint32_t prefix = 0;
  bool complete = false;
  for (;;) {
    KrCharClass token_class;
    const KrParseStatus status = reader.next(token_class);
    if (status != kKrParseStatusNormal) {
      if (status == kKrParseStatusError) return status;
      return complete ? kKrParseStatusNormal : KrParseFail(reader, kKrParseErrorConvertFormatEnd);
    }
    if (reader.tokenIs("and")) {
      if (!complete) return KrParseFail(reader, kKrParseErrorConvertAnd);
      complete = false;
      continue;
    }
    const KrKeywordEntry *entry;
    // A word outside the table ends the format and goes back to the reader, because after a "from"
    // format it is the "to" that parse has to read next.
    if (reader.lookup(kKrKeywordTableDateFormats, entry) != kKrParseStatusNormal) {
      if (!complete) return KrParseFail(reader, kKrParseErrorConvertFormatWord);
      reader.backup();
      return kKrParseStatusNormal;
    }
    const uint32_t id = entry->id;
    if (IsModifier(id)) {
      (r_slots[0] == 0 ? r_slots[0] : r_slots[1]) = id;
      complete = false;
    } else if (id == kKrDateFormEnglish || id == kKrDateFormSystem) {
      // The prefix is held apart from the slots until the next date or time word, so it may stand
      // before or after the modifier.
      prefix = id;
    } else if (id == kKrDateFormSeconds || id == kKrDateFormDateItems) {
      r_slots[0] = id;
      return kKrParseStatusNormal;
    } else {
      // The first slot refuses once it is finished, which moves the second part to the second
      // slot; a third part is refused by both and is an error.
      if (!CompletePart(r_slots[0], id, prefix) && !CompletePart(r_slots[1], id, prefix))
        return KrParseFail(reader, kKrParseErrorConvertFormatWord);
      prefix = 0;
      complete = true;
    }
  }
}

}  // namespace

KrConvertStatement::~KrConvertStatement() {
  delete m_container;
  delete m_expression;
}

KrParseStatus KrConvertStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrScriptPoint before;
  before.initCopy(reader);
  m_container = new (std::nothrow) KrChunk(true);
  if (m_container == nullptr) return KrParseFail(reader, kKrParseErrorOutOfMemory);
  // The lock keeps a failed container attempt from recording errors, since the source may still be
  // a good expression.
  KrErrorLock += 1;
  const KrParseStatus parsed = m_container->parse(reader, false);
  KrErrorLock -= 1;
  if (parsed != kKrParseStatusNormal) {
    // The pointer must be null again, as exec tells a container from an expression by it alone.
    delete m_container;
    m_container = nullptr;
    reader.assign(before);
    if (reader.parseExpression(false, true, m_expression) != kKrParseStatusNormal)
      return KrParseFail(reader, kKrParseErrorConvertExpression);
  }
  KrCharClass token_class;
  KrParseStatus status = reader.next(token_class);
  if (status == kKrParseStatusNormal && reader.tokenIs("from")) {
    if (ParseFormat(reader, m_from) != kKrParseStatusNormal) return kKrParseStatusError;
    status = reader.next(token_class);
  }
  if (status != kKrParseStatusNormal || !reader.tokenIs("to")) return KrParseFail(reader, kKrParseErrorConvertTo);
  return ParseFormat(reader, m_to);
}

KrExecStatus KrConvertStatement::exec(KrExecContext &context) {
  KrAutoValue<__KrString> text;
  if (!context.evalExprAsString(m_container != nullptr ? m_container : m_expression, kKrExecErrorConvertValue,
                                text.out()))
    return context.getStatus();
  if (m_container == nullptr)
    KrDatesExecConvertExpression(context, *text, m_from, m_to);
  else
    KrDatesExecConvertContainer(context, m_container, *text, m_from, m_to);
  return context.getStatus();
}
