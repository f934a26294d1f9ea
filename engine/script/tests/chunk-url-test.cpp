// Chunks of URLs over real files in a temporary folder: reading chunks of
// file: and binfile: content, puts and deletes written back to the file, and
// fetches that fail (a missing file, secure mode) leaving the file alone.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tests/disk-system-fake.h"
#include "engine/script/chunk.h"
#include "engine/script/tests/chunk-fixture.h"
#include "engine/script/variable.h"
#include "foundation/data.h"

namespace {

class ChunkUrlTest : public KrChunkTest {
 protected:
  void SetUp() override {
    KrChunkTest::SetUp();
    ASSERT_TRUE(KrVariableCreate(Krresult));
    ASSERT_TRUE(KrVariableCreate(Krurlresult));
    KrTheSystem = &m_system;
    KrSystemResultHook = StoreResult;
    char pattern[] = "/tmp/chunk-url-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
  }
  void TearDown() override {
    std::system(("rm -rf '" + m_folder + "'").c_str());
    KrSecurityRestrictions = 0;
    KrSystemResultHook = nullptr;
    KrTheSystem = KrSystemNone();
    KrVariableDestroy(Krresult);
    KrVariableDestroy(Krurlresult);
    Krresult = Krurlresult = nullptr;
    KrChunkTest::TearDown();
  }

  static void StoreResult(__KrString *text) {
    if (text == nullptr)
      Krresult->clear();
    else
      Krresult->setValue(text);
  }

  std::string path(const char *leaf) const { return m_folder + "/" + leaf; }
  void writeFile(const char *leaf, const std::string &bytes) { KrTestWriteFile(path(leaf), bytes); }
  std::string result() {
    __KrValue *value = Krresult->getValue();
    if (value == kKrNull) return "";
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(context.convertToString(value, text.out()));
    return KrStringGetCString(text.get());
  }

  // Parses the chunk with every "@" standing for the folder.
  bool parseChunkInFolder(const std::string &pattern) {
    std::string text;
    for (char c : pattern) text += c == '@' ? m_folder : std::string(1, c);
    return parseChunkOrFail(text.c_str());
  }

  // The chunk's value: text as it is, data as "data:" and its bytes, and
  // "error" with the errors when it fails.
  std::string evaluate(const std::string &pattern) {
    if (!parseChunkInFolder(pattern)) return "parse error";
    KrExecContext context(nullptr, nullptr, nullptr);
    KrExecValue value;
    m_chunk->eval(context, value);
    if (context.hasError()) return "error " + errors(*KrExecErrors);
    __KrValue *whole = KrExecValueGetValueInPlace(value);
    std::string text;
    if (KrValueGetTypeCode(whole) == kKrValueTypeCodeData) {
      __KrData *data = static_cast<__KrData *>(whole);
      text = "data:" + std::string(reinterpret_cast<const char *>(KrDataGetBytePtr(data)), KrDataGetLength(data));
    } else {
      KrAutoValue<__KrString> string;
      EXPECT_TRUE(context.convertToString(whole, string.out()));
      text = KrStringGetCString(string.get());
    }
    KrExecValueRelease(value);
    return text;
  }

  // A put (or, without a value, a delete); false with the errors recorded
  // when the chunk's status became an error.
  bool change(const std::string &pattern, KrChunkPutMode mode, const char *value) {
    if (!parseChunkInFolder(pattern)) return false;
    KrExecContext context(nullptr, nullptr, nullptr);
    bool done;
    if (value == nullptr) {
      done = m_chunk->erase(context);
    } else {
      KrAutoValue<__KrString> text(KrTestString(value));
      done = m_chunk->set(context, mode, text.get(), false);
    }
    EXPECT_EQ(done, !context.hasError()) << pattern;
    return done;
  }

  KrDiskSystem m_system;
  std::string m_folder;
};

struct EvalCase {
  const char *chunk;
  std::string value;
};

// file: reads native text with every line ending a line feed; binfile: the
// bytes unchanged.
TEST_F(ChunkUrlTest, ChunksOfFileContentEvaluate) {
  writeFile("a.txt", "alpha beta\r\ngamma delta\r\nepsilon, zeta");
  writeFile("b.bin", std::string("A\x00\xff\r\nZ", 6));
  const EvalCase kCases[] = {
      {"line 2 of url \"file:@/a.txt\"", "gamma delta"},
      {"word 2 of line 1 of url \"file:@/a.txt\"", "beta"},
      {"item 2 of line -1 of url \"file:@/a.txt\"", " zeta"},
      {"char 1 to 3 of word -1 of url \"file:@/a.txt\"", "zet"},
      {"line 9 of url \"file:@/a.txt\"", ""},
      {"url \"file:@/a.txt\"", "alpha beta\ngamma delta\nepsilon, zeta"},
      {"url \"binfile:@/b.bin\"", std::string("data:A\x00\xff\r\nZ", 11)},
      {"byte 3 to 5 of url \"binfile:@/b.bin\"", "data:\xff\r\n"},
      {"byte -1 of url \"binfile:@/b.bin\"", "data:Z"},
      {"line 2 of url \"binfile:@/b.bin\"", "Z"},
  };
  for (const EvalCase &test : kCases) {
    KrExecErrors->clear();
    EXPECT_EQ(evaluate(test.chunk), test.value) << test.chunk;
    EXPECT_EQ(result(), "") << test.chunk;
  }
}

// A file's content before a change, the change and the bytes on the disk
// after it; a null value deletes. Text is saved with CR LF line endings.
struct ChangeCase {
  const char *before;
  const char *chunk;
  KrChunkPutMode mode;
  const char *value;
  const char *after;
};

TEST_F(ChunkUrlTest, PutsAndDeletesWriteTheFileBack) {
  const ChangeCase kCases[] = {
      {"one two\nthree", "word 2 of line 1 of url \"file:@/f\"", kKrChunkPutModeInto, "x", "one x\r\nthree"},
      {"a\nb", "line 4 of url \"file:@/f\"", kKrChunkPutModeInto, "d", "a\r\nb\r\n\r\nd"},
      {"a\nb", "line 2 of url \"file:@/f\"", kKrChunkPutModeBefore, "x", "a\r\nxb"},
      {"a\nb", "url \"file:@/f\"", kKrChunkPutModeAfter, "\nc", "a\r\nb\r\nc"},
      {"a\nb", "url \"file:@/f\"", kKrChunkPutModeBefore, "z", "za\r\nb"},
      {"a\nb", "url \"file:@/f\"", kKrChunkPutModeInto, "new", "new"},
      {"a\nb\nc", "line 1 of url \"file:@/f\"", kKrChunkPutModeInto, nullptr, "b\r\nc"},
      {"a\nb\nc", "line -1 of url \"file:@/f\"", kKrChunkPutModeInto, nullptr, "a\r\nb"},
      {"one two three", "word 2 of url \"file:@/f\"", kKrChunkPutModeInto, nullptr, "one three"},
      {"a\r\nb", "byte 2 to 3 of url \"binfile:@/f\"", kKrChunkPutModeInto, "-", "a-b"},
      {"a\r\nb", "line 2 of url \"binfile:@/f\"", kKrChunkPutModeInto, "c", "a\r\nc"},
      {"abc", "char 2 of url \"binfile:@/f\"", kKrChunkPutModeInto, nullptr, "ac"},
  };
  for (const ChangeCase &test : kCases) {
    writeFile("f", test.before);
    EXPECT_TRUE(change(test.chunk, test.mode, test.value)) << test.chunk << "\n" << errors(*KrExecErrors);
    EXPECT_EQ(KrTestReadFile(path("f")), test.after) << test.chunk;
  }
}

// A whole file put into is written without being read, so it may not exist;
// data goes to binfile: unchanged.
TEST_F(ChunkUrlTest, PutIntoAWholeUrlCreatesTheFileUnread) {
  EXPECT_TRUE(change("url \"file:@/new.txt\"", kKrChunkPutModeInto, "a\nb"));
  EXPECT_EQ(KrTestReadFile(path("new.txt")), "a\r\nb");
  EXPECT_EQ(m_system.opens, 1);

  ASSERT_TRUE(parseChunkInFolder("url \"binfile:@/raw.bin\""));
  KrAutoValue<__KrData> bytes;
  ASSERT_TRUE(KrDataCreateWithBytes("\x00\xff\r\n", 4, bytes.out()));
  KrExecContext context(nullptr, nullptr, nullptr);
  EXPECT_TRUE(m_chunk->set(context, kKrChunkPutModeInto, bytes.get(), false));
  EXPECT_EQ(KrTestReadFile(path("raw.bin")), std::string("\x00\xff\r\n", 4));
}

// A fetch that fails answers empty content with its text in the result and
// no execution error; a change through a failed fetch leaves the file as it
// was rather than overwrite it with the padded chunk alone.
TEST_F(ChunkUrlTest, FailedFetchesLeaveTheirTextAndTheFileAlone) {
  const ChangeCase kCases[] = {
      {nullptr, "line 2 of url \"file:@/missing\"", kKrChunkPutModeInto, "x", "can't open file"},
      {nullptr, "line 1 of url \"binfile:@/missing\"", kKrChunkPutModeInto, nullptr, "can't open file"},
      {nullptr, "url \"file:@/missing\"", kKrChunkPutModeAfter, "x", "can't open file"},
  };
  for (const ChangeCase &test : kCases) {
    Krresult->clear();
    EXPECT_EQ(evaluate(test.chunk), "") << test.chunk;
    EXPECT_EQ(result(), test.after) << test.chunk;
    Krresult->clear();
    EXPECT_TRUE(change(test.chunk, test.mode, test.value)) << test.chunk;
    EXPECT_EQ(result(), test.after) << test.chunk;
    EXPECT_NE(access(path("missing").c_str(), F_OK), 0) << test.chunk;
  }
  EXPECT_EQ(errors(*KrExecErrors), "");
  Krresult->clear();
  EXPECT_EQ(evaluate("word 1 of url \"no such url\""), "");
  EXPECT_EQ(result(), "invalid URL: no such url");
}

TEST_F(ChunkUrlTest, SecureModeRefusesReadsAndWrites) {
  writeFile("s.txt", "secret\ntext");
  KrSecurityEnterSecureMode();
  EXPECT_EQ(evaluate("line 1 of url \"file:@/s.txt\""), "");
  EXPECT_EQ(result(), "can't open file");
  const ChangeCase kCases[] = {
      {nullptr, "line 1 of url \"file:@/s.txt\"", kKrChunkPutModeInto, "x", nullptr},
      {nullptr, "url \"file:@/s.txt\"", kKrChunkPutModeInto, "x", nullptr},
      {nullptr, "line 2 of url \"binfile:@/s.txt\"", kKrChunkPutModeInto, nullptr, nullptr},
  };
  for (const ChangeCase &test : kCases) {
    Krresult->clear();
    EXPECT_TRUE(change(test.chunk, test.mode, test.value)) << test.chunk;
    EXPECT_EQ(result(), "can't open file") << test.chunk;
  }
  EXPECT_EQ(KrTestReadFile(path("s.txt")), "secret\ntext");
  EXPECT_EQ(m_system.opens, 0);
}

// A URL expression that fails is error 66 for a put, 79 for a read, at the
// chunk after the expression's own error.
TEST_F(ChunkUrlTest, UrlExpressionErrors) {
  EXPECT_FALSE(change("line 1 of url (\"a\" + 1)", kKrChunkPutModeInto, "x"));
  EXPECT_EQ(errors(*KrExecErrors), "394,1,20\n239,0,0\n66,0,0");
  KrExecErrors->clear();
  EXPECT_EQ(evaluate("line 1 of url (\"a\" + 1)"), "error 394,1,20\n239,0,0\n79,0,0");
}

}  // namespace
