// The text style word: its conversions to and from font flags, its
// keywords, and the string forms of the textStyle and textAlign properties.
#include <iterator>
#include <string>

#include "engine/objects/font.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "foundation/string.h"
#include "foundation/unicode.h"

namespace {

// By field value; a value above 9 reads as 0.
const char *const kWeightNames[] = {"undefined", "ultralight", "extralight", "light",     "semilight",
                                    "medium",    "demibold",   "bold",       "extrabold", "ultrabold"};
// The position is the field value, so the order is fixed: 3 is condensed, 5 normal. "undefined" is
// in the weight table too, and ApplyItem looks there first, so in a textStyle string that word
// sets the weight and not the expansion.
const char *const kExpansionNames[] = {"undefined",    "ultracondensed", "extracondensed", "condensed",
                                       "semicondensed", "normal",        "semiexpanded",   "expanded",
                                       "extraexpanded", "ultraexpanded"};

// The middle value of both fields, named "medium" as a weight and "normal" as an expansion.
// FormatTextStyle leaves out a field that holds it.
constexpr uint32_t kNormal = 5;

// What each keyword code sets, clears and tests: the bits under the mask
// become on when set and off when cleared; the test is for on.
struct KeywordRow {
  const char *word;
  KrTextStyle mask;
  KrTextStyle on;
  KrTextStyle off;
};
// A row's keyword code is its position plus one, so moving or inserting a row changes the codes of
// those after it.
const KeywordRow kKeywords[] = {
    {"bold", kKrTextStyleWeightMask, 7, kNormal},
    {"condensed", kKrTextStyleWidthMask, 3 << 4, kNormal << 4},
    {"expanded", kKrTextStyleWidthMask, 7 << 4, kNormal << 4},
    {"italic", kKrTextStyleItalic, kKrTextStyleItalic, 0},
    {"oblique", kKrTextStyleOblique, kKrTextStyleOblique, 0},
    {"box", kKrTextStyleBox, kKrTextStyleBox, 0},
    {"threedbox", kKrTextStyleThreeDBox, kKrTextStyleThreeDBox, 0},
    {"underline", kKrTextStyleUnderline, kKrTextStyleUnderline, 0},
    {"strikeout", kKrTextStyleStrikeout, kKrTextStyleStrikeout, 0},
    {"link", kKrTextStyleLink, kKrTextStyleLink, 0},
};

// The flag items of a textStyle string: the bits set, then cleared.
struct FlagItem {
  const char *word;
  KrTextStyle set;
  KrTextStyle clear;
};
// Box and threedbox clear each other, so the later one in a string wins: "box,threedbox" ends with
// threedbox alone. "group" is a second word for the link bit.
const FlagItem kFlagItems[] = {
    {"oblique", kKrTextStyleOblique, 0},
    {"italic", kKrTextStyleItalic, 0},
    {"box", kKrTextStyleBox, kKrTextStyleThreeDBox},
    {"threedbox", kKrTextStyleThreeDBox, kKrTextStyleBox},
    {"underline", kKrTextStyleUnderline, 0},
    {"strikeout", kKrTextStyleStrikeout, 0},
    {"group", kKrTextStyleLink, 0},
    {"link", kKrTextStyleLink, 0},
};

// The flags a formatted style lists, in order, between weight and slant
// first and expansion last.
const FlagItem kFormattedFlags[] = {
    {"box", kKrTextStyleBox, 0},           {"threedbox", kKrTextStyleThreeDBox, 0},
    {"underline", kKrTextStyleUnderline, 0}, {"strikeout", kKrTextStyleStrikeout, 0},
    {"link", kKrTextStyleLink, 0},
};

// Indexed by a two-bit field, so it must keep four entries.
const char *const kAlignNames[] = {"left", "center", "right", "justify"};

char16_t Lower(char16_t unit) { return unit >= 'A' && unit <= 'Z' ? char16_t(unit + ('a' - 'A')) : unit; }

// A caseless (ASCII) match of units and a keyword.
bool Matches(const char16_t *units, uint32_t count, const char *word) {
  // Only the units are lowered, so the words in the tables must be lower case already.
  uint32_t index = 0;
  for (; index < count && word[index] != 0; ++index)
    if (Lower(units[index]) != char16_t(static_cast<unsigned char>(word[index]))) return false;
  // Both must end together, or a prefix would pass: "bol" and "bolder" do not match "bold".
  return index == count && word[index] == 0;
}

// The index of the word in the names, or -1.
int NameIndex(const char *const *names, uint32_t count, const char16_t *units, uint32_t length) {
  for (uint32_t index = 0; index < count; ++index)
    if (Matches(units, length, names[index])) return int(index);
  return -1;
}

// A string's units, held while it lives.
class Units {
 public:
  explicit Units(__KrString *text) {
    // A null string reads as empty, which matches no table word.
    m_length = text != nullptr ? KrStringGetLength(text) : 0;
    m_units.resize(m_length);
    if (m_length != 0) KrStringGetChars(text, {0, m_length}, m_units.data());
  }
  const char16_t *get() const { return m_units.data(); }
  uint32_t length() const { return m_length; }

 private:
  std::u16string m_units;
  uint32_t m_length;
};

int NameIndexOf(const char *const *names, uint32_t count, __KrString *name) {
  Units units(name);
  return NameIndex(names, count, units.get(), units.length());
}

// Replaces the field under the mask by the value at the shift.
KrTextStyle WithField(KrTextStyle style, KrTextStyle mask, uint32_t shift, uint32_t value) {
  // The mask also cuts the value, so one too large cannot spill into the next field. Putting 3 at
  // shift 4 into 0x55 under the width mask gives 0x35.
  return KrTextStyle((style & ~mask) | ((value << shift) & mask));
}

// One textStyle item matched in order: weight, expansion, slant, plain,
// the flags. False for an item that names nothing.
bool ApplyItem(KrTextStyle &x_style, const char16_t *item, uint32_t length) {
  if (int weight = NameIndex(kWeightNames, std::size(kWeightNames), item, length); weight >= 0) {
    x_style = WithField(x_style, kKrTextStyleWeightMask, 0, uint32_t(weight));
    return true;
  }
  if (int expansion = NameIndex(kExpansionNames, std::size(kExpansionNames), item, length); expansion >= 0) {
    x_style = WithField(x_style, kKrTextStyleWidthMask, 4, uint32_t(expansion));
    return true;
  }
  if (Matches(item, length, "plain") || Matches(item, length, "mixed")) {
    // This replaces the whole style, so earlier items are lost: "bold,plain" is plain, while
    // "plain,bold" is bold.
    x_style = kKrTextStylePlain;
    return true;
  }
  for (const FlagItem &flag : kFlagItems) {
    if (!Matches(item, length, flag.word)) continue;
    x_style = KrTextStyle((x_style | flag.set) & ~flag.clear);
    return true;
  }
  return false;
}

bool ParseTextStyle(KrExecContext &context, __KrString *text, uint32_t &r_value) {
  Units units(text);
  const uint32_t length = units.length();
  // Empty or null text gives 0 and not the plain style that other strings start from.
  if (length == 0) {
    r_value = 0;
    return true;
  }
  KrTextStyle style = kKrTextStylePlain;
  // The bound includes length so that an empty last item is still seen: in "bold," the second pass
  // starts at 5, finds no word and throws. Plain "bold" moves start to 5, past its length of 4,
  // and ends.
  for (uint32_t start = 0; start <= length;) {
    // Whitespace is skipped before an item only; a space between a word and its comma stays in the
    // item and keeps it from matching.
    uint32_t end = start;
    while (end < length && units.get()[end] != u',') ++end;
    while (start < end && KrUnicodeIsWhitespace(units.get()[start])) ++start;
    if (!ApplyItem(style, units.get() + start, end - start)) {
      // On failure the caller gets the style as built by the items before the bad one.
      r_value = style;
      context.throwError(kKrExecErrorPropertyNotATextStyle, reinterpret_cast<__KrValue *>(text));
      return false;
    }
    start = end + 1;
  }
  r_value = style;
  return true;
}

std::string FormatTextStyle(KrTextStyle style) {
  if (style == kKrTextStylePlain) return "plain";
  std::string text;
  const auto add = [&text](const char *word) {
    if (!text.empty()) text += ',';
    text += word;
  };
  // Weight 7 with italic and expansion 3 comes out as "bold,italic,condensed".
  if (KrTextStyleGetWeight(style) != kNormal) add(KrTextStyleGetWeightName(style));
  if ((style & (kKrTextStyleItalic | kKrTextStyleOblique)) != 0) add(KrTextStyleGetSlantName(style));
  for (const FlagItem &flag : kFormattedFlags)
    if ((style & flag.set) != 0) add(flag.word);
  if (KrTextStyleGetExpansion(style) != kNormal) add(KrTextStyleGetExpansionName(style));
  return text;
}

const KeywordRow *KeywordOf(uint32_t code) {
  // Codes start at 1. Zero is refused before the subtraction, which would wrap round, and callers
  // take null as no such keyword.
  return code >= 1 && code <= std::size(kKeywords) ? &kKeywords[code - 1] : nullptr;
}

}  // namespace

KrFontFlags KrTextStyleToFontFlags(KrTextStyle style) {
  const uint32_t weight = KrTextStyleGetWeight(style);
  const uint32_t expansion = KrTextStyleGetExpansion(style);
  // Slant moves from bits 8-9 to bits 1-2. Style 0x279 has weight 9, expansion 7 and slant 2,
  // giving 0x4 + 0x1 + 0x8 = 0xD. The printer flag is never set here.
  KrFontFlags flags = ((style >> 8) & 3) << 1;
  if (weight > kNormal) flags |= kKrFontFlagBold;
  if (expansion >= 6) flags |= kKrFontFlagExpanded;
  if (expansion < kNormal) flags |= kKrFontFlagCondensed;
  return flags;
}

// Condensed is applied last, so it wins over expanded.
KrTextStyle KrFontFlagsToTextStyle(KrFontFlags flags) {
  // The shift binds tighter than the or, so only the slant is moved: flag 0x4 becomes 2, then
  // 0x200.
  KrTextStyle style = KrTextStyle(kKrTextStylePlain | ((flags & kKrFontFlagSlant) >> 1) << 8);
  // An or is enough here because the bits of the normal 5 all lie within 7; the same holds for
  // 0x50 and 0x70 below.
  if ((flags & kKrFontFlagBold) != 0) style |= 7;
  if ((flags & kKrFontFlagExpanded) != 0) style |= 0x70;
  // The field must be replaced, since 0x50 or'ed with 0x30 would give 0x70, which is expanded.
  if ((flags & kKrFontFlagCondensed) != 0) style = WithField(style, kKrTextStyleWidthMask, 4, 3);
  return style;
}

const char *KrTextStyleGetWeightName(KrTextStyle style) {
  const uint32_t weight = KrTextStyleGetWeight(style);
  return kWeightNames[weight < std::size(kWeightNames) ? weight : 0];
}

const char *KrTextStyleGetExpansionName(KrTextStyle style) {
  const uint32_t expansion = KrTextStyleGetExpansion(style);
  return kExpansionNames[expansion < std::size(kExpansionNames) ? expansion : 0];
}

const char *KrTextStyleGetSlantName(KrTextStyle style) {
  // Italic is tested first, so a style with both slant bits reads as italic, also in
  // FormatTextStyle.
  if ((style & kKrTextStyleItalic) != 0) return "italic";
  if ((style & kKrTextStyleOblique) != 0) return "oblique";
  // FormatTextStyle tests the slant bits before calling, so this empty word never becomes an item
  // there.
  return "";
}

bool KrTextStyleSetWeightByName(KrTextStyle &x_style, __KrString *name) {
  const int weight = NameIndexOf(kWeightNames, std::size(kWeightNames), name);
  // An unknown name leaves the style as it was, and no error is thrown.
  if (weight < 0) return false;
  x_style = WithField(x_style, kKrTextStyleWeightMask, 0, uint32_t(weight));
  return true;
}

bool KrTextStyleSetExpansionByName(KrTextStyle &x_style, __KrString *name) {
  const int expansion = NameIndexOf(kExpansionNames, std::size(kExpansionNames), name);
  if (expansion < 0) return false;
  x_style = WithField(x_style, kKrTextStyleWidthMask, 4, uint32_t(expansion));
  return true;
}

bool KrTextStyleSetSlantByName(KrTextStyle &x_style, __KrString *name) {
  if (KrStringIsEqualToCString(name, "oblique", kKrStringOptionCompareCaseless)) {
    x_style |= kKrTextStyleOblique;
    return true;
  }
  if (KrStringIsEqualToCString(name, "italic", kKrStringOptionCompareCaseless)) {
    x_style |= kKrTextStyleItalic;
    return true;
  }
  return false;
}

bool KrTextStyleKeywordFromName(KrExecContext &context, __KrString *word, KrTextStyleKeyword &r_code) {
  Units units(word);
  for (uint32_t index = 0; index < std::size(kKeywords); ++index) {
    if (Matches(units.get(), units.length(), kKeywords[index].word)) {
      // The inverse of KeywordOf: the first row, bold, has code 1.
      r_code = KrTextStyleKeyword(index + 1);
      return true;
    }
  }
  // Kept out of the table because a row of its own would get a code of its own; this word shares
  // the code of link.
  if (Matches(units.get(), units.length(), "group")) {
    r_code = kKrTextStyleKeywordLink;
    return true;
  }
  context.throwError(kKrExecErrorPropertyNotATextStyle, reinterpret_cast<__KrValue *>(word));
  return false;
}

void KrTextStyleSetKeyword(KrTextStyle &x_style, uint32_t code, bool set) {
  const KeywordRow *row = KeywordOf(code);
  if (row == nullptr) return;
  // The field is cleared first, so the result does not depend on its old value: setting bold turns
  // weight 9 into 7, and clearing it gives 5, not the weight held before.
  x_style = KrTextStyle((x_style & ~row->mask) | (set ? row->on : row->off));
}

bool KrTextStyleHasKeyword(KrTextStyle style, uint32_t code) {
  const KeywordRow *row = KeywordOf(code);
  // The whole field must equal the keyword's value. Bold is true for weight 7 only, although
  // KrTextStyleToFontFlags sets the bold flag for 8 as well.
  return row != nullptr && (style & row->mask) == row->on;
}

bool KrTextAttributeParse(KrExecContext &context, uint32_t property, __KrString *text, uint32_t &r_value) {
  if (property == kKrPropertyTextstyle) return ParseTextStyle(context, text, r_value);
  // False for another property comes with no error thrown and r_value untouched, unlike false from
  // a bad text style.
  return false;
}

// Alignment sits in bits 9-10 of the value, and masking with 3 keeps the index within the names:
// 0x400 gives 2, "right". For another property r_text is left alone.
bool KrTextAttributeFormat(uint32_t property, uint32_t value, __KrString *&r_text) {
  std::string text;
  if (property == kKrPropertyTextstyle)
    text = FormatTextStyle(KrTextStyle(value));
  else if (property == kKrPropertyTextalign)
    text = kAlignNames[(value >> 9) & 3];
  else
    return false;
  return KrStringCreateWithNativeChars(text.data(), uint32_t(text.size()), r_text);
}
