// The shell function over a system that answers fixed output and exit codes:
// the output as text with line feeds, the exit code as the result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/system.h"
#include "engine/runtime/tests/system-fake.h"
#include "engine/runtime/tests/system-result-fixture.h"
#include "foundation/data.h"

namespace {

class ShellSystem : public KrFakeNativeSystem {
 public:
  bool runs = true;
  std::string output;
  int32_t exit_code = 0;
  std::string command;
  bool shell(__KrString *line, __KrData *&r_output, int32_t &r_exit_code) override {
    command = KrStringGetCString(line);
    if (!runs) return false;
    r_exit_code = exit_code;
    return KrDataCreateWithBytes(output.data(), static_cast<uint32_t>(output.size()), r_output);
  }
};

using ShellTest = KrSystemResultTest<ShellSystem>;

struct Case {
  std::string output;
  int32_t exit_code;
  std::string text;
  std::string result;
};

TEST_F(ShellTest, OutputComesWithLineFeedsAndTheExitCodeAsResult) {
  const Case kCases[] = {
      {"hello\r\n", 0, "hello\n", "<clear>"},
      {"a\rb\r\nc\xe9\n", 3, "a\nb\nc\xe9\n", "3"},
      {"", -1, "", "-1"},
      {std::string("x\0y", 3), 0, std::string("x\0y", 3), "<clear>"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - kCases));
    Results().clear();
    m_system.output = c.output;
    m_system.exit_code = c.exit_code;
    __KrString *command = KrTestString("echo hello"), *text = nullptr;
    ASSERT_EQ(KrSystemShell(command, text), kKrIOStatusSuccess);
    uint32_t length = 0;
    const char *chars = KrStringGetNativeCharPtrAndLength(text, length);
    EXPECT_EQ(std::string(chars, length), c.text);
    EXPECT_EQ(Results(), std::vector<std::string>{c.result});
    EXPECT_EQ(m_system.command, "echo hello");
    KrValueRelease(text);
    KrValueRelease(command);
  }
}

TEST_F(ShellTest, ACommandThatCannotRunIsAnErrorAndLeavesTheResult) {
  m_system.runs = false;
  __KrString *command = KrTestString("x"), *text = nullptr;
  EXPECT_EQ(KrSystemShell(command, text), kKrIOStatusError);
  EXPECT_EQ(text, nullptr);
  EXPECT_TRUE(Results().empty());
  KrValueRelease(command);
}

}  // namespace
