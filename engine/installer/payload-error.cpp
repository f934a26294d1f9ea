// The recorded reason of the payload reader's last failure, process-wide.
#include "engine/installer/payload-archive.h"

namespace {
uint32_t s_payload_error = kKrPayloadErrorNone;
}

bool KrPayloadArchiveSetError(uint32_t code) {
  s_payload_error = code;
  return true;
}

uint32_t KrPayloadArchiveGetError() { return s_payload_error; }
