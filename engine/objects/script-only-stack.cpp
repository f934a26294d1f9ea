// Script-only stacks: a stack kept as plain text, one header line naming it
// (and, optionally, the stack that is its behaviour) and then its script.
// Reading decodes the text, keeps the style of its line ends so that saving
// writes the same kind back, and takes the header apart with the script
// reader, so keywords match as they do in scripts; writing puts the header
// back before the script as UTF-8 behind a byte-order mark.
#include <algorithm>
#include <cstdlib>

#include "engine/objects/behaviour-registry.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/io.h"
#include "engine/objects/stack-file.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/path.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"
#include "engine/script/error-list.h"
#include "engine/script/script-point.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

constexpr char kFailedToLoad[] = "failed to load script only stack";
constexpr uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr uint32_t kReadPiece = 16384;

// The quoted string the reader is at, as it stands between the quotes.
bool ReadQuotedName(KrScriptPoint &reader, __KrName *&r_name) {
  KrCharClass char_class;
  if (reader.next(char_class) != kKrParseStatusNormal || char_class != kKrCharClassQuote) return false;
  KrAutoValue<__KrString> text;
  if (!KrStringCreateWithChars(reader.getTokenChars(), reader.getTokenLength(), text.out())) return false;
  return KrNameCreate(text.get(), r_name);
}

// Nothing but a line end (or the end of the text) follows.
bool AtLineEnd(KrScriptPoint &reader) {
  KrCharClass char_class;
  const KrParseStatus status = reader.next(char_class);
  return status == kKrParseStatusEndOfLine || status == kKrParseStatusEndOfText;
}

// script "name" [with behavior|parentscript "name"], alone on the first
// line. The behaviour name stays null without the clause.
bool ParseHeader(__KrString *text, __KrName *&r_name, __KrName *&r_behaviour) {
  KrScriptPoint reader;
  if (!reader.initWithText(text)) return false;
  if (reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeProperty, kKrPropertyScript) != kKrParseStatusNormal)
    return false;
  if (!ReadQuotedName(reader, r_name)) return false;
  KrCharClass char_class;
  const KrParseStatus status = reader.next(char_class);
  if (status == kKrParseStatusEndOfLine || status == kKrParseStatusEndOfText) return true;
  if (status != kKrParseStatusNormal || char_class != kKrCharClassWord || !reader.tokenIs("with")) return false;
  return reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeProperty, kKrPropertyBehavior) ==
             kKrParseStatusNormal &&
         ReadQuotedName(reader, r_behaviour) && AtLineEnd(reader);
}

// The text after the first line feed; empty when there is none.
bool ScriptAfterHeader(__KrString *text, __KrString *&r_script) {
  const uint32_t length = KrStringGetLength(text);
  const char16_t *units = KrStringGetCharPtr(text);
  uint32_t start = 0;
  while (start < length && units[start] != '\n') ++start;
  if (start == length) return KrStringCopy(kKrEmptyString, r_script);
  return KrStringCopySubstring(text, {start + 1, length - start - 1}, r_script);
}

KrStack *MakeStack(__KrString *script, __KrName *name, __KrName *behaviour, KrStringLineEnding style) {
  KrStack *stack;
  if (!KrModeCreateStack(stack)) return nullptr;
  stack->setAsScriptOnly(script);
  stack->setName(name);
  stack->setLineEndingStyle(style);
  if (behaviour != nullptr && !stack->setParentScriptReference(0, behaviour)) {
    delete stack;
    return nullptr;
  }
  return stack;
}

KrStack *Parse(const uint8_t *bytes, uint32_t length, KrStringEncoding encoding) {
  KrAutoValue<__KrString> decoded, text, script;
  KrStringLineEnding style;
  if (!KrStringCreateWithBytes(bytes, length, encoding, false, decoded.out()) ||
      !KrStringNormalizeLineEndings(decoded.get(), kKrStringLineEndingLF, 0, text.out(), &style))
    return nullptr;
  KrAutoValue<__KrName> name, behaviour;
  if (!ParseHeader(text.get(), name.out(), behaviour.out())) return nullptr;
  if (!ScriptAfterHeader(text.get(), script.out())) return nullptr;
  return MakeStack(script.get(), name.get(), behaviour.get(), style);
}

// The count's bytes of the stream, in a buffer of the C heap. The count
// comes from the caller's container and streams need not know their
// length, so the bytes are read in pieces: a count beyond the data costs no
// more memory than the data holds.
bool ReadCounted(KrStream *stream, uint32_t count, void *&r_bytes) {
  KrStream *bytes = KrMemoryStreamCreate();
  if (bytes == nullptr) return false;
  uint8_t piece[kReadPiece];
  bool read = true;
  for (uint32_t left = count; read && left > 0;) {
    const uint32_t step = std::min<uint32_t>(left, kReadPiece);
    read = KrIOReadBytes(piece, step, stream) == kKrIOStatusSuccess &&
           KrIOWriteBytes(piece, 1, step, bytes) == kKrIOStatusSuccess;
    left -= step;
  }
  uint64_t length = 0;
  r_bytes = nullptr;
  if (KrMemoryStreamTakeBuffer(bytes, r_bytes, length) != kKrIOStatusSuccess) read = false;
  if (!read) {
    std::free(r_bytes);
    r_bytes = nullptr;
  }
  return read;
}

// Quoted strings have no escapes and end at a line: a name holding a
// quote or a line end would make a header that never reads back.
bool CanBeQuoted(__KrString *name) {
  const char16_t *units = KrStringGetCharPtr(name);
  for (uint32_t i = 0, length = KrStringGetLength(name); i < length; ++i) {
    if (units[i] == '"' || units[i] == '\r' || units[i] == '\n') return false;
  }
  return true;
}

// The header and the script as they are written: the names as they stand,
// with the behaviour clause only when the behaviour is a stack. False for
// names that cannot stand in the header.
bool FormatText(KrStack *stack, __KrString *&r_text) {
  __KrString *name = KrNameGetString(stack->getName());
  __KrString *script = stack->getScript() != nullptr ? stack->getScript() : kKrEmptyString;
  KrParentScript *behaviour = stack->getParentScript();
  const bool with_behaviour = behaviour != nullptr && behaviour->getId() == 0;
  __KrString *behaviour_name = with_behaviour ? KrNameGetString(behaviour->getStackName()) : kKrEmptyString;
  if (!CanBeQuoted(name) || !CanBeQuoted(behaviour_name)) return false;
  KrAutoValue<__KrString> text;
  const bool made = with_behaviour ? KrStringFormat(text.out(), "script \"%@\" with behavior \"%@\"\n%@", name,
                                                    behaviour_name, script)
                                   : KrStringFormat(text.out(), "script \"%@\"\n%@", name, script);
  return made && KrStringNormalizeLineEndings(text.get(), KrStringLineEnding(stack->getLineEndingStyle()), 0,
                                              r_text, nullptr);
}

// A path whose folder does not exist.
bool FolderIsMissing(__KrString *path) {
  KrAutoValue<__KrString> folder;
  if (!KrPathSplit(path, &folder.out(), nullptr, true)) {
    KrErrorReset();
    return true;
  }
  return !KrStringIsEmpty(folder.get()) && !KrSystemPathExists(folder.get(), false);
}

KrIOStatus WriteText(KrStream *stream, __KrString *text) {
  char *utf8 = nullptr;
  uint32_t length = 0;
  if (!KrStringConvertToUTF8(text, utf8, length)) {
    KrErrorReset();
    return kKrIOStatusError;
  }
  KrIOStatus status = KrIOWriteBytes(kUtf8Mark, 1, sizeof kUtf8Mark, stream);
  if (status == kKrIOStatusSuccess) status = KrIOWriteBytes(utf8, 1, length, stream);
  KrMemoryDeleteArray(utf8);
  return status;
}

KrIOStatus Fail(const char *message) {
  KrStackFileSetResult(message);
  return kKrIOStatusError;
}

}  // namespace

void KrStacksInstallScriptOnlyFiles() {
  KrTheStackFileHooks.parse_script_only = KrScriptOnlyStackParse;
  KrTheStackFileHooks.save_script_only = [](KrStack *stack, __KrString *file_name) {
    return KrTheDispatcher->saveScriptOnlyStack(stack, file_name);
  };
}

KrStack *KrScriptOnlyStackParse(const uint8_t *bytes, uint32_t length, KrStringEncoding encoding) {
  // A header that does not read is no error of the script: nothing of its
  // reading may stay in the parse errors, nor pending.
  KrErrorList *saved_errors = KrParseErrors;
  KrParseErrors = nullptr;
  KrStack *stack = Parse(bytes, length, encoding);
  KrParseErrors = saved_errors;
  if (stack == nullptr) KrErrorReset();
  return stack;
}

void KrStack::setAsScriptOnly(__KrString *text) {
  setScriptText(text);
  m_script_only = 1;
  if (m_cards != nullptr) return;
  KrCard *card = new (std::nothrow) KrCard;
  if (card == nullptr) return;
  card->setParent(this);
  // Its id now, not when the stack first opens: a script-only stack's
  // "startUp" or "preOpenStack" handler names the card, and what it makes on
  // it, by ids before that.
  card->setId(newObjectId());
  card->appendTo(m_cards);
  m_current_card.setObject(card);
}

KrIOStatus KrDispatch::readScriptOnlyStack(__KrString *file_name, KrStream *stream, uint32_t byte_count,
                                           KrObject *parent, KrStack *&r_stack) {
  r_stack = nullptr;
  void *bytes = nullptr;
  if (!ReadCounted(stream, byte_count, bytes)) return kKrIOStatusError;
  const uint8_t *text = static_cast<const uint8_t *>(bytes);
  uint32_t mark_length;
  const KrStringEncoding encoding = KrScriptOnlyEncodingForMark(KrFileEncodingDetect(text, byte_count, mark_length));
  KrStack *stack = KrScriptOnlyStackParse(text + mark_length, byte_count - mark_length, encoding);
  std::free(bytes);
  if (stack == nullptr) return kKrIOStatusSuccess;
  stack->setParent(parent != nullptr ? parent : m_stacks != nullptr ? static_cast<KrObject *>(m_stacks) : this);
  stack->setFileName(file_name);
  stack->setFlag(false, kKrObjectFlagVisible);
  r_stack = stack;
  return kKrIOStatusSuccess;
}

KrIOStatus KrDispatch::loadScriptOnlyStack(__KrString *file_name, KrStream *stream, KrObject *parent,
                                           KrStack *&r_stack, const char *&r_message) {
  r_stack = nullptr;
  r_message = nullptr;
  const uint64_t length = KrStreamGetLength(stream);
  if (length > UINT32_MAX || KrStreamSeekTo(stream, 0) != kKrIOStatusSuccess ||
      readScriptOnlyStack(file_name, stream, uint32_t(length), parent, r_stack) != kKrIOStatusSuccess) {
    r_message = kFailedToLoad;
    return kKrIOStatusError;
  }
  return kKrIOStatusSuccess;
}

KrIOStatus KrDispatch::saveScriptOnlyStack(KrStack *stack, __KrString *file_name) {
  if (KrModeCheckStackSave(stack, file_name) != 0) return kKrIOStatusError;
  __KrString *chosen = !KrStringIsEmpty(file_name) ? file_name : stack->getFileName();
  KrAutoValue<__KrString> path(chosen != nullptr ? KrValueRetain(chosen) : nullptr);
  if (KrStringIsEmpty(path.get())) return Fail("stack does not have a filename");
  if (FolderIsMissing(path.get())) return Fail("can't open stack script file, bad path");
  if (KrSystemIsReadOnly(path.get())) return Fail("can't open stack script file, no permission");
  KrAutoValue<__KrString> text;
  if (!FormatText(stack, text.out())) {
    KrErrorReset();
    return Fail("error writing stack script file");
  }
  KrStream *stream = KrFileOpen(path.get(), kKrSystemFileWrite, false, false, 0);
  if (stream == nullptr) return Fail("can't open stack script file");
  const KrIOStatus status = WriteText(stream, text.get());
  KrStreamClose(stream);
  if (status != kKrIOStatusSuccess) return Fail("error writing stack script file");
  stack->setFileName(path.get());
  return kKrIOStatusSuccess;
}

KrStringEncoding KrScriptOnlyEncodingForMark(KrFileEncoding mark) {
  switch (mark) {
    case kKrFileEncodingUtf8:
    case kKrFileEncodingUtf16LE:
    case kKrFileEncodingUtf16BE:
      return KrFileEncodingToStringEncoding(mark);
    default:
      return kKrStringEncodingNative;
  }
}
