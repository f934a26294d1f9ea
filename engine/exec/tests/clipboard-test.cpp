// The clipboard object over a raw clipboard kept inside the program: each
// kind of content written and read back, the fall-backs of paste, the
// lock's pulls and pushes, and foreign contents cleared by the first write.
#include "engine/exec/clipboard.h"

#include <string>
#include <vector>

#include "engine/exec/pasteboard.h"
#include "engine/exec/tests/stand-in-raw-clipboard.h"
#include "engine/objects/field-edit.h"
#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/tests/control-edit-fixture.h"
#include "engine/objects/tests/iconv-system.h"
#include "engine/script/exec-context.h"
#include "foundation/data.h"

namespace {

// The raw clipboard made last by the platform's factory. It is a global because the factory is a
// plain function pointer, whose lambda can capture nothing.
KrTestRawClipboard *s_raw = nullptr;

// Returns a new reference that the caller must release, which the tests do by holding it in a
// KrAutoValue. The length comes from the string's size, so zero bytes inside the content are kept.
__KrData *Bytes(const std::string &bytes) {
  __KrData *data = nullptr;
  EXPECT_TRUE(KrDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data));
  return data;
}

std::string BytesOf(__KrData *data) {
  return data != nullptr ? std::string(reinterpret_cast<const char *>(KrDataGetBytePtr(data)), KrDataGetLength(data))
                         : "<none>";
}

// The tests work through clipboard and look at what arrived underneath through raw, which also
// lets them act as another program would. The two belong together and must be replaced together.
class ClipboardTest : public KrEditTest {
 protected:
  void SetUp() override {
    KrEditTest::SetUp();
    // RTF is read through the system's character sets.
    KrTheSystem = &system;
    // The private platform is installed first and its factory replaced afterwards, so that the
    // clipboard created next is built over the counting raw clipboard.
    KrClipboardInstallPrivatePlatform();
    KrTheClipboardPlatform.make_system = []() -> KrRawClipboard * { return s_raw = new KrTestRawClipboard; };
    clipboard = KrClipboardCreateSystem();
    ASSERT_NE(clipboard, nullptr);
    raw = s_raw;
  }
  // The clipboard goes first, while the system it may use is still in place. KrTheSystem is then
  // turned away from the member object, which is destroyed with the fixture.
  void TearDown() override {
    clipboard->release();
    KrTheSystem = KrSystemNone();
    KrEditTest::TearDown();
  }
  // The type names of item 0, in order.
  std::vector<std::string> names() {
    std::vector<std::string> found;
    // A cleared clipboard may have no item at all; the null test in the loop then gives an empty
    // list.
    KrRawClipboardItem *item = raw->getItem(0);
    for (uint32_t index = 0; item != nullptr && index < item->getRepresentationCount(); ++index)
      found.push_back(KrTestText(item->getRepresentationAt(index)->getTypeString()));
    return found;
  }
  std::string text() {
    KrAutoValue<__KrString> copied;
    return clipboard->copyText(copied.out()) ? KrTestText(copied.get()) : "<none>";
  }
  // The styled text read back, as plain text.
  std::string styledAsText() {
    KrAutoValue<__KrData> pickle;
    KrAutoValue<__KrString> plain;
    if (!clipboard->copyStyledText(pickle.out())) return "<none>";
    return KrStyledTextPickleToText(pickle.get(), plain.out()) ? KrTestText(plain.get()) : "<unreadable>";
  }
  KrTestIconvSystem system;
  KrClipboard *clipboard = nullptr;
  KrTestRawClipboard *raw = nullptr;
};

TEST_F(ClipboardTest, EachKindIsReadBackAsWritten) {
  // Plain functions rather than pointers to members: GCC's undefined
  // behaviour sanitizer misreads a call through a table of those.
  using Add = bool (*)(KrClipboard &, __KrData *);
  using Copy = bool (*)(KrClipboard &, __KrData *&);
  struct Case {
    Add add;
    Copy copy;
    std::string bytes;
    const char *type;
  };
  const Case kCases[] = {
      {[](KrClipboard &b, __KrData *d) { return b.addPNG(d); },
       [](KrClipboard &b, __KrData *&d) { return b.copyPNG(d); }, "\x89PNG\r\n\x1A\n....", "PNG"},
      {[](KrClipboard &b, __KrData *d) { return b.addGIF(d); },
       [](KrClipboard &b, __KrData *&d) { return b.copyGIF(d); }, "GIF89a....", "GIF"},
      {[](KrClipboard &b, __KrData *d) { return b.addJPEG(d); },
       [](KrClipboard &b, __KrData *&d) { return b.copyJPEG(d); }, "\xFF\xD8\xFF\xE0.....", "JFIF"},
      {[](KrClipboard &b, __KrData *d) { return b.addWinBitmap(d); },
       [](KrClipboard &b, __KrData *&d) { return b.copyWinBitmap(d); }, "BM............", "CF_DIBV5"},
      {[](KrClipboard &b, __KrData *d) { return b.addObjects(d); },
       [](KrClipboard &b, __KrData *&d) { return b.copyObjects(d); }, "pickled", "com.tolmak.qivandorel.objects/1"},
      {[](KrClipboard &b, __KrData *d) { return b.addRawRTF(d); },
       [](KrClipboard &b, __KrData *&d) { return b.copyRawRTF(d); }, "{\\rtf1 x}", "Rich Text Format"},
      {[](KrClipboard &b, __KrData *d) { return b.addWinMetafile(d); },
       [](KrClipboard &b, __KrData *&d) { return b.copyWinMetafile(d); }, "wmf", "CF_METAFILEPICT"},
      {[](KrClipboard &b, __KrData *d) { return b.addWinEnhancedMetafile(d); },
       [](KrClipboard &b, __KrData *&d) { return b.copyWinEnhancedMetafile(d); }, "emf", "CF_ENHMETAFILE"},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.type);
    // Without this the forms of the earlier rounds would stay beside the new one, and names()
    // would list more than one type.
    ASSERT_TRUE(clipboard->clear());
    KrAutoValue<__KrData> data(Bytes(test.bytes));
    ASSERT_TRUE(test.add(*clipboard, data.get()));
    // Checks the platform's name for the form as well as the bytes, since a matching pair of add
    // and copy would also agree on a wrong name.
    EXPECT_EQ(names(), std::vector<std::string>{test.type});
    KrAutoValue<__KrData> back;
    ASSERT_TRUE(test.copy(*clipboard, back.out()));
    EXPECT_EQ(BytesOf(back.get()), test.bytes);
  }

  // Text goes under both text types, and comes back with line feeds.
  KrAutoValue<__KrString> text(KrTestString("caf\xC3\xA9\r\nline"));
  ASSERT_TRUE(clipboard->clear());
  ASSERT_TRUE(clipboard->addText(text.get()));
  EXPECT_EQ(names(), (std::vector<std::string>{"CF_UNICODETEXT", "CF_TEXT"}));
  // The local variable text hides the fixture's method of that name, hence the "this->". The
  // carriage return put in above is gone from the answer.
  EXPECT_EQ(this->text(), "caf\xC3\xA9\nline");

  KrAutoValue<__KrString> html(KrTestString("<b>bold</b>"));
  ASSERT_TRUE(clipboard->clear() && clipboard->addRawHTML(html.get()));
  KrAutoValue<__KrString> html_back;
  ASSERT_TRUE(clipboard->copyRawHTML(html_back.out()));
  EXPECT_EQ(KrTestText(html_back.get()), "<b>bold</b>");

  // A file list copied onto no text is its text too.
  KrAutoValue<__KrString> paths(KrTestString("/a/one.txt\n/b/two.txt"));
  // One call writes three types, the list itself first and then the two text types.
  ASSERT_TRUE(clipboard->clear() && clipboard->addFileList(paths.get()));
  EXPECT_EQ(names(), (std::vector<std::string>{"CF_HDROP", "CF_UNICODETEXT", "CF_TEXT"}));
  KrAutoValue<__KrString> list;
  ASSERT_TRUE(clipboard->copyFileList(list.out()));
  EXPECT_EQ(KrTestText(list.get()), "/a/one.txt\n/b/two.txt");
  EXPECT_TRUE(clipboard->hasFileList() && clipboard->hasText());
}

TEST_F(ClipboardTest, ImagesAreKnownBySignatureAndReadInPreferenceOrder) {
  struct Case {
    std::string bytes;
    bool image;
  };
  // The signature needs enough bytes as well as the right ones. The JPEG start passes with five
  // bytes after it and fails alone, "GIF8" is cut short, and "GIF88a" is long enough but names no
  // known version; for a bitmap the two letters "BM" suffice.
  const Case kCases[] = {
      {"GIF8", false},       {"GIF87a", true},           {"GIF88a..", false}, {"\xFF\xD8\xFF\xDB.....", true},
      {"\xFF\xD8\xFF\xDB", false}, {"BM", true},         {"B", false},        {"plain text", false},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.bytes);
    ASSERT_TRUE(clipboard->clear());
    KrAutoValue<__KrData> data(Bytes(test.bytes));
    // Unknown bytes are refused and nothing is stored, so hasImage() stays false on the cleared
    // clipboard.
    EXPECT_EQ(clipboard->addImage(data.get()), test.image);
    EXPECT_EQ(clipboard->hasImage(), test.image);
  }
  // PNG, then JPEG, then GIF, then the bitmap as a "BM" file: each read
  // with only it and the forms after it present.
  const std::string kPreferred[] = {"\x89PNG\r\n\x1A\n.", "\xFF\xD8\xFF\xE0.....", "GIF89a..", "BM.."};
  for (int first = 0; first < 4; ++first) {
    ASSERT_TRUE(clipboard->clear());
    // The forms are added from the least preferred up. When first is 1, the bitmap, the GIF and
    // the JPEG go in that order and the JPEG must come back, so taking the form written first
    // would fail.
    for (int index = 3; index >= first; --index) {
      KrAutoValue<__KrData> data(Bytes(kPreferred[index]));
      ASSERT_TRUE(clipboard->addImage(data.get()));
    }
    KrAutoValue<__KrData> image;
    ASSERT_TRUE(clipboard->copyImage(image.out()));
    EXPECT_EQ(BytesOf(image.get()), kPreferred[first]);
  }
}

// The first image or text form decides: a compressed image is 1, text of
// any kind -1; bitmaps and other forms are passed over.
TEST_F(ClipboardTest, TheFirstContentKindIsTheFirstImageOrTextForm) {
  struct Case {
    std::vector<const char *> types;
    int32_t kind;
  };
  // Position decides, not the kind: PNG before Unicode text gives 1 and the reverse gives -1. A
  // file list alone counts as neither and gives 0.
  const Case kCases[] = {
      {{}, 0},
      {{"CF_DIBV5", "PNG", "CF_UNICODETEXT"}, 1},
      {{"CF_UNICODETEXT", "PNG"}, -1},
      {{"com.tolmak.qivandorel.objects/1", "JFIF", "CF_TEXT"}, 1},
      {{"HTML Format"}, -1},
      {{"com.tolmak.qivandorel.objects/1", "CF_HDROP"}, 0},
  };
  for (const Case &test : kCases) {
    ASSERT_TRUE(clipboard->clear());
    // The item is filled directly, without the add methods, so the lock must be held from before
    // getItemForWrite() until the last type is in; the unlock then pushes them together.
    ASSERT_TRUE(clipboard->lock());
    KrRawClipboardItem *item = clipboard->getItemForWrite();
    ASSERT_NE(item, nullptr);
    for (const char *type : test.types) {
      KrAutoValue<__KrString> name(KrTestString(type));
      // One byte is content enough, because the kind is judged by the type names and not by the
      // data.
      KrAutoValue<__KrData> data(Bytes("x"));
      ASSERT_TRUE(item->addRepresentation(name.get(), data.get()));
    }
    ASSERT_TRUE(clipboard->unlock());
    EXPECT_EQ(clipboard->getFirstContentKind(), test.kind) << (test.types.empty() ? "none" : test.types[0]);
  }
}

TEST_F(ClipboardTest, NestedLocksPullOnceAndPushOnceAChange) {
  KrAutoValue<__KrString> x(KrTestString("x"));
  KrAutoValue<__KrData> png(Bytes("\x89PNG\r\n\x1A\n."));
  // Without an outer lock each write pushes by itself.
  ASSERT_TRUE(clipboard->addText(x.get()));
  ASSERT_TRUE(clipboard->addPNG(png.get()));
  // Two separate writes make two pulls and two pushes, as each takes and gives up a lock of its
  // own.
  EXPECT_EQ(raw->pulls, 2);
  EXPECT_EQ(raw->pushes, 2);

  raw->pulls = raw->pushes = 0;
  ASSERT_TRUE(clipboard->lock());
  ASSERT_TRUE(clipboard->addText(x.get()));
  ASSERT_TRUE(clipboard->addPNG(png.get()));
  // Inside the lock a question is answered from the contents as changed so far, although nothing
  // has been pushed yet.
  EXPECT_TRUE(clipboard->hasText());
  EXPECT_EQ(raw->pushes, 0);
  // Only the outermost unlock pushes: the two writes inside had their own nested locks, and
  // together they cost one pull and one push.
  ASSERT_TRUE(clipboard->unlock());
  EXPECT_EQ(raw->pulls, 1);
  EXPECT_EQ(raw->pushes, 1);
  EXPECT_FALSE(clipboard->isLocked());

  // Reading changes nothing, so nothing is pushed.
  raw->pulls = raw->pushes = 0;
  // The read locks by itself, which explains the one pull.
  EXPECT_EQ(text(), "x");
  EXPECT_EQ(raw->pulls, 1);
  EXPECT_EQ(raw->pushes, 0);
}

TEST_F(ClipboardTest, ForeignContentsAreReplacedNotExtended) {
  // The item is put straight into the raw clipboard and marked external, as if another program had
  // written it.
  KrRawClipboardItem *item = raw->createNewItem();
  ASSERT_TRUE(raw->pushItem(item));
  KrAutoValue<__KrString> foreign(KrTestString("Foreign Format"));
  KrAutoValue<__KrData> bytes(Bytes("theirs"));
  ASSERT_TRUE(item->addRepresentation(foreign.get(), bytes.get()));
  raw->external = true;
  KrAutoValue<__KrData> png(Bytes("\x89PNG\r\n\x1A\n."));
  // The first write clears the foreign format before it adds its own. Without that, the clipboard
  // would offer another program's data beside the new image as if they were one content.
  ASSERT_TRUE(clipboard->addPNG(png.get()));
  EXPECT_EQ(names(), std::vector<std::string>{"PNG"});
  // The program's own contents are then extended.
  KrAutoValue<__KrString> text(KrTestString("mine"));
  ASSERT_TRUE(clipboard->addText(text.get()));
  // The second write finds the program's own contents, so the PNG stays and the text types follow
  // in the order of writing.
  EXPECT_EQ(names(), (std::vector<std::string>{"PNG", "CF_UNICODETEXT", "CF_TEXT"}));
}

TEST_F(ClipboardTest, PrivateDataLastsWhileTheProgramOwnsTheClipboard) {
  KrAutoValue<__KrData> data(Bytes("secret"));
  ASSERT_TRUE(clipboard->setPrivateData(data.get()));
  // Private data has no type on the raw clipboard that others could read, yet it counts as
  // content.
  EXPECT_FALSE(clipboard->isEmpty());
  EXPECT_TRUE(clipboard->hasPrivateData());
  KrAutoValue<__KrData> back;
  ASSERT_TRUE(clipboard->copyPrivateData(back.out()));
  EXPECT_EQ(BytesOf(back.get()), "secret");
  // Another program took the platform clipboard.
  raw->owned = false;
  // Locking pulls from the raw clipboard, so even an empty lock and unlock lets the clipboard
  // learn that it lost ownership.
  ASSERT_TRUE(clipboard->lock() && clipboard->unlock());
  EXPECT_FALSE(clipboard->hasPrivateData());
  EXPECT_FALSE(clipboard->copyPrivateData(back.out()));

  // The drag board keeps it, and is locked for the whole run.
  KrClipboard *board = KrClipboardCreateDragBoard();
  ASSERT_NE(board, nullptr);
  // The lock is already held here, so the lock and unlock below are nested and leave the private
  // data alone.
  EXPECT_TRUE(board->isLocked() && board->isDragBoard());
  ASSERT_TRUE(board->setPrivateData(data.get()));
  board->lock();
  board->unlock();
  EXPECT_TRUE(board->hasPrivateData());
  board->release();
  // The selection clipboard never owns the platform's, so drops it.
  KrClipboard *selection = KrClipboardCreatePrivate();
  // Setting the data succeeds; it is the later read that finds it dropped.
  ASSERT_TRUE(selection->setPrivateData(data.get()));
  EXPECT_FALSE(selection->copyPrivateData(back.out()));
  selection->release();
}

TEST_F(ClipboardTest, StyledTextCarriesItsRicherFormsAndPlainTextDropsThem) {
  KrField *field = openField("one\ntwo");
  // The line feed between the paragraphs counts as one position, so 3 + 1 + 3 = 7 covers both
  // lines.
  field->setSelection(0, 7, true, false);
  ASSERT_TRUE(clipboard->lock());
  KrAutoValue<__KrData> pickle(KrFieldPickleSelection(field));
  ASSERT_TRUE(pickle);
  ASSERT_TRUE(clipboard->addStyledText(pickle.get()));
  ASSERT_TRUE(clipboard->unlock());
  // One call derives four more forms from the pickle. They are listed from the richest to the
  // plainest, an order that a reader taking the first form it understands relies on.
  EXPECT_EQ(names(), (std::vector<std::string>{"com.tolmak.qivandorel.text/styled/1", "Rich Text Format",
                                               "HTML Format", "CF_UNICODETEXT", "CF_TEXT"}));
  EXPECT_EQ(text(), "one\ntwo");
  KrAutoValue<__KrData> rtf;
  ASSERT_TRUE(clipboard->copyRawRTF(rtf.out()));
  // Searching backwards from position 0 can only match at the start, so this tests the prefix
  // alone.
  EXPECT_EQ(BytesOf(rtf.get()).rfind("{\\rtf1", 0), 0u);
  KrAutoValue<__KrString> html;
  ASSERT_TRUE(clipboard->copyRawHTML(html.out()));
  EXPECT_NE(KrTestText(html.get()).find("two"), std::string::npos);

  // New plain text leaves no older richer form beside it.
  KrAutoValue<__KrString> plain(KrTestString("new"));
  // There is no clear() before this. The call itself removes the styled, RTF and HTML forms, which
  // would otherwise win on paste and bring back the old text.
  ASSERT_TRUE(clipboard->addText(plain.get()));
  EXPECT_EQ(names(), (std::vector<std::string>{"CF_UNICODETEXT", "CF_TEXT"}));
  EXPECT_FALSE(clipboard->hasAnyStyledText());
  closeField(field);
}

TEST_F(ClipboardTest, PasteTakesStyledTextThenRTFThenHTMLThenText) {
  KrField *field = openField("");
  struct Case {
    const char *name;
    std::string bytes;
    const char *text;
  };
  // The last text is UTF-16 with the low byte first: five characters of two bytes make the 10
  // given as length. The length is needed because the zero bytes would end a C string after the
  // "p".
  const Case kCases[] = {
      {"Rich Text Format", "{\\rtf1\\ansi {\\b bold} rtf\\par}", "bold rtf"},
      {"HTML Format", "<p>from <i>html</i></p>", "from html"},
      {"CF_UNICODETEXT", std::string("p\0l\0a\0i\0n\0", 10), "plain"},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.name);
    ASSERT_TRUE(clipboard->clear());
    KrAutoValue<__KrData> png(Bytes("\x89PNG\r\n\x1A\n."));
    // The image gives the cleared clipboard an item to extend, and item 0 is used just below
    // without a null test. Not being text, it has no part in the result.
    ASSERT_TRUE(clipboard->addPNG(png.get()));
    KrAutoValue<__KrString> name(KrTestString(test.name));
    KrAutoValue<__KrData> data(Bytes(test.bytes));
    // Added through the raw item and not through addText() or addRawRTF(), so that exactly one
    // text form is present and each fall-back is tried alone.
    ASSERT_TRUE(raw->getItem(0)->addRepresentation(name.get(), data.get()));
    EXPECT_EQ(styledAsText(), test.text);
    // The second way to paste, as paragraphs made for a field, must find the same text as the
    // pickle. The ring belongs to the caller and is deleted at the end of the round.
    KrParagraph *paragraphs = clipboard->copyAsFieldParagraphs(field);
    ASSERT_NE(paragraphs, nullptr);
    KrAutoValue<__KrString> pasted;
    ASSERT_TRUE(field->exportPlainTextOfParagraphs(paragraphs, 0, INT32_MAX, pasted.out()));
    EXPECT_EQ(KrTestText(pasted.get()), test.text);
    KrParagraphRingDelete(paragraphs);
  }
  // Richer forms win over plain text, in order.
  KrAutoValue<__KrString> rtf_name(KrTestString("Rich Text Format"));
  KrAutoValue<__KrData> rtf(Bytes("{\\rtf1\\ansi rtf\\par}"));
  // Item 0 still holds the image and "plain" from the last round. The RTF is added after the text
  // and wins all the same, so preference goes by form and not by position.
  ASSERT_TRUE(raw->getItem(0)->addRepresentation(rtf_name.get(), rtf.get()));
  EXPECT_EQ(styledAsText(), "rtf");
  ASSERT_TRUE(clipboard->clear());
  EXPECT_EQ(styledAsText(), "<none>");
  // With nothing to paste the answer is a null ring, which a caller must test before using it.
  EXPECT_EQ(clipboard->copyAsFieldParagraphs(field), nullptr);
  closeField(field);
}

TEST_F(ClipboardTest, AFieldsCopyReachesTheSystemClipboardInEveryForm) {
  // The pasteboard works with the global KrTheClipboard, so the fixture's own clipboard is given
  // up first.
  clipboard->release();
  clipboard = nullptr;
  KrPasteboardInstall();
  KrTheDispatcher = root;
  KrField *field = openField("alpha beta");
  field->setSelection(0, 5, true, false);
  KrExecContext context(nullptr, nullptr, nullptr);
  KrPasteboardExecCopySelection(context);
  // Checked with an assertion because the lines below call through the pointer at once.
  ASSERT_NE(KrTheClipboard, nullptr);
  EXPECT_TRUE(KrTheClipboard->hasStyledText() && KrTheClipboard->hasRawRTF() && KrTheClipboard->hasRawHTML());
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(KrTheClipboard->copyText(text.out()));
  EXPECT_EQ(KrTestText(text.get()), "alpha");
  // Text another program put there pastes into the field.
  ASSERT_TRUE(KrTheClipboard->clear());
  KrAutoValue<__KrString> other(KrTestString("gamma "));
  ASSERT_TRUE(KrTheClipboard->addText(other.get()));
  // An empty selection at position 0 is a caret, so the paste replaces nothing: "gamma " goes in
  // front of "alpha beta".
  field->setSelection(0, 0, true, false);
  KrPasteboardExecPaste(context);
  KrAutoValue<__KrString> now;
  ASSERT_TRUE(field->getTextOfRange(0, INT32_MAX, now.out()));
  EXPECT_EQ(KrTestText(now.get()), "gamma alpha beta");
  closeField(field);
  KrPasteboardRelease();
  KrTheSelectionClipboardHooks = KrTestNoClipboard();
  KrTheDispatcher = nullptr;
  // TearDown releases clipboard without a null test, so a new one is made here. The factory has
  // changed s_raw by then, and raw has to follow it.
  clipboard = KrClipboardCreateSystem();
  raw = s_raw;
}

}  // namespace
