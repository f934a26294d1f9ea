// Reading and playing binary drawings. The header is checked against the
// input's length before anything is judged; the player then walks the opcode
// bytes and the scalars with one cursor each, and every operand is read in
// full before it acts, so a short operand draws nothing of its own. Counts
// are checked against the scalars left before any array is made, so nothing
// allocated can exceed the input.
#include "graphics/drawing.h"

#include <cstring>
#include <vector>

namespace {

// Execute refuses anything above this and stops at 0, so Step sees 1 to 20 only.
constexpr uint32_t kLastOpcode = 20;

// Bounds-checked reader for the header. A Take either advances by the whole count or leaves the
// cursor where it was, and it hands out pointers into the input instead of copies.
struct Cursor {
  const uint8_t *at;
  size_t left;

  bool Take(size_t count, const uint8_t *&r_bytes) {
    if (left < count) return false;
    r_bytes = at;
    at += count;
    left -= count;
    return true;
  }
  bool TakeWord(uint32_t &r_word) {
    const uint8_t *b;
    if (!Take(4, b)) return false;
    // Assembling the word byte by byte gives the same little-endian result on every host and needs
    // no alignment.
    r_word = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
  }
  bool TakeFloat(float &r_value) {
    uint32_t word;
    if (!TakeWord(word)) return false;
    std::memcpy(&r_value, &word, 4);
    return true;
  }
};

// The kind of curve the last path step drew. The smooth forms reflect last_control only after a
// curve of their own kind.
enum Curve { kCurveNone, kCurveCubic, kCurveQuadratic };

// What lasts from one opcode to the next. The context and paint are the caller's and are neither
// retained nor released here. last_control means something only while last_curve is not
// kCurveNone.
struct KrGDrawingState {
  KrGContext *context;
  KrGPaint *paint;
  KrGPoint subpath_start;
  KrGPoint current;
  KrGPoint last_control;
  Curve last_curve;
};

// The reader is held by reference, so the positions and the status set here are seen by
// KrGDrawingRenderWithStatus when playing ends.
struct Player {
  KrGDrawingState state;
  KrGDrawingReader &reader;

  // Always answers false, so a caller can record the status and stop in one expression, as Choice
  // does with its ||.
  bool Fail(int32_t status) {
    reader.status = status;
    return false;
  }

  // Opcodes, path sub-opcodes, choice bytes and counts share this one stream. Running out is a
  // failure even between two opcodes, because a drawing must end with opcode 0.
  bool Byte(uint8_t &r_byte) {
    if (reader.opcode_position >= reader.opcode_count) return Fail(kKrGDrawingStatusOpcodesExhausted);
    r_byte = reader.opcodes[reader.opcode_position++];
    return true;
  }

  // A byte that must not exceed the last value of its enumeration.
  bool Choice(uint8_t last, int32_t status, uint8_t &r_byte) {
    if (!Byte(r_byte)) return false;
    return r_byte <= last || Fail(status);
  }

  // Each byte adds its low seven bits below the value so far; bit 6 says
  // another follows. The value saturates, since any count past the scalars
  // left is refused anyway.
  bool Count(uint32_t &r_count) {
    uint64_t value = 0;
    uint8_t b;
    do {
      if (!Byte(b)) return false;
      value = value * 256 + (b & 0x7F);
      // Clamping in every round also keeps the next multiplication within 64 bits, however long
      // the run of bytes is.
      if (value > UINT32_MAX) value = UINT32_MAX;
    } while ((b & 0x40) != 0);
    r_count = uint32_t(value);
    return true;
  }

  // The position never passes scalar_count, so the subtraction cannot wrap. The 64-bit parameter
  // lets Gradient ask for five times a 32-bit count without overflow.
  bool HasScalars(uint64_t count) {
    return count <= reader.scalar_count - reader.scalar_position || Fail(kKrGDrawingStatusScalarsExhausted);
  }

  // Copies the next count scalars, which HasScalars has vouched for.
  void CopyScalars(float *r_values, uint32_t count) {
    // The position counts scalars, not bytes; it is widened before the multiplication by four so
    // that the offset does not wrap at 32 bits where size_t is wider.
    const uint8_t *b = reader.scalars + size_t(reader.scalar_position) * 4;
    for (uint32_t i = 0; i < count; ++i, b += 4) {
      uint32_t word = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
      std::memcpy(&r_values[i], &word, 4);
    }
    reader.scalar_position += count;
  }

  bool Scalars(float *r_values, uint32_t count) {
    if (!HasScalars(count)) return false;
    CopyScalars(r_values, count);
    return true;
  }

  // Marker 0 stands for the identity and takes no scalars; marker 1 is followed by six.
  bool Transform(KrGAffineTransform &r_transform) {
    uint8_t marker;
    if (!Choice(1, kKrGDrawingStatusBadTransformMarker, marker)) return false;
    if (marker == 0) {
      r_transform = KrGAffineTransformMakeIdentity();
      return true;
    }
    float v[6];
    if (!Scalars(v, 6)) return false;
    r_transform = {v[0], v[1], v[2], v[3], v[4], v[5]};
    return true;
  }

  // Reads a gradient body and the conical gradient's second circle, and makes
  // the paint; a ramp or paint that cannot be made leaves r_paint null.
  bool Gradient(uint8_t kind, KrGPaint *&r_paint) {
    // The operands are the spread byte, the transform, the stop count, then four colour scalars
    // for every stop and after them all the offsets. Two stops take ten scalars: eight of colour,
    // two of offset. One check for count * 5 covers both copies and keeps count * 4 within 32
    // bits.
    uint8_t spread;
    KrGAffineTransform transform;
    uint32_t count;
    if (!Choice(2, kKrGDrawingStatusBadSpread, spread) || !Transform(transform) || !Count(count) ||
        !HasScalars(uint64_t(count) * 5))
      return false;
    std::vector<float> colours(size_t(count) * 4), offsets(count);
    CopyScalars(colours.data(), count * 4);
    CopyScalars(offsets.data(), count);
    float circle[3];
    // The second circle is read before the ramp is made, so a ramp that fails still leaves the
    // scalar position at the next opcode's operands.
    if (kind == 4 && !Scalars(circle, 3)) return false;
    r_paint = nullptr;
    KrGGradientRamp *ramp;
    // True, because the operands were sound: playing goes on, and Paint, seeing null, leaves the
    // current fill or stroke as it was.
    if (!KrGGradientRampCreateWithFloatColors(offsets.data(), colours.data(), count, ramp)) return true;
    bool made = false;
    // All kinds are built on unit geometry, the segment from (0, 0) to (1, 0) or the circle of
    // radius 1 about the origin; the transform read above places them.
    if (kind == 2)
      made = KrGLinearGradientPaintCreate({0, 0}, {1, 0}, ramp, spread, transform, r_paint);
    else if (kind == 3)
      made = KrGRadialGradientPaintCreate({0, 0}, 1, ramp, spread, transform, r_paint);
    else
      made = KrGConicalGradientPaintCreate({0, 0}, 1, {circle[0], circle[1]}, circle[2], ramp, spread, transform,
                                           r_paint);
    if (!made) r_paint = nullptr;
    KrGGradientRampRelease(ramp);
    return true;
  }

  // Kind 0 is no paint, 1 a plain colour, 2 to 4 gradients and 5 the caller's paint. Choice has
  // bounded the byte, so the default case gets gradients only.
  bool Paint(bool stroke) {
    uint8_t kind;
    if (!Choice(5, kKrGDrawingStatusBadPaintKind, kind)) return false;
    KrGContext *c = state.context;
    switch (kind) {
      case 0:
        stroke ? KrGContextSetStrokeNone(c) : KrGContextSetFillNone(c);
        return true;
      case 1: {
        float v[4];
        if (!Scalars(v, 4)) return false;
        stroke ? KrGContextSetStrokeRGBAColor(c, v[0], v[1], v[2], v[3])
               : KrGContextSetFillRGBAColor(c, v[0], v[1], v[2], v[3]);
        return true;
      }
      case 5:
        if (state.paint == nullptr)
          stroke ? KrGContextSetStrokeNone(c) : KrGContextSetFillNone(c);
        else
          stroke ? KrGContextSetStrokePaint(c, state.paint) : KrGContextSetFillPaint(c, state.paint);
        return true;
      default: {
        KrGPaint *paint;
        if (!Gradient(kind, paint)) return false;
        if (paint != nullptr) {
          stroke ? KrGContextSetStrokePaint(c, paint) : KrGContextSetFillPaint(c, paint);
          // Drops the reference that Gradient handed over, once the setter has had the paint.
          KrGPaintRelease(paint);
        }
        return true;
      }
    }
  }

  // The count is of coordinates, not points: 6 means three x, y pairs. An odd count is refused
  // before any scalar is used.
  bool Points(bool closed) {
    uint32_t count;
    if (!Count(count)) return false;
    if (count % 2 != 0) return Fail(kKrGDrawingStatusOddPointCount);
    if (!HasScalars(count)) return false;
    std::vector<float> v(count);
    CopyScalars(v.data(), count);
    std::vector<KrGPoint> points(count / 2);
    for (uint32_t i = 0; i < count / 2; ++i) points[i] = {v[2 * i], v[2 * i + 1]};
    closed ? KrGContextAddPolygon(state.context, points.data(), count / 2)
           : KrGContextAddPolyline(state.context, points.data(), count / 2);
    KrGContextFillAndStroke(state.context);
    return true;
  }

  // The steps below answer false only after Fail has set the status, so their callers just stop
  // and pass it on.
  bool Step(uint8_t opcode);
  bool PathStep(uint8_t opcode, bool &r_ended);
  void Execute();
  bool ExecutePath();
};

// A setter taking one scalar, and one taking one byte of a small enumeration.
using ScalarSetter = void (*)(KrGContext *, float);
using ChoiceSetter = void (*)(KrGContext *, int32_t);

struct ScalarRow {
  uint8_t opcode;
  ScalarSetter set;
};
const ScalarRow kScalarRows[] = {
    {3, KrGContextSetFillOpacity},   {6, KrGContextSetStrokeOpacity},      {7, KrGContextSetStrokeWidth},
    {11, KrGContextSetStrokeDashOffset}, {12, KrGContextSetStrokeMiterLimit},
};

// One row for each opcode whose operand is a single byte; last is the largest byte accepted and
// status what a larger one reports.
struct ChoiceRow {
  uint8_t opcode;
  uint8_t last;
  int32_t status;
  ChoiceSetter set;
};
const ChoiceRow kChoiceRows[] = {
    {4, 1, kKrGDrawingStatusBadFillRule, KrGContextSetFillRule},
    {8, 2, kKrGDrawingStatusBadJoin, KrGContextSetStrokeJoinStyle},
    {9, 2, kKrGDrawingStatusBadCap, KrGContextSetStrokeCapStyle},
};

bool Player::Step(uint8_t opcode) {
  KrGContext *c = state.context;
  // Opcodes in either table return from these loops, so the switch holds only those with operands
  // of another shape. A new row must not reuse an opcode handled there, since the table would win.
  for (const ScalarRow &row : kScalarRows)
    if (row.opcode == opcode) {
      float v;
      if (!Scalars(&v, 1)) return false;
      row.set(c, v);
      return true;
    }
  for (const ChoiceRow &row : kChoiceRows)
    if (row.opcode == opcode) {
      uint8_t b;
      if (!Choice(row.last, row.status, b)) return false;
      row.set(c, b);
      return true;
    }
  // Six is the most that a case below reads at once, for the rounded rectangle.
  float v[6];
  switch (opcode) {
    case 1: {
      KrGAffineTransform transform;
      if (!Transform(transform)) return false;
      KrGContextSetCTM(c, transform);
      return true;
    }
    case 2:
    case 5:
      return Paint(opcode == 5);
    case 10: {
      uint32_t count;
      if (!Count(count) || !HasScalars(count)) return false;
      std::vector<float> lengths(count);
      CopyScalars(lengths.data(), count);
      KrGContextSetStrokeDashArray(c, lengths.data(), count);
      return true;
    }
    case 13:
      if (!Scalars(v, 4)) return false;
      KrGContextAddRectangle(c, {v[0], v[1], v[2], v[3]});
      break;
    case 14:
      if (!Scalars(v, 6)) return false;
      KrGContextAddRoundedRectangle(c, {v[0], v[1], v[2], v[3]}, {v[4], v[5]});
      break;
    case 15:
      // A circle: the third scalar serves as both radii.
      if (!Scalars(v, 3)) return false;
      KrGContextAddEllipse(c, {v[0], v[1]}, {v[2], v[2]}, 0);
      break;
    case 16:
      if (!Scalars(v, 4)) return false;
      KrGContextAddEllipse(c, {v[0], v[1]}, {v[2], v[3]}, 0);
      break;
    case 17:
      if (!Scalars(v, 4)) return false;
      KrGContextAddLine(c, {v[0], v[1]}, {v[2], v[3]});
      break;
    case 18:
    case 19:
      return Points(opcode == 19);
    case 20:
      return ExecutePath();
    default:
      return Fail(kKrGDrawingStatusBadOpcode);
  }
  // Only the shapes 13 to 17 break out to here. Setters return earlier, and Points and ExecutePath
  // paint for themselves.
  KrGContextFillAndStroke(c);
  return true;
}

// The point opposite across about: (8, 7) reflected about (10, 10) gives (12, 13).
KrGPoint Reflect(KrGPoint about, KrGPoint point) { return {2 * about.x - point.x, 2 * about.y - point.y}; }

// Scalars taken by each path sub-opcode, 0 to 13.
const uint8_t kPathScalars[] = {0, 2, 2, 1, 1, 6, 4, 4, 2, 5, 5, 5, 5, 0};

bool Player::PathStep(uint8_t opcode, bool &r_ended) {
  // Must come before the table lookup, which it keeps in range.
  if (opcode >= sizeof kPathScalars) return Fail(kKrGDrawingStatusBadPathOpcode);
  float v[6];
  if (!Scalars(v, kPathScalars[opcode])) return false;
  KrGContext *c = state.context;
  KrGDrawingState &s = state;
  switch (opcode) {
    case 0:
      // The only place a path is painted, so a path cut short by a fault draws nothing at all.
      KrGContextFillAndStroke(c);
      r_ended = true;
      return true;
    case 1:
      s.subpath_start = s.current = {v[0], v[1]};
      KrGContextMoveTo(c, s.current);
      s.last_curve = kCurveNone;
      return true;
    case 2:
    case 3:
    case 4:
      // Opcodes 3 and 4 give one coordinate and keep the other: from (5, 5), opcode 3 with 9 goes
      // to (9, 5).
      s.current = opcode == 2 ? KrGPoint{v[0], v[1]} : opcode == 3 ? KrGPoint{v[0], s.current.y}
                                                                    : KrGPoint{s.current.x, v[0]};
      KrGContextLineTo(c, s.current);
      s.last_curve = kCurveNone;
      return true;
    case 5:
    case 6: {
      // Opcode 6 leaves out the first control point. It is worked out here, before last_control
      // and current are overwritten below, because the reflection needs their old values.
      KrGPoint first;
      if (opcode == 5)
        first = {v[0], v[1]};
      else
        first = s.last_curve == kCurveCubic ? Reflect(s.current, s.last_control) : s.current;
      const float *rest = opcode == 5 ? v + 2 : v;
      s.last_control = {rest[0], rest[1]};
      s.current = {rest[2], rest[3]};
      KrGContextCubicTo(c, first, s.last_control, s.current);
      s.last_curve = kCurveCubic;
      return true;
    }
    case 7:
    case 8:
      if (opcode == 7) {
        s.last_control = {v[0], v[1]};
        s.current = {v[2], v[3]};
      } else {
        // The reflected point is stored as the new last_control, so a run of opcode 8 goes on
        // reflecting from one curve to the next.
        s.last_control = s.last_curve == kCurveQuadratic ? Reflect(s.current, s.last_control) : s.current;
        s.current = {v[0], v[1]};
      }
      KrGContextQuadraticTo(c, s.last_control, s.current);
      s.last_curve = kCurveQuadratic;
      return true;
    case 13:
      KrGContextCloseSubpath(c);
      // The next segment starts from where the subpath began, which opcodes 3 and 4 need for the
      // coordinate they keep.
      s.current = s.subpath_start;
      return true;
    default: {
      // The four arcs: 9 sets neither flag, 10 large_arc, 11 sweep, 12 both. The scalars are two
      // radii, the angle and the end point.
      bool large_arc = opcode == 10 || opcode == 12, sweep = opcode >= 11;
      s.current = {v[3], v[4]};
      KrGContextArcTo(c, {v[0], v[1]}, v[2], large_arc, sweep, s.current);
      s.last_curve = kCurveNone;
      return true;
    }
  }
}

bool Player::ExecutePath() {
  KrGContextBeginPath(state.context);
  // Each path starts afresh, so a smooth curve cannot reflect a control point left by an earlier
  // path.
  state.subpath_start = state.current = {0, 0};
  state.last_curve = kCurveNone;
  for (bool ended = false; !ended;) {
    uint8_t opcode;
    if (!Byte(opcode) || !PathStep(opcode, ended)) return false;
  }
  return true;
}

// Opcode 0 is the one way out that leaves the status at none. Shapes drawn before a fault stay
// drawn.
void Player::Execute() {
  for (;;) {
    uint8_t opcode;
    if (!Byte(opcode) || opcode == 0) return;
    if (opcode > kLastOpcode) {
      Fail(kKrGDrawingStatusBadOpcode);
      return;
    }
    if (!Step(opcode)) return;
  }
}

}  // namespace

// The layout is four magic bytes, width, height, scalar count, scalars, opcode count and opcodes,
// with nothing after them, so the shortest sound input is 20 bytes. The reader points into bytes,
// which must outlive it.
KrGDrawingReader KrGDrawingReadHeader(const void *bytes, size_t length) {
  KrGDrawingReader reader = {};
  // A null pointer counts as empty input whatever its length, and so ends as malformed.
  Cursor in = {static_cast<const uint8_t *>(bytes), bytes == nullptr ? 0 : length};
  const uint8_t *magic;
  uint32_t scalar_count, opcode_count;
  // The order of the tests is the order of the fields, since each starts where the last one
  // stopped. Dividing what is left by 4 avoids a product that could overflow before it is checked.
  bool sound = in.Take(4, magic) && in.TakeFloat(reader.width) && in.TakeFloat(reader.height) &&
               in.TakeWord(scalar_count) && scalar_count <= in.left / 4 &&
               in.Take(size_t(scalar_count) * 4, reader.scalars) && in.TakeWord(opcode_count) &&
               in.Take(opcode_count, reader.opcodes) && in.left == 0;
  if (!sound) {
    reader.status = kKrGDrawingStatusMalformed;
    return reader;
  }
  // The counts are set only once the whole layout holds; in a malformed reader they stay zero.
  reader.scalar_count = scalar_count;
  reader.opcode_count = opcode_count;
  if (std::memcmp(magic, "BXD", 3) != 0)
    reader.status = kKrGDrawingStatusBadMagic;
  else if (magic[3] != 0)
    reader.status = kKrGDrawingStatusBadVersion;
  else if (reader.width < 0)
    reader.status = kKrGDrawingStatusNegativeWidth;
  else if (reader.height < 0)
    reader.status = kKrGDrawingStatusNegativeHeight;
  return reader;
}

int32_t KrGDrawingRenderWithStatus(KrGContext *context, const void *bytes, size_t length, KrGRectangle source,
                                   KrGRectangle destination, KrGPaint *paint) {
  KrGDrawingReader reader = KrGDrawingReadHeader(bytes, length);
  // Returns before the context is touched. Input that ends before its sizes leaves by this way
  // too, with the malformed status.
  if (reader.width == 0 || reader.height == 0) return reader.status;
  KrGContextSave(context);
  // A point is moved by -source, scaled, then moved to the destination. With source x 10 and width
  // 100 and destination x 0 and width 200, x = 60 lands at (60 - 10) * 2 = 100.
  KrGContextTranslateCTM(context, destination.x, destination.y);
  KrGContextScaleCTM(context, destination.width / source.width, destination.height / source.height);
  KrGContextTranslateCTM(context, -source.x, -source.y);
  KrGContextSetShouldAntialias(context, true);
  KrGContextSave(context);
  if (reader.status == kKrGDrawingStatusNone) {
    Player player = {{context, paint, {0, 0}, {0, 0}, {0, 0}, kCurveNone}, reader};
    player.Execute();
  }
  // Reached after a fault as well, so the two saves are always matched and the drawing's
  // attributes do not stay in the caller's context.
  KrGContextRestore(context);
  KrGContextRestore(context);
  return reader.status;
}

void KrGDrawingRender(KrGContext *context, const void *bytes, size_t length, KrGRectangle source,
                      KrGRectangle destination, KrGPaint *paint) {
  KrGDrawingRenderWithStatus(context, bytes, length, source, destination, paint);
}
