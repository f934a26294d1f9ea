// The Windows raw clipboards: the format table that names Windows clipboard
// formats, items over the program's own data object or over a foreign one,
// and the system clipboard over OLE's beside the one kept in the program.
#include <windows.h>
#include <ole2.h>

#include <cstring>
#include <new>
#include <string>

#include "engine/exec/clipboard-transfer.h"
#include "engine/exec/raw-clipboard-win32.h"
#include "engine/images/image-import.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"

namespace {

// The known types 0-20 by row, then the other standard formats by name. An
// id of 0 beside a name is registered on first use and kept in the row.
struct FormatRow {
  // May be null for a known type without a name here, so test it before use; NameIs does so
  // itself.
  const char *name;
  // Read it through RowId, not directly, since 0 only means not registered yet.
  uint32_t id;
};

// The position of the first rows is their type number: getKnownTypeString indexes by it and
// addRepresentation picks rows 7 to 9 by number. Add new formats at the end, never between these.
FormatRow s_formats[] = {
    {kKrClipboardKnownTypeNames[0], 0},
    {kKrClipboardKnownTypeNames[1], CF_UNICODETEXT},
    {kKrClipboardKnownTypeNames[2], 0},
    {kKrClipboardKnownTypeNames[3], 0},
    {kKrClipboardKnownTypeNames[4], CF_TEXT},
    {kKrClipboardKnownTypeNames[5], 0},
    {kKrClipboardKnownTypeNames[6], 0},
    {kKrClipboardKnownTypeNames[7], 0},
    {kKrClipboardKnownTypeNames[8], 0},
    {kKrClipboardKnownTypeNames[9], 0},
    {kKrClipboardKnownTypeNames[10], CF_TIFF},
    {kKrClipboardKnownTypeNames[11], CF_METAFILEPICT},
    {kKrClipboardKnownTypeNames[12], CF_ENHMETAFILE},
    {kKrClipboardKnownTypeNames[13], CF_DIB},
    {kKrClipboardKnownTypeNames[14], CF_DIBV5},
    {kKrClipboardKnownTypeNames[15], 0},
    {kKrClipboardKnownTypeNames[16], 0},
    {kKrClipboardKnownTypeNames[17], 0},
    {kKrClipboardKnownTypeNames[18], CF_HDROP},
    {kKrClipboardKnownTypeNames[19], 0},
    {kKrClipboardKnownTypeNames[20], 0},
    {"CF_BITMAP", CF_BITMAP},
    {"CF_DIF", CF_DIF},
    {"CF_DSPBITMAP", CF_DSPBITMAP},
    {"CF_DSPENHMETAFILE", CF_DSPENHMETAFILE},
    {"CF_DSPMETAFILEPICT", CF_DSPMETAFILEPICT},
    {"CF_DSPTEXT", CF_DSPTEXT},
    {"CF_LOCALE", CF_LOCALE},
    {"CF_OEMTEXT", CF_OEMTEXT},
    {"CF_OWNERDISPLAY", CF_OWNERDISPLAY},
    {"CF_PALETTE", CF_PALETTE},
    {"CF_PENDATA", CF_PENDATA},
    {"CF_RIFF", CF_RIFF},
    {"CF_SYLK", CF_SYLK},
    {"CF_WAVE", CF_WAVE},
};
constexpr uint32_t kKnownTypeCount = kKrClipboardKnownTypeCount;
// 21 known types and 14 further names. A row added or lost stops the build here.
static_assert(sizeof s_formats / sizeof s_formats[0] == 35);

uint32_t Register(const char16_t *units) { return RegisterClipboardFormatW(reinterpret_cast<LPCWSTR>(units)); }

// A row with an id of 0 must have a name, as the name is read without a test. Its characters are
// widened one by one, which is right for ASCII names only. If registering fails the id stays 0 and
// the next call tries again.
uint32_t RowId(FormatRow &row) {
  if (row.id == 0) {
    std::u16string units(row.name, row.name + strlen(row.name));
    row.id = Register(units.c_str());
  }
  return row.id;
}

// Compares without regard to case. A string that cannot be made counts as no match.
bool NameIs(__KrString *name, const char *row_name) {
  if (row_name == nullptr) return false;
  KrAutoValue<__KrString> other;
  return KrStringCreateWithCString(row_name, other.out()) &&
         KrStringIsEqualTo(name, other.get(), kKrStringOptionCompareCaseless);
}

__KrData *BytesOf(const void *bytes, uint32_t count) {
  __KrData *made = nullptr;
  return KrDataCreateWithBytes(bytes, count, made) ? made : nullptr;
}

// Data of a foreign format: a global block or a stream, read whole.
__KrData *ReadMedium(const STGMEDIUM &medium) {
  if (medium.tymed == TYMED_HGLOBAL) {
    const SIZE_T size = GlobalSize(medium.hGlobal);
    const void *bytes = GlobalLock(medium.hGlobal);
    // The engine's data counts its bytes in 32 bits, so a larger block is refused instead of being
    // cut. The lock is given back on this path too.
    if (bytes == nullptr || size > UINT32_MAX) {
      if (bytes != nullptr) GlobalUnlock(medium.hGlobal);
      return nullptr;
    }
    // The bytes are copied while the block is locked; after the unlock the pointer may no longer
    // be used.
    __KrData *data = BytesOf(bytes, uint32_t(size));
    GlobalUnlock(medium.hGlobal);
    return data;
  }
  if (medium.tymed != TYMED_ISTREAM || medium.pstm == nullptr) return nullptr;
  STATSTG stat = {};
  // STATFLAG_NONAME keeps Stat from allocating a name that would have to be freed here.
  if (medium.pstm->Stat(&stat, STATFLAG_NONAME) != S_OK || stat.cbSize.QuadPart > UINT32_MAX) return nullptr;
  const uint32_t size = uint32_t(stat.cbSize.QuadPart);
  std::string buffer;
  try {
    buffer.resize(size);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
  uint32_t have = 0;
  // A stream may hand over less than was asked for, so reading goes on until the stated size is
  // reached. An error or an empty read ends the loop, and a short result then gives null instead
  // of part of the data.
  while (have < size) {
    ULONG read = 0;
    if (FAILED(medium.pstm->Read(buffer.data() + have, size - have, &read)) || read == 0) break;
    have += read;
  }
  return have == size ? BytesOf(buffer.data(), size) : nullptr;
}

// The terminator a text format carries on Windows, which the engine's
// data does not hold.
uint32_t TerminatorSize(uint32_t format) {
  if (format == CF_UNICODETEXT) return 2;
  if (format == CF_TEXT || format == CF_OEMTEXT) return 1;
  return 0;
}

}  // namespace

// Returns 0 for a null or empty name. The table comes first, so that "cf_wave" gives the standard
// CF_WAVE and not a newly registered format of that name.
uint32_t KrWin32ClipboardFormatFromName(__KrString *name) {
  if (name == nullptr || KrStringGetLength(name) == 0) return 0;
  for (FormatRow &row : s_formats)
    if (NameIs(name, row.name)) return RowId(row);
  // The copy supplies the closing zero that the Windows call needs.
  std::u16string units(KrStringGetCharPtr(name), KrStringGetLength(name));
  return Register(units.c_str());
}

// The caller owns the string returned. An id of 0 has no name, which also keeps rows whose
// registration failed from matching.
__KrString *KrWin32ClipboardFormatToName(uint32_t id) {
  if (id == 0) return nullptr;
  __KrString *name = nullptr;
  for (FormatRow &row : s_formats) {
    // Going through RowId registers each named row passed on the way, so that a format another
    // program registered under a table name is found here.
    if (row.name != nullptr && RowId(row) == id) return KrStringCreateWithCString(row.name, name) ? name : nullptr;
  }
  std::u16string buffer(256, u'\0');
  int length = 0;
  for (;;) {
    length = GetClipboardFormatNameW(id, reinterpret_cast<LPWSTR>(buffer.data()), int(buffer.size()));
    // The call cuts a long name without saying so, so a name that fills the buffer may be
    // incomplete and is read again at twice the size: a length of 255 in the first 256 units leads
    // to 512. Growth stops at 0x10000 units.
    if (length < int(buffer.size()) - 1 || buffer.size() >= 0x10000) break;
    buffer.resize(buffer.size() * 2);
  }
  if (length > 0) return KrStringCreateWithChars(buffer.data(), uint32_t(length), name) ? name : nullptr;
  // A format without a registered name is called by its number, so id 700 becomes "700".
  return KrStringFormat(name, "%u", id) ? name : nullptr;
}

KrWin32RawClipboardRepresentation::KrWin32RawClipboardRepresentation(KrWin32RawClipboardItem &item, __KrString *name,
                                                                     __KrData *data)
    : m_item(item), m_name(KrValueRetain(name)), m_data(KrValueRetain(data)) {}

// The format is copied as a plain structure, and with it goes the ownership of ptd, which the
// destructor frees. The data stays unread until getData asks for it.
KrWin32RawClipboardRepresentation::KrWin32RawClipboardRepresentation(KrWin32RawClipboardItem &item,
                                                                     const FORMATETC &format)
    : m_item(item), m_format(format) {}

KrWin32RawClipboardRepresentation::~KrWin32RawClipboardRepresentation() {
  KrValueRelease(m_name);
  KrValueRelease(m_data);
  if (m_format.ptd != nullptr) CoTaskMemFree(m_format.ptd);
}

// The name of a foreign format is looked up on first use and kept. The string stays this object's,
// so callers must not release it.
__KrString *KrWin32RawClipboardRepresentation::getTypeString() {
  if (m_name == nullptr) m_name = KrWin32ClipboardFormatToName(m_format.cfFormat);
  return m_name;
}

// Foreign data is fetched on first use and kept; data of the program's own is returned as it
// stands. The reference stays this object's. When fetching fails nothing is kept, so the next call
// asks the data object again.
__KrData *KrWin32RawClipboardRepresentation::getData() {
  if (m_data != nullptr || m_item.getDataObject() == nullptr || !m_item.isExternal()) return m_data;
  STGMEDIUM medium = {};
  if (m_item.getDataObject()->GetData(&m_format, &medium) != S_OK) return nullptr;
  m_data = ReadMedium(medium);
  // ReadMedium has copied the bytes, so the medium can go before they are looked at.
  ReleaseStgMedium(&medium);
  // Text ends at its terminator: the memory block holding it may be
  // larger, and what follows is not the text's.
  const uint32_t terminator = TerminatorSize(m_format.cfFormat);
  if (m_data != nullptr && terminator != 0) {
    const uint32_t length = KrDataGetLength(m_data);
    const uint8_t *bytes = KrDataGetBytePtr(m_data);
    // The search steps by whole characters: the bytes 41 00 00 01 hold two characters, and a step
    // of one byte would find a false end between them. For 48 00 69 00 00 00 and two stray bytes
    // it stops at 4, and 4 bytes are kept. Without a terminator the data stays whole.
    uint32_t end = 0;
    while (end + terminator <= length && !(bytes[end] == 0 && bytes[end + terminator - 1] == 0)) end += terminator;
    if (end + terminator <= length) {
      // The cut is made before m_data is replaced, because the bytes read here belong to the old
      // data.
      __KrData *cut = BytesOf(bytes, end);
      KrValueAssign(m_data, cut);
      KrValueRelease(cut);
    }
  }
  return m_data;
}

KrWin32RawClipboardItem::KrWin32RawClipboardItem(KrWin32RawClipboardCommon &owner) : m_owner(owner) {}

KrWin32RawClipboardItem::KrWin32RawClipboardItem(KrWin32RawClipboardCommon &owner, IDataObject *foreign)
    : m_owner(owner), m_foreign(foreign) {
  // The item holds its own reference, so the caller still releases the one it has.
  m_foreign->AddRef();
}

KrWin32RawClipboardItem::~KrWin32RawClipboardItem() {
  for (uint32_t index = 0; index < m_count; ++index) delete m_representations[index];
  KrMemoryDeleteArray(m_representations);
  // This gives up only the item's reference. OLE holds another while the object is on the
  // clipboard, so the object can outlive the item.
  if (m_own != nullptr) m_own->Release();
  if (m_foreign != nullptr) m_foreign->Release();
}

IDataObject *KrWin32RawClipboardItem::getDataObject() const {
  return m_foreign != nullptr ? m_foreign : static_cast<IDataObject *>(m_own);
}

// Creates the program's own object on the first call only. An item over a foreign object already
// has one and keeps it.
bool KrWin32RawClipboardItem::makeDataObject() {
  if (getDataObject() == nullptr) m_own = KrWin32DataObject::create();
  return getDataObject() != nullptr;
}

// Takes the representation over whether it succeeds or not: on failure it is deleted here. Null,
// as a failed allocation gives, counts as failure. The count grows only once the pointer is
// stored.
bool KrWin32RawClipboardItem::append(KrWin32RawClipboardRepresentation *representation) {
  uint32_t count = m_count;
  if (representation == nullptr || !KrMemoryResizeArray(m_count + 1, m_representations, count)) {
    delete representation;
    return false;
  }
  m_representations[m_count++] = representation;
  return true;
}

// The formats are listed when first asked for, not when the item is made. Representations already
// there or an earlier failure end the call at once.
void KrWin32RawClipboardItem::loadForeignRepresentations() {
  if (m_foreign == nullptr || m_count != 0 || m_unlistable) return;
  IEnumFORMATETC *formats = nullptr;
  if (m_foreign->EnumFormatEtc(DATADIR_GET, &formats) != S_OK || formats == nullptr) {
    if (formats != nullptr) formats->Release();
    m_unlistable = true;
    // The owner takes this item out of use but does not delete it, since this method and its
    // caller still read its members.
    m_owner.dropUnlistableItem(this);
    return;
  }
  FORMATETC format;
  ULONG fetched = 0;
  while (formats->Next(1, &format, &fetched) == S_OK && fetched == 1) {
    if (!append(new (std::nothrow) KrWin32RawClipboardRepresentation(*this, format))) {
      if (format.ptd != nullptr) CoTaskMemFree(format.ptd);
      break;
    }
  }
  formats->Release();
}

uint32_t KrWin32RawClipboardItem::getRepresentationCount() {
  loadForeignRepresentations();
  return m_count;
}

KrRawClipboardRepresentation *KrWin32RawClipboardItem::getRepresentationAt(uint32_t index) {
  loadForeignRepresentations();
  return index < m_count ? m_representations[index] : nullptr;
}

bool KrWin32RawClipboardItem::addRepresentation(__KrString *type, __KrData *data) {
  // An item over a foreign object is read-only; only the program's own can be added to.
  if (m_foreign != nullptr || type == nullptr || data == nullptr || !makeDataObject()) return false;
  m_owner.markDirty();
  // A type is held once, whatever its case: adding it again replaces the data. The list here and
  // the data object that Windows reads are both updated and must stay in step.
  KrWin32RawClipboardRepresentation *existing = nullptr;
  for (uint32_t index = 0; index < m_count && existing == nullptr; ++index)
    if (KrStringIsEqualTo(m_representations[index]->getTypeString(), type, kKrStringOptionCompareCaseless))
      existing = m_representations[index];
  if (existing != nullptr) existing->setData(data);
  else if (!append(new (std::nothrow) KrWin32RawClipboardRepresentation(*this, type, data))) return false;
  if (!m_own->setRepresentation(type, data)) return false;

  // Companions Windows programs look for: the locale of 8-bit text, the
  // drop effect of a file list, and a bitmap beside compressed images.
  const uint32_t format = KrWin32ClipboardFormatFromName(type);
  // Writes the value as four bytes, lowest first: 1033 becomes 09 04 00 00. A companion already
  // present is left as it is, so one set by the caller wins. It goes back through
  // addRepresentation, which adds nothing further for these two names.
  auto add_companion = [&](const char *name, uint32_t value) {
    KrAutoValue<__KrString> companion;
    if (!KrStringCreateWithCString(name, companion.out())) return false;
    if (hasRepresentation(companion.get())) return true;
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    KrAutoValue<__KrData> payload(BytesOf(bytes, 4));
    return payload && addRepresentation(companion.get(), payload.get());
  };
  if (format == CF_TEXT) return add_companion("CF_LOCALE", 1033);
  if (format == CF_HDROP) return add_companion("Preferred DropEffect", DROPEFFECT_COPY);
  // Compared by id, because registered formats get their numbers only at run time. The result is
  // that of the bitmap: an image that cannot be decoded gives false, though its own bytes are
  // already stored.
  for (uint32_t row : {7u, 8u, 9u})
    if (format == RowId(s_formats[row])) return addImageBitmap(data);
  return true;
}

// Only the first frame becomes the bitmap, so an animation shows its opening picture.
bool KrWin32RawClipboardItem::addImageBitmap(__KrData *data) {
  KrMemoryStream *stream = KrMemoryStreamCreateWithData(KrDataGetBytePtr(data), KrDataGetLength(data));
  if (stream == nullptr) return false;
  KrImageFrame *frames = nullptr;
  uint32_t count = 0;
  const bool decoded = KrImageDecodeStream(*stream, frames, count);
  KrStreamClose(stream);
  if (!decoded || count == 0) {
    KrImageFreeFrames(frames, count);
    return false;
  }
  // The frames own the bitmap read here and are freed only once the DIB is made.
  KrAutoValue<__KrData> dib(KrClipboardMakeDibV5(*frames[0].bitmap));
  KrImageFreeFrames(frames, count);
  KrAutoValue<__KrString> name;
  return dib && KrStringCreateWithCString("CF_DIBV5", name.out()) && addRepresentation(name.get(), dib.get());
}

KrWin32RawClipboardCommon::~KrWin32RawClipboardCommon() { forgetItems(); }

// Item pointers handed out earlier are dead after this, so it must not run from within a method of
// an item.
void KrWin32RawClipboardCommon::forgetItems() {
  delete m_item;
  delete m_dropped;
  m_item = m_dropped = nullptr;
}

void KrWin32RawClipboardCommon::dropUnlistableItem(KrWin32RawClipboardItem *item) {
  // An item that is no longer the current one changes nothing here.
  if (item != m_item) return;
  m_dirty = true;
  m_external = false;
  // Only the latest dropped item is kept; an earlier one goes now. The current one waits in
  // m_dropped until the next drop or forgetItems, because it is still running the method that led
  // here.
  delete m_dropped;
  m_dropped = m_item;
  m_item = nullptr;
}

KrRawClipboardItem *KrWin32RawClipboardCommon::getItem(uint32_t index) { return index == 0 ? m_item : nullptr; }

void KrWin32RawClipboardCommon::clear() {
  // Set even when there was nothing to forget, so that the next push empties the system clipboard
  // as well.
  m_dirty = true;
  m_external = false;
  forgetItems();
}

// The clipboard holds one item at most. Null means that one is already there or that memory ran
// out; clear first to start afresh.
KrRawClipboardItem *KrWin32RawClipboardCommon::createNewItem() {
  if (m_item != nullptr) return nullptr;
  m_item = new (std::nothrow) KrWin32RawClipboardItem(*this);
  return m_item;
}

bool KrWin32RawClipboardCommon::pushItem(KrRawClipboardItem *item) {
  // Only the item made by this clipboard is accepted. It is in place already, so pushing just
  // marks the change.
  if (item == nullptr || item != m_item) return false;
  m_dirty = true;
  return true;
}

__KrString *KrWin32RawClipboardCommon::getKnownTypeString(uint32_t type) {
  __KrString *name = nullptr;
  if (type >= kKnownTypeCount || s_formats[type].name == nullptr) return nullptr;
  return KrStringCreateWithCString(s_formats[type].name, name) ? name : nullptr;
}

__KrData *KrWin32RawClipboardCommon::encodeFileListForTransfer(__KrString *text) {
  return KrClipboardEncodeFileList(text);
}

__KrString *KrWin32RawClipboardCommon::decodeTransferredFileList(__KrData *data) {
  // The system object is dereferenced here, so it must be set up before a file list is decoded.
  return KrClipboardDecodeFileList(data, *KrTheSystem);
}

__KrData *KrWin32RawClipboardCommon::encodeHtmlForTransfer(__KrData *data) { return KrClipboardEncodeHtml(data); }

__KrData *KrWin32RawClipboardCommon::decodeTransferredHtml(__KrData *data) { return KrClipboardDecodeHtml(data); }

__KrData *KrWin32RawClipboardCommon::encodeBmpForTransfer(__KrData *data) { return KrClipboardEncodeBmp(data); }

__KrData *KrWin32RawClipboardCommon::decodeTransferredBmp(__KrData *data) { return KrClipboardDecodeBmp(data); }

void KrWin32RawClipboardCommon::setExternalDataObject(IDataObject *data_object) {
  // The same foreign object again keeps the item, with the formats and data it has already read.
  if (m_item != nullptr && m_item->isExternal() && m_item->getDataObject() == data_object) return;
  // Already empty and asked to be empty: leaving here avoids marking a change that did not happen.
  if (!m_external && m_item == nullptr && data_object == nullptr) return;
  clear();
  if (data_object == nullptr) return;
  m_external = true;
  m_item = new (std::nothrow) KrWin32RawClipboardItem(*this, data_object);
}

// True also when there is no item or no data object, as nothing can then have been replaced. That
// is why pullUpdates tests for an item first.
bool KrWin32SystemClipboard::isOwned() {
  IDataObject *data_object = m_item != nullptr ? m_item->getDataObject() : nullptr;
  return data_object == nullptr || OleIsCurrentClipboard(data_object) == S_OK;
}

KrRawClipboardItem *KrWin32SystemClipboard::createNewItem() {
  KrRawClipboardItem *item = KrWin32RawClipboardCommon::createNewItem();
  if (item == nullptr) return nullptr;
  // Putting the still empty object on the clipboard at once makes isOwned hold while the item is
  // being filled. Otherwise a pullUpdates in between would take it for replaced and forget it.
  if (m_item->makeDataObject()) OleSetClipboard(m_item->getDataObject());
  return item;
}

bool KrWin32SystemClipboard::pushUpdates() {
  if (!m_dirty) return true;
  IDataObject *data_object = m_item != nullptr ? m_item->getDataObject() : nullptr;
  // Without an item this passes null, which empties the system clipboard. After a failure the
  // change stays marked, so a later push tries again.
  if (OleSetClipboard(data_object) != S_OK) return false;
  m_dirty = false;
  return true;
}

bool KrWin32SystemClipboard::pullUpdates() {
  // While the program's object is still the current one, its item is kept with all it holds.
  // Otherwise the item is replaced by one over the object now on the clipboard, and pointers to
  // the old item are no longer valid.
  if (m_item != nullptr && isOwned()) return true;
  forgetItems();
  m_external = false;
  IDataObject *data_object = nullptr;
  if (OleGetClipboard(&data_object) != S_OK || data_object == nullptr) return false;
  m_external = true;
  m_item = new (std::nothrow) KrWin32RawClipboardItem(*this, data_object);
  // OleGetClipboard gave a reference of its own and the item has taken another, so this one is
  // released.
  data_object->Release();
  return m_item != nullptr;
}

// Has OLE render the data onto the clipboard itself, so that it is still there after the program
// ends.
bool KrWin32SystemClipboard::flushData() { return OleFlushClipboard() == S_OK; }
