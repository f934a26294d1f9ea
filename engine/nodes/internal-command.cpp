// _internal: the words after it are looked up, exactly as written, first in
// the build flavour's table and then in the engine's own; the command found
// parses the rest of the line, which must end right after it.
#include <cstring>
#include <new>

#include "engine/nodes/internal-commands.h"
#include "engine/script/error-list.h"
#include "engine/script/handler-private.h"
#include "engine/script/parse-errors.h"

const KrInternalCommandRow *KrTheFlavourInternalCommands = nullptr;

namespace {

KrStatement *CreateVectorPathGetBBox() { return new (std::nothrow) KrVectorPathGetBBoxCommand; }

}  // namespace

const KrInternalCommandRow KrEngineInternalCommands[] = {
    {"vectorpath", "getbbox", CreateVectorPathGetBBox},
    {nullptr, nullptr, nullptr},
};

namespace {

// The first word, kept while rows are tried: trying a row's second word
// reads the next token. No row's word is longer than a kept word.
struct KeptWord {
  static constexpr uint32_t kCapacity = 64;
  char16_t units[kCapacity];
  uint32_t length;

  explicit KeptWord(const KrScriptPoint &reader) {
    length = reader.getTokenLength() <= kCapacity ? reader.getTokenLength() : kCapacity + 1;
    for (uint32_t i = 0; i < length && i < kCapacity; ++i) units[i] = reader.getTokenChars()[i];
  }
};

// The units are exactly the word: case matters, unlike keywords.
bool IsExactly(const char16_t *units, uint32_t length, const char *word) {
  if (std::strlen(word) != length) return false;
  for (uint32_t i = 0; i < length; ++i)
    if (units[i] != char16_t(static_cast<unsigned char>(word[i]))) return false;
  return true;
}

// The next token is a word that is exactly the text; anything else read is
// put back.
bool NextWordIsExactly(KrScriptPoint &reader, const char *word) {
  KrCharClass token_class;
  const KrParseStatus status = reader.next(token_class);
  if (status == kKrParseStatusNormal && token_class == kKrCharClassWord &&
      IsExactly(reader.getTokenChars(), reader.getTokenLength(), word))
    return true;
  if (status == kKrParseStatusNormal) reader.backup();
  return false;
}

// The first row whose words the reader holds, the first word being the one
// already read; a row's second word is read only while trying it.
const KrInternalCommandRow *Lookup(KrScriptPoint &reader, const KeptWord &first, const KrInternalCommandRow *rows) {
  for (; rows != nullptr && rows->first != nullptr; ++rows) {
    if (!IsExactly(first.units, first.length, rows->first)) continue;
    if (rows->second == nullptr || NextWordIsExactly(reader, rows->second)) return rows;
  }
  return nullptr;
}

}  // namespace

KrInternalCommand::~KrInternalCommand() { delete m_command; }

KrParseStatus KrInternalCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal || token_class != kKrCharClassWord)
    return KrParseFail(reader, kKrParseErrorInternalCommand);
  const KeptWord first(reader);
  const KrInternalCommandRow *row = Lookup(reader, first, KrTheFlavourInternalCommands);
  if (row == nullptr) row = Lookup(reader, first, KrEngineInternalCommands);
  if (row == nullptr) return KrParseFail(reader, kKrParseErrorInternalCommand);
  m_command = row->create();
  if (m_command == nullptr) return KrParseFail(reader, kKrParseErrorOutOfMemory);
  if (m_command->parse(reader) != kKrParseStatusNormal) return kKrParseStatusError;
  const KrParseStatus status = reader.next(token_class);
  if (status == kKrParseStatusEndOfLine || status == kKrParseStatusEndOfText) return kKrParseStatusNormal;
  if (status == kKrParseStatusNormal) reader.backup();
  return KrParseFail(reader, kKrParseErrorInternalLineEnd);
}

// Whatever the command leaves but normal is this statement's failure.
KrExecStatus KrInternalCommand::exec(KrExecContext &context) {
  const KrExecStatus status = m_command->exec(context);
  if (status == kKrExecStatusNormal && !context.hasError()) return status;
  context.setStatus(kKrExecStatusError);
  return kKrExecStatusError;
}
