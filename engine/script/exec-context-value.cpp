// Typed slots: copies, payload copies and the inline point, colour and
// rectangle payloads.
#include <cstring>

#include "engine/script/exec-context.h"

void KrExecValueSetPoint(KrExecValue &r_value, KrExecPoint point) {
  r_value.real = 0;
  memcpy(r_value.bytes, &point, sizeof(point));
  r_value.type = kKrExecValueTypePoint;
}

void KrExecValueSetColor(KrExecValue &r_value, KrColor color) {
  r_value.real = 0;
  memcpy(r_value.bytes, &color, sizeof(color));
  r_value.type = kKrExecValueTypeColor;
}

void KrExecValueSetRectangle(KrExecValue &r_value, KrExecRectangle rectangle) {
  r_value.real = 0;
  memcpy(r_value.bytes, &rectangle, sizeof(rectangle));
  r_value.type = kKrExecValueTypeRectangle;
}

bool KrExecValueCopy(const KrExecValue &value, KrExecValue &r_copy) {
  if (value.type > kKrExecValueTypeNumber) {
    r_copy = value;
    return true;
  }
  __KrValue *copy = nullptr;
  if (value.valueref != nullptr && !KrValueCopy(value.valueref, copy)) return false;
  r_copy.valueref = copy;
  r_copy.type = value.type;
  return true;
}

// Bytes of each payload, by type. Type 0 moves its pointer as it is (null
// or a reference to the null value), so that a reference handed over with it
// is neither lost nor released twice.
namespace {
constexpr uint8_t kPayloadSizes[] = {8, 8, 8, 8, 8, 8, 8, 8, 4, 4, 1, 8, 4, 1, 4, 6, 8};
}

void KrExecValueCopyPayload(uint32_t type, const KrExecValue &from, KrExecValue &r_to) {
  r_to.type = type;
  if (type >= sizeof(kPayloadSizes)) return;
  memcpy(r_to.bytes, from.bytes, kPayloadSizes[type]);
}
