// The platform side of a clipboard: one contents item, an ordered list of
// representations (a type name and its bytes each), and the conversions of
// the payloads whose platform form differs from the engine's. Platform
// clipboards derive from these classes; the private raw clipboard here
// keeps its contents in the program and serves the drag board and the
// selection clipboard, and tests.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"

// The Windows clipboard's names of the known data types 0-20 (null where a
// type has no name there): the Windows raw clipboards use them, and the
// program's own clipboards name types alike, so that contents kept inside
// the program read as the system clipboard's would.
inline constexpr uint32_t kKrClipboardKnownTypeCount = 21;
inline constexpr const char *kKrClipboardKnownTypeNames[kKrClipboardKnownTypeCount] = {
    nullptr,          "CF_UNICODETEXT",  nullptr,          nullptr,
    "CF_TEXT",        "Rich Text Format", "HTML Format",   "PNG",
    "GIF",            "JFIF",            "CF_TIFF",        "CF_METAFILEPICT",
    "CF_ENHMETAFILE", "CF_DIB",          "CF_DIBV5",       "com.tolmak.qivandorel.objects/1",
    "com.tolmak.qivandorel.text/styled/1", nullptr,        "CF_HDROP",       nullptr,
    nullptr,
};

class KrRawClipboardRepresentation {
 public:
  virtual ~KrRawClipboardRepresentation() = default;
  // The type name and the bytes, borrowed; either may be null when the
  // platform cannot give it.
  virtual __KrString *getTypeString() = 0;
  virtual __KrData *getData() = 0;
};

class KrRawClipboardItem {
 public:
  virtual ~KrRawClipboardItem() = default;
  virtual uint32_t getRepresentationCount() = 0;
  // Borrowed; null at or beyond the count.
  virtual KrRawClipboardRepresentation *getRepresentationAt(uint32_t index) = 0;
  // Replaces the data of a representation whose name equals the type
  // caselessly, else appends one; false when the item cannot be written.
  virtual bool addRepresentation(__KrString *type, __KrData *data) = 0;

  // The first representation whose type name equals the type exactly
  // (case-sensitive), in order; null for a null type or when none matches.
  KrRawClipboardRepresentation *findRepresentation(__KrString *type);
  bool hasRepresentation(__KrString *type) { return findRepresentation(type) != nullptr; }
};

class KrRawClipboard {
 public:
  virtual ~KrRawClipboard() = default;
  virtual bool hasContents() = 0;
  // Item 0, borrowed (null when there is none); other indexes are null.
  virtual KrRawClipboardItem *getItem(uint32_t index) = 0;
  // The item about to be written; the base answers getItem's.
  virtual KrRawClipboardItem *getItemForWrite(uint32_t index) { return getItem(index); }
  // Forgets the contents.
  virtual void clear() = 0;
  // Whether the program owns the platform clipboard, and whether the
  // contents came from outside it (and so cannot be extended).
  virtual bool isOwned() = 0;
  virtual bool isExternal() = 0;
  // A new empty item that becomes the contents, borrowed; null when the
  // clipboard holds one already.
  virtual KrRawClipboardItem *createNewItem() = 0;
  // Marks the contents item changed; false for any other item.
  virtual bool pushItem(KrRawClipboardItem *item) { return item != nullptr && item == getItem(0); }
  // Hands the contents to the platform, and takes the platform's.
  virtual bool pushUpdates() = 0;
  virtual bool pullUpdates() = 0;
  // Leaves the contents on the platform after the program ends.
  virtual bool flushData() { return true; }
  virtual uint32_t getMaximumItemCount() = 0;
  // The platform's name of a known data type (a new string); null where
  // the platform has none, as the base has.
  virtual __KrString *getKnownTypeString(uint32_t type);

  // File lists (one engine path a line) and UTF-8 HTML between the engine's
  // form and the platform's. The base forms are the engine's own: the text
  // as UTF-8 bytes and back, the HTML unchanged. Null for null input.
  virtual __KrData *encodeFileListForTransfer(__KrString *text);
  virtual __KrString *decodeTransferredFileList(__KrData *data);
  virtual __KrData *encodeHtmlForTransfer(__KrData *data);
  virtual __KrData *decodeTransferredHtml(__KrData *data);

  // A bitmap between the engine's "BM" file form and the platform's; the
  // base form is the data unchanged (a new reference to it), which the
  // platform clipboards replace. Null for null data.
  virtual __KrData *encodeBmpForTransfer(__KrData *data);
  virtual __KrData *decodeTransferredBmp(__KrData *data);
};

// A raw clipboard kept inside the program: never owned on the platform,
// never external, at most one item, and pushes and pulls that change
// nothing.
KrRawClipboard *KrRawClipboardCreatePrivate();
