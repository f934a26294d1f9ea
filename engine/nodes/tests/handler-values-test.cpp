// Values as they travel through handlers: arguments bound by value and by
// reference, for few parameters and for many, numbers put into variables,
// returned and read back as text, and deep recursion that binds arguments at
// every level.
#include <gtest/gtest.h>

#include "engine/nodes/tests/nodes-script-fixture.h"

namespace {

class HandlerValuesTest : public KrNodesScriptTest {};

const char kScript[] =
    "function joinTwo a, b\n"
    "  return a & \":\" & b\n"
    "end joinTwo\n"
    "function sumOfSix a, b, c, d, e, f\n"
    "  return a + b + c + d + e + f & \",\" & f\n"
    "end sumOfSix\n"
    "function bump @x, n\n"
    "  put x + n into x\n"
    "  return x\n"
    "end bump\n"
    "function depth n\n"
    "  if n = 0 then return 0\n"
    "  return depth(n - 1) + 1\n"
    "end depth\n"
    "function oneThird\n"
    "  return 1 / 3\n"
    "end oneThird\n"
    "function f\n"
    "end f\n";

TEST_F(HandlerValuesTest, ArgumentsAndReturnedValuesKeepTheirValues) {
  struct Case {
    const char *body;
    const char *value;
  };
  const Case kCases[] = {
      {"return depth(3)", "3"},
      {"get joinTwo(2, 3)\n  return it", "2:3"},
      {"return joinTwo(1 + 1, \"x\")", "2:x"},
      {"return joinTwo(2.5)", "2.5:"},
      {"return sumOfSix(1, 2, 3, 4, 5, 6)", "21,6"},
      {"return sumOfSix(1, 2, 3, 4, 5, 6 * 0.5)", "18,3"},
      {"put 10 into t\n  get bump(t, 5)\n  return it & \"/\" & t", "15/15"},
      {"return depth(400)", "400"},
      {"return oneThird() & \"\"", "0.333333"},
      {"put oneThird() into x\n  return x * 3", "1"},
      {"put 7 into x\n  put x after x\n  return x", "77"},
      {"put 7 into x\n  put \"a\" into x\n  return x", "a"},
  };
  for (const Case &c : kCases) {
    ASSERT_TRUE(compile((std::string(kScript) + "function g\n  " + c.body + "\nend g\n").c_str())) << c.body << ": " << parseErrors();
    EXPECT_EQ(value("g"), c.value) << c.body;
  }
}

}  // namespace
