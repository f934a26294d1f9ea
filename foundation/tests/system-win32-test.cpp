// The Win32 half of the system layer under wine: command-line splitting
// against the shell's own CommandLineToArgvW, the last error, libraries and
// random data.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/data.h"
#include "foundation/file.h"
#include "foundation/proper-list.h"
#include "foundation/stream.h"
#include "foundation/system-win32.h"
#include "foundation/typeinfo.h"
#include "foundation/tests/system-win32-fixture.h"

namespace {

using SystemWin32Test = KrFoundationTest;

// The buffer gets its full length first and is then filled in place. Units are copied as they are,
// so a surrogate pair stays two elements and comparisons below are exact to the unit.
std::u16string UnitsOf(__KrString *string) {
  std::u16string units(KrStringGetLength(string), u'\0');
  KrStringGetChars(string, KrRange{0, static_cast<uint32_t>(units.size())}, units.data());
  return units;
}

// The cast is unchecked: the list must hold nothing but strings, as an argument list does.
std::vector<std::u16string> UnitsOf(__KrProperList *list) {
  std::vector<std::u16string> strings;
  for (uint32_t i = 0; i < KrProperListGetLength(list); ++i)
    strings.push_back(UnitsOf(static_cast<__KrString *>(KrProperListFetchElementAtIndex(list, i))));
  return strings;
}

// This is lossy and meant for failure messages: every unit from 128 up becomes a question mark, so
// an emoji shows as two. Its address also serves LibrariesFromOneModuleAreEqual as a second
// function of this program.
std::string Printable(const std::u16string &units) {
  std::string text;
  for (char16_t unit : units) text += unit < 128 ? static_cast<char>(unit) : '?';
  return text;
}

using CommandLineToArgv = WCHAR **(WINAPI *)(const WCHAR *, int *);

// The shell's own splitter, reached through a library value.
class ShellSplitter {
 public:
  // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor, so
  // failures are just recorded here. A test must therefore ask IsLoaded before it calls Split.
  ShellSplitter() {
    KrAutoValue<__KrString> path(KrTestString("shell32.dll"));
    KrAutoValue<__KrString> symbol(KrTestString("CommandLineToArgvW"));
    EXPECT_TRUE(KrSLibraryCreateWithPath(path.get(), m_library.out()));
    // With no library there is nothing to look in; the pointer then stays null and the check below
    // reports it.
    if (m_library) m_split = reinterpret_cast<CommandLineToArgv>(KrSLibraryLookupSymbol(m_library.get(), symbol.get()));
    EXPECT_NE(m_split, nullptr);
  }

  // Call this only when IsLoaded is true, since the pointer is used unchecked.
  std::vector<std::u16string> Split(const std::u16string &line) const {
    std::vector<std::u16string> argv;
    int count = 0;
    WCHAR **words = m_split(KrSWide(line.c_str()), &count);
    for (int i = 0; i < count; ++i) argv.emplace_back(KrSUnits(words[i]));
    // CommandLineToArgvW puts the pointers and the words in one block, so a single LocalFree
    // releases them all. The words must be copied into argv before that.
    LocalFree(words);
    return argv;
  }

  bool IsLoaded() const { return m_split != nullptr; }

 private:
  // Kept as a member so that the splitter holds the library for as long as m_split may be called.
  KrAutoValue<__KrSLibrary> m_library;
  CommandLineToArgv m_split = nullptr;
};

// The line ends at its first NUL, so a NUL inside a command line cannot be a row here and has
// SplitStopsAtNul to itself.
struct SplitCase {
  const char16_t *line;
  std::vector<std::u16string> argv;  // the name, then the arguments
};

// Backslashes count as escapes only before a quote: an even run is halved and the quote opens or
// closes a quoted part, an odd run is halved and the quote is plain. Inside quotes, two quotes in
// a row give one quote and end the quoted part. So in p """a b""" c the first quote opens, the
// next two give a quote and close, and the space after a splits. The name has simpler rules: its
// closing quote ends it even with no space after, and a leading space makes it empty.
const SplitCase kSplitCases[] = {
    {u"prog a b", {u"prog", u"a", u"b"}},
    {u"\"C:\\Program Files\\app.exe\" -x", {u"C:\\Program Files\\app.exe", u"-x"}},
    {u"p \"abc\" d e", {u"p", u"abc", u"d", u"e"}},
    {u"p a\\\\b d\"e f\"g h", {u"p", u"a\\\\b", u"de fg", u"h"}},
    {u"p a\\\\\\\"b c d", {u"p", u"a\\\"b", u"c", u"d"}},
    {u"p a\\\\\\\\\"b c\" d e", {u"p", u"a\\\\b c", u"d", u"e"}},
    {u"p a\"b\"\" c d", {u"p", u"ab\"", u"c", u"d"}},
    {u"p \"\"", {u"p", u""}},
    {u"p \"\" \"\"", {u"p", u"", u""}},
    {u"p   ", {u"p"}},
    {u"p\ta\t\tb", {u"p", u"a", u"b"}},
    {u"p \"\"\"\"", {u"p", u"\""}},
    {u"p \"a b\\\"", {u"p", u"a b\""}},
    {u"p \\\\server\\share\\", {u"p", u"\\\\server\\share\\"}},
    {u"p \"c:\\dir\\\\\" next", {u"p", u"c:\\dir\\", u"next"}},
    {u"\"prog name\"rest arg", {u"prog name", u"rest", u"arg"}},
    {u" leading", {u"", u"leading"}},
    {u"p \u00e9\u20ac \U0001F600", {u"p", u"\u00e9\u20ac", u"\U0001F600"}},
    {u"p \"unterminated arg", {u"p", u"unterminated arg"}},
    {u"p a\"\"\"b", {u"p", u"a\"b"}},
    {u"p \"a\"\"b\"", {u"p", u"a\"b"}},
    {u"p \"a\"\"\"b c\"", {u"p", u"a\"b c"}},
    {u"p \\\"\"\" x", {u"p", u"\"", u"x"}},
    {u"\"unterminated name", {u"unterminated name"}},
    {u"p \"\"\"a b\"\"\" c", {u"p", u"\"a", u"b\"", u"c"}},
};

TEST_F(SystemWin32Test, SplitsCommandLinesAsTheShellDoes) {
  ShellSplitter shell;
  ASSERT_TRUE(shell.IsLoaded());
  for (const SplitCase &c : kSplitCases) {
    std::u16string line = c.line;
    KrAutoValue<__KrString> name;
    KrAutoValue<__KrProperList> arguments;
    ASSERT_TRUE(KrSCommandLineSplit(line.data(), static_cast<uint32_t>(line.size()), name.out(), arguments.out()));
    EXPECT_FALSE(KrProperListIsMutable(arguments.get()));
    std::vector<std::u16string> argv = UnitsOf(arguments.get());
    // The splitter answers the name apart from the arguments, while the shell puts it first in one
    // list, so it is moved to the front before comparing.
    argv.insert(argv.begin(), UnitsOf(name.get()));
    EXPECT_EQ(argv, c.argv) << Printable(line);
    // The two checks guard each other: the table pins the expected words, and the shell shows
    // whether the table itself is right. If this one alone fails, the table and the platform
    // disagree.
    EXPECT_EQ(argv, shell.Split(line)) << "shell differs on " << Printable(line);
  }
}

TEST_F(SystemWin32Test, SplitStopsAtNul) {
  const char16_t line[] = u"p a\0b";
  KrAutoValue<__KrString> name;
  KrAutoValue<__KrProperList> arguments;
  // The count of 5 takes in the NUL at index 3 and the b after it. The split must end at the NUL
  // all the same and answer the single argument a.
  ASSERT_TRUE(KrSCommandLineSplit(line, 5, name.out(), arguments.out()));
  EXPECT_EQ(UnitsOf(arguments.get()), std::vector<std::u16string>{u"a"});
}

TEST_F(SystemWin32Test, CapturesTheProcessCommandLine) {
  ShellSplitter shell;
  ASSERT_TRUE(shell.IsLoaded());
  // This stores the result in the remembered command line, which the getters then read, so it
  // replaces whatever an earlier test left there.
  ASSERT_TRUE(KrSCommandLineCaptureWindows());
  KrAutoValue<__KrString> name;
  KrAutoValue<__KrProperList> arguments;
  ASSERT_TRUE(KrSCommandLineGetName(name.out()));
  ASSERT_TRUE(KrSCommandLineGetArguments(arguments.out()));
  std::vector<std::u16string> argv = UnitsOf(arguments.get());
  argv.insert(argv.begin(), UnitsOf(name.get()));
  // Both sides start from the raw line of this very process, so the check holds whatever arguments
  // the test program was run with.
  EXPECT_EQ(argv, shell.Split(KrSUnits(GetCommandLineW())));
  EXPECT_FALSE(argv[0].empty());
}

TEST_F(SystemWin32Test, AnswersTheArchitecture) {
  KrAutoValue<__KrString> architecture;
  ASSERT_TRUE(KrSInfoGetArchitecture(architecture.out()));
  // The name is fixed, so the test passes only where the layer reports 64-bit x86; a build for
  // another processor needs its own expectation.
  EXPECT_STREQ(KrStringGetCString(architecture.get()), "x86_64");
}

TEST_F(SystemWin32Test, DescribesTheLastError) {
  KrSErrorReset();
  EXPECT_EQ(KrSErrorGetCode(), 0u);
  KrAutoValue<__KrString> description;
  // Code 0 stands for the current last error. That has just been reset, so there is nothing to
  // describe and the text is empty, yet the call succeeds.
  ASSERT_TRUE(KrSErrorGetDescription(0, description.out()));
  EXPECT_TRUE(KrStringIsEmpty(description.get()));

  // The last error belongs to the thread and many system calls change it. Nothing that might do so
  // may come between this line and the description below, and reading the code must leave it in
  // place for the second call.
  SetLastError(ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(KrSErrorGetCode(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
  ASSERT_TRUE(KrSErrorGetDescription(0, description.out()));
  WCHAR expected[512];
  // Ignoring inserts keeps placeholders in the message as they are, since no arguments are passed
  // for them. The count leaves out the terminator but takes in the line break that ends system
  // messages, so the layer must answer the text untrimmed.
  DWORD count = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                               ERROR_FILE_NOT_FOUND, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), expected, 512, nullptr);
  ASSERT_NE(count, 0u);
  EXPECT_EQ(UnitsOf(description.get()), std::u16string(KrSUnits(expected), count));
}

TEST_F(SystemWin32Test, LoadsLibrariesAndTheirSymbols) {
  KrAutoValue<__KrString> path(KrTestString("kernel32.dll"));
  KrAutoValue<__KrSLibrary> kernel;
  ASSERT_TRUE(KrSLibraryCreateWithPath(path.get(), kernel.out()));
  KrAutoValue<__KrString> present(KrTestString("GetLastError"));
  KrAutoValue<__KrString> missing(KrTestString("NoSuchExportAnywhere"));
  // The lookup must give the very address the system gives. A missing symbol is an ordinary
  // answer, null with no error pending, so callers have to test the pointer.
  EXPECT_EQ(KrSLibraryLookupSymbol(kernel.get(), present.get()),
            reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetLastError")));
  EXPECT_EQ(KrSLibraryLookupSymbol(kernel.get(), missing.get()), nullptr);
  EXPECT_FALSE(KrErrorIsPending());
  __KrString *description = nullptr;
  // A library value offers no description, so the copy is refused.
  EXPECT_FALSE(KrValueCopyDescription(kernel.get(), description));

  KrAutoValue<__KrString> native;
  KrAutoValue<__KrString> portable;
  ASSERT_TRUE(KrSLibraryCopyNativePath(kernel.get(), native.out()));
  ASSERT_TRUE(KrSLibraryCopyPath(kernel.get(), portable.out()));
  std::u16string native_units = UnitsOf(native.get());
  std::u16string portable_units = UnitsOf(portable.get());
  // The search is case-sensitive, so the module's path has to spell the file name in small
  // letters.
  EXPECT_NE(native_units.find(u"kernel32.dll"), std::u16string::npos) << Printable(native_units);
  EXPECT_EQ(portable_units.find(u'\\'), std::u16string::npos);
  // Turning the separators of the native path must give exactly the portable one, so the two may
  // differ in nothing else, such as the drive or the case of letters.
  for (char16_t &unit : native_units)
    if (unit == u'\\') unit = u'/';
  EXPECT_EQ(portable_units, native_units);
}

TEST_F(SystemWin32Test, MissingLibraryFailsWithNoErrorPending) {
  KrAutoValue<__KrString> path(KrTestString("C:/no/such/folder/library-\u00e9.dll"));
  KrAutoValue<__KrSLibrary> library;
  // A well-formed path with no library behind it is a plain false. A badly formed path, as with
  // the backslashes below, also gives false but leaves an error pending, so callers need to tell
  // the two apart.
  EXPECT_FALSE(KrSLibraryCreateWithPath(path.get(), library.out()));
  EXPECT_FALSE(KrErrorIsPending());

  KrAutoValue<__KrString> invalid(KrTestString("C:\\windows\\kernel32.dll"));
  EXPECT_FALSE(KrSLibraryCreateWithPath(invalid.get(), library.out()));
  // The pending error is taken here so that its type can be checked and it does not stay behind
  // after the test.
  KrAutoValue<__KrError> error(KrTestCatchError());
  ASSERT_TRUE(error);
  EXPECT_EQ(KrValueGetTypeInfo(error.get()), kKrSFileInvalidPathErrorTypeInfo);
}

// Not called anywhere; what matters is its address, which lies inside the test program.
int ExportedMarker() { return 7; }

TEST_F(SystemWin32Test, LibrariesFromOneModuleAreEqual) {
  KrAutoValue<__KrSLibrary> first;
  KrAutoValue<__KrSLibrary> second;
  // Two different functions of one program lead to the same module. The values are separate
  // objects, but they compare equal, and their hashes must then agree or they could not serve as
  // keys.
  ASSERT_TRUE(KrSLibraryCreateWithAddress(reinterpret_cast<const void *>(&ExportedMarker), first.out()));
  ASSERT_TRUE(KrSLibraryCreateWithAddress(reinterpret_cast<const void *>(&Printable), second.out()));
  EXPECT_NE(first.get(), second.get());
  EXPECT_TRUE(KrValueIsEqualTo(first.get(), second.get()));
  EXPECT_EQ(KrValueHash(first.get()), KrValueHash(second.get()));
  EXPECT_EQ(KrValueGetCustomTypeInfo(first.get()), KrTypeInfoGetBoundOrSelf(kKrSLibraryTypeInfo));

  KrAutoValue<__KrString> path(KrTestString("kernel32.dll"));
  KrAutoValue<__KrSLibrary> kernel;
  ASSERT_TRUE(KrSLibraryCreateWithPath(path.get(), kernel.out()));
  // Equality has to depend on the module, not just on both values being libraries.
  EXPECT_FALSE(KrValueIsEqualTo(first.get(), kernel.get()));
}

TEST_F(SystemWin32Test, NoModuleHoldsAStrayAddress) {
  KrAutoValue<__KrSLibrary> library;
  // Windows keeps the lowest addresses of a process unmapped, so address 16 cannot lie in a
  // module. The answer is false without an error.
  EXPECT_FALSE(KrSLibraryCreateWithAddress(reinterpret_cast<const void *>(uintptr_t{16}), library.out()));
  EXPECT_FALSE(KrErrorIsPending());
}

TEST_F(SystemWin32Test, RandomDataHasTheCountAndVaries) {
  for (uint32_t count : {0u, 1u, 16u, 1000u}) {
    KrAutoValue<__KrData> first;
    KrAutoValue<__KrData> second;
    ASSERT_TRUE(KrSRandomData(count, first.out()));
    ASSERT_TRUE(KrSRandomData(count, second.out()));
    EXPECT_EQ(KrDataGetLength(first.get()), count);
    EXPECT_EQ(KrDataGetLength(second.get()), count);
    EXPECT_FALSE(KrDataIsMutable(first.get()));
    // Short results may match by chance: two empty ones are equal in any case, and two single
    // bytes agree once in 256 times. At 16 bytes the chance is one in 2 to the 128th.
    if (count >= 16) {
      EXPECT_FALSE(KrDataIsEqualTo(first.get(), second.get())) << count;
    }
  }
}

TEST_F(SystemWin32Test, RandomRealsLieInTheUnitInterval) {
  // The extremes start at the opposite ends of the interval, so the first draw replaces both or
  // equals them.
  double smallest = 1;
  double largest = 0;
  // Each draw asks the system for a fresh generator, which is slow under wine.
  for (int i = 0; i < 64; ++i) {
    double real = KrSRandomReal();
    // The interval is half open: 0 may be drawn, 1 may not, so that scaling by a count stays below
    // the count.
    ASSERT_TRUE(real >= 0 && real < 1) << real;
    smallest = std::fmin(smallest, real);
    largest = std::fmax(largest, real);
  }
  // 64 uniform draws all on one side of a quarter would be a broken spread.
  EXPECT_LT(smallest, 0.25);
  // The chance that 64 even draws all miss one quarter is 0.75 to the 64th, about one in a hundred
  // million, so a fair generator hardly ever fails either check.
  EXPECT_GT(largest, 0.75);
}

// Stopping the layer releases what it holds but not the process's standard
// streams, and starting it again gives a fresh layer.
TEST_F(SystemWin32Test, RestartsCleanly) {
  // A name stored before the stop makes the restart visible: it must be gone afterwards.
  KrAutoValue<__KrString> name(KrTestString("before"));
  ASSERT_TRUE(KrSCommandLineSetName(name.get()));
  {
    // The braces let go of the stream before the layer stops, so that no stream value outlives the
    // layer that made it.
    KrAutoValue<__KrStream> output;
    ASSERT_TRUE(KrSStreamGetStandardOutput(output.out()));
  }
  KrSFinalize();
  // Stopping sets the type pointers back to null, so code that runs while the layer is down can't
  // use a stale type.
  EXPECT_EQ(kKrSLibraryTypeInfo, nullptr);
  EXPECT_EQ(kKrSFileIOErrorTypeInfo, nullptr);
  EXPECT_GE(std::fputs("standard output outlives the system layer\n", stdout), 0);
  // C output is buffered, so writing the text alone might succeed on a closed stream; the flush
  // forces it out to the system.
  EXPECT_EQ(std::fflush(stdout), 0);
  // The restart also serves the rest of the program: later tests expect a running layer, and the
  // environment's TearDown stops it once more at the end.
  ASSERT_TRUE(KrSInitialize());
  ASSERT_TRUE(KrSCommandLineGetName(name.out()));
  EXPECT_TRUE(KrStringIsEmpty(name.get()));
  KrAutoValue<__KrStream> output;
  ASSERT_TRUE(KrSStreamGetStandardOutput(output.out()));
  EXPECT_TRUE(KrStreamWrite(output.get(), "and its stream works again\n", 27));
}

}  // namespace
