// Scripts run with the node factories, each case's value compared, or for
// a failure the start of its trace: "parse" or "error" and the error
// numbers, innermost first.
#pragma once

#include <sstream>
#include <string>

#include "engine/nodes/tests/nodes-script-fixture.h"

class KrTextNodesTest : public KrNodesScriptTest {
 protected:
  struct Case {
    const char *lines;
    const char *value;
  };
  // The value of "function f" whose body is the lines, read as UTF-8 so
  // that cases may hold any character.
  std::string runUtf8(const std::string &lines) {
    KrExecErrors->clear();
    const std::string text = "function f\n" + lines + "\nend f";
    KrAutoValue<__KrString> script;
    EXPECT_TRUE(
        KrStringCreateWithBytes(text.data(), uint32_t(text.size()), kKrStringEncodingUTF8, false, script.out()));
    delete m_list;
    m_list = new (std::nothrow) KrScriptHandlerList;
    if (!m_list->parseString(KrTestObjectOf(m_list), script.get())) return "parse: " + parseErrors();
    return value("f");
  }
  // The value; for a failure "parse" or "error" and the numbers of the
  // trace, innermost first.
  std::string outcome(const std::string &lines) {
    const std::string text = runUtf8(lines);
    for (const char *kind : {"parse", "error"}) {
      if (text.rfind(std::string(kind) + ": ", 0) != 0) continue;
      std::istringstream trace(text.substr(7));
      std::string line, numbers = kind;
      while (std::getline(trace, line))
        if (!line.empty()) numbers += " " + line.substr(0, line.find(','));
      return numbers;
    }
    return text;
  }
  // A failure matches when its trace begins with the expected numbers, so
  // that the enclosing statements' own lines need not be spelled out.
  template <size_t kCount>
  void expectAll(const Case (&cases)[kCount], const std::string &prefix = "") {
    for (const Case &test : cases) {
      const std::string expected = test.value;
      const std::string got = outcome(prefix + test.lines);
      if (expected.rfind("error ", 0) == 0 || expected.rfind("parse ", 0) == 0)
        EXPECT_EQ((got + " ").rfind(expected + " ", 0), 0u) << test.lines << " gave " << got;
      else
        EXPECT_EQ(got, expected) << test.lines;
    }
  }
};
