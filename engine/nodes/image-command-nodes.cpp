// crop, flip and rotate: the parse of the optional image chunk and the
// clause after it, and the run that checks the image and hands it to the
// interface domain.
#include "engine/nodes/image-command-nodes.h"

#include "engine/exec/interface-images.h"
#include "engine/nodes/node-parse.h"
#include "engine/objects/image.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/parse-errors.h"

namespace {

// The next word is "image" (the object word), which is left unread.
bool NextIsImageWord(KrScriptPoint &reader) {
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return false;
  const KrKeywordEntry *entry;
  const bool image = token_class == kKrCharClassWord &&
                     reader.lookup(kKrKeywordTableExpression, entry) == kKrParseStatusNormal &&
                     entry->type == kKrTokenTypeChunk && entry->id == kKrChunkImage;
  reader.backup();
  return image;
}

// The direction word read next: 1 horizontal, 2 vertical, 0 for none (then
// nothing is read).
uint16_t ReadDirection(KrScriptPoint &reader) {
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return 0;
  const KrKeywordEntry *entry;
  if (token_class == kKrCharClassWord && reader.lookup(kKrKeywordTableDirections, entry) == kKrParseStatusNormal)
    return entry->id;
  reader.backup();
  return 0;
}

// The image the chunk names; null, with the error thrown, when it names
// nothing (missing_error) or another kind of object (kind_error).
KrImage *ResolveImage(KrExecContext &context, KrChunk *chunk, uint16_t missing_error, uint16_t kind_error) {
  KrChunkObjectRef ref;
  if (!chunk->getObjectRef(context, ref, true) || ref.object == nullptr) {
    context.throwError(missing_error);
    return nullptr;
  }
  if (ref.object->getType() != kKrObjectTypeImage) {
    context.throwError(kind_error);
    return nullptr;
  }
  return static_cast<KrImage *>(ref.object);
}

}  // namespace

KrCropCommand::~KrCropCommand() {
  delete m_image;
  delete m_rectangle;
}

KrParseStatus KrCropCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (NextIsImageWord(reader) && !KrNodeParseChunk(reader, false, m_image))
    return KrParseFail(reader, kKrParseErrorCropImage);
  KrNodeSkipWord(reader, "to");
  if (reader.parseExpression(false, true, m_rectangle) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorCropRectangle);
  return kKrParseStatusNormal;
}

// Without an image nothing is cropped and the rectangle is not evaluated.
KrExecStatus KrCropCommand::exec(KrExecContext &context) {
  if (m_image == nullptr) return context.getStatus();
  KrImage *image = ResolveImage(context, m_image, kKrExecErrorCropImage, kKrExecErrorCropImage);
  if (image == nullptr) return context.getStatus();
  KrExecRectangle rectangle;
  if (!context.evalOptionalExprAsRectangle(m_rectangle, {0, 0, 0, 0}, kKrExecErrorCropRectangle, rectangle))
    return context.getStatus();
  KrInterfaceExecCropImage(context, image, rectangle);
  return context.getStatus();
}

KrFlipCommand::~KrFlipCommand() { delete m_image; }

KrParseStatus KrFlipCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  m_direction = ReadDirection(reader);
  if (m_direction != 0) return kKrParseStatusNormal;
  if (!KrNodeParseChunk(reader, false, m_image)) return KrParseFail(reader, kKrParseErrorFlipImage);
  m_direction = ReadDirection(reader);
  if (m_direction == 0) return KrParseFail(reader, kKrParseErrorFlipDirection);
  return kKrParseStatusNormal;
}

// A named image is flipped first; then whatever image is still being
// edited.
KrExecStatus KrFlipCommand::exec(KrExecContext &context) {
  if (m_image != nullptr) {
    KrImage *image = ResolveImage(context, m_image, kKrExecErrorFlipObject, kKrExecErrorFlipImage);
    if (image == nullptr) return context.getStatus();
    KrInterfaceExecFlipImage(context, image, isHorizontal());
    if (context.hasError()) return context.getStatus();
  }
  KrInterfaceExecFlipEditedImage(context, isHorizontal());
  return context.getStatus();
}

KrRotateCommand::~KrRotateCommand() {
  delete m_image;
  delete m_angle;
}

KrParseStatus KrRotateCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (NextIsImageWord(reader) && !KrNodeParseChunk(reader, false, m_image))
    return KrParseFail(reader, kKrParseErrorRotateImage);
  KrNodeSkipWord(reader, "by");
  if (reader.parseExpression(false, true, m_angle) != kKrParseStatusNormal)
    return KrParseFail(reader, kKrParseErrorRotateAngle);
  return kKrParseStatusNormal;
}

KrExecStatus KrRotateCommand::exec(KrExecContext &context) {
  KrImage *image = nullptr;
  if (m_image != nullptr) {
    image = ResolveImage(context, m_image, kKrExecErrorRotateImage, kKrExecErrorRotateImage);
    if (image == nullptr) return context.getStatus();
  }
  int32_t degrees;
  if (!context.evalExprAsInt(m_angle, kKrExecErrorRotateAngle, degrees)) return context.getStatus();
  if (image != nullptr)
    KrInterfaceExecRotateImage(context, image, degrees);
  else
    KrInterfaceExecRotateEditedImage(context, degrees);
  return context.getStatus();
}
