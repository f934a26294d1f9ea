// Buttons that show a field: the entry field of a combo box, and the list
// menus (a combo box's, and an option menu's under the Windows 95 look) that
// show the menu text's lines in a field on a panel stack. The fields are
// set up here too, as buttons need them.
#include <algorithm>
#include <cstdint>
#include <new>

#include "engine/objects/button.h"
#include "engine/objects/field.h"
#include "engine/objects/font.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/scrollbar.h"
#include "engine/objects/stack-menu.h"
#include "engine/objects/undo.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/theme.h"
#include "foundation/string.h"

namespace {

// A list: autoArm, listBehavior, sharedText, lockText, fixedLineHeight,
// dontWrap, traversalOn, threeD, opaque, showBorder, visible.
constexpr uint32_t kMenuListFlags = 0x80372960;
// An entry: sharedText, fixedLineHeight, dontWrap, autoTab, traversalOn,
// threeD, opaque, showBorder, visible.
constexpr uint32_t kComboEntryFlags = 0x136960;
constexpr int16_t kMenuListMargin = 6;

uint32_t CountLines(__KrString *text) {
  const uint32_t length = KrStringGetLength(text);
  if (length == 0) return 0;
  uint32_t lines = 1;
  for (uint32_t at = 0; at < length; ++at)
    if (KrStringGetCharAtIndex(text, at) == u'\n' && at + 1 < length) lines += 1;
  return lines;
}

}  // namespace

bool KrField::setUpMenuList(__KrString *text, uint16_t text_height, bool make_scrollbar) {
  KrButtonSetFlagsWord(this, kMenuListFlags);
  if (make_scrollbar && m_v_scrollbar == nullptr) {
    auto *scrollbar = new (std::nothrow) KrScrollbar;
    if (scrollbar == nullptr) return false;
    scrollbar->setRectangle({0, 0, KrScrollbarWidth, uint16_t(KrScrollbarWidth * 2)});
    setFlag(true, kKrControlFlagVScrollbar);
    adoptScrollbar(scrollbar, true);
    m_scrollbar_width = KrScrollbarWidth;
  }
  setTextHeight(text_height);
  m_top_margin = kMenuListMargin;
  m_bottom_margin = kMenuListMargin;
  m_border_width = 0;
  if (!setTextFromString(0, text, false)) return false;
  setExtraFlag(true, kKrFieldStateKeptOnOpen);
  return true;
}

bool KrFieldSetUpMenuList(KrField *field, __KrString *text, uint16_t text_height, bool make_scrollbar) {
  return field->setUpMenuList(text, text_height, make_scrollbar);
}

bool KrField::setUpComboEntry(KrControl *owner, __KrString *text) {
  setParent(owner);
  setId(owner->getId());
  setName(owner->getName());
  m_border_width = 0;
  KrButtonSetFlagsWord(this, kComboEntryFlags);
  if (KrLookAndFeel == kKrLookAndFeelWindows95) {
    KrFont *font = owner->getFont();
    const float ascent = font != nullptr ? KrFontGetAscent(font) : 0;
    m_top_margin = ascent < 11 ? 9 : 5;
    m_left_margin = 4;
  } else {
    m_top_margin = 6;
  }
  return setTextFromString(0, text != nullptr ? text : kKrEmptyString, false);
}

bool KrFieldMenuSelection(KrField *field, __KrString *&r_text, uint16_t &r_line) {
  r_text = nullptr;
  r_line = 0;
  // A menu closes before it is read: the paragraphs are then the card's.
  KrParagraph *paragraphs = field->getParagraphsForCard(0);
  int32_t start, finish;
  if (paragraphs == nullptr || !field->getSelectionRange(false, start, finish, true, false) || finish <= start)
    return false;
  // The selected line: the paragraph holding the selection's start.
  int32_t offset = start;
  int32_t end = start;
  uint32_t number = 0;
  KrParagraph *line = KrFieldIndexToParagraph(field, paragraphs, offset, end, &number);
  if (!line->copyText(r_text)) return false;
  r_line = uint16_t(std::min<uint32_t>(number, 0xFFFF));
  return true;
}

void KrButton::openEntryField() {
  if (m_entry_field != nullptr) return;
  auto *field = new (std::nothrow) KrField;
  if (field == nullptr) return;
  field->setOptionFlag((getOptionFlags() & kKrObjectOptionCantSelect) != 0, kKrObjectOptionCantSelect);
  if (!field->setUpComboEntry(this, m_label)) {
    KrErrorReset();
    delete field;
    return;
  }
  m_entry_field = field;
  field->open();
  applyRect(getRectangle());
}

void KrButton::closeEntryField() {
  if (m_entry_field == nullptr) return;
  pullEntryText();
  // No undo may keep the field it edited.
  KrTheUndoList.clear();
  KrField *field = m_entry_field;
  m_entry_field = nullptr;
  field->close();
  delete field;
}

void KrButton::pullEntryText() {
  if (m_entry_field == nullptr) return;
  __KrString *text = nullptr;
  if (!m_entry_field->getTextOfRange(0, INT32_MAX, text)) {
    KrErrorReset();
    return;
  }
  KrValueRelease(m_label);
  m_label = text;
  setFlag(true, kKrButtonFlagHasLabel);
}

void KrButton::showInEntryField(__KrString *text) {
  if (m_entry_field == nullptr) return;
  if (!m_entry_field->setTextFromString(0, text != nullptr ? text : kKrEmptyString, false)) KrErrorReset();
  m_entry_field->redrawRect(m_entry_field->getRectangle());
}

// A theme that draws combo boxes gives the entry field its text area,
// centred in the button's height. Otherwise the field sits inside the
// border, leaving the button's height at the right for the arrow.
void KrButton::placeEntryField() {
  if (m_entry_field == nullptr) return;
  const KrRectangle button = getRectangle();
  KrRectangle area;
  if (!themedEntryArea(area)) {
    const int32_t border = getBorderWidth();
    int32_t width = int32_t(button.width) - 2 * border - button.height;
    if (KrLookAndFeel == kKrLookAndFeelMacintosh) width -= 5;
    const int32_t height = int32_t(button.height) - 2 * border;
    area = {int16_t(button.x + border), int16_t(button.y + border), uint16_t(std::max(width, 0)),
            uint16_t(std::max(height, 0))};
  }
  m_entry_field->setRectangle(area);
  m_entry_field->recomputeLayout(true);
}

bool KrButton::themedEntryArea(KrRectangle &r_area) {
  if (KrCurrentTheme == nullptr || !KrCurrentTheme->isWidgetSupported(kKrThemePartComboBox)) return false;
  const KrRectangle button = getRectangle();
  KrThemeWidgetRecord info = {kKrThemePartComboBox, 0, 0, 0, nullptr, this};
  getThemeInfo(info);
  info.part = kKrThemePartComboBox;
  info.sub_part = kKrThemePieceTextArea;
  KrRectangle part = button;
  if (!KrCurrentTheme->getWidgetRect(info, kKrThemeMetricContent, button, part)) return false;
  const uint16_t height = std::min(part.height, button.height);
  r_area = {part.x, int16_t(button.y + (button.height - height) / 2), part.width, height};
  return true;
}

bool KrButton::buildListMenu() {
  if (m_menu.isValid()) return true;
  const uint16_t text_height = getTextHeight();
  const uint32_t lines = CountLines(m_menu_string);
  const bool scrolls = lines > m_menu_lines;
  setExtraFlag(scrolls, kKrButtonStateListScrolls);
  const uint32_t shown = scrolls ? m_menu_lines : lines;
  // Many long lines would not fit a rectangle's height.
  const int32_t height = int32_t(std::min<int64_t>(int64_t(shown) * text_height + 4, INT16_MAX));
  const KrRectangle button = getRectangle();
  const int16_t inset = KrLookAndFeel == kKrLookAndFeelMotif ? 2 : 1;
  auto *field = new (std::nothrow) KrField;
  if (field == nullptr) return false;
  if (!KrFieldSetUpMenuList(field, m_menu_string, text_height, scrolls)) {
    KrErrorReset();
    delete field;
    return false;
  }
  field->setRectangle({inset, inset, uint16_t(std::max(int32_t(button.width) - 2 * inset, 0)),
                       uint16_t(std::max(height - 2 * inset, 0))});
  KrStack *panel;
  if (!KrModeCreateStack(panel)) {
    delete field;
    return false;
  }
  panel->setParent(this);
  panel->setupAsMenu(field, button.width, uint16_t(height));
  panel->setMenuHeight(uint16_t(height));
  if (KrTheDispatcher != nullptr) KrTheDispatcher->addMenuPanel(panel);
  m_menu.setObject(panel);
  if (!panel->addMenuUser(this)) KrErrorReset();
  return true;
}

KrField *KrButton::getListField() {
  KrStack *panel = getMenuStack();
  KrCard *card = panel != nullptr ? panel->getCurrentCard() : nullptr;
  KrCardControlRef *first = card != nullptr ? card->getControlRefs() : nullptr;
  return first != nullptr ? KrAsField(first->getControl()) : nullptr;
}

// An option menu shown as a list opens with its menuHistory line selected:
// the field's lines are the text's, so the offsets are the same.
void KrButton::selectHistoryInList() {
  KrField *field = getListField();
  if (field == nullptr || field->getParagraphs() == nullptr) return;
  uint32_t start = 0;
  uint32_t length = 0;
  getHistoryRange(start, length);
  if (length == 0) return;
  field->setSelection(int32_t(start), int32_t(start + length), false, false);
  field->redrawRect(field->getRectangle());
}
