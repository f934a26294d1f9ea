// The raw clipboard kept inside the program: one item whose representations
// are found by their exact type name and replaced by a caseless one, and
// the base bitmap forms that hand the data back unchanged.
#include "engine/exec/raw-clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "foundation/tests/foundation-fixture.h"

namespace {

// The helpers add and find work on item, so a test has to set it from createNewItem before calling
// either of them.
class RawClipboardTest : public KrFoundationTest {
 protected:
  // The caller takes over the new data and has to release it. The length comes from strlen, so the
  // terminator is not included and the bytes cannot contain a zero.
  static __KrData *data(const char *bytes) {
    __KrData *made = nullptr;
    EXPECT_TRUE(KrDataCreateWithBytes(reinterpret_cast<const uint8_t *>(bytes), uint32_t(strlen(bytes)), made));
    return made;
  }
  // Null reads as "(none)", which keeps it apart from data that is there but empty.
  static std::string bytes(__KrData *value) {
    if (value == nullptr) return "(none)";
    return std::string(reinterpret_cast<const char *>(KrDataGetBytePtr(value)), KrDataGetLength(value));
  }
  bool add(const char *type, const char *bytes) {
    KrAutoValue<__KrString> name(KrTestString(type));
    KrAutoValue<__KrData> value(data(bytes));
    return item->addRepresentation(name.get(), value.get());
  }
  std::string find(const char *type) {
    KrAutoValue<__KrString> name(KrTestString(type));
    KrRawClipboardRepresentation *found = item->findRepresentation(name.get());
    // Every lookup also checks that hasRepresentation and findRepresentation agree about the same
    // name.
    EXPECT_EQ(found != nullptr, item->hasRepresentation(name.get())) << type;
    return found != nullptr ? bytes(found->getData()) : "(none)";
  }

  // The test owns the clipboard, while item is only a pointer into it that the test never deletes.
  std::unique_ptr<KrRawClipboard> clipboard{KrRawClipboardCreatePrivate()};
  KrRawClipboardItem *item = nullptr;
};

TEST_F(RawClipboardTest, RepresentationsAreFoundByTheirExactName) {
  ASSERT_NE(clipboard, nullptr);
  EXPECT_FALSE(clipboard->hasContents());
  item = clipboard->createNewItem();
  ASSERT_NE(item, nullptr);
  // An item with nothing in it finds nothing, a null name neither.
  EXPECT_EQ(find("CF_UNICODETEXT"), "(none)");
  EXPECT_FALSE(item->hasRepresentation(nullptr));
  ASSERT_TRUE(add("CF_UNICODETEXT", "ab"));
  ASSERT_TRUE(add("PNG", "png bytes"));
  // A caseless match replaces the data and keeps the first name.
  ASSERT_TRUE(add("png", "other bytes"));
  // Three adds leave two representations, because "png" went into the place of "PNG".
  EXPECT_EQ(item->getRepresentationCount(), 2u);
  // Looking up is stricter than adding: "PNG" yields the bytes that were added under "png", yet
  // "png" itself finds nothing. "CF_UNICODE" shows that the beginning of a stored name is no match
  // either.
  const struct {
    const char *type;
    const char *found;
  } kCases[] = {{"PNG", "other bytes"}, {"png", "(none)"}, {"CF_UNICODETEXT", "ab"}, {"CF_UNICODE", "(none)"}, {"", "(none)"}};
  for (const auto &test : kCases) EXPECT_EQ(find(test.type), test.found) << test.type;
  // Positions count from 0, so with two representations 2 is the first one past the end and gives
  // null.
  EXPECT_EQ(item->getRepresentationAt(2), nullptr);
}

TEST_F(RawClipboardTest, OneItemAtATime) {
  item = clipboard->createNewItem();
  ASSERT_NE(item, nullptr);
  // While the first item exists a second one is refused with null. Only after clear, at the end of
  // this test, does createNewItem succeed again, and the old item pointer is not used from then
  // on.
  EXPECT_EQ(clipboard->createNewItem(), nullptr);
  EXPECT_EQ(clipboard->getItem(0), item);
  EXPECT_EQ(clipboard->getItem(1), nullptr);
  EXPECT_EQ(clipboard->getMaximumItemCount(), 1u);
  EXPECT_FALSE(clipboard->isOwned());
  EXPECT_FALSE(clipboard->isExternal());
  EXPECT_TRUE(clipboard->pushUpdates());
  EXPECT_TRUE(clipboard->pullUpdates());
  clipboard->clear();
  EXPECT_FALSE(clipboard->hasContents());
  EXPECT_EQ(clipboard->getItem(0), nullptr);
  EXPECT_NE(clipboard->createNewItem(), nullptr);
}

TEST_F(RawClipboardTest, TheBaseBitmapFormsAreTheDataUnchanged) {
  KrAutoValue<__KrData> file(data("BM file header and pixels"));
  KrAutoValue<__KrData> encoded(clipboard->encodeBmpForTransfer(file.get()));
  KrAutoValue<__KrData> decoded(clipboard->decodeTransferredBmp(file.get()));
  // Addresses are compared and not bytes, so a copy with equal contents would fail here.
  EXPECT_EQ(encoded.get(), file.get());
  EXPECT_EQ(decoded.get(), file.get());
  EXPECT_EQ(clipboard->encodeBmpForTransfer(nullptr), nullptr);
  EXPECT_EQ(clipboard->decodeTransferredBmp(nullptr), nullptr);
}

TEST_F(RawClipboardTest, TheBaseTransferFormsAreTheEnginesOwn) {
  KrAutoValue<__KrData> html(data("<p>x</p>"));
  KrAutoValue<__KrData> sent(clipboard->encodeHtmlForTransfer(html.get()));
  KrAutoValue<__KrData> received(clipboard->decodeTransferredHtml(html.get()));
  EXPECT_EQ(sent.get(), html.get());
  EXPECT_EQ(received.get(), html.get());
  KrAutoValue<__KrString> files(KrTestString("/a/b\n/c"));
  KrAutoValue<__KrData> list(clipboard->encodeFileListForTransfer(files.get()));
  // Unlike the HTML above, a file list changes its type on the way, from string to data and back.
  // It is therefore compared by contents: the paths stay separated by a newline, with nothing
  // added.
  EXPECT_EQ(bytes(list.get()), "/a/b\n/c");
  KrAutoValue<__KrString> back(clipboard->decodeTransferredFileList(list.get()));
  EXPECT_TRUE(KrStringIsEqualTo(back.get(), files.get(), kKrStringOptionCompareExact));
  EXPECT_EQ(clipboard->encodeFileListForTransfer(nullptr), nullptr);
  EXPECT_EQ(clipboard->getKnownTypeString(1), nullptr);
  EXPECT_TRUE(clipboard->flushData());
  item = clipboard->createNewItem();
  // With an item already present, asking for one to write to gives that same item and not a new
  // one.
  EXPECT_EQ(clipboard->getItemForWrite(0), item);
  EXPECT_TRUE(clipboard->pushItem(item));
  EXPECT_FALSE(clipboard->pushItem(nullptr));
}

}  // namespace
