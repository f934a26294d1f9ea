// The clipboard object over its raw clipboard: the lock protocol, the
// write preparation that never extends foreign contents, and each kind of
// content written under its known types and read back with its fall-backs.
#include "engine/exec/clipboard.h"

#include <cassert>
#include <cstring>
#include <new>

#include "engine/objects/field-edit.h"
#include "engine/objects/field-text-forms.h"
#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "foundation/data.h"
#include "foundation/error.h"

KrClipboardPlatform KrTheClipboardPlatform = {};
KR_WIRING_TABLE(KrTheClipboardPlatform, KrClipboardPlatform);

KrClipboard *KrTheClipboard = nullptr;
KrClipboard *KrTheSelectionClipboard = nullptr;
KrClipboard *KrTheDragBoard = nullptr;

namespace {

// The text types and the encoding of each, in the order copyText prefers.
struct TextType {
  uint32_t type;
  KrStringEncoding encoding;
};
constexpr TextType kTextTypes[] = {
    {kKrClipboardTypeUTF8Text, kKrStringEncodingUTF8},
    {kKrClipboardTypeUTF16Text, kKrStringEncodingUTF16},
    {2, KrStringEncoding(3)},
    {3, KrStringEncoding(2)},
    {kKrClipboardTypeNativeText, kKrStringEncodingNative},
};

// A read of several forms meets the platform once.
class Locked {
 public:
  explicit Locked(KrClipboard &clipboard) : m_clipboard(clipboard) { m_clipboard.lock(); }
  ~Locked() { m_clipboard.unlock(); }

 private:
  KrClipboard &m_clipboard;
};

}  // namespace

KrClipboard *KrClipboardCreate(KrRawClipboard *raw, bool drag_board) {
  if (raw == nullptr) return nullptr;
  KrClipboard *clipboard = new (std::nothrow) KrClipboard;
  if (clipboard == nullptr) {
    delete raw;
    return nullptr;
  }
  clipboard->m_raw = raw;
  clipboard->m_drag_board = drag_board;
  return clipboard;
}

KrClipboard::~KrClipboard() {
  KrValueRelease(m_private);
  delete m_raw;
}

void KrClipboard::release() {
  if (--m_references == 0) delete this;
}

void KrClipboard::setRawClipboard(KrRawClipboard *raw) {
  if (raw == m_raw) return;
  delete m_raw;
  m_raw = raw;
}

void KrClipboard::dropPrivateData() {
  KrValueRelease(m_private);
  m_private = nullptr;
}

bool KrClipboard::pullUpdates() {
  // Private data lives only while the program owns the platform clipboard;
  // the drag board keeps its own for the whole drag.
  if (!m_drag_board && !m_raw->isOwned()) dropPrivateData();
  return m_raw->pullUpdates();
}

bool KrClipboard::lock(bool skip_pull) {
  if (m_locks++ != 0 || skip_pull) return true;
  return pullUpdates();
}

bool KrClipboard::unlock() {
  assert(m_locks != 0);
  if (m_locks == 0 || --m_locks != 0) return true;
  return pushUpdates(false);
}

bool KrClipboard::pushUpdates(bool force) {
  if (!m_dirty && !force) return true;
  m_dirty = false;
  return m_raw->pushUpdates();
}

void KrClipboard::releaseExternalContents() {
  if (m_raw->isExternal()) m_raw->clear();
}

bool KrClipboard::clear() {
  dropPrivateData();
  lock();
  m_raw->clear();
  m_dirty = true;
  return unlock();
}

bool KrClipboard::has(uint32_t type) {
  lock();
  KrAutoValue<__KrString> name(m_raw->getKnownTypeString(type));
  KrRawClipboardItem *contents = getItem();
  const bool found = name && contents != nullptr && contents->hasRepresentation(name.get());
  unlock();
  return found;
}

bool KrClipboard::hasText() {
  Locked locked(*this);
  for (const TextType &text : kTextTypes)
    if (has(text.type)) return true;
  return false;
}

bool KrClipboard::hasFileList() {
  Locked locked(*this);
  return has(kKrClipboardTypeFile) || has(kKrClipboardTypeFileList);
}

bool KrClipboard::hasWinBitmap() {
  Locked locked(*this);
  return has(kKrClipboardTypeDIB) || has(kKrClipboardTypeDIBV5);
}

bool KrClipboard::hasImage() {
  Locked locked(*this);
  return hasPNG() || hasGIF() || hasJPEG() || hasWinBitmap();
}

bool KrClipboard::hasAnyStyledText() {
  Locked locked(*this);
  return hasStyledText() || hasRawRTF() || hasRawHTML();
}

bool KrClipboard::hasAnyText() {
  Locked locked(*this);
  return hasText() || hasAnyStyledText() || hasFileList();
}

KrRawClipboardItem *KrClipboard::getItemForWrite() {
  KrRawClipboardItem *contents = getItem();
  if (contents == nullptr) {
    contents = m_raw->createNewItem();
    if (contents == nullptr || !m_raw->pushItem(contents)) return nullptr;
  }
  m_dirty = true;
  return contents;
}

KrRawClipboardItem *KrClipboard::prepareWrite() {
  if (m_raw->isExternal()) {
    // Foreign contents cannot be extended: the program's own replace them.
    dropPrivateData();
    m_raw->clear();
  }
  return getItemForWrite();
}

bool KrClipboard::addRepresentation(KrRawClipboardItem *contents, uint32_t type, __KrData *data) {
  KrAutoValue<__KrString> name(m_raw->getKnownTypeString(type));
  if (!name) return true;
  return data != nullptr && contents->addRepresentation(name.get(), data);
}

bool KrClipboard::addTextRepresentations(KrRawClipboardItem *contents, __KrString *text) {
  for (const TextType &form : kTextTypes) {
    KrAutoValue<__KrString> name(m_raw->getKnownTypeString(form.type));
    if (!name) continue;
    KrAutoValue<__KrData> data;
    if (!KrStringEncode(text, form.encoding, false, data.out())) {
      KrErrorReset();
      return false;
    }
    if (!contents->addRepresentation(name.get(), data.get())) return false;
  }
  return true;
}

bool KrClipboard::addData(uint32_t type, __KrData *data) {
  if (data == nullptr) return false;
  lock();
  KrRawClipboardItem *contents = prepareWrite();
  const bool added = contents != nullptr && addRepresentation(contents, type, data);
  return unlock() && added;
}

bool KrClipboard::addText(__KrString *text) {
  if (text == nullptr) return false;
  lock();
  // No richer form of older text survives beside the new text.
  if (hasAnyStyledText()) m_raw->clear();
  KrRawClipboardItem *contents = prepareWrite();
  const bool added = contents != nullptr && addTextRepresentations(contents, text);
  return unlock() && added;
}

bool KrClipboard::addStyledTextRepresentations(KrRawClipboardItem *contents, __KrData *pickle) {
  if (!addRepresentation(contents, kKrClipboardTypeStyledText, pickle)) return false;
  // Each richer form that cannot be made from the pickle is left out.
  KrAutoValue<__KrString> rtf_name(m_raw->getKnownTypeString(kKrClipboardTypeRTF));
  KrAutoValue<__KrData> rtf;
  if (rtf_name && KrStyledTextPickleToRTF(pickle, rtf.out()) && !contents->addRepresentation(rtf_name.get(), rtf.get()))
    return false;
  KrAutoValue<__KrString> html_name(m_raw->getKnownTypeString(kKrClipboardTypeHTML));
  KrAutoValue<__KrString> html;
  if (html_name && KrStyledTextPickleToHTML(pickle, html.out())) {
    KrAutoValue<__KrData> utf8;
    if (!KrStringEncode(html.get(), kKrStringEncodingUTF8, false, utf8.out())) {
      KrErrorReset();
      return false;
    }
    KrAutoValue<__KrData> wrapped(m_raw->encodeHtmlForTransfer(utf8.get()));
    if (!wrapped || !contents->addRepresentation(html_name.get(), wrapped.get())) return false;
  }
  KrAutoValue<__KrString> text;
  return !KrStyledTextPickleToText(pickle, text.out()) || addTextRepresentations(contents, text.get());
}

bool KrClipboard::addStyledText(__KrData *pickle) {
  if (pickle == nullptr) return false;
  lock();
  KrRawClipboardItem *contents = prepareWrite();
  const bool added = contents != nullptr && addStyledTextRepresentations(contents, pickle);
  return unlock() && added;
}

bool KrClipboard::addRTFText(__KrData *rtf) {
  KrAutoValue<__KrData> pickle;
  return KrStyledTextPickleFromRTF(rtf, pickle.out()) && addStyledText(pickle.get());
}

bool KrClipboard::addHTMLText(__KrString *html) {
  KrAutoValue<__KrData> pickle;
  return KrStyledTextPickleFromHTML(html, pickle.out()) && addStyledText(pickle.get());
}

bool KrClipboard::addStyledTextArray(__KrArray *array) {
  KrAutoValue<__KrData> pickle;
  return KrStyledTextPickleFromStyledTextArray(array, pickle.out()) && addStyledText(pickle.get());
}

bool KrClipboard::addRawRTF(__KrData *rtf) { return addData(kKrClipboardTypeRTF, rtf); }

bool KrClipboard::addRawHTML(__KrString *html) {
  KrAutoValue<__KrData> utf8;
  if (html == nullptr || !KrStringEncode(html, kKrStringEncodingUTF8, false, utf8.out())) {
    KrErrorReset();
    return false;
  }
  KrAutoValue<__KrData> wrapped(m_raw->encodeHtmlForTransfer(utf8.get()));
  return addData(kKrClipboardTypeHTML, wrapped.get());
}

bool KrClipboard::addObjects(__KrData *pickle) { return addData(kKrClipboardTypeObjects, pickle); }

bool KrClipboard::addFileList(__KrString *paths) {
  if (paths == nullptr) return false;
  // Every raw clipboard of the engine holds one item, so the whole list is
  // one file-list representation.
  assert(m_raw->getMaximumItemCount() == 1);
  KrAutoValue<__KrData> list(m_raw->encodeFileListForTransfer(paths));
  lock();
  KrRawClipboardItem *contents = prepareWrite();
  bool added = contents != nullptr && addRepresentation(contents, kKrClipboardTypeFileList, list.get());
  if (added && !hasText()) added = addTextRepresentations(contents, paths);
  return unlock() && added;
}

bool KrClipboard::addWinBitmap(__KrData *file) {
  KrAutoValue<__KrData> dib(m_raw->encodeBmpForTransfer(file));
  return addData(kKrClipboardTypeDIBV5, dib.get());
}

bool KrClipboard::addImage(__KrData *data) {
  if (data == nullptr) return false;
  const uint8_t *bytes = KrDataGetBytePtr(data);
  const uint32_t length = KrDataGetLength(data);
  auto starts = [&](const char *prefix, uint32_t count) { return length >= count && memcmp(bytes, prefix, count) == 0; };
  if (length > 7 && starts("\x89PNG\r\n\x1A\n", 8)) return addPNG(data);
  if (length > 5 && (starts("GIF87a", 6) || starts("GIF89a", 6))) return addGIF(data);
  if (length > 8 && (starts("\xFF\xD8\xFF\xDB", 4) || starts("\xFF\xD8\xFF\xE0", 4))) return addJPEG(data);
  if (length > 1 && starts("BM", 2)) return addWinBitmap(data);
  return false;
}

bool KrClipboard::setPrivateData(__KrData *data) {
  if (m_raw->isExternal()) clear();
  KrValueAssign(m_private, data);
  // The program holds the platform clipboard while it keeps private data.
  if (!m_raw->hasContents()) {
    lock();
    KrRawClipboardItem *contents = m_raw->createNewItem();
    if (contents != nullptr && m_raw->pushItem(contents)) m_dirty = true;
    unlock();
  }
  return true;
}

bool KrClipboard::copyDataOfType(uint32_t type, __KrData *&r_data) {
  lock();
  KrAutoValue<__KrString> name(m_raw->getKnownTypeString(type));
  KrRawClipboardItem *contents = getItem();
  KrRawClipboardRepresentation *found = name && contents != nullptr ? contents->findRepresentation(name.get()) : nullptr;
  __KrData *data = found != nullptr ? found->getData() : nullptr;
  r_data = data != nullptr ? KrValueRetain(data) : nullptr;
  unlock();
  return r_data != nullptr;
}

bool KrClipboard::copyTextOfType(uint32_t type, __KrString *&r_text) {
  for (const TextType &form : kTextTypes) {
    if (form.type != type) continue;
    KrAutoValue<__KrData> data;
    KrAutoValue<__KrString> text;
    if (!copyDataOfType(type, data.out())) return false;
    if (!KrStringDecode(data.get(), form.encoding, false, text.out()) ||
        !KrStringNormalizeLineEndings(text.get(), kKrStringLineEndingLF, 0, r_text, nullptr)) {
      KrErrorReset();
      return false;
    }
    return true;
  }
  return false;
}

bool KrClipboard::copyText(__KrString *&r_text) {
  Locked locked(*this);
  for (const TextType &form : kTextTypes)
    if (copyTextOfType(form.type, r_text)) return true;
  return copyFileList(r_text);
}

bool KrClipboard::copyFileList(__KrString *&r_paths) {
  KrAutoValue<__KrData> list;
  if (!copyDataOfType(kKrClipboardTypeFileList, list.out())) return false;
  r_paths = m_raw->decodeTransferredFileList(list.get());
  return r_paths != nullptr;
}

bool KrClipboard::copyRawHTML(__KrString *&r_html) {
  KrAutoValue<__KrData> wrapped;
  if (!copyDataOfType(kKrClipboardTypeHTML, wrapped.out())) return false;
  KrAutoValue<__KrData> utf8(m_raw->decodeTransferredHtml(wrapped.get()));
  if (!utf8 || !KrStringDecode(utf8.get(), kKrStringEncodingUTF8, false, r_html)) {
    KrErrorReset();
    return false;
  }
  return true;
}

bool KrClipboard::copyStyledText(__KrData *&r_pickle) {
  lock();
  bool copied = copyDataOfType(kKrClipboardTypeStyledText, r_pickle);
  if (!copied) {
    KrAutoValue<__KrData> rtf;
    KrAutoValue<__KrString> text;
    if (copyRawRTF(rtf.out()))
      copied = KrStyledTextPickleFromRTF(rtf.get(), r_pickle);
    else if (copyRawHTML(text.out()))
      copied = KrStyledTextPickleFromHTML(text.get(), r_pickle);
    else if (copyText(text.out()))
      copied = KrStyledTextPickleFromText(text.get(), r_pickle);
  }
  unlock();
  return copied;
}

bool KrClipboard::copyRTFText(__KrData *&r_rtf) {
  KrAutoValue<__KrData> pickle;
  return copyStyledText(pickle.out()) && KrStyledTextPickleToRTF(pickle.get(), r_rtf);
}

bool KrClipboard::copyHTMLText(__KrString *&r_html) {
  KrAutoValue<__KrData> pickle;
  return copyStyledText(pickle.out()) && KrStyledTextPickleToHTML(pickle.get(), r_html);
}

bool KrClipboard::copyStyledTextArray(__KrArray *&r_array) {
  KrAutoValue<__KrData> pickle;
  return copyStyledText(pickle.out()) && KrStyledTextPickleToStyledTextArray(pickle.get(), r_array);
}

bool KrClipboard::copyWinBitmap(__KrData *&r_file) {
  Locked locked(*this);
  KrAutoValue<__KrData> dib;
  if (!copyDataOfType(kKrClipboardTypeDIBV5, dib.out()) && !copyDataOfType(kKrClipboardTypeDIB, dib.out()))
    return false;
  r_file = m_raw->decodeTransferredBmp(dib.get());
  return r_file != nullptr;
}

bool KrClipboard::copyImage(__KrData *&r_data) {
  Locked locked(*this);
  return copyPNG(r_data) || copyJPEG(r_data) || copyGIF(r_data) || copyWinBitmap(r_data);
}

bool KrClipboard::copyPrivateData(__KrData *&r_data) {
  lock();
  r_data = m_private != nullptr ? KrValueRetain(m_private) : nullptr;
  unlock();
  return r_data != nullptr;
}

KrParagraph *KrClipboard::copyAsFieldParagraphs(KrField *field) {
  lock();
  KrParagraph *paragraphs = nullptr;
  KrAutoValue<__KrData> pickle;
  if (copyStyledText(pickle.out())) paragraphs = KrFieldParagraphsFromPickle(field, pickle.get());
  KrAutoValue<__KrString> text;
  if (paragraphs == nullptr && copyText(text.out())) paragraphs = KrFieldParagraphsFromText(field, text.get());
  unlock();
  return paragraphs;
}

KrClipboardDataKind KrClipboard::getContentKind() {
  Locked locked(*this);
  if (hasObjects()) return kKrClipboardDataObjects;
  if (hasFileList()) return kKrClipboardDataFiles;
  if (hasAnyText()) return kKrClipboardDataText;
  if (hasImage()) return kKrClipboardDataImage;
  if (hasPrivateData()) return kKrClipboardDataPrivate;
  return kKrClipboardDataNone;
}

int32_t KrClipboard::getFirstContentKind() {
  // The forms that decide, each with its answer: the compressed images
  // before text of any kind. Bitmaps and the rest are passed over.
  struct Form {
    uint32_t type;
    int32_t kind;
  };
  static constexpr Form kForms[] = {
      {kKrClipboardTypePNG, 1},           {kKrClipboardTypeGIF, 1},         {kKrClipboardTypeJPEG, 1},
      {kKrClipboardTypeUTF8Text, -1},     {kKrClipboardTypeUTF16Text, -1},  {2, -1},
      {3, -1},                            {kKrClipboardTypeNativeText, -1}, {kKrClipboardTypeRTF, -1},
      {kKrClipboardTypeHTML, -1},         {kKrClipboardTypeStyledText, -1},
  };
  Locked locked(*this);
  KrRawClipboardItem *contents = getItem();
  const uint32_t count = contents != nullptr ? contents->getRepresentationCount() : 0;
  for (uint32_t i = 0; i < count; ++i) {
    KrRawClipboardRepresentation *representation = contents->getRepresentationAt(i);
    __KrString *type = representation != nullptr ? representation->getTypeString() : nullptr;
    if (type == nullptr) continue;
    for (const Form &form : kForms) {
      KrAutoValue<__KrString> name(m_raw->getKnownTypeString(form.type));
      if (name && KrStringIsEqualTo(type, name.get(), kKrStringOptionCompareExact)) return form.kind;
    }
  }
  return 0;
}

KrClipboard *KrClipboardCreateSystem() { return KrClipboardCreate(KrTheClipboardPlatform.make_system(), false); }

KrClipboard *KrClipboardCreatePrivate() { return KrClipboardCreate(KrTheClipboardPlatform.make_private(), false); }

KrClipboard *KrClipboardCreateDragBoard() {
  KrClipboard *board = KrClipboardCreate(KrTheClipboardPlatform.make_private(), true);
  if (board == nullptr) return nullptr;
  board->lock();
  board->clear();
  return board;
}

bool KrClipboardsOpen() {
  if (KrTheClipboard != nullptr) return true;
  KrTheClipboard = KrClipboardCreateSystem();
  KrTheSelectionClipboard = KrClipboardCreatePrivate();
  KrTheDragBoard = KrClipboardCreateDragBoard();
  if (KrTheClipboard != nullptr && KrTheSelectionClipboard != nullptr && KrTheDragBoard != nullptr) return true;
  KrClipboardsClose();
  return false;
}

void KrClipboardsClose() {
  for (KrClipboard **clipboard : {&KrTheClipboard, &KrTheSelectionClipboard, &KrTheDragBoard}) {
    if (*clipboard == nullptr) continue;
    (*clipboard)->flushData();
    (*clipboard)->release();
    *clipboard = nullptr;
  }
}

namespace {

class NamedPrivateClipboard final : public KrRawClipboard {
 public:
  explicit NamedPrivateClipboard(KrRawClipboard *inner) : m_inner(inner) {}
  ~NamedPrivateClipboard() override { delete m_inner; }
  bool hasContents() override { return m_inner->hasContents(); }
  KrRawClipboardItem *getItem(uint32_t index) override { return m_inner->getItem(index); }
  void clear() override { m_inner->clear(); }
  bool isOwned() override { return m_inner->isOwned(); }
  bool isExternal() override { return m_inner->isExternal(); }
  KrRawClipboardItem *createNewItem() override { return m_inner->createNewItem(); }
  bool pushItem(KrRawClipboardItem *item) override { return m_inner->pushItem(item); }
  bool pushUpdates() override { return m_inner->pushUpdates(); }
  bool pullUpdates() override { return m_inner->pullUpdates(); }
  uint32_t getMaximumItemCount() override { return m_inner->getMaximumItemCount(); }
  __KrString *getKnownTypeString(uint32_t type) override {
    __KrString *name = nullptr;
    if (type >= kKrClipboardKnownTypeCount || kKrClipboardKnownTypeNames[type] == nullptr) return nullptr;
    return KrStringCreateWithCString(kKrClipboardKnownTypeNames[type], name) ? name : nullptr;
  }

 private:
  KrRawClipboard *m_inner;
};

}  // namespace

KrRawClipboard *KrClipboardCreateNamedPrivateRaw() {
  KrRawClipboard *inner = KrRawClipboardCreatePrivate();
  if (inner == nullptr) return nullptr;
  KrRawClipboard *named = new (std::nothrow) NamedPrivateClipboard(inner);
  if (named == nullptr) delete inner;
  return named;
}

void KrClipboardInstallPrivatePlatform() {
  KrTheClipboardPlatform = {KrClipboardCreateNamedPrivateRaw, KrClipboardCreateNamedPrivateRaw};
}
