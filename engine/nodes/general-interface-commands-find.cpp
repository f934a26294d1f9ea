// The parse and run of find, and of mark and unmark, whose by-finding form
// reads a find as the find command does.
#include "engine/nodes/general-interface-commands.h"
#include "engine/nodes/node-parse.h"
#include "engine/objects/card.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

namespace {

// The words of the mark forms (keyword table 15).
enum : uint16_t {
  // These values are compared with the ids of the table's entries, so the two must stay in step.
  // None may be 0, which parseCards uses for a word that is not in the table.
  kMarkAll = 1,
  kMarkBy = 2,
  kMarkCards = 3,
  kMarkFinding = 4,
  kMarkWhere = 5,
};

// What find and mark by finding read after their first word: an optional
// find mode, the text (text_code when it does not parse), and optionally
// "in" with the field (field_code). The reader has just read a token.
KrParseStatus ParseFind(KrScriptPoint &reader, uint16_t text_code, uint16_t field_code, KrFindMode &r_mode,
                        KrExpression *&r_text, KrChunk *&r_field) {
  const KrKeywordEntry *entry;
  // The mode word is optional. When the token is not one, it is already the first of the text, so
  // it is put back and r_mode keeps the value the caller's member had.
  if (reader.lookup(kKrKeywordTableFindForms, entry) == kKrParseStatusNormal)
    r_mode = KrFindMode(entry->id);
  else
    reader.backup();
  // r_text and r_field refer to members of the calling statement, so whatever is parsed before a
  // failure is freed by that statement's destructor.
  if (reader.parseExpression(false, false, r_text) != kKrParseStatusNormal) return KrParseFail(reader, text_code);
  // Without "in" the chunk parse is skipped and r_field is left untouched. Once "in" has been
  // read, a field that does not parse is an error.
  if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeIn) == kKrParseStatusNormal &&
      !KrNodeParseChunk(reader, false, r_field))
    return KrParseFail(reader, field_code);
  return kKrParseStatusNormal;
}

// A match also reads the word over, so a caller goes on with the token after it. Both callers
// treat false as a parse error.
bool NextWordIs(KrScriptPoint &reader, uint16_t id) {
  return reader.skipToken(kKrKeywordTableMarkForms, kKrTokenTypeWord, id) == kKrParseStatusNormal;
}

}  // namespace

KrFindStatement::~KrFindStatement() {
  delete m_text;
  delete m_field;
}

KrParseStatus KrFindStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrCharClass token_class;
  // ParseFind begins by looking up the current token, so one must be read first. This is also
  // where a find with nothing after it is reported.
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorFindNothing);
  return ParseFind(reader, kKrParseErrorFindExpression, kKrParseErrorFindField, m_find_mode, m_text, m_field);
}

// A find that fails says so in the result, never in the status.
KrExecStatus KrFindStatement::exec(KrExecContext &context) {
  KrAutoValue<__KrString> text;
  if (context.evalExprAsString(m_text, kKrExecErrorFindText, text.out()))
    KrInterfaceExecFind(context, m_find_mode, text.get(), m_field);
  // This also covers a text that could not be evaluated: the find is then skipped, and the
  // statement still ends with a normal status.
  context.setStatus(kKrExecStatusNormal);
  return context.getStatus();
}

KrMarkStatement::~KrMarkStatement() {
  delete m_condition;
  delete m_text;
  delete m_field;
  delete m_card;
}

KrParseStatus KrMarkStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorMarkForm);
  const KrKeywordEntry *entry;
  // A word outside the table starts a reference to a single card. It is put back so that the chunk
  // parse sees it from its beginning.
  if (reader.lookup(kKrKeywordTableMarkForms, entry) != kKrParseStatusNormal) {
    reader.backup();
    if (!KrNodeParseChunk(reader, false, m_card)) return KrParseFail(reader, kKrParseErrorMarkCard);
    return kKrParseStatusNormal;
  }
  switch (entry->id) {
    // `mark all cards` sets no member at all; exec reads the absence of card, text and condition
    // as every card.
    case kMarkAll:
      if (!NextWordIs(reader, kMarkCards)) return KrParseFail(reader, kKrParseErrorMarkForm);
      return kKrParseStatusNormal;
    case kMarkCards:
      return parseCards(reader);
    default:
      return KrParseFail(reader, kKrParseErrorMarkForm);
  }
}

// After "cards": "where" and a condition, or "by finding" and a find.
KrParseStatus KrMarkStatement::parseCards(KrScriptPoint &reader) {
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorMarkNothingAfterCards);
  const KrKeywordEntry *entry;
  // A word that is not in the table becomes 0, which equals none of the constants and so falls
  // through to the error below. entry is read only after a successful lookup.
  const uint16_t word = reader.lookup(kKrKeywordTableMarkForms, entry) == kKrParseStatusNormal ? entry->id : 0;
  if (word == kMarkWhere) {
    if (reader.parseExpression(false, false, m_condition) != kKrParseStatusNormal)
      return KrParseFail(reader, kKrParseErrorMarkCondition);
    return kKrParseStatusNormal;
  }
  if (word != kMarkBy) return KrParseFail(reader, kKrParseErrorMarkCardsWord);
  if (!NextWordIs(reader, kMarkFinding)) return KrParseFail(reader, kKrParseErrorMarkFinding);
  // For `mark cards by finding "x" in field 1`, this reads the token after "finding", as ParseFind
  // requires. ParseFind then sets m_text from "x" and m_field from field 1, using the error codes
  // of mark instead of those of find.
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorMarkFindNothing);
  return ParseFind(reader, kKrParseErrorMarkText, kKrParseErrorMarkField, m_find_mode, m_text, m_field);
}

KrExecStatus KrMarkStatement::exec(KrExecContext &context) {
  // The members parse filled in decide the form: a card first, then a text, then a condition, and
  // with none of them all cards. Neither parse nor this method sets m_mark, which picks between
  // marking and unmarking.
  if (m_card != nullptr) {
    KrChunkObjectRef ref;
    if (!m_card->resolveObject(context, ref, true)) return context.getStatus();
    // The reference may resolve to some other kind of object, so the type is checked before the
    // cast to KrCard below.
    if (ref.object == nullptr || ref.object->getType() != kKrObjectTypeCard) {
      context.throwError(kKrExecErrorMarkCard);
      return context.getStatus();
    }
    KrCard *card = static_cast<KrCard *>(ref.object);
    if (m_mark)
      KrInterfaceExecMarkCard(context, card);
    else
      KrInterfaceExecUnmarkCard(context, card);
    return context.getStatus();
  }
  if (m_text != nullptr) {
    KrAutoValue<__KrString> text;
    if (!context.evalExprAsString(m_text, kKrExecErrorMarkText, text.out())) return context.getStatus();
    if (m_mark)
      KrInterfaceExecMarkCardsByFinding(context, m_find_mode, text.get(), m_field);
    else
      KrInterfaceExecUnmarkCardsByFinding(context, m_find_mode, text.get(), m_field);
  } else if (m_condition != nullptr) {
    // The condition is passed on unevaluated, unlike the text of the finding form, which is
    // evaluated once here.
    if (m_mark)
      KrInterfaceExecMarkCardsWhere(context, m_condition);
    else
      KrInterfaceExecUnmarkCardsWhere(context, m_condition);
  } else if (m_mark) {
    KrInterfaceExecMarkAllCards(context);
  } else {
    KrInterfaceExecUnmarkAllCards(context);
  }
  // The forms over many cards end with a normal status whatever their operation set. The single
  // card form returns earlier and keeps its status, as does a text that fails to evaluate.
  context.setStatus(kKrExecStatusNormal);
  return context.getStatus();
}
