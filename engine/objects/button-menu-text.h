// Menu text: the one-line-per-item form in which a menu button describes
// its menu, read into records that menu building and menu picking use.
#pragma once

#include <cstdint>
#include <string>

struct __KrString;

// Bits of a parsed line's flags.
enum : uint8_t {
  kKrMenuItemDisabled = 0x1,
  kKrMenuItemRadio = 0x2,
  kKrMenuItemMarked = 0x4,
  kKrMenuItemHasTag = 0x8,
};

// One line of menu text. Strings are UTF-16 units.
struct KrMenuItemSpec {
  // The number of leading tabs: how deep in cascades the item sits.
  uint32_t depth = 0;
  std::u16string label;
  uint8_t flags = 0;
  // A character code, else a key symbol; 0 for none.
  uint32_t accelerator_key = 0;
  // The key as named in the text, for display; empty for a one-character key.
  std::u16string key_name;
  // kKrAcceleratorShift, kKrAcceleratorControl, kKrAcceleratorAlt.
  uint8_t accelerator_modifiers = 0;
  // The underlined character of the label, from 1; 0 for none.
  uint32_t mnemonic = 0;
  // What a pick of the item reports: the text after "|", else the label.
  std::u16string tag;
  uint8_t menu_mode = 0;
};

// What is told of the lines, in order.
class KrMenuVisitor {
 public:
  virtual ~KrMenuVisitor() = default;
  virtual void begin() {}
  virtual void item(const KrMenuItemSpec &spec) = 0;
  // Whether any line had a non-empty name.
  virtual void end(bool any_named) {}
};

// Reads each line of the text (split at line feeds) for a menu of the mode
// (KrButtonMenuMode). Parsing never fails: what matches nothing is text.
void KrMenuParser(__KrString *text, KrMenuVisitor &visitor, uint8_t menu_mode);
// One line, the same way.
KrMenuItemSpec KrMenuParseLine(const char16_t *line, uint32_t length, uint8_t menu_mode);
// The UTF-16 units of a text (null for none).
std::u16string KrMenuTextUnits(__KrString *text);
