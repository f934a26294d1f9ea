// KrStringFormat against snprintf's own output, and the value directives.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/number.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/tests/string-units.h"

namespace {

// Formats that snprintf knows are compared with its output on the same host. Value directives, the
// Windows modifiers and a few others are compared with literal text where snprintf has no match
// for them.
class StringFormatTest : public KrFoundationTest {};

// A string with no native form gives a null pointer, which becomes an empty text here. A
// comparison with non-empty text then fails normally and nothing null is read.
std::string NativeOf(__KrString *string) {
  uint32_t length = 0;
  const char *chars = KrStringGetNativeCharPtrAndLength(string, length);
  return chars == nullptr ? std::string() : std::string(chars, length);
}

// Formats twice: the first call, with no buffer, only measures, and the second writes. The format
// must be one that snprintf accepts, since a negative length would turn into a huge size_t.
template <typename... Args>
std::string Snprintf(const char *format, Args... args) {
  int length = std::snprintf(nullptr, 0, format, args...);
  std::string text(static_cast<size_t>(length), '\0');
  // The size includes one more byte for snprintf's terminator, which lands on the zero that
  // std::string already keeps after its text.
  std::snprintf(text.data(), text.size() + 1, format, args...);
  return text;
}

template <typename... Args>
std::string Format(const char *format, Args... args) {
  KrAutoValue<__KrString> string;
  EXPECT_TRUE(KrStringFormat(string.out(), format, args...)) << format;
  // EXPECT_TRUE does not leave the function, so a null string must be caught before it is read.
  // The marker then makes the caller's comparison fail as well.
  if (!string) return "<failed>";
  // Every format sent through this helper must give native text; results with wider characters
  // have to call KrStringFormat directly.
  EXPECT_TRUE(KrStringIsNative(*string)) << format;
  return NativeOf(*string);
}

// The arguments are expanded twice, once for each formatter, so they must not have side effects
// such as an increment.
#define EXPECT_LIKE_SNPRINTF(format, ...) EXPECT_EQ(Format(format, __VA_ARGS__), Snprintf(format, __VA_ARGS__))

TEST_F(StringFormatTest, NumericDirectivesPrintAsSnprintf) {
  EXPECT_LIKE_SNPRINTF("%d|%i|%u|%o|%x|%X", -42, 17, 4000000000u, 8, 255, 0xBEEF);
  EXPECT_LIKE_SNPRINTF("%5d|%-5d|%05d|%+d|% d|%#x|%#o", 42, 42, 42, 42, 42, 42, 42);
  // The values are too large for the modifiers on purpose. 70000 cut to 16 bits is 4464, 300 cut
  // to 8 bits is 44, and 0x1FF becomes ff.
  EXPECT_LIKE_SNPRINTF("%hd|%hhd|%hu|%hhx", 70000, 300, 70000, 0x1FF);
  // Most of these values don't fit in 32 bits, so reading an argument too narrowly changes the
  // output. 1L << 40 needs a 64-bit long.
  EXPECT_LIKE_SNPRINTF("%ld|%lld|%llu|%lx|%jd|%zu|%zd|%td", 1L << 40, -(1LL << 62), ~0ULL, 0xFFFFFFFFFFL,
                       static_cast<intmax_t>(-5), static_cast<size_t>(1) << 35, static_cast<ptrdiff_t>(-9),
                       static_cast<ptrdiff_t>(1) << 33);
  EXPECT_LIKE_SNPRINTF("%f|%.2f|%10.3f|%-10.1f|%+.0f|%#.0f", 3.14159, 2.71828, -1.5, 0.25, 2.5, 3.0);
  EXPECT_LIKE_SNPRINTF("%e|%E|%.3e|%g|%G|%g|%a|%A", 12345.678, 0.000123, 1e300, 0.0001, 1e-10, 100000.0, 1.0,
                       -0.5);
  EXPECT_LIKE_SNPRINTF("%f|%F|%e|%g", 1.0 / 0.0, -1.0 / 0.0, 0.0 / 0.0, -0.0);
  EXPECT_LIKE_SNPRINTF("%Lf|%.3Le|%Lg", 1.25L, 6.02214076e23L, 0.1L);
  EXPECT_LIKE_SNPRINTF("%c%c%c|%5c|%-3c|", 'a', 'b', 'c', 'x', 'y');
  EXPECT_LIKE_SNPRINTF("%s|%10s|%-10s|%.2s|%%|100%%", "text", "right", "left", "cut");
  // A star takes its number from the arguments before the value itself: %*.*f reads 8, 3 and then
  // 2.5, giving 2.500 padded to eight characters.
  EXPECT_LIKE_SNPRINTF("%*d|%-*d|%.*f|%*.*f|%*s", 6, 42, 6, 42, 2, 3.14159, 8, 3, 2.5, 4, "ab");
  // The text printed for a pointer is up to the C library, which is why it is compared with
  // snprintf and not with a literal.
  EXPECT_LIKE_SNPRINTF("%p|%p", static_cast<void *>(nullptr), reinterpret_cast<void *>(0x1234));
}

// Integers and doubles travel in different register sequences; a long list of
// both, split by value directives, must still come out in order.
TEST_F(StringFormatTest, MixedArgumentsAreConsumedInOrder) {
  // Ten integers alternate with ten doubles. On x86-64 System V, six integer and eight
  // floating-point registers carry arguments, so the later ones of both kinds come from the stack.
  const char *format = "%d %f %d %f %d %f %d %f %d %f %d %f %d %f %d %f %d %f %d %f %lld %Lf %s %c";
  EXPECT_LIKE_SNPRINTF(format, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5, 7, 7.5, 8, 8.5, 9, 9.5, 10, 10.5,
                       1LL << 50, 11.5L, "end", 'Z');

  KrAutoValue<__KrString> name(KrTestString("@"));
  KrAutoValue<__KrString> string;
  // snprintf doesn't know %@, so the expected text is written out. Three value directives stand
  // between the numbers, and losing or repeating an argument at one of them would shift what
  // follows.
  ASSERT_TRUE(KrStringFormat(string.out(), "%d %f %@ %d %f %d %f %@ %f %f %f %f %f %f %f %d %d %d %d %s", 1, 1.5,
                             *name, 2, 2.5, 3, 3.5, *name, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5, 10.5, 4, 5, 6, 7, "end"));
  EXPECT_EQ(NativeOf(*string), "1 1.500000 @ 2 2.500000 3 3.500000 @ 4.500000 5.500000 6.500000 7.500000 8.500000 "
                               "9.500000 10.500000 4 5 6 7 end");
}

TEST_F(StringFormatTest, WindowsLengthModifiersReadTheirTypes) {
  EXPECT_EQ(Format("%I64d|%I64x", -(1LL << 40), 1ULL << 36), Snprintf("%lld|%llx", -(1LL << 40), 1ULL << 36));
  EXPECT_EQ(Format("%I32d|%I32u", -7, 7u), "-7|7");
  EXPECT_EQ(Format("%Iu|%Id", static_cast<size_t>(1) << 40, static_cast<ptrdiff_t>(-3)),
            Snprintf("%zu|%zd", static_cast<size_t>(1) << 40, static_cast<ptrdiff_t>(-3)));
  EXPECT_EQ(Format("%Ld", 1LL << 41), Snprintf("%lld", 1LL << 41));
  // %ls reads a narrow string here, where standard printf expects wchar_t, so Snprintf can't
  // supply the expected text.
  EXPECT_EQ(Format("%lf|%lc|%ls", 0.5, 'q', "nat"), "0.500000|q|nat");
}

TEST_F(StringFormatTest, LongOutputIsFormattedWhole) {
  // 400 padded characters, a bar and "tail" make 405, so output must not be cut at a small fixed
  // buffer.
  std::string expected = Snprintf("%400d|%s", 7, "tail");
  EXPECT_EQ(Format("%400d|%s", 7, "tail"), expected);
}

TEST_F(StringFormatTest, ValueDirectivesInsertTextsAndDescriptions) {
  KrAutoValue<__KrString> hello(KrTestString("hello"));
  KrAutoValue<__KrString> string;
  ASSERT_TRUE(KrStringFormat(string.out(), "a%db", 42));
  EXPECT_TRUE(KrStringIsNative(*string));
  EXPECT_EQ(NativeOf(*string), "a42b");

  ASSERT_TRUE(KrStringFormat(string.out(), "%@-%@", *hello, static_cast<__KrValue *>(nullptr)));
  EXPECT_EQ(NativeOf(*string), "hello-(null)");

  // %*@ takes a pointer to a range and then the value. Location 1 and length 2 of "hello" select
  // "el".
  KrRange range = {1, 2};
  ASSERT_TRUE(KrStringFormat(string.out(), "[%*@]", &range, *hello));
  EXPECT_EQ(NativeOf(*string), "[el]");
  // A range that runs past the end is cut to it: only two characters are left from 3, so the
  // length of 100 gives "lo" and no failure.
  range = {3, 100};
  ASSERT_TRUE(KrStringFormat(string.out(), "[%*@]", &range, *hello));
  EXPECT_EQ(NativeOf(*string), "[lo]");

  ASSERT_TRUE(KrStringFormat(string.out(), "%5.2f|%@|%d", 3.14159, *hello, 7));
  EXPECT_EQ(NativeOf(*string), " 3.14|hello|7");

  // Flags, width and precision are accepted before @ but have no effect: a precision of 3 would
  // otherwise cut the text to "hel".
  ASSERT_TRUE(KrStringFormat(string.out(), "%-8.3@|%08@", *hello, *hello));
  EXPECT_EQ(NativeOf(*string), "hello|hello");

  // The two percent signs are consumed together, so the @ is plain text and no argument is read;
  // none is passed here.
  ASSERT_TRUE(KrStringFormat(string.out(), "%%@"));
  EXPECT_EQ(NativeOf(*string), "%@");

  ASSERT_TRUE(KrStringFormat(string.out(), "%@", kKrTrue));
  EXPECT_EQ(NativeOf(*string), "true");
}

TEST_F(StringFormatTest, UnicodeValueTextWidensTheResult) {
  const char16_t units[] = {'x', 0x3B1};
  KrAutoValue<__KrString> alpha;
  ASSERT_TRUE(KrStringCreateWithChars(units, 2, alpha.out()));
  KrAutoValue<__KrString> string;
  ASSERT_TRUE(KrStringFormat(string.out(), "%d:%@:%s", 5, *alpha, "end"));
  // One character outside the native code page moves the whole result to UTF-16, including the
  // parts that came from %d and %s.
  EXPECT_FALSE(KrStringIsNative(*string));
  EXPECT_EQ(KrTestUnitsOf(*string), u"5:x\u03B1:end");
  KrRange range = {1, 1};
  ASSERT_TRUE(KrStringFormat(string.out(), "%*@", &range, *alpha));
  EXPECT_EQ(KrTestUnitsOf(*string), u"\u03B1");
}

TEST_F(StringFormatTest, NumbersInsertTheirDescriptions) {
  KrAutoValue<__KrNumber> integer;
  KrAutoValue<__KrNumber> real;
  ASSERT_TRUE(KrNumberCreateWithInteger(12, integer.out()));
  ASSERT_TRUE(KrNumberCreateWithReal(1.0, real.out()));
  KrAutoValue<__KrString> string;
  ASSERT_TRUE(KrStringFormat(string.out(), "%@ %@", *integer, *real));
  // A real is described with six decimals, as %f prints it, so 1.0 does not shorten to "1".
  EXPECT_EQ(NativeOf(*string), "12 1.000000");
}

TEST_F(StringFormatTest, BadFormatsFailWithoutError) {
  // These are unknown letters, formats that end before their conversion letter, and directives
  // refused on purpose. %n would make printf write through a pointer, and %.*@ fails although %*@
  // is valid.
  const char *const kFormats[] = {"%y", "100%", "ok %", "%n", "%5", "%.*@", "%ll", "%S", "%C"};
  for (const char *format : kFormats) {
    KrAutoValue<__KrString> string;
    // Gives the calls real addresses to pass, so a directive that did consume an argument would
    // find a valid pointer.
    int ignored = 0;
    EXPECT_FALSE(KrStringFormat(string.out(), format, &ignored, &ignored)) << format;
    EXPECT_FALSE(KrErrorIsPending()) << format;
  }
  KrAutoValue<__KrString> string;
  EXPECT_FALSE(KrStringFormat(string.out(), nullptr));
  EXPECT_FALSE(KrErrorIsPending());
}

TEST_F(StringFormatTest, AppendFormatAddsToAMutableString) {
  KrAutoValue<__KrString> string;
  ASSERT_TRUE(KrStringCreateMutable(0, string.out()));
  ASSERT_TRUE(KrStringAppendNativeChars(*string, "n=", 2));
  // The string is both target and argument. The inserted text is "n=", its content before the
  // call, so the append must not show in what %@ reads.
  ASSERT_TRUE(KrStringAppendFormat(*string, "%d, %@", 3, *string));
  EXPECT_EQ(NativeOf(*string), "n=3, n=");
  EXPECT_TRUE(KrStringIsMutable(*string));
  // A bad format must leave the target untouched, with no partly written text at its end.
  EXPECT_FALSE(KrStringAppendFormat(*string, "%q"));
  EXPECT_EQ(NativeOf(*string), "n=3, n=");
}

TEST_F(StringFormatTest, ResultIsImmutable) {
  KrAutoValue<__KrString> string;
  ASSERT_TRUE(KrStringFormat(string.out(), "plain"));
  EXPECT_FALSE(KrStringIsMutable(*string));
  // An empty format is valid and succeeds with a string of length zero, unlike a null format,
  // which fails.
  ASSERT_TRUE(KrStringFormat(string.out(), ""));
  EXPECT_EQ(KrStringGetLength(*string), 0u);
}

}  // namespace
