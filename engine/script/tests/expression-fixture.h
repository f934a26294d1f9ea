// Shared by the expression tests: the foundation and the two error lists for
// the whole program, parsing a text as one expression, and the error lists as
// text. Include in exactly one file of a test program.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/script/tests/script-hooks-stand-in.h"
#include "engine/script/error-list.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/script-point.h"
#include "engine/script/tests/exec-test-text.h"
#include "engine/script/tests/script-objects-stand-in.h"
#include "foundation/tests/foundation-fixture.h"

class KrErrorListsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    KrTestInstallScriptHookStandIns();
    KrTestInstallScriptObjects();
    ASSERT_TRUE(KrErrorListsCreate());
  }
  void TearDown() override { KrErrorListsDelete(); }
};

inline ::testing::Environment *const kKrErrorListsEnvironment =
    ::testing::AddGlobalTestEnvironment(new KrErrorListsEnvironment);

class KrExpressionTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrParseErrors->clear();
    KrExecErrors->clear();
  }
  void TearDown() override {
    delete m_root;
    KrFoundationTest::TearDown();
  }

  // Parses the text as a script of one line (line 1, column 1); the tree is
  // the fixture's.
  KrParseStatus parse(const char *text, bool one_factor = false, bool commas = false) {
    KrAutoValue<__KrString> string(KrTestString(text));
    EXPECT_TRUE(m_reader.initForObjectText(string.get(), nullptr, nullptr));
    delete m_root;
    m_root = nullptr;
    return m_reader.parseExpression(one_factor, commas, m_root);
  }

  static std::string errors(const KrErrorList &list) { return KrTestErrors(list); }

  // The first error's number, line and column, without its hint.
  static std::string firstError(const KrErrorList &list) {
    const std::string text = errors(list);
    std::string first = text.substr(0, text.find('\n'));
    size_t commas = 0;
    for (size_t i = 0; i < first.size(); i++) {
      if (first[i] == ',' && ++commas == 3) return first.substr(0, i);
    }
    return first;
  }

  KrScriptPoint m_reader;
  KrExpression *m_root = nullptr;
};
