// Shared by the handler tests: the foundation, the error lists, the result
// and message-box variables, the predefined names and the stand-in object
// model for the whole program; and stand-ins of put, get and log, which scripts use to show
// what they did. Include in exactly one file of a test program.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/tests/script-hooks-stand-in.h"
#include "engine/script/error-list.h"
#include "engine/script/handler-list.h"
#include "engine/script/handler.h"
#include "engine/script/statement-nodes.h"
#include "engine/script/tests/exec-test-text.h"
#include "engine/script/tests/script-objects-stand-in.h"
#include "foundation/tests/foundation-fixture.h"

// "put value [into|after|before target]": without a target the value goes
// to the message box; a variable that still holds its own name is emptied
// first. "get value" puts it into it.
class KrTestPut final : public KrStatement {
 public:
  explicit KrTestPut(bool get) : m_get(get) {}
  ~KrTestPut() override {
    delete m_value;
    delete m_target;
  }
  KrParseStatus parse(KrScriptPoint &reader) override {
    initPosition(reader);
    if (reader.parseExpression(false, false, m_value) != kKrParseStatusNormal) return kKrParseStatusError;
    if (m_get) return kKrParseStatusNormal;
    KrCharClass token_class;
    const KrParseStatus status = reader.next(token_class);
    if (status != kKrParseStatusNormal) return kKrParseStatusNormal;
    if (reader.tokenIs("else")) {
      reader.backup();
      return kKrParseStatusNormal;
    }
    if (reader.tokenIs("after"))
      m_mode = kKrStoreModeAfter;
    else if (reader.tokenIs("before"))
      m_mode = kKrStoreModeBefore;
    else if (!reader.tokenIs("into"))
      return kKrParseStatusError;
    if (reader.parseExpression(true, false, m_target) != kKrParseStatusNormal || m_target->getVarRef() == nullptr)
      return kKrParseStatusError;
    return kKrParseStatusNormal;
  }
  KrExecStatus exec(KrExecContext &context) override {
    KrAutoValue<> value;
    if (!context.evalExprAsValue(m_value, 300, value.out())) return context.getStatus();
    if (m_get)
      context.setItToValue(value.get());
    else if (m_target == nullptr)
      KrMessageBoxVariable->setValue(value.get());
    else if (m_target->getVarRef()->endUnquotedLiteral(), !m_target->getVarRef()->set(context, value.get(), m_mode))
      context.throwError(301);
    return context.getStatus();
  }

 private:
  bool m_get;
  KrExpression *m_value = nullptr;
  KrExpression *m_target = nullptr;
  KrStoreMode m_mode = kKrStoreModeInto;
};

// "log": the message box becomes the running handler's argument count, a
// colon, and its parameters from 0 (its name) to one past the last.
class KrTestLog final : public KrStatement {
 public:
  KrExecStatus exec(KrExecContext &context) override {
    KrScriptHandler *handler = context.getHandler();
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(KrStringCreateMutable(0, text.out()));
    EXPECT_TRUE(KrStringAppendFormat(text.get(), "%d:", int(handler->getParamCount())));
    for (uint32_t n = 0; n <= uint32_t(handler->getParamCount()) + 1; ++n) {
      KrAutoValue<> value;
      KrAutoValue<__KrString> part;
      EXPECT_TRUE(handler->getParam(context, n, value.out()));
      EXPECT_TRUE(context.convertToString(value.get(), part.out()));
      if (n != 0) {
        EXPECT_TRUE(KrStringAppendChar(text.get(), u','));
      }
      EXPECT_TRUE(KrStringAppend(text.get(), part.get()));
    }
    KrMessageBoxVariable->setValue(text.get());
    return context.getStatus();
  }
};

inline KrStatement *KrTestCreateCommand(uint16_t id) {
  if (id == kKrCommandLog) return new (std::nothrow) KrTestLog;
  if (id == kKrCommandPut) return new (std::nothrow) KrTestPut(false);
  if (id == kKrCommandGet) return new (std::nothrow) KrTestPut(true);
  return nullptr;
}

class KrHandlerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    KrTestInstallScriptHookStandIns();
    ASSERT_TRUE(KrErrorListsCreate());
    ASSERT_TRUE(KrVariableCreate(Krresult));
    ASSERT_TRUE(KrVariableCreate(KrMessageBoxVariable));
    KrMessageBoxVariable->flags.messageBox = 1;
    KrTheScriptObjectServices = &m_objects;
    KrTheStatementFactory.createCommand = KrTestCreateCommand;
  }
  void TearDown() override {
    KrNamesFinalize();
    KrTheStatementFactory.createCommand = nullptr;
    KrTheScriptObjectServices = nullptr;
    KrVariableDestroy(Krresult);
    KrVariableDestroy(KrMessageBoxVariable);
    Krresult = KrMessageBoxVariable = nullptr;
    KrVariableDestroyGlobals();
    KrErrorListsDelete();
  }

 private:
  KrTestObjects m_objects;
};

inline ::testing::Environment *const kKrHandlerEnvironment =
    ::testing::AddGlobalTestEnvironment(new KrHandlerEnvironment);

class KrHandlerTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    // The predefined names: message names, and the language and encoding
    // names that conversions look up. Made again when a test let them go.
    KrNamesInitialize();
    KrParseErrors->clear();
    KrExecErrors->clear();
    KrReturnMode = 0;
    KrExitAllRequested = 0;
  }
  void TearDown() override {
    delete m_list;
    m_list = nullptr;
    KrFoundationTest::TearDown();
  }

  // Compiles the script into the fixture's list.
  bool compile(const char *text) {
    delete m_list;
    m_list = new (std::nothrow) KrScriptHandlerList;
    KrAutoValue<__KrString> script(KrTestString(text));
    return m_list->parseString(KrTestObjectOf(m_list), script.get());
  }

  // Calls the handler of the script as a command or function with text
  // arguments; answers the call's status, the result in r_result.
  KrExecStatus call(const char *name, std::vector<const char *> arguments, bool is_function,
                    std::string *r_result = nullptr) {
    KrParameter *first = nullptr, *last = nullptr;
    for (const char *text : arguments) {
      KrParameter *parameter = new (std::nothrow) KrParameter;
      KrAutoValue<__KrString> value(KrTestString(text));
      parameter->setValue(value.get());
      if (last == nullptr)
        first = parameter;
      else
        last->setNext(parameter);
      last = parameter;
    }
    KrExecContext context(KrTestObjectOf(m_list), m_list, nullptr);
    KrAutoValue<__KrName> handler_name;
    EXPECT_TRUE(KrNameCreateWithNativeChars(name, uint32_t(strlen(name)), handler_name.out()));
    const KrExecStatus status = context.callHandler(nullptr, first, handler_name.get(), 0, 0, false, is_function);
    KrParameterListDelete(first);
    if (r_result != nullptr) *r_result = result();
    return status;
  }

  // The function's value for the arguments, or "error" and the trace.
  std::string value(const char *name, std::vector<const char *> arguments = {}) {
    std::string text;
    if (call(name, std::move(arguments), true, &text) != kKrExecStatusNormal)
      return "error: " + KrTestErrors(*KrExecErrors);
    return text;
  }

  static std::string result() {
    KrAutoValue<__KrString> text;
    KrExecContext context(nullptr, nullptr, nullptr);
    EXPECT_TRUE(context.convertToString(Krresult->getValue(), text.out()));
    return KrTestText(text.get());
  }
  static std::string parseErrors() { return KrTestErrors(*KrParseErrors); }
  static std::string execErrors() { return KrTestErrors(*KrExecErrors); }

  KrScriptHandlerList *m_list = nullptr;
};
