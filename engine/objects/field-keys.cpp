// The keys of a field: the binding tables, their lookup, the function a
// binding names carried out, and the cursor movement and scrolling keys.
#include "engine/objects/field-keys.h"

#include <algorithm>
#include <iterator>

#include "engine/objects/card.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/stack.h"
#include "engine/objects/undo.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/keyword-table.h"
#include "foundation/string.h"

namespace {

// The keys only the tables name.
enum : uint32_t {
  kKeyWheelDown = 0xFF1C,
  kKeyWheelUp = 0xFF1D,
  kKeyWheelRight = 0xFF1E,
  kKeyWheelLeft = 0xFF1F,
  kKeySelect = 0xFF60,
  kKeyKeypadTab = 0xFF89,
};

}  // namespace

// Rows shared by both tables, ending each.
#define KR_FIELD_KEY_COMMON_ROWS                                                                  \
  {kKrKeyHelp, {10, 10, 10, 10}}, {kKrKeyCut, {12, 12, 12, 12}}, {kKrKeyCopy, {14, 14, 14, 14}},  \
      {kKrKeyPaste, {15, 15, 15, 15}}, {kKrKeyUndo, {11, 11, 11, 11}}, {kKeyWheelUp, {49, 0, 0, 0}}, \
      {kKeyWheelDown, {50, 0, 0, 0}}, {kKeyWheelRight, {51, 0, 0, 0}},                              \
      {kKeyWheelLeft, {52, 0, 0, 0}}, {0, {0, 0, 0, 0}}

const KrFieldKeyTable kKrFieldKeyTableDefault[] = {
    {kKrKeyHome, {39, 42, 42, 17}},
    {kKrKeyLeft, {23, 25, 23, 20}},
    {kKrKeyUp, {33, 42, 33, 20}},
    {kKrKeyRight, {28, 30, 28, 19}},
    {kKrKeyDown, {34, 46, 34, 19}},
    {kKrKeyPageUp, {35, 35, 35, 35}},
    {kKrKeyPageDown, {36, 36, 36, 36}},
    {kKeySelect, {38, 18, 38, 18}},
    {kKrKeyEnd, {43, 46, 46, 18}},
    {kKrKeyBackSpace, {1, 3, 11, 0}},
    {kKrKeyDelete, {4, 5, 11, 0}},
    {kKrKeyInsert, {0, 14, 0, 0}},
    {kKrKeyTab, {16, 16, 16, 16}},
    {kKrKeyReturn, {21, 19, 21, 19}},
    {kKrKeyKeypadEnter, {21, 19, 21, 19}},
    {'A', {0, 58, 0, 0}},
    {'a', {0, 58, 0, 0}},
    {'C', {0, 14, 0, 0}},
    {'c', {0, 14, 0, 0}},
    {'V', {0, 15, 0, 0}},
    {'v', {0, 15, 0, 0}},
    {'X', {0, 12, 0, 0}},
    {'x', {0, 12, 0, 0}},
    {'Z', {0, 11, 0, 0}},
    {'z', {0, 11, 0, 0}},
    KR_FIELD_KEY_COMMON_ROWS,
};

const KrFieldKeyTable kKrFieldKeyTableEmacs[] = {
    {kKrKeyHome, {37, 17, 37, 17}},
    {kKrKeyLeft, {23, 25, 23, 20}},
    {kKrKeyUp, {33, 20, 33, 20}},
    {kKrKeyRight, {28, 30, 28, 19}},
    {kKrKeyDown, {34, 19, 34, 19}},
    {kKrKeyPageUp, {35, 35, 35, 35}},
    {kKrKeyPageDown, {36, 36, 36, 36}},
    {kKeySelect, {38, 18, 38, 18}},
    {kKrKeyEnd, {38, 18, 38, 18}},
    {kKrKeyBackSpace, {1, 3, 11, 0}},
    {kKrKeyDelete, {1, 3, 11, 0}},
    {kKrKeyInsert, {0, 14, 0, 0}},
    {kKrKeyTab, {16, 16, 16, 16}},
    {kKeyKeypadTab, {16, 16, 16, 16}},
    {kKrKeyReturn, {21, 19, 21, 19}},
    {kKrKeyKeypadEnter, {21, 19, 21, 19}},
    {'A', {0, 39, 40, 27}},
    {'a', {0, 39, 40, 27}},
    {'B', {0, 23, 0, 25}},
    {'b', {0, 23, 0, 25}},
    {'D', {0, 4, 5, 0}},
    {'d', {0, 4, 5, 0}},
    {'E', {0, 43, 44, 32}},
    {'e', {0, 43, 44, 32}},
    {'F', {0, 28, 0, 30}},
    {'f', {0, 28, 0, 30}},
    {'H', {0, 1, 0, 3}},
    {'h', {0, 1, 0, 3}},
    {'K', {0, 13, 0, 0}},
    {'k', {0, 13, 0, 0}},
    {'L', {0, 47, 0, 0}},
    {'l', {0, 47, 0, 0}},
    {'N', {0, 34, 0, 34}},
    {'n', {0, 34, 0, 34}},
    {'P', {0, 33, 0, 33}},
    {'p', {0, 33, 0, 33}},
    {'V', {0, 36, 35, 42}},
    {'v', {0, 36, 35, 42}},
    {'Y', {0, 15, 0, 0}},
    {'y', {0, 15, 0, 0}},
    {'[', {0, 39, 27, 42}},
    {']', {0, 43, 32, 46}},
    KR_FIELD_KEY_COMMON_ROWS,
};

#undef KR_FIELD_KEY_COMMON_ROWS

const KrFieldKeyTable *KrFieldKeyTableFor(bool emacs) {
  return emacs ? kKrFieldKeyTableEmacs : kKrFieldKeyTableDefault;
}

uint32_t KrFieldKeyColumn(uint16_t modifiers) { return (modifiers >> 1) & 3; }

uint8_t KrFieldKeyTableLookup(const KrFieldKeyTable *table, uint32_t key, uint32_t column) {
  for (const KrFieldKeyTable *row = table; row->key != 0; row++) {
    if (row->key == key) return row->functions[column & 3];
  }
  return kKrFieldFunctionType;
}

// ---- The one-line functions.

void KrFieldKeyHelp(KrField *field) { field->sendHelp(); }

void KrFieldKeyUndo(KrField *) { KrTheUndoList.undo(); }

void KrFieldKeyCut(KrField *field) { field->cutSelection(); }

void KrFieldKeyClear(KrField *) {}

void KrFieldKeyCopy(KrField *field) { field->copySelection(); }

void KrFieldKeyPaste(KrField *) {
  KrObject *last = nullptr;
  if (KrTheDispatcher != nullptr) KrTheDispatcher->paste(last, false);
}

void KrFieldKeyFocus(KrField *field, uint32_t function) {
  KrStack *stack = field->getStack();
  KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
  if (card == nullptr) return;
  switch (function) {
    case kKrFieldFunctionFocusFirst: card->focusNext(true); break;
    case kKrFieldFunctionFocusLast: card->focusPrevious(true); break;
    case kKrFieldFunctionFocusNext: card->focusNext(false); break;
    case kKrFieldFunctionFocusPrevious: card->focusPrevious(false); break;
    default: break;
  }
}

// ---- The function runner.

namespace {

using Runner = void (*)(KrField *field, uint32_t function, __KrString *text);

// The functions by code ranges, the first row holding the code deciding;
// editing rows do nothing in a locked field, which still takes the key.
struct FunctionRow {
  uint8_t first, last;
  bool refused_when_locked;
  Runner run;
};

const FunctionRow kFunctionRows[] = {
    {0, 0, true, [](KrField *field, uint32_t, __KrString *text) { field->typeText(text); }},
    {1, 9, true, [](KrField *field, uint32_t function, __KrString *) { field->deleteText(function); }},
    {10, 10, false, [](KrField *field, uint32_t, __KrString *) { KrFieldKeyHelp(field); }},
    {11, 11, true, [](KrField *field, uint32_t, __KrString *) { KrFieldKeyUndo(field); }},
    {12, 12, true, [](KrField *field, uint32_t, __KrString *) { KrFieldKeyCut(field); }},
    {13, 13, true, [](KrField *field, uint32_t, __KrString *) { KrFieldKeyClear(field); }},
    {14, 14, true, [](KrField *field, uint32_t, __KrString *) { KrFieldKeyCopy(field); }},
    {15, 15, true, [](KrField *field, uint32_t, __KrString *) { KrFieldKeyPaste(field); }},
    {16, 16, false, [](KrField *field, uint32_t, __KrString *text) { field->keyTab(text); }},
    {17, 20, false, [](KrField *field, uint32_t function, __KrString *) { KrFieldKeyFocus(field, function); }},
    {21, 21, true, [](KrField *field, uint32_t, __KrString *) { field->keyReturn(); }},
    // Opens a line: the break goes in and the insertion point stays before it.
    {22, 22, true,
     [](KrField *field, uint32_t, __KrString *) {
       KrObjectHandleOf<KrField> self(field);
       field->keyReturn();
       if (self.isValid()) field->moveCursor(kKrFieldFunctionLeft);
     }},
    {47, 47, false, [](KrField *field, uint32_t, __KrString *) { field->centerCursor(); }},
    {49, 56, false, [](KrField *field, uint32_t function, __KrString *) { field->scrollByKey(function); }},
    {58, 58, false,
     [](KrField *field, uint32_t, __KrString *) {
       // The last paragraph's separator is not part of the text.
       field->setSelection(0, int32_t(field->getTextLength()) - 1, false, true);
     }},
    {23, 57, false, [](KrField *field, uint32_t function, __KrString *) { field->moveCursor(function); }},
};

}  // namespace

bool KrField::runKeyFunction(uint32_t function, __KrString *text) {
  if (text == nullptr) text = kKrEmptyString;
  if (function == kKrFieldFunctionType && KrStringIsEmpty(text)) return false;
  for (const FunctionRow &row : kFunctionRows) {
    if (function < row.first || function > row.last) continue;
    if (!(row.refused_when_locked && getFlag(kKrControlFlagLockText))) row.run(this, function, text);
    break;
  }
  return true;
}

// ---- Tab, centring and the scrolling keys.

void KrField::keyTab(__KrString *text) {
  KrObjectHandleOf<KrField> self(this);
  if (messageWithString(KrNameTabKey, text) == kKrExecStatusNormal || !self.isValid()) return;
  if (getFlag(kKrFieldFlagHasTabStops) && !getFlag(kKrControlFlagLockText)) {
    const char16_t tab = u'\t';
    KrAutoValue<__KrString> typed;
    if (!KrStringCreateWithChars(&tab, 1, typed.out())) {
      KrErrorReset();
      return;
    }
    typeText(typed.get());
    return;
  }
  KrFieldKeyFocus(this, (KrModifierState & kKrModifierShift) != 0 ? kKrFieldFunctionFocusPrevious
                                                                  : kKrFieldFunctionFocusNext);
}

// The height of a line of the field's text (the object's, not the height
// of all the text).
int32_t KrField::lineHeight() { return KrObject::getTextHeight(); }

KrRectangle32 KrField::focusCaret() {
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  KrRectangle32 caret{0, 0, 0, 0};
  m_focused_paragraph->getCursorRect(settings, caret, -1, getFixedLineHeight(), false, 0);
  return caret;
}

void KrField::centerCursor() {
  if (!isOpen() || m_focused_paragraph == nullptr) return;
  const int32_t top = m_focused_y + focusCaret().y;
  vScroll(top - getContentHeight() / 2, true);
  setScrollbars();
}

void KrField::scrollByKey(uint32_t function) {
  if (!isOpen()) return;
  const int32_t h = lineHeight();
  const int32_t page = getContentHeight() - h;
  switch (function) {
    case kKrFieldFunctionScrollTop: vScroll(-m_v_scroll, true); break;
    case kKrFieldFunctionScrollBottom: vScroll(int32_t(m_text_height) - m_v_scroll, true); break;
    case kKrFieldFunctionScrollPageUp: vScroll(-page, true); break;
    case kKrFieldFunctionScrollPageDown: vScroll(page, true); break;
    default: {
      const bool horizontal_key = function == kKrFieldFunctionWheelRight || function == kKrFieldFunctionWheelLeft;
      if (!getFlag(horizontal_key ? kKrControlFlagHScrollbar : kKrControlFlagVScrollbar)) return;
      const int32_t sign =
          function == kKrFieldFunctionWheelDown || function == kKrFieldFunctionWheelRight ? 1 : -1;
      // Shift turns the wheel to the other axis.
      const bool horizontal = horizontal_key != ((KrModifierState & kKrModifierShift) != 0);
      const int32_t size = horizontal ? getContentWidth() : getContentHeight();
      const int32_t step = sign * size * 15 / 100;
      if (horizontal)
        hScroll(step, true);
      else
        vScroll(step, true);
      break;
    }
  }
  setScrollbars();
}

// ---- Cursor movement.

void KrField::moveCursor(uint32_t function) {
  if (!isOpen() || m_focused_paragraph == nullptr) return;
  removeCursor();
  if (isListField()) {
    moveListHilite(function);
    return;
  }
  if ((KrModifierState & kKrModifierShift) != 0) {
    setExtraFlag(true, kKrFieldStateSelecting);
    KrSelectionExtend = true;
    if (!hasSelectionSpan()) {
      m_first_selected = m_last_selected = m_focused_paragraph;
      m_first_selected_y = m_focused_y;
    }
  } else {
    int32_t start = 0, end = 0;
    const bool selected = getSelectionRange(false, start, end, true, false) && start != end;
    if (selected && (function == kKrFieldFunctionLeft || function == kKrFieldFunctionRight)) {
      // An arrow only collapses the selection onto its edge.
      const int32_t edge = function == kKrFieldFunctionLeft ? start : end;
      setSelection(edge, edge, false, true);
      finishMovement();
      return;
    }
    unselect(false, false);
  }
  int32_t x = 0, y = 0;
  const bool vertical = function == kKrFieldFunctionUp || function == kKrFieldFunctionDown;
  movementTarget(function, x, y);
  extendSelectionTo(getTextLeft() + x, getTextTop() + m_focused_y + y);
  placeCursor(true, !vertical);
  finishMovement();
}

// The point a movement goes to, in the focus paragraph's coordinates. Moves
// by text units let the paragraph step its focus, going on into the
// neighbouring paragraph when the step runs off an edge.
void KrField::movementTarget(uint32_t function, int32_t &r_x, int32_t &r_y) {
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  const int32_t fixed = getFixedLineHeight();
  const KrRectangle32 caret = focusCaret();
  const int32_t h = lineHeight();
  const int32_t content_height = getContentHeight();
  const int32_t width = getRectangle().width, height = getRectangle().height;
  r_x = caret.x;
  r_y = caret.y;
  switch (function) {
    // Up and down go to the goal x, which sideways moves set.
    case kKrFieldFunctionUp:
      r_x = KrGoalX;
      r_y = caret.y - 4;
      return;
    case kKrFieldFunctionDown:
      r_x = KrGoalX;
      r_y = caret.y + caret.height + 4;
      return;
    case kKrFieldFunctionPageUp: r_y = caret.y + h - content_height; return;
    case kKrFieldFunctionPageDown: r_y = caret.y + content_height - h; return;
    case kKrFieldFunctionBeginLine:
    case kKrFieldFunctionLineStart: r_x = -m_h_scroll + std::min<int32_t>(m_first_indent, 0); return;
    case kKrFieldFunctionEndLine:
    case kKrFieldFunctionLineEnd: r_x = m_first_indent + m_text_width + m_left_margin + width; return;
    case kKrFieldFunctionTextStart:
      r_x = -m_h_scroll - width;
      r_y = -m_v_scroll - height;
      return;
    case kKrFieldFunctionTextEnd:
      r_x = m_text_width + m_left_margin;
      r_y = int32_t(m_text_height) + m_top_margin;
      return;
    default: break;
  }
  const uint32_t edge = m_focused_paragraph->moveFocus(settings, function, false);
  KrParagraph *neighbour = nullptr;
  bool backwards = false;
  switch (edge) {
    case kKrParagraphMovePreviousCharacter:
    case kKrParagraphMovePreviousWord:
    case kKrParagraphMoveStart:
    case kKrParagraphMovePreviousSentence:
      if (m_focused_paragraph != m_paragraphs) neighbour = m_focused_paragraph->previous();
      backwards = true;
      break;
    case kKrParagraphMoveNextCharacter:
    case kKrParagraphMoveNextWord:
    case kKrParagraphMoveEnd:
    case kKrParagraphMoveNextSentence:
      if (m_focused_paragraph->next() != m_paragraphs) neighbour = m_focused_paragraph->next();
      break;
    default: break;
  }
  KrRectangle32 target{0, 0, 0, 0};
  if (neighbour == nullptr) {
    m_focused_paragraph->getCursorRect(settings, target, -1, fixed, false, 0);
    r_x = target.x;
    r_y = target.y;
    return;
  }
  neighbour->setFocus(backwards ? neighbour->getLength() : 0);
  // A character step ends at the neighbour's edge; longer steps go on into
  // it (the paragraph answers a word step at its edge as a character one).
  const bool character = function == kKrFieldFunctionLeft || function == kKrFieldFunctionRight ||
                         function == kKrParagraphMovePreviousCharacter || function == kKrParagraphMoveNextCharacter;
  if (!character) neighbour->moveFocus(settings, function, false);
  neighbour->getCursorRect(settings, target, -1, fixed, false, 0);
  r_x = target.x;
  // The neighbour's caret, placed relative to the focus paragraph's top.
  const int32_t top =
      backwards ? -neighbour->getHeight(settings, fixed) : m_focused_paragraph->getHeight(settings, fixed);
  r_y = target.y + top;
}

// A list moves its hilite: a new selection started at the text's left edge
// at a height taken from the focus line.
void KrField::moveListHilite(uint32_t function) {
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  const int32_t h = lineHeight();
  const int32_t content_height = getContentHeight();
  const int32_t fy = m_focused_y;
  int32_t y;
  switch (function) {
    case kKrFieldFunctionLeft:
    case kKrFieldFunctionUp: y = fy - 8; break;
    case kKrFieldFunctionRight:
    case kKrFieldFunctionDown:
      y = fy + m_focused_paragraph->getLineHeight(m_focused_paragraph->getFocus(), getFixedLineHeight()) + 4;
      break;
    case kKrFieldFunctionPageUp: y = fy + h - content_height; break;
    case kKrFieldFunctionPageDown: y = fy + content_height - h; break;
    case kKrFieldFunctionBeginLine: y = h; break;
    case kKrFieldFunctionEndLine: y = content_height - h; break;
    default: return;
  }
  unselect(false, false);
  startSelection(getTextRect().x, getTextTop() + y, false);
  setExtraFlag(false, kKrFieldStateSelecting);
  KrSelectionExtend = KrSelectionWordMode = false;
  placeCursor(true, false);
  noteChange(kKrPropertyHilitedline);
  message(KrNameSelectionChanged, nullptr, true, false, false);
}

// What every movement ends with: a shift selection ends (its undo record no
// longer fits the text), and scripts hear of the new selection.
void KrField::finishMovement() {
  KrObjectHandleOf<KrField> self(this);
  if (getExtraFlag(kKrFieldStateSelecting)) {
    setExtraFlag(false, kKrFieldStateSelecting);
    KrTheUndoList.clear();
  }
  noteChange(kKrPropertyHilitedline);
  message(KrNameSelectionChanged, nullptr, true, false, false);
  KrSelectionExtend = KrSelectionWordMode = false;
  KrListClickFresh = true;
}
