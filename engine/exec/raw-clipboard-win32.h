// The Windows raw clipboards: the OLE system clipboard and the clipboard kept
// inside the program, both holding one item whose representations are named
// by Windows clipboard format names; the program's own contents reach
// Windows as a data object that serves them on demand.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <cstdint>

#include "engine/exec/raw-clipboard.h"
#include "engine/win32/com-object-win32.h"

// Format ids and names. FromName answers 0 for a null or empty name and
// registers names that are not standard ones; ToName answers a new string,
// the id's decimal text for an id without a name, and null for 0.
uint32_t KrWin32ClipboardFormatFromName(__KrString *name);
__KrString *KrWin32ClipboardFormatToName(uint32_t id);

// The program's contents as an OLE data object: pairs of a format name and
// its bytes, served as global memory. Made with one reference.
class KrWin32DataObject final : public KrWin32ComObject<IDataObject> {
 public:
  static KrWin32DataObject *create();
  // Replaces the data of a caselessly equal name, else appends the pair.
  bool setRepresentation(__KrString *name, __KrData *data);
  uint32_t getCount() const { return m_count; }
  __KrString *getNameAt(uint32_t index) const { return m_names[index]; }

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC *format, STGMEDIUM *r_medium) override;
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC *format, STGMEDIUM *x_medium) override;
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC *format) override;
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC *format, FORMATETC *r_format) override;
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC *format, STGMEDIUM *medium, BOOL release) override;
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC **r_enumerator) override;
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC *format, DWORD flags, IAdviseSink *sink, DWORD *r_connection) override;
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD connection) override;
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA **r_enumerator) override;

 private:
  KrWin32DataObject() = default;
  ~KrWin32DataObject() override;
  HRESULT lookup(const FORMATETC *format, __KrData *&r_data);

  __KrString **m_names = nullptr;
  __KrData **m_data = nullptr;
  uint32_t m_count = 0;
};

class KrWin32RawClipboardCommon;
class KrWin32RawClipboardItem;

class KrWin32RawClipboardRepresentation final : public KrRawClipboardRepresentation {
 public:
  // An own representation (name and data) or a foreign one (its descriptor).
  KrWin32RawClipboardRepresentation(KrWin32RawClipboardItem &item, __KrString *name, __KrData *data);
  KrWin32RawClipboardRepresentation(KrWin32RawClipboardItem &item, const FORMATETC &format);
  ~KrWin32RawClipboardRepresentation() override;
  __KrString *getTypeString() override;
  __KrData *getData() override;
  void setData(__KrData *data) { KrValueAssign(m_data, data); }

 private:
  KrWin32RawClipboardItem &m_item;
  FORMATETC m_format = {};
  __KrString *m_name = nullptr;
  __KrData *m_data = nullptr;
};

class KrWin32RawClipboardItem final : public KrRawClipboardItem {
 public:
  // An own item, or one wrapping a foreign data object (retained).
  explicit KrWin32RawClipboardItem(KrWin32RawClipboardCommon &owner);
  KrWin32RawClipboardItem(KrWin32RawClipboardCommon &owner, IDataObject *foreign);
  ~KrWin32RawClipboardItem() override;
  uint32_t getRepresentationCount() override;
  KrRawClipboardRepresentation *getRepresentationAt(uint32_t index) override;
  bool addRepresentation(__KrString *type, __KrData *data) override;

  bool isExternal() const { return m_foreign != nullptr; }
  // The data object Windows is given or the item reads; null before an own
  // item's first write, unless made.
  IDataObject *getDataObject() const;
  bool makeDataObject();

 private:
  void loadForeignRepresentations();
  bool append(KrWin32RawClipboardRepresentation *representation);
  bool addImageBitmap(__KrData *data);

  KrWin32RawClipboardCommon &m_owner;
  KrWin32DataObject *m_own = nullptr;
  IDataObject *m_foreign = nullptr;
  KrWin32RawClipboardRepresentation **m_representations = nullptr;
  uint32_t m_count = 0;
  bool m_unlistable = false;
};

class KrWin32RawClipboardCommon : public KrRawClipboard {
 public:
  ~KrWin32RawClipboardCommon() override;
  bool hasContents() override { return m_item != nullptr; }
  KrRawClipboardItem *getItem(uint32_t index) override;
  void clear() override;
  bool isExternal() override { return m_external; }
  KrRawClipboardItem *createNewItem() override;
  bool pushItem(KrRawClipboardItem *item) override;
  uint32_t getMaximumItemCount() override { return 1; }
  bool flushData() override = 0;
  // The Windows name of a known type 0-20, else null.
  __KrString *getKnownTypeString(uint32_t type) override;
  __KrData *encodeFileListForTransfer(__KrString *text) override;
  __KrString *decodeTransferredFileList(__KrData *data) override;
  __KrData *encodeHtmlForTransfer(__KrData *data) override;
  __KrData *decodeTransferredHtml(__KrData *data) override;
  __KrData *encodeBmpForTransfer(__KrData *data) override;
  __KrData *decodeTransferredBmp(__KrData *data) override;
  // Makes a dropped data object (or nothing) the contents, which are then
  // external.
  void setExternalDataObject(IDataObject *data_object);

  void markDirty() { m_dirty = true; }
  // Empties the clipboard of foreign contents that cannot be listed. The
  // item is kept, without representations, until the contents next change:
  // whoever asked it for them still holds it.
  void dropUnlistableItem(KrWin32RawClipboardItem *item);

 protected:
  // Destroys the contents item and any dropped one.
  void forgetItems();

  KrWin32RawClipboardItem *m_item = nullptr;
  KrWin32RawClipboardItem *m_dropped = nullptr;
  bool m_dirty = false;
  bool m_external = false;
};

class KrWin32SystemClipboard final : public KrWin32RawClipboardCommon {
 public:
  bool isOwned() override;
  KrRawClipboardItem *createNewItem() override;
  bool pushUpdates() override;
  bool pullUpdates() override;
  bool flushData() override;
};

class KrWin32PrivateClipboard final : public KrWin32RawClipboardCommon {
 public:
  bool isOwned() override { return false; }
  bool pushUpdates() override { return true; }
  bool pullUpdates() override { return true; }
  bool flushData() override { return true; }
};
