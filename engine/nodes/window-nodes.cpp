// The window-mode commands, push and pop, lock and unlock. A window-mode
// command names a stack (a button for popup, or a widget kind), where and
// over which parent it opens; lock and unlock take a word of table 14, the
// screen optionally for a visual effect.
#include "engine/nodes/window-nodes.h"

#include <new>

#include "engine/exec/engine-commands.h"
#include "engine/exec/interface-navigation.h"
#include "engine/exec/interface-windows.h"
#include "engine/exec/pasteboard.h"
#include "engine/exec/system-operations.h"
#include "engine/nodes/node-parse.h"
#include "engine/nodes/visual-effect-node.h"
#include "engine/objects/object-classes.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "engine/script/parse-errors.h"

namespace {

// Parses and runs script statements that open a stack or widget in a window mode, save and restore
// cards, and lock or unlock parts of the engine. Each command works in two steps: parse reads the
// statement and fills the node's members, and exec later evaluates them and hands the results to
// an interface, engine or pasteboard call. An operand left null means its clause was not written,
// and exec chooses its path by testing for that. Failures at run time travel in the context's
// status, which exec returns. The nodes own their operand expressions and delete them when
// destroyed.
constexpr uint16_t kWithWord = 7;  // table 21
constexpr uint16_t kForWord = 2;   // table 21

// Folds the parse status into a bool, so a caller can ignore the result for an optional word or
// turn false into a parse error for a required one.
bool SkipExpressionToken(KrScriptPoint &reader, KrTokenType type, uint16_t id = 0) {
  return reader.skipToken(kKrKeywordTableExpression, type, id) == kKrParseStatusNormal;
}

bool SkipChunkWord(KrScriptPoint &reader, uint16_t id) { return SkipExpressionToken(reader, kKrTokenTypeChunk, id); }

// The word of table 14 at the reader: true with its id, false (nothing
// taken) at the end of the statement or at another token.
enum class LockWord { kMissing, kOther, kFound };
// Writes r_id only for kFound. A token that is not in the table is given back with backup, so the
// caller can go on as if nothing had been read; at the end of the statement there is nothing to
// give back.
LockWord ReadLockWord(KrScriptPoint &reader, uint16_t &r_id) {
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return LockWord::kMissing;
  const KrKeywordEntry *entry;
  if (reader.lookup(kKrKeywordTableLockTargets, entry) == kKrParseStatusNormal && entry->type == kKrTokenTypeWord) {
    r_id = entry->id;
    return LockWord::kFound;
  }
  reader.backup();
  return LockWord::kOther;
}

// "the" and the word of table 14, with a second word of the table read
// over after the dialog words ("error dialogs").
KrParseStatus ParseLockWord(KrScriptPoint &reader, uint16_t missing, uint16_t unknown, uint16_t &r_id) {
  // The article is optional, so the result is dropped.
  SkipExpressionToken(reader, kKrTokenTypeThe);
  switch (ReadLockWord(reader, r_id)) {
    case LockWord::kMissing:
      return KrParseFail(reader, missing);
    case LockWord::kOther:
      return KrParseFail(reader, unknown);
    case LockWord::kFound:
      break;
  }
  // The second word goes into its own variable so that r_id keeps the first. Its absence is no
  // error: ReadLockWord leaves any token it does not know for whoever reads next.
  if (r_id == kKrLockErrors) {
    uint16_t second;
    ReadLockWord(reader, second);
  }
  return kKrParseStatusNormal;
}

// The drawer's side and alignment words.
uint32_t DrawerSide(__KrString *text) {
  // These codes differ from the ones in DrawerAlignment: "left" is 6 as a side but 1 as an
  // alignment, and "bottom" is 8 here but 10 there. The two tables cannot be merged.
  const struct {
    const char *word;
    uint32_t side;
  } kSides[] = {{"right", 5}, {"left", 6}, {"top", 7}, {"bottom", 8}};
  for (const auto &each : kSides)
    if (text != nullptr && KrStringIsEqualToCString(text, each.word, kKrStringOptionCompareCaseless)) return each.side;
  // A null or unknown word gives 0, which is not an error here.
  return 0;
}
uint32_t DrawerAlignment(__KrString *text) {
  const struct {
    const char *word;
    uint32_t alignment;
  } kAlignments[] = {{"right", 5}, {"bottom", 10}, {"top", 6}, {"left", 1}};
  for (const auto &each : kAlignments)
    if (text != nullptr && KrStringIsEqualToCString(text, each.word, kKrStringOptionCompareCaseless))
      return each.alignment;
  // A null or unknown word falls back to 3, a value no word in the table has.
  return 3;
}

// A range test, so it relies on the chunk ids from kKrChunkStack to kKrChunkField being contiguous
// object kinds. A new id placed between them would be accepted by pop as well.
bool IsObjectWord(const KrKeywordEntry *entry) {
  return entry->type == kKrTokenTypeChunk && entry->id >= kKrChunkStack && entry->id <= kKrChunkField;
}

}  // namespace

// Returns false only when a substring cannot be copied, and then leaves both outputs unset. Words
// that are not recognised still succeed, with the defaults of DrawerSide and DrawerAlignment.
bool KrSubwindowDrawerPlacement(__KrString *at, __KrString *aligned, uint32_t &r_side, uint32_t &r_alignment) {
  // Without an alignment clause the position holds both: side,alignment.
  KrAutoValue<__KrString> side;
  // Declared at function level because at and aligned are pointed into these two strings below and
  // are still read after the if block.
  KrAutoValue<__KrString> alignment;
  uint32_t comma;
  // For "left,top" the comma is at 4, so the side is the range {0, 4}, "left", and the alignment
  // is {5, 3}, "top", giving 6 and 6. Only the first comma splits. With an alignment clause
  // present the position is compared whole.
  if (at != nullptr && aligned == nullptr && KrStringFirstIndexOfChar(at, ',', 0, kKrStringOptionCompareExact, comma)) {
    if (!KrStringCopySubstring(at, KrRange{0, comma}, side.out()) ||
        !KrStringCopySubstring(at, KrRange{comma + 1, KrStringGetLength(at) - comma - 1}, alignment.out()))
      return false;
    at = side.get();
    aligned = alignment.get();
  }
  r_side = DrawerSide(at);
  r_alignment = DrawerAlignment(aligned);
  return true;
}

// Also frees what a parse that failed halfway had already stored; deleting a null operand does
// nothing.
KrSubwindowCommand::~KrSubwindowCommand() {
  delete m_target;
  delete m_widget_kind;
  delete m_at;
  delete m_parent;
  delete m_aligned;
  delete m_properties;
}

// The clauses are tried in a fixed order: target, at, in, aligned, with. Each one after the target
// is optional, but once its leading word has been taken, a bad remainder fails the statement.
KrParseStatus KrSubwindowCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  const uint16_t code = kKrParseErrorSubwindow;
  // A successful parse fills either m_widget_kind or m_target, not both. exec tests m_widget_kind
  // first and otherwise uses m_target without a null check.
  if (SkipChunkWord(reader, kKrChunkWidget)) {
    if (reader.parseExpression(false, true, m_widget_kind) != kKrParseStatusNormal) return KrParseFail(reader, code);
  } else if (!KrNodeParseChunk(reader, false, m_target)) {
    return KrParseFail(reader, code);
  }
  if (SkipExpressionToken(reader, kKrTokenTypePreposition, kKrPrepositionAt) &&
      reader.parseExpression(false, true, m_at) != kKrParseStatusNormal)
    return KrParseFail(reader, code);
  if (SkipExpressionToken(reader, kKrTokenTypeIn)) {
    // "this stack" has no expression to keep, so it is recorded as a flag that is passed on beside
    // the parent name.
    if (SkipChunkWord(reader, kKrChunkThis)) {
      if (!SkipChunkWord(reader, kKrChunkStack)) return KrParseFail(reader, code);
      m_this_stack = true;
      return kKrParseStatusNormal;
    }
    if (!SkipChunkWord(reader, kKrChunkStack)) return KrParseFail(reader, code);
    if (SkipExpressionToken(reader, kKrTokenTypeOf) && !SkipChunkWord(reader, kKrChunkStack))
      return KrParseFail(reader, code);
    if (reader.parseExpression(false, true, m_parent) != kKrParseStatusNormal) return KrParseFail(reader, code);
  }
  if (KrNodeSkipWord(reader, "aligned")) {
    // "to" is optional after "aligned".
    SkipExpressionToken(reader, kKrTokenTypeTo, kKrPrepositionTo);
    if (reader.parseExpression(false, true, m_aligned) != kKrParseStatusNormal) return KrParseFail(reader, code);
  }
  // "with" is looked up in the repeat forms table, where kWithWord is its id, not in the
  // expression table used for the clauses above.
  if (reader.skipToken(kKrKeywordTableRepeatForms, kKrTokenTypeWord, kWithWord) == kKrParseStatusNormal) {
    KrNodeSkipWord(reader, "properties");
    if (reader.parseExpression(false, true, m_properties) != kKrParseStatusNormal) return KrParseFail(reader, code);
  }
  return kKrParseStatusNormal;
}

KrExecStatus KrSubwindowCommand::exec(KrExecContext &context) {
  const uint16_t code = kKrExecErrorStackParent;
  // The widget form is finished within this block: it does not consult m_mode or the parent and
  // alignment operands.
  if (m_widget_kind != nullptr) {
    KrAutoValue<__KrName> kind;
    KrExecPoint at;
    KrAutoValue<__KrArray> properties;
    if (!context.evalExprAsName(m_widget_kind, code, kind.out())) return context.getStatus();
    if (m_at != nullptr && !context.evalExprAsPoint(m_at, code, at)) return context.getStatus();
    if (m_properties != nullptr) {
      KrExecValue value;
      if (!context.evalExprAsTyped(m_properties, code, kKrExecValueTypeArray, value)) return context.getStatus();
      properties.reset(reinterpret_cast<__KrArray *>(value.valueref));
    } else if (!KrArrayCreateMutable(properties.out())) {
      KrErrorReset();
      context.throwError(kKrExecErrorOutOfMemory);
      return context.getStatus();
    }
    KrInterfaceExecPopupWidget(context, kind.get(), m_at != nullptr ? &at : nullptr, properties.get());
    return context.getStatus();
  }

  context.setTheResultToEmpty();
  KrChunkObjectRef ref = {nullptr, 0};
  // The target may be an object reference or an expression giving a stack name, so failing to
  // resolve it is not yet an error. The error lock is held during the attempt and the status is
  // put back to normal after it, leaving the name evaluation below to start clean. The increment
  // and decrement must stay paired, with no return between them.
  KrErrorLock += 1;
  const bool resolved = m_target->resolveObject(context, ref, true);
  KrErrorLock -= 1;
  context.setStatus(kKrExecStatusNormal);
  KrObject *object = resolved ? ref.object : nullptr;
  // A button can only be opened as a popup; any other mode throws before the position is
  // evaluated.
  if (object != nullptr && object->getType() == kKrObjectTypeButton) {
    if (m_mode != kKrWindowModePopup) {
      context.throwError(kKrExecErrorPopupNoMouse);
      return context.getStatus();
    }
    KrExecPoint at;
    if (m_at != nullptr && !context.evalExprAsPoint(m_at, code, at)) return context.getStatus();
    KrInterfaceExecPopupButton(context, static_cast<KrButton *>(object), m_at != nullptr ? &at : nullptr);
    return context.getStatus();
  }
  // An object that is neither button nor stack is treated like an unresolved target, and its
  // expression is evaluated as a name.
  KrStack *stack = object != nullptr && object->getType() == kKrObjectTypeStack ? static_cast<KrStack *>(object)
                                                                                : nullptr;
  KrAutoValue<__KrName> name;
  // From here either stack is set or name holds a value. Each mode below uses that to choose
  // between the direct call and its ByName twin.
  if (stack == nullptr && !context.evalExprAsName(m_target, code, name.out())) return context.getStatus();

  switch (m_mode) {
    case kKrWindowModeSheet: {
      KrAutoValue<__KrName> parent;
      // Leaving the switch is enough on failure, since the status returned at the end carries the
      // error.
      if (m_parent != nullptr && !context.evalExprAsName(m_parent, code, parent.out())) break;
      if (stack != nullptr)
        KrInterfaceExecSheetStack(context, stack, parent.get(), m_this_stack);
      else
        KrInterfaceExecSheetStackByName(context, name.get(), parent.get(), m_this_stack);
      break;
    }
    case kKrWindowModeDrawer:
      execDrawer(context, stack, name.get());
      break;
    case kKrWindowModePulldown:
    case kKrWindowModePopup:
    case kKrWindowModeOption: {
      KrExecPoint at;
      if (m_at != nullptr && !context.evalExprAsPoint(m_at, code, at)) break;
      // A null position tells the callee that no "at" clause was given; the point itself is not
      // read in that case.
      const KrPoint *where = m_at != nullptr ? &at : nullptr;
      if (stack != nullptr)
        KrInterfaceExecPopupStack(context, stack, where, m_mode);
      else
        KrInterfaceExecPopupStackByName(context, name.get(), where, m_mode);
      break;
    }
    default:
      if (stack != nullptr)
        KrInterfaceExecOpenStack(context, stack, m_mode);
      else
        KrInterfaceExecOpenStackByName(context, name.get(), m_mode);
      break;
  }
  return context.getStatus();
}

// name may be null when stack is given. Errors are left in the context, whose status exec returns
// after this call.
void KrSubwindowCommand::execDrawer(KrExecContext &context, KrStack *stack, __KrName *name) {
  const uint16_t code = kKrExecErrorStackParent;
  KrAutoValue<__KrName> parent;
  KrAutoValue<__KrString> at;
  KrAutoValue<__KrString> aligned;
  // For a drawer the position is text naming a side, not a point. The nullable form matters
  // because KrSubwindowDrawerPlacement splits the position at its comma only when aligned is null.
  if ((m_parent != nullptr && !context.evalExprAsName(m_parent, code, parent.out())) ||
      !context.evalOptionalExprAsNullableString(m_at, code, at.out()) ||
      !context.evalOptionalExprAsNullableString(m_aligned, code, aligned.out()))
    return;
  uint32_t side;
  uint32_t alignment;
  if (!KrSubwindowDrawerPlacement(at.get(), aligned.get(), side, alignment)) {
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  if (stack != nullptr)
    KrInterfaceExecDrawerStack(context, stack, parent.get(), m_this_stack, side, alignment);
  else
    KrInterfaceExecDrawerStackByName(context, name, parent.get(), m_this_stack, side, alignment);
}

KrPushCommand::~KrPushCommand() { delete m_card; }

KrParseStatus KrPushCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  // After "recent" the word "card" is optional and makes no difference.
  if (SkipChunkWord(reader, kKrChunkRecent)) {
    m_recent = true;
    SkipChunkWord(reader, kKrChunkCard);
    return kKrParseStatusNormal;
  }
  // "push card" alone means the current card, while "push card 3" names one. The reader is copied
  // first, so that when more follows "card" it can be rewound and the chunk parser sees the whole
  // reference. In the short form m_card stays null, which exec takes as the current card.
  KrScriptPoint start;
  start.initCopy(reader);
  if (SkipChunkWord(reader, kKrChunkCard) && KrNodeEndsLine(reader)) return kKrParseStatusNormal;
  reader.assign(start);
  if (!KrNodeParseChunk(reader, false, m_card)) return KrParseFail(reader, kKrParseErrorPushCard);
  return kKrParseStatusNormal;
}

KrExecStatus KrPushCommand::exec(KrExecContext &context) {
  if (m_recent) {
    KrInterfaceExecPushRecentCard(context);
  } else if (m_card == nullptr) {
    KrInterfaceExecPushCurrentCard(context);
  } else {
    KrChunkObjectRef ref;
    if (!m_card->getObjectRef(context, ref, true)) {
      context.throwError(kKrExecErrorPushNoObject);
    } else if (ref.object->getType() != kKrObjectTypeCard) {
      // An object that resolves but is not a card gets its own error; this check must come before
      // the cast below.
      context.throwError(kKrExecErrorPushNotCard);
    } else {
      KrInterfaceExecPushCard(context, static_cast<KrCard *>(ref.object));
    }
  }
  return context.getStatus();
}

KrPopCommand::~KrPopCommand() { delete m_destination; }

KrParseStatus KrPopCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrCharClass token_class;
  const KrKeywordEntry *entry;
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorPopCard);
  // Some object word is required, but which one is not stored, so it has no influence on what exec
  // does.
  if (reader.lookup(kKrKeywordTableExpression, entry) != kKrParseStatusNormal || !IsObjectWord(entry))
    return KrParseFail(reader, kKrParseErrorPopCard);
  if (reader.next(token_class) != kKrParseStatusNormal) return kKrParseStatusNormal;
  if (reader.lookup(kKrKeywordTableExpression, entry) != kKrParseStatusNormal ||
      entry->type != kKrTokenTypePreposition) {
    // A token that is no preposition does not belong to pop, so it is given back and the statement
    // counts as a plain pop.
    reader.backup();
    return kKrParseStatusNormal;
  }
  // Only these three can be turned into a put mode by exec; any other preposition fails instead of
  // being given back.
  if (entry->id != kKrPrepositionInto && entry->id != kKrPrepositionAfter && entry->id != kKrPrepositionBefore)
    return KrParseFail(reader, kKrParseErrorPopPreposition);
  m_preposition = entry->id;
  if (!KrNodeParseChunk(reader, true, m_destination)) return KrParseFail(reader, kKrParseErrorPopDestination);
  return kKrParseStatusNormal;
}

KrExecStatus KrPopCommand::exec(KrExecContext &context) {
  if (m_destination == nullptr) {
    KrInterfaceExecPopCard(context);
    return context.getStatus();
  }
  KrAutoValue<__KrString> id;
  KrInterfaceExecPopCardToString(context, id.out());
  // Stops before the store, so a failed pop leaves the destination as it was.
  if (context.getStatus() == kKrExecStatusError) return context.getStatus();
  // A null id is replaced by the empty string, so the destination is still written when the pop
  // yields no string.
  if (!m_destination->set(context, KrChunkPutMode(m_preposition), id.get() != nullptr ? id.get() : kKrEmptyString,
                          false))
    context.throwError(kKrExecErrorPopStore);
  return context.getStatus();
}

KrLockCommand::~KrLockCommand() { delete m_area; }

KrParseStatus KrLockCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  uint16_t word;
  // ParseLockWord has already reported the failure with the right code, so only the status is
  // passed on.
  if (ParseLockWord(reader, kKrParseErrorLockNothing, kKrParseErrorLockWord, word) != kKrParseStatusNormal)
    return kKrParseStatusError;
  // The cast works only while the KrLockTarget values equal the word ids of the lock targets
  // table; the two must be changed together.
  m_target = KrLockTarget(word);
  // Only the screen takes a further clause. For other targets a following "for" is not consumed.
  if (m_target != kKrLockScreen ||
      reader.skipToken(kKrKeywordTableRepeatForms, kKrTokenTypeWord, kForWord) != kKrParseStatusNormal)
    return kKrParseStatusNormal;
  if (!KrNodeSkipWord(reader, "visual") || !KrNodeSkipWord(reader, "effect"))
    return KrParseFail(reader, kKrParseErrorLockWord);
  // Set once "for visual effect" has been read in full. The area is optional after it, and m_area
  // stays null without one.
  m_target = kKrLockScreenForEffect;
  if (!SkipExpressionToken(reader, kKrTokenTypeIn)) return kKrParseStatusNormal;
  if (!KrNodeSkipWord(reader, "rect") && !KrNodeSkipWord(reader, "rectangle"))
    return KrParseFail(reader, kKrParseErrorLockRect);
  if (reader.parseExpression(false, true, m_area) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorLockArea);
  return kKrParseStatusNormal;
}

// There is no default case: a target without a case here calls nothing, and the context's current
// status is returned.
KrExecStatus KrLockCommand::exec(KrExecContext &context) {
  switch (m_target) {
    case kKrLockColormap:
      KrInterfaceExecLockColormap(context);
      break;
    case kKrLockCursor:
      KrInterfaceExecLockCursor(context);
      break;
    case kKrLockErrors:
      KrEngineExecLockErrors(context);
      break;
    case kKrLockMenus:
      KrInterfaceExecLockMenus(context);
      break;
    case kKrLockMessages:
      KrEngineExecLockMessages(context);
      break;
    case kKrLockMoves:
      KrInterfaceExecLockMoves(context);
      break;
    case kKrLockRecent:
      KrInterfaceExecLockRecent(context);
      break;
    case kKrLockScreen:
      KrInterfaceExecLockScreen(context);
      break;
    case kKrLockScreenForEffect: {
      KrExecRectangle area;
      if (m_area != nullptr &&
          !context.evalOptionalExprAsRectangle(m_area, KrExecRectangle{0, 0, 0, 0}, kKrExecErrorLockArea, area))
        break;
      // A null area tells the callee that no rectangle was written, which is different from
      // passing an empty one.
      KrInterfaceExecLockScreenForEffect(context, m_area != nullptr ? &area : nullptr);
      break;
    }
    case kKrLockClipboard:
      KrPasteboardExecLockClipboard(context);
      break;
  }
  return context.getStatus();
}

KrUnlockCommand::~KrUnlockCommand() { delete m_effect; }

KrParseStatus KrUnlockCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  uint16_t word;
  if (ParseLockWord(reader, kKrParseErrorUnlockNothing, kKrParseErrorUnlockWord, word) != kKrParseStatusNormal)
    return kKrParseStatusError;
  m_target = KrLockTarget(word);
  if (m_target != kKrLockScreen ||
      reader.skipToken(kKrKeywordTableRepeatForms, kKrTokenTypeWord, kWithWord) != kKrParseStatusNormal)
    return kKrParseStatusNormal;
  // "visual" is optional here, unlike after "lock screen for".
  KrNodeSkipWord(reader, "visual");
  // The effect is a node of its own that parses the rest of the statement. It is stored in
  // m_effect at once, so the destructor frees it even if its parse fails. The nothrow form turns a
  // failed allocation into a null that is reported as a parse error.
  m_effect = new (std::nothrow) KrVisualCommand;
  if (m_effect == nullptr || m_effect->parse(reader) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorUnlockEffect);
  return kKrParseStatusNormal;
}

KrExecStatus KrUnlockCommand::exec(KrExecContext &context) {
  switch (m_target) {
    case kKrLockColormap:
      KrInterfaceExecUnlockColormap(context);
      break;
    case kKrLockCursor:
      KrInterfaceExecUnlockCursor(context);
      break;
    case kKrLockErrors:
      KrEngineExecUnlockErrors(context);
      break;
    case kKrLockMenus:
      KrInterfaceExecUnlockMenus(context);
      break;
    case kKrLockMessages:
      KrEngineExecUnlockMessages(context);
      break;
    case kKrLockMoves:
      KrInterfaceExecUnlockMoves(context);
      break;
    case kKrLockRecent:
      KrInterfaceExecUnlockRecent(context);
      break;
    case kKrLockScreen:
    // Both screen targets unlock the same way; only the presence of m_effect decides which call is
    // made. The node keeps ownership of the effect and deletes it itself, so the callee must not.
    case kKrLockScreenForEffect:
      if (m_effect != nullptr)
        KrInterfaceExecUnlockScreenWithEffect(context, m_effect);
      else
        KrInterfaceExecUnlockScreen(context);
      break;
    case kKrLockClipboard:
      KrPasteboardExecUnlockClipboard(context);
      break;
  }
  return context.getStatus();
}
