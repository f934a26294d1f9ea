// start and library: start using a library stack (by reference or by name)
// or a font file, or start a player, the editing of a group or a session.
#include <new>

#include "engine/exec/engine-scripts.h"
#include "engine/exec/fonts.h"
#include "engine/exec/interface-group-editing.h"
#include "engine/exec/multimedia.h"
#include "engine/nodes/message-command-nodes.h"
#include "engine/nodes/node-parse.h"
#include "engine/objects/group.h"
#include "engine/objects/player.h"
#include "engine/objects/stack.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "engine/script/parse-errors.h"

// Parses and runs the start and library commands on one node. The parser settles m_mode and fills
// at most one of m_object, m_stack_name and m_font_file; running the node then picks its path from
// the mode and from which of these is set. A parse must therefore have succeeded before exec,
// which uses the pointers without further checks. The node owns all three, and a null one is
// simply deleted as a no-op.
KrLibraryCommand::~KrLibraryCommand() {
  delete m_object;
  delete m_stack_name;
  delete m_font_file;
}

KrParseStatus KrLibraryCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrCharClass token_class;
  // A node built with a mode already set, such as library, skips the start word and goes straight
  // to its operand.
  if (m_mode == kKrStartModeNone) {
    if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorStartNothing);
    const KrKeywordEntry *entry;
    if (token_class != kKrCharClassWord ||
        reader.lookup(kKrKeywordTableStartTargets, entry) != kKrParseStatusNormal)
      return KrParseFail(reader, kKrParseErrorStartWord);
    // The cast relies on the ids of the start words matching the KrStartMode values: an entry with
    // id 8 becomes kKrStartModeLibrary.
    m_mode = KrStartMode(entry->id);
  }
  switch (m_mode) {
    case kKrStartModeLibrary:
      return parseLibrary(reader);
    case kKrStartModeSession:
      return kKrParseStatusNormal;
    case kKrStartModePlayer:
      // player and me begin the object's own reference.
      reader.backup();
      break;
    // The other start words stay consumed, so for "start editing group 1" the chunk parser below
    // begins at "group".
    default:
      break;
  }
  if (!KrNodeParseChunk(reader, false, m_object)) return KrParseFail(reader, kKrParseErrorStartObject);
  return kKrParseStatusNormal;
}

KrParseStatus KrLibraryCommand::parseLibrary(KrScriptPoint &reader) {
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorStartObject);
  const KrKeywordEntry *entry;
  const bool word = token_class == kKrCharClassWord;
  // The first word is only peeked at: "stack" or "this" opens an object reference, so it is put
  // back for the chunk parser to read whole.
  if (word && reader.lookup(kKrKeywordTableExpression, entry) == kKrParseStatusNormal &&
      entry->type == kKrTokenTypeChunk && (entry->id == kKrChunkStack || entry->id == kKrChunkThis)) {
    reader.backup();
    if (!KrNodeParseChunk(reader, false, m_object)) return KrParseFail(reader, kKrParseErrorStartObject);
    return kKrParseStatusNormal;
  }
  if (word && reader.tokenIs("font")) {
    if (!KrNodeSkipWord(reader, "file") || reader.parseExpression(false, true, m_font_file) != kKrParseStatusNormal)
      return KrParseFail(reader, kKrParseErrorStartObject);
    // The word is optional; the flag records whether it was there and is passed on when the font
    // is loaded.
    m_globally = KrNodeSkipWord(reader, "globally");
    return kKrParseStatusNormal;
  }
  // Anything else is an expression giving the stack's name, and its first token has to be returned
  // before it is parsed.
  reader.backup();
  if (reader.parseExpression(false, true, m_stack_name) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorStartObject);
  return kKrParseStatusNormal;
}

KrExecStatus KrLibraryCommand::exec(KrExecContext &context) {
  if (m_mode == kKrStartModeLibrary) {
    execLibrary(context);
    return context.getStatus();
  }
  // A session parses without an operand, but running it raises an error; m_object is null here, so
  // this test must precede the resolve below.
  if (m_mode == kKrStartModeSession) {
    context.throwError(kKrExecErrorStartSession);
    return context.getStatus();
  }
  KrChunkObjectRef ref = {nullptr, 0};
  if (!m_object->resolveObject(context, ref, true) || ref.object == nullptr) {
    context.throwError(kKrExecErrorLibraryStackNotFound);
    return context.getStatus();
  }
  // The type of the resolved object chooses the operation, and m_mode is not consulted again. The
  // type test is also what makes each static_cast valid.
  switch (ref.object->getType()) {
    case kKrObjectTypePlayer:
      KrMultimediaExecStartPlayer(context, static_cast<KrPlayer *>(ref.object));
      break;
    case kKrObjectTypeGroup:
      KrInterfaceExecStartEditingGroup(context, static_cast<KrGroup *>(ref.object));
      break;
    default:
      context.throwError(kKrExecErrorStartNotPlayerOrGroup);
      break;
  }
  return context.getStatus();
}

void KrLibraryCommand::execLibrary(KrExecContext &context) {
  if (m_font_file != nullptr) {
    // The category is checked before the path is evaluated.
    if (!context.ensureDiskAccess()) return;
    KrAutoValue<__KrString> path;
    if (context.evalExprAsString(m_font_file, kKrExecErrorStartFontPath, path.out()))
      KrTextExecLoadFont(context, *path, m_globally);
    return;
  }
  if (m_object != nullptr) {
    KrChunkObjectRef ref = {nullptr, 0};
    // Both a failed resolve and an object of another type end in the same "stack not found" error,
    // before the cast to KrStack.
    if (!m_object->resolveObject(context, ref, true) || ref.object == nullptr ||
        ref.object->getType() != kKrObjectTypeStack) {
      context.throwError(kKrExecErrorLibraryStackNotFound);
      return;
    }
    KrEngineExecStartUsingStack(context, static_cast<KrStack *>(ref.object));
    return;
  }
  // With neither a font file nor an object set, parseLibrary has filled m_stack_name.
  KrAutoValue<__KrString> name;
  if (context.evalExprAsString(m_stack_name, kKrExecErrorLibraryStackNotFound, name.out()))
    KrEngineExecStartUsingStackByName(context, *name);
}
