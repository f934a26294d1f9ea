// The base object record: what every object writes first in a stack file and
// reads back first, before its class appends its own fields. The file
// version decides the form of each field; optional fields are announced by
// an extra-flags word, and data older readers must skip goes into an
// extended block of tagged sub-blocks, the most derived class's first and
// the base object's last.
#include <memory>

#include "engine/objects/behaviour-registry.h"
#include "engine/objects/byte-order.h"
#include "engine/objects/control.h"
#include "engine/objects/io.h"
#include "engine/objects/object-stream.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/script/property-row.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

// Writes an object's fields to a stream in a fixed order and reads them back in that same order,
// so a change in save needs its match in load. save first settles which optional fields go out,
// puts that choice into one word of bits and then follows the word; load follows it too. Extended
// data passes through saveExtendedBlock to saveExtendedData, and back through loadExtendedBlock to
// loadExtendedData. Two globals reach past a single record: an offset added to saved positions,
// and the font index that loading a stack leaves behind.
KrOffset KrSaveOffset = {0, 0};
// Set by load for a stack instead of being looked up in the font table at once; the stack's font
// record flag then stays set. The next stack loaded with a font index overwrites it.
uint16_t KrObjectLoadedFontIndex = 0;

namespace {

// The extra flags word.
enum : uint16_t {
  // A count, not a flag: four bits limit a record to 15 patterns.
  kExtraPatternCount = 0x000F,
  kExtraExtendedBlock = 0x0010,
  kExtraBlendLevel = 0x0020,
  kExtraHideFocusBorder = 0x0040,
  kExtraReservedOption = 0x0080,
  kExtraScriptElsewhere = 0x0100,
  kExtraCantSelect = 0x0200,
  kExtraInk = 0x0400,
  kExtraAltId = 0x0800,
  kExtraTooltip = 0x1000,
  kExtraShadowOffset = 0x2000,
  kExtraBorderWidth = 0x4000,
  kExtraPropertySets = 0x8000,
};

// The content bits of the base object's sub-block, in the order of its parts.
enum : uint32_t {
  // Parts carry no length of their own, so a reader must understand the earlier ones to reach a
  // later one. A new part belongs after the last, where skipToEndOfBlock passes over it in readers
  // that do not know its bit.
  kPartNestedProperties = 0x01,
  kPartBehaviour = 0x02,
  kPartBitmapEffects = 0x04,
  kPartLayerMode = 0x08,
  kPartFontFlags = 0x10,
  kPartTheme = 0x20,
};

// A field that equals its default is left out by save, and load then does not touch the member.
// These values must therefore agree with what a new object holds before it is loaded.
constexpr uint8_t kDefaultInk = 3;
// Inks from here on are unknown to readers before 2700.
constexpr uint8_t kFirstNewInk = 25;
constexpr uint8_t kDefaultBorderWidth = 2;
constexpr int8_t kDefaultShadowOffset = 4;
constexpr uint8_t kOpaque = 100;
// Longer scripts do not fit the 2-byte legacy length.
constexpr uint32_t kLongestShortScript = 65534;

bool IsEmpty(__KrString *string) { return string == nullptr || KrStringGetLength(string) == 0; }

bool HoldsZero(__KrString *string) {
  uint32_t zero;
  return KrStringFirstIndexOfChar(string, 0, 0, kKrStringOptionCompareExact, zero);
}

// Any fixed rule serves: readers ignore the byte.
uint8_t CheckByte(uint32_t id, uint32_t flags) {
  // The product wraps modulo 2^32. The two shifts then fold all four bytes into the lowest: id
  // 1000 (0x3E8) with flags 0 becomes 0x3EB, and 0xEB ^ 0x5A gives 0xB1.
  uint32_t mixed = id ^ (flags * 0x9E3779B1u);
  mixed ^= mixed >> 16;
  mixed ^= mixed >> 8;
  return static_cast<uint8_t>(mixed ^ 0x5A);
}

// The result points into the table's literals, so the caller must not free it.
const char *EnumName(const KrEnumTypeInfo &type, uint32_t value) {
  for (uint32_t i = 0; i < type.count; ++i)
    if (type.rows[i].value == value) return type.rows[i].name;
  return "";
}

// Caseless; an unknown name is 0.
uint32_t EnumValue(const KrEnumTypeInfo &type, __KrString *name) {
  // Because an unknown name yields a value and not an error, a file naming a theme this table
  // lacks still loads.
  for (uint32_t i = 0; i < type.count; ++i)
    if (KrStringIsEqualToCString(name, type.rows[i].name, kKrStringOptionCompareCaseless)) return type.rows[i].value;
  return 0;
}

// A native literal as a string for the object stream.
struct LiteralString {
  __KrString *string = nullptr;
  explicit LiteralString(const char *text) {
    // Failure shows only as a null string; saveExtendedData checks for it just when the theme is
    // to be written.
    if (!KrStringCreateWithCString(text, string)) string = nullptr;
  }
  ~LiteralString() { KrValueRelease(string); }
};

// A string read from a stream, released unless taken.
struct HeldString {
  __KrString *string = nullptr;
  // Covers the early returns of KR_TRY, which would otherwise leak a string already read.
  ~HeldString() { KrValueRelease(string); }
};

// While a script is read for writing its stack is asked for access to it.
class ScriptAccess {
 public:
  // With no script to write, or no stack above the object, m_stack is null and both ends do
  // nothing.
  explicit ScriptAccess(KrObject *object, bool needed) : m_stack(needed ? object->getStack() : nullptr) {
    if (m_stack != nullptr) m_stack->beginScriptAccess();
  }
  ~ScriptAccess() {
    if (m_stack != nullptr) m_stack->endScriptAccess();
  }
  // A copy would end the same access twice.
  ScriptAccess(const ScriptAccess &) = delete;
  ScriptAccess &operator=(const ScriptAccess &) = delete;

 private:
  KrStack *m_stack;
};

// The stack is told once a script has been read in.
void NoteScriptRead(KrObject *object) {
  KrStack *stack = object->getStack();
  if (stack != nullptr) stack->endScriptAccess();
}

KrControl *AsControl(KrObject *object) {
  // The type test must come first: the cast itself checks nothing.
  return KrObjectTypeIsControl(object->getType()) ? static_cast<KrControl *>(object) : nullptr;
}

bool HasBitmapEffects(KrObject *object) {
  KrControl *control = AsControl(object);
  return control != nullptr && control->getBitmapEffects() != nullptr;
}

// An object that is not a control gives 0, the same as a control whose hint is 0; neither gets a
// layer mode part.
uint8_t LayerModeOf(KrObject *object) {
  KrControl *control = AsControl(object);
  return control != nullptr ? static_cast<uint8_t>(control->getLayerModeHint()) : 0;
}

// The block streams of a record, made the build flavour's way; null when
// none could be made.
std::unique_ptr<KrObjectInputStream> NewBlockReader(KrStream *stream, uint32_t length, bool unicode) {
  KrObjectInputStream *reader = nullptr;
  // The pointer is cleared on failure so that the unique_ptr below never takes over something a
  // failed hook left in it.
  if (!KrTheModeHooks.createObjectInputStream(stream, length, unicode, reader)) reader = nullptr;
  return std::unique_ptr<KrObjectInputStream>(reader);
}

std::unique_ptr<KrObjectOutputStream> NewBlockWriter(KrStream *stream) {
  KrObjectOutputStream *writer = nullptr;
  if (!KrTheModeHooks.createObjectOutputStream(stream, writer)) writer = nullptr;
  return std::unique_ptr<KrObjectOutputStream>(writer);
}

}  // namespace

// A font record that leaves out some of font, style and size needs the font
// flags of the extended block to say which the object sets.
bool KrObject::needsExtendedBlock(bool force_extended, uint32_t version) {
  // The tests here mirror the ones by which saveExtendedData picks its parts. A part added there
  // without a test here would be lost whenever nothing else calls for the block.
  if (force_extended && version >= kKrFileVersionExtended) return true;
  if (version < kKrFileVersionUnicode && hasNestedCustomProperties()) return true;
  if (m_behaviour != nullptr || HasBitmapEffects(this) || LayerModeOf(this) != 0) return true;
  // Nothing else stores the theme.
  if (m_theme != 0 || m_theme_class != 0) return true;
  return needsFontRecord() && (m_font_flags & kKrObjectFontOwnAttributes) != kKrObjectFontOwnAttributes;
}

KrIOStatus KrObject::save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) {
  bool unicode = version >= kKrFileVersionUnicode;
  bool extended = needsExtendedBlock(force_extended, version);
  bool has_script = !IsEmpty(m_script);
  // Has to run before m_flags is copied below, since the copy decides whether the script goes into
  // the record.
  setFlag(has_script, kKrObjectFlagScriptRecord);
  // The extended block's native text ends at its first zero byte: a script
  // holding a zero character stays in the record, where its length is
  // counted.
  bool script_elsewhere = !unicode && has_script &&
                          (extended ? !HoldsZero(m_script) : KrStringGetLength(m_script) > kLongestShortScript);
  bool font_record = needsFontRecord();
  // Held until save returns, because the script may be written in the record, in the extended
  // block or after the optional fields.
  ScriptAccess access(this, has_script);

  // The font and script bits are adjusted in a copy: they describe this one written form, and the
  // object's own flags must not follow the file version.
  uint32_t flags = m_flags & ~kKrObjectFlagFontRecord;
  if (font_record) flags |= kKrObjectFlagFontRecord;
  // Without this a reader would expect the script right after the font fields.
  if (script_elsewhere) flags &= ~kKrObjectFlagScriptRecord;

  KR_TRY(KrIOWriteUInt32(part != 0 ? 0 : m_id, stream));
  KR_TRY(KrIOWriteName(m_name, stream, unicode, 2));
  KR_TRY(KrIOWriteUInt32(flags, stream));
  if (font_record) {
    // Just an index is stored; load gets name, size, style and the unicode wish back from the font
    // table entry.
    KR_TRY(KrIOWriteUInt16(getFontIndex(), stream));
    KR_TRY(KrIOWriteUInt16(m_text_height, stream));
  }
  if ((flags & kKrObjectFlagScriptRecord) != 0) KR_TRY(KrIOWriteString(m_script, stream, unicode, 2));

  KR_TRY(KrIOWriteUInt16(m_color_pattern_mask, stream));
  KR_TRY(KrIOWriteUInt16(m_color_count, stream));
  for (uint16_t i = 0; i < m_color_count; ++i) {
    KrColor color = {m_colors[i].red, m_colors[i].green, m_colors[i].blue};
    KR_TRY(KrIOWriteColor(color, stream));
    // Each colour is followed by a name even if it has none, as load reads the two in pairs and
    // turns an empty name back into null.
    __KrString *name = m_color_names != nullptr ? m_color_names[i] : nullptr;
    KR_TRY(KrIOWriteString(name != nullptr ? name : kKrEmptyString, stream, unicode, 2));
  }

  // For older versions ink 30 becomes 3, which is the default and so is not written at all, while
  // 0x9E has bit 7 set and goes out unchanged.
  uint8_t ink = m_ink;
  // An image's blend comes here already in its old form, bit 7 set.
  if (version < kKrFileVersionExtended && ink >= kFirstNewInk && (ink & 0x80) == 0) ink = kDefaultInk;
  // From here on the optional writes test this word and not the members again, so what is
  // announced and what follows cannot drift apart.
  uint16_t extra = m_pattern_count & kExtraPatternCount;
  if (extended) extra |= kExtraExtendedBlock;
  // Older versions have no place for the blend level, so the bit must stay clear for them.
  if (m_blend_level != kOpaque && version >= kKrFileVersionExtended) extra |= kExtraBlendLevel;
  if ((m_option_flags & kKrObjectOptionHideFocusBorder) != 0) extra |= kExtraHideFocusBorder;
  if ((m_option_flags & kKrObjectOptionReserved) != 0) extra |= kExtraReservedOption;
  if (script_elsewhere) extra |= kExtraScriptElsewhere;
  if ((m_option_flags & kKrObjectOptionCantSelect) != 0) extra |= kExtraCantSelect;
  if (ink != kDefaultInk) extra |= kExtraInk;
  if (m_alt_id != 0) extra |= kExtraAltId;
  const bool utf8_tooltip = !unicode && version >= kKrFileVersionUTF8Tooltip;
  if (utf8_tooltip ? KrIOLegacyStringUTF8HoldsText(m_tooltip) : !IsEmpty(m_tooltip)) extra |= kExtraTooltip;
  if (m_shadow_offset != kDefaultShadowOffset) extra |= kExtraShadowOffset;
  if (m_border_width != kDefaultBorderWidth) extra |= kExtraBorderWidth;
  // A magnifier's record is its object record alone: the old formats keep its
  // default set inside the record, the newer ones nowhere, so there the
  // record must not claim any.
  if (hasCustomPropertySets() && (!unicode || getType() != kKrObjectTypeMagnifier)) extra |= kExtraPropertySets;
  KR_TRY(KrIOWriteUInt16(extra, stream));
  for (uint16_t i = 0; i < (extra & kExtraPatternCount); ++i) KR_TRY(KrIOWriteUInt32(m_patterns[i].image_id, stream));

  // The offset moves only the written position: x 100 with dx 20 is stored as 120, and m_rectangle
  // stays as it is.
  KR_TRY(KrIOWriteInt16(static_cast<int16_t>(m_rectangle.x + KrSaveOffset.dx), stream));
  KR_TRY(KrIOWriteInt16(static_cast<int16_t>(m_rectangle.y + KrSaveOffset.dy), stream));
  KR_TRY(KrIOWriteUInt16(m_rectangle.width, stream));
  KR_TRY(KrIOWriteUInt16(m_rectangle.height, stream));

  // From the unicode version on the bit is still set, but no property data follows at this point;
  // load makes the same distinction.
  if (!unicode && (extra & kExtraPropertySets) != 0) KR_TRY(saveDefaultCustomProperties(stream));
  if ((extra & kExtraBorderWidth) != 0) KR_TRY(KrIOWriteUInt8(m_border_width, stream));
  if ((extra & kExtraShadowOffset) != 0) KR_TRY(KrIOWriteInt8(m_shadow_offset, stream));
  if ((extra & kExtraTooltip) != 0) {
    if (unicode) KR_TRY(KrIOWriteString(m_tooltip, stream, true, 2));
    else if (utf8_tooltip) KR_TRY(KrIOWriteLegacyStringUTF8(m_tooltip, stream, 2));
    else KR_TRY(KrIOWriteLegacyStringEncoded(m_tooltip, stream, false, 2));
  }
  if ((extra & kExtraAltId) != 0) KR_TRY(KrIOWriteUInt16(m_alt_id, stream));
  if ((extra & kExtraInk) != 0) KR_TRY(KrIOWriteUInt8(ink, stream));

  // A script too long for the record but without a block takes the block's place, with a 4-byte
  // length. load relies on the two being exclusive.
  if (extended) KR_TRY(saveExtendedBlock(stream, part, script_elsewhere, version));
  else if (script_elsewhere) KR_TRY(KrIOWriteString(m_script, stream, false, 4));

  if (version < kKrFileVersionExtended) return kKrIOStatusSuccess;
  if ((extra & kExtraBlendLevel) != 0) KR_TRY(KrIOWriteUInt8(m_blend_level, stream));
  // Computed from the flags as written, which can differ from m_flags in the font and script bits.
  return KrIOWriteUInt8(CheckByte(m_id, flags), stream);
}

// A placeholder length, the block through an object stream, then the length
// of what followed the placeholder written back into it.
KrIOStatus KrObject::saveExtendedBlock(KrStream *stream, uint32_t part, bool script_inside, uint32_t version) {
  bool unicode = version >= kKrFileVersionUnicode;
  // Position of the length word itself, needed twice: to work out the length and to patch it.
  uint64_t start = KrStreamGetPosition(stream);
  KR_TRY(KrIOWriteUInt32(0, stream));
  {
    std::unique_ptr<KrObjectOutputStream> writer = NewBlockWriter(stream);
    if (writer == nullptr || !writer->isValid()) return kKrIOStatusError;
    KrObjectOutputStream &block = *writer;
    // The old form opens with a string even when the script is not inside; a reader would
    // otherwise take the first sub-block for script text.
    if (!unicode) KR_TRY(block.writeString(script_inside ? m_script : nullptr, false));
    KR_TRY(saveExtendedData(block, part, version));
    // Must precede the position taken below, or bytes still held by the writer would be missing
    // from the length.
    KR_TRY(block.flush(true));
  }
  // The end byte belongs to the block and is counted in its length.
  if (!unicode) KR_TRY(KrIOWriteUInt8(0, stream));
  // The 4 takes out the length word: a block started at 1000 and ended at 1050 has length 46.
  uint64_t length = KrStreamGetPosition(stream) - start - 4;
  // Both numbers go through 32 bits; a cut-off position would patch the wrong place in the file.
  if (start > UINT32_MAX || length > UINT32_MAX) return kKrIOStatusError;
  // Stored as KrIOWriteUInt32 would have written it, which is how the
  // reader takes it.
  uint32_t stored = KrSwapByteOrder ? KrByteSwapped(static_cast<uint32_t>(length)) : static_cast<uint32_t>(length);
  return KrStreamWriteAt(&stored, 4, static_cast<uint32_t>(start), stream);
}

KrIOStatus KrObject::saveExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version) {
  bool unicode = version >= kKrFileVersionUnicode;
  // A behaviour in use may have no parent script to name. The part is then left out, though the
  // block itself is still written.
  KrParentScript *behaviour = m_behaviour != nullptr ? m_behaviour->getParentScript() : nullptr;
  KrControl *control = AsControl(this);
  LiteralString theme(EnumName(kKrThemeTypeInfo, m_theme));
  LiteralString theme_class(EnumName(kKrThemeClassTypeInfo, m_theme_class));

  // The tag comes before the data and holds its length, so the parts are measured first and
  // written in a second pass. Each sum here must match the bytes written below, or readers will
  // skip to the wrong place.
  uint32_t bits = 0;
  uint32_t length = 0;
  if (!unicode && hasNestedCustomProperties()) {
    bits |= kPartNestedProperties;
    length += measureNestedCustomProperties();
  }
  if (behaviour != nullptr) {
    bits |= kPartBehaviour;
    // Two single bytes, the 4-byte id, the stack name and one empty string.
    length += 2 + 4 + KrObjectOutputStreamMeasureString(KrNameGetString(behaviour->getStackName()), unicode) +
              KrObjectOutputStreamMeasureString(kKrEmptyString, unicode);
  }
  if (HasBitmapEffects(this)) {
    bits |= kPartBitmapEffects;
    length += KrTheControlHooks.measure_effects(control->getBitmapEffects());
  }
  if (LayerModeOf(this) != 0) {
    bits |= kPartLayerMode;
    length += 1;
  }
  if (needsFontRecord() && (m_font_flags & kKrObjectFontOwnAttributes) != kKrObjectFontOwnAttributes) {
    bits |= kPartFontFlags;
    length += 1;
  }
  if (m_theme != 0 || m_theme_class != 0) {
    if (theme.string == nullptr || theme_class.string == nullptr) return kKrIOStatusError;
    bits |= kPartTheme;
    length += KrObjectOutputStreamMeasureString(theme.string, unicode) +
              KrObjectOutputStreamMeasureString(theme_class.string, unicode);
  }
  // No tag at all is written, which a reader meets as zero bytes remaining.
  if (bits == 0) return kKrIOStatusSuccess;

  KR_TRY(stream.writeTag(bits, length));
  if ((bits & kPartNestedProperties) != 0) KR_TRY(saveNestedCustomProperties(stream));
  if ((bits & kPartBehaviour) != 0) {
    // loadExtendedData reads this byte and the next without keeping them, but they must be there
    // to keep the id in place.
    KR_TRY(stream.writeUInt8(1));
    KR_TRY(stream.writeUInt8(128));
    KR_TRY(stream.writeUInt32(behaviour->getId()));
    KR_TRY(stream.writeName(behaviour->getStackName(), unicode));
    KR_TRY(stream.writeString(kKrEmptyString, unicode));
  }
  if ((bits & kPartBitmapEffects) != 0) KR_TRY(KrTheControlHooks.write_effects(control->getBitmapEffects(), stream));
  if ((bits & kPartLayerMode) != 0) KR_TRY(stream.writeUInt8(LayerModeOf(this)));
  // Limited to the bits that say which attributes are the object's own; the unicode bits come back
  // from the font table.
  if ((bits & kPartFontFlags) != 0) KR_TRY(stream.writeUInt8(m_font_flags & kKrObjectFontOwnAttributes));
  if ((bits & kPartTheme) != 0) {
    KR_TRY(stream.writeString(theme.string, unicode));
    KR_TRY(stream.writeString(theme_class.string, unicode));
  }
  return kKrIOStatusSuccess;
}

KrIOStatus KrObject::saveWithExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version) {
  // An empty sub-block stands in the class's place, so that loadSkippingExtendedData finds one to
  // pass over before the base object's.
  KR_TRY(stream.writeTag(0, 0));
  return KrObject::saveExtendedData(stream, part, version);
}

KrIOStatus KrObject::load(KrStream *stream, uint32_t version) {
  bool unicode = version >= kKrFileVersionUnicode;
  KR_TRY(KrIOReadUInt32(m_id, stream));
  __KrName *name;
  KR_TRY(KrIOReadName(name, stream, unicode, 2));
  setName(name);
  KrValueRelease(name);
  KR_TRY(KrIOReadUInt32(m_flags, stream));

  bool has_font_index = false;
  uint16_t font_index = 0;
  if ((m_flags & kKrObjectFlagFontRecord) != 0) {
    // Owning every attribute is the starting assumption; a font flags part in the extended block
    // can narrow it later.
    m_font_flags |= kKrObjectFontOwnAttributes;
    if (version > kKrFileVersionLegacyFont) {
      KR_TRY(KrIOReadUInt16(font_index, stream));
      KR_TRY(KrIOReadUInt16(m_text_height, stream));
      has_font_index = true;
    } else {
      __KrName *font;
      KR_TRY(KrIOReadName(font, stream, false, 2));
      uint16_t height = 0, size = 0, style = 0;
      // Failures are collected in status and not returned at once, so that the font name is
      // released on every path.
      KrIOStatus status = KrIOReadUInt16(height, stream);
      if (status == kKrIOStatusSuccess) status = KrIOReadUInt16(size, stream);
      if (status == kKrIOStatusSuccess) status = KrIOReadUInt16(style, stream);
      if (status == kKrIOStatusSuccess && !setLegacyFont(font, height, size, style)) status = kKrIOStatusError;
      KrValueRelease(font);
      KR_TRY(status);
    }
  } else {
    // Without a font record the mark for unicode text is taken from the parent, which must
    // therefore be set, with its own flags loaded, before this runs.
    KrObject *parent = getParent();
    if (parent != nullptr && (parent->m_font_flags & kKrObjectFontReadUnicode) != 0)
      m_font_flags |= kKrObjectFontReadUnicode;
  }

  if ((m_flags & kKrObjectFlagScriptRecord) != 0) {
    HeldString script;
    KR_TRY(KrIOReadString(script.string, stream, unicode, 2));
    setScriptText(script.string);
    NoteScriptRead(this);
    // A record may announce a script and hold an empty one; the flag then follows the text.
    if (IsEmpty(script.string)) m_flags &= ~kKrObjectFlagScriptRecord;
  }

  KR_TRY(KrIOReadUInt16(m_color_pattern_mask, stream));
  KR_TRY(loadColors(stream, unicode));
  uint16_t extra;
  KR_TRY(KrIOReadUInt16(extra, stream));
  KR_TRY(loadPatterns(stream, extra & kExtraPatternCount));
  KR_TRY(KrIOReadInt16(m_rectangle.x, stream));
  KR_TRY(KrIOReadInt16(m_rectangle.y, stream));
  KR_TRY(KrIOReadUInt16(m_rectangle.width, stream));
  KR_TRY(KrIOReadUInt16(m_rectangle.height, stream));

  if (!unicode && (extra & kExtraPropertySets) != 0) KR_TRY(loadDefaultCustomProperties(stream));
  if ((extra & kExtraBorderWidth) != 0) KR_TRY(KrIOReadUInt8(m_border_width, stream));
  if ((extra & kExtraShadowOffset) != 0) KR_TRY(KrIOReadInt8(m_shadow_offset, stream));
  if ((extra & kExtraTooltip) != 0) {
    HeldString tooltip;
    if (unicode) KR_TRY(KrIOReadString(tooltip.string, stream, true, 2));
    else if (version >= kKrFileVersionUTF8Tooltip) KR_TRY(KrIOReadLegacyStringUTF8(tooltip.string, stream, 2));
    else KR_TRY(KrIOReadLegacyStringEncoded(tooltip.string, stream, false, 2));
    KrValueAssign(m_tooltip, tooltip.string);
  }
  if ((extra & kExtraAltId) != 0) KR_TRY(KrIOReadUInt16(m_alt_id, stream));
  if ((extra & kExtraInk) != 0) KR_TRY(KrIOReadUInt8(m_ink, stream));
  setOptionFlag((extra & kExtraCantSelect) != 0, kKrObjectOptionCantSelect);
  setOptionFlag((extra & kExtraHideFocusBorder) != 0, kKrObjectOptionHideFocusBorder);

  if ((extra & kExtraExtendedBlock) != 0) {
    // A block whose contents run past its length is damaged, not ended.
    KrIOStatus status = loadExtendedBlock(stream, version);
    KR_TRY(status == kKrIOStatusEndOfData ? kKrIOStatusError : status);
  } else if (!unicode && (extra & kExtraScriptElsewhere) != 0) {
    HeldString script;
    KR_TRY(KrIOReadString(script.string, stream, false, 4));
    setScriptText(script.string);
    NoteScriptRead(this);
    setFlag(!IsEmpty(script.string), kKrObjectFlagScriptRecord);
  }

  if ((extra & kExtraBlendLevel) != 0) KR_TRY(KrIOReadUInt8(m_blend_level, stream));
  // The value is not compared, but the byte must be consumed or the next record would start one
  // byte early.
  uint8_t check;
  if (version >= kKrFileVersionExtended) KR_TRY(KrIOReadUInt8(check, stream));

  // Runs last because the extended block may have changed the font flags. The old font form also
  // lands here: its attributes are already stored, so it keeps its own flags.
  if (!has_font_index) {
    m_flags &= ~kKrObjectFlagFontRecord;
    // Extended data may call every attribute the object's own when its
    // record has no font: with nothing to own, it inherits them.
    if (m_font_attributes == nullptr &&
        (m_font_flags & kKrObjectFontOwnAttributes) == kKrObjectFontOwnAttributes)
      m_font_flags &= ~kKrObjectFontOwnAttributes;
  } else if (getType() == kKrObjectTypeStack) {
    KrObjectLoadedFontIndex = font_index;
  } else {
    m_flags &= ~kKrObjectFlagFontRecord;
    // Keeps the flags for own attributes and sets or clears the unicode bits from the table entry.
    if (!setFontFromTable(font_index)) return kKrIOStatusError;
  }
  return kKrIOStatusSuccess;
}

// Before 7000 the block opens with the script and ends with a zero byte,
// which the class's sub-blocks never reach.
KrIOStatus KrObject::loadExtendedBlock(KrStream *stream, uint32_t version) {
  bool unicode = version >= kKrFileVersionUnicode;
  uint32_t length;
  KR_TRY(KrIOReadUInt32(length, stream));
  std::unique_ptr<KrObjectInputStream> reader = NewBlockReader(stream, length, unicode);
  if (reader == nullptr) return kKrIOStatusError;
  KrObjectInputStream &block = *reader;
  if (unicode) {
    KR_TRY(loadExtendedData(block, version, length));
    // Leaves the stream at the end of the block whatever was not read inside it, since the blend
    // level and check byte follow there.
    return block.skipRest();
  }
  HeldString script;
  KR_TRY(block.readString(script.string));
  // The text plus its closing zero byte.
  uint32_t used = KrStringGetLength(script.string) + 1;
  // An empty script here must not replace the one from the record: save keeps a script holding a
  // zero character there and leaves this place empty.
  if (!IsEmpty(script.string)) {
    setScriptText(script.string);
    NoteScriptRead(this);
    m_flags |= kKrObjectFlagScriptRecord;
  }
  // At least the end byte must still fit. With used equal to length the subtraction below would
  // wrap to a huge number.
  if (used >= length) return kKrIOStatusError;
  // A block of 60 bytes with a 10-character script has used 11, and less the end byte 48 remain
  // for the sub-blocks. With an empty script and length 2 nothing remains.
  uint32_t remaining = length - used - 1;
  if (remaining > 0) KR_TRY(loadExtendedData(block, version, remaining));
  uint8_t end;
  KR_TRY(block.readUInt8(&end));
  if (end != 0) return kKrIOStatusError;
  return block.skipRest();
}

KrIOStatus KrObject::loadColors(KrStream *stream, bool unicode) {
  uint16_t count;
  KR_TRY(KrIOReadUInt16(count, stream));
  freeColors();
  // The arrays grow as colours arrive, so a damaged count allocates no more
  // than the stream holds.
  uint32_t capacity = 0;
  for (uint16_t i = 0; i < count; ++i) {
    // Capacity goes 8, 16, 32, so 20 colours take three rounds of growth.
    if (i == capacity) {
      uint32_t grown = capacity == 0 ? 8 : capacity * 2;
      uint32_t names = capacity;
      uint32_t colors = capacity;
      void *color_block = m_colors;
      void *name_block = m_color_names;
      if (!KrMemoryResizeArray(grown, sizeof(KrObjectColor), color_block, colors)) return kKrIOStatusError;
      // Stored before the names are resized: if that fails, the member already points at the
      // current block and not at one that has moved.
      m_colors = static_cast<KrObjectColor *>(color_block);
      if (!KrMemoryResizeArray(grown, sizeof(__KrString *), name_block, names)) return kKrIOStatusError;
      m_color_names = static_cast<__KrString **>(name_block);
      capacity = grown;
    }
    KrColor color;
    KR_TRY(KrIOReadColor(color, stream));
    __KrString *name;
    KR_TRY(KrIOReadString(name, stream, unicode, 2));
    m_colors[i] = {color.red, color.green, color.blue};
    if (IsEmpty(name)) {
      KrValueRelease(name);
      name = nullptr;
    }
    m_color_names[i] = name;
    // Raised only when both entries are filled, so a read that fails midway leaves a count of
    // complete colours.
    m_color_count = i + 1;
  }
  return kKrIOStatusSuccess;
}

KrIOStatus KrObject::loadPatterns(KrStream *stream, uint16_t count) {
  freePatterns();
  if (count == 0) return kKrIOStatusSuccess;
  if (!KrMemoryNewArray(count, m_patterns)) return kKrIOStatusError;
  for (uint16_t i = 0; i < count; ++i) {
    KR_TRY(KrIOReadUInt32(m_patterns[i].image_id, stream));
    // The file gives just the image id. The pointer is cleared before the count takes in this
    // entry.
    m_patterns[i].pattern = nullptr;
    m_pattern_count = i + 1;
  }
  return kKrIOStatusSuccess;
}

KrIOStatus KrObject::loadExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining) {
  if (remaining == 0) return kKrIOStatusSuccess;
  uint32_t bits, length, header_size;
  KR_TRY(stream.readTag(bits, length, header_size));
  // Set right after the tag, as length counts from the first byte of data; skipToEndOfBlock
  // measures from here.
  stream.mark();
  if ((bits & kPartNestedProperties) != 0) KR_TRY(loadNestedCustomProperties(stream));
  if ((bits & kPartBehaviour) != 0) {
    KR_TRY(stream.readUInt8(nullptr));
    KR_TRY(stream.readUInt8(nullptr));
    uint32_t id;
    KR_TRY(stream.readUInt32(id));
    __KrName *stack_name;
    KR_TRY(stream.readName(stack_name));
    HeldString ignored;
    // Checked only after stack_name has been released.
    KrIOStatus status = stream.readString(ignored.string);
    if (status == kKrIOStatusSuccess && !setParentScriptReference(id, stack_name)) status = kKrIOStatusError;
    KrValueRelease(stack_name);
    KR_TRY(status);
  }
  if ((bits & kPartBitmapEffects) != 0) {
    KrControl *control = AsControl(this);
    // Effects on what is not a control are skipped, with what follows them.
    if (control == nullptr) return stream.skipToEndOfBlock(length);
    KrBitmapEffects *effects = nullptr;
    KR_TRY(KrTheControlHooks.read_effects(effects, stream));
    control->setBitmapEffects(effects);
  }
  if ((bits & kPartLayerMode) != 0) {
    uint8_t mode;
    // Read even if the object is not a control, so that the parts behind it stay aligned. The mask
    // keeps three bits: 0x0A gives mode 2.
    KR_TRY(stream.readUInt8(&mode));
    KrControl *control = AsControl(this);
    if (control != nullptr) control->setLayerModeHint(KrLayerMode(mode & 0x7));
  }
  // Replaces the whole flag byte, including the bits load set on seeing a font record.
  if ((bits & kPartFontFlags) != 0) KR_TRY(stream.readUInt8(&m_font_flags));
  if ((bits & kPartTheme) != 0) {
    HeldString theme, theme_class;
    KR_TRY(stream.readString(theme.string));
    KR_TRY(stream.readString(theme_class.string));
    m_theme = EnumValue(kKrThemeTypeInfo, theme.string);
    m_theme_class = EnumValue(kKrThemeClassTypeInfo, theme_class.string);
  }
  // Also passes over parts whose bits this reader does not know.
  return stream.skipToEndOfBlock(length);
}

KrIOStatus KrObject::loadSkippingExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining) {
  if (remaining == 0) return kKrIOStatusSuccess;
  uint32_t tag, length, header_size;
  KR_TRY(stream.readTag(tag, length, header_size));
  // The header is compared first so that the subtraction cannot wrap. With 20 bytes remaining and
  // a 4-byte header, a length of 16 passes and 17 is an error.
  if (header_size > remaining || length > remaining - header_size) return kKrIOStatusError;
  KR_TRY(stream.readBytes(nullptr, length));
  // The qualified name calls the base version directly, not an override that might expect the
  // sub-block just skipped. From 20 bytes, a header of 4 and a length of 10 leave 6.
  return KrObject::loadExtendedData(stream, version, remaining - header_size - length);
}
