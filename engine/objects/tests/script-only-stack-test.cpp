// Script-only stacks: the header line and what it names, the encodings a
// byte-order mark announces and the line ends a file uses, loading such a
// file through the root so that its handlers run, and saving it back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/objects/behaviour-registry.h"
#include "engine/objects/tests/script-only-fixture.h"
#include "engine/objects/tests/stream-bytes.h"

namespace {

// UTF-16 of ASCII text (and of é), in the byte order asked for.
std::string Utf16(const std::string &text, bool big_endian) {
  // Walks the UTF-8 bytes and emits one 16-bit unit for each character, with the surrounding tests
  // adding the byte-order mark themselves.
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    // The step through uint8_t keeps a byte above 0x7F from being sign-extended into the high half
    // of the unit.
    uint16_t unit = uint8_t(text[i]);
    // Where only one byte is left, compare takes just that byte, so it cannot match the pair. A
    // match becomes the single unit 0xE9, and the extra step of the index passes over the second
    // byte.
    if (text.compare(i, 2, "\xC3\xA9") == 0) {
      unit = 0xE9;
      ++i;
    }
    const char high = char(unit >> 8), low = char(unit & 0xFF);
    // The braced list builds a string of exactly two chars, zero bytes included. An "s" gives 73
    // 00 in little-endian order and 00 73 in big-endian order.
    bytes += big_endian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// A source that does not know its length, as a callback stream's is.
struct Source {
  std::string bytes;
  // Index of the next byte to hand out. It cannot pass the end, since each read is cut to what is
  // left, and setting it to 0 lets the same source be read again.
  size_t at = 0;
};
int32_t ReadSource(void *context, void *buffer, uint32_t count, uint32_t &r_count) {
  Source *source = static_cast<Source *>(context);
  // The smaller of the two is chosen in size_t before narrowing, so a request of 0xFFFFFFF0 is cut
  // to the bytes that remain.
  r_count = uint32_t(std::min<size_t>(count, source->bytes.size() - source->at));
  std::memcpy(buffer, source->bytes.data() + source->at, r_count);
  source->at += r_count;
  // A short read that still copied something answers 0. The nonzero answer comes only with a count
  // of zero, so the end shows on the call after the last byte.
  return r_count == 0 ? 3 : 0;
}
const KrCallbackStreamCallbacks kSourceCallbacks = {ReadSource, nullptr, nullptr, nullptr};

// parse hands text straight to the parser with the encoding named by the caller, while tests that
// go through root leave that choice to the bytes of the file. A stack from parse belongs to the
// test, which deletes it.
class ScriptOnlyStackTest : public KrScriptOnlyTest {
 protected:
  // The stack the text makes, or null.
  KrStack *parse(const std::string &text, KrStringEncoding encoding = kKrStringEncodingUTF8) {
    return KrScriptOnlyStackParse(reinterpret_cast<const uint8_t *>(text.data()), uint32_t(text.size()), encoding);
  }
  static std::string scriptOf(KrStack *stack) { return KrTestText(stack->getScript()); }
  // Gives the reference as its id, a space and its stack name, as in "0 Base". No reference gives
  // an empty string, which a test can compare like any other.
  static std::string behaviourOf(KrStack *stack) {
    KrParentScript *reference = stack->getParentScript();
    if (reference == nullptr) return "";
    return std::to_string(reference->getId()) + " " + KrTestText(KrNameGetString(reference->getStackName()));
  }
};

TEST_F(ScriptOnlyStackTest, TheHeaderNamesTheStackAndItsBehaviour) {
  struct Case {
    const char *text;
    const char *name;  // null: no stack
    // This and the script stay null in rows without a stack, because the loop moves on before
    // comparing them. A row with a name has to fill in both.
    const char *behaviour = nullptr;
    const char *script = nullptr;
    KrStringLineEnding style = {};
  };
  // Scripts are expected with "\n" whatever the text used, and the style alone remembers the
  // original line ends. So the CRLF row yields "on a\nend a" together with the CRLF style, and a
  // header with no line end at all counts as LF.
  const Case cases[] = {
      {"script \"Lib\"\r\non a\r\nend a", "Lib", "", "on a\nend a", kKrStringLineEndingCRLF},
      {"script \"Lib\"\non a\nend a\n", "Lib", "", "on a\nend a\n", kKrStringLineEndingLF},
      {"script \"Lib\"\ron a\rend a", "Lib", "", "on a\nend a", kKrStringLineEndingCR},
      {"SCRIPT \"Lib\" WITH PARENTSCRIPT \"Base\"\non a\nend a", "Lib", "0 Base", "on a\nend a",
       kKrStringLineEndingLF},
      {"script  \"My Lib\"   with   behavior \"Base\"  \n", "My Lib", "0 Base", "", kKrStringLineEndingLF},
      {"script \"Lib\" -- a comment\nx", "Lib", "", "x", kKrStringLineEndingLF},
      {"script \"Lib\"", "Lib", "", "", kKrStringLineEndingLF},
      {"script \"Lib\" with \"Base\"\n", nullptr},
      {"script \"Lib\" with behavior Base\n", nullptr},
      {"script \"Lib\" with\n", nullptr},
      {"script \"Lib\" stack\n", nullptr},
      {"script Lib\n", nullptr},
      {"script \"Lib\n", nullptr},
      {"\nscript \"Lib\"\n", nullptr},
      {"-- a library\nscript \"Lib\"\n", nullptr},
      {"button \"Lib\"\n", nullptr},
      {"", nullptr},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.text);
    KrStack *stack = parse(test.text);
    // Checked before the rows divide, so a refused header must leave no error behind either.
    EXPECT_EQ(KrErrorIsPending(), false);
    EXPECT_EQ(KrTestErrorListText(KrParseErrors), "") << "a header is no script";
    if (test.name == nullptr) {
      EXPECT_EQ(stack, nullptr);
      continue;
    }
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(nameOf(stack), test.name);
    EXPECT_EQ(behaviourOf(stack), test.behaviour);
    EXPECT_EQ(scriptOf(stack), test.script);
    EXPECT_EQ(stack->getLineEndingStyle(), uint32_t(test.style));
    EXPECT_TRUE(stack->isScriptOnly());
    ASSERT_NE(stack->getCurrentCard(), nullptr) << "a card to show";
    // Handlers name the card by its id before the stack first opens.
    EXPECT_NE(stack->getCurrentCard()->getId(), 0u);
    delete stack;
  }
}

TEST_F(ScriptOnlyStackTest, TheMarkChoosesTheEncoding) {
  // The é is the only character outside ASCII, so a wrongly chosen encoding shows in the name
  // while the script still reads the same.
  const std::string text = "script \"Caf\xC3\xA9\"\non a\nend a";
  // The names in the native text that the tests read names in.
  struct Case {
    const char *what;
    std::string bytes;
    const char *name;
  };
  // The UTF-32 mark is built with an explicit length of 4. Its two zero bytes would otherwise end
  // the literal early and leave only FF FE, the mark of UTF-16LE.
  const Case cases[] = {
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + text, "Caf\xE9"},
      {"UTF-16LE", "\xFF\xFE" + Utf16(text, false), "Caf\xE9"},
      {"UTF-16BE", "\xFE\xFF" + Utf16(text, true), "Caf\xE9"},
      // Native text: the two bytes of é are two characters.
      {"no mark", text, "Caf\xC3\xA9"},
      {"a UTF-32 mark, skipped", std::string("\xFF\xFE\0\0", 4) + text, "Caf\xC3\xA9"},
  };
  KrAutoValue<__KrString> file_name(KrTestString("/stacks/lib.kr"));
  for (const Case &test : cases) {
    SCOPED_TRACE(test.what);
    KrTestStream stream(std::vector<uint8_t>(test.bytes.begin(), test.bytes.end()));
    KrStack *stack = nullptr;
    // The count covers the mark as well as the text. The file name is only a label for the stack
    // here, as the bytes come from the stream.
    ASSERT_EQ(root->readScriptOnlyStack(file_name.get(), stream, uint32_t(test.bytes.size()), nullptr, stack),
              kKrIOStatusSuccess);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(nameOf(stack), test.name);
    EXPECT_EQ(scriptOf(stack), "on a\nend a");
    EXPECT_EQ(stack->getParent(), root) << "no main stack yet";
    EXPECT_EQ(KrTestText(stack->getFileName()), "/stacks/lib.kr");
    EXPECT_FALSE(stack->getFlag(kKrObjectFlagVisible));
    delete stack;
  }
}

TEST_F(ScriptOnlyStackTest, ReadingTakesTheCountAndAnswersNoStackForOtherText) {
  // These are 14 bytes: 12 for the header, one line end and the "x". The counts 12 and 15 below
  // stop right after the closing quote and ask for one byte too many.
  const std::string bytes = "script \"Lib\"\nx";
  KrTestStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  KrStack *stack = nullptr;
  // The header alone, from a longer stream, under the given parent.
  ASSERT_EQ(root->readScriptOnlyStack(kKrEmptyString, stream, 12, library, stack), kKrIOStatusSuccess);
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(scriptOf(stack), "");
  EXPECT_EQ(stack->getParent(), library);
  delete stack;

  KrTestStream short_stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  // The variable still holds the pointer deleted above, so the null check that follows proves that
  // a failed read clears it.
  EXPECT_EQ(root->readScriptOnlyStack(kKrEmptyString, short_stream, 15, nullptr, stack), kKrIOStatusError);
  EXPECT_EQ(stack, nullptr);

  KrTestStream other(std::vector<uint8_t>{'o', 'n', ' ', 'a'});
  // Text with no header is read without error and gives no stack, so a caller has to look at both
  // the status and the pointer.
  EXPECT_EQ(root->readScriptOnlyStack(kKrEmptyString, other, 4, nullptr, stack), kKrIOStatusSuccess);
  EXPECT_EQ(stack, nullptr);

  // A stream that cannot say how long it is: the count is read in pieces,
  // and a count far past its end fails without taking that much memory.
  Source source{"script \"Lib\"\n" + std::string(100000, 'x')};
  // The first count is the exact size, 13 + 100000 bytes, and has to succeed. The second is close
  // to 4 GiB and has to fail.
  for (uint32_t count : {uint32_t(source.bytes.size()), 0xFFFFFFF0u}) {
    // The pass before has used up the source, so it starts again from the first byte.
    source.at = 0;
    KrStream *callbacks = KrCallbackStreamCreate(&kSourceCallbacks, &source);
    const KrIOStatus status = root->readScriptOnlyStack(kKrEmptyString, callbacks, count, nullptr, stack);
    // Closed before the status is looked at, so that a failed assertion below leaves no stream
    // open.
    KrStreamClose(callbacks);
    if (count != source.bytes.size()) {
      EXPECT_EQ(status, kKrIOStatusError);
      EXPECT_EQ(stack, nullptr);
      continue;
    }
    ASSERT_EQ(status, kKrIOStatusSuccess);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(scriptOf(stack), std::string(100000, 'x'));
    delete stack;
  }

  const char *message = nullptr;
  KrTestStream whole(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  // No count is passed here; the call takes the stream to its end, which the "x" in the script
  // shows.
  ASSERT_EQ(root->loadScriptOnlyStack(kKrEmptyString, whole, nullptr, stack, message), kKrIOStatusSuccess);
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(scriptOf(stack), "x");
  delete stack;
}

TEST_F(ScriptOnlyStackTest, ALoadedFileJoinsTheMainStacksAndItsHandlersRun) {
  // The one script that all three forms must arrive at, although they differ in mark, encoding and
  // line ends.
  const std::string body = "on hello\n  note \"hello from Lib\"\nend hello\non bye\n  note \"bye\"\nend bye\n";
  const std::string forms[] = {
      "\xEF\xBB\xBFscript \"Lib\"\r\n" + std::string("on hello\r\n  note \"hello from Lib\"\r\nend hello\r\n") +
          "on bye\r\n  note \"bye\"\r\nend bye\r\n",
      "script \"Lib\"\n" + body,
      "\xFF\xFE" + Utf16("script \"Lib\"\r" + std::string("on hello\r  note \"hello from Lib\"\rend hello\r") +
                             "on bye\r  note \"bye\"\rend bye\r",
                         false),
  };
  for (const std::string &form : forms) {
    KrTestWriteFile(path, form);
    KrStack *loaded = nullptr;
    ASSERT_EQ(load(path, loaded), kKrIOStatusSuccess);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(root->isMainStack(loaded));
    EXPECT_EQ(scriptOf(loaded), body);
    // The log is shared by all tests and passes, so it is emptied before the handlers of this form
    // run.
    s_log.clear();
    EXPECT_EQ(send(loaded, "hello"), kKrExecStatusNormal);
    EXPECT_EQ(send(loaded->getCurrentCard(), "bye"), kKrExecStatusNormal) << "the card's path reaches the stack";
    // log() joins its entries with single spaces, so this is the two notes "hello from Lib" and
    // "bye" in the order sent.
    EXPECT_EQ(log(), "hello from Lib bye");
    // A loaded stack is among the root's main stacks, so the root destroys it, where stacks that
    // were only parsed or read are deleted directly.
    root->destroyStack(loaded, true);
  }
}

TEST_F(ScriptOnlyStackTest, SavingWritesTheHeaderAndTheFilesLineEnds) {
  struct Case {
    std::string text;
    std::string saved;
  };
  // Saving writes the UTF-8 mark even if the source had none, and spells the header in one form:
  // "WITH PARENTSCRIPT" comes back as "with behavior". The script gets the file's own line ends
  // and no added final one, while a bare header is closed with "\n".
  const Case cases[] = {
      {"script \"Lib\"\r\non a\r\nend a\r\n", "\xEF\xBB\xBFscript \"Lib\"\r\non a\r\nend a\r\n"},
      {"script \"Lib\"\ron a\rend a", "\xEF\xBB\xBFscript \"Lib\"\ron a\rend a"},
      {"\xEF\xBB\xBFscript \"Lib\"\non a\nend a", "\xEF\xBB\xBFscript \"Lib\"\non a\nend a"},
      {"SCRIPT \"Lib\" WITH PARENTSCRIPT \"Base\"\non a", "\xEF\xBB\xBFscript \"Lib\" with behavior \"Base\"\non a"},
      {"script \"Lib\"", "\xEF\xBB\xBFscript \"Lib\"\n"},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.text);
    KrTestWriteFile(path, test.text);
    KrStack *loaded = nullptr;
    ASSERT_EQ(load(path, loaded), kKrIOStatusSuccess);
    ASSERT_NE(loaded, nullptr);
    // In the third row the saved bytes equal the original ones, so without removing the file a
    // save that wrote nothing would pass.
    std::remove(path.c_str());
    ASSERT_EQ(save(loaded, "", -1), kKrIOStatusSuccess) << "to its own file, whatever the version";
    EXPECT_EQ(KrTestReadFile(path), test.saved);
    root->destroyStack(loaded, true);
  }
}

TEST_F(ScriptOnlyStackTest, ABehaviourThatIsAButtonIsNotWritten) {
  KrStack *lib = parse("script \"Lib\"\non a");
  ASSERT_NE(lib, nullptr);
  KrAutoValue<__KrName> library_name(name("Library"));
  // Id 1 points at a button within the stack "Library". The header has room for a stack name
  // alone, so this reference is left out of the file.
  ASSERT_TRUE(lib->setParentScriptReference(1, library_name.get()));
  ASSERT_EQ(root->saveScriptOnlyStack(lib, KrAutoValue<__KrString>(KrTestString(path.c_str())).get()),
            kKrIOStatusSuccess);
  EXPECT_EQ(KrTestReadFile(path), "\xEF\xBB\xBFscript \"Lib\"\non a");
  EXPECT_EQ(KrTestText(lib->getFileName()), path) << "the file becomes the stack's";
  delete lib;
}

TEST_F(ScriptOnlyStackTest, AFailedSaveSaysWhy) {
  KrStack *lib = parse("script \"Lib\"\non a");
  ASSERT_NE(lib, nullptr);
  const std::string read_only = place("locked.kr", "old");
  // The refusal depends on the tests running as a user bound by file permissions; a superuser
  // could still open the file for writing.
  ASSERT_EQ(chmod(read_only.c_str(), 0444), 0);
  struct Case {
    std::string target;
    const char *message;
  };
  // The empty target falls back on the stack's own file name, and a stack parsed from text has
  // none. The last target is a folder, which exists but cannot be opened as a file, so it gets the
  // general message.
  const Case cases[] = {
      {"", "stack does not have a filename"},
      {folder + "/missing/lib.kr", "can't open stack script file, bad path"},
      {read_only, "can't open stack script file, no permission"},
      {folder, "can't open stack script file"},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.message);
    KrAutoValue<__KrString> target(KrTestString(test.target.c_str()));
    EXPECT_EQ(root->saveScriptOnlyStack(lib, target.get()), kKrIOStatusError);
    EXPECT_EQ(result(), test.message);
  }
  EXPECT_EQ(KrTestReadFile(read_only), "old");

  // A name the header cannot quote would write a file that never loads
  // again: nothing is written.
  const std::string kept = place("kept.kr", "old");
  KrAutoValue<__KrString> kept_path(KrTestString(kept.c_str()));
  // The first name holds the quote that would end it early in the header, and the second would
  // spread the header over two lines.
  for (const char *bad : {"Lib \"1\"", "Lib\n2"}) {
    SCOPED_TRACE(bad);
    ASSERT_TRUE(lib->setNameFromCString(bad));
    EXPECT_EQ(root->saveScriptOnlyStack(lib, kept_path.get()), kKrIOStatusError);
    EXPECT_EQ(result(), "error writing stack script file");
    // The old content proves that the name is checked before the file is opened for writing, since
    // opening would already have emptied it.
    EXPECT_EQ(KrTestReadFile(kept), "old");
  }
  delete lib;
}

}  // namespace
