// The visual command: its parse of the effect clauses, and its run, which
// reads the evaluated effect name again with the same parse (the name may
// be a variable holding "dissolve slowly") and queues one effect record.
//
// The words the re-read finds take part in that run only: the statement's
// own clauses stay as its parse left them, so a direction named by the
// text of one run never lingers into the next.
#include "engine/nodes/visual-effect-node.h"

#include <cctype>
#include <new>
#include <vector>

#include "engine/nodes/node-parse.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/parse-errors.h"

namespace {

constexpr uint32_t kLongestWord = 64;

bool IsDirection(uint32_t id) { return id >= kKrVisualEffectWordClose && id <= kKrVisualEffectWordTop; }
bool IsImage(uint32_t id) { return id >= kKrVisualEffectWordBlack && id <= kKrVisualEffectWordWhite; }

// The row of the visual-effect table that the token is: a word, or the text
// of a quoted literal, caselessly.
const KrKeywordEntry *VisualWordOf(KrScriptPoint &reader, KrCharClass token_class) {
  const KrKeywordEntry *entry = nullptr;
  if (token_class == kKrCharClassWord)
    return reader.lookup(kKrKeywordTableVisualEffectWords, entry) == kKrParseStatusNormal ? entry : nullptr;
  const uint32_t length = reader.getTokenLength();
  if (length == 0 || length > kLongestWord) return nullptr;
  char chars[kLongestWord];
  for (uint32_t i = 0; i < length; ++i) {
    const char16_t unit = reader.getTokenChars()[i];
    if (unit >= 128) return nullptr;
    chars[i] = char(std::tolower(int(unit)));
  }
  return KrKeywordTableFind(kKrKeywordTableVisualEffectWords, chars, length, entry) ? entry : nullptr;
}

bool SkipAnd(KrScriptPoint &reader) {
  return reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeBinaryOperator, kKrOperatorAnd) ==
         kKrParseStatusNormal;
}

}  // namespace

KrVisualCommand::Clauses::~Clauses() {
  delete name;
  delete sound;
  while (options != nullptr) {
    Option *next = options->next;
    KrValueRelease(options->name);
    delete options->value;
    delete options;
    options = next;
  }
}

KrVisualCommand::~KrVisualCommand() = default;

KrParseStatus KrVisualCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  return parseClauses(reader, m_clauses);
}

KrParseStatus KrVisualCommand::parseClauses(KrScriptPoint &reader, Clauses &x_clauses) {
  reader.skipToken(kKrKeywordTableVisualEffectWords, kKrTokenTypeVisualEffect, kKrVisualEffectWordEffect);
  // An effect word is the name as it stands: read as an expression, words
  // such as "scroll" and "zoom" would be properties, and their values no
  // effect.
  KrCharClass token_class;
  const KrKeywordEntry *entry;
  if (reader.next(token_class) == kKrParseStatusNormal) {
    if (token_class == kKrCharClassWord &&
        reader.lookup(kKrKeywordTableVisualEffectWords, entry) == kKrParseStatusNormal &&
        entry->id != kKrVisualEffectWordEffect) {
      x_clauses.effect = entry->id;
      x_clauses.name = new (std::nothrow) KrLiteral(reader.getTokenString());
      if (x_clauses.name == nullptr) return kKrParseStatusError;
    } else {
      reader.backup();
    }
  }
  if (x_clauses.name == nullptr && reader.parseExpression(false, false, x_clauses.name) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorVisualEffect);

  bool after_very = false;
  for (;;) {
    const KrParseStatus status = reader.next(token_class);
    if (status == kKrParseStatusEndOfLine || status == kKrParseStatusEndOfText) return kKrParseStatusNormal;
    if (status != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorVisualEffect);
    if (token_class != kKrCharClassWord && token_class != kKrCharClassQuote) {
      reader.backup();
      return kKrParseStatusNormal;
    }
    entry = VisualWordOf(reader, token_class);
    if (entry == nullptr) return KrParseFail(reader, kKrParseErrorVisualEffect);
    const uint32_t id = entry->id;
    const bool was_very = after_very;
    after_very = false;
    if (IsDirection(id)) {
      if (x_clauses.direction != kKrVisualEffectWordNone) return KrParseFail(reader, kKrParseErrorVisualDirection);
      x_clauses.direction = id;
    } else if (id == kKrVisualEffectWordVery) {
      x_clauses.speed = id;
      after_very = true;
    } else if (id == kKrVisualEffectWordFast) {
      x_clauses.speed = was_very ? kKrVisualEffectWordVeryFast : id;
    } else if (id == kKrVisualEffectWordSlow || id == kKrVisualEffectWordNormal) {
      x_clauses.speed = was_very ? kKrVisualEffectWordVerySlow : id;
    } else if (IsImage(id)) {
      x_clauses.image = id;
    } else if (id == kKrVisualEffectWordWith) {
      return parseWith(reader, x_clauses);
    }
  }
}

// "with sound s", then "and" and options, or options straight away; either
// ends the statement.
KrParseStatus KrVisualCommand::parseWith(KrScriptPoint &reader, Clauses &x_clauses) {
  if (reader.skipToken(kKrKeywordTableVisualEffectWords, kKrTokenTypeVisualEffect, kKrVisualEffectWordSound) ==
      kKrParseStatusNormal) {
    // One factor, so that an "and" after it starts the options rather than
    // joining the sound to them.
    if (reader.parseExpression(true, false, x_clauses.sound) != kKrParseStatusNormal)
      return KrParseFail(reader, kKrParseErrorVisualEffect);
    if (!SkipAnd(reader)) return kKrParseStatusNormal;
  }
  return parseOptions(reader, x_clauses);
}

// name [id] value, joined by "and".
KrParseStatus KrVisualCommand::parseOptions(KrScriptPoint &reader, Clauses &x_clauses) {
  do {
    KrCharClass token_class;
    if (reader.next(token_class) != kKrParseStatusNormal || token_class != kKrCharClassWord)
      return KrParseFail(reader, kKrParseErrorVisualOption);
    Option *option = new (std::nothrow) Option{x_clauses.options, nullptr, false, nullptr};
    if (option == nullptr) return kKrParseStatusError;
    x_clauses.options = option;
    option->name = KrValueRetain(reader.getTokenString());
    option->id = reader.skipToken(kKrKeywordTableExpression, kKrTokenTypeProperty, kKrPropertyId) ==
                 kKrParseStatusNormal;
    if (reader.parseExpression(true, false, option->value) != kKrParseStatusNormal)
      return KrParseFail(reader, kKrParseErrorVisualOption);
  } while (SkipAnd(reader));
  return kKrParseStatusNormal;
}

KrExecStatus KrVisualCommand::exec(KrExecContext &context) {
  KrAutoValue<__KrString> name, sound;
  if (!context.evalExprAsString(m_clauses.name, kKrExecErrorVisualEffect, name.out()) ||
      !context.evalOptionalExprAsNullableString(m_clauses.sound, kKrExecErrorVisualEffect, sound.out()))
    return context.getStatus();

  // The name read again: its words replace the statement's for this run.
  Clauses text;
  text.image = m_clauses.image;
  {
    KrScriptPoint reader;
    if (!reader.initForContext(context, *name)) {
      context.setStatus(kKrExecStatusError);
      return context.getStatus();
    }
    KrErrorLockHold quiet;
    parseClauses(reader, text);
  }
  const uint32_t direction = text.direction != kKrVisualEffectWordNone ? text.direction : m_clauses.direction;
  const uint32_t speed = text.speed != kKrVisualEffectWordNormal ? text.speed : m_clauses.speed;

  // The options in the order they were written.
  std::vector<Option *> options;
  for (Option *option = m_clauses.options; option != nullptr; option = option->next) options.push_back(option);
  std::vector<KrInterfaceVisualEffectArgument> arguments;
  arguments.reserve(options.size());
  auto free_arguments = [&arguments] {
    for (KrInterfaceVisualEffectArgument &argument : arguments) KrInterfaceVisualEffectArgumentFree(argument);
  };
  for (auto option = options.rbegin(); option != options.rend(); ++option) {
    KrAutoValue<__KrString> value;
    KrInterfaceVisualEffectArgument argument;
    if (!context.evalExprAsString((*option)->value, kKrExecErrorVisualEffect, value.out()) ||
        !KrInterfaceVisualEffectArgumentMake(context, *value, (*option)->name, (*option)->id, argument)) {
      free_arguments();
      return context.getStatus();
    }
    arguments.push_back(argument);
  }

  KrInterfaceVisualEffect effect;
  if (KrInterfaceVisualEffectMake(context, *name, *sound, arguments.data(), uint32_t(arguments.size()), text.effect,
                                  direction, speed, text.image, effect)) {
    KrInterfaceExecQueueVisualEffect(context, effect);
    KrInterfaceVisualEffectFree(effect);
  }
  free_arguments();
  return context.getStatus();
}
