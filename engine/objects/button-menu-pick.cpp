// Buttons: the choice of a menu told to the script ("menuPick"), the
// chosen line (menuHistory) that option menus show as their label, the text
// that builds the menu, the tabs of a tabbed button, mnemonics, and the
// answers open menus ask of buttons.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/objects/button-menu-hooks.h"
#include "engine/objects/button-menu-text.h"
#include "engine/objects/button.h"
#include "engine/objects/field.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/stack-menu.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/exec-status.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/theme.h"
#include "engine/script/keyword-table.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// A group whose buttons changed, for the menu bar to rebuild from.
constexpr uint32_t kGroupStateMenusChanged = 0x2000;

bool IsEmpty(__KrString *text) { return text == nullptr || KrStringIsEmpty(text); }

// A send that no handler took: the control falls back.
bool NotTaken(KrExecStatus status) { return status == kKrExecStatusPass || status == kKrExecStatusNotHandled; }

// The lines of the text: where each starts and how long it is.
struct Line {
  // An offset from the beginning of the whole text, counted from 0.
  uint32_t start;
  // Leaves out the newline; 0 for an empty line between two others.
  uint32_t length;
};
// Empty lines inside the text count, but a newline at the very end adds no further line:
// "a\n\nb\n" gives {0,1}, {2,0} and {3,1}. Line numbers taken from menuHistory index this list, so
// dropping the empty ones would shift every later choice.
std::vector<Line> SplitLines(const std::u16string &text) {
  std::vector<Line> lines;
  for (uint32_t start = 0; start < text.size();) {
    uint32_t stop = start;
    while (stop < text.size() && text[stop] != u'\n') stop += 1;
    lines.push_back({start, stop - start});
    start = stop + 1;
  }
  return lines;
}

// Counts lines up to the n-th, keeping the name of the last line met at
// every depth: the path of a pulldown or popup item.
class KrMenuPathFinder : public KrMenuVisitor {
 public:
  // The wanted item is counted from 1. With 0 no item is taken, so both the count and the path
  // stay empty.
  explicit KrMenuPathFinder(uint32_t wanted) : m_wanted(wanted) {}
  void item(const KrMenuItemSpec &spec) override {
    // The parser goes on calling after the wanted item, so later items must leave the names and
    // the depth alone.
    if (m_count >= m_wanted) return;
    m_count += 1;
    if (m_names.size() <= spec.depth) m_names.resize(spec.depth + 1);
    // A name replaces the previous one at its depth. For File, then Open and Recent one level
    // below, a wanted 3 leaves File and Recent, and the path is "File|Recent".
    m_names[spec.depth] = spec.tag;
    m_depth = spec.depth;
  }
  // Never more than the wanted number, and less when the menu has fewer items, so it also serves
  // as the clamped menuHistory.
  uint32_t count() const { return m_count; }
  std::u16string path() const {
    std::u16string joined;
    // Names deeper than the last item may remain from an earlier branch; stopping at its depth
    // keeps them out of the path.
    for (uint32_t depth = 0; depth <= m_depth && depth < m_names.size(); ++depth) {
      if (depth != 0) joined.push_back(u'|');
      joined += m_names[depth];
    }
    return joined;
  }

 private:
  uint32_t m_wanted;
  uint32_t m_count = 0;
  uint32_t m_depth = 0;
  std::vector<std::u16string> m_names;
};

}  // namespace

// Replaces the menu text and starts again at its first line. When the copy fails the old text
// stays, though the menu built from it has already been freed.
bool KrButton::setText(__KrString *text) {
  if (text == nullptr) text = kKrEmptyString;
  // The same text keeps the menu and the chosen line, but the label may have been changed
  // separately, so it is still brought back in step.
  if (KrStringIsEqualTo(text, m_menu_string != nullptr ? m_menu_string : kKrEmptyString, kKrStringOptionCompareExact)) {
    if (syncLabelWithHistory()) redrawIfOpenControl();
    return true;
  }
  freeMenu(false);
  __KrString *copy = nullptr;
  if (!KrStringCopy(text, copy)) return false;
  KrValueRelease(m_menu_string);
  m_menu_string = copy;
  setFlag(!KrStringIsEmpty(copy), kKrButtonFlagHasMenuText);
  if (!KrStringIsEmpty(copy) && isOpen()) findMenu(true);
  setMenuHistoryValue(1);
  const bool label_changed = syncLabelWithHistory();
  noteMenubarChange();
  // For a tabbed button syncLabelWithHistory returns false even though its tabs were split again,
  // so the mode has to be tested as well to get it redrawn.
  if (label_changed || getMenuMode() == kKrButtonMenuModeTabbed) redrawIfOpenControl();
  return true;
}

void KrButton::noteMenubarChange() {
  KrGroup *group = KrAsGroup(getParent());
  if (group == nullptr) return;
  // The mark is set before the menu bar tests, so a change made while menus are locked, or in a
  // group that is not showing, is still recorded.
  group->setExtraFlag(true, kGroupStateMenusChanged);
  if ((group == KrCurrentMenubar.getObject() || group == KrDefaultMenubar.getObject()) && !KrLockMenus)
    KrTheScreen->updateMenubar();
}

void KrButton::reportMenuPick(__KrString *item) {
  const bool cascade_item = m_menu_item_kind == kKrButtonMenuItemEntry && getMenuMode() == kKrButtonMenuModeCascade;
  if (m_menu_name == nullptr && IsEmpty(m_menu_string) && cascade_item) {
    // A pick in a submenu names its way down from the menu's button.
    KrAutoValue<__KrString> path;
    if (!KrStringMutableCopy(item, path.out())) {
      KrErrorReset();
      return;
    }
    // Climbs from the picked item to the button that opened the outermost menu, putting each
    // cascade item's text in front. Picking "Red" under the item "Colour" in the menu of a button
    // gives "Colour|Red", sent to that button.
    KrButton *owner = this;
    while (owner->m_menu_item_kind == kKrButtonMenuItemEntry && owner->getMenuMode() == kKrButtonMenuModeCascade) {
      KrAutoValue<__KrString> step(KrStackMenuItemText(owner, owner->reportsNames()));
      if (!KrStringPrependChar(*path, u'|') || !KrStringPrepend(*path, *step)) {
        KrErrorReset();
        return;
      }
      owner->setExtraFlag(true, kKrButtonStatePickReported);
      KrStack *panel = owner->getStack();
      KrButton *up = panel != nullptr ? KrAsButton(panel->getParent()) : nullptr;
      if (up == nullptr) break;
      owner = up;
    }
    // Still here when no button was found above the item, so there is nobody to tell.
    if (owner == this) return;
    // The menu's own button reads no choice of its own from this release.
    owner->setExtraFlag(true, kKrButtonStatePickReported);
    // The native callback comes first; when it returns true, no menuPick message is queued.
    if (owner->m_pick_callback != nullptr && owner->m_pick_callback->menuPicked(owner, *path, nullptr)) return;
    // After the release that chose it has been handled.
    if (!KrTheScreen->addMessage(owner, KrNameMenuPick, *path, nullptr))
      KrErrorReset();
    return;
  }
  if (m_pick_callback != nullptr && m_pick_callback->menuPicked(this, item, nullptr)) return;
  // When no handler takes menuPick, the button gets mouseUp instead, with the mouse button stored
  // for the menu.
  if (NotTaken(messageWithString(KrNameMenuPick, item))) messageWithInteger(KrNameMouseUp, m_menu_mouse_button);
}

// Option menus and combo boxes show the chosen line as their label.
void KrButton::menuItemChosen(__KrString *item, uint16_t number) {
  if (IsEmpty(item)) return;
  // A number of 0 means that the line is not known; the old menuHistory is then kept while the
  // label still changes.
  if (number != 0) setMenuHistoryValue(number);
  const KrButtonMenuMode mode = getMenuMode();
  if (mode == kKrButtonMenuModeOption || mode == kKrButtonMenuModeComboBox) {
    __KrString *label = nullptr;
    // Copied before the old label is released, so a failure leaves the button as it was and
    // reports no pick.
    if (!KrStringCopy(item, label)) {
      KrErrorReset();
      return;
    }
    KrValueRelease(m_label);
    m_label = label;
    setFlag(true, kKrButtonFlagHasLabel);
    showInEntryField(m_label);
    redrawIfOpenControl();
  }
  reportMenuPick(item);
}

// Unlike reportMenuPick, this does not look at whether a handler took the message, so no mouseUp
// follows. The old choice is passed only when there is one to name.
void KrButton::sendMenuPick(__KrString *now, __KrString *old) {
  if (m_pick_callback != nullptr && m_pick_callback->menuPicked(this, now, old)) return;
  if (old != nullptr)
    messageWithTwoStrings(KrNameMenuPick, now, old);
  else
    messageWithString(KrNameMenuPick, now);
}

// Sets the choice as a script does, and tells the button with menuPick. Modes whose lines are a
// flat list number the lines directly; the others need the parser, because an item there is named
// by its path.
void KrButton::setMenuHistory(uint32_t item) {
  if (IsEmpty(m_menu_string)) return;
  const KrButtonMenuMode mode = getMenuMode();
  const bool open_tabbed = isOpen() && getStyle() == kKrButtonStyleMenu && mode == kKrButtonMenuModeTabbed;
  if (mode == kKrButtonMenuModeNone || mode == kKrButtonMenuModeTabbed || mode == kKrButtonMenuModeOption ||
      mode == kKrButtonMenuModeComboBox) {
    // An open tabbed button already holds its lines in m_tabs. For the others the list is filled
    // only for this call and released further down.
    if (!open_tabbed || m_tabs.empty()) splitTabs();
    const uint32_t count = uint32_t(m_tabs.size());
    // Out of range numbers go to the nearest line: with 3 lines, 0 becomes 1 and 9 becomes 3. An
    // empty list gives 1.
    const uint16_t wanted = uint16_t(std::clamp<uint32_t>(item, 1, std::max<uint32_t>(count, 1)));
    const uint16_t old = m_menu_history;
    const bool changed = wanted != old;
    if (changed) setMenuHistoryValue(wanted);
    // The message is sent only for a real change, and not while the button is pressed or when its
    // menu comes from a named object.
    if ((m_menu_name == nullptr || KrNameIsEmpty(m_menu_name)) && changed &&
        !getExtraFlag(kKrButtonStatePressed) && count != 0) {
      // The handler may delete this button, so no member may be touched after the send until the
      // handle has been checked.
      KrObjectHandle self(this);
      sendMenuPick(m_tabs[wanted - 1], old >= 1 && old <= count ? m_tabs[old - 1] : nullptr);
      if (!self.isValid()) return;
    }
    const bool label_changed = syncLabelWithHistory();
    if (!open_tabbed) {
      for (__KrString *tab : m_tabs) KrValueRelease(tab);
      m_tabs.clear();
    }
    if (changed || label_changed) redrawIfOpenControl();
    return;
  }
  // Here the pick is sent even when the number stays the same, and no old choice goes with it.
  KrMenuPathFinder finder(item);
  KrMenuParser(m_menu_string, finder, mode);
  setMenuHistoryValue(uint16_t(std::min<uint32_t>(finder.count(), 0xFFFF)));
  const std::u16string path = finder.path();
  KrAutoValue<__KrString> pick;
  if (!KrStringCreateWithChars(path.data(), uint32_t(path.size()), pick.out())) {
    KrErrorReset();
    return;
  }
  KrObjectHandle self(this);
  sendMenuPick(*pick, nullptr);
  if (self.isValid()) syncLabelWithHistory();
}

// Stores and announces the number without sending menuPick or touching the label; callers do those
// steps themselves. An unchanged number raises no property change.
void KrButton::setMenuHistoryValue(uint16_t item) {
  if (item == m_menu_history) return;
  m_menu_history = item;
  noteChange(kKrPropertyMenuhistory);
}

// Makes the label match the chosen line in option menus and combo boxes, and returns whether its
// text changed so that the caller can redraw. Other modes keep their label; an open tabbed button
// has its tabs split again instead.
bool KrButton::syncLabelWithHistory() {
  const KrButtonMenuMode mode = getMenuMode();
  if (mode != kKrButtonMenuModeOption && mode != kKrButtonMenuModeComboBox) {
    if (mode == kKrButtonMenuModeTabbed && isOpen()) splitTabs();
    return false;
  }
  KrAutoValue<__KrString> text;
  if (!IsEmpty(m_menu_string)) {
    uint32_t start = 0;
    uint32_t length = 0;
    getHistoryRange(start, length);
    if (length == 0) setMenuHistoryValue(1);
    if (!KrStringCopySubstring(m_menu_string, {start, length}, text.out())) {
      KrErrorReset();
      return false;
    }
  } else if (!getFlag(kKrButtonFlagHasLabel)) {
    return false;
  }
  // The text is null here when the menu text is empty but a label is still set; the label and its
  // flag are then cleared. The comparison has to come before the old label is released.
  __KrString *shown = *text != nullptr ? *text : kKrEmptyString;
  const bool changed = !KrStringIsEqualTo(shown, m_label != nullptr ? m_label : kKrEmptyString, kKrStringOptionCompareExact);
  setFlag(*text != nullptr, kKrButtonFlagHasLabel);
  KrValueRelease(m_label);
  m_label = text.take();
  showInEntryField(m_label);
  return changed;
}

// Finds the chosen line's place in the menu text. A length of 0 means either that menuHistory
// names no line or that the line is empty; callers treat both alike.
void KrButton::getHistoryRange(uint32_t &r_start, uint32_t &r_length) {
  r_start = 0;
  r_length = 0;
  const std::vector<Line> lines = SplitLines(KrMenuTextUnits(m_menu_string));
  if (m_menu_history == 0 || m_menu_history > lines.size()) return;
  r_start = lines[m_menu_history - 1].start;
  r_length = lines[m_menu_history - 1].length;
}

bool KrButton::getSelectedText(__KrString *&r_text) {
  // A combo box's choice is what its entry field holds.
  if (m_entry_field != nullptr) return KrStringCopy(getEffectiveLabel(), r_text);
  uint32_t start = 0;
  uint32_t length = 0;
  getHistoryRange(start, length);
  if (length == 0) return KrStringCopy(kKrEmptyString, r_text);
  return KrStringCopySubstring(m_menu_string, {start, length}, r_text);
}

bool KrButton::getSelectedLine(__KrString *&r_text) {
  uint32_t number = 0;
  getNumber(0, number);
  return KrStringFormat(r_text, "line %d of button %d", int(m_menu_history), int(number));
}

bool KrButton::getSelectedChunk(__KrString *&r_text) {
  uint32_t start = 0;
  uint32_t length = 0;
  getHistoryRange(start, length);
  uint32_t number = 0;
  getNumber(0, number);
  return KrStringFormat(r_text, "char %d to %d of button %d", int(start + 1), int(start + length), int(number));
}

namespace {

// Whether the native theme draws the tabs, and then its metrics: 0 the
// overlap of neighbouring tabs, 1 and 2 the space after and before a label.
bool ThemedTabs() {
  // Both the tab and the pane must be supported, so that measuring does not use the theme's
  // metrics when it can draw only one of them.
  return KrCurrentTheme != nullptr && KrCurrentTheme->isWidgetSupported(kKrThemePartTabItem) &&
         KrCurrentTheme->isWidgetSupported(kKrThemePartTabPane);
}

// A tab's width: its text (without the "(" of a disabled tab) and the
// space around it, as the tab row is drawn.
uint16_t TabWidth(KrButton *button, __KrString *tab) {
  // Starts as the whole text and is replaced by the shorter copy only for a disabled tab, so
  // "(Page" is measured as "Page".
  KrAutoValue<__KrString> shown(KrValueRetain(tab));
  if (KrStringGetLength(tab) != 0 && KrStringGetCodepointAtIndex(tab, 0) == u'(' &&
      !KrStringCopySubstring(tab, {1, KrStringGetLength(tab) - 1}, shown.out()))
    KrErrorReset();
  // On the Macintosh look the space depends on the top of the text box, which lies above the
  // baseline: a y of -12 gives (12 + 10) * 2 / 3 + 7 = 21 in whole numbers.
  KrRectangle box;
  button->measureText(box, *shown != nullptr ? *shown : kKrEmptyString);
  int32_t space = 12;
  if (ThemedTabs())
    space = KrCurrentTheme->getMetric(2) + KrCurrentTheme->getMetric(1) - KrCurrentTheme->getMetric(0);
  else if (KrLookAndFeel == kKrLookAndFeelMacintosh)
    space = (-box.y + 10) * 2 / 3 + 7;
  return uint16_t(std::clamp<int32_t>(int32_t(box.width) + space, 0, 0xFFFF));
}

}  // namespace

// Walks the tabs from the left edge x to find the one under the mouse. Two results are not tabs
// and must be ruled out before indexing m_tabs: 0xFFFF when the mouse is outside the button, and
// the tab count when it is right of the last tab.
uint16_t KrButton::findTabAt(int16_t x) {
  if (!KrRectContainsPoint(getRectangle(), getMouseX(), getMouseY())) return 0xFFFF;
  int32_t right = x;
  for (uint16_t index = 0; index < m_tabs.size(); ++index) {
    right += TabWidth(this, m_tabs[index]);
    // A tab's right edge belongs to the next one: from x 10 with widths 50 and 60, a mouse at 60
    // gives index 1.
    if (right > getMouseX()) return index;
  }
  return uint16_t(m_tabs.size());
}

uint16_t KrButton::measureTabs() {
  // Each themed width has the overlap taken off, so one overlap is added back for the row,
  // together with metric 1. With metrics 2, 5 and 5, two tabs with 40 wide labels make 2 * 48 + 7
  // = 103.
  int32_t total = ThemedTabs() ? KrCurrentTheme->getMetric(0) + KrCurrentTheme->getMetric(1) : 0;
  for (__KrString *tab : m_tabs) total += TabWidth(this, tab);
  return uint16_t(std::clamp<int32_t>(total, 0, 0xFFFF));
}

// The character of the shown text under the mnemonic answers the key on
// the button's stack, and for a menu button also among the open stacks.
void KrButton::installMnemonic() {
  if (!isOpen() || m_mnemonic == 0 || getFlag(kKrObjectFlagDisabled)) return;
  __KrString *text = getFlag(kKrButtonFlagHasLabel) && m_label != nullptr ? m_label : KrNameGetString(getName());
  // The mnemonic is a position counted from 1, so 1 in "Save" answers to S. A label that has
  // become too short installs nothing.
  if (IsEmpty(text) || KrStringGetLength(text) < m_mnemonic) return;
  const uint32_t key = KrStringGetCodepointAtIndex(text, m_mnemonic - 1u);
  KrStack *stack = getStack();
  if (stack != nullptr && !stack->addMnemonic(this, key)) KrErrorReset();
  const bool has_menu = !IsEmpty(m_menu_string) || (m_menu_name != nullptr && !KrNameIsEmpty(m_menu_name));
  if (has_menu && !KrOpenStacks.addMnemonic(this, key)) KrErrorReset();
}

// Removes from both places without repeating the tests made on installing, as the label, the menu
// or the disabled flag may have changed since.
void KrButton::removeMnemonic() {
  if (KrStack *stack = getStack()) stack->removeMnemonic(this);
  KrOpenStacks.removeMnemonic(this);
}

// Fills the hook tables that open menus call through. The functions capture nothing and take the
// button as an argument, so they hold no reference to any button.
void KrObjectsInstallButtonMenus() {
  KrTheStackMenuHooks.button_label = [](KrButton *button) -> __KrString * {
    // Null tells the menu that the button has no label of its own, which differs from a label that
    // is set but empty.
    return button != nullptr && button->getFlag(kKrButtonFlagHasLabel) ? button->getStoredLabel() : nullptr;
  };
  KrTheStackMenuHooks.button_reports_name = [](KrButton *button) {
    return button != nullptr && button->reportsNames();
  };
  // The stored modifier bits are the key state's.
  static_assert(int(kKrAcceleratorShift) == int(kKrModifierShift) &&
                int(kKrAcceleratorControl) == int(kKrModifierControl) &&
                int(kKrAcceleratorAlt) == int(kKrModifierOption));
  KrTheStackMenuHooks.button_accelerator = [](KrButton *button, uint32_t &r_key, uint16_t &r_modifiers) {
    // Both results are written even without a button, so the caller never reads unset values.
    r_key = button != nullptr ? button->getAcceleratorKey() : 0;
    r_modifiers = button != nullptr ? button->getAcceleratorModifiers() : 0;
  };
  KrTheStackMenuHooks.field_selection = KrFieldMenuSelection;
  KrTheObjectMenuHooks.cascade_menu = [](KrControl *control) -> KrStack * {
    KrButton *button = KrAsButton(control);
    // Only cascade items answer with a submenu; controls that are not buttons, and buttons in
    // other menu modes, give null.
    return button != nullptr && button->getMenuMode() == kKrButtonMenuModeCascade ? button->getMenuStack() : nullptr;
  };
}
