// The declarations: "global", "local" (and "var", "variable") and
// "constant". They register their names while parsing, into the handler
// being read or, at script level, into the handler list.
#include "engine/runtime/engine-globals.h"
#include "engine/script/handler-private.h"
#include "engine/script/handler.h"
#include "engine/script/parse-errors.h"
#include "engine/script/statement-nodes.h"

namespace {

// Parses comma-separated declarations, one name per round of a loop. Both parse methods accept the
// bare word with nothing after it, check each name with ReadName, register it at once, and let
// NextInList decide whether another round follows. Since registering happens as the names are
// read, an error later in the list does not undo the names before it here.
bool IsLineEnd(KrParseStatus status) {
  return status == kKrParseStatusEndOfLine || status == kKrParseStatusEndOfText;
}

// A declared name: a plain word that is no factor keyword and no constant,
// built in or declared.
bool ReadName(KrScriptPoint &reader, KrCharClass token_class) {
  return token_class == kKrCharClassWord && !KrNameIsReserved(reader.getToken()) && !KrTokenIsConstant(reader);
}

// After a name: a comma goes on, a line end ends the list.
KrParseStatus NextInList(KrScriptPoint &reader, bool &r_more) {
  KrCharClass token_class;
  const KrParseStatus status = reader.next(token_class);
  // In "global a, b" the comma after a asks for another round and the line end after b stops it;
  // in "global a b" the word b is an error.
  r_more = status == kKrParseStatusNormal && token_class == kKrCharClassComma;
  if (r_more || IsLineEnd(status)) return kKrParseStatusNormal;
  return KrParseFail(reader, kKrParseErrorListEnd);
}

// The initial value after "=": one token, a number with a sign taken in.
bool ReadInitialValue(KrScriptPoint &reader, KrAutoValue<> &r_value) {
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return false;
  // The sign arrives as a token of its own and must be followed by a number: "-5" is read as a
  // minus and 5 and kept as the text "-5", while "+5" is kept as "5".
  if (token_class == kKrCharClassMinus || (token_class == kKrCharClassOperator && reader.tokenIs("+"))) {
    const bool minus = token_class == kKrCharClassMinus;
    if (reader.next(token_class) != kKrParseStatusNormal || token_class != kKrCharClassNumber) return false;
    if (!minus) {
      r_value.reset(KrValueRetain(reader.getTokenString()));
      return true;
    }
    __KrString *text;
    if (!KrStringFormat(text, "-%@", reader.getTokenString())) return false;
    // The new text is handed over without a retain, unlike the reader's token strings, which are
    // retained first.
    r_value.reset(text);
    return true;
  }
  // With explicit variables on, an unquoted word passes only if findConstant knows it; otherwise
  // any single token is taken as its text.
  if (KrExplicitVariables && token_class != kKrCharClassQuote && token_class != kKrCharClassNumber) {
    uint32_t index;
    if (reader.findConstant(index) != kKrParseStatusNormal) return false;
  }
  r_value.reset(KrValueRetain(reader.getTokenString()));
  return true;
}

}  // namespace

KrParseStatus KrGlobalStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrScriptHandler *handler = reader.getHandler();
  KrScriptHandlerList *list = reader.getHandlerList();
  for (bool first = true;; first = false) {
    KrCharClass token_class;
    const KrParseStatus status = reader.next(token_class);
    // Only the first round may meet the line end: "global" alone is accepted, but "global a,"
    // fails because a name must follow the comma.
    if (first && IsLineEnd(status)) return kKrParseStatusNormal;
    if (status != kKrParseStatusNormal || !ReadName(reader, token_class))
      return KrParseFail(reader, kKrParseErrorGlobalName);
    __KrName *name = reader.getToken();
    if (KrExplicitVariables) {
      // The reference only answers whether the name is already a variable, and is deleted before
      // the error is reported.
      KrVarRef *existing = nullptr;
      if (reader.findVariable(name, existing) == kKrParseStatusNormal) {
        delete existing;
        return KrParseFail(reader, kKrParseErrorGlobalExplicit);
      }
    }
    // A handler being read takes precedence over the handler list; with neither, the declaration
    // fails.
    const bool added = handler != nullptr ? handler->addGlobal(name) : list != nullptr && list->addGlobal(name);
    if (!added) return KrParseFail(reader, kKrParseErrorGlobalName);
    bool more;
    if (NextInList(reader, more) != kKrParseStatusNormal) return kKrParseStatusError;
    if (!more) return kKrParseStatusNormal;
  }
}

KrParseStatus KrLocalStatement::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrScriptHandler *handler = reader.getHandler();
  KrScriptHandlerList *list = reader.getHandlerList();
  const uint16_t bad_value = m_constant ? kKrParseErrorConstantValue : kKrParseErrorLocalValue;
  for (bool first = true;; first = false) {
    KrCharClass token_class;
    KrParseStatus status = reader.next(token_class);
    if (first && IsLineEnd(status)) return kKrParseStatusNormal;
    if (status != kKrParseStatusNormal || !ReadName(reader, token_class))
      return KrParseFail(reader, kKrParseErrorVariableName);
    // The name is retained because the reader moves on to the "=" and the value before the name is
    // registered.
    KrAutoValue<__KrName> name(KrValueRetain(reader.getToken()));
    // "it", in any case, skips the test for a repeated name, so declaring it goes straight to
    // registration.
    if (!KrStringIsEqualToCString(KrNameGetString(name.get()), "it", kKrStringOptionCompareCaseless)) {
      bool exists;
      if (m_constant) {
        KrExpression *constant = nullptr;
        exists = handler != nullptr ? handler->findConstant(name.get(), constant)
                                    : list != nullptr && list->findConstant(name.get(), constant);
        delete constant;
      } else {
        KrVarRef *variable = nullptr;
        exists = reader.findVariable(name.get(), variable) == kKrParseStatusNormal;
        delete variable;
      }
      if (exists) return KrParseFail(reader, kKrParseErrorLocalRepeated);
    }
    // Stays null without an "=", and the add calls below then receive null as the initial value.
    KrAutoValue<> value;
    status = reader.next(token_class);
    const bool has_value = status == kKrParseStatusNormal && reader.tokenIs("=");
    if (has_value) {
      if (!ReadInitialValue(reader, value)) return KrParseFail(reader, bad_value);
    } else {
      if (m_constant) return KrParseFail(reader, kKrParseErrorConstantNoEquals);
      // The token after the name was read to look for "=". In "local a, b" it is the comma, which
      // goes back so that NextInList can read it; without this the list would end in an error at
      // b. At a line end no token was read, so nothing goes back.
      if (status == kKrParseStatusNormal) reader.backup();
    }
    bool added;
    if (m_constant) {
      added = handler != nullptr ? handler->addConstant(name.get(), value.get())
                                 : list != nullptr && list->addConstant(name.get(), value.get());
    } else if (handler != nullptr) {
      // Without a value a handler local holds its own name until assigned.
      added = handler->addLocal(name.get(), value.get());
    } else {
      added = list != nullptr && list->addLocal(name.get(), value.get());
    }
    if (!added) return KrParseFail(reader, kKrParseErrorVariableName);
    bool more;
    if (NextInList(reader, more) != kKrParseStatusNormal) return kKrParseStatusError;
    if (!more) return kKrParseStatusNormal;
  }
}
