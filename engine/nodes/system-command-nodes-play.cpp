// play and prepare. The words before the clip say what is played and how
// (step, pause, resume, stop; audio clip, video clip or player; card or
// background; by id), then come the clip, its stack and its clauses: a
// position and options for a video, a tempo and notes for a sound (read
// but not used). A name that does not parse is no error for the step and
// stop forms, which then act on the sound or the last video played.
// prepare also readies an image or an image file for drawing.
#include "engine/exec/multimedia-images.h"
#include "engine/exec/multimedia.h"
#include "engine/nodes/system-command-nodes-private.h"
#include "engine/objects/image.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

namespace {

// The play words (table 19).
enum PlayWord : uint16_t {
  kAudioClipWord = 1,
  kBackWord = 2,
  kForwardWord = 3,
  kLoopingWord = 4,
  kOptionsWord = 5,
  kPauseWord = 6,
  kPlayerWord = 7,
  kResumeWord = 8,
  kStepWord = 9,
  kStopWord = 10,
  kTempoWord = 11,
  kVideoClipWord = 12,
  kVideoWord = 13,
};

bool SkipPlayWord(KrScriptPoint &reader, PlayWord word) {
  return KrSystemNodeSkip(reader, kKrKeywordTablePlayWords, kKrTokenTypeWord, word);
}

bool SkipChunkWord(KrScriptPoint &reader, uint16_t id) {
  return KrSystemNodeSkip(reader, kKrKeywordTableExpression, kKrTokenTypeChunk, id);
}

// An expression tried with errors unrecorded; when it does not parse, the
// reader goes back to where it was and r_node stays empty.
bool TryExpression(KrScriptPoint &reader, KrExpression *&r_node) {
  KrScriptPoint start;
  start.initCopy(reader);
  KrErrorLock += 1;
  const KrParseStatus status = reader.parseExpression(false, true, r_node);
  KrErrorLock -= 1;
  if (status == kKrParseStatusNormal && r_node != nullptr) return true;
  delete r_node;
  r_node = nullptr;
  reader.assign(start);
  return false;
}

}  // namespace

KrPlayCommand::~KrPlayCommand() {
  delete m_clip;
  delete m_tempo;
  delete m_position;
  delete m_options;
  delete m_stack;
  delete m_image_reference;
  delete m_image_file;
}

uint32_t KrPlayCommand::getAction() const {
  if (m_pause) return kKrMultimediaActionPause;
  if (m_step_forward) return kKrMultimediaActionStepForward;
  if (m_step_back) return kKrMultimediaActionStepBack;
  if (m_stop) return kKrMultimediaActionStop;
  if (m_resume) return kKrMultimediaActionResume;
  return kKrMultimediaActionPlay;
}

KrParseStatus KrPlayCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (m_prepare) {
    bool done = false;
    if (parseImage(reader, done) != kKrParseStatusNormal) return kKrParseStatusError;
    if (done) return kKrParseStatusNormal;
  }
  if (SkipPlayWord(reader, kVideoWord)) {
    m_video_clip = true;
    return KrSystemNodeParseExpression(reader, kKrParseErrorPlayClip, m_clip);
  }
  if (parseWords(reader) != kKrParseStatusNormal) return kKrParseStatusError;
  // stop alone stops the sound.
  if (m_stop && !m_video_clip && !m_player) return kKrParseStatusNormal;
  if (!m_video_clip && !m_player) m_audio_clip = true;
  return parseClauses(reader);
}

// prepare image ref, prepare image file path; r_done when one was read.
KrParseStatus KrPlayCommand::parseImage(KrScriptPoint &reader, bool &r_done) {
  r_done = SkipChunkWord(reader, kKrChunkImage);
  if (!r_done) return kKrParseStatusNormal;
  if (KrNodeSkipWord(reader, "file")) return KrSystemNodeParseExpression(reader, kKrParseErrorPlayStack, m_image_file);
  // The word begins the image's own reference.
  reader.backup();
  if (!KrNodeParseChunk(reader, false, m_image_reference)) return KrParseFail(reader, kKrParseErrorPlayStack);
  return kKrParseStatusNormal;
}

KrParseStatus KrPlayCommand::parseWords(KrScriptPoint &reader) {
  if (SkipPlayWord(reader, kStepWord)) {
    m_video_clip = true;
    const bool forward = SkipPlayWord(reader, kForwardWord);
    m_step_back = SkipPlayWord(reader, kBackWord);
    m_step_forward = forward || !m_step_back;
  }
  m_pause = SkipPlayWord(reader, kPauseWord);
  m_resume = SkipPlayWord(reader, kResumeWord);
  m_stop = SkipPlayWord(reader, kStopWord);
  if (SkipPlayWord(reader, kAudioClipWord)) m_audio_clip = true;
  if (SkipPlayWord(reader, kVideoClipWord)) m_video_clip = true;
  if (SkipChunkWord(reader, kKrChunkBackground))
    m_owner_type = kKrChunkBackground;
  else if (SkipChunkWord(reader, kKrChunkCard))
    m_owner_type = kKrChunkCard;
  if (SkipPlayWord(reader, kPlayerWord)) m_player = true;
  if (KrSystemNodeSkip(reader, kKrKeywordTableExpression, kKrTokenTypeProperty, kKrPropertyId))
    m_name_kind = kKrMultimediaById;
  return kKrParseStatusNormal;
}

KrParseStatus KrPlayCommand::parseClauses(KrScriptPoint &reader) {
  SkipChunkWord(reader, kKrChunkUrl);
  if (!TryExpression(reader, m_clip)) {
    if (m_step_forward || m_step_back || m_stop) return kKrParseStatusNormal;
    return KrParseFail(reader, kKrParseErrorPlayClip);
  }
  if (KrSystemNodeSkip(reader, kKrKeywordTableExpression, kKrTokenTypeOf, 0) &&
      !KrNodeParseChunk(reader, false, m_stack))
    return KrParseFail(reader, kKrParseErrorPlayStack);
  m_looping = SkipPlayWord(reader, kLoopingWord);
  if (m_video_clip) {
    if (KrSystemNodeSkip(reader, kKrKeywordTableExpression, kKrTokenTypePreposition, kKrPrepositionAt) &&
        KrSystemNodeParseExpression(reader, kKrParseErrorPlayPosition, m_position) != kKrParseStatusNormal)
      return kKrParseStatusError;
    if (SkipPlayWord(reader, kOptionsWord) &&
        KrSystemNodeParseExpression(reader, kKrParseErrorPlayOptions, m_options) != kKrParseStatusNormal)
      return kKrParseStatusError;
    return kKrParseStatusNormal;
  }
  if (SkipPlayWord(reader, kTempoWord) &&
      KrSystemNodeParseExpression(reader, kKrParseErrorPlayTempo, m_tempo) != kKrParseStatusNormal)
    return kKrParseStatusError;
  if (!KrNodeEndsLine(reader)) TryExpression(reader, m_position);
  return kKrParseStatusNormal;
}

KrExecStatus KrPlayCommand::exec(KrExecContext &context) {
  if (preparesImage()) {
    execImage(context);
    return context.getStatus();
  }
  context.setTheResultToEmpty();
  if (m_clip != nullptr)
    execClip(context);
  else if (m_video_clip || m_player)
    KrMultimediaExecPlayLastVideoOperation(context, getAction());
  else
    KrMultimediaExecStopPlaying(context);
  return context.getStatus();
}

void KrPlayCommand::execImage(KrExecContext &context) {
  if (m_image_file != nullptr) {
    KrAutoValue<__KrString> path;
    if (context.evalExprAsString(m_image_file, kKrExecErrorPlayClip, path.out()))
      KrMultimediaExecPrepareImageFile(context, *path);
    return;
  }
  KrObject *image = KrSystemNodeResolveObject(context, *m_image_reference, kKrObjectTypeImage, kKrExecErrorPlayClip);
  if (image != nullptr) KrMultimediaExecPrepareImage(context, static_cast<KrImage *>(image));
}

void KrPlayCommand::execClip(KrExecContext &context) {
  KrStack *stack = nullptr;
  if (m_stack != nullptr) {
    stack = static_cast<KrStack *>(
        KrSystemNodeResolveObject(context, *m_stack, kKrObjectTypeStack, kKrExecErrorPlayClip));
    if (stack == nullptr) return;
  }
  KrAutoValue<__KrString> name;
  if (!context.evalExprAsString(m_clip, kKrExecErrorPlayClip, name.out())) return;
  const uint32_t action = getAction();
  if (m_player) {
    KrMultimediaExecPlayPlayerOperation(context, stack, m_name_kind, *name, m_owner_type, action);
    return;
  }
  if (!m_video_clip) {
    // The tempo and the notes change nothing.
    KrMultimediaExecPlayAudioClip(context, stack, m_name_kind, *name, m_looping);
    return;
  }
  if (action != kKrMultimediaActionPlay) {
    KrMultimediaExecPlayVideoOperation(context, stack, m_name_kind, *name, action);
    return;
  }
  KrExecPoint position = {0, 0};
  bool has_position = m_position != nullptr;
  KrAutoValue<__KrString> options;
  if ((has_position && !context.evalExprAsPoint(m_position, kKrExecErrorPlayPosition, position)) ||
      !context.evalOptionalExprAsNullableString(m_options, kKrExecErrorPlayOptions, options.out()))
    return;
  const KrExecPoint *at = has_position ? &position : nullptr;
  if (m_prepare)
    KrMultimediaExecPrepareVideoClip(context, stack, m_name_kind, *name, m_looping, at, *options);
  else
    KrMultimediaExecPlayVideoClip(context, stack, m_name_kind, *name, m_looping, at, *options);
}
