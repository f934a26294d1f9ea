// The names of the keys a menu item or a button's acceleratorKey can give
// beside single characters. The symbols follow the X keysym numbering the
// engine uses for every key; where names share a symbol, the first row is
// the name the symbol reads back as.
#include <iterator>

#include "engine/objects/button.h"
#include "foundation/string.h"

namespace {

// One row pairs a key symbol with one accepted spelling. Several rows may carry the same symbol,
// so a symbol has to be looked up by searching the table in order.
struct KeyName {
  // No row uses 0, which leaves 0 free to mean that a name is unknown.
  uint32_t keysym;
  // A string literal in lower case, handed out as it is when a symbol is turned back into a name.
  const char *name;
};

// Row order matters only between rows that share a symbol. "l1" gives 0xFFC8, which reads back as
// "f11"; "enter" gives 0xFF8D, which reads back as "kp_enter", while "return" is a separate key,
// 0xFF0D. Sorting the rows or moving an alias up would change the names that are read back.
constexpr KeyName kKeyNames[] = {
    {0xFFBE, "f1"}, {0xFFBF, "f2"}, {0xFFC0, "f3"}, {0xFFC1, "f4"}, {0xFFC2, "f5"}, {0xFFC3, "f6"}, {0xFFC4, "f7"},
    {0xFFC5, "f8"}, {0xFFC6, "f9"}, {0xFFC7, "f10"}, {0xFFC8, "f11"}, {0xFFC8, "l1"}, {0xFFC9, "f12"}, {0xFFC9, "l2"},
    {0xFFCA, "f13"}, {0xFFCA, "l3"}, {0xFFCB, "f14"}, {0xFFCB, "l4"}, {0xFFCC, "f15"}, {0xFFCC, "l5"},
    {0xFFCD, "f16"}, {0xFFCD, "l6"}, {0xFFCE, "f17"}, {0xFFCE, "l7"}, {0xFFCF, "f18"}, {0xFFCF, "l8"},
    {0xFFD0, "f19"}, {0xFFD0, "l9"}, {0xFFD1, "f20"}, {0xFFD1, "l10"}, {0xFFD2, "f21"}, {0xFFD2, "r1"},
    {0xFFD3, "f22"}, {0xFFD3, "r2"}, {0xFFD4, "f23"}, {0xFFD4, "r3"}, {0xFFD5, "f24"}, {0xFFD5, "r4"},
    {0xFFD6, "f25"}, {0xFFD6, "r5"}, {0xFFD7, "f26"}, {0xFFD7, "r6"}, {0xFFD8, "f27"}, {0xFFD8, "r7"},
    {0xFFD9, "f28"}, {0xFFD9, "r8"}, {0xFFDA, "f29"}, {0xFFDA, "r9"}, {0xFFDB, "f30"}, {0xFFDB, "r10"},
    {0xFFDC, "f31"}, {0xFFDC, "r11"}, {0xFFDD, "f32"}, {0xFFDD, "r12"}, {0xFFDE, "r13"}, {0xFFDE, "f33"},
    {0xFFDF, "f34"}, {0xFFDF, "r14"}, {0xFFE0, "f35"}, {0xFFE0, "r15"}, {0xFF08, "backspace"}, {0xFF09, "tab"},
    {0xFF0A, "linefeed"}, {0xFF0B, "clear"}, {0xFF0D, "return"}, {0xFF13, "pause"}, {0xFF14, "scroll_lock"},
    {0xFF15, "sys_req"}, {0xFF1B, "escape"}, {0xFFFF, "delete"}, {0xFF50, "home"}, {0xFF51, "left"}, {0xFF52, "up"},
    {0xFF53, "right"}, {0xFF54, "down"}, {0xFF57, "end"}, {0xFF55, "page_up"}, {0xFF55, "pgup"},
    {0xFF56, "page_down"}, {0xFF56, "pgdown"}, {0xFF58, "begin"}, {0xFF60, "select"}, {0xFF61, "print"},
    {0xFF62, "execute"}, {0xFF63, "insert"}, {0xFF65, "undo"}, {0xFF66, "redo"}, {0xFF67, "menu"}, {0xFF68, "find"},
    {0xFF69, "cancel"}, {0xFF6B, "break"}, {0xFF7E, "mode_switch"}, {0xFF7E, "script_switch"}, {0xFF7F, "num_lock"},
    {0x1004FF6A, "help"}, {0xFF80, "kp_space"}, {0xFF89, "kp_tab"}, {0xFF8D, "kp_enter"}, {0xFF8D, "enter"},
    {0xFF91, "kp_f1"}, {0xFF92, "kp_f2"}, {0xFF93, "kp_f3"}, {0xFF94, "kp_f4"}, {0xFF9D, "kp_begin"},
    {0xFF95, "kp_home"}, {0xFF96, "kp_left"}, {0xFF97, "kp_up"}, {0xFF98, "kp_right"}, {0xFF99, "kp_down"},
    {0xFF9C, "kp_end"}, {0xFF9E, "kp_insert"}, {0xFF9F, "kp_delete"}, {0xFF9A, "kp_page_up"},
    {0xFF9B, "kp_page_down"}, {0xFFBD, "kp_equal"}, {0xFFAA, "kp_multiply"}, {0xFFAB, "kp_add"},
    {0xFFAC, "kp_separator"}, {0xFFAD, "kp_subtract"}, {0xFFAE, "kp_decimal"}, {0xFFAF, "kp_divide"},
    {0xFFB0, "kp_0"}, {0xFFB1, "kp_1"}, {0xFFB2, "kp_2"}, {0xFFB3, "kp_3"}, {0xFFB4, "kp_4"}, {0xFFB5, "kp_5"},
    {0xFFB6, "kp_6"}, {0xFFB7, "kp_7"}, {0xFFB8, "kp_8"}, {0xFFB9, "kp_9"}, {0x20, "space"},
};

}  // namespace

// Compares the name with each row, ignoring case, so "PgUp" and "page_up" both give 0xFF55.
uint32_t KrMenuKeyNameToKeysym(__KrString *name) {
  for (const KeyName &row : kKeyNames) {
    if (KrStringIsEqualToCString(name, row.name, kKrStringOptionCompareCaseless)) return row.keysym;
  }
  // A single character such as "a" has no row and ends here too, so 0 does not by itself mean that
  // the key is invalid.
  return 0;
}

// Returns the name in the first row with this symbol. The pointer is to a literal in the table, so
// it stays valid and must not be freed.
const char *KrMenuKeysymToKeyName(uint32_t keysym) {
  for (const KeyName &row : kKeyNames) {
    if (row.keysym == keysym) return row.name;
  }
  // Symbols without a row, such as 0x41, give null, which the caller has to test for before using
  // the name.
  return nullptr;
}
