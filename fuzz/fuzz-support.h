// What every fuzz target shares: the foundation started once for the whole
// run with the plain engine's wiring and a plain system object installed (a
// target may install its own stand-ins over them), and each input leaving no
// error pending for the next one.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "engine/plain/plain-engine.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system-interface.h"
#include "engine/runtime/system.h"
#include "foundation/error.h"
#include "foundation/foundation.h"
#include "foundation/string.h"
#include "foundation/value.h"

struct KrFuzzFoundation {
  KrFuzzFoundation() {
    if (!KrInitialize()) std::abort();
    KrPlainEngineInstall();
    // The plain build has no system object of a platform's; the interface's
    // own answers stand in for one.
    static KrFuzzSystem system;
    KrTheSystem = &system;
  }

 private:
  class KrFuzzSystem final : public KrSystemInterface {};
};

// A reader may leave its one pending error behind on refusing an input; it is
// dropped so that it is neither reported as a leak nor seen by the next input.
inline void KrFuzzDropError() { KrErrorReset(); }

// The input as 8-bit native text, with one reference for the caller: any
// bytes are such text, so a failure to make it is the foundation's fault.
inline __KrString *KrFuzzNativeText(const uint8_t *data, size_t size) {
  __KrString *text;
  if (!KrStringCreateWithNativeChars(reinterpret_cast<const char *>(data), static_cast<uint32_t>(size), text))
    __builtin_trap();
  return text;
}

// The input as UTF-8 text with one reference for the caller, or null, with no
// error pending, when it is not such text.
inline __KrString *KrFuzzUtf8Text(const uint8_t *data, size_t size) {
  __KrString *text;
  if (size <= UINT32_MAX && KrStringCreateWithBytes(data, uint32_t(size), kKrStringEncodingUTF8, false, text))
    return text;
  KrFuzzDropError();
  return nullptr;
}

// Splits an input: its first byte picks among the reader's ways and the rest
// is what they read.
struct KrFuzzInput {
  uint8_t choice;
  const uint8_t *data;
  size_t size;

  KrFuzzInput(const uint8_t *bytes, size_t length)
      : choice(length > 0 ? bytes[0] : 0), data(length > 0 ? bytes + 1 : bytes), size(length > 0 ? length - 1 : 0) {}
};

// The input's bytes as a stream that reads them in place.
inline KrMemoryStream *KrFuzzInputStream(const KrFuzzInput &input) {
  KrMemoryStream *stream = KrMemoryStreamCreateWithData(input.data, static_cast<uint32_t>(input.size));
  if (stream == nullptr) __builtin_trap();
  return stream;
}

// What was read, written again by the function into a memory stream of its
// own, which is then dropped.
template <typename Write>
void KrFuzzWriteAgain(Write write) {
  KrMemoryStream *output = KrMemoryStreamCreate();
  if (output == nullptr) __builtin_trap();
  write(output);
  KrStreamClose(output);
}
