// The sound file reader of audio clips: a Sun, AIFF, AIFF-C or WAVE file
// that reads must come out as whole frames in the playback form.
#include "engine/objects/audio-clip.h"
#include "engine/objects/deletion-pool.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

struct Started {
  Started() {
    if (!KrDeletionPoolsInitialize()) __builtin_trap();
  }
} s_objects;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > UINT32_MAX) return 0;
  KrAudioClip clip;
  if (clip.importFromBytes(data, static_cast<uint32_t>(size))) {
    if (clip.getFormat() != kKrAudioFormatPlayback || clip.getChannels() == 0) __builtin_trap();
    const uint32_t frame = uint32_t(clip.getChannels()) * clip.getSampleSize();
    if (clip.getSize() % frame != 0 || clip.getSize() > size * 2) __builtin_trap();
  }
  KrFuzzDropError();
  return 0;
}
