// Filtering arrays by key or element through a wildcard pattern, a regular
// expression and a where-expression, with and without "without"; a pattern
// that does not compile is error 301 and leaves no result.
#include <map>

#include "engine/exec/arrays.h"
#include "engine/exec/regex.h"
#include "engine/exec/tests/strings-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/expression.h"
#include "engine/script/variable.h"
#include "foundation/array.h"
#include "foundation/name.h"

namespace {

// A where-expression: true when "each" is a number above the limit.
class EachAbove final : public KrExpression {
 public:
  explicit EachAbove(double limit) : m_limit(limit) {}
  // The filter hands over its candidate in KrEachVariable, so that variable must exist whenever
  // this runs. Text that reads as a number is converted, so "12" passes a limit of 5; text that
  // does not, such as "x", gives false and not an error.
  void eval(KrExecContext &context, KrExecValue &r_value) override {
    double each = 0;
    const bool number = context.convertToReal(KrEachVariable->getValue(), each);
    // The constant is shared, so it is retained here to give the result a reference of its own.
    KrExecValueSetFromValue(r_value, KrValueRetain(number && each > m_limit ? kKrTrue : kKrFalse));
  }

 private:
  double m_limit;
};

class ArraysFilterTest : public KrStringsTest {
 protected:
  // Three elements read as numbers and "x" does not, two of the numbers have one digit and one has
  // two, and only "Apricot" starts with a capital. The expected lists below depend on these
  // differences.
  void SetUp() override {
    KrStringsTest::SetUp();
    ASSERT_TRUE(KrVariableCreate(KrEachVariable));
    ASSERT_TRUE(KrArrayCreateMutable(m_array));
    // The temporary map lives until the loop ends, so the references to its keys and values stay
    // valid.
    for (const auto &[key, value] : std::map<std::string, std::string>{
             {"apple", "3"}, {"Apricot", "12"}, {"banana", "7"}, {"cherry", "x"}}) {
      KrAutoValue<__KrName> name;
      KrAutoValue<__KrString> text;
      ASSERT_TRUE(KrNameCreateWithNativeChars(key.data(), uint32_t(key.size()), name.out()));
      ASSERT_TRUE(KrStringCreateWithNativeChars(value.data(), uint32_t(value.size()), text.out()));
      ASSERT_TRUE(KrArrayStoreValue(m_array, true, *name, *text));
    }
  }
  // KrEachVariable is a global, so the pointer is cleared once its variable is destroyed; the next
  // SetUp makes a new one. The base fixture is torn down last, after the values made on top of it.
  void TearDown() override {
    KrValueRelease(m_array);
    KrVariableDestroy(KrEachVariable);
    KrEachVariable = nullptr;
    KrRegexCacheClear();
    KrStringsTest::TearDown();
  }

  // The keys left, in key order, or "fails".
  static std::string keysOf(bool made, __KrArray *array) {
    // A failed filter leaves no array to walk, so this is tested before the iteration starts.
    if (!made) return "fails";
    // The map sorts the keys by byte value, whatever order the array gives them in. Capitals
    // therefore come first, as in "Apricot,apple".
    std::map<std::string, int> keys;
    uintptr_t iterator = 0;
    __KrName *key;
    __KrValue *value;
    while (KrArrayIterate(array, iterator, key, value)) keys[KrTestText(KrNameGetString(key))] = 0;
    std::string text;
    for (const auto &entry : keys) text += (text.empty() ? "" : ",") + entry.first;
    return text;
  }

  using Filter = bool (*)(KrExecContext &, __KrArray *, __KrString *, bool, bool, __KrArray *&);
  std::string filter(Filter eval, const char *pattern, bool without, bool keys) {
    KrAutoValue<__KrString> text;
    KrAutoValue<__KrArray> result;
    EXPECT_TRUE(KrStringCreateWithCString(pattern, text.out()));
    // The array is passed as it is and a new one comes back in result, so one m_array can serve
    // several cases in a test.
    const bool made = eval(context, m_array, *text, without, keys, result.out());
    return keysOf(made, *result);
  }

  __KrArray *m_array = nullptr;
};

TEST_F(ArraysFilterTest, PatternsTestKeysOrElements) {
  struct Case {
    Filter eval;
    const char *pattern;
    bool without;
    bool keys;
    bool case_sensitive;
    const char *left;
  };
  // Elements are matched by their text: "?" takes one character, so "3", "7" and "x" stay and "12"
  // goes. With keys and no case, "a*" takes both "apple" and "Apricot"; "banana" needs more than
  // an "a" inside it, since the pattern covers the whole key, while the regular expression "an"
  // finds it anywhere.
  const Case kCases[] = {
      {KrArraysExecFilterWithWildcard, "a*", false, true, false, "Apricot,apple"},
      {KrArraysExecFilterWithWildcard, "a*", false, true, true, "apple"},
      {KrArraysExecFilterWithWildcard, "a*", true, true, false, "banana,cherry"},
      {KrArraysExecFilterWithWildcard, "?", false, false, false, "apple,banana,cherry"},
      {KrArraysExecFilterWithRegex, "an", false, true, false, "banana"},
      {KrArraysExecFilterWithRegex, "^[0-9]+$", false, false, false, "Apricot,apple,banana"},
      {KrArraysExecFilterWithRegex, "^[0-9]+$", true, false, false, "cherry"},
      {KrArraysExecFilterWithRegex, "^A", false, true, true, "Apricot"},
  };
  for (const Case &test : kCases) {
    // The filters take case sensitivity from the context, so it is set anew for each case.
    context.setCaseSensitive(test.case_sensitive);
    EXPECT_EQ(filter(test.eval, test.pattern, test.without, test.keys), test.left)
        << test.pattern << " without " << test.without << " keys " << test.keys;
  }
}

TEST_F(ArraysFilterTest, ABadRegularExpressionIsError301) {
  // An unclosed group does not compile. The call returns false, and the error it raised is then
  // collected by failure().
  EXPECT_EQ(filter(KrArraysExecFilterWithRegex, "(", false, true), "fails");
  EXPECT_EQ(failure(), 301u);
}

TEST_F(ArraysFilterTest, WhereExpressionsSeeEachElementOrKey) {
  EachAbove above(5);
  struct Case {
    bool without;
    bool keys;
    const char *left;
  };
  // Above 5 are 12 and 7, which leaves "Apricot,banana"; "without" keeps the 3 and the "x" that is
  // no number. Tested by key, no key is a number, so nothing is left, and that is an empty array
  // rather than a failure.
  const Case kCases[] = {{false, false, "Apricot,banana"}, {true, false, "apple,cherry"}, {false, true, ""}};
  for (const Case &test : kCases) {
    KrAutoValue<__KrArray> result;
    const bool made = KrArraysExecFilterWithExpression(context, m_array, &above, test.without, test.keys,
                                                       result.out());
    EXPECT_EQ(keysOf(made, *result), test.left) << test.without << test.keys;
  }
  // The three filters above built new arrays, and the source still has its four elements.
  EXPECT_EQ(KrArrayGetCount(m_array), 4u);
}

}  // namespace
