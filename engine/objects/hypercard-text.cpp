// HyperCard's Macintosh text in native form: carriage returns end lines,
// and scripts spell the operators HyperCard kept as single Macintosh
// characters (not equal, at most, at least, line continuation) in ASCII.
#include <cstring>

#include "engine/objects/hypercard-read.h"
#include "engine/objects/io.h"
#include "foundation/string.h"

namespace {

struct ScriptCharacter {
  uint8_t mac;
  const char *text;
};
constexpr ScriptCharacter kScriptCharacters[] = {{0xAD, "<>"}, {0xB2, "<="}, {0xB3, ">="}, {0xC2, "\\"}};

const char *ScriptSpelling(uint8_t byte) {
  for (const ScriptCharacter &each : kScriptCharacters)
    if (each.mac == byte) return each.text;
  return nullptr;
}

}  // namespace

bool KrHyperCardConvertText(const std::string &bytes, bool script, __KrString *&r_text) {
  std::string native;
  native.reserve(bytes.size());
  for (const char character : bytes) {
    const uint8_t byte = static_cast<uint8_t>(character);
    const char *spelling = script ? ScriptSpelling(byte) : nullptr;
    if (spelling != nullptr) {
      native += spelling;
    } else if (byte == '\r') {
      native += '\n';
    } else {
      char converted = character;
      KrCharsetMacToNative(&converted, 1);
      native += converted;
    }
  }
  return KrStringCreateWithNativeChars(native.data(), static_cast<uint32_t>(native.size()), r_text);
}
