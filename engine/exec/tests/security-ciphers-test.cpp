// Ciphers by name checked against the library's enc command over the same
// password, salt, key and IV; the salted format; the failures that come back
// as texts; the cipher-name list; and the script-facing wrappers.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/exec/security-commands.h"
#include "engine/exec/security-library.h"
#include "engine/exec/tests/security-fixture.h"
#include "engine/runtime/number-format.h"
#include "foundation/name.h"
#include "foundation/system.h"

namespace {

// Makes the random source below fail while it is true. It is a global that outlives a test, so
// whoever sets it has to clear it again.
bool g_random_fails = false;

}  // namespace

// Stands outside the unnamed namespace to have external linkage, so that code in other files which
// asks for random bytes is linked to it. Normally it passes the request on; with the flag set it
// throws an error instead, which lets a test see how a failing generator is reported.
bool KrSRandomData(uint32_t count, __KrData *&r_data) {
  if (g_random_fails) return KrErrorThrowGeneric(KrSTR("no random source"));
  return KrSecurityTestRandomData(count, r_data);
}

namespace {

class SecurityCiphersTest : public KrSecurityTest {
 protected:
  // The cipher's output, or the failure's text prefixed with "failed:".
  static std::string cipher(bool decrypt, const char *name, const std::string &data, const std::string &key,
                            bool password_mode, std::optional<std::string_view> salt = std::nullopt,
                            std::optional<std::string_view> iv = std::nullopt, uint16_t key_size = 0) {
    // Folds success and failure into one string that a single comparison can check. An unknown
    // cipher gives "failed:invalid cipher name"; a failure number of, say, 5 would add "#5". A
    // bare "failed:" therefore means that there was neither a text nor a number.
    std::string output;
    KrSecurityFailure failure;
    if (KrSecurityExecCipher(decrypt, name, data, key, password_mode, salt, iv, key_size, output, failure))
      return output;
    return "failed:" + failure.text + (failure.number != 0 ? "#" + std::to_string(failure.number) : "");
  }
};

// 72 bytes long, so AES in a block mode has to fill up the last of its 16-byte blocks, giving 80.
// For triple DES with 8-byte blocks the length is already even, and padding adds a whole block,
// again giving 80.
const std::string kPlain = "The quick brown fox jumps over the lazy dog, twice: the quick brown fox.";

TEST_F(SecurityCiphersTest, PasswordModeAgreesWithTheEncCommand) {
  writeFile("plain", kPlain);
  // The same eight bytes as the hex digits after -S below; both sides must use one salt to arrive
  // at the same key.
  const std::string salt = "\x01\x23\x45\x67\x89\xab\xcd\xef";
  // The names cover all three AES key lengths and triple DES, a mode that needs no padding (ctr)
  // and one that uses no IV (ecb).
  for (const char *name : {"aes-128-cbc", "aes-256-cbc", "des-ede3-cbc", "aes-192-ctr", "aes-128-ecb"}) {
    const std::string ours = cipher(false, name, kPlain, "pass word", true, salt);
    // The digest is named because key and IV are derived from password and salt with it; under
    // another digest the command would compute a different key and the outputs could not agree.
    const std::string theirs =
        run(std::string("openssl enc -e -") + name + " -md md5 -pass 'pass:pass word' -S 0123456789abcdef -in plain 2>/dev/null");
    // The command leaves out the header when it is given the salt.
    EXPECT_EQ(ours.substr(0, 16), "Salted__" + salt) << name;
    // The first 16 characters are the header, 8 for "Salted__" and 8 for the salt. What follows is
    // the cipher text proper.
    EXPECT_EQ(hexOf(ours.substr(16)), hexOf(theirs)) << name;

    // Theirs with a salt of its own choosing reads back without a salt given.
    writeFile("salted", run(std::string("openssl enc -e -") + name + " -md md5 -pass pass:other -in plain 2>/dev/null"));
    // No salt is passed, so the decryption has to take it from the header at the start of the
    // data.
    EXPECT_EQ(cipher(true, name, readFile("salted"), "other", true), kPlain) << name;
    // And ours is read by the command.
    writeFile("ours", ours);
    EXPECT_EQ(run(std::string("openssl enc -d -") + name + " -md md5 -pass 'pass:pass word' -in ours 2>/dev/null"),
              kPlain)
        << name;
  }
}

TEST_F(SecurityCiphersTest, KeyModeAgreesWithTheEncCommand) {
  writeFile("plain", kPlain);
  const std::string key = "0123456789abcdef";  // 16 bytes: AES-128
  const std::string iv = "IV-of-16-bytes!!";
  // In key mode the key is used as it is, without derivation, and the output has no header. It can
  // thus be compared whole with the command's.
  const std::string ours = cipher(false, "aes-128-cbc", kPlain, key, false, std::nullopt, iv);
  const std::string theirs = run("openssl enc -e -aes-128-cbc -K " + hexOf(key) + " -iv " + hexOf(iv) + " -in plain");
  EXPECT_EQ(hexOf(ours), hexOf(theirs));
  EXPECT_EQ(cipher(true, "aes-128-cbc", ours, key, false, std::nullopt, iv), kPlain);
  // A short IV is padded with zeros, as the command pads its hex.
  const std::string short_iv = cipher(false, "aes-128-cbc", kPlain, key, false, std::nullopt, "abc");
  // "abc" is 61 62 63 in hex, followed here by 13 zero bytes to fill the 16-byte block.
  EXPECT_EQ(hexOf(short_iv),
            hexOf(run("openssl enc -e -aes-128-cbc -K " + hexOf(key) + " -iv 61626300000000000000000000000000 -in plain")));
}

TEST_F(SecurityCiphersTest, SaltedOutputIsFreshEachTimeAndReadsBack) {
  const std::string first = cipher(false, "aes-256-cbc", kPlain, "pw", true);
  const std::string second = cipher(false, "aes-256-cbc", kPlain, "pw", true);
  // Encrypted with a raw 32-byte key, the full length for AES-256, to measure the cipher text
  // without a header: 80 bytes for the 72 of kPlain. The password outputs must be 16 longer, 96 in
  // all.
  const std::string keyed = cipher(false, "aes-256-cbc", kPlain, std::string(32, 'k'), false);
  // Password and data are the same, so the difference can only come from a newly drawn salt.
  EXPECT_NE(first, second);
  for (const std::string &output : {first, second}) {
    EXPECT_EQ(output.substr(0, 8), "Salted__");
    EXPECT_EQ(output.size(), keyed.size() + 16);
    EXPECT_EQ(cipher(true, "aes-256-cbc", output, "pw", true), kPlain);
    // The salt is cut out of the header and also passed in. The header must still be skipped then,
    // and not decrypted as data.
    EXPECT_EQ(cipher(true, "aes-256-cbc", output, "pw", true, output.substr(8, 8)), kPlain);
  }
  // Empty data still makes one padded block after the header.
  EXPECT_EQ(cipher(false, "aes-128-cbc", "", "pw", true).size(), 32u);
  EXPECT_EQ(cipher(true, "aes-128-cbc", cipher(false, "aes-128-cbc", "", "pw", true), "pw", true), "");
}

TEST_F(SecurityCiphersTest, FailuresComeBackAsTexts) {
  struct Case {
    bool decrypt;
    const char *name;
    std::string data;
    std::string key;
    bool password_mode;
    uint16_t key_size;
    const char *expected;  // the start of the answer
  };
  // A fixed salt: with a random one the wrong key's last block carries a
  // valid padding about once in 256 runs, and the decryption then succeeds.
  const std::string salted = cipher(false, "aes-128-cbc", kPlain, "right", true, "\x01\x23\x45\x67\x89\xab\xcd\xef");
  // A key must have exactly the cipher's length: for AES-128, 5 characters are refused and so are
  // 32. In the rows with 4096 and 256 it is the requested key size that the cipher cannot take.
  // Rows that decrypt pass no salt, so it comes from the data.
  const Case kCases[] = {
      {false, "no-such-cipher", kPlain, "pw", true, 0, "failed:invalid cipher name"},
      {false, "aes-128-cbc", kPlain, "short", false, 0, "failed:invalid keystring for specified keysize"},
      {false, "aes-128-cbc", kPlain, std::string(32, 'k'), false, 0, "failed:invalid keystring for specified keysize"},
      {true, "aes-128-cbc", salted, "wrong", true, 0, "failed: (SSL error: bad decrypt)"},
      {false, "aes-128-cbc", kPlain, "pw", true, 4096, "failed:"},
      {false, "aes-128-cbc", kPlain, "pw", true, 256, "failed:"},
      // A header cut short is cipher text like any other: no salt is read
      // past the end, and the length is no whole block.
      {true, "aes-128-cbc", "Salted__ab", "pw", true, 0, "failed: (SSL error:"},
  };
  for (const Case &c : kCases) {
    const std::string answer = cipher(c.decrypt, c.name, c.data, c.key, c.password_mode, std::nullopt, std::nullopt,
                                      c.key_size);
    // Only as many characters as expected has are compared, because the wording the library adds
    // after a known beginning is not fixed here.
    EXPECT_EQ(answer.substr(0, std::string(c.expected).size()), c.expected) << c.name << " " << c.key_size;
  }
  // The table checks a beginning, which any failure would meet for this row. The whole answer is
  // compared here to show that an unsuitable key size comes back without text or number.
  EXPECT_EQ(cipher(false, "aes-128-cbc", kPlain, "pw", true, std::nullopt, std::nullopt, 4096), "failed:");
}

TEST_F(SecurityCiphersTest, CipherNamesStartWithLowerCaseAndCarryKeySizes) {
  std::string list, error;
  ASSERT_TRUE(KrSecurityListCipherNames(list, error));
  EXPECT_EQ(error, "");
  // With a newline at both ends, the first and last entries can also be found as whole lines, so
  // "aes-128-cbc,128" does not match inside a longer name.
  const std::string lines = "\n" + list + "\n";
  EXPECT_NE(lines.find("\naes-128-cbc,128\n"), std::string::npos);
  EXPECT_NE(lines.find("\naes-256-cbc,256\n"), std::string::npos);
  size_t start = 0;
  // Steps through the list line by line. The last line has no newline, so its end is set to the
  // list's length; start then lies past the end and the loop stops.
  for (size_t end; (end = list.find('\n', start)) != std::string::npos || start < list.size(); start = end + 1) {
    if (end == std::string::npos) end = list.size();
    // An empty line would fail here too, as its first character would be the newline itself.
    ASSERT_GE(list[start], 'a') << list.substr(start, end - start);
    ASSERT_LE(list[start], 'z') << list.substr(start, end - start);
  }
}

TEST_F(SecurityCiphersTest, LoadingSeedsTheRandomSeedOnce) {
  // Unloads the library so that the next call really loads it, and the seed is set to zero so that
  // the seeding can be seen.
  KrSecurityFinalize();
  KrRandomSeed = 0;
  ASSERT_TRUE(KrSecurityEnsureLoaded());
  const uint32_t seed = KrRandomSeed;
  EXPECT_NE(seed, 0u);
  // The library is already in place this time, so the seed must stay; drawing it again would break
  // a sequence of random numbers already begun.
  ASSERT_TRUE(KrSecurityEnsureLoaded());
  EXPECT_EQ(KrRandomSeed, seed);
}

TEST_F(SecurityCiphersTest, WrappersPutTheOutputIntoItAndFailuresIntoTheResult) {
  KrAutoValue<__KrString> source(native(kPlain)), password(native("pw")), salt(native("12345678"));
  KrAutoValue<__KrName> name;
  ASSERT_TRUE(KrNameCreateWithNativeChars("aes-128-cbc", 11, name.out()));
  // An old text in the result shows that a successful encryption empties it and does not merely
  // leave it alone.
  ASSERT_TRUE(Krresult->setValue(KrAutoValue<__KrString>(native("before")).get()));
  KrSecurityExecEncryptWithPassword(context, source.get(), name.get(), password.get(), salt.get(), nullptr, 0);
  EXPECT_EQ(result(), "");
  const std::string encrypted = it();
  // A salt given by the caller makes the output repeatable, so the wrapper can be compared byte
  // for byte with the direct call.
  EXPECT_EQ(encrypted, cipher(false, "aes-128-cbc", kPlain, "pw", true, "12345678"));

  KrAutoValue<__KrString> back(native(encrypted));
  // Neither salt nor IV is passed: the header written by the encryption supplies the salt.
  KrSecurityExecDecryptWithPassword(context, back.get(), name.get(), password.get(), nullptr, nullptr, 0);
  EXPECT_EQ(it(), kPlain);

  KrAutoValue<__KrString> bad_key(native("short"));
  KrSecurityExecEncryptWithKey(context, source.get(), name.get(), bad_key.get(), nullptr, 0);
  EXPECT_EQ(result(), "invalid keystring for specified keysize");
  // A key of the wrong length is reported in the result alone; the script goes on without an
  // error.
  EXPECT_FALSE(context.hasError());

  KrAutoValue<__KrString> names;
  ASSERT_TRUE(KrSecurityEvalCipherNames(context, names.out()));
  EXPECT_NE(bytesOf(names.get()).find("aes-128-cbc,128"), std::string::npos);
}

TEST_F(SecurityCiphersTest, RandomBytesComeFromTheSystemsGenerator) {
  KrAutoValue<__KrData> none, some;
  // A request for no bytes is valid and gives empty data without a message, unlike the failure
  // below, which also gives empty data but sets the result.
  ASSERT_TRUE(KrSecurityEvalRandomBytes(context, 0, none.out()));
  EXPECT_EQ(KrDataGetLength(none.get()), 0u);
  EXPECT_EQ(result(), "");
  ASSERT_TRUE(KrSecurityEvalRandomBytes(context, 32, some.out()));
  EXPECT_EQ(KrDataGetLength(some.get()), 32u);

  g_random_fails = true;
  KrAutoValue<__KrData> failed;
  // The call returns true although the generator failed, so a script learns of it from the result.
  ASSERT_TRUE(KrSecurityEvalRandomBytes(context, 8, failed.out()));
  g_random_fails = false;
  EXPECT_EQ(KrDataGetLength(failed.get()), 0u);
  EXPECT_EQ(result(), "error: could not get random bytes");
}

TEST_F(SecurityCiphersTest, AMissingLibraryIsReported) {
  // Unloading comes first, as a library still loaded from an earlier test would keep the calls
  // below working whatever name is set.
  KrSecurityFinalize();
  // The library's name is a global that the other tests depend on, so it is kept here and put back
  // before the last check.
  const std::string saved = KrSecurityCryptoLibraryName;
  KrSecurityCryptoLibraryName = "libkr-no-such-crypto.so";
  EXPECT_EQ(cipher(false, "aes-128-cbc", kPlain, "pw", true), "failed:ssl library not found");
  std::string list, error;
  EXPECT_FALSE(KrSecurityListCipherNames(list, error));
  EXPECT_EQ(error, "ssl library not found");
  std::string output;
  KrSecurityFailure refused;
  // The same missing library gives a different text here than from the cipher calls.
  EXPECT_FALSE(KrSecurityExecRsa(true, true, "data", "key", std::nullopt, output, refused));
  EXPECT_EQ(refused.text, "error: ssl library initialization failed");
  KrAutoValue<__KrData> bytes;
  // Here the missing library is a script error with a number, whereas a failing generator only
  // sets the result.
  EXPECT_FALSE(KrSecurityEvalRandomBytes(context, 4, bytes.out()));
  EXPECT_EQ(failure(), 720u);
  // The next call with the library in place loads it.
  KrSecurityCryptoLibraryName = saved;
  // A failed load is not remembered. This also leaves the library loaded for whatever test runs
  // next.
  EXPECT_TRUE(KrSecurityEnsureLoaded());
}

}  // namespace
