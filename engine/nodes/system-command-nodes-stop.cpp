// stop and release: the end of what start began. A word of the stop table
// chooses the form; drag, editing, moving, a player and playing may name an
// object, using names a library stack, a stack by name or a font file.
#include "engine/exec/engine-scripts.h"
#include "engine/exec/fonts.h"
#include "engine/exec/interface-editing.h"
#include "engine/exec/interface-group-editing.h"
#include "engine/exec/multimedia.h"
#include "engine/nodes/system-command-nodes-private.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

namespace {

// "font" and "file" of the option words (table 27).
constexpr uint16_t kFontWord = 25;
constexpr uint16_t kFileWord = 27;

// The forms whose object may be left out.
bool ObjectIsOptional(uint16_t word) {
  return word == KrReleaseCommand::kDrag || word == KrReleaseCommand::kEditing ||
         word == KrReleaseCommand::kPlaying;
}

}  // namespace

KrReleaseCommand::~KrReleaseCommand() {
  delete m_object;
  delete m_library;
  delete m_font_file;
}

KrParseStatus KrReleaseCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorStopNothing);
  const KrKeywordEntry *entry;
  if (token_class != kKrCharClassWord || reader.lookup(kKrKeywordTableStartTargets, entry) != kKrParseStatusNormal ||
      entry->type != kKrTokenTypeWord)
    return KrParseFail(reader, kKrParseErrorStopWord);
  m_word = entry->id;
  switch (m_word) {
    case kUsing:
      return parseUsing(reader);
    case kRecording:
    case kSession:
      return kKrParseStatusNormal;
    case kPlayer:
      // player and me begin the object's own reference.
      reader.backup();
      break;
    default:
      // Stopping the drag, the editing or the playing needs no object.
      if (ObjectIsOptional(m_word) && KrNodeEndsLine(reader)) return kKrParseStatusNormal;
      break;
  }
  KrScriptPoint start;
  start.initCopy(reader);
  KrErrorLock += 1;
  const bool parsed = KrNodeParseChunk(reader, false, m_object);
  KrErrorLock -= 1;
  if (parsed) return kKrParseStatusNormal;
  if (m_word != kEditing) return KrParseFail(reader, kKrParseErrorStopObject);
  reader.assign(start);
  return kKrParseStatusNormal;
}

KrParseStatus KrReleaseCommand::parseUsing(KrScriptPoint &reader) {
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return KrParseFail(reader, kKrParseErrorStopUsing);
  reader.backup();
  if (KrSystemNodeSkip(reader, kKrKeywordTableExpression, kKrTokenTypeChunk, kKrChunkStack) ||
      KrSystemNodeSkip(reader, kKrKeywordTableExpression, kKrTokenTypeChunk, kKrChunkThis)) {
    reader.backup();
    if (!KrNodeParseChunk(reader, false, m_object)) return KrParseFail(reader, kKrParseErrorStopUsing);
    return kKrParseStatusNormal;
  }
  if (KrSystemNodeSkip(reader, kKrKeywordTableOptionWords, kKrTokenTypeWord, kFontWord)) {
    if (!KrSystemNodeSkip(reader, kKrKeywordTableOptionWords, kKrTokenTypeWord, kFileWord))
      return KrParseFail(reader, kKrParseErrorStopUsing);
    return KrSystemNodeParseExpression(reader, kKrParseErrorStopUsing, m_font_file);
  }
  return KrSystemNodeParseExpression(reader, kKrParseErrorStopUsing, m_library);
}

KrExecStatus KrReleaseCommand::exec(KrExecContext &context) {
  switch (m_word) {
    case kSession:
      context.throwError(kKrExecErrorStopSession);
      return context.getStatus();
    case kRecording:
      KrMultimediaExecStopRecording(context);
      return context.getStatus();
    case kUsing:
      execUsing(context);
      return context.getStatus();
    default:
      break;
  }
  KrObject *object = nullptr;
  if (m_object != nullptr) {
    object = KrSystemNodeResolveObject(context, *m_object, kKrObjectTypeNone, kKrExecErrorStopObject);
    if (object == nullptr) return context.getStatus();
  }
  switch (m_word) {
    case kEditing:
      execEditing(context, object);
      break;
    case kMoving:
      KrInterfaceExecStopMovingObject(context, object);
      break;
    case kPlayer:
    case kPlaying:
      if (object != nullptr)
        KrMultimediaExecStopPlayingObject(context, object);
      else
        KrMultimediaExecStopPlaying(context);
      break;
    default:
      break;
  }
  return context.getStatus();
}

void KrReleaseCommand::execEditing(KrExecContext &context, KrObject *object) {
  if (object == nullptr) {
    KrInterfaceExecStopEditingDefaultStack(context);
    return;
  }
  if (object->getType() != kKrObjectTypeGroup) {
    context.throwError(kKrExecErrorStopNotGroup);
    return;
  }
  KrInterfaceExecStopEditingGroup(context, static_cast<KrGroup *>(object));
}

void KrReleaseCommand::execUsing(KrExecContext &context) {
  if (m_font_file != nullptr) {
    KrAutoValue<__KrString> path;
    if (context.evalExprAsString(m_font_file, kKrExecErrorStopFontPath, path.out()))
      KrTextExecUnloadFont(context, *path);
    return;
  }
  if (m_object != nullptr) {
    KrObject *stack = KrSystemNodeResolveObject(context, *m_object, kKrObjectTypeStack, kKrExecErrorStopObject);
    if (stack != nullptr) KrEngineExecStopUsingStack(context, static_cast<KrStack *>(stack));
    return;
  }
  KrAutoValue<__KrString> name;
  if (context.evalExprAsString(m_library, kKrExecErrorStopObject, name.out()))
    KrEngineExecStopUsingStackByName(context, *name);
}
