// The button's record in stack files and object pickles. After the control's
// record come the icon ids, the label, the label width, the margins when any
// differs from the default, the menu name and text, the family and menu
// mouse button in one byte, the menu mode, the menu history of tabbed and
// option menus, the menu lines, the accelerator and the mnemonic. The hover
// icon and the icon gravity travel in the extended block; the per-card
// hilites follow the custom property sets (tag 9 each).
#include "engine/objects/button.h"
#include "engine/objects/io.h"
#include "engine/objects/object-stream.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// Files up to this version hold one icon id (and a hilited icon id when the
// icons bit says so), and before that buttons had no focus border of their
// own.
constexpr uint32_t kVersionOneIcon = 2300;
constexpr uint32_t kVersionOldButtons = 2000;
// Menu modes above this one are stored one lower.
constexpr uint8_t kStoredModeShift = 5;
// An old default button's rectangle held its ring.
constexpr int16_t kOldDefaultRing = 4;
// The tag bit of the extended sub-block that carries the icon gravity.
constexpr uint32_t kGravityPart = 1;

// Strings and names: the Unicode form from 7.0 on, else counted text,
// UTF-16 when the button's text is. An empty field reads as the empty value.
template <typename T>
using KrIOWriter = KrIOStatus (*)(T *value, KrStream *stream, bool unicode, uint32_t length_kind);
template <typename T>
using KrIOReader = KrIOStatus (*)(T *&r_value, KrStream *stream, bool unicode, uint32_t length_kind);

template <typename T>
KrIOStatus WriteVersioned(T *value, T *empty, KrIOWriter<T> current, KrIOWriter<T> legacy, KrStream *stream,
                          uint32_t version, bool unicode_text) {
  value = value != nullptr ? value : empty;
  if (version >= kKrFileVersionUnicode) return current(value, stream, true, 2);
  return legacy(value, stream, unicode_text, 2);
}
template <typename T>
KrIOStatus ReadVersioned(T *&x_value, T *empty, KrIOReader<T> current, KrIOReader<T> legacy, KrStream *stream,
                         uint32_t version, bool unicode_text) {
  T *value = nullptr;
  KR_TRY(version >= kKrFileVersionUnicode ? current(value, stream, true, 2) : legacy(value, stream, unicode_text, 2));
  KrValueRelease(x_value);
  x_value = value != nullptr ? value : KrValueRetain(empty);
  return kKrIOStatusSuccess;
}

KrIOStatus WriteText(__KrString *text, KrStream *stream, uint32_t version, bool unicode_text) {
  return WriteVersioned(text, kKrEmptyString, KrIOWriteString, KrIOWriteLegacyStringEncoded, stream, version,
                        unicode_text);
}
KrIOStatus ReadText(__KrString *&x_text, KrStream *stream, uint32_t version, bool unicode_text) {
  return ReadVersioned(x_text, kKrEmptyString, KrIOReadString, KrIOReadLegacyStringEncoded, stream, version,
                       unicode_text);
}
KrIOStatus WriteName(__KrName *name, KrStream *stream, uint32_t version, bool unicode_text) {
  return WriteVersioned(name, kKrEmptyName, KrIOWriteName, KrIOWriteLegacyName, stream, version, unicode_text);
}
KrIOStatus ReadName(__KrName *&x_name, KrStream *stream, uint32_t version, bool unicode_text) {
  return ReadVersioned(x_name, kKrEmptyName, KrIOReadName, KrIOReadLegacyName, stream, version, unicode_text);
}

bool HasMenuSource(__KrName *menu_name, uint32_t flags) {
  return (menu_name != nullptr && !KrNameIsEmpty(menu_name)) || (flags & kKrButtonFlagHasMenuText) != 0;
}

KrRectangle Inset(KrRectangle rectangle, int16_t by) {
  const int32_t width = int32_t(rectangle.width) - 2 * by, height = int32_t(rectangle.height) - 2 * by;
  return {int16_t(rectangle.x + by), int16_t(rectangle.y + by), uint16_t(width > 0 ? width : 0),
          uint16_t(height > 0 ? height : 0)};
}

}  // namespace

// The reader takes a key below 256 as a Macintosh character, so the writer
// stores the Macintosh character that reads back as the key: a key written
// as held would change at every save and load.
static uint16_t StoredAcceleratorKey(uint16_t key) {
  if (key == 0 || key >= 256) return key;
  for (uint32_t stored = 1; stored < 256; ++stored) {
    char native = char(stored);
    KrCharsetMacToNative(&native, 1);
    if (uint8_t(native) == key) return uint16_t(stored);
  }
  return key;
}

KrIOStatus KrButton::save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) {
  if (m_entry_field != nullptr) pullEntryText();
  setFlag(m_icons != nullptr, kKrButtonFlagHasIcons);
  setFlag(hasDefaultMargins(), kKrButtonFlagDefaultMargins);
  setFlag(m_label != nullptr && !KrStringIsEmpty(m_label), kKrButtonFlagHasLabel);
  setFlag(m_menu_string != nullptr && !KrStringIsEmpty(m_menu_string), kKrButtonFlagHasMenuText);
  const bool extended = force_extended || m_icon_gravity != 0 || (m_icons != nullptr && m_icons->hover != 0);
  KR_TRY(KrControl::save(stream, part, extended, version));
  const bool unicode_text = wantsUnicodeFont();

  if (getFlag(kKrButtonFlagHasIcons)) {
    for (uint32_t id : {m_icons->armed, m_icons->disabled, m_icons->hilited, m_icons->icon, m_icons->visited})
      KR_TRY(KrIOWriteUInt32(id, stream));
  }
  if (getFlag(kKrButtonFlagHasLabel)) KR_TRY(WriteText(m_label, stream, version, unicode_text));
  if (getFlag(kKrButtonFlagHasLabelWidth)) KR_TRY(KrIOWriteUInt16(m_label_width, stream));
  if (!getFlag(kKrButtonFlagDefaultMargins)) KR_TRY(saveMargins(stream));
  KR_TRY(WriteName(m_menu_name, stream, version, unicode_text));
  if (getFlag(kKrButtonFlagHasMenuText)) KR_TRY(WriteText(m_menu_string, stream, version, unicode_text));
  KR_TRY(KrIOWriteUInt8(uint8_t((m_family << 4) | (m_menu_mouse_button & 0xF)), stream));
  KR_TRY(KrIOWriteUInt8(m_menu_mode > kStoredModeShift ? uint8_t(m_menu_mode - 1) : m_menu_mode, stream));
  if ((m_menu_mode == kKrButtonMenuModeTabbed || m_menu_mode == kKrButtonMenuModeOption) &&
      HasMenuSource(m_menu_name, getFlags()))
    KR_TRY(KrIOWriteUInt16(m_menu_history, stream));
  if (getFlag(kKrButtonFlagHasMenuLines)) KR_TRY(KrIOWriteUInt16(m_menu_lines, stream));
  KR_TRY(WriteText(m_accelerator_text, stream, version, unicode_text));
  KR_TRY(KrIOWriteUInt16(StoredAcceleratorKey(m_accelerator_key), stream));
  KR_TRY(KrIOWriteUInt8(m_accelerator_modifiers, stream));
  return KrIOWriteUInt8(m_mnemonic, stream);
}

KrIOStatus KrButton::saveExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version) {
  KR_TRY(stream.writeUInt32(m_icons != nullptr ? m_icons->hover : 0));
  if (m_icon_gravity != 0) {
    KR_TRY(stream.writeTag(kGravityPart, 4));
    KR_TRY(stream.writeUInt32(m_icon_gravity));
  } else {
    KR_TRY(stream.writeTag(0, 0));
  }
  return KrControl::saveExtendedData(stream, part, version);
}

KrIOStatus KrButton::load(KrStream *stream, uint32_t version) {
  KR_TRY(KrControl::load(stream, version));
  if ((getFontFlags() & kKrObjectFontReadUnicode) != 0) setWantsUnicodeFont(true);
  const bool unicode_text = wantsUnicodeFont();

  if (version <= kVersionOneIcon) {
    uint32_t icon, hilited = 0;
    KR_TRY(KrIOReadUInt32(icon, stream));
    if (getFlag(kKrButtonFlagHasIcons)) KR_TRY(KrIOReadUInt32(hilited, stream));
    setFlag(icon != 0 || hilited != 0, kKrButtonFlagHasIcons);
    if (icon != 0 || hilited != 0) {
      if (m_icons == nullptr && (m_icons = new (std::nothrow) KrButtonIcons) == nullptr) return kKrIOStatusError;
      m_icons->icon = icon;
      m_icons->hilited = hilited;
    }
  } else if (getFlag(kKrButtonFlagHasIcons)) {
    if (m_icons == nullptr && (m_icons = new (std::nothrow) KrButtonIcons) == nullptr) return kKrIOStatusError;
    for (uint32_t *id : {&m_icons->armed, &m_icons->disabled, &m_icons->hilited, &m_icons->icon, &m_icons->visited})
      KR_TRY(KrIOReadUInt32(*id, stream));
  }
  if (getFlag(kKrButtonFlagHasLabel)) KR_TRY(ReadText(m_label, stream, version, unicode_text));
  if (getFlag(kKrButtonFlagHasLabelWidth)) KR_TRY(KrIOReadUInt16(m_label_width, stream));
  if (!getFlag(kKrButtonFlagDefaultMargins)) {
    KR_TRY(loadMargins(stream));
    if (hasDefaultMargins()) setFlag(true, kKrButtonFlagDefaultMargins);
  }
  KR_TRY(ReadName(m_menu_name, stream, version, unicode_text));
  if (getFlag(kKrButtonFlagHasMenuText)) KR_TRY(ReadText(m_menu_string, stream, version, unicode_text));
  uint8_t byte;
  KR_TRY(KrIOReadUInt8(byte, stream));
  m_family = byte >> 4;
  m_menu_mouse_button = byte & 0xF;
  KR_TRY(KrIOReadUInt8(byte, stream));
  m_menu_mode = byte > kStoredModeShift ? uint8_t(byte + 1) : byte;
  if ((m_menu_mode == kKrButtonMenuModeTabbed || m_menu_mode == kKrButtonMenuModeOption) &&
      HasMenuSource(m_menu_name, getFlags()))
    KR_TRY(KrIOReadUInt16(m_menu_history, stream));
  if (getFlag(kKrButtonFlagHasMenuLines)) KR_TRY(KrIOReadUInt16(m_menu_lines, stream));
  KR_TRY(ReadText(m_accelerator_text, stream, version, unicode_text));
  KR_TRY(KrIOReadUInt16(m_accelerator_key, stream));
  // The key was stored in the Macintosh character set, whatever the file's.
  if (m_accelerator_key != 0 && m_accelerator_key < 256) {
    char key = char(m_accelerator_key);
    KrCharsetMacToNative(&key, 1);
    m_accelerator_key = uint8_t(key);
  }
  KR_TRY(KrIOReadUInt8(m_accelerator_modifiers, stream));
  KR_TRY(KrIOReadUInt8(m_mnemonic, stream));

  if (version <= kVersionOldButtons) {
    if (getFlag(kKrButtonFlagDefault))
      m_rectangle = Inset(m_rectangle, kOldDefaultRing);
    else if (getFlag(kKrObjectFlagTraversalOn) && !getFlag(kKrButtonFlagAutoArm))
      m_rectangle = Inset(m_rectangle, int16_t(KrFocusBorderWidth));
    if (m_menu_name != nullptr && !KrNameIsEmpty(m_menu_name)) {
      setFlag(false, kKrButtonFlagStyle);
      setFlag(true, uint32_t(kKrButtonStyleMenu) | kKrObjectFlagOpaque);
      if (m_menu_mode != kKrButtonMenuModeCascade) setFlag(false, kKrButtonFlagAutoArm);
    }
    if (getFlag(kKrButtonFlagAutoArm)) setFlag(true, kKrObjectFlagTraversalOn | kKrObjectFlagOpaque);
  }
  return kKrIOStatusSuccess;
}

KrIOStatus KrButton::loadExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining) {
  if (remaining >= 4) {
    uint32_t hover;
    KR_TRY(stream.readUInt32(hover));
    remaining -= 4;
    // No hover icon makes no icon record, so that a button without icons
    // saved with an extended block reads and writes back the same.
    if (hover != 0) {
      if (m_icons == nullptr && (m_icons = new (std::nothrow) KrButtonIcons) == nullptr) return kKrIOStatusError;
      m_icons->hover = hover;
    }
  }
  if (remaining > 0) {
    uint32_t tag, length, header_size;
    KR_TRY(stream.readTag(tag, length, header_size));
    if (uint64_t(header_size) + length > remaining) return kKrIOStatusError;
    stream.mark();
    if ((tag & kGravityPart) != 0 && length >= 4) {
      uint32_t gravity;
      KR_TRY(stream.readUInt32(gravity));
      m_icon_gravity = gravity & 0x1F;
    }
    // Parts this reader does not know are skipped.
    KR_TRY(stream.skipToEndOfBlock(length));
    remaining -= header_size + length;
  }
  return KrControl::loadExtendedData(stream, version, remaining);
}

KrIOStatus KrButton::saveHilites(KrStream *stream, uint32_t part) {
  // One card's part carries only that card's hilite, as the card it lands
  // on will be another.
  if (part != 0) {
    if (getFlag(kKrButtonFlagSharedHilite)) return kKrIOStatusSuccess;
    KrCardData *entry = findHilite(part, false);
    return entry != nullptr ? entry->save(stream, kKrCardDataButtonTag, part, nullptr, 0) : kKrIOStatusSuccess;
  }
  if (KrCardData *entry = m_hilites) {
    do {
      KR_TRY(entry->save(stream, kKrCardDataButtonTag, 0, nullptr, 0));
      entry = static_cast<KrCardData *>(entry->nextNode());
    } while (entry != m_hilites);
  }
  return kKrIOStatusSuccess;
}

KrIOStatus KrButton::loadHilites(KrStream *stream) {
  for (;;) {
    uint8_t tag;
    uint32_t count;
    KR_TRY(KrStreamReadSome(&tag, 1, stream, count));
    // A pickle may end with the button.
    if (count == 0) return kKrIOStatusSuccess;
    if (tag != kKrCardDataButtonTag) return KrStreamSeekBy(stream, -1);
    auto *entry = new (std::nothrow) KrCardData;
    if (entry == nullptr) return kKrIOStatusError;
    entry->setOwnerId(getId());
    entry->appendTo(m_hilites);
    KR_TRY(entry->load(stream, this, 0));
  }
}
