// The shared behaviour of raw clipboards (finding a representation by its
// type name, the base bitmap forms) and the raw clipboard kept inside the
// program.
#include "engine/exec/raw-clipboard.h"

#include <new>

// Looks up representations by type name, supplies pass-through conversions that a clipboard may
// override, and implements a clipboard held in memory. There, createNewItem makes the one item,
// addRepresentation fills it, and findRepresentation walks it through the virtual getters. The
// clipboard owns the item and the item owns its representations, so pointers lent out end with
// clear or destruction. Pushing and pulling simply succeed.
KrRawClipboardRepresentation *KrRawClipboardItem::findRepresentation(__KrString *type) {
  if (type == nullptr) return nullptr;
  const uint32_t count = getRepresentationCount();
  for (uint32_t index = 0; index < count; ++index) {
    KrRawClipboardRepresentation *representation = getRepresentationAt(index);
    __KrString *name = representation != nullptr ? representation->getTypeString() : nullptr;
    if (name != nullptr && KrStringIsEqualTo(name, type, kKrStringOptionCompareExact)) return representation;
  }
  return nullptr;
}

__KrString *KrRawClipboard::getKnownTypeString(uint32_t) { return nullptr; }

// Null stands both for null text and for a failed encoding, so a caller cannot tell the two apart.
__KrData *KrRawClipboard::encodeFileListForTransfer(__KrString *text) {
  __KrData *data = nullptr;
  return text != nullptr && KrStringEncode(text, kKrStringEncodingUTF8, false, data) ? data : nullptr;
}

__KrString *KrRawClipboard::decodeTransferredFileList(__KrData *data) {
  __KrString *text = nullptr;
  return data != nullptr && KrStringDecode(data, kKrStringEncodingUTF8, false, text) ? text : nullptr;
}

__KrData *KrRawClipboard::encodeHtmlForTransfer(__KrData *data) {
  // This is a counted reference to the same bytes, not a copy: the caller releases it, and must
  // not alter the bytes as if they were its own.
  return data != nullptr ? KrValueRetain(data) : nullptr;
}

__KrData *KrRawClipboard::decodeTransferredHtml(__KrData *data) {
  return data != nullptr ? KrValueRetain(data) : nullptr;
}

__KrData *KrRawClipboard::encodeBmpForTransfer(__KrData *data) {
  return data != nullptr ? KrValueRetain(data) : nullptr;
}

__KrData *KrRawClipboard::decodeTransferredBmp(__KrData *data) {
  return data != nullptr ? KrValueRetain(data) : nullptr;
}

namespace {

class PrivateRepresentation final : public KrRawClipboardRepresentation {
 public:
  PrivateRepresentation(__KrString *type, __KrData *data) : m_type(KrValueRetain(type)), m_data(KrValueRetain(data)) {}
  ~PrivateRepresentation() override {
    KrValueRelease(m_type);
    KrValueRelease(m_data);
  }
  __KrString *getTypeString() override { return m_type; }
  __KrData *getData() override { return m_data; }
  void setData(__KrData *data) { KrValueAssign(m_data, data); }

 private:
  __KrString *m_type;
  __KrData *m_data;
};

class PrivateItem final : public KrRawClipboardItem {
 public:
  ~PrivateItem() override {
    for (uint32_t index = 0; index < m_count; ++index) delete m_representations[index];
    KrMemoryDeleteArray(m_representations);
  }
  uint32_t getRepresentationCount() override { return m_count; }
  KrRawClipboardRepresentation *getRepresentationAt(uint32_t index) override {
    return index < m_count ? m_representations[index] : nullptr;
  }
  bool addRepresentation(__KrString *type, __KrData *data) override {
    if (type == nullptr || data == nullptr) return false;
    for (uint32_t index = 0; index < m_count; ++index) {
      // Names are compared caselessly here but exactly in findRepresentation. Adding "png" after
      // "PNG" replaces the bytes and keeps the name "PNG", so a later search for "png" finds
      // nothing.
      if (KrStringIsEqualTo(m_representations[index]->getTypeString(), type, kKrStringOptionCompareCaseless)) {
        m_representations[index]->setData(data);
        return true;
      }
    }
    PrivateRepresentation *added = new (std::nothrow) PrivateRepresentation(type, data);
    if (added == nullptr) return false;
    // The resize works on a copy, and m_count rises only once the new slot is filled. With two
    // entries the array grows to three, slot 2 is set, then the count becomes 3; a failure leaves
    // the count at 2.
    uint32_t count = m_count;
    if (!KrMemoryResizeArray(count + 1, m_representations, count)) {
      // The array does not hold it yet, so the item's destructor would never free it.
      delete added;
      return false;
    }
    m_representations[m_count++] = added;
    return true;
  }

 private:
  PrivateRepresentation **m_representations = nullptr;
  uint32_t m_count = 0;
};

class PrivateClipboard final : public KrRawClipboard {
 public:
  ~PrivateClipboard() override { delete m_item; }
  bool hasContents() override { return m_item != nullptr; }
  KrRawClipboardItem *getItem(uint32_t index) override { return index == 0 ? m_item : nullptr; }
  void clear() override {
    delete m_item;
    // Without the reset, hasContents would still report an item, createNewItem would refuse to
    // make one, and the destructor would delete it twice.
    m_item = nullptr;
  }
  bool isOwned() override { return false; }
  bool isExternal() override { return false; }
  KrRawClipboardItem *createNewItem() override {
    // An existing item is not replaced, as callers may still hold it; clear must come first. Null
    // is also the answer when allocation fails, which leaves the clipboard empty.
    if (m_item != nullptr) return nullptr;
    m_item = new (std::nothrow) PrivateItem;
    return m_item;
  }
  bool pushUpdates() override { return true; }
  bool pullUpdates() override { return true; }
  uint32_t getMaximumItemCount() override { return 1; }

 private:
  PrivateItem *m_item = nullptr;
};

}  // namespace

KrRawClipboard *KrRawClipboardCreatePrivate() { return new (std::nothrow) PrivateClipboard; }
