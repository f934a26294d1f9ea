// Menu text. Each line is read in two passes: a prefix of depth tabs, a
// mark ("!c", "!n", "!r", "!u") and a disabled "(", then a body that holds
// the label with its "&" mnemonic, and after "/" an accelerator of modifier
// words and a key, with an optional "|tag" at the end that a pick reports
// instead of the label. Doubled characters and "\" escape the markers.
#include "engine/objects/button-menu-text.h"

#include <cstring>

#include "engine/objects/button.h"
#include "foundation/string.h"
#include "foundation/unicode.h"

namespace {

// Accelerator modifier words, tried in this order, caselessly.
struct ModifierWord {
  const char *text;
  uint8_t modifier;
};
constexpr ModifierWord kModifierWords[] = {
    {"shift", kKrAcceleratorShift},     {"@", kKrAcceleratorShift},      {"option", kKrAcceleratorAlt},
    {"opt", kKrAcceleratorAlt},         {"alt", kKrAcceleratorAlt},      {"#", kKrAcceleratorAlt},
    {"control", kKrAcceleratorControl}, {"ctrl", kKrAcceleratorControl}, {"%", kKrAcceleratorControl},
    {"command", kKrAcceleratorControl}, {"cmd", kKrAcceleratorControl},  {"^", kKrAcceleratorControl},
};

char16_t FoldAscii(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit; }

// Whether the text at the position starts with the word, caselessly.
bool StartsWithWord(const std::u16string &text, size_t at, const char *word) {
  const size_t length = std::strlen(word);
  if (text.size() - at < length) return false;
  for (size_t index = 0; index < length; ++index)
    if (FoldAscii(text[at + index]) != char16_t(word[index])) return false;
  return true;
}

struct LineReader {
  const char16_t *chars;
  uint32_t length;
  uint32_t at = 0;
  uint8_t mode;

  bool option() const { return mode == kKrButtonMenuModeOption; }
  uint32_t left() const { return length - at; }
};

// The tabs of the depth, the mark and the disabled "(". A literal "!" or
// "(" written doubled starts the label.
void KrMenuParsePrefix(LineReader &reader, KrMenuItemSpec &r_spec) {
  bool depth_counted = false;
  bool mark_read = false;
  while (reader.at < reader.length) {
    const char16_t unit = reader.chars[reader.at];
    if (unit == u'\t') {
      // An option or combo-box line keeps its tabs as text.
      if (depth_counted || reader.option() || reader.mode == kKrButtonMenuModeComboBox) return;
      while (reader.at < reader.length && reader.chars[reader.at] == u'\t') {
        r_spec.depth += 1;
        reader.at += 1;
      }
      depth_counted = true;
    } else if (unit == u'!') {
      // "!x" alone on the line is plain text.
      if (mark_read || reader.option() || reader.left() <= 2) return;
      const char16_t next = reader.chars[reader.at + 1];
      reader.at += 2;
      mark_read = true;
      switch (next) {
        case u'!':
          r_spec.label.push_back(u'!');
          return;
        case u'c':
          r_spec.flags |= kKrMenuItemMarked;
          break;
        case u'n':
          break;
        case u'r':
          r_spec.flags |= kKrMenuItemRadio | kKrMenuItemMarked;
          break;
        default:
          r_spec.flags |= kKrMenuItemRadio;
          break;
      }
    } else if (unit == u'(') {
      if (reader.left() > 1 && reader.chars[reader.at + 1] == u'(') {
        reader.at += 2;
        r_spec.label.push_back(u'(');
        return;
      }
      reader.at += 1;
      if (r_spec.flags & kKrMenuItemDisabled) return;
      r_spec.flags |= kKrMenuItemDisabled;
    } else {
      return;
    }
  }
}

// The modifier words and the key after "/". One character alone is a
// control key; a longer key is a key name.
void KrMenuParseAccelerator(const std::u16string &text, KrMenuItemSpec &r_spec) {
  if (r_spec.menu_mode != kKrButtonMenuModePulldown && r_spec.menu_mode != kKrButtonMenuModeTabbed) return;
  if (text.size() == 1) {
    r_spec.accelerator_key = text[0];
    r_spec.accelerator_modifiers = kKrAcceleratorControl;
    return;
  }
  size_t at = 0;
  uint8_t modifiers = 0;
  for (;;) {
    while (at < text.size() && text[at] == u' ') at += 1;
    const ModifierWord *found = nullptr;
    for (const ModifierWord &word : kModifierWords) {
      if (!StartsWithWord(text, at, word.text)) continue;
      found = &word;
      break;
    }
    if (found == nullptr) break;
    modifiers |= found->modifier;
    at += std::strlen(found->text);
  }
  const std::u16string key = text.substr(at);
  if (key.empty()) return;
  if (key.size() == 1) {
    r_spec.accelerator_key = key[0];
  } else {
    // A longer key is a key name ("f1", "return", ...), kept for display; a
    // name the table lacks gives no key and no modifiers.
    __KrString *name = nullptr;
    if (!KrStringCreateWithChars(key.data(), uint32_t(key.size()), name)) return;
    r_spec.accelerator_key = KrMenuKeyNameToKeysym(name);
    KrValueRelease(name);
    if (r_spec.accelerator_key == 0) return;
    r_spec.key_name = key;
  }
  if (!KrUnicodeIsAlphabetic(r_spec.accelerator_key)) modifiers &= uint8_t(~kKrAcceleratorShift);
  r_spec.accelerator_modifiers = modifiers;
}

// The label, its mnemonic, then the accelerator part.
void KrMenuParseBody(LineReader &reader, KrMenuItemSpec &r_spec) {
  uint32_t end = reader.length;
  // A tag is what follows the last "|", unless that ends the line.
  if (!reader.option()) {
    for (uint32_t index = end; index > reader.at; --index) {
      if (reader.chars[index - 1] != u'|') continue;
      if (index < reader.length) {
        r_spec.tag.assign(reader.chars + index, reader.length - index);
        r_spec.flags |= kKrMenuItemHasTag;
        end = index - 1;
      }
      break;
    }
  }
  const bool escapes = reader.length > 1;
  bool mnemonic_read = false;
  while (reader.at < end) {
    const char16_t unit = reader.chars[reader.at];
    const char16_t next = reader.at + 1 < end ? reader.chars[reader.at + 1] : u'\0';
    if (escapes && reader.at + 1 < end) {
      const bool doubled =
          next == unit && (unit == u'!' || unit == u'(' || (!reader.option() && (unit == u'&' || unit == u'/')));
      if (doubled || unit == u'\\') {
        r_spec.label.push_back(next);
        reader.at += 2;
        continue;
      }
    }
    if (!reader.option() && unit == u'&' && !mnemonic_read && reader.at + 2 < reader.length) {
      mnemonic_read = true;
      r_spec.mnemonic = uint32_t(r_spec.label.size() + 1);
      reader.at += 1;
      continue;
    }
    if (!reader.option() && unit == u'/') {
      KrMenuParseAccelerator(std::u16string(reader.chars + reader.at + 1, end - reader.at - 1), r_spec);
      break;
    }
    r_spec.label.push_back(unit);
    reader.at += 1;
  }
  if (r_spec.tag.empty()) r_spec.tag = r_spec.label;
}

}  // namespace

KrMenuItemSpec KrMenuParseLine(const char16_t *line, uint32_t length, uint8_t menu_mode) {
  KrMenuItemSpec spec;
  spec.menu_mode = menu_mode;
  LineReader reader{line, length, 0, menu_mode};
  KrMenuParsePrefix(reader, spec);
  KrMenuParseBody(reader, spec);
  return spec;
}

std::u16string KrMenuTextUnits(__KrString *text) {
  const uint32_t length = text != nullptr ? KrStringGetLength(text) : 0;
  std::u16string units(length, u'\0');
  if (length != 0) KrStringGetChars(text, {0, length}, units.data());
  return units;
}

void KrMenuParser(__KrString *text, KrMenuVisitor &visitor, uint8_t menu_mode) {
  visitor.begin();
  bool any_named = false;
  const std::u16string chars = KrMenuTextUnits(text);
  const uint32_t length = uint32_t(chars.size());
  uint32_t start = 0;
  while (start < length) {
    uint32_t stop = start;
    while (stop < length && chars[stop] != u'\n') stop += 1;
    const KrMenuItemSpec spec = KrMenuParseLine(chars.data() + start, stop - start, menu_mode);
    if (!spec.tag.empty()) any_named = true;
    visitor.item(spec);
    start = stop + 1;
  }
  visitor.end(any_named);
}
