// copy, cut, paste and delete (clear): objects go to the interface domain
// or the clipboard, text chunks of fields and buttons likewise, chunks of
// variables to the engine domain, and files, folders and URLs to their
// domains.
#include "engine/exec/engine-commands.h"
#include "engine/exec/files-folders.h"
#include "engine/exec/interface-objects.h"
#include "engine/exec/net-urls.h"
#include "engine/exec/pasteboard.h"
#include "engine/nodes/object-command-nodes-private.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

namespace {

constexpr uint16_t kSessionWord = 7;  // table 26
constexpr uint16_t kUrlWord = 4;      // table 28; 1 is folder, 2 file

}  // namespace

// The command owns both trees. The targets form a linked list and need KrChunkListDelete, while
// the destination is a single chunk.
KrCopyCommand::~KrCopyCommand() {
  KrChunkListDelete(m_targets);
  delete m_destination;
}

// Targets and destination are both optional. A null m_targets tells exec to work on the selection,
// and a null m_destination sends objects to the clipboard.
KrParseStatus KrCopyCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrObjectNodesParseOptionalTargets(reader, false, m_targets);
  // The statement fails only when "to" has been read and no chunk follows it. Without "to" the &&
  // stops early and m_destination stays null.
  if (KrObjectNodesSkipWord(reader, kKrKeywordTableExpression, kKrTokenTypeTo, kKrPrepositionTo) &&
      !KrNodeParseChunk(reader, true, m_destination))
    return KrParseFail(reader, kKrParseErrorCopyDestination);
  return kKrParseStatusNormal;
}

KrExecStatus KrCopyCommand::exec(KrExecContext &context) {
  if (m_targets == nullptr) {
    if (isCut())
      KrPasteboardExecCutSelection(context);
    else
      KrPasteboardExecCopySelection(context);
    return context.getStatus();
  }
  KrChunkObjectRef first;
  // The reference is not used later. The call ends the statement early when the first target
  // cannot be resolved, before the choice between text and objects is made.
  if (!m_targets->getObjectRef(context, first, true)) return context.getStatus();

  // The first target decides the branch for the whole list. A text chunk placed later, after an
  // object, is caught by KrObjectNodesResolveObjects instead.
  if (KrObjectNodesIsTextChunk(*m_targets)) {
    // A text chunk goes to the clipboard alone, whatever the destination.
    if (m_targets->getNext() != nullptr) {
      context.throwError(kKrExecErrorObjectsAndText);
      return context.getStatus();
    }
    KrObjectRangeRef range;
    // The delimiter flag is false, so the range is the chunk's text alone, for cut as well as
    // copy. KrClearCommand::deleteObjects passes true.
    if (!KrObjectNodesResolveTextRange(context, *m_targets, false, kKrExecErrorTextRange, range))
      return context.getStatus();
    if (isCut())
      KrPasteboardExecCutText(context, range);
    else
      KrPasteboardExecCopyText(context, range);
    return context.getStatus();
  }

  std::vector<KrObjectPartRef> objects;
  if (!KrObjectNodesResolveObjects(context, m_targets, kKrExecErrorCopySource, objects)) return context.getStatus();
  KrObjectPartRef destination;
  // The destination is resolved after every source, so when both are bad the source's error ends
  // the statement first.
  if (m_destination != nullptr) {
    KrChunkObjectRef ref;
    if (!m_destination->getObjectRef(context, ref, true)) {
      context.throwError(kKrExecErrorCopySource);
      return context.getStatus();
    }
    destination.assign(ref.object, ref.part);
  }
  const uint32_t count = uint32_t(objects.size());
  if (m_destination != nullptr) {
    if (isCut())
      KrInterfaceExecCutObjects(context, objects.data(), count, destination);
    else
      KrInterfaceExecCopyObjects(context, objects.data(), count, destination);
  } else if (isCut()) {
    KrPasteboardExecCutObjects(context, objects.data(), count);
  } else {
    KrPasteboardExecCopyObjects(context, objects.data(), count);
  }
  return context.getStatus();
}

KrExecStatus KrPasteCommand::exec(KrExecContext &context) {
  KrPasteboardExecPaste(context);
  return context.getStatus();
}

KrClearCommand::~KrClearCommand() {
  KrChunkListDelete(m_targets);
  delete m_path;
  delete m_variable;
}

// Tries the forms in turn: a declaration word with a variable, the session word, a file, folder or
// URL word with a path, then optional targets. Each form fills different fields, and exec tests
// those fields to choose the deletion.
KrParseStatus KrClearCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  uint16_t word;
  if (KrObjectNodesReadWord(reader, kKrKeywordTableHandlerKinds, kKrTokenTypeDeclaration, word)) {
    KrCharClass token_class;
    // The order of the tests matters: the token must be read before findVariable can look it up,
    // and m_variable must be set before its keys are parsed.
    if (reader.next(token_class) != kKrParseStatusNormal || token_class != kKrCharClassWord ||
        reader.findVariable(reader.getToken(), m_variable) != kKrParseStatusNormal ||
        m_variable->parseKeys(reader) != kKrParseStatusNormal)
      return KrParseFail(reader, kKrParseErrorDeleteVariable);
    return kKrParseStatusNormal;
  }
  if (KrObjectNodesSkipWord(reader, kKrKeywordTableStartTargets, kKrTokenTypeWord, kSessionWord)) {
    m_session = true;
    return kKrParseStatusNormal;
  }
  if (KrObjectNodesReadWord(reader, kKrKeywordTableKillTargets, kKrTokenTypeWord, word)) {
    // Word 4 sets m_url, while words 1 and 2 leave it false, so exec picks the network or the
    // files domain from this flag alone.
    m_url = word == kUrlWord;
    m_folder = !m_url;
    if (reader.parseExpression(false, true, m_path) != kKrParseStatusNormal)
      return KrParseFail(reader, kKrParseErrorDeletePath);
    return kKrParseStatusNormal;
  }
  // Chunks of variables are read as the variables they change.
  KrObjectNodesParseOptionalTargets(reader, true, m_targets);
  return kKrParseStatusNormal;
}

KrExecStatus KrClearCommand::exec(KrExecContext &context) {
  if (m_variable != nullptr) {
    KrEngineExecDeleteVariable(context, m_variable);
  } else if (m_session) {
    // The session form is accepted by parse, but running it always throws this error.
    context.throwError(kKrExecErrorDeleteSession);
  } else if (m_path != nullptr) {
    KrAutoValue<__KrString> path;
    if (!context.evalExprAsString(m_path, kKrExecErrorDeletePath, path.out())) return context.getStatus();
    if (m_url)
      KrNetworkExecDeleteUrl(context, path.get());
    else
      KrFilesExecDeleteFile(context, path.get());
  } else if (m_targets == nullptr) {
    KrInterfaceExecDeleteSelection(context);
  } else if (m_targets->isVariableTextChunk()) {
    deleteVariableChunks(context);
  } else {
    deleteObjects(context);
  }
  return context.getStatus();
}

// Marks every chunk first and deletes them in one call at the end. A target that fails halfway
// therefore leaves all the variables unchanged, and each mark is measured on text that no earlier
// deletion has shifted.
void KrClearCommand::deleteVariableChunks(KrExecContext &context) {
  std::vector<KrVariableChunkRef> chunks;
  for (KrChunk *target = m_targets; target != nullptr; target = target->getNext()) {
    // exec looked at the first target only, so a list that starts with a variable chunk and goes
    // on with an object is stopped here.
    if (!target->isVariableTextChunk()) {
      context.throwError(kKrExecErrorObjectsAndText);
      return;
    }
    KrContainer container;
    KrTextMark mark;
    if (!target->markVariableText(context, true, false, container, mark)) return;
    chunks.push_back({target->getVarRef(), mark.start, mark.finish});
  }
  KrEngineExecDeleteVariableChunks(context, chunks.data(), uint32_t(chunks.size()));
}

// Deletes whole objects or runs of text inside objects, never both in one statement. As in copy,
// the first target decides which.
void KrClearCommand::deleteObjects(KrExecContext &context) {
  KrChunkObjectRef first;
  if (!m_targets->getObjectRef(context, first, true)) return;
  if (!KrObjectNodesIsTextChunk(*m_targets)) {
    std::vector<KrObjectPartRef> objects;
    // Code 0 records nothing extra, so the error raised by the failing chunk itself is the one
    // that stands.
    if (!KrObjectNodesResolveObjects(context, m_targets, 0, objects)) return;
    KrInterfaceExecDeleteObjects(context, objects.data(), uint32_t(objects.size()));
    return;
  }
  // The kinds are checked in a pass of their own, so a mixed list fails before any text range is
  // resolved.
  for (KrChunk *target = m_targets; target != nullptr; target = target->getNext()) {
    if (!KrObjectNodesIsTextChunk(*target)) {
      context.throwError(kKrExecErrorObjectsAndText);
      return;
    }
  }
  std::vector<KrObjectRangeRef> ranges;
  for (KrChunk *target = m_targets; target != nullptr; target = target->getNext()) {
    ranges.emplace_back();
    // The range takes in the delimiter. Deleting the second item of "a,b,c" this way can leave
    // "a,c", where removing only the "b" would leave "a,,c".
    if (!KrObjectNodesResolveTextRange(context, *target, true, 0, ranges.back())) return;
  }
  KrInterfaceExecDeleteObjectChunks(context, ranges.data(), uint32_t(ranges.size()));
}
