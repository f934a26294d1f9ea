// The clipboard commands as scripts use them on the whole plain engine: a
// headless engine opened afresh for each case, its main stack open, and the
// case's lines run as the stack's handler "t", delivered by the main loop
// so that the end of the handler is the loop's. Its answer is what the
// handler returns.
#include <string>

#include "engine/exec/clipboard.h"
#include "engine/plain/tests/plain-engine-fixture.h"
#include "engine/runtime/display.h"
#include "engine/runtime/interface.h"
#include "engine/script/error-list.h"
#include "engine/script/variable.h"
#include "foundation/data.h"
#include "foundation/name.h"

namespace {

// A 1 x 1 red PNG, written by python3's zlib and struct.
constexpr const char *kRedPixelPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC";

// The system clipboard of a platform that counts the changes pushed to it,
// or takes none: every push fails.
class StandInRaw final : public KrRawClipboard {
 public:
  explicit StandInRaw(bool refusing) : m_inner(KrClipboardCreateNamedPrivateRaw()), m_refusing(refusing) {}
  ~StandInRaw() override { delete m_inner; }
  bool hasContents() override { return m_inner->hasContents(); }
  KrRawClipboardItem *getItem(uint32_t index) override { return m_inner->getItem(index); }
  void clear() override { m_inner->clear(); }
  bool isOwned() override { return true; }
  bool isExternal() override { return false; }
  KrRawClipboardItem *createNewItem() override { return m_inner->createNewItem(); }
  bool pushItem(KrRawClipboardItem *item) override { return m_inner->pushItem(item); }
  bool pushUpdates() override {
    s_pushes += 1;
    return !m_refusing;
  }
  bool pullUpdates() override { return true; }
  uint32_t getMaximumItemCount() override { return 1; }
  __KrString *getKnownTypeString(uint32_t type) override { return m_inner->getKnownTypeString(type); }

  static inline int s_pushes = 0;

 private:
  KrRawClipboard *m_inner;
  bool m_refusing;
};

class PasteboardScriptsTest : public KrPlainEngineTest {
 protected:
  void SetUp() override { start(); }
  void TearDown() override {
    stop();
    KrFoundationTest::TearDown();
  }

  // A headless engine whose system clipboard is a stand-in.
  void start(bool refusing = false) {
    install();
    StandInRaw::s_pushes = 0;
    KrTheClipboardPlatform.make_system = refusing ? []() -> KrRawClipboard * { return new StandInRaw(true); }
                                                  : []() -> KrRawClipboard * { return new StandInRaw(false); };
    open(1);
  }
  void stop() {
    EXPECT_EQ(KrEngineShutdown(), 0);
    uninstall();
  }

  // The value the handler returns, or "error" and the error list.
  std::string run(const std::string &lines) {
    KrExecErrors->clear();
    KrAutoValue<__KrString> script(KrTestString(("on t\n" + lines + "\nend t\n").c_str()));
    stack->setScriptText(script.get());
    __KrName *made = nullptr;
    EXPECT_TRUE(KrNameCreateWithNativeChars("t", 1, made));
    KrAutoValue<__KrName> name(made);
    EXPECT_TRUE(KrTheScreen->delayMessage(stack, name.get(), clock.now, nullptr));
    EXPECT_TRUE(KrMainLoopStep());
    if (KrExecErrors->getCount() != 0) {
      KrAutoValue<__KrString> errors;
      EXPECT_TRUE(KrExecErrors->copyAsString(errors.out()));
      return "error " + KrTestText(errors.get());
    }
    __KrValue *value = Krresult->getValue();
    if (value == nullptr || KrValueGetTypeCode(value) != kKrValueTypeCodeString) return "";
    return KrTestText(reinterpret_cast<__KrString *>(value));
  }

};

struct Case {
  const char *name;
  const char *lines;
  const char *answer;
  bool refusing = false;
};

TEST_F(PasteboardScriptsTest, CopyCutAndPasteAsScriptsUseThem) {
  const Case kCases[] = {
      {"a run of field text keeps its styles",
       "create field \"A\"\n"
       "put \"abcdefg\" into field \"A\"\n"
       "set the textStyle of char 3 of field \"A\" to \"bold\"\n"
       "create field \"B\"\n"
       "copy char 2 to 5 of field \"A\"\n"
       "select after text of field \"B\"\n"
       "paste\n"
       "return field \"B\" & \"|\" & the textStyle of char 2 of field \"B\" & \"|\" & "
       "the textStyle of char 1 of field \"B\" & \"|\" & field \"A\"",
       "bcde|bold||abcdefg"},
      {"text pasted into a field is no object for it",
       "create field \"A\"\n"
       "put \"x\" into field \"A\"\n"
       "copy char 1 of field \"A\"\n"
       "create field \"B\"\n"
       "select after text of field \"B\"\n"
       "put \"kept\" into it\n"
       "paste\n"
       "return it & \"|\" & field \"B\"",
       "kept|x"},
      {"a run past the end copies to the end",
       "create field \"A\"\n"
       "put \"abcdefg\" into field \"A\"\n"
       "copy char 5 to 99 of field \"A\"\n"
       "create field \"B\"\n"
       "select after text of field \"B\"\n"
       "paste\n"
       "return field \"B\" & \"|\" & the result",
       "efg|"},
      {"a cut run leaves the field",
       "create field \"A\"\n"
       "put \"abcdefg\" into field \"A\"\n"
       "cut char 2 to 3 of field \"A\"\n"
       "return field \"A\" & \"|\" & the result",
       "adefg|"},
      {"a run the clipboard did not take stays",
       "create field \"A\"\n"
       "put \"abcdefg\" into field \"A\"\n"
       "cut char 2 to 3 of field \"A\"\n"
       "return field \"A\" & \"|\" & the result",
       "abcdefg|unable to write to clipboard", true},
      {"a button the clipboard did not take stays",
       "create button \"Go\"\n"
       "cut button \"Go\"\n"
       "return there is a button \"Go\" & \"|\" & the result",
       "true|unable to write to clipboard", true},
      {"copies under a lock fail at the unlock that pushes them",
       "create button \"Go\"\n"
       "lock clipboard\n"
       "copy button \"Go\"\n"
       "put the result into copied\n"
       "unlock clipboard\n"
       "return copied & \"|\" & the result",
       "|unable to write to clipboard", true},
      {"a cut button comes back with it its long id",
       "create button \"Go\"\n"
       "cut button \"Go\"\n"
       "put there is a button \"Go\" into gone\n"
       "paste\n"
       "return gone & \"|\" & (it is the long id of button \"Go\") & \"|\" & (the result is empty)",
       "false|true|true"},
      {"a button whose handler runs is not cut",
       "create button \"Go\"\n"
       "set the script of button \"Go\" to \"on doIt\" & return & \"cut me\" & return & \"end doIt\"\n"
       "try\n  send \"doIt\" to button \"Go\"\ncatch problem\nend try\n"
       "return item 1 of line 1 of problem & \"|\" & there is a button \"Go\"",
       "347|true"},
      {"a cut stack leaves the open stacks",
       "create stack \"Other\"\n"
       "go stack \"Other\"\n"
       "put \"Other\" is among the lines of the openStacks into shown\n"
       "cut stack \"Other\"\n"
       "return shown & \"|\" & (\"Other\" is among the lines of the openStacks) & \"|\" & the result",
       "true|false|"},
      {"nothing to paste", "paste\nreturn the result", "can't paste (empty clipboard or locked destination)"},
      {"copy with nothing selected changes nothing",
       "create button \"Go\"\n"
       "copy button \"Go\"\n"
       "select empty\n"
       "copy\n"
       "put the result into copied\n"
       "delete button \"Go\"\n"
       "paste\n"
       "return copied & \"|\" & there is a button \"Go\"",
       "|true"},
  };
  // Each case on an engine of its own, with an empty clipboard.
  stop();
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.name);
    start(test.refusing);
    EXPECT_EQ(run(test.lines), test.answer);
    stop();
  }
  start();
}

// The image's pickle, and its PNG bytes for programs that take images.
TEST_F(PasteboardScriptsTest, ASingleCopiedImageIsAlsoItsFileData) {
  EXPECT_EQ(run(std::string("create image \"Red\"\n"
                            "set the text of image \"Red\" to base64Decode(\"") +
                kRedPixelPng +
                "\")\n"
                "copy image \"Red\"\n"
                "return the result"),
            "");
  ASSERT_NE(KrTheClipboard, nullptr);
  EXPECT_TRUE(KrTheClipboard->hasObjects());
  EXPECT_TRUE(KrTheClipboard->hasPNG());
  KrAutoValue<__KrData> png;
  ASSERT_TRUE(KrTheClipboard->copyPNG(png.out()));
  EXPECT_EQ(KrDataGetLength(png.get()), 69u);
  // Two objects are objects alone.
  EXPECT_EQ(run("create button \"Go\"\ncopy image \"Red\" and button \"Go\"\nreturn the result"), "");
  EXPECT_TRUE(KrTheClipboard->hasObjects());
  EXPECT_FALSE(KrTheClipboard->hasImage());
}

// A script's locks are the clipboard's: copies under one reach the platform
// once, at the last unlock; one lock and then two unlocks give back only
// the script's own; and a lock the handler leaves is given back when it
// ends.
TEST_F(PasteboardScriptsTest, TheScriptsLocksAreTheClipboards) {
  ASSERT_EQ(run("create button \"Go\"\nlock clipboard\ncopy button \"Go\"\ncopy button \"Go\"\n"
                "unlock clipboard\nreturn the result"),
            "");
  EXPECT_EQ(StandInRaw::s_pushes, 1);
  ASSERT_NE(KrTheClipboard, nullptr);
  KrTheClipboard->lock();
  EXPECT_EQ(run("lock clipboard\nunlock clipboard\nunlock clipboard\nreturn the result"), "");
  EXPECT_TRUE(KrTheClipboard->isLocked()) << "the second unlock took another's lock";
  KrTheClipboard->unlock();
  EXPECT_FALSE(KrTheClipboard->isLocked());
  StandInRaw::s_pushes = 0;
  EXPECT_EQ(run("lock clipboard\nlock clipboard\ncopy button \"Go\"\ncopy button \"Go\"\nreturn empty"), "");
  EXPECT_FALSE(KrTheClipboard->isLocked());
  EXPECT_EQ(KrClipboardScriptLocks, 0);
  EXPECT_EQ(StandInRaw::s_pushes, 1);
}

}  // namespace
