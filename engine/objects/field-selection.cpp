// A field's text selection: set from scripts, made with the mouse (press,
// drag, release), collapsed, and read back as a range, as text and as
// paragraphs. The selection lives in the paragraphs (each its own start,
// end and the bits that carry it on into its neighbours); the field keeps
// the focus paragraph and the span from the first to the last selected one.
#include <algorithm>

#include "engine/objects/field-edit.h"
#include "engine/objects/field.h"
#include "engine/objects/line.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/keyword-table.h"
#include "foundation/string-index.h"
#include "foundation/string.h"

int32_t KrGoalX = 0;
bool KrSelectionExtend = false;
bool KrSelectionWordMode = false;
bool KrSelectionRepeatedClick = false;
bool KrListClickFresh = true;

namespace {

// The standard cursors over a field's text: the arrow over the selection,
// the I-beam elsewhere.
constexpr uint32_t kArrowCursor = 1;
constexpr uint32_t kIBeamCursor = 9;

constexpr uint8_t kBothWays = kKrParagraphStateSelectionFromPrevious | kKrParagraphStateSelectionIntoNext;

// The characters of the first count code units of the paragraph's text.
int32_t CharactersOf(KrParagraph *paragraph, int32_t count) {
  if (count <= 0) return 0;
  KrRange characters;
  if (!KrStringUnmapGraphemeIndices(paragraph->getText(), {0, uint32_t(count)}, characters)) {
    KrErrorReset();
    return count;
  }
  return int32_t(characters.length);
}

}  // namespace

int32_t KrFieldParagraphSpan(KrParagraph *paragraph, bool in_characters) {
  const int32_t length = paragraph->getLength();
  return (in_characters ? CharactersOf(paragraph, length) : length) + 1;
}

// ---- Where a window point lies in the text.

bool KrField::isLockedText() const { return getFlag(kKrControlFlagLockText); }

void KrField::pointToFocus(int32_t x, int32_t y, int32_t &r_x, int32_t &r_y) const {
  r_x = x - getTextLeft();
  r_y = y - getTextTop() - m_focused_y;
}

KrParagraph *KrField::paragraphAtPoint(int32_t y, int32_t &r_top) {
  KrParagraph *first = m_paragraphs;
  if (first == nullptr) return nullptr;
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  const int32_t target = y - getTextTop();
  int32_t top = paragraphTop(first);
  KrParagraph *paragraph = first;
  for (;;) {
    const int32_t height = paragraph->getHeight(settings, m_fixed_height);
    if (target < top + height || paragraph->next() == first) break;
    top += height;
    paragraph = paragraph->next();
  }
  r_top = top;
  return paragraph;
}

int32_t KrField::indexOfParagraph(KrParagraph *paragraph) {
  int32_t index = 0;
  for (KrParagraph *walk = m_paragraphs; walk != nullptr && walk != paragraph;) {
    index += walk->getLength() + 1;
    walk = walk->next();
    if (walk == m_paragraphs) break;
  }
  return index;
}

int32_t KrField::indexAtPoint(int32_t x, int32_t y) {
  int32_t top;
  KrParagraph *paragraph = paragraphAtPoint(y, top);
  if (paragraph == nullptr) return 0;
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  int32_t start, end;
  paragraph->locateAtPoint(settings, x - getTextLeft(), y - getTextTop() - top, m_fixed_height, start, end, false,
                           false);
  return indexOfParagraph(paragraph) + start;
}

KrRectangle KrField::paragraphBand(KrParagraph *paragraph, int32_t top) {
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  const KrRectangle text = getTextRect();
  const int32_t y = top + getTextTop();
  const int32_t bottom = y + paragraph->getHeight(settings, m_fixed_height);
  const int32_t clipped_top = std::max<int32_t>(y, text.y);
  const int32_t clipped_bottom = std::min<int32_t>(bottom, text.y + text.height);
  if (clipped_bottom <= clipped_top) return {text.x, text.y, 0, 0};
  return {text.x, int16_t(clipped_top), text.width, uint16_t(clipped_bottom - clipped_top)};
}

// ---- Setting and collapsing.

void KrField::setSelection(int32_t start, int32_t end, bool take_focus, bool redraw_anyway) {
  if (!isOpen() || !getFlag(kKrObjectFlagTraversalOn) || m_paragraphs == nullptr) return;
  KrObjectHandle self(this);
  KrField *active = KrAsField(KrActiveField.get());
  if (active != nullptr && active != this) {
    KrObjectHandle held(active);
    if (take_focus && !getExtraFlag(kKrControlStateFocused)) active->focusOut();
    if (held.isValid()) active->unselect(true, true);
    if (!self.isValid()) return;
  }
  // The range replaces whatever this field had selected.
  unselect(false, false);
  if (m_focused_paragraph != nullptr) m_focused_paragraph->unsetSelection();
  if (!take_focus || getExtraFlag(kKrControlStateFocused)) {
    KrActiveField.set(this);
  } else {
    if (KrStack *stack = getStack()) stack->setKeyFocus(this);
    if (!self.isValid() || !getExtraFlag(kKrControlStateFocused)) return;
    KrActiveField.set(this);
  }

  removeCursor();
  start = std::max(start, 0);
  end = std::max(end, start);
  KrParagraph *paragraph = KrFieldIndexToParagraph(this, m_paragraphs, start, end);
  m_first_selected = paragraph;
  m_first_selected_y = paragraphTop(paragraph);
  const KrRectangle text = getTextRect();
  KrRectangle area = paragraphBand(paragraph, m_first_selected_y);
  if (isListField()) {
    clearHilites();
    area = getRectangle();
  }
  const bool list = isListField();
  for (bool first = true;; first = false) {
    const int32_t length = paragraph->getLength();
    paragraph->setSelection(start, std::min(end, length), !first, end > length + 1);
    if (list) paragraph->selectAll(true);
    if (end <= length || paragraph->next() == m_paragraphs) break;
    end -= length + 1;
    start = 0;
    paragraph = paragraph->next();
  }
  m_last_selected = m_focused_paragraph = paragraph;
  m_focused_y = paragraphTop(paragraph);
  if (!list) {
    KrParagraphFieldSettings settings;
    getParagraphSettings(settings);
    const int32_t bottom =
        std::min<int32_t>(m_focused_y + getTextTop() + paragraph->getHeight(settings, m_fixed_height),
                          text.y + text.height);
    const int32_t top = std::max<int32_t>(m_first_selected_y + getTextTop(), text.y);
    area = {text.x, int16_t(top), text.width, uint16_t(std::max(bottom - top, 0))};
  }

  if (!take_focus && !redraw_anyway) return;
  redrawRect(area);
  if (take_focus) endSelection();
  placeCursor(true, true);
}

void KrField::unselect(bool give_up_active, bool clear_selection_clipboard) {
  if (getExtraFlag(kKrFieldStateSelecting)) endSelection();
  // The engine keeps no text of its own on a selection clipboard: the
  // screens it runs on have none (no screen reports feature 5).
  (void)clear_selection_clipboard;
  if (KrActiveField.get() == this && (give_up_active || !getExtraFlag(kKrControlStateFocused))) KrActiveField.clear();
  if (!isOpen() || m_focused_paragraph == nullptr || m_paragraphs == nullptr) return;

  KrParagraph *focus = m_focused_paragraph;
  if (m_first_selected == nullptr) {
    if (isListField()) return;
    if (focus->hasSelection()) redrawRect(paragraphBand(focus, m_focused_y));
    focus->markLinesForRedraw(focus->getSelectionStart(), focus->getSelectionEnd());
    focus->unsetSelection();
    return;
  }
  if (isListField()) {
    m_first_selected = m_last_selected = nullptr;
    return;
  }
  // The insertion point stays where the moving end of the selection was.
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  KrRectangle32 caret;
  focus->getCursorRect(settings, caret, -1, m_fixed_height, false, 0);
  const int32_t x = caret.x + getTextLeft();
  const int32_t y = caret.y + caret.height / 2 + m_focused_y + getTextTop();

  m_focused_paragraph = m_first_selected;
  m_focused_y = m_first_selected_y;
  int32_t top = m_first_selected_y;
  for (KrParagraph *paragraph = m_first_selected;;) {
    paragraph->markLinesForRedraw(paragraph->getSelectionStart(), paragraph->getSelectionEnd());
    if (paragraph->getLines() != nullptr && (paragraph->getStateFlags() & kBothWays) != 0)
      paragraph->getLines()->markForRedraw();
    paragraph->changeState(false, kBothWays);
    paragraph->unsetSelection();
    redrawRect(paragraphBand(paragraph, top));
    if (paragraph == m_last_selected || paragraph->next() == m_paragraphs) break;
    top += paragraph->getHeight(settings, m_fixed_height);
    paragraph = paragraph->next();
  }
  m_first_selected = m_last_selected = nullptr;
  const bool extend = KrSelectionExtend, words = KrSelectionWordMode, repeated = KrSelectionRepeatedClick;
  KrSelectionExtend = KrSelectionWordMode = KrSelectionRepeatedClick = false;
  extendSelectionTo(x, y);
  KrSelectionExtend = extend;
  KrSelectionWordMode = words;
  KrSelectionRepeatedClick = repeated;
  if (m_focused_paragraph != nullptr) m_focused_paragraph->unsetSelection();
}

void KrField::resetAnchors() {
  if (m_first_selected == nullptr || m_paragraphs == nullptr) return;
  for (KrParagraph *paragraph = m_first_selected;;) {
    paragraph->swapAnchor();
    if (paragraph == m_last_selected || paragraph->next() == m_paragraphs) break;
    paragraph = paragraph->next();
  }
}

// ---- Reading it back.

bool KrField::getSelectionRange(bool whole_lines, int32_t &r_start, int32_t &r_end, bool any_field,
                                bool in_characters) {
  if (isListField()) {
    // A list keeps its hilites while closed.
    KrParagraph *first = getParagraphsForCard(0);
    if (first == nullptr) return false;
    int32_t index = 0;
    KrParagraph *paragraph = first;
    while (!isHilited(paragraph)) {
      index += KrFieldParagraphSpan(paragraph, in_characters);
      paragraph = paragraph->next();
      if (paragraph == first) return false;
    }
    r_start = index;
    do {
      index += KrFieldParagraphSpan(paragraph, in_characters);
      paragraph = paragraph->next();
    } while (paragraph != first && isHilited(paragraph));
    r_end = index - 1;
    return true;
  }
  if (m_paragraphs == nullptr) return false;
  if (!any_field && KrActiveField.get() != this) return false;
  KrParagraph *focus = m_focused_paragraph != nullptr ? m_focused_paragraph : m_paragraphs;
  KrParagraph *first = m_first_selected != nullptr ? m_first_selected : focus;
  KrParagraph *last = m_last_selected != nullptr ? m_last_selected : focus;
  KrParagraph *final_paragraph = m_paragraphs->previous();
  auto start_of = [&](KrParagraph *paragraph) {
    int32_t index = 0;
    for (KrParagraph *walk = m_paragraphs; walk != paragraph;) {
      index += KrFieldParagraphSpan(walk, in_characters);
      walk = walk->next();
      if (walk == m_paragraphs) break;
    }
    return index;
  };
  auto offset_in = [&](KrParagraph *paragraph, int32_t offset) {
    return in_characters ? CharactersOf(paragraph, offset) : offset;
  };
  auto line_end = [&](KrParagraph *paragraph) {
    return start_of(paragraph) + KrFieldParagraphSpan(paragraph, in_characters) - (paragraph == final_paragraph);
  };
  if (first != last || first->hasSelection()) {
    int32_t start, end, ignored;
    first->getSelection(start, ignored);
    last->getSelection(ignored, end);
    r_start = start_of(first) + (whole_lines ? 0 : offset_in(first, start));
    r_end = whole_lines ? line_end(last) : start_of(last) + offset_in(last, end);
    return true;
  }
  const int32_t paragraph_start = start_of(focus);
  if (whole_lines) {
    r_start = paragraph_start;
    r_end = line_end(focus);
  } else {
    const int32_t focus_index = std::min(focus->getFocus(), focus->getLength());
    r_start = r_end = paragraph_start + offset_in(focus, std::max(focus_index, 0));
  }
  return true;
}

bool KrField::getSelectedText(__KrString *&r_text) {
  if (isListField() && m_paragraphs != nullptr) {
    KrAutoValue<__KrString> text;
    if (!KrStringMutableCopy(kKrEmptyString, text.out())) return false;
    bool any = false;
    KrParagraph *paragraph = m_paragraphs;
    do {
      if (isHilited(paragraph)) {
        if (any && !KrStringAppendChar(text.get(), 0x0A)) return false;
        if (!KrStringAppend(text.get(), paragraph->getText())) return false;
        any = true;
      }
      paragraph = paragraph->next();
    } while (paragraph != m_paragraphs);
    r_text = text.take();
    return true;
  }
  int32_t start, end;
  if (KrActiveField.get() != this || !getSelectionRange(false, start, end, false, false)) {
    r_text = KrValueRetain(kKrEmptyString);
    return true;
  }
  return getTextOfRange(start, end, r_text);
}

KrParagraph *KrField::copySelectedParagraphs() {
  if (m_paragraphs == nullptr) return nullptr;
  KrParagraph *ring = nullptr;
  auto add = [&ring](KrParagraph *copy) {
    if (copy == nullptr) {
      KrParagraphRingDelete(ring);
      ring = nullptr;
      return false;
    }
    copy->appendTo(ring);
    return true;
  };
  if (isListField()) {
    KrParagraph *paragraph = m_paragraphs;
    do {
      if (isHilited(paragraph) && !add(new (std::nothrow) KrParagraph(*paragraph))) return nullptr;
      paragraph = paragraph->next();
    } while (paragraph != m_paragraphs);
    return ring;
  }
  KrParagraph *focus = m_focused_paragraph != nullptr ? m_focused_paragraph : m_paragraphs;
  KrParagraph *first = m_first_selected != nullptr ? m_first_selected : focus;
  KrParagraph *last = m_last_selected != nullptr ? m_last_selected : focus;
  if (first == last && !first->hasSelection()) return nullptr;
  for (KrParagraph *paragraph = first;;) {
    int32_t start, end;
    paragraph->getSelection(start, end);
    if (!add(paragraph->copyRange(start, end))) return nullptr;
    if (paragraph == last || paragraph->next() == m_paragraphs) break;
    paragraph = paragraph->next();
  }
  return ring;
}

// ---- The mouse selection.

void KrField::startSelection(int32_t x, int32_t y, bool word_mode) {
  if (getFlag(kKrFieldFlagNoAutoHilite) || m_paragraphs == nullptr) return;
  KrObjectHandle self(this);
  removeCursor();
  KrSelectionWordMode = word_mode;
  KrSelectionRepeatedClick = KrTheScreen->isRepeatedClick();
  if (KrField *active = KrAsField(KrActiveField.get()); active != nullptr && active != this) {
    active->unselect(true, true);
    if (!self.isValid()) return;
  }
  if (m_focused_paragraph == nullptr) {
    m_focused_paragraph = m_paragraphs;
    m_focused_y = paragraphTop(m_paragraphs);
  }

  const bool list = isListField();
  const bool shift = (KrModifierState & kKrModifierShift) != 0;
  if (shift && !(list && !getFlag(kKrFieldFlagMultipleHilites))) {
    KrParagraphFieldSettings settings;
    getParagraphSettings(settings);
    const int32_t press_y = y - getTextTop();
    if (m_first_selected != nullptr) {
      if (m_focused_paragraph == m_last_selected && press_y < m_focused_y) {
        resetAnchors();
        m_focused_paragraph = m_first_selected;
        m_focused_y = m_first_selected_y;
      } else if (m_focused_paragraph == m_first_selected &&
                 press_y >= m_first_selected_y + m_first_selected->getHeight(settings, m_fixed_height)) {
        resetAnchors();
        m_focused_paragraph = m_last_selected;
        m_focused_y = paragraphTop(m_last_selected);
      }
    } else {
      m_first_selected = m_last_selected = m_focused_paragraph;
      m_first_selected_y = m_focused_y;
    }
    setExtraFlag(true, kKrFieldStateSelecting);
    KrSelectionExtend = true;
    extendSelectionTo(x, y);
  } else {
    if (list) {
      if (((KrModifierState & kKrModifierControl) != 0 && getFlag(kKrFieldFlagNonContiguousHilites)) ||
          getFlag(kKrFieldFlagToggleHilites)) {
        KrListClickFresh = false;
      } else if (clearHilites() > 1) {
        redrawRect(getTextRect());
      }
    } else if (!KrSelectionRepeatedClick) {
      int32_t start, end;
      if (KrActiveField.get() == this && !isLockedText() && getSelectionRange(false, start, end, false, false) &&
          start != end) {
        const int32_t index = indexAtPoint(x, y);
        if (index >= start && index < end) {
          // The release, or a drag, decides what the press does.
          setExtraFlag(true, kKrFieldStatePendingDrag);
          return;
        }
      }
      unselect(false, false);
      if (!self.isValid()) return;
    }
    setExtraFlag(true, kKrFieldStateSelecting);
    extendSelectionTo(x, y);
    if (getExtraFlag(kKrFieldStateSelecting)) {
      m_first_selected = m_last_selected = m_focused_paragraph;
      m_first_selected_y = m_focused_y;
    }
  }

  if (getFlag(kKrObjectFlagTraversalOn)) KrActiveField.set(this);
  if (isLockedText() && !list) return;
  placeCursor(true, !(isLockedText() && list));
  if (self.isValid()) KrTheScreen->addTimer(this, KrNameInternal2, KrMoveInterval);
}

void KrField::extendSelectionTo(int32_t x, int32_t y) {
  if (m_paragraphs == nullptr) return;
  if (m_focused_paragraph == nullptr) {
    m_focused_paragraph = m_paragraphs;
    m_focused_y = paragraphTop(m_paragraphs);
  }
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  const bool list = isListField();
  const bool multiple = getFlag(kKrFieldFlagMultipleHilites);
  KrParagraph *old_focus = m_focused_paragraph;
  const int32_t old_y = m_focused_y;

  int32_t previous = 0;
  bool was_hilited;
  for (;;) {
    KrParagraph *focus = m_focused_paragraph;
    const bool is_first = focus == m_paragraphs, is_last = focus->next() == m_paragraphs;
    was_hilited = isHilited(focus);
    int32_t px, py;
    pointToFocus(x, y, px, py);
    const int32_t answer =
        focus->setFocusAtPoint(settings, px, py, m_fixed_height, KrSelectionExtend, KrSelectionWordMode,
                               KrSelectionRepeatedClick, previous, is_first, is_last, KrListClickFresh);
    if (answer == 0 || (answer < 0 && is_first) || (answer > 0 && is_last)) break;
    if (answer < 0) {
      if (list && KrListClickFresh) focus->selectAll(focus == m_first_selected && KrSelectionExtend && multiple);
      KrParagraph *above = focus->previous();
      const int32_t height = above->getHeight(settings, m_fixed_height);
      if (KrSelectionExtend && m_first_selected != nullptr) {
        if (focus == m_first_selected) {
          m_first_selected = above;
          m_first_selected_y -= height;
        } else {
          m_last_selected = above;
        }
      }
      m_focused_paragraph = above;
      m_focused_y -= height;
    } else {
      if (list && KrListClickFresh) focus->selectAll(focus == m_last_selected && KrSelectionExtend && multiple);
      const int32_t height = focus->getHeight(settings, m_fixed_height);
      KrParagraph *below = focus->next();
      if (KrSelectionExtend && m_first_selected != nullptr) {
        if (focus == m_last_selected) {
          m_last_selected = below;
        } else {
          m_first_selected = below;
          m_first_selected_y += height;
        }
      }
      m_focused_paragraph = below;
      m_focused_y += height;
    }
    previous = answer;
  }

  KrParagraph *focus = m_focused_paragraph;
  if (list) {
    if (!KrListClickFresh && !KrSelectionExtend && was_hilited) {
      focus->selectAll(false);
      setExtraFlag(false, kKrFieldStateSelecting);
      m_first_selected = m_last_selected = nullptr;
      redrawRect(paragraphBand(focus, m_focused_y));
      KrSelectionExtend = KrSelectionWordMode = false;
      KrListClickFresh = true;
      if (getExtraFlag(kKrControlStateMouseDown)) {
        noteChange(kKrPropertyHilitedline);
        message(KrNameSelectionChanged, nullptr, true, false, false);
      }
      return;
    }
    if (multiple && KrSelectionExtend && m_first_selected != nullptr) {
      for (KrParagraph *paragraph = m_first_selected;;) {
        paragraph->selectAll(true);
        if (paragraph == m_last_selected || paragraph->next() == m_paragraphs) break;
        paragraph = paragraph->next();
      }
    } else {
      if (!multiple && clearHilites() != 0) redrawRect(getTextRect());
      m_first_selected = m_last_selected = focus;
      m_first_selected_y = m_focused_y;
    }
    focus->selectAll(true);
  }

  // A selection that leaves the composed text ends the composition, which
  // keeps its text.
  int32_t start, end;
  if (KrFieldComposing && !isLockedText() && getSelectionRange(false, start, end, true, false) &&
      (start < KrCompositionStart || end > KrCompositionStart + KrCompositionLength))
    stopComposition(false, true);

  if (getExtraFlag(kKrFieldStateSelecting) || list) {
    const int32_t top = std::min(old_y, m_focused_y);
    const int32_t bottom = std::max(old_y + old_focus->getHeight(settings, m_fixed_height),
                                    m_focused_y + focus->getHeight(settings, m_fixed_height));
    const KrRectangle field = getRectangle();
    const int32_t band_top = std::max<int32_t>(top + getTextTop(), field.y);
    const int32_t band_bottom = std::min<int32_t>(bottom + getTextTop(), field.y + field.height);
    if (band_bottom > band_top)
      redrawRect({field.x, int16_t(band_top), field.width, uint16_t(band_bottom - band_top)});
  }
}

void KrField::dragSelection(int32_t x, int32_t y) {
  if (getFlag(kKrFieldFlagNoAutoHilite)) return;
  removeCursor();
  KrSelectionExtend = !(isListField() && !getFlag(kKrFieldFlagMultipleHilites));
  extendSelectionTo(x, y);
  placeCursor(true, true);
}

void KrField::endSelection() {
  if (getFlag(kKrFieldFlagNoAutoHilite) || !isOpen() || m_paragraphs == nullptr) return;
  setExtraFlag(false, kKrFieldStateSelecting);
  KrSelectionWordMode = KrSelectionExtend = false;
  KrListClickFresh = true;
  const bool repeated = KrSelectionRepeatedClick;
  KrSelectionRepeatedClick = false;

  KrParagraph *focus = m_focused_paragraph;
  const bool spans = m_first_selected != nullptr && m_first_selected != m_last_selected;
  if (focus == nullptr || (!spans && !focus->hasSelection())) {
    m_first_selected = m_last_selected = nullptr;
    return;
  }
  if (m_first_selected == nullptr) {
    m_first_selected = m_last_selected = focus;
    m_first_selected_y = m_focused_y;
  }
  // A paragraph chosen by a repeated click takes its separator along.
  if (!isListField() && repeated && m_last_selected != m_paragraphs->previous()) {
    KrParagraph *next = m_last_selected->next();
    m_last_selected->changeState(true, kKrParagraphStateSelectionIntoNext);
    next->setSelection(0, 0, true, false);
    if (focus == m_last_selected) {
      KrParagraphFieldSettings settings;
      getParagraphSettings(settings);
      m_focused_y += focus->getHeight(settings, m_fixed_height);
      m_focused_paragraph = next;
    }
    m_last_selected = next;
  }
  if (isLockedText()) return;
  const KrRectangle rectangle = getRectangle();
  if (KrRectContainsPoint(rectangle, KrMouseX, KrMouseY)) setPointerCursor();
}

void KrField::setPointerCursor() {
  KrStack *stack = getStack();
  if (stack == nullptr || m_paragraphs == nullptr) return;
  int32_t start, end;
  const int32_t index = indexAtPoint(KrMouseX, KrMouseY);
  const bool over = getSelectionRange(false, start, end, true, false) && index >= start && index < end;
  // No shape before the screen has loaded its cursors.
  if (KrCursor *cursor = KrCursors[over ? kArrowCursor : kIBeamCursor]) stack->setCursor(cursor, false);
}
