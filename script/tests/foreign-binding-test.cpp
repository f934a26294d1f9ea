// Foreign binding strings as module files carry them: each form of the
// grammar with its parts, and every refusal with its message.
#include <gtest/gtest.h>

#include <string>

#include "foundation/tests/foundation-fixture.h"
#include "script/foreign-binding.h"

namespace {

// Two tests run tables of binding strings through KrScriptParseForeignBinding, one checking the
// parts of accepted strings and the other the error left by refused ones. The third tries
// KrScriptForeignBindingIsShimIndex by itself. Each row uses its own string and result and is
// traced by its binding, so a failure names the string that caused it.
class ForeignBindingTest : public KrFoundationTest {};

// What one accepted string should parse to. The loop compares selector and class_method only for
// Objective-C and Java rows, and return_signature and java_call only for Java rows; elsewhere
// those columns are fillers. For Java the selector column holds the parameter list, as "(I)" for
// abs(I)I.
struct Case {
  const char *binding;
  KrScriptLanguage language;
  const char *library, *function, *selector, *return_signature;
  bool ui_thread, class_method;
  KrJavaCallKind java_call;
};

TEST_F(ForeignBindingTest, FormsAndTheirParts) {
  const KrJavaCallKind kInstance = kKrJavaCallKindInstance;
  // The first '>' ends the library, so "a>b>c" gives "a" and "b>c". Conventions, call kinds and
  // affinities match in any case ("!FastCall", "!STATIC", "?UI"), but language prefixes do not:
  // "C:print" parses with no language and keeps "C" as its library. In
  // "java:a.B>get.x()I!STATIC?ui" the "get." is dropped from the name and, together with STATIC,
  // selects the static field getter.
  const Case kCases[] = {
      {"libfoo>bar!stdcall?ui", KrScriptLanguageC, "libfoo", "bar", "", "", true, false, kInstance},
      {"bar?ui", KrScriptLanguageC, "", "bar", "", "", true, false, kInstance},
      {"bar", KrScriptLanguageC, "", "bar", "", "", false, false, kInstance},
      {"c:libm>cos", KrScriptLanguageC, "libm", "cos", "", "", false, false, kInstance},
      {">bar!", KrScriptLanguageC, "", "bar", "", "", false, false, kInstance},
      {"bar!FastCall", KrScriptLanguageC, "", "bar", "", "", false, false, kInstance},
      {"bar!cdecl?UI", KrScriptLanguageC, "", "bar", "", "", true, false, kInstance},
      {"531", KrScriptLanguageC, "", "531", "", "", false, false, kInstance},
      {"bar!sysv?", KrScriptLanguageC, "", "bar", "", "", false, false, kInstance},
      {"a>b>c", KrScriptLanguageC, "a", "b>c", "", "", false, false, kInstance},
      {"<builtin>", KrScriptLanguageBuiltin, "", "", "", "", false, false, kInstance},
      {"objc:Foundation>NSString.+stringWithUTF8String:", KrScriptLanguageObjC, "Foundation", "NSString",
       "stringWithUTF8String:", "", false, true, kInstance},
      {"objc:NSView.-frame?ui", KrScriptLanguageObjC, "", "NSView", "frame", "", true, false, kInstance},
      {"objc:NSView.frame", KrScriptLanguageObjC, "", "NSView", "frame", "", false, false, kInstance},
      {"java:java.lang.Math>abs(I)I!static", KrScriptLanguageJava, "java.lang.Math", "abs", "(I)", "I", false, false,
       kKrJavaCallKindStatic},
      {"java:a.B>new(I)V", KrScriptLanguageJava, "a.B", "new", "(I)", "V", false, false, kKrJavaCallKindNew},
      {"java:a.B>interface", KrScriptLanguageJava, "a.B", "interface", "", "", false, false, kKrJavaCallKindInterface},
      {"java:a.B>get.x()I!STATIC?ui", KrScriptLanguageJava, "a.B", "x", "()", "I", true, false,
       kKrJavaCallKindGetStaticField},
      {"java:a.B>set.x(I)V", KrScriptLanguageJava, "a.B", "x", "(I)", "V", false, false, kKrJavaCallKindSetField},
      {"java:a.B>f()V!nonvirtual", KrScriptLanguageJava, "a.B", "f", "()", "V", false, false,
       kKrJavaCallKindNonvirtual},
      {"java:a.B>f()V!instance", KrScriptLanguageJava, "a.B", "f", "()", "V", false, false, kInstance},
      {"lua:print", KrScriptLanguageNone, "lua", "print", "", "", false, false, kInstance},
      {"C:print", KrScriptLanguageNone, "C", "print", "", "", false, false, kInstance},
      {":print", KrScriptLanguageNone, "", "print", "", "", false, false, kInstance},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.binding);
    KrAutoValue<__KrString> text(KrTestString(c.binding));
    KrScriptForeignBinding binding;
    ASSERT_TRUE(KrScriptParseForeignBinding(*text, binding));
    EXPECT_EQ(binding.language, c.language);
    EXPECT_EQ(binding.ui_thread, c.ui_thread);
    // Every row expects the default convention, even those that name stdcall, cdecl, FastCall or
    // sysv: the name has to be a known one but does not change the result here.
    EXPECT_EQ(binding.convention, kKrScriptDefaultCallingConvention);
    // A part left out of the string is an empty string, not null. The assertions end the test
    // before a null could be dereferenced below.
    ASSERT_TRUE(binding.library);
    ASSERT_TRUE(binding.function);
    EXPECT_EQ(KrTestText(*binding.library), c.library);
    EXPECT_EQ(KrTestText(*binding.function), c.function);
    if (c.language == KrScriptLanguageObjC || c.language == KrScriptLanguageJava) {
      ASSERT_TRUE(binding.selector);
      EXPECT_EQ(KrTestText(*binding.selector), c.selector);
      EXPECT_EQ(binding.class_method, c.class_method);
    }
    if (c.language == KrScriptLanguageJava) {
      ASSERT_TRUE(binding.return_signature);
      EXPECT_EQ(KrTestText(*binding.return_signature), c.return_signature);
      EXPECT_EQ(binding.java_call, c.java_call);
    }
  }
}

TEST_F(ForeignBindingTest, RefusalsSayWhatIsWrong) {
  struct Refusal {
    const char *binding;
    const char *message;
  };
  // A function name is needed even when other parts are present, as in "libfoo>!cdecl".
  // "<Builtin>" differs from the accepted "<builtin>" only in case, and has nothing after its '>'.
  const Refusal kCases[] = {
      {"libfoo>", "no function specified in binding string"},
      {"<Builtin>", "no function specified in binding string"},
      {"", "no function specified in binding string"},
      {"?ui", "no function specified in binding string"},
      {"libfoo>!cdecl", "no function specified in binding string"},
      {"libfoo>bar!fastest", "unknown calling convention"},
      {"bar!std call", "unknown calling convention"},
      {"bar?worker", "unknown thread affinity specified in binding string"},
      {"objc:NSView.frame?main", "unknown thread affinity specified in binding string"},
      {"java:a.B>f()V!virtual", "unknown calling convention"},
      {"java:a.B>f()V?gui", "unknown thread affinity specified in binding string"},
  };
  for (const Refusal &c : kCases) {
    SCOPED_TRACE(c.binding);
    KrAutoValue<__KrString> text(KrTestString(c.binding));
    KrScriptForeignBinding binding;
    EXPECT_FALSE(KrScriptParseForeignBinding(*text, binding));
    __KrError *error;
    // Asserted rather than expected, because error has no value unless the catch succeeds.
    ASSERT_TRUE(KrErrorCatch(error));
    // Takes over the caught error so that it is released at the end of the row.
    KrAutoValue<__KrError> owned(error);
    EXPECT_EQ(KrValueGetTypeInfo(error), kKrGenericErrorTypeInfo);
    EXPECT_EQ(KrTestText(KrErrorGetMessage(error)), c.message);
  }
}

// Only a whole decimal integer can be a shim index.
TEST_F(ForeignBindingTest, ShimIndexes) {
  // The value defaults to 0 so that rows which are not indexes can leave it out; it is compared
  // only when index is true.
  struct Index {
    const char *binding;
    bool index;
    int32_t value = 0;
  };
  const Index kCases[] = {{"531", true, 531}, {"0", true, 0}, {"53x", false},
                          {"bar", false},     {"", false},    {"1.5", false}};
  for (const Index &c : kCases) {
    SCOPED_TRACE(c.binding);
    KrAutoValue<__KrString> text(KrTestString(c.binding));
    // Starts at a value no row expects, so the "0" row passes only if the function really writes
    // its result.
    int32_t value = -1;
    ASSERT_EQ(KrScriptForeignBindingIsShimIndex(*text, value), c.index);
    if (c.index) {
      EXPECT_EQ(value, c.value);
    }
  }
}

}  // namespace
