// The Windows forms of clipboard file lists, HTML and bitmaps: the blocks
// written byte by byte, and the readers over foreign and hostile blocks.
#include "engine/exec/clipboard-transfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/images/image-bitmap.h"
#include "engine/runtime/system-interface.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// Native paths in engine form: backslashes become slashes.
class SlashSystem : public KrSystemInterface {
 public:
  // Rewrites each backslash of the native path to a slash and hands back a new string in r_path;
  // the native string is only read. This is why the file list tests below expect "C:/a.txt" where
  // the block holds "C:\a.txt".
  bool pathFromNative(__KrString *native, __KrString *&r_path) override {
    std::u16string path(KrStringGetCharPtr(native), KrStringGetLength(native));
    for (char16_t &unit : path)
      if (unit == u'\\') unit = u'/';
    return KrStringCreateWithChars(path.data(), uint32_t(path.size()), r_path);
  }
};

// The helpers turn byte strings into engine values and results back into byte strings. bytes() and
// text() release the value they are given, so a fresh result can be passed straight in but must
// not be used afterwards. Both turn null into "(none)", which keeps a refused input apart from an
// empty result.
class ClipboardTransferTest : public KrFoundationTest {
 protected:
  // The length is passed along, so zero bytes inside the block survive. The caller owns the value
  // and holds it in a KrAutoValue.
  static __KrData *data(const std::string &bytes) {
    __KrData *made = nullptr;
    EXPECT_TRUE(KrDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), made));
    return made;
  }
  static std::string bytes(__KrData *value) {
    if (value == nullptr) return "(none)";
    std::string text(reinterpret_cast<const char *>(KrDataGetBytePtr(value)), KrDataGetLength(value));
    KrValueRelease(value);
    return text;
  }
  // Keeps only the low byte of each unit, so it suits results that are expected to be ASCII.
  static std::string text(__KrString *value) {
    if (value == nullptr) return "(none)";
    std::string narrow;
    for (uint32_t index = 0; index < KrStringGetLength(value); ++index)
      narrow += char(KrStringGetCharPtr(value)[index]);
    KrValueRelease(value);
    return narrow;
  }
  // Follows each byte with a zero, which is little-endian UTF-16 for ASCII: "C:" becomes 43 00 3A
  // 00.
  static std::string wide(const std::string &narrow) {
    std::string units;
    for (char unit : narrow) units += std::string{unit, '\0'};
    return units;
  }
  // Lowest byte first, as Windows lays out its structures: 400 becomes 90 01 00 00.
  static std::string u32(uint32_t value) {
    return std::string{char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
  }
  std::string decodeFiles(const std::string &block) {
    KrAutoValue<__KrData> input(data(block));
    return text(KrClipboardDecodeFileList(input.get(), system));
  }
  SlashSystem system;
};

TEST_F(ClipboardTransferTest, FileListsAreWideDropFilesBlocks) {
  KrAutoValue<__KrString> list(KrTestString("C:\\a.txt\nD:\\b c\\d"));
  const std::string block = bytes(KrClipboardEncodeFileList(list.get()));
  // The five words are the offset of the list, which starts right behind these 20 bytes, a drop
  // point of two words, a flag for that point, and 1 for wide characters.
  const std::string header = u32(20) + u32(0) + u32(0) + u32(0) + u32(1);
  // The line break between two paths becomes one zero unit (2 bytes). After the last path comes
  // its own zero unit and then the one that ends the list, hence 4 bytes.
  EXPECT_EQ(block, header + wide("C:\\a.txt") + std::string(2, '\0') + wide("D:\\b c\\d") + std::string(4, '\0'));
  EXPECT_EQ(decodeFiles(block), "C:/a.txt\nD:/b c/d");
}

TEST_F(ClipboardTransferTest, FileListReaderChecksTheBlock) {
  // The last word is 0 here, so the list behind this header is read as single bytes.
  const std::string narrow = u32(20) + u32(0) + u32(0) + u32(0) + u32(0);
  const std::string wide_header = u32(20) + u32(0) + u32(0) + u32(0) + u32(1);
  // The offset 24 is the 20-byte header plus "pad!", so only "z" is read. Two zero units alone
  // make a valid empty list, which gives "" and not "(none)". In the last row three zero bytes
  // make one terminator and half a unit, so the list has no end and is refused.
  const struct {
    std::string block;
    const char *paths;
  } kCases[] = {
      // Byte lists, an offset past the header, empty parts skipped.
      {narrow + "C:\\x" + std::string(1, '\0') + "y" + std::string(2, '\0'), "C:/x\ny"},
      {u32(24) + u32(0) + u32(0) + u32(0) + u32(0) + "pad!" + "z" + std::string(2, '\0'), "z"},
      {wide_header + std::string(4, '\0'), ""},
      // Too short for its header, an offset beyond the data, no end.
      {std::string(19, '\0'), "(none)"},
      {u32(400) + u32(0) + u32(0) + u32(0) + u32(1) + std::string(8, '\0'), "(none)"},
      {wide_header + wide("C:\\never ends"), "(none)"},
      {wide_header + wide("C:\\x") + std::string(3, '\0'), "(none)"},
  };
  for (const auto &test : kCases) EXPECT_EQ(decodeFiles(test.block), test.paths);
}

TEST_F(ClipboardTransferTest, HtmlHeaderCountsBytesFromItsStart) {
  // The accented letter takes two bytes in UTF-8, so offsets counted in characters would come out
  // one short from there on.
  KrAutoValue<__KrData> html(data("<b>\xC3\xA9</b>"));
  const std::string form = bytes(KrClipboardEncodeHtml(html.get()));
  // The numbers are padded to ten digits, so the header stays 105 bytes long whatever they are.
  // The opening tags and comment take 33 bytes, putting the fragment at 138; its 9 bytes end at
  // 147, and the 33 bytes of closing text end at 180.
  const std::string expected = "Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:0000000180\r\n"
                               "StartFragment:0000000138\r\nEndFragment:0000000147\r\n"
                               "<html><body><!--StartFragment --><b>\xC3\xA9</b><!--EndFragment --></body></html>";
  EXPECT_EQ(form, expected);
  EXPECT_EQ(form.size(), 180u);
  EXPECT_EQ(form.substr(138, 9), "<b>\xC3\xA9</b>");
  KrAutoValue<__KrData> round(data(form));
  // Reading back gives all from StartHTML to EndHTML, with the wrapping tags and fragment
  // comments, not the fragment alone.
  EXPECT_EQ(bytes(KrClipboardDecodeHtml(round.get())), form.substr(105));
}

TEST_F(ClipboardTransferTest, HtmlReaderTakesTheDocumentItsHeaderBounds) {
  // In the first row the three header lines take 36 bytes and "xx<a>" 5 more, so 41 to 45 is
  // "yyyy"; names match in either case and a bare line feed ends a line. An end beyond the data is
  // cut to the data's length, and an end before the start gives nothing. Refused forms give empty
  // data, never null, or bytes() would say "(none)".
  const struct {
    std::string form;
    const char *html;
  } kCases[] = {
      {"Version:1.0\nstarthtml:41\nENDHTML:45\nxx<a>yyyy", "yyyy"},
      {"StartHTML:0000000037\r\nEndHTML:99999\r\n<p>x</p>", "<p>x</p>"},
      {"StartHTML:5\r\nEndHTML:2\r\nabc", ""},
      // No EndHTML, a value that is not a number, a header cut short.
      {"StartHTML:10\r\nStartFragment:12\r\n<p>", ""},
      {"StartHTML:10\r\nEndHTML:-5\r\n<p>", ""},
      {"StartHTML:10\r\nEndHTML:99999999999\r\n<p>", ""},
      {"StartHTML:0\r\nEndHTML:4", ""},
      {"<html>StartHTML:0\r\nEndHTML:4\r\n", ""},
      {"", ""},
  };
  for (const auto &test : kCases) {
    KrAutoValue<__KrData> form(data(test.form));
    EXPECT_EQ(bytes(KrClipboardDecodeHtml(form.get())), test.html) << test.form;
  }
}

TEST_F(ClipboardTransferTest, BitmapsGainAndLoseTheirFileHeader) {
  // A 1x1 24-bit BITMAPINFOHEADER bitmap, a 1x1 8-bit one with a two-entry
  // palette, a version-5 one; then headers that lie about their size.
  auto info = [&](uint32_t size, uint16_t bits, uint32_t compression, uint32_t used) {
    std::string header = u32(size) + u32(1) + u32(1) + std::string{1, 0, char(bits), 0} + u32(compression) +
                         u32(0) + u32(0) + u32(0) + u32(used) + u32(0);
    return header + std::string(size - 40, '\0');
  };
  // The offset is 14 for the file header plus all that precedes the pixels: 14 + 40 = 54, two
  // palette entries of 4 bytes make 62, three 4-byte masks make 66, and a 124-byte header makes
  // 138. A count of 0x40000000 entries times 4 is 2^32, which wraps to 0 in 32 bits. A count of 0
  // at 8 bits stands for a full palette of 256 entries, which that block lacks.
  const struct {
    std::string dib;
    int64_t offset;  // -1: no file
  } kCases[] = {
      {info(40, 24, 0, 0) + std::string(4, 'p'), 54},
      {info(40, 8, 0, 2) + std::string(8, 'c') + std::string(4, 'p'), 62},
      {info(40, 32, 3, 0) + std::string(12, 'm') + std::string(4, 'p'), 66},
      {info(124, 32, 0, 0) + std::string(4, 'p'), 138},
      {info(40, 8, 0, 0x40000000), -1},
      {info(40, 8, 0, 0), -1},
      {u32(41) + std::string(40, '\0'), -1},
      {std::string(3, '\0'), -1},
  };
  for (const auto &test : kCases) {
    KrAutoValue<__KrData> dib(data(test.dib));
    const std::string file = bytes(KrClipboardDecodeBmp(dib.get()));
    if (test.offset < 0) {
      EXPECT_EQ(file, "(none)");
      continue;
    }
    ASSERT_EQ(file.size(), test.dib.size() + 14);
    // The file header holds the size of the whole file, a reserved word and the offset of the
    // pixels.
    EXPECT_EQ(file.substr(0, 14), "BM" + u32(uint32_t(file.size())) + u32(0) + u32(uint32_t(test.offset)));
    EXPECT_EQ(file.substr(14), test.dib);
    KrAutoValue<__KrData> whole(data(file));
    EXPECT_EQ(bytes(KrClipboardEncodeBmp(whole.get())), test.dib);
  }
  // These are 13 bytes, one short of a file header. Encoding answers with empty data, where
  // decoding a bad bitmap gives null.
  KrAutoValue<__KrData> short_file(data("BM34567890123"));
  EXPECT_EQ(bytes(KrClipboardEncodeBmp(short_file.get())), "");
}

TEST_F(ClipboardTransferTest, VersionFiveBitmapRowsRunBottomUp) {
  uint32_t pixels[] = {0xFF112233, 0x80445566, 0x00778899, 0xFFAABBCC};
  const KrImageBitmap bitmap = {2, 2, 8, pixels, true, true};
  const std::string dib = bytes(KrClipboardMakeDibV5(bitmap));
  ASSERT_EQ(dib.size(), 124u + 16);
  // The first 40 bytes are the common header, with a positive height, which in this format means
  // that the bottom row comes first. The masks that follow put alpha in the top byte and blue in
  // the lowest, the order the source pixels already have.
  const std::string head = u32(124) + u32(2) + u32(2) + std::string{1, 0, 32, 0} + u32(0) + std::string(20, '\0') +
                           u32(0x00FF0000) + u32(0x0000FF00) + u32(0x000000FF) + u32(0xFF000000) + u32(0x57696E20);
  EXPECT_EQ(dib.substr(0, 60), head);
  EXPECT_EQ(dib.substr(60, 64), std::string(64, '\0'));
  // The second source row comes first, while pixels within a row keep their order. The pixel with
  // zero alpha keeps its colour bits.
  EXPECT_EQ(dib.substr(124), u32(0x00778899) + u32(0xFFAABBCC) + u32(0xFF112233) + u32(0x80445566));
}

}  // namespace
