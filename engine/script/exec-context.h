// The execution context: what every evaluation and command runs in (the
// object and handler being run, the delimiters, number format and options in
// force, the statement's position and the status word), with its services for
// errors, the result, it, secure-mode checks, run-time evaluation of text and
// the conversions between values and typed slots.
#pragma once

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/exec-status.h"
#include "engine/runtime/geometry.h"
#include "engine/runtime/wiring.h"
#include "engine/script/variable.h"
#include "foundation/foundation.h"
#include "foundation/text-chunk.h"
#include "foundation/value-references.h"

class KrObject;
class KrParentScriptUse;
class KrScriptHandlerList;
class KrScriptHandler;
class KrExpression;
class KrStatement;
class KrVarRef;
class KrContainer;
class KrExecContext;
class KrParameter;
class KrCallPathCache;
struct KrEnumTypeInfo;
struct KrSortPair;
struct KrActivation;

// The frame of a context that runs no handler: no locals, no parameters.
extern const KrActivation KrNoActivation;

// The inline payloads of the point, colour and rectangle slots (types 14 to 16),
// kept in KrExecValue::bytes: the engine's 16-bit point and rectangle, and
// KrColor (engine-globals.h).
using KrExecPoint = KrPoint;
using KrExecRectangle = KrRectangle;

inline KrExecPoint KrExecValueGetPoint(const KrExecValue &value) {
  KrExecPoint point;
  __builtin_memcpy(&point, value.bytes, sizeof(point));
  return point;
}
inline KrColor KrExecValueGetColor(const KrExecValue &value) {
  KrColor color;
  __builtin_memcpy(&color, value.bytes, sizeof(color));
  return color;
}
inline KrExecRectangle KrExecValueGetRectangle(const KrExecValue &value) {
  KrExecRectangle rectangle;
  __builtin_memcpy(&rectangle, value.bytes, sizeof(rectangle));
  return rectangle;
}
void KrExecValueSetPoint(KrExecValue &r_value, KrExecPoint point);
void KrExecValueSetColor(KrExecValue &r_value, KrColor color);
void KrExecValueSetRectangle(KrExecValue &r_value, KrExecRectangle rectangle);

// Types 1 to 7, and the inline numbers 8, 9, 11 and 12.
inline bool KrExecValueIsReference(const KrExecValue &value) {
  return value.type >= kKrExecValueTypeAny && value.type <= kKrExecValueTypeNumber;
}
inline bool KrExecValueIsNumber(const KrExecValue &value) {
  return value.type == kKrExecValueTypeUnsigned || value.type == kKrExecValueTypeInteger ||
         value.type == kKrExecValueTypeDouble || value.type == kKrExecValueTypeFloat;
}
// The payload of the given type copied as it is, no reference taken; type 0
// carries its pointer (null or the null value) along.
void KrExecValueCopyPayload(uint32_t type, const KrExecValue &from, KrExecValue &r_to);

// How `return` left the result: 0 plain, 1 for value, 2 for error.
extern uint32_t KrReturnMode;
// The try statements running; the debugger's error retry waits for 0.
extern int32_t KrTryDepth;

// The debugger's part in evaluation with retry and before each statement.
// Every program installs one; while it is not active errors are recorded at
// once and no line is reported.
class KrExecDebugger {
 public:
  // Whether the debugger follows the running scripts. Every statement asks,
  // so it is a flag the implementation keeps up to date, not a call.
  bool isActive() const { return m_active; }
  // Reports an execution error; true when the statement is to be tried again.
  virtual bool reportError(KrExecContext &context, uint16_t line, uint16_t column, uint16_t code) = 0;
  // The line hook before a statement runs; it may set KrExitAllRequested.
  virtual void checkLine(KrExecContext &context, uint16_t line, uint16_t column) = 0;

 protected:
  ~KrExecDebugger() = default;
  void setActive(bool active) { m_active = active; }

 private:
  bool m_active = false;
};
extern KrServicePointer<KrExecDebugger> KrTheExecDebugger;
// The debugger of a program that follows no script: never active, it takes
// no error for another try.
KrExecDebugger *KrScriptNoExecDebugger();

// The colour parser of the display, which colour conversions go through;
// the syntax nodes install it at start-up.
extern KrHook<bool(__KrString *text, KrColor &r_color)> KrTheExecColorParser;

// The node factories, installed with the syntax nodes: the node of a
// command of keyword table 3, a call of the command handler of a name, and
// the nodes of the function and operator words of table 8. For a null answer
// the script core makes its own nodes for the control structures, handler
// calls and operators (statement-nodes.h, expression-nodes.h); any other
// command or function cannot be made.
struct KrStatementFactory {
  KrHook<KrStatement *(uint16_t command_id)> createCommand;
  KrHook<KrStatement *(__KrName *handler)> createHandlerCall;
  KrHook<KrExpression *(uint16_t function_id)> createFunction;
  KrHook<KrExpression *(uint16_t operator_id)> createOperator;
};
KR_HOOK_TABLE_MEMBERS(KrStatementFactory, "createCommand", "createHandlerCall", "createFunction", "createOperator");
extern KrStatementFactory KrTheStatementFactory;
// The factory that makes no node, leaving every one to the script core.
extern const KrStatementFactory kKrScriptCoreFactory;

// What the context reaches through the handler being run and its handler
// list: every program installs the handlers' own; tests may install
// stand-ins.
class KrExecHandlerScope {
 public:
  // The handler's it variable, as a reference node the handler owns.
  virtual KrVarRef *getIt(KrScriptHandler *handler) = 0;
  // A new reference node for a variable visible in the handler, or in the
  // script of the handler list.
  virtual bool findVariable(KrScriptHandler *handler, __KrName *name, KrVarRef *&r_node) = 0;
  virtual bool findScriptVariable(KrScriptHandlerList *handler_list, __KrName *name, KrVarRef *&r_node) = 0;

 protected:
  ~KrExecHandlerScope() = default;
};
extern KrServicePointer<KrExecHandlerScope> KrTheExecHandlerScope;
// The handlers' own it and variables.
KrExecHandlerScope *KrScriptHandlersScope();

// Comparison option bits of a context.
enum KrExecOption : uint32_t {
  kKrExecOptionConvertOctals = 1u << 0,
  kKrExecOptionWholeMatches = 1u << 1,
  kKrExecOptionUseSystemDate = 1u << 2,
  kKrExecOptionUseUnicode = 1u << 3,
};

// A context lives on the stack of whoever runs script, and every handler
// call makes one, so making it must cost next to nothing: it starts with no
// delimiter of its own and reads the foundation's comma, tab and line-end
// strings, which live as long as the foundation, until one is set; it holds
// a reference only to a delimiter set on it (a copy retains those once
// more). The object, handler list, handler and behaviour use are borrowed.
class KrExecContext {
 public:
  KrExecContext(KrObject *object, KrScriptHandlerList *handler_list, KrScriptHandler *handler)
      : m_object(object), m_handler_list(handler_list), m_handler(handler) {}
  KrExecContext(const KrExecContext &other);
  KrExecContext &operator=(const KrExecContext &) = delete;
  ~KrExecContext() {
    if (m_held_delimiters != 0) releaseDelimiters();
  }

  // Status.
  KrExecStatus getStatus() const { return m_status; }
  void setStatus(KrExecStatus status) { m_status = status; }
  bool hasError() const { return KrExecStatusIsError(m_status); }
  // A step failed (memory ran out, mostly) with nothing to add: the pending
  // foundation error is dropped and the context left in the error state with
  // no number of its own, for the node that asked to record one. Answers
  // false, so that `return step() || context.dropErrorAndFail();` reads.
  bool dropErrorAndFail() {
    KrErrorReset();
    m_status = kKrExecStatusError;
    return false;
  }

  // What runs.
  KrObject *getObject() const { return m_object; }
  uint32_t getPart() const { return m_part; }
  void setObject(KrObject *object, uint32_t part) {
    m_object = object;
    m_part = part;
  }
  KrParentScriptUse *getParentScriptUse() const { return m_parent_script_use; }
  void setParentScriptUse(KrParentScriptUse *use) { m_parent_script_use = use; }
  KrScriptHandlerList *getHandlerList() const { return m_handler_list; }
  void setHandlerList(KrScriptHandlerList *handler_list) { m_handler_list = handler_list; }
  KrScriptHandler *getHandler() const { return m_handler; }
  void setHandler(KrScriptHandler *handler) { m_handler = handler; }
  // The activation of the handler this context runs, whose variables its
  // references reach by index; a copy of the context shares it. A handler's
  // run sets it and puts the one before back when it ends.
  const KrActivation *getFrame() const { return m_frame; }
  void setFrame(const KrActivation *frame) { m_frame = frame; }

  // Delimiters: borrowed on reading; the setters retain the new string.
  __KrString *getItemDelimiter() const { return m_item_delimiter != nullptr ? m_item_delimiter : kKrCommaString; }
  __KrString *getColumnDelimiter() const { return m_column_delimiter != nullptr ? m_column_delimiter : kKrTabString; }
  __KrString *getLineDelimiter() const { return m_line_delimiter != nullptr ? m_line_delimiter : kKrLineEndString; }
  __KrString *getRowDelimiter() const { return m_row_delimiter != nullptr ? m_row_delimiter : kKrLineEndString; }
  void setItemDelimiter(__KrString *delimiter) { setDelimiter(kItem, m_item_delimiter, delimiter); }
  void setColumnDelimiter(__KrString *delimiter) { setDelimiter(kColumn, m_column_delimiter, delimiter); }
  void setLineDelimiter(__KrString *delimiter) { setDelimiter(kLine, m_line_delimiter, delimiter); }
  void setRowDelimiter(__KrString *delimiter) { setDelimiter(kRow, m_row_delimiter, delimiter); }

  // numberFormat: field width, decimals printed, decimals kept when zero.
  uint16_t getNumberFormatWidth() const { return m_number_format_width; }
  uint16_t getNumberFormatPrecision() const { return m_number_format_precision; }
  uint16_t getNumberFormatTrailing() const { return m_number_format_trailing; }
  void setNumberFormat(uint16_t width, uint16_t precision, uint16_t trailing) {
    m_number_format_width = width;
    m_number_format_precision = precision;
    m_number_format_trailing = trailing;
  }
  uint16_t getCenturyCutoff() const { return m_century_cutoff; }
  void setCenturyCutoff(uint16_t cutoff) { m_century_cutoff = cutoff; }

  // Position of the running statement.
  int16_t getLine() const { return m_line; }
  uint16_t getColumn() const { return m_column; }
  void setLineAndColumn(int16_t line, uint16_t column) {
    m_line = line;
    m_column = column;
  }

  // Comparisons: caseSensitive and formSensitive are the clear bits.
  KrStringOptions getStringOptions() const { return m_string_options; }
  void setStringOptions(KrStringOptions options) { m_string_options = options; }
  bool getCaseSensitive() const { return (m_string_options & kKrStringOptionCompareCaseless) == 0; }
  bool getFormSensitive() const { return (m_string_options & kKrStringOptionCompareNonliteral) == 0; }
  void setCaseSensitive(bool flag);
  void setFormSensitive(bool flag);

  bool getOption(KrExecOption option) const { return (m_options & option) != 0; }
  void setOption(KrExecOption option, bool flag) { m_options = flag ? (m_options | option) : (m_options & ~option); }
  bool getConvertOctals() const { return getOption(kKrExecOptionConvertOctals); }
  bool getWholeMatches() const { return getOption(kKrExecOptionWholeMatches); }
  bool getUseSystemDate() const { return getOption(kKrExecOptionUseSystemDate); }
  bool getUseUnicode() const { return getOption(kKrExecOptionUseUnicode); }

  // Errors into KrExecErrors at the context's position; each sets the status
  // to 0, and records nothing while KrErrorLock is raised or the list frozen.
  void throwError(uint16_t code, __KrValue *hint = nullptr);
  void throwErrorWithNumber(uint16_t code, uint32_t number);
  // Replaces the whole list by the text and freezes it.
  void throwErrorText(__KrString *text);

  // The result (KrReturnMode 0; ForValue 1, ForError 2). Values are copied.
  // Every handler empties the result as it starts, and mostly finds it so.
  void setTheResultToEmpty() {
    KrExecValue *held = Krresult != nullptr ? &Krresult->value : nullptr;
    if (held != nullptr && !(KrExecValueIsReference(*held) && held->valueref == kKrEmptyString)) {
      if (held->type <= kKrExecValueTypeNumber) {
        storeResult(kKrEmptyString, 0);
        return;
      }
      // A number a handler returned, the common case, is replaced as it is,
      // with the retain inline beside setTheResultToNumber's release.
      held->valueref = KrValueRetainInline(kKrEmptyString);
      held->type = kKrExecValueTypeString;
    }
    KrReturnMode = 0;
  }
  void setTheResultToValue(__KrValue *value);
  void setTheResultToCString(const char *text);
  void setTheResultToChars(const char *text);
  void setTheResultToCharsWithLength(const char *chars, uint32_t length);
  // Every return of a number comes here, mostly finding the empty text a
  // handler put in as it started: its release is inline.
  void setTheResultToNumber(double number) {
    if (Krresult != nullptr) {
      KrExecValue &held = Krresult->value;
      if (held.type <= kKrExecValueTypeNumber) KrValueReleaseInline(held.valueref);
      held.real = number;
      held.type = kKrExecValueTypeDouble;
    }
    KrReturnMode = 0;
  }
  void setTheResultToBoolean(bool flag);
  void setTheResultForValue(__KrValue *value);
  void setTheResultForError(__KrValue *value);

  // It: the running handler's it variable; without a handler there is none
  // and storing into it does nothing.
  KrVarRef *getIt() const;
  void setItToEmpty();
  void setItToValue(__KrValue *value);
  void setItToExecValue(const KrExecValue &value);
  // The running handler's variable of that name, else the handler list's.
  bool findVariable(__KrName *name, KrVarRef *&r_node) const;

  // Run-time evaluation of text in the context's scope.
  bool evalExpressionText(__KrString *text, __KrValue *&r_value);
  bool evalExpressionTextTyped(__KrString *text, KrExecValue &r_value);
  void doScriptText(__KrString *text, uint16_t line, uint16_t column);

  // Statement lists and the control structures. execStatements answers the
  // list's status and leaves the context's normal; the others leave their
  // outcome in the context's status. error_code is the list owner's number
  // for a failing statement.
  KrExecStatus execStatements(KrStatement *first, uint16_t error_code);
  void execIf(KrExpression *condition, KrStatement *then_list, KrStatement *else_list, int16_t line, uint16_t column);
  void execSwitch(KrExpression *value, KrExpression *const *cases, uint16_t case_count, const uint16_t *case_starts,
                  int16_t default_index, KrStatement *body, int16_t line, uint16_t column);
  void execRepeatTimes(KrExpression *count, KrStatement *body, int16_t line, uint16_t column);
  void execRepeatForEach(uint16_t chunk_word, KrVarRef *variable, KrExpression *container, KrStatement *body,
                         int16_t line, uint16_t column);
  void execRepeatWith(KrVarRef *variable, KrExpression *start, KrExpression *end, KrExpression *step,
                      double direction, KrStatement *body, int16_t line, uint16_t column);
  void execRepeatForever(KrStatement *body, int16_t line, uint16_t column);
  void execRepeatUntil(KrExpression *condition, KrStatement *body, int16_t line, uint16_t column);
  void execRepeatWhile(KrExpression *condition, KrStatement *body, int16_t line, uint16_t column);
  // One pass of a loop's body; false when the loop ends (its outcome then in
  // the status). The loop forms' own, defined with them.
  bool execRepeatIteration(KrStatement *body, int16_t line, uint16_t column);
  // The passes of a counter that a whole variable holds as a number, read
  // and stored in place: true once the loop has ended, false (before the
  // test) when the variable has come to hold anything else.
  bool execRepeatCounterInPlace(KrVariable &counter, double step, double last, KrStatement *body, int16_t line,
                                uint16_t column);
  template <bool kUp>
  bool runCounterInPlace(KrVariable &counter, double step, double last, KrStatement *body, int16_t line,
                         uint16_t column);
  void execTry(KrStatement *try_list, KrStatement *catch_list, KrStatement *finally_list, KrVarRef *catch_variable,
               int16_t line, uint16_t column);

  // Calls of user handlers by name: the private handler of the running
  // script, and the call itself, which answers its status and leaves it in
  // the context's (normal for normal, exit handler and pass). A call node
  // lends the cache the object model keeps of its message path.
  bool findPrivateHandler(__KrName *name, bool is_function, KrScriptHandler *&r_handler);
  KrExecStatus callHandler(KrScriptHandler *private_handler, KrParameter *arguments, __KrName *name, int16_t line,
                           uint16_t column, bool provider, bool is_function, KrCallPathCache **x_path = nullptr);

  // Secure-mode checks: a refusal records the category's error, sets the
  // status to 0 and answers false.
  bool ensureDiskAccess();
  bool ensureNetworkAccess();
  bool ensureProcessAccess();
  bool ensurePrinting();
  bool ensurePrivacyAccess();

  // Evaluation with debugger retry for the control structures; a failure
  // the debugger does not take records the code at the context's position.
  bool evalWithRetry(KrExpression *node, uint16_t line, uint16_t column, uint16_t code, __KrValue *&r_value);
  bool evalRealWithRetry(KrExpression *node, uint16_t line, uint16_t column, uint16_t code, double &r_real);
  // An inline scalar (a number among them) as the node answered it, any
  // other value as a value of type any.
  bool evalTypedWithRetry(KrExpression *node, uint16_t line, uint16_t column, uint16_t code, KrExecValue &r_value);
  bool evalContainerWithRetry(KrExpression *node, uint16_t line, uint16_t column, uint16_t code,
                              KrContainer &r_container);
  bool evalBooleanWithRetry(KrExpression *node, uint16_t line, uint16_t column, uint16_t code, bool &r_flag);
  bool storeWithRetry(KrVarRef *node, const KrExecValue &value, uint16_t line, uint16_t column, uint16_t code);

  // Conversions between typed slots and values. None records an error: a
  // failure sets the status to 0 and answers false. convertExecValue and
  // valueToExecValue take over the reference they are given.
  bool convertExecValue(uint32_t from_type, const KrExecValue &from, uint32_t to_type, KrExecValue &r_to);
  bool execValueToValue(uint32_t type, const KrExecValue &from, __KrValue *&r_value);
  bool valueToExecValue(__KrValue *value, uint32_t type, KrExecValue &r_to);
  bool convertNumber(uint32_t from_type, const KrExecValue &from, uint32_t to_type, KrExecValue &r_to);
  bool convertStringToNumber(__KrValue *text, uint32_t to_type, KrExecValue &r_to);

  // Conversions of a value, which is not taken over; results are new references.
  bool convertToBoolean(__KrValue *value, __KrValue *&r_boolean);
  bool convertToString(__KrValue *value, __KrString *&r_string);
  bool convertValueToString(__KrValue *value, __KrString *&r_string) { return convertToString(value, r_string); }
  bool convertToMutableString(__KrValue *value, __KrString *&r_string);
  bool convertToData(__KrValue *value, __KrData *&r_data);
  bool convertToName(__KrValue *value, __KrName *&r_name);
  bool convertToNumber(__KrValue *value, __KrNumber *&r_number);
  bool convertToArray(__KrValue *value, __KrArray *&r_array, bool strict = false);
  bool convertToBool(__KrValue *value, bool &r_flag);
  bool convertToInt32(__KrValue *value, int32_t &r_integer);
  bool convertToUInt32(__KrValue *value, uint32_t &r_integer);
  bool convertToReal(__KrValue *value, double &r_real);
  bool convertToChar(__KrValue *value, char &r_char);
  bool convertToPoint(__KrValue *value, KrExecPoint &r_point);
  bool convertToRectangle(__KrValue *value, KrExecRectangle &r_rectangle);
  bool convertToColor(__KrValue *value, KrColor &r_color);
  // In place into a double (type 11) or an array (type 6).
  bool convertToNumberOrArray(KrExecValue &x_value);

  // As their plain twins but answering true with the success in r_converted;
  // the rectangle keeps a width or height below 1.
  bool tryConvertToUInt32(__KrValue *value, bool &r_converted, uint32_t &r_integer);
  bool tryConvertToReal(__KrValue *value, bool &r_converted, double &r_real);
  bool tryConvertToPoint(__KrValue *value, bool &r_converted, KrExecPoint &r_point);
  bool tryConvertToRectangle(__KrValue *value, bool &r_converted, KrExecRectangle &r_rectangle);
  bool tryConvertToColor(__KrValue *value, bool &r_converted, KrColor &r_color);

  // Formatters; results are new strings.
  bool formatReal(double real, __KrString *&r_string);
  bool formatUInt32(uint32_t integer, __KrString *&r_string);
  bool formatInt32(int32_t integer, __KrString *&r_string);
  bool formatColor(KrColor color, __KrString *&r_string);

  // The sort key of one item into pairs[x_count], which then counts one
  // more; the caller fills in the pair's item. The key is the "by"
  // expression's value (evaluated with "each" set to the item, when one is
  // given, and nothing recorded) or the item itself, as the sort type wants
  // it; what cannot be made falls back to empty data, the lowest number or
  // the empty string. The status is normal afterwards.
  void computeSortKey(KrSortPair *pairs, uint32_t &x_count, uint32_t sort_type, __KrValue *item, KrExpression *by);

  // Typed evaluation of an expression node. A failure records the caller's
  // code at the context's position, sets the status to 0 and answers false.
  // The optional forms answer the default when there is no node; the
  // nullable forms answer null then.
  bool evalExprAsTyped(KrExpression *node, uint16_t code, uint32_t type, KrExecValue &r_value);
  // A number as the node answered it, unboxed (type double), any other value
  // as a value of type any; the code recorded on failure.
  bool evalExprAsNumberOrValue(KrExpression *node, uint16_t code, KrExecValue &r_value);
  // The rest of it for a value the node answered that is not a number: an
  // error recorded with the code, any other value converted in place.
  bool settleNumberOrValue(uint16_t code, KrExecValue &x_value);
  bool evalExprAsNonEmptyTyped(KrExpression *node, uint16_t code, uint32_t type, KrExecValue &r_value);
  bool evalExprAsValue(KrExpression *node, uint16_t code, __KrValue *&r_value);
  bool evalOptionalExprAsValue(KrExpression *node, __KrValue *fallback, uint16_t code, __KrValue *&r_value);
  bool evalExprAsString(KrExpression *node, uint16_t code, __KrString *&r_string);
  bool evalOptionalExprAsString(KrExpression *node, __KrString *fallback, uint16_t code, __KrString *&r_string);
  bool evalOptionalExprAsNullableString(KrExpression *node, uint16_t code, __KrString *&r_string);
  bool evalExprAsMutableString(KrExpression *node, uint16_t code, __KrString *&r_string);
  bool evalExprAsBooleanText(KrExpression *node, uint16_t code, bool &r_flag);
  bool evalExprAsName(KrExpression *node, uint16_t code, __KrName *&r_name);
  // Answers the empty array, status normal and nothing recorded, on failure.
  bool evalExprAsArrayOrEmpty(KrExpression *node, __KrArray *&r_array);
  bool evalExprAsUInt(KrExpression *node, uint16_t code, uint32_t &r_integer);
  bool evalExprAsNonEmptyUInt(KrExpression *node, uint16_t code, uint32_t &r_integer);
  bool evalExprAsInt(KrExpression *node, uint16_t code, int32_t &r_integer);
  bool evalOptionalExprAsInt(KrExpression *node, int32_t fallback, uint16_t code, int32_t &r_integer);
  bool evalExprAsNonEmptyInt(KrExpression *node, uint16_t code, int32_t &r_integer);
  bool evalExprAsBool(KrExpression *node, uint16_t code, bool &r_flag);
  bool evalExprAsReal(KrExpression *node, uint16_t code, double &r_real);
  bool evalExprAsPoint(KrExpression *node, uint16_t code, KrExecPoint &r_point);
  bool evalExprAsColor(KrExpression *node, uint16_t code, KrColor &r_color);
  // r_color is null when there is no node or the evaluation fails (the code
  // is recorded then but the status goes back to normal); else it points at
  // r_storage.
  bool evalOptionalExprAsNullableColor(KrExpression *node, uint16_t code, KrColor &r_storage, KrColor *&r_color);
  bool evalOptionalExprAsRectangle(KrExpression *node, KrExecRectangle fallback, uint16_t code,
                                   KrExecRectangle &r_rectangle);
  // The optional arguments of function nodes.
  bool evalOptionalExprAsName(KrExpression *node, __KrName *fallback, uint16_t code, __KrName *&r_name);
  bool evalOptionalExprAsUInt(KrExpression *node, uint32_t fallback, uint16_t code, uint32_t &r_integer);
  bool evalOptionalExprAsReal(KrExpression *node, double fallback, uint16_t code, double &r_real);
  bool evalOptionalExprAsPoint(KrExpression *node, KrExecPoint fallback, uint16_t code, KrExecPoint &r_point);

  // Options read out of an array under a key. The plain forms answer false
  // for a missing key (the status stays normal: test r_found); the OrFalse and
  // OrEmpty forms answer the default. Results are new references.
  bool fetchBooleanOption(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_found, bool &r_flag);
  bool fetchStringOption(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_found, __KrString *&r_string);
  bool fetchNumberOption(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_found, __KrNumber *&r_number);
  bool fetchInt32Option(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_found, int32_t &r_integer);
  bool fetchUInt32Option(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_found, uint32_t &r_integer);
  bool fetchRealOption(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_found, double &r_real);
  bool fetchArrayOption(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_found, __KrArray *&r_value);
  bool fetchLinesOption(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_found, __KrArray *&r_lines);
  bool fetchPathOption(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_found, __KrString *&r_path);
  bool fetchPathsOption(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_found, __KrArray *&r_paths);
  bool fetchEnumOption(__KrArray *array, __KrName *key, bool case_sensitive, const KrEnumTypeInfo &type, bool &r_found,
                       uint32_t &r_value);
  bool fetchBooleanOptionOrFalse(__KrArray *array, __KrName *key, bool case_sensitive, bool &r_flag);
  bool fetchStringOptionOrEmpty(__KrArray *array, __KrName *key, bool case_sensitive, __KrString *&r_string);
  bool fetchLinesOptionOrEmpty(__KrArray *array, __KrName *key, bool case_sensitive, __KrArray *&r_lines);
  bool fetchPathOptionOrEmpty(__KrArray *array, __KrName *key, bool case_sensitive, __KrString *&r_path);
  bool fetchPathsOptionOrEmpty(__KrArray *array, __KrName *key, bool case_sensitive, __KrArray *&r_paths);
  bool fetchArrayOptionOrEmpty(__KrArray *array, __KrName *key, bool case_sensitive, __KrArray *&r_value);

  // Chunk iterators (chunk-extents.cpp) over a text or a range of it for a
  // text chunk type (61 to 70), with the context's delimiters and options;
  // null, with the error pending, when none can be made. Stepping takes the
  // context's current options (and line or item delimiter) first, so that a
  // loop body's change counts from the next chunk on.
  KrTextChunkIterator *createTextChunkIterator(__KrString *text, uint32_t chunk_type);
  KrTextChunkIterator *createTextChunkIteratorInRange(__KrString *text, KrRange range, uint32_t chunk_type);
  bool stepTextChunkIterator(KrTextChunkIterator &x_iterator);

  // Enumerations and sets of property rows (property-row.h).
  bool parseEnum(const KrEnumTypeInfo &type, __KrValue *value, uint32_t &r_value);
  bool formatEnum(const KrEnumTypeInfo &type, uint32_t value, KrExecValue &r_value);
  bool parseSet(const KrEnumTypeInfo &type, __KrValue *value, uint32_t &r_bits);
  bool formatSet(const KrEnumTypeInfo &type, uint32_t bits, KrExecValue &r_value);

 private:
  // The bits of m_held_delimiters: which delimiters the context holds a
  // reference to.
  enum : uint8_t { kItem = 1, kColumn = 2, kLine = 4, kRow = 8 };
  void setDelimiter(uint8_t bit, __KrString *&x_slot, __KrString *delimiter);
  void releaseDelimiters();

  // The parts of callHandler: what a call along the message path that was
  // not handled outright comes to (the providers' answer, a pass, a
  // failure), the failure of a call (219 or 573 with the name) and a private
  // handler's run.
  KrExecStatus settleCall(KrExecStatus status, KrParameter *arguments, __KrName *name, int16_t line, uint16_t column,
                          bool provider, bool is_function);
  KrExecStatus failCall(__KrName *name, int16_t line, uint16_t column, bool is_function);
  KrExecStatus callPrivateHandler(KrScriptHandler *handler, KrParameter *arguments, __KrName *name, int16_t line,
                                  uint16_t column, bool is_function);
  // callHandler's body, inline in a call node's run of its arguments.
  friend class KrScriptHandlerCall;
  KrExecStatus runCall(KrScriptHandler *private_handler, KrParameter *arguments, __KrName *name, int16_t line,
                       uint16_t column, bool provider, bool is_function, KrCallPathCache **x_path);

  // Records the code at the given position with the hint and sets status 0.
  void recordError(uint16_t code, uint16_t line, uint16_t column, __KrValue *hint);
  void storeResult(__KrValue *value, uint32_t mode);
  // Runs attempt until it succeeds or the debugger declines to retry it;
  // then the code is recorded.
  template <typename Attempt>
  bool retry(uint16_t line, uint16_t column, uint16_t code, Attempt attempt);

  KrExecStatus m_status = kKrExecStatusNormal;
  KrObject *m_object;
  uint32_t m_part = 0;
  KrParentScriptUse *m_parent_script_use = nullptr;
  KrScriptHandlerList *m_handler_list;
  KrScriptHandler *m_handler;
  const KrActivation *m_frame = &KrNoActivation;
  // Null for the default delimiter.
  __KrString *m_item_delimiter = nullptr;
  __KrString *m_column_delimiter = nullptr;
  __KrString *m_line_delimiter = nullptr;
  __KrString *m_row_delimiter = nullptr;
  uint16_t m_number_format_width = 8;
  uint16_t m_number_format_precision = 6;
  uint16_t m_number_format_trailing = 0;
  uint16_t m_century_cutoff = 35;
  int16_t m_line = 0;
  uint16_t m_column = 0;
  KrStringOptions m_string_options = kKrStringOptionCompareCaselessNonliteral;
  uint32_t m_options = 0;
  uint8_t m_held_delimiters = 0;
  // Repeat passes left before the abort key is looked at again; the first
  // pass of a context looks.
  uint8_t m_passes_to_abort_check = 1;
};

// Chooses the tool as the interface does (KrInterfaceChooseTool), for the
// context's object; an unknown tool is execution error 61. The name is
// released in every case.
void KrExecContextChooseTool(KrExecContext &context, __KrString *name, uint32_t index);
