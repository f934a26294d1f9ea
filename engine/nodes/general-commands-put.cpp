// put: into, after or before a destination or the message box, the message
// box alone when nothing follows the value, and the server output forms
// (header, content, markup, binary, cookie), which this system takes but has
// nowhere to send.
#include <cmath>

#include "engine/exec/engine-commands.h"
#include "engine/exec/server-cookie.h"
#include "engine/nodes/general-commands.h"
#include "engine/nodes/node-parse.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/handler-private.h"
#include "engine/script/operator-private.h"
#include "engine/script/parse-errors.h"

namespace {

// The cookie options and put forms of the server words.
constexpr uint16_t kOptionNew = 3;
constexpr uint16_t kOptionUnicode = 4;
constexpr uint16_t kOptionSecure = 5;
constexpr uint16_t kOptionHttpOnly = 6;

bool IsLineEnd(KrParseStatus status) {
  return status == kKrParseStatusEndOfLine || status == kKrParseStatusEndOfText;
}

// The server word that is the reader's token, of the type: its id, or 0.
uint16_t ServerWord(KrScriptPoint &reader, KrTokenType type) {
  const KrKeywordEntry *entry;
  if (reader.lookup(kKrKeywordTableServerWords, entry) != kKrParseStatusNormal || entry->type != type) return 0;
  return entry->id;
}

bool IsMessageBoxWord(KrScriptPoint &reader) {
  return reader.tokenIs("message") || reader.tokenIs("msg") || reader.tokenIs("box");
}

// Parses an expression into the slot; false after recording 301.
bool ParseValue(KrScriptPoint &reader, KrExpression *&r_slot) {
  if (reader.parseExpression(false, true, r_slot) == kKrParseStatusNormal) return true;
  KrParseFail(reader, kKrParseErrorPutExpression);
  return false;
}

}  // namespace

KrPutStatement::~KrPutStatement() {
  delete m_value;
  delete m_destination;
  delete m_cookie_name;
  delete m_cookie_path;
  delete m_cookie_domain;
  delete m_cookie_expiry;
}

KrParseStatus KrPutStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrCharClass token_class;
  KrParseStatus status;
  for (;;) {
    status = reader.next(token_class);
    if (status != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorPutExpression);
    const uint16_t option = ServerWord(reader, kKrTokenTypeCookieOption);
    if (option == kOptionSecure)
      m_secure = true;
    else if (option == kOptionHttpOnly)
      m_http_only = true;
    else
      break;
  }
  if (ServerWord(reader, kKrTokenTypePreposition) == kKrPutFormCookie) return parseCookie(reader);
  if (m_secure || m_http_only) return KrParseFail(reader, kKrParseErrorPutForm);

  if (ServerWord(reader, kKrTokenTypeCookieOption) == kOptionNew) {
    if (KrNodeSkipWord(reader, "header")) {
      m_form = kKrPutFormNewHeader;
      return ParseValue(reader, m_value) ? kKrParseStatusNormal : kKrParseStatusError;
    }
  } else if (ServerWord(reader, kKrTokenTypeCookieOption) == kOptionUnicode) {
    m_unicode = true;
    if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorPutExpression);
  }
  const uint16_t form = ServerWord(reader, kKrTokenTypePreposition);
  if (form != 0) {
    if (m_unicode && (form == kKrPutFormHeader || form == kKrPutFormBinary))
      return KrParseFail(reader, kKrParseErrorPutForm);
    m_form = KrPutForm(form);
    return ParseValue(reader, m_value) ? kKrParseStatusNormal : kKrParseStatusError;
  }
  reader.backup();
  if (!ParseValue(reader, m_value)) return kKrParseStatusError;
  return parseDestination(reader);
}

// What may follow the value: nothing, the else of a one-line if, or a
// preposition and the message box or a destination.
KrParseStatus KrPutStatement::parseDestination(KrScriptPoint &reader) {
  KrCharClass token_class;
  KrParseStatus status = reader.next(token_class);
  if (IsLineEnd(status)) return kKrParseStatusNormal;
  if (status != kKrParseStatusNormal) return kKrParseStatusError;
  if (reader.tokenIs("else")) {
    reader.backup();
    return kKrParseStatusNormal;
  }
  const KrKeywordEntry *entry;
  if (reader.lookup(kKrKeywordTableExpression, entry) != kKrParseStatusNormal ||
      entry->type != kKrTokenTypePreposition ||
      (entry->id != kKrPrepositionAfter && entry->id != kKrPrepositionBefore && entry->id != kKrPrepositionInto))
    return KrParseFail(reader, kKrParseErrorPutForm);
  m_form = KrPutForm(entry->id);
  status = reader.next(token_class);
  if (status == kKrParseStatusNormal && IsMessageBoxWord(reader)) {
    m_message_box = true;
    status = reader.next(token_class);
    if (status == kKrParseStatusNormal && !IsMessageBoxWord(reader)) reader.backup();
    return kKrParseStatusNormal;
  }
  if (status != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorPutDestination);
  reader.backup();
  m_destination = new (std::nothrow) KrChunk(true);
  if (m_destination == nullptr) return KrParseFail(reader, kKrParseErrorOutOfMemory);
  if (m_destination->parse(reader, false) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorPutDestination);
  const bool plain = !m_unicode && m_destination->isPlainVariable();
  m_variable = plain ? m_destination->getVarRef() : nullptr;
  m_into_variable = plain && m_form == kKrPutFormInto;
  m_beside_variable = plain && (m_form == kKrPutFormAfter || m_form == kKrPutFormBefore) &&
                      m_variable->getKeyCount() == 0;
  if (m_into_variable) findLocalsForm();
  return kKrParseStatusNormal;
}

void KrPutStatement::findLocalsForm() {
  if (!m_variable->isWholeLocal() || !m_value->isArithmetic()) return;
  const KrArithmeticOperator *arithmetic = static_cast<const KrArithmeticOperator *>(m_value);
  // A sign has no left operand: it takes the general run.
  if (!arithmetic->findInlineOperation(m_local_operation) || arithmetic->getLeft() == nullptr ||
      arithmetic->getRight() == nullptr || !m_local_left.find(arithmetic->getLeft()) ||
      !m_local_right.find(arithmetic->getRight()))
    return;
  m_local_destination = m_variable->getLocalSlot();
}

// The two numbers read, and the result stored, where the locals hold them;
// false, with nothing done, when an operand holds anything but a number (or
// a local is not reached yet) or the result is no finite number, for the
// general run to take from the start.
[[gnu::always_inline]] inline bool KrPutStatement::execOnLocals(KrExecContext &context) {
  KrVariable *destination = m_local_destination.findReached(context);
  double left, right;
  if (destination == nullptr || !m_local_left.read(context, left) || !m_local_right.read(context, right)) return false;
  const double result = KrArithmeticCompute(m_local_operation, left, right);
  if (!std::isfinite(result)) return false;
  destination->storeNumber(context, result);
  return true;
}

// cookie name [for path] [on domain] [with] value [until expiry].
KrParseStatus KrPutStatement::parseCookie(KrScriptPoint &reader) {
  m_form = kKrPutFormCookie;
  if (!ParseValue(reader, m_cookie_name)) return kKrParseStatusError;
  if (KrNodeSkipWord(reader, "for") && !ParseValue(reader, m_cookie_path)) return kKrParseStatusError;
  if (KrNodeSkipWord(reader, "on") && !ParseValue(reader, m_cookie_domain)) return kKrParseStatusError;
  KrNodeSkipWord(reader, "with");
  if (!ParseValue(reader, m_value)) return kKrParseStatusError;
  if (KrNodeSkipWord(reader, "until") && !ParseValue(reader, m_cookie_expiry)) return kKrParseStatusError;
  return kKrParseStatusNormal;
}

// The locals' form saves no registers for the general run, which it reaches
// by a jump.
KrExecStatus KrPutStatement::exec(KrExecContext &context) {
  if (m_local_destination.isSet() && execOnLocals(context)) return context.getStatus();
  return execGeneral(context);
}

KrExecStatus KrPutStatement::execGeneral(KrExecContext &context) {
  // A number put into a whole variable is stored as it came, without being
  // made a value first.
  if (m_into_variable) {
    KrExecValue number;
    if (!context.evalExprAsNumberOrValue(m_value, kKrExecErrorPutValue, number)) return context.getStatus();
    if (number.type == kKrExecValueTypeDouble) {
      // A whole variable takes it in place, the loops' common case.
      if (KrVariable *whole = m_variable->findWholeVariable(context))
        whole->storeNumber(context, number.real);
      else
        m_variable->setTyped(context, number, kKrStoreModeInto);
      return context.getStatus();
    }
    KrAutoValue<> value(number.valueref);
    m_destination->set(context, KrChunkPutMode(m_form), *value, m_unicode);
    return context.getStatus();
  }
  // Text written in the script, put after or before a whole variable, is
  // added to the variable where it is, as the text way of a chunk does.
  __KrString *known = m_beside_variable ? m_value->getKnownText() : nullptr;
  KrVariable *whole = known != nullptr ? m_variable->findWholeVariable(context) : nullptr;
  if (whole != nullptr && whole->flags.deferred == 0) {
    const KrStoreMode mode = m_form == kKrPutFormAfter ? kKrStoreModeAfter : kKrStoreModeBefore;
    // A variable still holding its own name is empty to what is put beside it.
    whole->endUnquotedLiteral();
    if (whole->appendOrPrependTextAt(context, known, KrKeyPath(), mode)) whole->notifyChanged(context, true);
    return context.getStatus();
  }
  KrAutoValue<> value;
  if (!context.evalExprAsValue(m_value, kKrExecErrorPutValue, value.out())) return context.getStatus();
  if (m_destination != nullptr) {
    m_destination->set(context, KrChunkPutMode(m_form), *value, m_unicode);
    return context.getStatus();
  }
  const bool as_data =
      (m_unicode && (m_form == kKrPutFormNone || m_form == kKrPutFormContent || m_form == kKrPutFormMarkup)) ||
      m_form == kKrPutFormBinary;
  KrAutoValue<__KrString> text;
  KrAutoValue<__KrData> units;
  if (!(as_data ? context.convertToData(*value, units.out()) : context.convertToString(*value, text.out()))) {
    context.throwError(kKrExecErrorChunkPutText);
    return context.getStatus();
  }
  switch (m_form) {
    case kKrPutFormCookie:
      execCookie(context, *text);
      break;
    case kKrPutFormAfter:
    case kKrPutFormBefore:
    case kKrPutFormInto:
      KrEngineExecPutMessageBox(context, *text, m_form);
      break;
    case kKrPutFormNone:
      if (as_data)
        KrEngineExecPutUnicode(context, *units);
      else
        KrEngineExecPut(context, *text);
      break;
    case kKrPutFormHeader:
    case kKrPutFormNewHeader:
      KrEngineExecPutHeader(context, *text, m_form == kKrPutFormNewHeader);
      break;
    case kKrPutFormContent:
      if (as_data)
        KrEngineExecPutUnicodeContent(context, *units);
      else
        KrEngineExecPutContent(context, *text);
      break;
    case kKrPutFormMarkup:
      if (as_data)
        KrEngineExecPutUnicodeMarkup(context, *units);
      else
        KrEngineExecPutMarkup(context, *text);
      break;
    case kKrPutFormBinary:
      KrEngineExecPutBinaryContent(context, *units);
      break;
  }
  return context.getStatus();
}

void KrPutStatement::execCookie(KrExecContext &context, __KrString *value) {
  KrAutoValue<__KrString> name, path, domain;
  int32_t expiry;
  if (!context.evalOptionalExprAsString(m_cookie_name, kKrEmptyString, kKrExecErrorPutOutput, name.out()) ||
      !context.evalOptionalExprAsString(m_cookie_path, kKrEmptyString, kKrExecErrorPutOutput, path.out()) ||
      !context.evalOptionalExprAsString(m_cookie_domain, kKrEmptyString, kKrExecErrorPutOutput, domain.out()) ||
      !context.evalOptionalExprAsInt(m_cookie_expiry, 0, kKrExecErrorPutOutput, expiry))
    return;
  KrServerExecSetCookie(context, *name, value, *path, *domain, expiry, m_secure, m_http_only);
}
