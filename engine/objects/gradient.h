// A graphic's gradient fill: its record, the nine keys scripts read and set
// it by (whole as an array or one key at a time), the ramp's text form, its
// stored form inside the graphic's attribute-extension block, and how it
// follows the graphic when the graphic is resized or flipped.
#pragma once

#include <cstdint>

#include "engine/runtime/geometry.h"
#include "engine/runtime/stream-status.h"
#include "foundation/foundation.h"

class KrExecContext;
class KrObjectInputStream;
class KrObjectOutputStream;
struct KrEnumTypeInfo;

struct KrGradientStop {
  uint32_t offset;  // 0-65535 along the ramp
  uint32_t color;   // ARGB, alpha in the top byte
};

// "Interface.GradientFillKind"; drawing maps 3-9 onto the graphics library's
// gradient functions, and a kind of 0 paints nothing.
enum KrGradientKind : uint32_t {
  kKrGradientKindNone = 0,
  kKrGradientKindLinear = 3,
  kKrGradientKindRadial = 4,
  kKrGradientKindConical = 5,
  kKrGradientKindDiamond = 6,
  kKrGradientKindSpiral = 7,
  kKrGradientKindXY = 8,
  kKrGradientKindSqrtXY = 9,
};
// "Interface.GradientFillQuality".
enum KrGradientQuality : uint32_t {
  kKrGradientQualityNormal = 0,
  kKrGradientQualityGood = 1,
};
extern const KrEnumTypeInfo kKrGradientFillKindTypeInfo;
extern const KrEnumTypeInfo kKrGradientFillQualityTypeInfo;

// The keys, numbered in the order the array form lists them.
enum KrGradientKey : uint32_t {
  kKrGradientKeyType,
  kKrGradientKeyRamp,
  kKrGradientKeyFrom,
  kKrGradientKeyTo,
  kKrGradientKeyVia,
  kKrGradientKeyQuality,
  kKrGradientKeyMirror,
  kKrGradientKeyRepeat,
  kKrGradientKeyWrap,
  kKrGradientKeyCount,
};

// The unit square of the gradient maps onto the card by from + u (to - from)
// + v (via - from). The captured points are from, to and via relative to the
// captured rectangle's top-left, kept while the graphic is resized so that
// repeated resizes do not accumulate rounding; a captured from.x of -32768
// means nothing is captured. This is also the record the drawing contexts
// take (KrDrawingContext::setGradient).
struct KrGradient {
  uint32_t kind : 4;
  uint32_t quality : 2;
  uint32_t mirror : 1;
  uint32_t wrap : 1;
  uint8_t repeat;  // 1-255
  uint8_t stop_count;
  KrPoint from, to, via;
  KrPoint captured_from, captured_to, captured_via;
  KrRectangle captured_rect;
  KrGradientStop *stops;  // owned, in ascending offset order
};

// A linear black-to-white gradient across the middle of the rectangle:
// from its centre to seven eighths of its width, via seven eighths of its
// height. Fails only when memory runs out, leaving that error pending.
[[nodiscard]] bool KrGradientCreate(KrRectangle rectangle, KrGradient *&r_gradient);
// Copies everything but the capture.
[[nodiscard]] bool KrGradientCopy(const KrGradient *gradient, KrGradient *&r_copy);
// None is ignored.
void KrGradientDestroy(KrGradient *gradient);

// Script access. A slot is the graphic's field for one role (fill or stroke),
// none while it has no gradient; the rectangle is the graphic's, for a
// gradient made with the defaults. A failure leaves the context in error
// (with the conversion's error, or 661 for ramp text that does not read, or
// 664 for a key outside the nine) and answers false; r_changed says whether
// the slot's gradient changed even then.
// The whole array of nine keys; an empty array without a gradient.
[[nodiscard]] bool KrGradientGetArray(KrExecContext &context, const KrGradient *gradient, __KrArray *&r_array);
// An empty value, or one that is no array, removes the gradient; otherwise
// each key the array holds is set, from "wrap" back to "type", a key's
// failure dropped.
[[nodiscard]] bool KrGradientSetArray(KrExecContext &context, KrGradient *&x_slot, KrRectangle rectangle,
                                      __KrValue *value, bool &r_changed);
// Keys match caselessly; any key reads empty without a gradient.
[[nodiscard]] bool KrGradientGetByName(KrExecContext &context, const KrGradient *gradient, __KrName *key,
                                       __KrValue *&r_value);
[[nodiscard]] bool KrGradientSetByName(KrExecContext &context, KrGradient *&x_slot, __KrName *key,
                                       KrRectangle rectangle, __KrValue *value, bool &r_changed);
[[nodiscard]] bool KrGradientGetKey(KrExecContext &context, const KrGradient *gradient, KrGradientKey key,
                                    __KrValue *&r_value);
[[nodiscard]] bool KrGradientSetKey(KrExecContext &context, KrGradient *&x_slot, KrGradientKey key,
                                    KrRectangle rectangle, __KrValue *value, bool &r_changed);

// The ramp as text, one stop a line: "offset,red,green,blue" with the offset
// from 0 to 1 in five decimals, and ",alpha" when the stop is not opaque.
// Parsing reads at most 255 stops, clamps every number to its range, sorts
// them by offset, and says in r_valid whether every number read; the stops
// come from KrMemoryNewArray (none for empty text).
[[nodiscard]] bool KrGradientFormatRamp(const KrGradientStop *stops, uint32_t count, __KrString *&r_text);
[[nodiscard]] bool KrGradientParseRamp(__KrString *text, KrGradientStop *&r_stops, uint32_t &r_count,
                                       bool &r_valid);

// The stored form, big-endian: flags byte (kind << 4 | quality << 2 | mirror
// << 1 | wrap), repeat, stop count, from, to and via as i16 pairs, then each
// stop's u16 offset and u32 colour. Reading replaces the stops of the
// gradient (one freshly made with the defaults); the first stream status
// other than success is returned.
uint32_t KrGradientGetStoredSize(const KrGradient *gradient);
KrIOStatus KrGradientWrite(const KrGradient *gradient, KrObjectOutputStream &stream);
KrIOStatus KrGradientRead(KrGradient *gradient, KrObjectInputStream &stream);

// Following the graphic. Move shifts the three points; scale first captures
// the points rectangle the graphic had (when nothing is captured) and then
// maps the captured points onto the target rectangle, so that a coordinate
// whose captured extent is 0 keeps its value. The flips mirror the captured
// points inside the captured rectangle and leave a gradient with nothing
// captured alone.
bool KrGradientHasCapture(const KrGradient *gradient);
void KrGradientForgetCapture(KrGradient *gradient);
void KrGradientMove(KrGradient *gradient, int32_t dx, int32_t dy);
void KrGradientScale(KrGradient *gradient, KrRectangle old_points_rect, KrRectangle target);
void KrGradientFlipHorizontally(KrGradient *gradient);
void KrGradientFlipVertically(KrGradient *gradient);
