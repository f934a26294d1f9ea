// The statement nodes of the control structures and flow commands (if,
// repeat, switch, try, throw, exit, next repeat, pass, break, return), the
// declarations, the text of tag-mode scripts, and the calls of user
// handlers by name, with the operations that create statements for the body
// parsers. Their run-time bodies are the context's exec operations.
#pragma once

#include "engine/runtime/wiring.h"
#include "engine/script/expression.h"
#include "engine/script/handler-list.h"
#include "engine/script/parameter.h"
#include "engine/script/var-ref.h"

// The statement of a command word of table 3: the node the installed
// statement factory makes, else the script core's own node for the control
// structures, declarations and flow commands; null for any other id.
KrStatement *KrNewStatement(uint16_t command_id);
// The core's own nodes alone.
KrStatement *KrControlStatementCreate(uint16_t command_id);
// A call of the command handler of the name.
KrStatement *KrStatementCreateHandlerCall(__KrName *name);

// What a body parser found at the start of a statement: a node to parse, a
// structure word (end, else, then, case, catch, default, finally) or
// another token.
enum KrBodyToken : uint32_t {
  kKrBodyTokenStatement = 0,
  kKrBodyTokenStructure = 1,
  kKrBodyTokenOther = 2,
};
// Looks at the reader's token (of the class given): tag text becomes a text
// statement, a command word its node, another word a command call. A node
// that cannot be made is a statement answer with a null node.
KrBodyToken KrStatementClassify(KrScriptPoint &reader, KrCharClass token_class, KrTokenType &r_structure,
                                KrStatement *&r_node);
// Parses the node, deleting it when the parse fails; a null node fails.
bool KrStatementParseNode(KrScriptPoint &reader, KrStatement *node);

// A list being built: the statements appended in order.
struct KrStatementList {
  KrStatement *first = nullptr;
  KrStatement *last = nullptr;
  uint32_t count = 0;
  void append(KrStatement *statement) {
    if (last == nullptr)
      first = statement;
    else
      last->setNext(statement);
    last = statement;
    ++count;
  }
  // Hands the list over, leaving this one empty.
  KrStatement *take() {
    KrStatement *head = first;
    first = last = nullptr;
    count = 0;
    return head;
  }
};

uint32_t KrStatementCountList(KrStatement *first);

// One step of reading a body of statements, line ends skipped: the end of
// the text or a reader error (in r_status), a statement parsed and appended
// to the list, a statement that failed to parse (its errors recorded), a
// structure word (in r_structure) or another token.
enum KrBodyStep : uint32_t {
  kKrBodyStepEnd = 0,
  kKrBodyStepStatement = 1,
  kKrBodyStepFailed = 2,
  kKrBodyStepStructure = 3,
  kKrBodyStepOther = 4,
};
KrBodyStep KrStatementReadBody(KrScriptPoint &reader, KrStatementList &x_list, KrParseStatus &r_status,
                               KrTokenType &r_structure);

// Whether the reader's token names a constant: the handler's, its
// script's or a built-in one.
bool KrTokenIsConstant(KrScriptPoint &reader);
// The variable a loop or catch names by the reader's token: none for a
// constant; a new local starting empty when nothing declares the name.
bool KrParseVariableName(KrScriptPoint &reader, KrVarRef *&r_node);

// The shared argument parser of commands: comma-separated arguments up to
// the line end, stopping before "else".
KrParseStatus KrParseCommandArguments(KrScriptPoint &reader, KrParameter *&r_first);
// Frees a chain of arguments.
void KrParameterListDelete(KrParameter *first);

class KrChunk;
// Object or chunk references joined by "and", up to the line end, the end of
// the script, "else" or "to" (errors 391 and 398); the first chunk owns
// the rest (KrChunkListDelete).
KrParseStatus KrParseChunkList(KrScriptPoint &reader, KrChunk *&r_first, bool destination);
// Modifier keys: shiftkey 1, commandkey, cmdkey, controlkey and ctrlkey 2,
// optionkey and altkey 4, comma-separated (errors 393, 396 and 397).
KrParseStatus KrParseModifierKeys(KrScriptPoint &reader, uint16_t &x_bits);
// Units of a delay read after "in".
enum KrDelayUnit : uint16_t {
  kKrDelayUnitMilliseconds = 129,
  kKrDelayUnitSeconds = 192,
  kKrDelayUnitTicks = 237,
};
// "in" expression and unit (error 392); without "in" nothing is read and
// the expression is none.
KrParseStatus KrParseDelay(KrScriptPoint &reader, KrExpression *&r_delay, KrDelayUnit &r_unit);
// The unit word after a delay's expression, when one follows; x_unit stays
// as it is otherwise.
KrParseStatus KrParseDelayUnit(KrScriptPoint &reader, KrDelayUnit &x_unit);

// A call of a user handler by name. The argument chain is owned; the
// private handler is looked up once, on the first call.
class KrScriptHandlerCall {
 public:
  explicit KrScriptHandlerCall(__KrName *name) : m_name(KrValueRetain(name)) {}
  KrScriptHandlerCall(const KrScriptHandlerCall &) = delete;
  KrScriptHandlerCall &operator=(const KrScriptHandlerCall &) = delete;
  ~KrScriptHandlerCall();

  // Takes over the parsed arguments and marks a provider's name.
  void setArguments(KrParameter *first);
  // Leaves the call's outcome in the context's status.
  void exec(KrExecContext &context, int16_t line, uint16_t column, bool is_function);

  __KrName *getName() const { return m_name; }
  KrParameter *getArguments() const { return m_arguments; }

 private:
  static constexpr uint8_t kPrivateLookedUp = 1;
  static constexpr uint8_t kProvider = 2;
  // A run of the call with a list of arguments is in its handler.
  static constexpr uint8_t kRunning = 4;
  // The arguments are one value, which every run evaluates into its own
  // slot.
  static constexpr uint8_t kOneValue = 8;

  void execWithArguments(KrExecContext &context, int16_t line, uint16_t column, bool is_function);
  void execWithoutArguments(KrExecContext &context, int16_t line, uint16_t column, bool is_function);
  void runWithArguments(KrExecContext &context, KrContainer *containers, int16_t line, uint16_t column,
                        bool is_function);
  void runInContainers(KrExecContext &context, int16_t line, uint16_t column, bool is_function);
  void runAgainWithArguments(KrExecContext &context, int16_t line, uint16_t column, bool is_function);
  void runWithOneValue(KrExecContext &context, int16_t line, uint16_t column, bool is_function);
  void lookUpPrivateHandler(KrExecContext &context, bool is_function);

  __KrName *m_name;
  KrParameter *m_arguments = nullptr;
  KrScriptHandler *m_private_handler = nullptr;
  // What the object model keeps of the call's message path.
  KrCallPathCache *m_path = nullptr;
  uint16_t m_argument_count = 0;
  uint8_t m_flags = 0;
};

// After a command call: a handler that returned for value leaves the value
// in it and the result empty; one that returned for error leaves it empty.
void KrStatementTakeReturnedValue(KrExecContext &context);

// Evaluates the arguments of a call: those naming a variable or element are
// bound to the next container, the others evaluated (errors 220 for a
// function, 572 for a command). False at the first failure.
bool KrParameterListEvaluate(KrExecContext &context, KrParameter *first, KrContainer *containers, int16_t line,
                             uint16_t column, bool is_function);
// Drops every argument's value and container binding.
void KrParameterListClear(KrParameter *first);

// What the handler providers (the engine's libraries of handlers) answer:
// whether one claims a name, and its handling of a call. Installed with the
// providers; kKrNoHandlerProviders where no library of handlers is loaded.

struct KrHandlerProviders {
  KrHook<bool(__KrName *name)> claim;
  KrHook<bool(KrExecContext &context, __KrName *name, KrParameter *arguments, KrExecStatus &r_status)> handle;
};
KR_HOOK_TABLE_MEMBERS(KrHandlerProviders, "claim", "handle");
extern KrHandlerProviders KrTheHandlerProviders;
extern const KrHandlerProviders kKrNoHandlerProviders;

class KrIfStatement final : public KrStatement {
 public:
  ~KrIfStatement() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  uint32_t countStatements() override;
  // The run of an if on a plain comparison (exec-private.h).
  inline KrExecStatus execInPlace(KrExecContext &context);
  // The same as a handler's body starts, before the result is emptied
  // (exec-private.h).
  inline KrExecStatus execInPlaceBeforeResult(KrExecContext &context, bool &x_result_to_empty);

 private:
  void execEvaluated(KrExecContext &context);

  KrExpression *m_condition = nullptr;
  // The condition when it is a plain comparison, borrowed.
  KrComparisonOperator *m_comparison = nullptr;
  KrStatement *m_then = nullptr;
  KrStatement *m_else = nullptr;
};

enum KrRepeatForm : uint32_t {
  kKrRepeatFormEach = 1,
  kKrRepeatFormFor = 2,
  kKrRepeatFormForever = 3,
  kKrRepeatFormStep = 4,
  kKrRepeatFormUntil = 5,
  kKrRepeatFormWhile = 6,
  kKrRepeatFormWith = 7,
  kKrRepeatFormTimes = 8,
};

class KrRepeatStatement final : public KrStatement {
 public:
  ~KrRepeatStatement() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  uint32_t countStatements() override;

 private:
  KrParseStatus fail(KrScriptPoint &reader, uint16_t code);
  KrParseStatus parseForm(KrScriptPoint &reader, bool &r_bare);
  KrParseStatus parseLoopVariable(KrScriptPoint &reader, uint16_t missing_code);
  KrParseStatus parseWith(KrScriptPoint &reader);
  KrParseStatus parseEndOfLine(KrScriptPoint &reader);
  KrParseStatus parseBody(KrScriptPoint &reader);

  KrRepeatForm m_form = kKrRepeatFormForever;
  KrExpression *m_start = nullptr;
  KrExpression *m_limit = nullptr;  // count, condition, container or end
  KrVarRef *m_variable = nullptr;
  double m_step_value = 1.0;
  KrExpression *m_step = nullptr;
  KrStatement *m_body = nullptr;
  uint16_t m_chunk_word = 0;
};

class KrSwitchStatement final : public KrStatement {
 public:
  ~KrSwitchStatement() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  uint32_t countStatements() override;

 private:
  bool addCase(KrExpression *expression, uint16_t start);

  KrExpression *m_value = nullptr;
  KrExpression **m_cases = nullptr;
  KrStatement *m_body = nullptr;
  uint16_t *m_case_starts = nullptr;
  int16_t m_default = -1;
  uint16_t m_case_count = 0;
};

class KrTryStatement final : public KrStatement {
 public:
  ~KrTryStatement() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  uint32_t countStatements() override;

 private:
  KrStatement *m_try = nullptr;
  KrStatement *m_catch = nullptr;
  KrStatement *m_finally = nullptr;
  KrVarRef *m_catch_variable = nullptr;
};

class KrThrowStatement final : public KrStatement {
 public:
  ~KrThrowStatement() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  uint32_t countStatements() override { return 0; }

 private:
  KrExpression *m_value = nullptr;
};

class KrExitStatement final : public KrStatement {
 public:
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  uint32_t countStatements() override { return 0; }

 private:
  KrExecStatus m_status = kKrExecStatusExitHandler;
};

class KrNextRepeatStatement final : public KrStatement {
 public:
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  uint32_t countStatements() override { return 0; }
};

class KrPassStatement final : public KrStatement {
 public:
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  uint32_t countStatements() override { return 0; }

 private:
  uint8_t m_to_top = 0;
};

class KrBreakStatement final : public KrStatement {
 public:
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  uint32_t countStatements() override { return 0; }
};

// "global", and "local" (or "constant" with the flag): they register their
// names while parsing and do nothing when run.
class KrGlobalStatement final : public KrStatement {
 public:
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override { return context.getStatus(); }
  uint32_t countStatements() override { return 0; }
};

class KrLocalStatement final : public KrStatement {
 public:
  explicit KrLocalStatement(bool constant) : m_constant(constant) {}
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override { return context.getStatus(); }
  uint32_t countStatements() override { return 0; }

 private:
  bool m_constant;
};

// "return" value, with "for value" or "for error", or "with urlresult".
class KrReturnStatement final : public KrStatement {
 public:
  ~KrReturnStatement() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  uint32_t countStatements() override { return 0; }
  // The run of a plain return (statement-return.h).
  inline KrExecStatus execPlain(KrExecContext &context);
  // The number a plain return gives when a variable holds it, read without
  // an evaluation (statement-return.h).
  inline bool findHeldNumber(KrExecContext &context, double &r_number);

 private:
  KrExpression *m_value = nullptr;
  KrExpression *m_url_result = nullptr;
  uint32_t m_mode = 0;
};

class KrCommandCallStatement final : public KrStatement {
 public:
  explicit KrCommandCallStatement(__KrName *name) : m_call(name) {}
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

  KrScriptHandlerCall &getCall() { return m_call; }

 private:
  KrScriptHandlerCall m_call;
};

// Text outside the script tags: run, it goes to the message box.
class KrTextStatement final : public KrStatement {
 public:
  explicit KrTextStatement(__KrValue *text) : m_text(KrValueRetain(text)) {}
  ~KrTextStatement() override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  __KrValue *m_text;
};

// A handler word inside a body: its parse always fails.
class KrHandlerWordStatement final : public KrStatement {
 public:
  KrParseStatus parse(KrScriptPoint &reader) override;
};

// exit and break.
void KrExecExit(KrExecContext &context, KrExecStatus status);
void KrExecBreak(KrExecContext &context);
// The text replaces the execution errors, which it freezes.
void KrExecThrow(KrExecContext &context, __KrString *text);
