// The general commands that run in the engine's own domains: assert,
// convert, do and debugdo, get, put, quit, set and wait. (return is the
// script core's own node.)
#pragma once

#include "engine/script/arithmetic.h"
#include "engine/script/chunk.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/expression.h"
#include "engine/script/keyword-table.h"
#include "engine/script/statement-nodes.h"
#include "engine/script/var-ref.h"

// The forms of assert.
enum KrAssertForm : uint32_t {
  kKrAssertFormPlain = 0,
  kKrAssertFormTrue = 1,
  kKrAssertFormFalse = 2,
  kKrAssertFormSuccess = 3,
  kKrAssertFormFailure = 4,
};

class KrAssertStatement final : public KrStatement {
 public:
  ~KrAssertStatement() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrAssertForm m_form = kKrAssertFormPlain;
  KrExpression *m_expression = nullptr;
};

// convert value [from format] to format: each format is two date-form
// slots (dates.h), 0 when empty.
class KrConvertStatement final : public KrStatement {
 public:
  ~KrConvertStatement() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrChunk *m_container = nullptr;
  KrExpression *m_expression = nullptr;
  uint32_t m_from[2] = {0, 0};
  uint32_t m_to[2] = {0, 0};
};

class KrGetStatement final : public KrStatement {
 public:
  ~KrGetStatement() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrExpression *m_expression = nullptr;
};

// The forms of put beside the prepositions of a destination: the server
// words of table 33, the cookie, and the message box.
enum KrPutForm : uint8_t {
  kKrPutFormNone = 0,
  kKrPutFormAfter = kKrPrepositionAfter,
  kKrPutFormBefore = kKrPrepositionBefore,
  kKrPutFormInto = kKrPrepositionInto,
  kKrPutFormHeader = 15,
  kKrPutFormNewHeader = 16,
  kKrPutFormContent = 17,
  kKrPutFormMarkup = 18,
  kKrPutFormBinary = 19,
  kKrPutFormCookie = 20,
};

class KrPutStatement final : public KrStatement {
 public:
  ~KrPutStatement() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrParseStatus parseCookie(KrScriptPoint &reader);
  KrParseStatus parseDestination(KrScriptPoint &reader);
  // Settles the locals' form once the destination is read.
  void findLocalsForm();
  bool execOnLocals(KrExecContext &context);
  [[gnu::noinline]] KrExecStatus execGeneral(KrExecContext &context);
  void execCookie(KrExecContext &context, __KrString *value);

  KrExpression *m_value = nullptr;
  KrChunk *m_destination = nullptr;
  KrPutForm m_form = kKrPutFormNone;
  // Put into, after or before the message box rather than a destination.
  bool m_message_box = false;
  bool m_unicode = false;
  // Put into a variable (with keys or without), or after or before a whole
  // one, known once the destination is read.
  bool m_into_variable = false;
  bool m_beside_variable = false;
  // The variable of such a destination, borrowed from it.
  KrVarRef *m_variable = nullptr;
  // The loop's own form, `put tSum + i into tSum`: the value an arithmetic
  // operator computed inline over two numbers written in the script or
  // handler locals, the destination such a local; no slot set for other
  // forms.
  KrLocalSlot m_local_destination;
  KrLocalNumber m_local_left;
  KrLocalNumber m_local_right;
  KrArithmeticOperation m_local_operation = KrArithmeticOperation::kAdd;
  KrExpression *m_cookie_name = nullptr;
  KrExpression *m_cookie_path = nullptr;
  KrExpression *m_cookie_domain = nullptr;
  KrExpression *m_cookie_expiry = nullptr;
  bool m_secure = false;
  bool m_http_only = false;
};

class KrQuitStatement final : public KrStatement {
 public:
  ~KrQuitStatement() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrExpression *m_exit_code = nullptr;
};

class KrSetStatement final : public KrStatement {
 public:
  ~KrSetStatement() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrProperty *m_property = nullptr;
  KrExpression *m_value = nullptr;
};

// wait [for] n [units] [with messages], wait until/while condition, wait
// [for] messages; the form is a repeat word's id.
class KrWaitStatement final : public KrStatement {
 public:
  ~KrWaitStatement() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrRepeatForm m_form = kKrRepeatFormFor;
  KrExpression *m_expression = nullptr;
  KrDelayUnit m_unit = kKrDelayUnitTicks;
  bool m_with_messages = false;
};

// do and debugdo: the script runs here, in the caller, in the debugger's
// chosen context, as another language, in a widget or in a browser.
class KrDoStatement final : public KrStatement {
 public:
  explicit KrDoStatement(bool debug) : m_flags(debug ? kDebug : 0) {}
  ~KrDoStatement() override;
  bool isDebug() const { return (m_flags & kDebug) != 0; }
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  static constexpr uint8_t kBrowser = 1;
  static constexpr uint8_t kDebug = 2;
  static constexpr uint8_t kCaller = 4;

  KrExpression *m_script = nullptr;
  KrExpression *m_language = nullptr;
  KrChunk *m_target = nullptr;
  uint8_t m_flags;
};
