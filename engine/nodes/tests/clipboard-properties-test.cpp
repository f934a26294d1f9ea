// The clipboard and drag data properties through scripts, over clipboards
// kept inside the program: what each flavour reads and writes, with and
// without a key, their keys and the is-among test, the errors of raw access
// and the clipboard function's kind of contents.
#include <string>

#include "engine/exec/clipboard.h"
#include "engine/exec/tests/stand-in-raw-clipboard.h"
#include "engine/nodes/tests/nodes-script-fixture.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/tests/iconv-system.h"
#include "engine/runtime/engine-globals.h"

namespace {

KrTestRawClipboard *s_system = nullptr;

struct Case {
  const char *lines;
  const char *value;
};

class ClipboardPropertiesTest : public KrNodesSystemTest<KrTestIconvSystem> {
 protected:
  void SetUp() override {
    KrNodesSystemTest::SetUp();
    KrTheClipboardPlatform.make_system = []() -> KrRawClipboard * { return s_system = new KrTestRawClipboard; };
    ASSERT_TRUE(KrClipboardsOpen());
  }
  void TearDown() override {
    KrClipboardsClose();
    KrClipboardInstallPrivatePlatform();
    KrDragAction = 0;
    KrNodesSystemTest::TearDown();
  }
  // Each case from an empty clipboard and drag board. An expected error is
  // its own number, which comes before those of the statements it stopped.
  template <size_t kCount>
  void runCases(const Case (&cases)[kCount]) {
    for (const Case &c : cases) {
      ASSERT_TRUE(KrTheClipboard->clear() && KrTheDragBoard->clear());
      if (std::string(c.value).rfind("error: ", 0) == 0)
        expectCodes(c.lines, std::string(c.value) + " ");
      else
        EXPECT_EQ(run(c.lines), c.value) << c.lines;
    }
  }
};

TEST_F(ClipboardPropertiesTest, ConvertedDataFitsWhatTheClipboardMainlyHolds) {
  const Case kCases[] = {
      // Text read as files is no form; files read as text are their paths.
      {"set the clipboardData[\"text\"] to \"hello\"\n"
       "return the clipboardData[\"files\"] & \"|\" & the result",
       "|format not available"},
      {"set the clipboardData[\"files\"] to \"/a/one.txt\" & return & \"/b/two.txt\"\n"
       "return the clipboardData[\"text\"] & \"|\" & the clipboard",
       "/a/one.txt\n/b/two.txt|files"},
      // Setting text to empty empties the clipboard.
      {"set the clipboardData[\"text\"] to \"x\"\n"
       "set the clipboardData[\"text\"] to empty\n"
       "return the clipboard & \"|\" & the result & \"|\" & the keys of the clipboardData",
       "empty||"},
      // A stored form cannot be written in this flavour: it only empties.
      {"set the clipboardData to \"x\"\n"
       "set the clipboardData[\"png\"] to numToByte(137) & \"PNG\"\n"
       "return the clipboard & \"|\" & the keys of the fullClipboardData",
       "empty|"},
      // Without a key, text.
      {"set the clipboardData to \"plain\"\nreturn the clipboardData & \"|\" & the clipboardData[\"TEXT\"]",
       "plain|plain"},
      // RTF and HTML are made from the text.
      {"set the clipboardData[\"text\"] to \"plain words\"\n"
       "return (\"\\rtf1\" is in the clipboardData[\"rtf\"]) && (\"plain words\" is in the clipboardData[\"rtf\"])"
       " && (\"plain words\" is in the clipboardData[\"html\"]) && (\"<p>\" is in the clipboardData[\"htmltext\"])",
       "true true true true"},
      // UTF-16 text both ways.
      {"set the clipboardData[\"text\"] to \"ab\"\n"
       "put the clipboardData[\"unicode\"] into u\n"
       "set the clipboardData[\"unicode\"] to u & u\n"
       "return the number of bytes of u & \"|\" & the clipboardData[\"text\"]",
       "4|abab"},
      // styledText arrays round trip, and come back as text.
      {"put \"Hello\" into a[1][\"runs\"][1][\"text\"]\n"
       "put \"bold\" into a[1][\"runs\"][1][\"style\"][\"textStyle\"]\n"
       "put \"World\" into a[2][\"runs\"][1][\"text\"]\n"
       "set the clipboardData[\"styledText\"] to a\n"
       "put the clipboardData[\"styledText\"] into b\n"
       "return b[1][\"runs\"][1][\"text\"] & \"|\" & b[1][\"runs\"][1][\"style\"][\"textStyle\"] & \"|\" & "
       "b[2][\"runs\"][1][\"text\"] & \"|\" & the clipboardData & \"|\" & (\"<b>\" is in the clipboardData[\"html\"])",
       "Hello|bold|World|Hello\nWorld|true"},
      // Styles are the styled-text pickle, read back as written.
      {"set the clipboardData[\"text\"] to \"kept\"\n"
       "put the clipboardData[\"styles\"] into s\n"
       "set the clipboardData[\"text\"] to \"other\"\n"
       "set the clipboardData[\"styles\"] to s\n"
       "return the clipboardData",
       "kept"},
      {"set the clipboardData[\"private\"] to \"mine\"\n"
       "return the clipboardData[\"private\"] & \"|\" & the clipboardData[\"text\"] & \"|\" & the result",
       "mine||format not available"},
      {"return the clipboard & \"|\" & the clipboardData & \"|\" & the result", "empty||format not available"},
      // The drag board is a clipboard of its own.
      {"set the dragData to \"dragged\"\n"
       "return the dragData[\"text\"] & \"|\" & the clipboard & \"|\" & the keys of the dragData",
       "dragged|empty|text\nunicode\nstyles\nrtf\nhtml"},
  };
  runCases(kCases);
}

TEST_F(ClipboardPropertiesTest, KeysFollowTheContentsInEachFlavour) {
  const Case kCases[] = {
      // Although styledText can be read from text, it is not listed.
      {"set the clipboardData to \"t\"\nreturn the keys of the clipboardData", "text\nunicode\nstyles\nrtf\nhtml"},
      {"set the clipboardData[\"files\"] to \"/f\"\nreturn the keys of the clipboardData", "files\ntext"},
      {"set the clipboardData[\"image\"] to \"GIF89a....\"\nreturn the keys of the clipboardData & \"|\" & the clipboard",
       "image|image"},
      {"set the clipboardData[\"objects\"] to \"pickle\"\nreturn the keys of the clipboardData", "objects"},
      {"set the clipboardData[\"private\"] to \"p\"\nreturn the keys of the clipboardData", "private"},
      // Plain text has no styled forms of its own; HTML makes them all.
      {"set the clipboardData to \"t\"\nreturn the keys of the fullClipboardData", "text"},
      {"set the clipboardData[\"html\"] to \"<b>t</b>\"\nreturn the keys of the fullClipboardData",
       "text\nrtftext\nhtmltext\nstyles\nstyledtext\nrtf\nhtml"},
      {"set the fullClipboardData[\"text\"] to \"t\"\n"
       "set the fullClipboardData[\"png\"] to numToByte(137) & \"PNG\"\n"
       "return the keys of the fullClipboardData & \"|\" & the fullClipboardData[\"text\"]",
       "text\nimage\npng|t"},
      // Among the keys: "unicode" only of the converted flavour.
      {"set the clipboardData to \"t\"\n"
       "return (\"unicode\" is among the keys of the fullClipboardData) && (\"unicode\" is among the keys of the "
       "clipboardData) && (\"styledText\" is among the keys of the fullClipboardData) && (\"STYLEDTEXT\" is among "
       "the keys of the clipboardData) && (\"files\" is among the keys of the clipboardData)",
       "false true false true false"},
      {"set the clipboardData[\"files\"] to \"/f\"\n"
       "return (\"text\" is among the keys of the clipboardData) && (\"html\" is among the keys of the clipboardData)"
       " && (\"text\" is among the keys of the fullClipboardData) && (\"bogus\" is among the keys of the "
       "fullClipboardData)",
       "true false true false"},
      {"set the rawDragData[\"CF_TEXT\"] to \"abc\"\n"
       "return the keys of the rawDragData & \"|\" & (\"CF_TEXT\" is among the keys of the rawDragData) && "
       "(\"cf_text\" is among the keys of the rawDragData) & \"|\" & the dragData",
       "CF_TEXT|true false|abc"},
  };
  runCases(kCases);
}

TEST_F(ClipboardPropertiesTest, FullAndRawAccessFailWithTheirNumbers) {
  const Case kCases[] = {
      // Raw access needs a lock, which the drag board always holds.
      {"return the rawClipboardData[\"CF_UNICODETEXT\"]", "error: 876"},
      {"return the rawClipboardData", "error: 876"},
      {"return the keys of the rawClipboardData", "error: 876"},
      {"return \"CF_TEXT\" is among the keys of the rawClipboardData", "error: 876"},
      {"set the rawClipboardData[\"CF_TEXT\"] to \"x\"", "error: 876"},
      {"return the rawDragData", "error: 874"},
      {"return the rawDragData[\"CF_UNICODETEXT\"]", "error: 874"},
      {"set the dragData to \"x\"\nreturn the number of bytes of the rawDragData[\"CF_UNICODETEXT\"]", "2"},
      // The full flavour has no plain read, and no UTF-16 form.
      {"return the fullClipboardData", "error: 874"},
      {"set the clipboardData to \"x\"\nreturn the fullClipboardData[\"unicode\"]", "error: 874"},
      {"set the fullClipboardData[\"unicode\"] to \"x\"", "error: 874"},
      {"set the clipboardData to \"x\"\nreturn the fullClipboardData[\"rtf\"]", "error: 874"},
      // A full key adds to what is there; an array replaces it.
      {"set the clipboardData to \"x\"\nset the fullClipboardData[\"private\"] to \"p\"\n"
       "return the clipboardData & \"|\" & the fullClipboardData[\"private\"]",
       "x|p"},
      {"put \"a\" into v[\"text\"]\nput \"p\" into v[\"private\"]\nset the fullClipboardData to v\n"
       "return the keys of the fullClipboardData",
       "text\nprivate"},
      // A key that names no form fails the whole array and leaves nothing.
      {"set the clipboardData to \"old\"\nput \"a\" into v[\"text\"]\nput \"b\" into v[\"bogus\"]\n"
       "try\nset the fullClipboardData to v\ncatch e\nend try\n"
       "return the clipboard",
       "empty"},
      {"put \"a\" into v[\"CF_TEXT\"]\nput \"b\" into v[\"Custom Format\"]\nset the rawDragData to v\n"
       "return the keys of the rawDragData & \"|\" & the rawDragData[\"Custom Format\"]",
       "CF_TEXT\nCustom Format|b"},
  };
  runCases(kCases);
}

// Under lock clipboard the raw clipboard is the platform's own, written
// and read by format name; contents from another program are never written
// into.
TEST_F(ClipboardPropertiesTest, RawDataUnderALockAndForeignContents) {
  EXPECT_EQ(codes("lock clipboard\n"
                  "set the rawClipboardData[\"CF_TEXT\"] to \"raw\"\n"
                  "put the rawClipboardData[\"CF_TEXT\"] & \"|\" & the keys of the rawClipboardData into r\n"
                  "unlock clipboard\n"
                  "return r & \"|\" & the clipboardData"),
            "raw|CF_TEXT|raw");
  s_system->external = true;
  expectCodes("lock clipboard\nset the rawClipboardData[\"CF_TEXT\"] to \"mine\"", "error: 878 ");
  EXPECT_EQ(codes("lock clipboard\nput the rawClipboardData[\"CF_TEXT\"] into r\nunlock clipboard\nreturn r"), "raw");
  // A full key, or a raw array, replaces foreign contents instead.
  EXPECT_EQ(codes("set the fullClipboardData[\"private\"] to \"p\"\nreturn the keys of the fullClipboardData"),
            "private");
  s_system->external = true;
  EXPECT_EQ(codes("lock clipboard\nput \"b\" into v[\"CF_TEXT\"]\nset the rawClipboardData to v\n"
                  "put the keys of the rawClipboardData into r\nunlock clipboard\nreturn r"),
            "CF_TEXT");
}

// A clipboard that cannot be opened answers empty with the result, and is
// left unlocked for the next try.
TEST_F(ClipboardPropertiesTest, AnUnreachableClipboardSaysSoAndStaysUnlocked) {
  s_system->pull_fails = true;
  EXPECT_EQ(run("return the clipboardData[\"text\"] & \"|\" & the result"), "|unable to query clipboard");
  EXPECT_EQ(run("return the clipboard & \"|\" & the result"), "|unable to access clipboard");
  EXPECT_EQ(run("return the keys of the clipboardData & \"|\" & the result"), "|unable to query clipboard");
  expectCodes("set the clipboardData to \"x\"", "error: ");
  EXPECT_FALSE(KrTheClipboard->isLocked());
  s_system->pull_fails = false;
  EXPECT_EQ(run("set the clipboardData to \"x\"\nreturn the clipboard"), "text");
}

TEST_F(ClipboardPropertiesTest, AcceptDropIsWhetherTheDragDoesAnything) {
  const Case kCases[] = {
      {"set the acceptDrop to true\nreturn the dragAction & \"|\" & the acceptDrop", "copy|true"},
      {"set the dragAction to \"link\"\nreturn the acceptDrop", "true"},
      {"set the acceptDrop to false\nreturn the dragAction & \"|\" & the acceptDrop", "none|false"},
  };
  runCases(kCases);
}

}  // namespace
