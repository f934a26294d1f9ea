// The Windows raw clipboards through Wine's real OLE clipboard: contents
// written here read back through OleGetClipboard and, as another program
// would, through the plain clipboard; the data object's and enumerator's
// answers; and contents that came from outside, which cannot be written.
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "engine/exec/clipboard-transfer.h"
#include "engine/exec/raw-clipboard-win32.h"
#include "engine/exec/tests/system-win32-fixture.h"

namespace {

// A 2x2 RGBA PNG made by python's zlib and struct: red and half-transparent
// blue over green and transparent white.
const uint8_t kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02,
    0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x14, 0x49, 0x44, 0x41,
    0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x20, 0xea, 0x3f, 0x10, 0x30, 0x00, 0x00, 0x43, 0xd3, 0x08,
    0x79, 0xf2, 0xd6, 0x88, 0x4d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The length is passed explicitly, so zero bytes inside the data survive and UTF-16 text compares
// whole. Null data becomes "(none)", which keeps it apart from data that is merely empty.
std::string Bytes(__KrData *data) {
  if (data == nullptr) return "(none)";
  return std::string(reinterpret_cast<const char *>(KrDataGetBytePtr(data)), KrDataGetLength(data));
}

// Each 16-bit unit is cut to one char, which is exact for the ASCII names and paths compared here;
// a higher unit would lose its upper byte.
std::string Text(__KrString *string) {
  if (string == nullptr) return "(none)";
  std::string narrow;
  for (uint32_t index = 0; index < KrStringGetLength(string); ++index) narrow += char(KrStringGetCharPtr(string)[index]);
  return narrow;
}

// A plain block of the clipboard, as another program reads it.
std::string PlainClipboardData(UINT format) {
  if (!OpenClipboard(nullptr)) return "(not opened)";
  std::string bytes = "(none)";
  // The handle stays the clipboard's property, so the bytes are copied out before CloseClipboard
  // and the block is not freed here. GlobalSize may report more than was asked for at allocation,
  // so a caller may find extra bytes after the data.
  if (HANDLE block = GetClipboardData(format)) {
    const void *locked = GlobalLock(block);
    bytes.assign(static_cast<const char *>(locked), GlobalSize(block));
    GlobalUnlock(block);
  }
  CloseClipboard();
  return bytes;
}

// A stream that answers a size of its own choosing in Stat and reads the
// bytes it holds, as a careless or hostile program's stream may.
class ClaimingStream final : public KrWin32Counted<IStream> {
 public:
  // The two arguments need not agree: bytes feeds Read and claimed feeds Stat. Stream("short",
  // 4096) holds 5 bytes but announces 4096.
  ClaimingStream(const std::string &bytes, uint64_t claimed) : m_bytes(bytes), m_claimed(claimed) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **r_object) override {
    *r_object = nullptr;
    return E_NOINTERFACE;
  }
  // Hands out the smaller of count and what is left, and says S_FALSE when that falls short. Asked
  // for 4096 bytes of "short", it copies 5, reports 5 and returns S_FALSE; a further call reports
  // 0.
  HRESULT STDMETHODCALLTYPE Read(void *buffer, ULONG count, ULONG *r_read) override {
    const size_t left = m_bytes.size() - m_at;
    const ULONG read = count < left ? count : ULONG(left);
    memcpy(buffer, m_bytes.data() + m_at, read);
    m_at += read;
    *r_read = read;
    return read == count ? S_OK : S_FALSE;
  }
  // Only the type and size are filled in. The name pointer stays null whatever flag is passed, so
  // the caller has no string to free.
  HRESULT STDMETHODCALLTYPE Stat(STATSTG *r_stat, DWORD) override {
    *r_stat = STATSTG{};
    r_stat->type = STGTY_STREAM;
    r_stat->cbSize.QuadPart = m_claimed;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Write(const void *, ULONG, ULONG *) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER *) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream *, ULARGE_INTEGER, ULARGE_INTEGER *, ULARGE_INTEGER *) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IStream **) override { return E_NOTIMPL; }

 private:
  ~ClaimingStream() override = default;
  std::string m_bytes;
  uint64_t m_claimed;
  // Index of the next unread byte. Read advances it by at most what is left, so it cannot pass the
  // end and the subtraction there cannot wrap.
  size_t m_at = 0;
};

// Another program's data object: one format, served by a medium maker, or
// none listed at all.
class ForeignDataObject final : public IDataObject {
 public:
  // The descriptor offers global memory and a stream together, so a reader has to look at the
  // medium it gets to know which one came. The maker runs again for every GetData call and must
  // build a fresh medium each time.
  ForeignDataObject(UINT format, std::function<HRESULT(STGMEDIUM &)> serve, bool listed = true)
      : m_format(FORMATETC{CLIPFORMAT(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL | TYMED_ISTREAM}),
        m_serve(std::move(serve)), m_listed(listed) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **r_object) override {
    *r_object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
  // Counts down without deleting, because the tests keep these objects on the stack. The count
  // exists to be read back through references().
  ULONG STDMETHODCALLTYPE Release() override { return --m_references; }
  // The medium is zeroed first, so a maker that fails or fills in nothing leaves TYMED_NULL
  // behind. The requested descriptor is ignored.
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC *, STGMEDIUM *r_medium) override {
    *r_medium = STGMEDIUM{};
    return m_serve(*r_medium);
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC *) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC *, FORMATETC *) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
  // The null written first holds for the refusing branch too. An unlisted object answers E_NOTIMPL
  // here although its GetData would still serve.
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC **r_enumerator) override {
    *r_enumerator = nullptr;
    return m_listed ? SHCreateStdEnumFmtEtc(1, &m_format, r_enumerator) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA **) override { return E_NOTIMPL; }
  ULONG references() const { return m_references; }

 private:
  // Starts at one for the test itself, so a count of one at the end means that every borrowed
  // reference has come back.
  ULONG m_references = 1;
  FORMATETC m_format;
  std::function<HRESULT(STGMEDIUM &)> m_serve;
  bool m_listed;
};

// The lambda holds its own copy of the bytes, so it can be run more than once and after the
// argument is gone. Each run allocates a new block; with no pUnkForRelease set, the block belongs
// to whoever receives the medium.
std::function<HRESULT(STGMEDIUM &)> Global(const std::string &bytes) {
  return [bytes](STGMEDIUM &medium) {
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    memcpy(GlobalLock(medium.hGlobal), bytes.data(), bytes.size());
    GlobalUnlock(medium.hGlobal);
    return S_OK;
  };
}

// Every run makes a new stream positioned at its start, and the reference goes with the medium to
// its receiver.
std::function<HRESULT(STGMEDIUM &)> Stream(const std::string &bytes, uint64_t claimed) {
  return [bytes, claimed](STGMEDIUM &medium) {
    medium.tymed = TYMED_ISTREAM;
    medium.pstm = new ClaimingStream(bytes, claimed);
    return S_OK;
  };
}

// Asks Windows directly rather than through the engine's lookup, which gives the tests an
// independent id to compare with. The cast works because wchar_t is 16 bits wide on Windows.
UINT Registered(const char16_t *name) { return RegisterClipboardFormatW(reinterpret_cast<LPCWSTR>(name)); }

// An index of -1 stands for the whole content, the usual request; the error cases pass 0 to have
// it refused.
FORMATETC Descriptor(UINT format, DWORD media = TYMED_HGLOBAL, LONG index = -1) {
  return FORMATETC{CLIPFORMAT(format), nullptr, DVASPECT_CONTENT, index, media};
}

class RawClipboardWin32Test : public KrWin32SystemTest {
 protected:
  void SetUp() override {
    KrWin32SystemTest::SetUp();
    // OleInitialize answers S_FALSE when the thread is already initialized, which is a success
    // too, hence SUCCEEDED and not a comparison with S_OK.
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  }
  void TearDown() override {
    // The order undoes SetUp: the clipboard object goes while OLE still runs, then the system
    // clipboard lets go of any data object left on it, and only then is OLE shut down. Contents
    // left there would otherwise reach the next test.
    clipboard.reset();
    OleSetClipboard(nullptr);
    OleUninitialize();
    KrWin32SystemTest::TearDown();
  }
  // The caller owns the returned reference and wraps it in a KrAutoValue. If creation fails, the
  // expectation is recorded and null comes back.
  static __KrData *data(const std::string &bytes) {
    __KrData *made = nullptr;
    EXPECT_TRUE(KrDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), made));
    return made;
  }
  // Both wrappers give up this helper's references on return, so a test can pass temporaries
  // without cleaning up. The result is addRepresentation's own, which the tests also use to see a
  // refusal.
  static bool add(KrRawClipboardItem *item, const char *type, const std::string &bytes) {
    KrAutoValue<__KrString> name(KrTestString(type));
    KrAutoValue<__KrData> value(data(bytes));
    return item->addRepresentation(name.get(), value.get());
  }
  // A missing representation and one whose data is null both read as "(none)"; a test that must
  // tell them apart has to look at the representation itself.
  static std::string find(KrRawClipboardItem *item, const char *type) {
    KrAutoValue<__KrString> name(KrTestString(type));
    KrRawClipboardRepresentation *found = item->findRepresentation(name.get());
    return found != nullptr ? Bytes(found->getData()) : "(none)";
  }
  static uint32_t format(const char *name) {
    KrAutoValue<__KrString> string(KrTestString(name));
    return KrWin32ClipboardFormatFromName(string.get());
  }

  // Built with the fixture, hence before SetUp and before OleInitialize. It is held by pointer so
  // that TearDown can destroy it ahead of OleUninitialize, which a plain member would outlive.
  std::unique_ptr<KrWin32SystemClipboard> clipboard = std::make_unique<KrWin32SystemClipboard>();
};

TEST_F(RawClipboardWin32Test, FormatNamesAndIds) {
  // The lower-case "cf_text" shows that standard names are found whatever their case.
  const struct {
    const char *name;
    uint32_t id;
  } kStandard[] = {{"CF_UNICODETEXT", CF_UNICODETEXT}, {"cf_text", CF_TEXT},    {"CF_HDROP", CF_HDROP},
                   {"CF_DIBV5", CF_DIBV5},             {"CF_LOCALE", CF_LOCALE}, {"CF_WAVE", CF_WAVE}};
  for (const auto &test : kStandard) EXPECT_EQ(format(test.name), test.id) << test.name;
  // Empty and null names both give 0, which is no valid clipboard format and so can stand for
  // "none".
  EXPECT_EQ(format(""), 0u);
  EXPECT_EQ(KrWin32ClipboardFormatFromName(nullptr), 0u);
  // Registered names keep one id, the system's own.
  const uint32_t rtf = format("Rich Text Format");
  EXPECT_EQ(rtf, Registered(u"Rich Text Format"));
  EXPECT_EQ(format("rich text format"), rtf);
  EXPECT_EQ(format("Kr Private Test Format"), Registered(u"Kr Private Test Format"));
  // Registered formats start at 0xC000, so 0xBFFF lies just below them and has no name. It falls
  // back to its decimal number, 49151.
  const struct {
    uint32_t id;
    const char *name;
  } kNames[] = {{CF_UNICODETEXT, "CF_UNICODETEXT"}, {CF_BITMAP, "CF_BITMAP"}, {rtf, "Rich Text Format"},
                {format("Kr Private Test Format"), "Kr Private Test Format"}, {0xBFFF, "49151"}};
  for (const auto &test : kNames) {
    KrAutoValue<__KrString> name(KrWin32ClipboardFormatToName(test.id));
    EXPECT_EQ(Text(name.get()), test.name);
  }
  // Zero gets null rather than the text "0", unlike other ids without a name.
  EXPECT_EQ(KrWin32ClipboardFormatToName(0), nullptr);
  // These numbers are not Windows format ids: 1 gives CF_UNICODETEXT here, while Windows' own 1 is
  // CF_TEXT. The last four rows are numbers without a name, for which null comes back.
  const struct {
    uint32_t type;
    const char *name;
  } kKnown[] = {{1, "CF_UNICODETEXT"}, {4, "CF_TEXT"}, {6, "HTML Format"}, {18, "CF_HDROP"},
                {0, "(none)"},         {2, "(none)"}, {17, "(none)"},      {21, "(none)"}};
  for (const auto &test : kKnown) {
    KrAutoValue<__KrString> name(clipboard->getKnownTypeString(test.type));
    EXPECT_EQ(Text(name.get()), test.name) << test.type;
  }
}

TEST_F(RawClipboardWin32Test, TextReachesOtherPrograms) {
  KrRawClipboardItem *item = clipboard->createNewItem();
  ASSERT_NE(item, nullptr);
  // Creating the item is enough to own the clipboard; nothing has been pushed yet.
  EXPECT_TRUE(clipboard->isOwned());
  // The length is given because the bytes hold zeros. These four are "ab" in little-endian UTF-16
  // without a terminator, which is added only when the text is handed out.
  ASSERT_TRUE(add(item, "CF_UNICODETEXT", std::string("a\0b\0", 4)));
  ASSERT_TRUE(add(item, "CF_TEXT", "ab"));
  // The name differs from the one before only in case, so it replaces that value instead of adding
  // an entry. This is why "abc" is found below and the count is 3: the two texts and a CF_LOCALE
  // that the test never added.
  ASSERT_TRUE(add(item, "cf_text", "abc"));
  ASSERT_TRUE(clipboard->pushUpdates());
  EXPECT_EQ(item->getRepresentationCount(), 3u);
  // The locale is a little-endian 32-bit 0x0409, US English.
  EXPECT_EQ(find(item, "CF_LOCALE"), std::string("\x09\x04\0\0", 4));
  EXPECT_EQ(find(item, "CF_TEXT"), "abc");

  // Through OLE, in this program: the text with its terminator.
  IDataObject *pasted = nullptr;
  ASSERT_EQ(OleGetClipboard(&pasted), S_OK);
  FORMATETC unicode = Descriptor(CF_UNICODETEXT);
  STGMEDIUM medium = {};
  ASSERT_EQ(pasted->GetData(&unicode, &medium), S_OK);
  ASSERT_EQ(medium.tymed, DWORD(TYMED_HGLOBAL));
  // Four stored bytes plus a two-byte terminator. The string built from the locked pointer below
  // relies on that terminator to end.
  EXPECT_EQ(GlobalSize(medium.hGlobal), 6u);
  EXPECT_EQ(std::u16string(static_cast<const char16_t *>(GlobalLock(medium.hGlobal))), u"ab");
  GlobalUnlock(medium.hGlobal);
  ReleaseStgMedium(&medium);
  pasted->Release();

  // Flushed, the contents outlive the data object and are no longer ours.
  ASSERT_TRUE(clipboard->flushData());
  EXPECT_FALSE(clipboard->isOwned());
  EXPECT_EQ(PlainClipboardData(CF_UNICODETEXT), std::string("a\0b\0\0\0", 6));
  // Only the first four bytes are compared, since the block may be larger than the text and its
  // terminator.
  EXPECT_EQ(PlainClipboardData(CF_TEXT).substr(0, 4), std::string("abc\0", 4));
  EXPECT_EQ(PlainClipboardData(CF_LOCALE), std::string("\x09\x04\0\0", 4));
}

TEST_F(RawClipboardWin32Test, ForeignContentsAreReadAndNeverWritten) {
  // Another program's text, put on the plain clipboard.
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  // Six bytes are three units: a, b and the terminator that the literal carries.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 6);
  memcpy(GlobalLock(block), u"ab", 6);
  GlobalUnlock(block);
  // Once this succeeds the system owns the block, so the test must not free it.
  ASSERT_NE(SetClipboardData(CF_UNICODETEXT, block), nullptr);
  CloseClipboard();

  ASSERT_TRUE(clipboard->pullUpdates());
  EXPECT_TRUE(clipboard->isExternal());
  KrRawClipboardItem *item = clipboard->getItem(0);
  ASSERT_NE(item, nullptr);
  // At least one and not exactly one, because Windows offers further text formats of its own
  // making beside CF_UNICODETEXT.
  ASSERT_GE(item->getRepresentationCount(), 1u);
  // Reading strips the terminator: six bytes went onto the clipboard, four come back.
  EXPECT_EQ(find(item, "CF_UNICODETEXT"), std::string("a\0b\0", 4));
  // While the contents are external, both ways of writing are refused: adding to the item that was
  // read, and making a new one.
  EXPECT_FALSE(add(item, "CF_UNICODETEXT", "xy"));
  EXPECT_EQ(clipboard->createNewItem(), nullptr);
  // The first write of the program clears them.
  clipboard->clear();
  EXPECT_FALSE(clipboard->isExternal());
  item = clipboard->createNewItem();
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(add(item, "CF_UNICODETEXT", std::string("x\0", 2)));
  ASSERT_TRUE(clipboard->pushUpdates());
  // Pulling while the contents are the program's own succeeds without rebuilding anything, so the
  // item pointer stays valid.
  EXPECT_TRUE(clipboard->pullUpdates());
  EXPECT_EQ(clipboard->getItem(0), item);
}

TEST_F(RawClipboardWin32Test, HtmlAndFileListsInTheirWindowsForms) {
  KrRawClipboardItem *item = clipboard->createNewItem();
  ASSERT_NE(item, nullptr);
  KrAutoValue<__KrData> html(data("<p>caf\xC3\xA9</p>"));
  KrAutoValue<__KrData> html_form(clipboard->encodeHtmlForTransfer(html.get()));
  ASSERT_TRUE(item->addRepresentation(KrAutoValue<__KrString>(KrTestString("HTML Format")).get(), html_form.get()));
  KrAutoValue<__KrString> files(KrTestString("C:\\windows\\win.ini\nC:\\windows\\system32"));
  KrAutoValue<__KrData> drop(clipboard->encodeFileListForTransfer(files.get()));
  ASSERT_TRUE(item->addRepresentation(KrAutoValue<__KrString>(KrTestString("CF_HDROP")).get(), drop.get()));
  // Adding the file list brought this entry along. The value is a little-endian 32-bit 1,
  // DROPEFFECT_COPY, which tells the receiver to copy the files and not move them.
  EXPECT_EQ(find(item, "Preferred DropEffect"), std::string("\1\0\0\0", 4));
  ASSERT_TRUE(clipboard->pushUpdates());
  ASSERT_TRUE(clipboard->flushData());

  const std::string plain_html = PlainClipboardData(Registered(u"HTML Format"));
  EXPECT_EQ(plain_html, Bytes(html_form.get()));
  // The offsets count bytes from the start of the block. The header lines take 13 + 22 + 20 + 26 +
  // 24 = 105 bytes, so the document starts at 105. Another 33 bytes of opening tags and start
  // marker put the fragment at 138, its 12 bytes end at 150, and 33 closing bytes end the document
  // at 183.
  EXPECT_EQ(plain_html.substr(0, 105), "Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:0000000183\r\n"
                                       "StartFragment:0000000138\r\nEndFragment:0000000150\r\n");
  // The accented letter takes two bytes in UTF-8, so the fragment is 12 bytes long though it has
  // 11 characters.
  EXPECT_EQ(plain_html.substr(138, 150 - 138), "<p>caf\xC3\xA9</p>");

  ASSERT_TRUE(OpenClipboard(nullptr));
  // The handle belongs to the clipboard, so the clipboard stays open until the last path has been
  // read from it.
  HDROP hdrop = static_cast<HDROP>(GetClipboardData(CF_HDROP));
  ASSERT_NE(hdrop, nullptr);
  // The index 0xFFFFFFFF asks for the number of files instead of a path.
  EXPECT_EQ(DragQueryFileW(hdrop, 0xFFFFFFFF, nullptr, 0), 2u);
  const std::u16string kPaths[] = {u"C:\\windows\\win.ini", u"C:\\windows\\system32"};
  for (UINT index = 0; index < 2; ++index) {
    char16_t path[MAX_PATH] = {};
    // The call returns the length without the terminator, so it equals the size of the expected
    // string.
    EXPECT_EQ(DragQueryFileW(hdrop, index, reinterpret_cast<LPWSTR>(path), MAX_PATH), kPaths[index].size());
    EXPECT_TRUE(path == kPaths[index]);
  }
  CloseClipboard();

  // Read back as pasted from outside: the engine's paths and the document.
  ASSERT_TRUE(clipboard->pullUpdates());
  // The flush gave up ownership, so the pull reads the contents as external ones. The item has to
  // be fetched again; the pointer from before the flush is not used any more.
  item = clipboard->getItem(0);
  ASSERT_NE(item, nullptr);
  KrAutoValue<__KrData> pasted_drop(data(find(item, "CF_HDROP")));
  KrAutoValue<__KrString> paths(clipboard->decodeTransferredFileList(pasted_drop.get()));
  // The round trip is not an identity: backslashes went in, the engine's forward slashes come out.
  EXPECT_EQ(Text(paths.get()), "C:/windows/win.ini\nC:/windows/system32");
  KrAutoValue<__KrData> pasted_html(data(find(item, "HTML Format")));
  KrAutoValue<__KrData> document(clipboard->decodeTransferredHtml(pasted_html.get()));
  // Decoding drops the 105-byte header and keeps the 78 bytes from StartHTML to EndHTML, markers
  // included.
  EXPECT_EQ(Bytes(document.get()), "<html><body><!--StartFragment --><p>caf\xC3\xA9</p><!--EndFragment --></body></html>");
}

TEST_F(RawClipboardWin32Test, CompressedImagesGainABitmap) {
  KrWin32PrivateClipboard board;
  KrRawClipboardItem *item = board.createNewItem();
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(add(item, "PNG", std::string(reinterpret_cast<const char *>(kPng), sizeof kPng)));
  // The test added only the PNG; the item made this bitmap from it.
  const std::string dib = find(item, "CF_DIBV5");
  // A BITMAPV5HEADER is 124 bytes, and 2 x 2 pixels of four bytes make 16.
  ASSERT_EQ(dib.size(), 124u + 16);
  // Three little-endian 32-bit fields: the header size 0x7c, or 124, then width 2 and height 2. A
  // positive height means that the rows are stored bottom-up.
  EXPECT_EQ(dib.substr(0, 12), std::string("\x7c\0\0\0\2\0\0\0\2\0\0\0", 12));
  // The bottom row first: opaque green, then the top row's opaque red.
  EXPECT_EQ(dib.substr(124, 4), std::string("\0\xff\0\xff", 4));
  // A row is 2 x 4 = 8 bytes, so the top row starts at 124 + 8 = 132. Pixels are stored as blue,
  // green, red, alpha, which makes 00 00 ff ff an opaque red.
  EXPECT_EQ(dib.substr(132, 4), std::string("\0\0\xff\xff", 4));
  // Windows reads it as a bitmap of its own.
  KrAutoValue<__KrData> file(board.decodeTransferredBmp(KrAutoValue<__KrData>(data(dib)).get()));
  ASSERT_NE(file.get(), nullptr);
  // Bytes 10 to 13 of a BMP file give the offset of its pixels: the 14-byte file header plus the
  // 124-byte info header is 138, or 0x8a.
  EXPECT_EQ(Bytes(file.get()).substr(10, 4), std::string("\x8a\0\0\0", 4));

  KrWin32PrivateClipboard other;
  item = other.createNewItem();
  // False here does not mean that nothing was stored. The bytes cannot be turned into a bitmap,
  // yet the GIF entry stays and only CF_DIBV5 is absent.
  EXPECT_FALSE(add(item, "GIF", "not a gif"));
  EXPECT_EQ(find(item, "GIF"), "not a gif");
  EXPECT_EQ(find(item, "CF_DIBV5"), "(none)");
  // A private clipboard does not count as owned even with an item in it, unlike the system one.
  // Pushing and pulling still succeed and leave the item alone.
  EXPECT_FALSE(other.isOwned());
  EXPECT_TRUE(other.pushUpdates());
  EXPECT_TRUE(other.pullUpdates());
  EXPECT_EQ(other.getItem(0), item);
}

TEST_F(RawClipboardWin32Test, ForeignMediaAreReadWithCare) {
  const std::string kText("a\0b\0", 4);
  // The last column is what the item should hold for the served medium, with "(none)" for null
  // data. A terminator is cut from text only: "ab" with two zeros becomes "ab", while the CF_DIB
  // block keeps its zero. A one-byte block is too short for a UTF-16 unit and stays as it is.
  const struct {
    UINT format;
    std::function<HRESULT(STGMEDIUM &)> serve;
    std::string data;
  } kCases[] = {
      {CF_UNICODETEXT, Global(kText + std::string(2, '\0')), kText},
      // Text ends at its first terminator, whatever the rest of the block
      // holds; short data stays.
      {CF_UNICODETEXT, Global(std::string("a\0\0\0b\0", 6)), std::string("a\0", 2)},
      {CF_UNICODETEXT, Global(std::string("a\0\0\0\x8E\x95", 6)), std::string("a\0", 2)},
      {CF_UNICODETEXT, Global(std::string(1, '\0')), std::string(1, '\0')},
      {CF_TEXT, Global(std::string("ab\0\0", 4)), "ab"},
      {CF_DIB, Global(std::string("dib\0", 4)), std::string("dib\0", 4)},
      {CF_DIB, Stream("streamed", 8), "streamed"},
      // A stream shorter than it says, or claiming more than 4 GiB.
      {CF_DIB, Stream("short", 4096), "(none)"},
      {CF_DIB, Stream("huge", uint64_t(1) << 33), "(none)"},
      {CF_DIB, [](STGMEDIUM &medium) { medium.tymed = TYMED_NULL; return S_OK; }, "(none)"},
      {CF_DIB, [](STGMEDIUM &) { return DV_E_FORMATETC; }, "(none)"},
  };
  for (const auto &test : kCases) {
    // Declared before the board, so the board is destroyed first and the object is still there for
    // any reference it has to release, even when an ASSERT leaves the loop early.
    ForeignDataObject foreign(test.format, test.serve);
    KrWin32PrivateClipboard board;
    board.setExternalDataObject(&foreign);
    ASSERT_TRUE(board.isExternal());
    KrRawClipboardItem *item = board.getItem(0);
    ASSERT_NE(item, nullptr);
    // The format is listed even in the cases whose data cannot be read; such a failure shows up
    // only as null data in the next check.
    ASSERT_EQ(item->getRepresentationCount(), 1u);
    EXPECT_EQ(Bytes(item->getRepresentationAt(0)->getData()), test.data) << test.data;
    // The same object again changes nothing; none forgets it.
    board.setExternalDataObject(&foreign);
    EXPECT_EQ(board.getItem(0), item);
    board.setExternalDataObject(nullptr);
    EXPECT_FALSE(board.hasContents());
    // Back to the test's own single reference, so the board has returned everything it took,
    // including for the object that was set twice.
    EXPECT_EQ(foreign.references(), 1u);
  }

  // Contents that cannot be listed empty the clipboard; the item asked
  // stays usable and answers nothing.
  ForeignDataObject unlisted(CF_TEXT, Global("x"), false);
  KrWin32PrivateClipboard board;
  board.setExternalDataObject(&unlisted);
  KrRawClipboardItem *item = board.getItem(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->getRepresentationCount(), 0u);
  EXPECT_FALSE(board.hasContents());
  EXPECT_FALSE(board.isExternal());
  EXPECT_EQ(item->getRepresentationAt(0), nullptr);
  // The item goes on refusing writes although the clipboard no longer counts as external.
  EXPECT_FALSE(add(item, "CF_TEXT", "y"));
}

class DataObjectWin32Test : public RawClipboardWin32Test {
 protected:
  void SetUp() override {
    RawClipboardWin32Test::SetUp();
    // The fixture owns the reference it gets here and gives it back in TearDown.
    object = KrWin32DataObject::create();
    ASSERT_NE(object, nullptr);
    for (const char *name : {"CF_UNICODETEXT", "HTML Format", "Kr Enumerated Later"}) {
      KrAutoValue<__KrString> type(KrTestString(name));
      // Only CF_UNICODETEXT starts with a C, so it alone gets UTF-16 text; the other two hold
      // their own names as data, which makes a mix-up between them visible.
      KrAutoValue<__KrData> bytes(data(name[0] == 'C' ? std::string("a\0b\0", 4) : std::string(name)));
      ASSERT_TRUE(object->setRepresentation(type.get(), bytes.get()));
    }
  }
  void TearDown() override {
    // A result of 0 means that each reference a test took on the object has been returned; one
    // left over fails here. It runs before the base class shuts OLE down.
    EXPECT_EQ(object->Release(), 0u);
    RawClipboardWin32Test::TearDown();
  }
  KrWin32DataObject *object = nullptr;
};

TEST_F(DataObjectWin32Test, GetDataServesGlobalMemory) {
  const struct {
    const char *name;
    // The Unicode text gains a two-byte terminator, while registered formats are served byte for
    // byte. Both sizes have to match exactly.
    std::string block;
  } kCases[] = {{"CF_UNICODETEXT", std::string("a\0b\0\0\0", 6)}, {"HTML Format", "HTML Format"}};
  for (const auto &test : kCases) {
    // The request allows a stream as well, and global memory is still what comes back.
    FORMATETC descriptor = Descriptor(format(test.name), TYMED_HGLOBAL | TYMED_ISTREAM);
    STGMEDIUM medium = {};
    ASSERT_EQ(object->GetData(&descriptor, &medium), S_OK) << test.name;
    EXPECT_EQ(medium.tymed, DWORD(TYMED_HGLOBAL));
    // With no release object the block belongs to the receiver, so ReleaseStgMedium below frees
    // it.
    EXPECT_EQ(medium.pUnkForRelease, nullptr);
    EXPECT_EQ(std::string(static_cast<const char *>(GlobalLock(medium.hGlobal)), GlobalSize(medium.hGlobal)), test.block);
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    EXPECT_EQ(object->QueryGetData(&descriptor), S_OK);
  }
  // The rows break a good request in different ways: a medium other than global memory, an index
  // other than -1, a format that was not set, and format 0. CF_TEXT is refused although Unicode
  // text is there, so the object does no conversion.
  const struct {
    FORMATETC descriptor;
    HRESULT answer;
  } kErrors[] = {{Descriptor(CF_UNICODETEXT, TYMED_ISTREAM), DV_E_TYMED},
                 {Descriptor(CF_UNICODETEXT, TYMED_HGLOBAL, 0), DV_E_LINDEX},
                 {Descriptor(CF_TEXT), DV_E_FORMATETC},
                 {Descriptor(0), DV_E_FORMATETC}};
  // Copied by value because the calls take a pointer to a non-const descriptor and the table is
  // const.
  for (auto test : kErrors) {
    STGMEDIUM medium = {};
    EXPECT_EQ(object->GetData(&test.descriptor, &medium), test.answer);
    EXPECT_EQ(object->QueryGetData(&test.descriptor), test.answer);
  }
  STGMEDIUM medium = {};
  EXPECT_EQ(object->QueryGetData(nullptr), E_INVALIDARG);
  FORMATETC unicode = Descriptor(CF_UNICODETEXT);
  EXPECT_EQ(object->GetDataHere(&unicode, &medium), DV_E_TYMED);
  EXPECT_EQ(object->SetData(&unicode, &medium, FALSE), E_NOTIMPL);
  FORMATETC canonical = {};
  // Any non-null pointer does, since the point is that the canonical answer replaces it with null
  // and keeps the format.
  unicode.ptd = reinterpret_cast<DVTARGETDEVICE *>(&canonical);
  EXPECT_EQ(object->GetCanonicalFormatEtc(&unicode, &canonical), DATA_S_SAMEFORMATETC);
  EXPECT_EQ(canonical.ptd, nullptr);
  EXPECT_EQ(canonical.cfFormat, CF_UNICODETEXT);
  DWORD connection = 0;
  EXPECT_EQ(object->DAdvise(&unicode, 0, nullptr, &connection), OLE_E_ADVISENOTSUPPORTED);
  EXPECT_EQ(object->DUnadvise(0), OLE_E_ADVISENOTSUPPORTED);
  // Starts non-null so that the null check proves the method wrote to it. The stream and
  // enumerator pointers in these tests start the same way.
  IEnumSTATDATA *advises = reinterpret_cast<IEnumSTATDATA *>(1);
  EXPECT_EQ(object->EnumDAdvise(&advises), OLE_E_ADVISENOTSUPPORTED);
  EXPECT_EQ(advises, nullptr);
  IUnknown *unknown = nullptr;
  ASSERT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&unknown)), S_OK);
  // Pairs with the reference from QueryInterface; without it the count in TearDown would not reach
  // 0.
  unknown->Release();
  void *stream = reinterpret_cast<void *>(1);
  EXPECT_EQ(object->QueryInterface(IID_IStream, &stream), E_NOINTERFACE);
  EXPECT_EQ(stream, nullptr);
}

TEST_F(DataObjectWin32Test, EnumeratorNextSkipResetClone) {
  IEnumFORMATETC *formats = reinterpret_cast<IEnumFORMATETC *>(1);
  EXPECT_EQ(object->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);
  EXPECT_EQ(formats, nullptr);
  ASSERT_EQ(object->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
  // One at a time: three answers, then the end.
  FORMATETC got[5] = {};
  ULONG fetched = 0;
  uint32_t ids[3] = {};
  for (uint32_t &id : ids) {
    // COM allows a null count pointer only when a single element is asked for.
    ASSERT_EQ(formats->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0].dwAspect, DWORD(DVASPECT_CONTENT));
    EXPECT_EQ(got[0].lindex, -1);
    EXPECT_EQ(got[0].tymed, DWORD(TYMED_HGLOBAL));
    EXPECT_EQ(got[0].ptd, nullptr);
    id = got[0].cfFormat;
  }
  EXPECT_EQ(formats->Next(1, got, &fetched), S_FALSE);
  EXPECT_EQ(ids[0], CF_UNICODETEXT);
  EXPECT_EQ(ids[1], format("HTML Format"));
  // The name registered while enumerating keeps its id for GetData.
  FORMATETC later = Descriptor(ids[2]);
  EXPECT_EQ(object->QueryGetData(&later), S_OK);

  ASSERT_EQ(formats->Reset(), S_OK);
  // Two elements with a null count pointer are refused. Neither this call nor the empty request
  // after it moves the position, or the counts below would not come out.
  EXPECT_EQ(formats->Next(2, got, nullptr), S_FALSE);
  EXPECT_EQ(formats->Next(0, nullptr, &fetched), S_FALSE);
  EXPECT_EQ(formats->Skip(1), S_OK);
  IEnumFORMATETC *clone = nullptr;
  ASSERT_EQ(formats->Clone(&clone), S_OK);
  // One entry was skipped, so two of the three are left: both are delivered, the count says 2, and
  // S_FALSE reports that five were not available.
  EXPECT_EQ(formats->Next(5, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(got[1].cfFormat, ids[2]);
  // The clone took over the position at the time of cloning and keeps its own from then on. It
  // still answers the second format although the original has run to the end.
  ASSERT_EQ(clone->Next(1, got, &fetched), S_OK);
  EXPECT_EQ(got[0].cfFormat, ids[1]);
  // One entry is left, so skipping five falls short, but it still moves the clone to the end and
  // the next request gives nothing.
  EXPECT_EQ(clone->Skip(5), S_FALSE);
  EXPECT_EQ(clone->Next(1, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  clone->Release();
  formats->Reset();
  // Skipping exactly to the end counts as a full success; only going beyond it gives S_FALSE.
  EXPECT_EQ(formats->Skip(3), S_OK);
  EXPECT_EQ(formats->Release(), 0u);
}

}  // namespace
