// Uuids: name-based ones checked against python3's uuid module, the namespace
// forms that are refused, and random ones from a stand-in random source.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/exec/engine-uuid.h"
#include "engine/script/exec-errors.h"
#include "foundation/error.h"
#include "foundation/system.h"
#include "strings-fixture.h"

namespace {

// The random source the tests hand out: its next bytes, or none.
std::vector<unsigned char> g_random_bytes;
// Shared by all tests in the process, so a test that sets it must put it back to false before it
// ends.
bool g_random_fails = false;

}  // namespace

// Stands outside the unnamed namespace so that it has external linkage and the engine's calls can
// reach it. The resize cuts the prepared bytes or pads them with zeros, so the caller gets exactly
// count bytes whatever a test left there.
bool KrSRandomData(uint32_t count, __KrData *&r_data) {
  if (g_random_fails) return KrErrorThrowGeneric(KrSTR("no random source"));
  g_random_bytes.resize(count);
  return KrDataCreateWithBytes(g_random_bytes.data(), count, r_data);
}

namespace {

// Turns one evaluation into a plain string that tests can compare. Failure shows as an empty text,
// and the reason is then read with failure().
class EngineUuidTest : public KrStringsTest {
 protected:
  // The uuid's text, or "" when the evaluation failed.
  std::string uuid(KrUuidKind kind, const char *space, const char *name) {
    // A null argument stays a null string, which keeps "not given" apart from an empty text. The
    // tests use both.
    KrAutoValue<__KrString> space_text(space != nullptr ? KrTestString(space) : nullptr);
    KrAutoValue<__KrString> name_text(name != nullptr ? KrTestString(name) : nullptr);
    KrAutoValue<__KrString> result;
    if (!KrEngineEvalUuid(context, kind, space_text.get(), name_text.get(), result.out())) return "";
    return KrTestText(result.get());
  }
};

// Asks Python for the expected uuid. The namespace and name go into a quoted shell command as they
// stand, so the cases must keep to characters that need no escaping there, as spaces and slashes
// do.
std::string PythonUuid(const char *function, const char *space, const char *name) {
  std::string command = std::string("python3 -c 'import uuid; print(uuid.") + function + "(uuid.UUID(\"" + space +
                        "\"), \"" + name + "\"))'";
  FILE *pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  // Room for 63 characters and the closing null, matching the width in the format. A uuid takes
  // 36, and %s stops at the newline that print adds.
  char text[64] = "";
  EXPECT_EQ(std::fscanf(pipe, "%63s", text), 1);
  // The exit status is checked as well, so a missing or failing python3 fails the test by itself.
  EXPECT_EQ(pclose(pipe), 0);
  return text;
}

TEST_F(EngineUuidTest, NameBasedUuidsMatchPython) {
  struct Case {
    const char *space;
    const char *name;
  };
  const Case kCases[] = {
      {"6ba7b810-9dad-11d1-80b4-00c04fd430c8", "abc"},
      {"6ba7b811-9dad-11d1-80b4-00c04fd430c8", "http://example.com/a/b"},
      {"00000000-0000-0000-0000-000000000000", ""},
      {"ffffffff-ffff-ffff-ffff-ffffffffffff", "a name with spaces"},
  };
  for (const Case &c : kCases) {
    EXPECT_EQ(uuid(kKrUuidKindMd5, c.space, c.name), PythonUuid("uuid3", c.space, c.name)) << c.name;
    EXPECT_EQ(uuid(kKrUuidKindSha1, c.space, c.name), PythonUuid("uuid5", c.space, c.name)) << c.name;
  }
  // Fixed answers that do not need Python. The third group opens with the version, 3 for MD5 and 5
  // for SHA-1.
  EXPECT_EQ(uuid(kKrUuidKindMd5, "6ba7b810-9dad-11d1-80b4-00c04fd430c8", "abc"),
            "5bd670ce-29c8-3369-a8a1-10ce44c7259e");
  // The namespace's hex digits may be upper case, and the answer still comes in lower case.
  EXPECT_EQ(uuid(kKrUuidKindSha1, "6BA7B810-9DAD-11D1-80B4-00C04FD430C8", "abc"),
            "6cb8e707-0fc5-5f55-88d4-d4fed43e64a8");
}

TEST_F(EngineUuidTest, NamespacesNotInTextFormRaise787) {
  // In order: braces, a digit short, a digit too many, a hyphen moved to the end so that the
  // length is still 36, a letter that is not hex, spaces for hyphens, and no text.
  for (const char *space : {"{6ba7b810-9dad-11d1-80b4-00c04fd430c8}", "6ba7b810-9dad-11d1-80b4-00c04fd430c",
                            "6ba7b810-9dad-11d1-80b4-00c04fd430c80", "6ba7b8109dad-11d1-80b4-00c04fd430c8-",
                            "6ba7b810-9dad-11d1-80b4-00c04fd430cg", "6ba7b810 9dad 11d1 80b4 00c04fd430c8", ""}) {
    EXPECT_EQ(uuid(kKrUuidKindSha1, space, "abc"), "") << space;
    EXPECT_EQ(failure(), kKrExecErrorUuidNamespaceForm) << space;
  }
  // A missing namespace is refused with the same code as a malformed one.
  EXPECT_EQ(uuid(kKrUuidKindMd5, nullptr, "abc"), "");
  EXPECT_EQ(failure(), kKrExecErrorUuidNamespaceForm);
}

TEST_F(EngineUuidTest, RandomUuidsCarryVersionFourAndTheVariant) {
  g_random_fails = false;
  // All bits clear, all bits set and a mixture: the version and variant bits must be forced both
  // on and off, whatever the source gave.
  for (unsigned char fill : {0x00, 0xff, 0x5a}) {
    g_random_bytes.assign(16, fill);
    const std::string text = uuid(kKrUuidKindRandom, nullptr, nullptr);
    ASSERT_EQ(text.size(), 36u);
    EXPECT_EQ(text[14], '4') << text;
    // Character 19 opens the fourth group. Its top two bits are fixed at 10, which leaves only the
    // digits 8 to b.
    EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
    for (size_t at : {8, 13, 18, 23}) EXPECT_EQ(text[at], '-') << text;
  }
  // With every bit set, only the fixed bits differ from f: the version digit becomes 4, and the
  // variant byte goes from ff to bf.
  g_random_bytes.assign(16, 0xff);
  EXPECT_EQ(uuid(kKrUuidKindRandom, nullptr, nullptr), "ffffffff-ffff-4fff-bfff-ffffffffffff");
}

TEST_F(EngineUuidTest, NoRandomBytesRaise789) {
  g_random_fails = true;
  EXPECT_EQ(uuid(kKrUuidKindRandom, nullptr, nullptr), "");
  EXPECT_EQ(failure(), kKrExecErrorUuidRandom);
  g_random_fails = false;
}

}  // namespace
