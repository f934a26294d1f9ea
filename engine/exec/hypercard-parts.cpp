// HyperCard buttons and fields as controls: copies of the button and field
// templates that take the part's id (as their alternate id), name, script
// and rectangle, its flags and style as the engine's flag bits, its font
// from the file's font table, and its per-card hilites.
#include <new>

#include "engine/exec/hypercard-build.h"
#include "engine/exec/interface-general-commands.h"
#include "engine/objects/hypercard-log.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/property-table.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-context.h"
#include "foundation/error.h"

namespace {

// The flag bits each HyperCard button style adds, by style number.
struct ButtonStyle {
  uint8_t style;
  uint32_t bits;
};
constexpr ButtonStyle kButtonStyles[] = {
    {0, 0x107},        {1, 0x40000147}, {2, 0xE0000167}, {3, 0x40000061},  {4, 0xC00000E7}, {5, 0x103},
    {6, 0x104},        {8, 0xE0000160}, {9, 0xE0080160}, {10, 0x40000006}, {11, 0x20000365},
};
constexpr uint8_t kStyleCheckBox = 5;
constexpr uint8_t kStyleRadioButton = 6;
constexpr uint8_t kStylePopup = 11;

// The flag bits each HyperCard field style adds; scrolling is apart.
constexpr ButtonStyle kFieldStyles[] = {{0, 0x100}, {1, 0x140}, {2, 0x160}, {4, 0xE0}};
constexpr uint8_t kFieldStyleScrolling = 7;

// The standard icons HyperCard stacks name, and the built-in icons that
// stand for them; any other id gets the default icon.
struct IconMapping {
  uint16_t hypercard;
  uint16_t engine;
};
constexpr IconMapping kStandardIcons[] = {
    {1000, 344}, {1001, 344}, {1002, 379}, {1003, 379}, {1004, 342}, {1005, 343}, {1006, 359}, {2002, 361},
    {24694, 330},
};
constexpr uint32_t kDefaultIcon = 330;

// Part text styles with the outline bit show white text.
constexpr uint16_t kOutlineStyle = 0x800;
constexpr uint32_t kWhite = 0xFFFFFF;

constexpr uint32_t kButtonKeptFlags = 0x0FF85918;
constexpr uint32_t kFieldKeptFlags = 0xFFE23F18;

uint32_t StyleBits(const ButtonStyle *styles, size_t count, uint8_t style) {
  for (size_t index = 0; index < count; ++index)
    if (styles[index].style == style) return styles[index].bits;
  return 0;
}

uint16_t Clamp16(int32_t value) { return value < 0 ? 0 : value > 65535 ? 65535 : static_cast<uint16_t>(value); }

// HyperCard rectangles include their right and bottom edges.
KrRectangle PartRectangle(const KrHyperCardRect &rect) {
  return {rect.left, rect.top, Clamp16(rect.right - rect.left + 1), Clamp16(rect.bottom - rect.top + 1)};
}

const std::string *FontName(const KrHyperCardFile &file, int16_t id) {
  for (const KrHyperCardFont &font : file.fonts)
    if (font.id == static_cast<uint16_t>(id)) return &font.name;
  return nullptr;
}

bool SetFont(KrControl *control, const char *name, uint32_t length, uint16_t size, uint16_t style) {
  KrAutoValue<__KrName> font;
  return KrNameCreateWithNativeChars(name, length, font.out()) &&
         control->setFontAttributes(kKrObjectFontOwnAttributes, font.get(), size, style);
}

// The font of the table's entry for the part's font id with the part's
// size and style; an id not in the table gives helvetica when the size or
// style is not the default.
void SetPartFont(const KrHyperCardFile &file, KrControl *control, const KrHyperCardPart &part) {
  const uint16_t style = KrHyperCardTextStyle(part.text_style);
  bool set = true;
  if (const std::string *name = FontName(file, part.font_id)) {
    set = SetFont(control, name->data(), static_cast<uint32_t>(name->size()), part.text_size, style);
  } else if (part.text_size != 12 || style != kKrTextStylePlain) {
    set = SetFont(control, "helvetica", 9, part.text_size, style);
  }
  if (!set) KrErrorReset();
}

// What buttons and fields take alike: ids, name, script, rectangle.
void SetIdentity(KrHyperCardBuild &build, KrControl *control, const KrHyperCardPart &part) {
  control->setAltId(part.id);
  control->setId(build.newId());
  if (!KrHyperCardSetName(control, part.name) || !KrHyperCardSetScript(control, part.script)) KrErrorReset();
  control->setRectangle(PartRectangle(part.rect));
}

KrControl *MakeButton(KrHyperCardBuild &build, const KrHyperCardPart &part) {
  KrButton *button = KrHyperCardCopyOf(KrTemplateButton());
  if (button == nullptr) return nullptr;
  SetIdentity(build, button, part);
  const uint8_t family = part.more_flags & 0x0F;
  uint32_t flags = button->getFlags() & kButtonKeptFlags;
  if ((part.more_flags & 0x10) == 0) flags |= kKrButtonFlagSharedHilite;
  if ((part.more_flags & 0x80) != 0) flags |= 0x40000;
  if ((part.more_flags & 0x20) != 0 || family != 0) flags |= 0x8000;
  if ((part.flags & 0x80) != 0) flags &= ~kKrObjectFlagVisible;
  if ((part.flags & 0x01) != 0) flags |= kKrObjectFlagDisabled;
  flags |= StyleBits(kButtonStyles, sizeof(kButtonStyles) / sizeof(kButtonStyles[0]), part.style);
  const bool plain_box = part.style == kStyleCheckBox || part.style == kStyleRadioButton;
  const bool popup = part.style == kStylePopup;
  if (!plain_box) flags |= part.align == 1 ? 0x200 : part.align == 255 ? 0x400 : 0;
  if (popup) button->setMenuHistoryValue(static_cast<uint16_t>(part.icon));
  button->setFlag(false, ~0u);
  button->setFlag(true, flags);
  const uint32_t icon = plain_box || popup ? 0 : KrHyperCardMapIcon(build.file, part.icon);
  if (icon != 0) {
    button->setFlag(true, 0x20000);
    if (!SetFont(button, "textfont", 8, 9, kKrTextStylePlain)) KrErrorReset();
    button->setTextHeight(12);
  } else {
    button->setTextHeight(static_cast<uint16_t>(part.text_size * 4u / 3u));
    SetPartFont(build.file, button, part);
  }
  if ((part.text_style & kOutlineStyle) != 0 && !button->setPixelValue(0, kWhite)) KrErrorReset();
  if ((flags & kKrButtonFlagSharedHilite) != 0) button->setHiliteForCardId(0, (part.more_flags & 0x40) != 0);
  return button;
}

KrControl *MakeField(KrHyperCardBuild &build, const KrHyperCardPart &part) {
  KrField *field = KrHyperCardCopyTemplate<KrField>(kKrResetTemplateField);
  if (field == nullptr) return nullptr;
  SetIdentity(build, field, part);
  KrRectangle rectangle = field->getRectangle();
  const int16_t border = static_cast<int16_t>(KrFocusBorderWidth);
  rectangle = {static_cast<int16_t>(rectangle.x - border), static_cast<int16_t>(rectangle.y - border),
               Clamp16(rectangle.width + 2 * border), Clamp16(rectangle.height + 2 * border)};
  field->setRectangle(rectangle);
  field->setTextHeight(part.text_height);
  SetPartFont(build.file, field, part);
  const uint8_t more = part.more_flags;
  uint32_t flags = field->getFlags() & kFieldKeptFlags;
  if ((more & 0x10) != 0) flags |= 0x1000000;
  if ((more & 0x80) != 0) flags |= 0x202000;
  if ((more & 0x40) != 0) flags |= 0x80000;
  if ((part.flags & 0x01) != 0) {
    flags |= kKrControlFlagLockText;
    if ((more & 0x80) == 0) flags &= ~kKrObjectFlagTraversalOn;
  }
  if ((part.flags & 0x02) != 0) flags |= 0x4000;
  if ((part.flags & 0x04) != 0) flags &= ~0x20000u;
  if ((part.flags & 0x08) != 0) flags |= 0x140000;
  if ((part.flags & 0x10) != 0) flags |= 0x8000;
  if ((part.flags & 0x20) != 0) flags |= 0x10000;
  if ((part.flags & 0x80) != 0) flags &= ~kKrObjectFlagVisible;
  flags |= part.align == 1 ? 0x200 : part.align == 255 ? 0x400 : 0;
  flags |= StyleBits(kFieldStyles, sizeof(kFieldStyles) / sizeof(kFieldStyles[0]), part.style);
  if (part.style == kFieldStyleScrolling) flags = (flags & ~0x80000u) | 0x160 | kKrControlFlagVScrollbar;
  field->setFlag(false, ~0u);
  field->setFlag(true, flags);
  const int16_t margin = (more & 0x20) != 0 ? 14 : 8;
  KrExecContext context(field, nullptr, nullptr);
  field->setMarginsProp(context, {0, margin, margin, margin, margin});
  if ((part.text_style & kOutlineStyle) != 0 && !field->setPixelValue(0, kWhite)) KrErrorReset();
  return field;
}

}  // namespace

uint16_t KrHyperCardTextStyle(uint16_t flags) {
  if (flags == 0xFFFF) return kKrTextStylePlain;
  uint16_t style = 0x50 | ((flags & 0x100) != 0 ? 7 : 5);
  if ((flags & 0x200) != 0) style |= kKrTextStyleItalic;
  if ((flags & 0x400) != 0) style |= kKrTextStyleUnderline;
  if ((flags & 0x8000) != 0) style |= kKrTextStyleLink;
  return style;
}

uint32_t KrHyperCardMapIcon(const KrHyperCardFile &file, int32_t icon) {
  if (icon == 0) return 0;
  for (const KrHyperCardIcon &own : file.icons)
    if (own.id == static_cast<uint16_t>(icon)) return own.id;
  for (const IconMapping &mapping : kStandardIcons)
    if (mapping.hypercard == static_cast<uint16_t>(icon)) return mapping.engine;
  return kDefaultIcon;
}

KrControl *KrHyperCardMakeControl(KrHyperCardBuild &build, const KrHyperCardPart &part) {
  if (part.kind == 1) return MakeButton(build, part);
  if (part.kind == 2) return MakeField(build, part);
  return nullptr;
}

void KrHyperCardApplyContent(KrControl *control, const KrHyperCardContent &content, uint32_t card_id) {
  KrButton *button = KrAsButton(control);
  if (button == nullptr) return;
  // Shared and background-wide contents are the button's text, which
  // buttons do not keep; a card's content is its hilite on that card.
  if (button->getFlag(kKrButtonFlagSharedHilite) || card_id == 0) return;
  button->setHiliteForCardId(card_id, content.text == "1");
}
