// Writing object pickles. A section's length is not known until its blocks
// are written, so a placeholder goes first and is filled in afterwards. With
// the legacy flag an object that fits the 7.0 format is written in 2.7, 5.5
// and 7.0 form one after another, for receivers that read only the older
// formats; anything newer gets one 8.1 block.
#include "engine/objects/object-pickle.h"

#include <cstdlib>
#include <new>

#include "engine/objects/card.h"
#include "engine/objects/control-record.h"
#include "engine/objects/font-table.h"
#include "engine/objects/io.h"
#include "engine/objects/object.h"
#include "engine/objects/stack-file.h"
#include "engine/runtime/stream.h"
#include "foundation/data.h"
#include "foundation/error.h"

namespace {

constexpr uint32_t kLegacyVersions[] = {kKrFileVersionExtended, kKrFileVersionUTF8Tooltip, kKrFileVersionUnicode};

// The object's record as a stack file holds it, its class's tag first.
KrIOStatus SaveRecord(KrStream *stream, uint32_t version, KrObject *object, uint32_t part) {
  const uint32_t type = object->getType();
  if (type > kKrObjectTypeCardMax)
    return KrControlRecordSave(static_cast<KrControl *>(object), stream, part, false, version);
  if (type == kKrObjectTypeAudioClip || type == kKrObjectTypeVideoClip)
    return KrClipRecordSave(object, stream, part, false, version);
  KR_TRY(object->save(stream, part, false, version));
  if (type == kKrObjectTypeCard) return static_cast<KrCard *>(object)->saveControls(stream, part, version);
  return kKrIOStatusSuccess;
}

KrIOStatus WriteHeader(KrStream *stream, uint32_t version) {
  uint8_t header[kKrStackFileLegacyHeaderSize];
  uint32_t length;
  KrStackFileGetHeader(version, header, length);
  return KrIOWriteBytes(header, 1, length, stream);
}

KrIOStatus WriteSection(KrStream *stream, KrObject *object, uint32_t part, bool legacy) {
  KrSaveOffset = {0, 0};
  const bool three = legacy && object->computeMinimumFileVersion() <= kKrFileVersionUnicode;
  KR_TRY(WriteHeader(stream, three ? kKrFileVersionExtended : kKrFileVersionNewest));
  const uint64_t placeholder = KrStreamGetPosition(stream);
  KR_TRY(KrIOWriteUInt32(0, stream));
  if (three) {
    for (uint32_t version : kLegacyVersions) KR_TRY(KrObjectPickleWriteObject(stream, version, object, part));
  } else {
    KR_TRY(KrObjectPickleWriteObject(stream, kKrFileVersionNewest, object, part));
  }
  const uint64_t length = KrStreamGetPosition(stream) - placeholder - 4;
  if (placeholder > UINT32_MAX || length > UINT32_MAX) return kKrIOStatusError;
  const uint8_t stored[4] = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length)};
  return KrStreamWriteAt(stored, 4, uint32_t(placeholder), stream);
}

}  // namespace

KrObjectPickleContext *KrObjectPickleCreate(bool legacy) {
  KrStream *stream = KrMemoryStreamCreate();
  if (stream == nullptr) return nullptr;
  auto *context = new (std::nothrow) KrObjectPickleContext{stream, false, legacy};
  if (context == nullptr) KrStreamClose(stream);
  return context;
}

void KrObjectPickleWrite(KrObjectPickleContext *context, KrObject *object, uint32_t part) {
  if (context == nullptr || context->failed) return;
  if (object == nullptr || WriteSection(context->stream, object, part, context->legacy) != kKrIOStatusSuccess)
    context->failed = true;
  KrStackFileFontTableClear();
}

bool KrObjectPickleFinish(KrObjectPickleContext *context, __KrData *&r_data) {
  r_data = nullptr;
  if (context == nullptr) return false;
  void *bytes = nullptr;
  uint32_t length = 0;
  bool made = KrMemoryStreamTakeBuffer32(context->stream, bytes, length) == kKrIOStatusSuccess && !context->failed;
  if (made && !KrDataCreateWithBytes(bytes, length, r_data)) {
    KrErrorReset();
    made = false;
  }
  std::free(bytes);
  delete context;
  return made;
}

bool KrObjectPickleToData(KrObject *object, uint32_t part, __KrData *&r_data) {
  KrObjectPickleContext *context = KrObjectPickleCreate(false);
  KrObjectPickleWrite(context, object, part);
  return KrObjectPickleFinish(context, r_data);
}

KrIOStatus KrObjectPickleWriteObject(KrStream *stream, uint32_t version, KrObject *object, uint32_t part) {
  KR_TRY(KrIOWriteUInt8(0, stream));
  KrStackFileFontTableBuild(object, part);
  KR_TRY(KrStackFileFontTableSave(stream, version));
  KR_TRY(SaveRecord(stream, version, object, part));
  return KrIOWriteUInt8(0, stream);
}
