// Tables of statements and what they give, for the statement tests: the
// numbers of the errors a run reported through "errorDialog", and checks
// that each statement's answer begins with (or, for a parse, ends in) the
// numbers expected.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/objects/tests/scripted-tree.h"

struct KrStatementCase {
  std::string statement;
  const char *expected;
};

// "error" and the numbers of the errors the screen's last "errorDialog"
// listed, innermost first.
inline std::string KrTestReportedCodes(const QueueScreen &screen) {
  std::string codes = "error";
  for (const QueueScreen::Queued &queued : screen.queued) {
    if (queued.message != "errorDialog") continue;
    codes = "error";
    const std::string &listed = queued.first;
    for (size_t start = 0; start < listed.size();) {
      size_t end = listed.find('\n', start);
      if (end == std::string::npos) end = listed.size();
      if (end > start) codes += " " + listed.substr(start, listed.find(',', start) - start);
      start = end + 1;
    }
  }
  return codes;
}

// Each statement's answer begins with what is expected of it.
template <typename Answer>
void KrTestExpectEachBegins(const KrStatementCase *cases, size_t count, Answer answer) {
  for (size_t i = 0; i < count; ++i) {
    const std::string got = answer(cases[i].statement);
    const std::string expected = cases[i].expected;
    EXPECT_EQ(got.substr(0, expected.size()), expected) << cases[i].statement << " gave " << got;
  }
}

// A failed parse lists the command's own number last, after those of the
// expressions and chunks inside it.
template <typename Errors>
void KrTestExpectEachParseEnds(const KrStatementCase *cases, size_t count, Errors errors) {
  for (size_t i = 0; i < count; ++i) {
    const std::string got = errors(cases[i].statement);
    EXPECT_EQ(got.substr(got.rfind(' ') + 1), cases[i].expected) << cases[i].statement << " gave " << got;
  }
}
