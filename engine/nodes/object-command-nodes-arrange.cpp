// The commands that arrange and mark objects: group, ungroup, place,
// select, grab, and disable with its kin (enable, hilite, dehilite,
// unhilite), which set a boolean property of an object or mark an item of
// a button's menu.
#include "engine/exec/interface-objects.h"
#include "engine/nodes/object-command-nodes-private.h"
#include "engine/objects/button.h"
#include "engine/objects/card.h"
#include "engine/objects/field.h"
#include "engine/objects/group.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

namespace {

// The select command looks this id up after "the" and after a preposition; it must match the entry
// in the sort options table.
constexpr uint16_t kTextWord = 7;  // table 24

// The object the chunk names, of the kind; error code for none, other_code
// for another kind.
template <typename Class>
Class *ResolveKind(KrExecContext &context, KrChunk *chunk, uint32_t kind, uint16_t code, uint16_t other_code) {
  // Turns a chunk into an object of one class, or throws and returns null. Callers only test for
  // null and return the context's status.
  KrChunkObjectRef ref;
  if (!chunk->resolveObject(context, ref, true) || ref.object == nullptr) {
    context.throwError(code);
    return nullptr;
  }
  // The type check is what makes the cast below valid, so Class and kind must always be given as a
  // matching pair.
  if (ref.object->getType() != kind) {
    context.throwError(other_code);
    return nullptr;
  }
  return static_cast<Class *>(ref.object);
}

// The commands that use this go on to treat the object as a KrControl, so it guards their casts.
bool IsControlOrGroup(const KrObject *object) { return KrObjectTypeIsControl(object->getType()); }

}  // namespace

// Four commands fold into a property and a value: disable is disabled with true, enable is
// disabled with false, hilite is highlight with true. Any other id gives highlight with false,
// which serves both unhilite and dehilite.
KrDisableCommand::KrDisableCommand(uint16_t command_id)
    : m_property(command_id == kKrCommandDisable || command_id == kKrCommandEnable ? kKrPropertyDisabled
                                                                                   : kKrPropertyHighlight),
      m_value(command_id == kKrCommandDisable || command_id == kKrCommandHilite) {}

KrDisableCommand::~KrDisableCommand() { KrChunkListDelete(m_targets); }

KrParseStatus KrDisableCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (KrParseChunkList(reader, m_targets, false) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorDisableTargets);
  return kKrParseStatusNormal;
}

// Only the first target is acted on.
KrExecStatus KrDisableCommand::exec(KrExecContext &context) {
  const bool disabled = m_property == kKrPropertyDisabled;
  // Two paths follow: a target that is an object has its own property set, while a text chunk,
  // such as a line of a button, stands for a menu item.
  if (!KrObjectNodesIsTextChunk(*m_targets)) {
    KrChunkObjectRef found;
    if (!m_targets->getObjectRef(context, found, true)) {
      context.throwError(kKrExecErrorDisableObject);
      return context.getStatus();
    }
    const KrObjectPartRef ref(found.object, found.part);
    if (disabled && m_value)
      KrInterfaceExecDisableObject(context, ref);
    else if (disabled)
      KrInterfaceExecEnableObject(context, ref);
    else if (m_value)
      KrInterfaceExecHiliteObject(context, ref);
    else
      KrInterfaceExecUnhiliteObject(context, ref);
    return context.getStatus();
  }
  // The range keeps both the object and the place in its text, which the menu operations need.
  // Failure to resolve it throws the same error as a missing object.
  KrObjectRangeRef item;
  if (!KrObjectNodesResolveTextRange(context, *m_targets, false, kKrExecErrorDisableObject, item))
    return context.getStatus();
  // Only buttons have menu items here, so a chunk of a field's text is refused.
  if (item.object.getObject()->getType() != kKrObjectTypeButton) {
    context.throwError(kKrExecErrorDisableObject);
    return context.getStatus();
  }
  if (disabled && m_value)
    KrInterfaceExecDisableMenuItem(context, item);
  else if (disabled)
    KrInterfaceExecEnableMenuItem(context, item);
  else if (m_value)
    KrInterfaceExecHiliteMenuItem(context, item);
  else
    KrInterfaceExecUnhiliteMenuItem(context, item);
  return context.getStatus();
}

KrGrabCommand::~KrGrabCommand() { KrChunkListDelete(m_targets); }

KrParseStatus KrGrabCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (KrParseChunkList(reader, m_targets, false) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorGrabTargets);
  return kKrParseStatusNormal;
}

KrExecStatus KrGrabCommand::exec(KrExecContext &context) {
  KrChunkObjectRef ref;
  // Three failures share one error: the chunk does not resolve, it resolves to no object, or the
  // object is not a control or group. The order matters, since the last test reads the object.
  if (!m_targets->resolveObject(context, ref, true) || ref.object == nullptr || !IsControlOrGroup(ref.object)) {
    context.throwError(kKrExecErrorGrabControl);
    return context.getStatus();
  }
  KrInterfaceExecGrab(context, static_cast<KrControl *>(ref.object));
  return context.getStatus();
}

KrGroupCommand::~KrGroupCommand() { KrChunkListDelete(m_targets); }

KrParseStatus KrGroupCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  // Targets are optional, so the parse itself can't fail; a null list tells exec to group the
  // selection.
  KrObjectNodesParseOptionalTargets(reader, false, m_targets);
  return kKrParseStatusNormal;
}

// A target that names no control fails the command without an error line
// of its own.
KrExecStatus KrGroupCommand::exec(KrExecContext &context) {
  if (m_targets == nullptr) {
    KrInterfaceExecGroupSelection(context);
    return context.getStatus();
  }
  // All targets are resolved before anything is grouped. If the third of three fails, the first
  // two are left as they were.
  std::vector<KrObjectPartRef> controls;
  for (KrChunk *target = m_targets; target != nullptr; target = target->getNext()) {
    KrChunkObjectRef ref;
    if (!target->resolveObject(context, ref, true) || ref.object == nullptr || !IsControlOrGroup(ref.object)) {
      context.setStatus(kKrExecStatusError);
      return context.getStatus();
    }
    controls.emplace_back(ref.object, ref.part);
  }
  KrInterfaceExecGroupControls(context, controls.data(), uint32_t(controls.size()));
  return context.getStatus();
}

KrUngroupCommand::~KrUngroupCommand() { delete m_target; }

KrParseStatus KrUngroupCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrScriptPoint before;
  before.initCopy(reader);
  // Errors are held back while the target is tried, because ungroup without a target is legal and
  // must not leave a parse error behind.
  KrErrorLockHold lock;
  // After a failed attempt the reader goes back to just behind the command word, so what follows
  // is read as if nothing had been tried.
  if (!KrNodeParseChunk(reader, false, m_target)) reader.assign(before);
  return kKrParseStatusNormal;
}

KrExecStatus KrUngroupCommand::exec(KrExecContext &context) {
  // No target was parsed, so the command works on the selection.
  if (m_target == nullptr) {
    KrInterfaceExecUngroupSelection(context);
    return context.getStatus();
  }
  // A chunk that finds nothing and one that finds another kind of object get different error
  // numbers.
  KrGroup *group = ResolveKind<KrGroup>(context, m_target, kKrObjectTypeGroup, kKrExecErrorUngroupObject,
                                        kKrExecErrorUngroupNotGroup);
  if (group != nullptr) KrInterfaceExecUngroupObject(context, group);
  return context.getStatus();
}

KrPlaceCommand::~KrPlaceCommand() {
  delete m_group;
  delete m_card;
}

// Preposition words between the two ("onto") are read over; "on" and "of"
// are not among them.
KrParseStatus KrPlaceCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  // If the card fails to parse later, the group chunk already stored here is freed by the
  // destructor.
  if (!KrNodeParseChunk(reader, false, m_group)) return KrParseFail(reader, kKrParseErrorPlaceGroup);
  uint16_t preposition;
  // The condition does all the work, so the body is empty. Each pass consumes one preposition and
  // its id is dropped; the first other word ends the loop.
  while (KrObjectNodesReadWord(reader, kKrKeywordTableExpression, kKrTokenTypePreposition, preposition)) {
  }
  if (!KrNodeParseChunk(reader, false, m_card)) return KrParseFail(reader, kKrParseErrorPlaceCard);
  return kKrParseStatusNormal;
}

KrExecStatus KrPlaceCommand::exec(KrExecContext &context) {
  KrGroup *group = ResolveKind<KrGroup>(context, m_group, kKrObjectTypeGroup, kKrExecErrorPlaceGroup,
                                        kKrExecErrorPlaceNested);
  // The card is not resolved when the group failed, so the first error is the one reported.
  if (group == nullptr) return context.getStatus();
  KrCard *card =
      ResolveKind<KrCard>(context, m_card, kKrObjectTypeCard, kKrExecErrorPlaceNoCard, kKrExecErrorPlaceNotCard);
  if (card != nullptr) KrInterfaceExecPlaceGroupOnCard(context, group, card);
  return context.getStatus();
}

KrSelectCommand::~KrSelectCommand() { KrChunkListDelete(m_targets); }

KrParseStatus KrSelectCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrObjectNodesSkipWord(reader, kKrKeywordTableExpression, kKrTokenTypeThe);
  // For "select the text of field 1", "the" is skipped above, this sets m_text, and the "of" is
  // skipped below, which leaves field 1 as the target.
  if (KrObjectNodesSkipWord(reader, kKrKeywordTableSortOptions, kKrTokenTypeWord, kTextWord)) {
    m_text = true;
  } else {
    KrCharClass token_class;
    if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorSelectNothing);
    // The early return leaves m_targets null, and that is how exec recognises "select empty".
    if (token_class == kKrCharClassWord && reader.tokenIs("empty")) return kKrParseStatusNormal;
    const KrKeywordEntry *entry;
    if (token_class == kKrCharClassWord && reader.lookup(kKrKeywordTableExpression, entry) == kKrParseStatusNormal &&
        entry->type == kKrTokenTypePreposition) {
      // In "select before text of field 1" the preposition is kept and the text word may still
      // follow, so both marks can be set together.
      m_preposition = entry->id;
      if (KrObjectNodesSkipWord(reader, kKrKeywordTableSortOptions, kKrTokenTypeWord, kTextWord)) m_text = true;
    } else {
      // The token was neither "empty" nor a preposition, so it starts the target and must be given
      // back to the chunk parser.
      reader.backup();
    }
  }
  KrObjectNodesSkipWord(reader, kKrKeywordTableExpression, kKrTokenTypeOf);
  if (KrParseChunkList(reader, m_targets, true) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorSelectTargets);
  return kKrParseStatusNormal;
}

KrExecStatus KrSelectCommand::exec(KrExecContext &context) {
  if (m_targets == nullptr) {
    KrInterfaceExecSelectEmpty(context);
    return context.getStatus();
  }
  // This id stands for no preposition having been given.
  const bool no_preposition = m_preposition == kKrPrepositionAt;
  // The whole text is selected only when no place is asked for. Before or after the text is left
  // to selectText.
  if (m_text && no_preposition) {
    KrChunkObjectRef found;
    if (!m_targets->getObjectRef(context, found, true)) {
      context.throwError(kKrExecErrorSelectTarget);
      return context.getStatus();
    }
    const KrObjectPartRef ref(found.object, found.part);
    // The type picks the operation, since fields and buttons each have their own; other objects
    // have no text to select and throw.
    if (found.object->getType() == kKrObjectTypeField)
      KrInterfaceExecSelectAllTextOfField(context, ref);
    else if (found.object->getType() == kKrObjectTypeButton)
      KrInterfaceExecSelectAllTextOfButton(context, ref);
    else
      context.throwError(kKrExecErrorChunkTextProperty);
    return context.getStatus();
  }
  // Several targets select objects, never text. With m_text set the list is not walked and only
  // the first target counts.
  if (!m_text && m_targets->getNext() != nullptr) {
    std::vector<KrObjectPartRef> objects;
    for (KrChunk *target = m_targets; target != nullptr; target = target->getNext()) {
      KrChunkObjectRef ref;
      if (!target->getObjectRef(context, ref, true)) {
        // The selection is changed only after the loop, so one bad target leaves it as it was.
        context.throwError(kKrExecErrorSelectTarget);
        return context.getStatus();
      }
      objects.emplace_back(ref.object, ref.part);
    }
    KrInterfaceExecSelectObjects(context, objects.data(), uint32_t(objects.size()));
    return context.getStatus();
  }
  selectText(context);
  return context.getStatus();
}

// One target: a chunk of a field's or button's text (or the place before
// or after one), else the object itself.
void KrSelectCommand::selectText(KrExecContext &context) {
  KrObjectRangeRef range;
  if (!KrObjectNodesResolveTextRange(context, *m_targets, false, kKrExecErrorSelectTarget, range)) return;
  KrObject *object = range.object.getObject();
  // A chunk of 0 means that the target names no part of the text, so the object itself is
  // selected. "Before" and "after" still go on, because they ask for a place in the text even
  // without a chunk.
  if (range.chunk == 0 && m_preposition != kKrPrepositionBefore && m_preposition != kKrPrepositionAfter) {
    const KrObjectPartRef ref(object, range.part);
    KrInterfaceExecSelectObjects(context, &ref, 1);
    return;
  }
  // From here on the range is text, and the preposition goes along so that the operation can
  // choose between the chunk and the place beside it.
  if (object->getType() == kKrObjectTypeField)
    KrInterfaceExecSelectTextOfField(context, m_preposition, range);
  else if (object->getType() == kKrObjectTypeButton)
    KrInterfaceExecSelectTextOfButton(context, m_preposition, range);
  else
    context.throwError(kKrExecErrorChunkTextProperty);
}
