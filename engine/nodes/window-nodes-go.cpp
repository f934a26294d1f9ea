// go. The parse reads the destination a word at a time: ordinals wait for
// the object word after them, object words come inner first (a card, its
// background, its stack, stacks outermost last), "of" or "on" continue the
// destination, and a value that is no keyword names a stack. The run
// resolves the destination only then, so that the same statement may find
// another card each time.
#include <new>

#include "engine/exec/interface-navigation.h"
#include "engine/exec/interface-object-refs.h"
#include "engine/exec/interface-objects-private.h"
#include "engine/exec/interface-windows-private.h"
#include "engine/nodes/node-parse.h"
#include "engine/nodes/window-nodes.h"
#include "engine/objects/object-classes.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "engine/script/parse-errors.h"

namespace {

constexpr uint16_t kWithoutWord = 12;  // table 27

// A test by range: a chunk id placed between these two counts as an ordinal, both in the parse and
// when the card or background is looked up.
bool IsOrdinal(uint16_t id) { return id >= kKrChunkRecent && id <= kKrChunkAny; }
// The parse also compares these ids by size. A kind may not have a larger id than the one read
// before it, which is how card, background, stack is held to inner first.
bool IsDestinationKind(uint16_t id) {
  return id == kKrChunkStack || id == kKrChunkBackground || id == kKrChunkCard;
}

bool SkipExpressionToken(KrScriptPoint &reader, KrTokenType type, uint16_t id = 0) {
  return reader.skipToken(kKrKeywordTableExpression, type, id) == kKrParseStatusNormal;
}
bool SkipChunkWord(KrScriptPoint &reader, uint16_t id) { return SkipExpressionToken(reader, kKrTokenTypeChunk, id); }

// The window modes the mode commands name after "as".
bool ModeOfCommand(uint16_t command, uint16_t &r_mode) {
  const struct {
    uint16_t command;
    uint16_t mode;
  } kModes[] = {{kKrCommandToplevel, kKrWindowModeTopLevel}, {kKrCommandModeless, kKrWindowModeModeless},
                {kKrCommandPalette, kKrWindowModePalette},   {kKrCommandModal, kKrWindowModeModal},
                {kKrCommandSheet, kKrWindowModeSheet},       {kKrCommandDrawer, kKrWindowModeDrawer},
                {kKrCommandPulldown, kKrWindowModePulldown}, {kKrCommandPopup, kKrWindowModePopup},
                {kKrCommandOption, kKrWindowModeOption}};
  // r_mode is written only on a match, so a caller may read it only after true.
  for (const auto &each : kModes)
    if (each.command == command) {
      r_mode = each.mode;
      return true;
    }
  return false;
}

// Null passes through, so a stack that could not be built from text ends as a card not found.
KrCard *CurrentCardOf(KrStack *stack) { return stack != nullptr ? stack->getCurrentCard() : nullptr; }

// Sets the text only if the result is empty, so a more exact reason given earlier stays.
void SayNoSuchCard(KrExecContext &context) { KrWindowsSetResultIfEmpty(context, "No such a card"); }

}  // namespace

KrGoCommand::~KrGoCommand() {
  for (KrGoDesignator *each = m_stacks; each != nullptr;) {
    // The link is read before its designator is deleted.
    KrGoDesignator *next = each->next;
    delete each->expression;
    delete each;
    each = next;
  }
  // The card and background designators are members, not allocated, so just their expressions are
  // deleted.
  delete m_background.expression;
  delete m_card.expression;
  delete m_window;
  delete m_widget;
}

KrParseStatus KrGoCommand::parseObject(KrScriptPoint &reader, uint16_t kind, uint16_t ordinal) {
  KrGoDesignator *designator;
  if (kind == kKrChunkStack) {
    designator = new (std::nothrow) KrGoDesignator;
    if (designator == nullptr) return KrParseFail(reader, kKrParseErrorOutOfMemory);
    // Put at the front, and linked before its expression is read. Stacks are written inner first,
    // so the head ends as the outermost: "stack b of stack a" gives a, then b. A failed expression
    // leaves the designator in the list, where the destructor finds it.
    designator->next = m_stacks;
    m_stacks = designator;
  } else {
    designator = kind == kKrChunkCard ? &m_card : &m_background;
    // A card or background has one place, so a second of the same kind fails here; stacks may
    // repeat.
    if (designator->form != kKrGoFormNone) return KrParseFail(reader, kKrParseErrorGoSecond);
  }
  designator->kind = kind;
  // The ordinal stood before the object word and is the whole designator: "next card" has a form
  // and no expression.
  if (ordinal != 0) {
    designator->form = ordinal;
    return kKrParseStatusNormal;
  }
  // Without "id" the form is by name, even for a number: "card 2" keeps the expression 2 with the
  // form by name, and the lookup is left to the run.
  designator->form = SkipExpressionToken(reader, kKrTokenTypeProperty, kKrPropertyId) ? kKrGoFormById : kKrGoFormByName;
  if (reader.parseExpression(false, true, designator->expression) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorGoExpression);
  return kKrParseStatusNormal;
}

KrParseStatus KrGoCommand::parseAs(KrScriptPoint &reader) {
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorGoMode);
  const KrKeywordEntry *entry;
  uint16_t mode;
  // ModeOfCommand comes last, as it reads the entry that the lookup fills.
  if (token_class == kKrCharClassWord && reader.lookup(kKrKeywordTableCommands, entry) == kKrParseStatusNormal &&
      entry->type == kKrTokenTypeCommand && ModeOfCommand(entry->id, mode)) {
    m_mode = mode;
    return kKrParseStatusNormal;
  }
  if (token_class == kKrCharClassNumber) {
    const char16_t *chars = reader.getTokenChars();
    uint32_t number = 0;
    uint32_t index = 0;
    // Stopping at 100 keeps the number from overflowing however long the token is. "1000" stops
    // after three digits, so index is 3 of 4 and the test below fails; "2.5" stops at the point in
    // the same way; "100" is read whole but is over 15.
    for (; index < reader.getTokenLength() && chars[index] >= '0' && chars[index] <= '9' && number < 100; ++index)
      number = number * 10 + (chars[index] - '0');
    if (index == reader.getTokenLength() && number >= 1 && number <= 15) {
      m_mode = uint16_t(number);
      return kKrParseStatusNormal;
    }
  }
  return KrParseFail(reader, kKrParseErrorGoMode);
}

// in [the] stack|window [of] this stack | in [the] stack|window [of]
// [stack] window; any other "in" clause, such as a new window, is read
// over.
KrParseStatus KrGoCommand::parseIn(KrScriptPoint &reader) {
  SkipExpressionToken(reader, kKrTokenTypeThe);
  // A stack word here means an existing window is named, by "this" or by an expression. Without
  // it, the clause is read over at the end of the method.
  if (SkipChunkWord(reader, kKrChunkStack)) {
    SkipExpressionToken(reader, kKrTokenTypeOf);
    // After "this" the stack word is required, and no expression is kept: the flag alone tells the
    // run which window is meant.
    if (SkipChunkWord(reader, kKrChunkThis)) {
      if (!SkipChunkWord(reader, kKrChunkStack)) return KrParseFail(reader, kKrParseErrorGoWindow);
      m_this_stack_window = true;
      return kKrParseStatusNormal;
    }
    // The optional second word; the expression after it is evaluated only when the statement runs.
    SkipChunkWord(reader, kKrChunkStack);
    if (reader.parseExpression(false, true, m_window) != kKrParseStatusNormal)
      return KrParseFail(reader, kKrParseErrorGoWindow);
    return kKrParseStatusNormal;
  }
  // From here each word is optional and nothing is stored, so the run goes on as if there were no
  // "in" clause. What follows these words is left in the reader for the caller.
  if (!KrNodeSkipWord(reader, "a")) KrNodeSkipWord(reader, "an");
  reader.skipToken(kKrKeywordTableOptionWords, kKrTokenTypeChunk);
  SkipChunkWord(reader, kKrChunkStack);
  reader.skipToken(kKrKeywordTableOptionWords, kKrTokenTypePreposition, kWithoutWord);
  KrNodeSkipWord(reader, "dialog");
  return kKrParseStatusNormal;
}

KrParseStatus KrGoCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (SkipExpressionToken(reader, kKrTokenTypeProperty, kKrPropertyHidden))
    m_visibility = kKrGoVisibilityInvisible;
  else if (SkipExpressionToken(reader, kKrTokenTypeProperty, kKrPropertyVis))
    m_visibility = kKrGoVisibilityVisible;

  uint16_t ordinal = 0;
  // Larger than the id of any object word, so the first part of the destination may be of any
  // kind.
  uint16_t last_kind = 0xFFFF;
  // any tells whether a destination was read at all; complete, that the last part was not followed
  // by "of", so that only an "as" or "in" clause may still belong to the statement.
  bool any = false;
  bool complete = false;
  // After a part of the destination: "of" or "on" continues it.
  auto continueOrComplete = [&]() {
    any = true;
    complete = !SkipExpressionToken(reader, kKrTokenTypeOf);
  };
  for (;;) {
    KrCharClass token_class;
    if (reader.next(token_class) != kKrParseStatusNormal) break;
    const KrKeywordEntry *entry = nullptr;
    const bool keyword = token_class == kKrCharClassWord || token_class == kKrCharClassOperator;
    const bool in_expression =
        keyword && reader.lookup(kKrKeywordTableExpression, entry) == kKrParseStatusNormal && entry != nullptr;
    // These words carry no meaning here and leave the state alone, so a waiting ordinal still
    // waits.
    if (in_expression && (entry->type == kKrTokenTypeThe ||
                          (entry->type == kKrTokenTypeTo && entry->id == kKrPrepositionTo)))
      continue;
    const KrKeywordEntry *go_entry = nullptr;
    // The destination table is asked only about words the expression table lacks or knows as a
    // property or function, so chunk words keep their usual reading. The recent entry is turned
    // down here and left to that reading too.
    const bool special = keyword && (!in_expression || entry->type == kKrTokenTypeProperty ||
                                     entry->type == kKrTokenTypeFunction) &&
                         reader.lookup(kKrKeywordTableGoDestinations, go_entry) == kKrParseStatusNormal &&
                         go_entry != nullptr && go_entry->id != kKrChunkRecent;
    const bool object_word = in_expression && !special && entry->type == kKrTokenTypeChunk &&
                             IsDestinationKind(entry->id);

    // Handled before the waiting ordinal is settled: in "next marked card" the ordinal survives
    // "marked" and joins "card". The word is a limit and no destination, so it sets neither any
    // nor complete.
    if (in_expression && !special && entry->type == kKrTokenTypePluralChunk) {
      if (entry->id != kKrChunkMarked) return KrParseFail(reader, kKrParseErrorGoSecond);
      m_marked = true;
      continue;
    }
    // An ordinal with no object word after it is the card.
    if (ordinal != 0 && !object_word) {
      m_card.form = ordinal;
      m_card.kind = kKrChunkCard;
      ordinal = 0;
      // In "go next in window w" the ordinal becomes the card when "in" is met, and the clause is
      // then read below.
      any = complete = true;
    }
    // Tested before complete, since these clauses follow a finished destination. Either one ends
    // the parse, without the test of any at the end; exec makes up for that by its own test for a
    // missing destination.
    if (in_expression && !special && entry->type == kKrTokenTypePreposition && entry->id == kKrPrepositionAs)
      return parseAs(reader);
    if (in_expression && !special && entry->type == kKrTokenTypeIn) return parseIn(reader);
    if (complete) {
      // With no "of" between them, a further object is an error: one of an inner kind is reported
      // as out of order, others as a second destination. Any other token belongs to whatever
      // follows the statement and is put back.
      if (object_word && entry->id > last_kind) return KrParseFail(reader, kKrParseErrorGoOrder);
      if (object_word || special) return KrParseFail(reader, kKrParseErrorGoSecond);
      reader.backup();
      break;
    }

    if (special) {
      const uint16_t form = go_entry->id;
      switch (form) {
        case kKrGoFormStart:
        case kKrGoFormFinish:
          // Start and finish stand alone: after an optional card word the parse ends, and exec
          // handles them before it looks for a stack.
          m_card = {form, kKrChunkCard, nullptr, nullptr};
          SkipChunkWord(reader, kKrChunkCard);
          return kKrParseStatusNormal;
        case kKrGoFormBack:
        case kKrGoFormForth: {
          // "in" after back or forth names a widget instead of a window, so it is taken here and
          // does not reach parseIn. exec tests m_widget first and needs no other destination then.
          if (SkipExpressionToken(reader, kKrTokenTypeIn)) {
            m_widget_direction = form;
            if (!KrNodeParseChunk(reader, false, m_widget)) return KrParseFail(reader, kKrParseErrorGoWidget);
            return kKrParseStatusNormal;
          }
          m_card = {form, kKrChunkCard, nullptr, nullptr};
          // A count may follow; nothing of a text that is none is kept.
          KrNodeTryExpression(reader, m_card.expression);
          return kKrParseStatusNormal;
        }
        default:  // home, help
          m_stacks = new (std::nothrow) KrGoDesignator;
          if (m_stacks == nullptr) return KrParseFail(reader, kKrParseErrorOutOfMemory);
          // The form says it all, with no expression to evaluate: resolveStack finds these two
          // stacks itself.
          m_stacks->form = form;
          m_stacks->kind = kKrChunkStack;
          return kKrParseStatusNormal;
      }
    }

    if (!in_expression) {
      // A value: a quoted string, a number, a variable names a stack.
      reader.backup();
      // A further stack after a stack has an equal id and passes, so stacks may be chained with
      // "of".
      if (kKrChunkStack > last_kind) return KrParseFail(reader, kKrParseErrorGoOrder);
      last_kind = kKrChunkStack;
      KrGoDesignator *designator = new (std::nothrow) KrGoDesignator;
      if (designator == nullptr) return KrParseFail(reader, kKrParseErrorOutOfMemory);
      designator->next = m_stacks;
      m_stacks = designator;
      designator->form = kKrGoFormByName;
      designator->kind = kKrChunkStack;
      if (reader.parseExpression(false, true, designator->expression) != kKrParseStatusNormal)
        return KrParseFail(reader, kKrParseErrorGoExpression);
      continueOrComplete();
      continue;
    }

    switch (entry->type) {
      case kKrTokenTypeChunk:
        if (IsOrdinal(entry->id)) {
          // One ordinal may wait at a time; the next object word takes it, or else the card does.
          if (ordinal != 0) return KrParseFail(reader, kKrParseErrorGoSecond);
          ordinal = entry->id;
          continue;
        }
        if (IsDestinationKind(entry->id)) {
          if (entry->id > last_kind) return KrParseFail(reader, kKrParseErrorGoOrder);
          last_kind = entry->id;
          // Cleared before the object is read, or the same ordinal would be taken again as a card
          // at the next token or at the end of the line.
          const uint16_t kept = ordinal;
          ordinal = 0;
          if (parseObject(reader, entry->id, kept) != kKrParseStatusNormal) return kKrParseStatusError;
          continueOrComplete();
          continue;
        }
        if (entry->id == 0 || entry->id == kKrGoFormById || entry->id == kKrGoFormByName)
          return KrParseFail(reader, kKrParseErrorGoForm);
        if (entry->id == 6) return KrParseFail(reader, kKrParseErrorGoFormSix);
        if (entry->id != kKrChunkUrl && entry->id < kKrChunkField) return KrParseFail(reader, kKrParseErrorGoObject);
        // A field, a URL or a chunk of text whose value names the card.
        break;
      // An "of" that continues the destination is already consumed by continueOrComplete, and "to"
      // and "as" are dealt with above, so one met here is out of place, such as an "of" at the
      // very start.
      case kKrTokenTypePreposition:
      case kKrTokenTypeOf:
      case kKrTokenTypeFrom:
      case kKrTokenTypeTo:
        return KrParseFail(reader, kKrParseErrorGoPreposition);
      default:
        break;
    }
    // A function, property or chunk of text: its value names the card.
    reader.backup();
    if (m_card.form != kKrGoFormNone) return KrParseFail(reader, kKrParseErrorGoSecond);
    // After a background or stack, a value can no longer name the card, which must come first.
    if (kKrChunkCard > last_kind) return KrParseFail(reader, kKrParseErrorGoOrder);
    last_kind = kKrChunkCard;
    m_card.form = kKrGoFormByName;
    m_card.kind = kKrChunkCard;
    if (reader.parseExpression(false, true, m_card.expression) != kKrParseStatusNormal)
      return KrParseFail(reader, kKrParseErrorGoExpression);
    continueOrComplete();
  }
  // The line ended while an ordinal waited, as in a bare "go next": it means the card.
  if (ordinal != 0) {
    m_card.form = ordinal;
    m_card.kind = kKrChunkCard;
    any = true;
  }
  if (!any) return KrParseFail(reader, kKrParseErrorGoNothing);
  return kKrParseStatusNormal;
}

// Goes from the outermost stack inwards. False means that an error was thrown or an evaluation
// failed; a stack not found is true with r_stack null, which exec turns into a text in the result.
// m_stacks must not be null.
bool KrGoCommand::resolveStack(KrExecContext &context, KrStack *&r_stack, KrCard *&r_card) {
  r_stack = nullptr;
  r_card = nullptr;
  KrStack *from = KrDefaultStack.getObject();
  const KrGoDesignator &outer = *m_stacks;
  switch (outer.form) {
    case kKrGoFormHome:
      r_stack = KrTheDispatcher != nullptr ? KrTheDispatcher->getStacks() : nullptr;
      break;
    case kKrGoFormHelp:
      r_stack = from != nullptr ? from->findStackByName(KrNAME("help")) : nullptr;
      break;
    case kKrChunkThis:
      r_stack = from;
      break;
    case kKrGoFormById: {
      uint32_t id;
      if (!context.evalExprAsUInt(outer.expression, kKrExecErrorGoStack, id)) return false;
      r_stack = from != nullptr ? from->findStackByAltId(uint16_t(id)) : nullptr;
      break;
    }
    case kKrGoFormByName: {
      KrAutoValue<__KrString> name;
      if (!context.evalExprAsString(outer.expression, kKrExecErrorGoStack, name.out())) return false;
      // The lookup is also given r_card, so a name may settle the card as well as the stack.
      r_stack = KrInterfaceResolveStack(context, name.get(), r_card);
      break;
    }
    // Ordinals other than "this" end here: the parse accepts them before a stack word, but there
    // is no lookup for them.
    default:
      context.throwError(kKrExecErrorGoStack);
      return false;
  }
  // Each inner stack is looked for among the substacks of the one before, and the walk stops at
  // the first not found. For "stack b of stack a", a is resolved above and b here.
  for (const KrGoDesignator *inner = outer.next; inner != nullptr && r_stack != nullptr; inner = inner->next) {
    // A card found with the outer stack does not belong to the inner one, so it is dropped.
    r_card = nullptr;
    if (inner->form == kKrGoFormById) {
      uint32_t id;
      if (!context.evalExprAsUInt(inner->expression, kKrExecErrorChunkStackSelector, id)) return false;
      r_stack = r_stack->findSubstackByAltId(uint16_t(id));
    } else if (inner->form == kKrGoFormByName) {
      KrAutoValue<__KrName> name;
      if (!context.evalExprAsName(inner->expression, kKrExecErrorChunkStackSelector, name.out())) return false;
      r_stack = r_stack->findSubstackByName(name.get());
    } else {
      context.throwError(kKrExecErrorChunkStackSelector);
      return false;
    }
  }
  return true;
}

// The card the designator names in the stack, within the background and
// marked limits; r_done when the statement ends with a not-found text.
bool KrGoCommand::resolveCard(KrExecContext &context, KrStack *stack, KrCard *&x_card, bool &r_done) {
  r_done = false;
  if (m_card.form == kKrGoFormNone) {
    // With no card named, one that came with the stack's name is kept; otherwise the stack's
    // current card is the destination.
    if (x_card == nullptr) x_card = CurrentCardOf(stack);
    return true;
  }
  if (IsOrdinal(m_card.form)) {
    x_card = stack->getCard(m_card.form, nullptr, kKrObjectTypeCard);
  } else {
    KrAutoValue<__KrString> text;
    if (!context.evalExprAsString(m_card.expression, kKrExecErrorGoCard, text.out())) return false;
    x_card = stack->getCard(m_card.form, text.get(), kKrObjectTypeCard);
    // Tried only after the lookup fails, so a card that answers to the text comes first.
    if (x_card == nullptr && KrInterfaceIsStackFileText(text.get())) {
      // The text is a whole stack: it opens at its own current card.
      x_card = CurrentCardOf(KrInterfaceMakeStackFromText(text.get()));
      if (x_card == nullptr) KrWindowsSetResultIfEmpty(context, "can't build stack from string");
    }
  }
  if (x_card == nullptr) {
    SayNoSuchCard(context);
    // Still returns true: nothing was thrown, but there is nowhere to go, and exec stops on
    // r_done.
    r_done = true;
  }
  return true;
}

KrExecStatus KrGoCommand::exec(KrExecContext &context) {
  // Done first, because the not-found texts are set only if the result is empty; one left by an
  // earlier command would hide them.
  context.setTheResultToEmpty();
  if (m_widget != nullptr) {
    KrChunkObjectRef ref = {nullptr, 0};
    if (!m_widget->getObjectRefOrNone(context, ref, true) || ref.object == nullptr ||
        ref.object->getType() != kKrObjectTypeWidget) {
      context.throwError(kKrExecErrorGoWidget);
      return context.getStatus();
    }
    KrWidget *widget = static_cast<KrWidget *>(ref.object);
    if (m_widget_direction == kKrGoFormBack)
      KrInterfaceExecGoBackInWidget(context, widget);
    else
      KrInterfaceExecGoForwardInWidget(context, widget);
    return context.getStatus();
  }
  if (m_stacks == nullptr && m_background.form == kKrGoFormNone && m_card.form == kKrGoFormNone) {
    context.throwError(kKrExecErrorGoNoDestination);
    return context.getStatus();
  }
  // These forms go by the recent cards, so they run before a stack is resolved and work without
  // one.
  switch (m_card.form) {
    case kKrGoFormStart:
    case kKrGoFormFinish:
      KrInterfaceExecGoRecentEnd(context, m_card.form == kKrGoFormStart);
      return context.getStatus();
    case kKrGoFormBack:
    case kKrGoFormForth: {
      double count;
      // The count is optional: a plain "go back" goes 1.
      if (!context.evalOptionalExprAsReal(m_card.expression, 1, kKrExecErrorGoCard, count)) return context.getStatus();
      KrInterfaceExecGoRecent(context, m_card.form == kKrGoFormForth, count);
      return context.getStatus();
    }
    case kKrChunkRecent:
      KrInterfaceExecGoRecentCard(context);
      return context.getStatus();
    default:
      break;
  }

  // The default stack serves when the destination names none; resolveStack replaces it otherwise,
  // with null if nothing is found.
  KrStack *stack = KrDefaultStack.getObject();
  KrCard *card = nullptr;
  if (m_stacks != nullptr && !resolveStack(context, stack, card)) return context.getStatus();
  if (stack == nullptr) {
    KrWindowsSetResultIfEmpty(context, "No such card");
    return context.getStatus();
  }
  const bool home = m_stacks != nullptr && m_stacks->form == kKrGoFormHome;
  // The calls below may delete the stack, so it is held by a handle and tested before it is used
  // again.
  KrObjectHandleOf<KrStack> held(stack);
  KrInterfaceStopEditingBackground(stack);
  if (!held.isValid()) return context.getStatus();

  if (m_background.form != kKrGoFormNone) {
    KrGroup *background;
    if (IsOrdinal(m_background.form)) {
      background = stack->getBackground(m_background.form, nullptr, kKrObjectTypeGroup);
    } else {
      KrAutoValue<__KrString> text;
      if (!context.evalExprAsString(m_background.expression, kKrExecErrorGoBackground, text.out()))
        return context.getStatus();
      background = stack->getBackground(m_background.form, text.get(), kKrObjectTypeGroup);
    }
    // The filter narrows the card lookup in resolveCard, so it has to be set before that call.
    if (background != nullptr) stack->setBackgroundFilter(background);
  }
  if (m_marked) stack->setMarkedFilter();
  bool done = false;
  const bool resolved = resolveCard(context, stack, card, done);
  // The filters live on the stack and would narrow later lookups by other code, so they are
  // cleared before the outcome is tested, whether or not a card was found. Evaluating the card's
  // expression may have deleted the stack, hence the second test of the handle.
  if (held.isValid()) {
    stack->clearBackgroundFilter();
    stack->clearMarkedFilter();
  }
  if (!resolved || done) return context.getStatus();

  KrAutoValue<__KrString> window;
  // The window stays null when no "in" clause gave an expression, which selects the last branch
  // below.
  if (!context.evalOptionalExprAsNullableString(m_window, kKrExecErrorGoWindow, window.out()))
    return context.getStatus();
  // The destination's expressions have been evaluated by now, so the position is set to the
  // statement's own before the move.
  context.setLineAndColumn(m_line, m_column);
  // Home is tested first and takes the card alone; a named window comes before the mode, so m_mode
  // counts only when neither applies.
  if (home)
    KrInterfaceExecGoHome(context, card);
  else if (window.get() != nullptr)
    KrInterfaceExecGoCardInWindow(context, card, window.get(), m_visibility, m_this_stack_window);
  else
    KrInterfaceExecGoCardAsMode(context, card, m_mode, m_visibility, m_this_stack_window);
  return context.getStatus();
}
