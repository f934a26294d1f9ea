// The platform side of a clipboard: one contents item, an ordered list of
// representations (a type name and its bytes each), and the conversions of
// the payloads whose platform form differs from the engine's. Platform
// clipboards derive from these classes; the private raw clipboard here
// keeps its contents in the program and serves the drag board and the
// selection clipboard, and tests.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"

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
  // Forgets the contents.
  virtual void clear() = 0;
  // Whether the program owns the platform clipboard, and whether the
  // contents came from outside it (and so cannot be extended).
  virtual bool isOwned() = 0;
  virtual bool isExternal() = 0;
  // A new empty item that becomes the contents, borrowed; null when the
  // clipboard holds one already.
  virtual KrRawClipboardItem *createNewItem() = 0;
  // Hands the contents to the platform, and takes the platform's.
  virtual bool pushUpdates() = 0;
  virtual bool pullUpdates() = 0;
  virtual uint32_t getMaximumItemCount() = 0;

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
