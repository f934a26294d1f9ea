// create (new) and clone: what they make is read from object words of
// table 8, its name from an expression; folders and aliases are made by the
// files domain, objects by the interface domain.
#include "engine/exec/files-folders.h"
#include "engine/exec/interface-objects.h"
#include "engine/nodes/object-command-nodes-private.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

namespace {

// The kinds create makes; the other object words of table 8 name objects
// it cannot make.
constexpr KrChunkId kCreatableKinds[] = {
    kKrChunkStack,     kKrChunkBackground, kKrChunkCard,    kKrChunkGroup, kKrChunkButton,
    kKrChunkMenu,      kKrChunkScrollbar,  kKrChunkPlayer,  kKrChunkImage, kKrChunkGraphic,
    kKrChunkEps,       kKrChunkWidget,     kKrChunkField,
};

// A linear search of the list above. parse calls it after IsObjectWord, so a kind that is an
// object word but is missing from the list gives the create form error.
bool IsCreatable(uint16_t kind) {
  for (KrChunkId creatable : kCreatableKinds)
    if (creatable == kind) return true;
  return false;
}

// This is a range test on chunk ids, so it depends on the order of the enumeration: any chunk id
// placed between kKrChunkStack and kKrChunkField counts as an object word.
bool IsObjectWord(const KrKeywordEntry &entry) {
  return entry.type == kKrTokenTypeChunk && entry.id >= kKrChunkStack && entry.id <= kKrChunkField;
}

constexpr uint16_t kOnlyWord = 32;       // table 27
constexpr uint16_t kWithWord = 7;        // table 21
constexpr uint16_t kKillFileWord = 2;    // table 28: "file"
constexpr uint16_t kKillFolderWord = 1;  // table 28: "folder", "directory"

bool SkipInvisibleWord(KrScriptPoint &reader) {
  return KrObjectNodesSkipWord(reader, kKrKeywordTableExpression, kKrTokenTypeProperty, kKrPropertyHidden);
}

// The object's handle and part, or error code when it names none.
bool ResolveObject(KrExecContext &context, KrChunk *chunk, uint16_t code, KrChunkObjectRef &r_ref) {
  // A chunk that resolves without yielding an object is treated like one that fails to resolve, so
  // callers may use r_ref.object without a null test once this returns true.
  if (!chunk->resolveObject(context, r_ref, true) || r_ref.object == nullptr) {
    context.throwError(code);
    return false;
  }
  return true;
}

}  // namespace

KrCloneCommand::~KrCloneCommand() {
  delete m_target;
  delete m_name;
}

// Reads an optional invisible word, the object to clone, and an optional "as" with a name. The
// invisible word has to be tried first, since the chunk parse would otherwise meet it.
KrParseStatus KrCloneCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (SkipInvisibleWord(reader)) m_visible = false;
  if (!KrNodeParseChunk(reader, false, m_target)) return KrParseFail(reader, kKrParseErrorCloneObject);
  if (KrObjectNodesSkipWord(reader, kKrKeywordTableExpression, kKrTokenTypePreposition, kKrPrepositionAs) &&
      reader.parseExpression(false, true, m_name) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorCloneName);
  return kKrParseStatusNormal;
}

KrExecStatus KrCloneCommand::exec(KrExecContext &context) {
  KrChunkObjectRef ref;
  if (!ResolveObject(context, m_target, kKrExecErrorCloneObject, ref)) return context.getStatus();
  KrAutoValue<__KrString> name;
  // m_name is null when no "as" was read, which is why the optional form of the evaluation is used
  // here.
  if (!context.evalOptionalExprAsNullableString(m_name, kKrExecErrorCloneName, name.out()))
    return context.getStatus();
  KrInterfaceExecClone(context, ref.object, name.get(), !m_visible);
  return context.getStatus();
}

KrCreateCommand::~KrCreateCommand() {
  delete m_name;
  delete m_alias_target;
  delete m_widget_kind;
  delete m_container;
}

// Reads the optional invisible word, the word for what to make, and the name, and then the tail
// that this kind allows: "to" and a target for an alias, "as" and a kind for a widget, a container
// for objects. The flags and m_kind set here steer exec.
KrParseStatus KrCreateCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (SkipInvisibleWord(reader)) m_visible = false;

  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorCreateNothing);
  const KrKeywordEntry *entry;
  if (reader.lookup(kKrKeywordTableExpression, entry) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorCreateWord);
  if (entry->type == kKrTokenTypeChunk && entry->id == kKrChunkAlias) {
    m_alias = true;
  } else if (IsObjectWord(*entry)) {
    if (!IsCreatable(entry->id)) return KrParseFail(reader, kKrParseErrorCreateForm);
    m_kind = entry->id;
  } else if (entry->type == kKrTokenTypeProperty && entry->id == kKrPropertyScript) {
    // This form needs two more words in fixed order, the "only" word and then the stack word.
    // Anything else after the script word is an error.
    if (!KrObjectNodesSkipWord(reader, kKrKeywordTableOptionWords, kKrTokenTypeWord, kOnlyWord) ||
        !KrObjectNodesSkipWord(reader, kKrKeywordTableExpression, kKrTokenTypeChunk, kKrChunkStack))
      return KrParseFail(reader, kKrParseErrorCreateForm);
    m_script_only = true;
  } else if (entry->type == kKrTokenTypeProperty && entry->id == kKrPropertyDefaultfolder) {
    m_folder = true;
  }

  // The name is optional for objects: when no expression follows, what
  // does follow is read again as the rest of the statement.
  {
    // A copy of the position before the name, since a failed expression parse may already have
    // consumed tokens.
    KrScriptPoint before;
    before.initCopy(reader);
    KrParseStatus parsed;
    {
      // The lock lives only for this inner block. It covers the trial parse and is gone before
      // KrParseFail below has to record a real error.
      KrErrorLockHold lock;
      parsed = reader.parseExpression(false, true, m_name);
    }
    if (parsed != kKrParseStatusNormal) {
      // A failed parse may leave a partial node behind. It is deleted and the pointer cleared, so
      // that exec sees no name and the destructor does not delete it a second time.
      delete m_name;
      m_name = nullptr;
      if (m_alias || m_folder) return KrParseFail(reader, kKrParseErrorCreateName);
      // With a button word followed directly by "in" and a group, "in" is no expression. The
      // reader goes back to it, and the container test further down reads it.
      reader.assign(before);
    }
  }

  if (m_alias) {
    if (!KrObjectNodesSkipWord(reader, kKrKeywordTableExpression, kKrTokenTypeTo, kKrPrepositionTo))
      return KrParseFail(reader, kKrParseErrorCreateAliasTo);
    // The file or folder word before the target is optional, and at most one is skipped. The
    // second result is ignored because the target may also follow "to" directly.
    if (!KrObjectNodesSkipWord(reader, kKrKeywordTableKillTargets, kKrTokenTypeWord, kKillFileWord))
      KrObjectNodesSkipWord(reader, kKrKeywordTableKillTargets, kKrTokenTypeWord, kKillFolderWord);
    if (reader.parseExpression(false, true, m_alias_target) != kKrParseStatusNormal)
      return KrParseFail(reader, kKrParseErrorCreateAliasTarget);
    return kKrParseStatusNormal;
  }
  // A widget must give its kind after "as", so exec can evaluate m_widget_kind without a null
  // test.
  if (m_kind == kKrChunkWidget &&
      (!KrObjectNodesSkipWord(reader, kKrKeywordTableExpression, kKrTokenTypePreposition, kKrPrepositionAs) ||
       reader.parseExpression(false, true, m_widget_kind) != kKrParseStatusNormal))
    return KrParseFail(reader, kKrParseErrorCreateForm);

  // Only stacks may introduce the container with "with" as well as "in".
  const bool stack = m_script_only || m_kind == kKrChunkStack;
  if (KrObjectNodesSkipWord(reader, kKrKeywordTableExpression, kKrTokenTypeIn, kKrPrepositionIn) ||
      (stack && KrObjectNodesSkipWord(reader, kKrKeywordTableRepeatForms, kKrTokenTypeWord, kWithWord))) {
    // A script-only stack takes no container. The test comes after the word is consumed, so its
    // mere presence is the error.
    if (m_script_only) return KrParseFail(reader, kKrParseErrorCreateForm);
    if (!KrNodeParseChunk(reader, false, m_container)) return KrParseFail(reader, kKrParseErrorCreateContainer);
  }
  return kKrParseStatusNormal;
}

// Returns true with a null r_object when no container was written, and false with an error thrown
// when one was written but is missing or of the wrong type. A caller that accepts a single type
// passes it twice, as the card case does.
bool KrCreateCommand::resolveContainer(KrExecContext &context, uint32_t first_kind, uint32_t second_kind,
                                       KrObject *&r_object) {
  r_object = nullptr;
  if (m_container == nullptr) return true;
  KrChunkObjectRef ref;
  if (!ResolveObject(context, m_container, kKrExecErrorCreateMainStack, ref)) return false;
  const uint32_t kind = ref.object->getType();
  // The casts to KrGroup and KrStack in exec are unchecked and rely on this test.
  if (kind != first_kind && kind != second_kind) {
    context.throwError(kKrExecErrorCreateMainStack);
    return false;
  }
  r_object = ref.object;
  return true;
}

// Folders and aliases return first because their name is required and is a path. Everything after
// them treats the name as optional.
KrExecStatus KrCreateCommand::exec(KrExecContext &context) {
  if (m_folder) {
    KrAutoValue<__KrString> path;
    if (!context.evalExprAsString(m_name, kKrExecErrorCreateName, path.out())) return context.getStatus();
    KrFilesExecCreateFolder(context, path.get());
    return context.getStatus();
  }
  if (m_alias) {
    KrAutoValue<__KrString> alias_path, target;
    // The expression after the create word is the path of the alias itself, and the one after "to"
    // is what it points at. KrFilesExecCreateAlias takes them in the reverse order, target first.
    if (!context.evalExprAsString(m_name, kKrExecErrorCreateAliasName, alias_path.out()) ||
        !context.evalExprAsString(m_alias_target, kKrExecErrorCreateName, target.out()))
      return context.getStatus();
    KrFilesExecCreateAlias(context, target.get(), alias_path.get());
    return context.getStatus();
  }
  KrAutoValue<__KrString> name;
  if (!context.evalOptionalExprAsNullableString(m_name, kKrExecErrorCreateName, name.out()))
    return context.getStatus();
  const bool invisible = !m_visible;
  if (m_script_only) {
    KrInterfaceExecCreateScriptOnlyStack(context, name.get());
    return context.getStatus();
  }
  KrObject *container;
  switch (m_kind) {
    case kKrChunkStack:
      // A failed container lookup has already thrown, so the break skips the creation and the
      // status at the end reports the error. The other cases do the same.
      if (!resolveContainer(context, kKrObjectTypeGroup, kKrObjectTypeStack, container)) break;
      // The container is null when none was written, so it is tested before getType. Null then
      // takes the plain stack call, together with a container that is a stack.
      if (container != nullptr && container->getType() == kKrObjectTypeGroup)
        KrInterfaceExecCreateStackWithGroup(context, static_cast<KrGroup *>(container), name.get(), invisible);
      else
        KrInterfaceExecCreateStack(context, static_cast<KrStack *>(container), name.get(), invisible);
      break;
    case kKrChunkCard:
      if (!resolveContainer(context, kKrObjectTypeStack, kKrObjectTypeStack, container)) break;
      KrInterfaceExecCreateCard(context, name.get(), static_cast<KrStack *>(container));
      break;
    case kKrChunkWidget: {
      KrAutoValue<__KrString> kind;
      // The kind is evaluated before the container is resolved, so an error in the kind is the one
      // reported when both are bad.
      if (!context.evalExprAsString(m_widget_kind, kKrExecErrorCreateName, kind.out())) break;
      if (!resolveContainer(context, kKrObjectTypeGroup, kKrObjectTypeCard, container)) break;
      KrInterfaceExecCreateWidget(context, name.get(), kind.get(), container, invisible);
      break;
    }
    default:
      // The remaining creatable kinds share one call, which is told them apart by m_kind. Their
      // container may be a group or a card.
      if (!resolveContainer(context, kKrObjectTypeGroup, kKrObjectTypeCard, container)) break;
      KrInterfaceExecCreateControl(context, name.get(), m_kind, container, invisible);
      break;
  }
  return context.getStatus();
}
