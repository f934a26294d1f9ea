// The keys of a field: the binding tables, their lookup, the function a
// binding names carried out, and the cursor movement and scrolling keys.
#include "engine/objects/field-keys.h"

#include "engine/objects/field.h"
#include "engine/runtime/key-codes.h"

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
#define KR_FIELD_KEY_COMMON_ROWS                                                     \
  {kKrKeyHelp, {10, 10, 10, 10}}, {kKrKeyCut, {12, 12, 12, 12}}, {kKrKeyCopy, {14, 14, 14, 14}}, \
      {kKrKeyPaste, {15, 15, 15, 15}}, {kKrKeyUndo, {11, 11, 11, 11}}, {kKeyWheelUp, {49, 0, 0, 0}},  \
      {kKeyWheelDown, {50, 0, 0, 0}}, {kKeyWheelRight, {51, 0, 0, 0}}, {kKeyWheelLeft, {52, 0, 0, 0}}, {0, {0, 0, 0, 0}}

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

const KrFieldKeyTable *KrFieldKeyTableFor(bool emacs) { return emacs ? kKrFieldKeyTableEmacs : kKrFieldKeyTableDefault; }

uint32_t KrFieldKeyColumn(uint16_t modifiers) { return (modifiers >> 1) & 3; }

uint8_t KrFieldKeyTableLookup(const KrFieldKeyTable *table, uint32_t key, uint32_t column) {
  for (const KrFieldKeyTable *row = table; row->key != 0; row++) {
    if (row->key == key) return row->functions[column & 3];
  }
  return kKrFieldFunctionType;
}
