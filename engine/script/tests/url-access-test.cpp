// URLs read and written for scripts: file URLs in a temporary folder with the
// result texts they leave, and the URLs that go to the scripts as "getURL"
// and "putURL".
#include "engine/script/url-access.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/runtime/interface.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tests/disk-system-fake.h"
#include "engine/runtime/tests/interface-fake.h"
#include "foundation/data.h"

namespace {

// A URL and the result text it leaves.
struct ResultCase {
  std::string url;
  const char *result;
};

// The fixture points the engine's globals at its own disk system and result hook for the length of
// a test. Get and Put then go through KrUrlGet and KrUrlPut as a script would, and Result() reads
// the text these leave behind.
class UrlAccessTest : public KrInterfaceTest {
 protected:
  KrDiskSystem system;
  std::string folder;

  void SetUp() override {
    KrInterfaceTest::SetUp();
    KrTheSystem = &system;
    KrSystemResultHook = StoreResult;
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/url-access-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    std::system(("rm -rf '" + folder + "'").c_str());
    // Tests enter secure mode and lock messages through globals, which would carry over to the
    // next test if they were not put back.
    KrSecurityRestrictions = 0;
    KrLockMessages = 0;
    KrSystemResultHook = nullptr;
    // The system is a member of the fixture, so the global must stop pointing at it before the
    // fixture is destroyed.
    KrTheSystem = KrSystemNone();
    KrInterfaceTest::TearDown();
  }

  static void StoreResult(__KrString *text) {
    if (text == nullptr)
      Krresult->clear();
    else
      Krresult->setValue(text);
  }

  std::string Path(const char *leaf) { return folder + "/" + leaf; }

  // The value read: text as it is, data as its bytes.
  std::string Get(KrExecContext &context, const std::string &url) {
    KrAutoValue<__KrString> text(KrTestString(url.c_str()));
    KrAutoValue<__KrValue> value;
    KrUrlGet(context, *text, value.out());
    // Even a read that fails must give a value, the empty one, because the type code is read from
    // it next.
    EXPECT_NE(value.get(), nullptr);
    if (KrValueGetTypeCode(*value) == kKrValueTypeCodeData) {
      __KrData *data = static_cast<__KrData *>(*value);
      // The prefix lets a test tell data from text with the same characters, which is how binfile
      // is told from file.
      return "data:" + std::string(reinterpret_cast<const char *>(KrDataGetBytePtr(data)), KrDataGetLength(data));
    }
    return KrTestValueText(*value);
  }
  std::string Get(const std::string &url) {
    KrExecContext context(nullptr, nullptr, nullptr);
    return Get(context, url);
  }
  void Put(KrExecContext &context, const std::string &url, __KrValue *value) {
    KrAutoValue<__KrString> text(KrTestString(url.c_str()));
    KrUrlPut(context, *text, value);
  }
  void Put(const std::string &url, const char *value) {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> text(KrTestString(value));
    Put(context, url, *text);
  }
};

TEST_F(UrlAccessTest, FileReadsTextWithLineFeedsAndBinfileTheBytesUnchanged) {
  KrTestWriteFile(Path("a.txt"), "one\r\ntwo\rthree\n");
  // The result starts as true so that the empty result below proves that a successful read clears
  // it.
  Krresult->setValue(kKrTrueString);
  EXPECT_EQ(Get("file:" + Path("a.txt")), "one\ntwo\nthree\n");
  EXPECT_EQ(Result(), "");
  EXPECT_EQ(Get("FILE:" + Path("a.txt")), "one\ntwo\nthree\n");
  EXPECT_EQ(Get("binfile:" + Path("a.txt")), "data:one\r\ntwo\rthree\n");
  EXPECT_EQ(Get("BinFile:" + Path("a.txt")), "data:one\r\ntwo\rthree\n");
}

TEST_F(UrlAccessTest, ReadsThatFailLeaveTheirTextAndAnEmptyValue) {
  const ResultCase kCases[] = {
      {"file:" + Path("missing"), "can't open file"},
      {"binfile:" + Path("missing"), "can't open file"},
      {"resfile:" + Path("missing"), "not supported"},
      {"not a url", "invalid URL: not a url"},
      {"c:/x", "invalid URL: c:/x"},
      // Nothing follows the scheme, so these are tested as URL shapes.
      {"file:", "invalid URL: file:"},
      {"binfile:", "invalid URL: binfile:"},
  };
  for (const ResultCase &test : kCases) {
    // Clearing first makes sure that the text checked below was left by this read and not by the
    // case before it.
    Krresult->clear();
    KrExecContext context(nullptr, nullptr, nullptr);
    EXPECT_EQ(Get(context, test.url), "") << test.url;
    EXPECT_EQ(Result(), test.result) << test.url;
    // A failed read is reported through the result alone, so the script that asked carries on.
    EXPECT_FALSE(context.hasError()) << test.url;
  }
}

TEST_F(UrlAccessTest, SecureModeRefusesFilesWithoutOpeningThem) {
  // The file is there and readable, so secure mode is the one reason left for the read to fail.
  KrTestWriteFile(Path("a.txt"), "secret");
  KrSecurityEnterSecureMode();
  EXPECT_EQ(Get("file:" + Path("a.txt")), "");
  EXPECT_EQ(Result(), "can't open file");
  Put("binfile:" + Path("b.bin"), "x");
  EXPECT_EQ(Result(), "can't open file");
  // The count of opens shows that the refusal comes before the system is asked, and not from an
  // open that failed.
  EXPECT_EQ(system.opens, 0);
  EXPECT_NE(access(Path("b.bin").c_str(), F_OK), 0);
}

TEST_F(UrlAccessTest, FileWritesNativeTextWithCrLfAndBinfileTheBytes) {
  Put("file:" + Path("t.txt"), "a\nb");
  // A line feed is written as a carriage return and line feed, and reading through file turns it
  // back, so "a\nb" survives the round trip although the file holds one byte more.
  EXPECT_EQ(KrTestReadFile(Path("t.txt")), "a\r\nb");
  Put("binfile:" + Path("b.bin"), "a\nb");
  EXPECT_EQ(KrTestReadFile(Path("b.bin")), "a\nb");
  EXPECT_EQ(Get("file:" + Path("t.txt")), "a\nb");

  KrAutoValue<__KrData> bytes;
  // The first byte is zero, so the length is given here and in the comparisons below; otherwise
  // the text would end before it began.
  ASSERT_TRUE(KrDataCreateWithBytes("\x00\xff\r\n", 4, bytes.out()));
  KrExecContext context(nullptr, nullptr, nullptr);
  Put(context, "binfile:" + Path("raw.bin"), *bytes);
  EXPECT_EQ(KrTestReadFile(Path("raw.bin")), std::string("\x00\xff\r\n", 4));
  EXPECT_EQ(Get("binfile:" + Path("raw.bin")), "data:" + std::string("\x00\xff\r\n", 4));
}

TEST_F(UrlAccessTest, WritesThatFailLeaveTheirText) {
  // A bare "file:" fails differently here than in a read. Writing takes it as a file with an empty
  // path that can't be opened, while reading calls it an invalid URL.
  const ResultCase kCases[] = {
      {"file:" + Path("no/such/folder/x"), "can't open file"},
      {"file:", "can't open file"},
      {"binfile:" + Path("no/such/x"), "can't open file"},
      {"resfile:" + Path("r"), "not supported"},
      {"no where", "invalid URL: no where"},
  };
  for (const ResultCase &test : kCases) {
    Krresult->clear();
    Put(test.url, "text");
    EXPECT_EQ(Result(), test.result) << test.url;
  }
}

TEST_F(UrlAccessTest, OtherUrlsAskTheScriptsWithMessagesUnlocked) {
  KrObject *button = Make("button");
  KrLockMessages = 1;
  // It starts at 1 so that the 0 expected below can only come from the handler having run while
  // messages were unlocked.
  uint8_t lock_seen = 1;
  services.on_send = [&](KrObject *, const std::string &, const std::vector<std::string> &) {
    lock_seen = KrLockMessages;
    KrAutoValue<__KrString> served(KrTestString("served"));
    // A script answers getURL by setting the URL result, and that is where the read takes its
    // value from.
    Krurlresult->setValue(*served);
    return kKrExecStatusNormal;
  };
  KrExecContext context(button, nullptr, nullptr);
  EXPECT_EQ(Get(context, "http://example.com/x"), "served");
  EXPECT_EQ(lock_seen, 0);
  // The lock is put back to its earlier value once the message has been sent.
  EXPECT_EQ(KrLockMessages, 1);

  KrAutoValue<__KrString> value(KrTestString("body"));
  Put(context, "ftp://host/file", *value);
  // putURL passes the value first and the URL second.
  EXPECT_EQ(services.calls, (std::vector<std::string>{"send button getURL [http://example.com/x]",
                                                      "send button putURL [body] [ftp://host/file]"}));
  EXPECT_FALSE(context.hasError());
}

TEST_F(UrlAccessTest, UrlNoScriptServesIsWhatTheUrlResultHolds) {
  KrObject *button = Make("button");
  KrExecContext context(button, nullptr, nullptr);
  EXPECT_EQ(Get(context, "https://example.com"), "");
  KrAutoValue<__KrString> held(KrTestString("held"));
  Krurlresult->setValue(*held);
  EXPECT_EQ(Get(context, "myscheme:thing"), "held");
  // A single word without a scheme also goes the way of the URL result and is not called invalid,
  // unlike "not a url" with its spaces. This works without an object in the context too.
  EXPECT_EQ(Get("abc"), "held");
  EXPECT_FALSE(context.hasError());
  EXPECT_EQ(Result(), "");
}

TEST_F(UrlAccessTest, FailedSendIsAnErrorOfTheContext) {
  KrObject *button = Make("button");
  services.on_send = [](KrObject *, const std::string &, const std::vector<std::string> &) {
    return kKrExecStatusError;
  };
  KrExecContext reading(button, nullptr, nullptr);
  Get(reading, "http://example.com");
  EXPECT_TRUE(reading.hasError());
  // Writing gets a context of its own, as the error left in the first one would make its check
  // pass whatever Put did.
  KrExecContext writing(button, nullptr, nullptr);
  Put(writing, "http://example.com", kKrEmptyString);
  EXPECT_TRUE(writing.hasError());
}

}  // namespace
