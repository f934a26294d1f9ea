// The keys of a field: the two built-in binding tables that turn a key
// press into a field function (the emacs one under emacsKeyBindings), the
// functions' codes, and the one-line functions the tables name.
#pragma once

#include <cstdint>

class KrField;

// What a key does in a field. The movement codes are those of
// KrParagraphMove, which the paragraph answers with its edge codes.
enum KrFieldFunction : uint8_t {
  kKrFieldFunctionType = 0,
  kKrFieldFunctionDeletePreviousCharacter = 1,
  kKrFieldFunctionDeletePreviousWord = 3,
  kKrFieldFunctionDeleteNextCharacter = 4,
  kKrFieldFunctionDeleteNextWord = 5,
  kKrFieldFunctionLastDeletion = 9,
  kKrFieldFunctionHelp = 10,
  kKrFieldFunctionUndo = 11,
  kKrFieldFunctionCut = 12,
  kKrFieldFunctionClear = 13,
  kKrFieldFunctionCopy = 14,
  kKrFieldFunctionPaste = 15,
  kKrFieldFunctionTab = 16,
  kKrFieldFunctionFocusFirst = 17,
  kKrFieldFunctionFocusLast = 18,
  kKrFieldFunctionFocusNext = 19,
  kKrFieldFunctionFocusPrevious = 20,
  kKrFieldFunctionReturn = 21,
  kKrFieldFunctionOpenLine = 22,
  kKrFieldFunctionLeft = 23,
  kKrFieldFunctionLeftWord = 25,
  kKrFieldFunctionParagraphStart = 27,
  kKrFieldFunctionRight = 28,
  kKrFieldFunctionRightWord = 30,
  kKrFieldFunctionParagraphEnd = 32,
  kKrFieldFunctionUp = 33,
  kKrFieldFunctionDown = 34,
  kKrFieldFunctionPageUp = 35,
  kKrFieldFunctionPageDown = 36,
  // 37 and 38 are the emacs line ends; a list takes them to its top and
  // bottom.
  kKrFieldFunctionBeginLine = 37,
  kKrFieldFunctionEndLine = 38,
  kKrFieldFunctionLineStart = 39,
  kKrFieldFunctionSentenceStart = 40,
  kKrFieldFunctionTextStart = 42,
  kKrFieldFunctionLineEnd = 43,
  kKrFieldFunctionSentenceEnd = 44,
  kKrFieldFunctionTextEnd = 46,
  kKrFieldFunctionCenter = 47,
  kKrFieldFunctionWheelUp = 49,
  kKrFieldFunctionWheelDown = 50,
  kKrFieldFunctionWheelRight = 51,
  kKrFieldFunctionWheelLeft = 52,
  kKrFieldFunctionScrollTop = 53,
  kKrFieldFunctionScrollPageUp = 54,
  kKrFieldFunctionScrollBottom = 55,
  kKrFieldFunctionScrollPageDown = 56,
  kKrFieldFunctionSelectAll = 58,
};

// A row of a binding table: the key and its function in each modifier
// column (KrFieldKeyColumn). A row of key 0 ends the table.
struct KrFieldKeyTable {
  uint32_t key;
  uint8_t functions[4];
};

extern const KrFieldKeyTable kKrFieldKeyTableDefault[];
extern const KrFieldKeyTable kKrFieldKeyTableEmacs[];

// The table of the emacsKeyBindings setting.
const KrFieldKeyTable *KrFieldKeyTableFor(bool emacs);
// The column of the modifiers: 0 neither control nor alt, 1 control,
// 2 alt, 3 both; shift chooses none.
uint32_t KrFieldKeyColumn(uint16_t modifiers);
// The function of the first row with the key, 0 (type the text) when none.
uint8_t KrFieldKeyTableLookup(const KrFieldKeyTable *table, uint32_t key, uint32_t column);

// The one-line functions: "help" sent to the field, the engine's undo, the
// field's cut, nothing, the field's copy, the dispatcher's paste, and the
// keyboard focus moved to the card's first, last, next or previous control
// (function 17 to 20).
void KrFieldKeyHelp(KrField *field);
void KrFieldKeyUndo(KrField *field);
void KrFieldKeyCut(KrField *field);
void KrFieldKeyClear(KrField *field);
void KrFieldKeyCopy(KrField *field);
void KrFieldKeyPaste(KrField *field);
void KrFieldKeyFocus(KrField *field, uint32_t function);
