// A stack's password: the key it keeps is PBKDF2-HMAC-SHA-256 as python3's
// hashlib derives it; the password never reads back; a wrong passkey locks
// the stack and the right one unlocks it; an empty password removes it.
#include <cstdio>
#include <string>

#include "engine/objects/tests/property-fixture.h"

namespace {

// Checks the stack's key derivation against Python's hashlib, then the password and passkey
// properties on a stack. In the first part KrStackPasswordDeriveKey fills 32 bytes, Hex writes
// them as 64 lower-case digits, and PythonKey runs python3 with the same secret, salt and rounds
// to get the text to compare. In the second part the stack carries its state from one set call to
// the next, so their order matters.
std::string Hex(const uint8_t *bytes, size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t index = 0; index < count; ++index) {
    text += kDigits[bytes[index] >> 4];
    text += kDigits[bytes[index] & 0xF];
  }
  return text;
}

std::string PythonKey(const std::string &secret, const std::string &salt, uint32_t rounds) {
  // The strings go into a Python literal inside a quoted shell command, so the cases must keep to
  // characters that need no escaping in either.
  const std::string command = "python3 -c \"import hashlib; print(hashlib.pbkdf2_hmac('sha256', b'" + secret +
                              "', b'" + salt + "', " + std::to_string(rounds) + ").hex())\"";
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  // Room for the 64 digits, the line end and the closing zero.
  char line[128] = {};
  const bool read = fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  // Without python3 the text is empty, which cannot equal 64 digits, so the test fails rather than
  // passing unchecked.
  std::string text = read ? line : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

TEST(StackPasswordKeyTest, AgreesWithPythonsHashlib) {
  const struct Case {
    std::string secret;
    std::string salt;
    uint32_t rounds;
  } kCases[] = {
      {"secret", "0123456789abcdef", 1},
      {"secret", "0123456789abcdef", 1000},
      {"", "salt", 3},
      // Longer than a block: the key is hashed first.
      {std::string(100, 'k'), "NaCl", 2},
  };
  for (const Case &c : kCases) {
    uint8_t key[32];
    KrStackPasswordDeriveKey(reinterpret_cast<const uint8_t *>(c.secret.data()), uint32_t(c.secret.size()),
                             reinterpret_cast<const uint8_t *>(c.salt.data()), uint32_t(c.salt.size()), c.rounds,
                             key);
    EXPECT_EQ(Hex(key, sizeof key), PythonKey(c.secret, c.salt, c.rounds)) << c.secret.size() << " " << c.rounds;
  }
}

class StackPasswordTest : public KrPropertyTest {
 protected:
  void SetUp() override {
    KrPropertyTest::SetUp();
    home = makeStack("Home");
  }
  KrTestStack *home;
};

TEST_F(StackPasswordTest, APasskeyUnlocksOnlyWhenItMatches) {
  EXPECT_EQ(get(home, "passkey"), "true") << "nothing to unlock";
  ASSERT_EQ(set(home, "password", "open sesame"), "");
  EXPECT_TRUE(home->isPasswordProtected());
  EXPECT_EQ(getData(home, "password"), "") << "never read back";
  EXPECT_EQ(get(home, "passkey"), "true") << "who set it keeps it unlocked";
  EXPECT_EQ(set(home, "scriptOnly", "true"), "<887,0,0>");

  // A wrong passkey is no error: the set succeeds and the stack becomes locked, so the result has
  // to be read from the property.
  ASSERT_EQ(set(home, "passkey", "open sesame!"), "");
  EXPECT_EQ(get(home, "passkey"), "false");
  EXPECT_FALSE(home->isUnlocked());
  ASSERT_EQ(set(home, "passkey", "open sesame"), "");
  EXPECT_TRUE(home->isUnlocked());

  ASSERT_EQ(set(home, "password", ""), "");
  EXPECT_FALSE(home->isPasswordProtected());
  // The same set was refused while the stack had a password.
  EXPECT_EQ(set(home, "scriptOnly", "true"), "");
}

TEST_F(StackPasswordTest, ACopyOfAProtectedStackStaysProtected) {
  ASSERT_EQ(set(home, "password", "same"), "");
  // Locked before copying, so the copy is seen to take over the locked state as well as the key.
  ASSERT_EQ(set(home, "passkey", "wrong"), "");
  KrStack *copy = new KrStack(*home);
  EXPECT_TRUE(copy->isPasswordProtected());
  EXPECT_FALSE(copy->isUnlocked());
  ASSERT_EQ(set(copy, "passkey", "same"), "");
  EXPECT_TRUE(copy->isUnlocked());
  delete copy;
}

}  // namespace
