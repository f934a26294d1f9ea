// The paint tools' settings: the brush and pen patterns, the dash list, the
// brush, eraser and spray shapes and the current tool. Patterns and shapes
// name images; the built-in ones are stored shifted past the ids of their
// kind (patterns by 136, shapes by 100) and read back unshifted.
#include "engine/exec/interface-general-commands.h"
#include "engine/exec/interface-properties-colors.h"
#include "engine/exec/interface-properties.h"
#include "engine/objects/image-edit-paint.h"
#include "engine/objects/object-classes.h"
#include "engine/runtime/interface.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/string.h"

namespace {

// A stored pattern of 136 is none; built-in patterns 1 to 164 are stored
// as 137 to 300.
constexpr uint32_t kNoPattern = 136;
constexpr uint32_t kLastBuiltInPattern = 164;
constexpr uint32_t kLastStoredBuiltInPattern = 300;
// Built-in shapes 1 to 36 are stored as 101 to 136.
constexpr uint32_t kShapeBase = 100;
constexpr uint32_t kLastBuiltInShape = 36;
// The dash list holds at most this many lengths.
constexpr uint32_t kMaxDashes = 65535;

void GetPattern(uint32_t stored, uint32_t *&r_value) {
  if (stored == kNoPattern) {
    r_value = nullptr;
    return;
  }
  *r_value = stored > kNoPattern && stored <= kLastStoredBuiltInPattern ? stored - kNoPattern : stored;
}

// The pattern's image comes from the image list for the running object;
// without one the setting stays as it was.
void SetPattern(KrExecContext &context, const uint32_t *value, uint32_t &x_stored, void (*set_image)(KrPattern *),
                uint16_t not_found) {
  if (value == nullptr || *value == 0) {
    x_stored = kNoPattern;
    set_image(nullptr);
    return;
  }
  const uint32_t id = *value <= kLastBuiltInPattern ? *value + kNoPattern : *value;
  KrPattern *image = KrThePatternHooks.alloc_pattern(id, context.getObject());
  if (image == nullptr) {
    context.throwError(not_found);
    return;
  }
  KrPaintedImage.clear();
  set_image(image);
  x_stored = id;
}

void GetShape(uint32_t stored, uint32_t &r_value) {
  r_value = stored > kShapeBase && stored <= kShapeBase + kLastBuiltInShape ? stored - kShapeBase : stored;
}

void SetShape(KrExecContext &context, uint32_t value, uint32_t &x_stored) {
  const uint32_t id = value <= kLastBuiltInShape ? value + kShapeBase : value;
  KrObject *object = context.getObject();
  if (object == nullptr || object->findImageById(id) == nullptr) {
    context.throwError(kKrExecErrorPaintShapeNotFound);
    return;
  }
  x_stored = id;
  KrStack *stack = object->getStack();
  if (stack != nullptr) stack->resetCursor(true);
}

}  // namespace

// The backgrounds of the paint tools are gone: always empty, and setting
// them does nothing.
void KrInterfaceGetFillBack(KrExecContext &, __KrValue *&r_value) { r_value = KrValueRetain(kKrEmptyString); }
void KrInterfaceSetFillBack(KrExecContext &, __KrValue *) {}
void KrInterfaceGetPenBack(KrExecContext &, __KrValue *&r_value) { r_value = KrValueRetain(kKrEmptyString); }
void KrInterfaceSetPenBack(KrExecContext &, __KrValue *) {}

void KrInterfaceGetBrushPattern(KrExecContext &, uint32_t *&r_value) { GetPattern(KrBrushPattern, r_value); }
void KrInterfaceSetBrushPattern(KrExecContext &context, const uint32_t *value) {
  SetPattern(context, value, KrBrushPattern, KrPaintSetBrushPattern, kKrExecErrorBrushPatternNotFound);
}
void KrInterfaceGetPenPattern(KrExecContext &, uint32_t *&r_value) { GetPattern(KrPenPattern, r_value); }
void KrInterfaceSetPenPattern(KrExecContext &context, const uint32_t *value) {
  SetPattern(context, value, KrPenPattern, KrPaintSetPenPattern, kKrExecErrorPenPatternNotFound);
}

void KrInterfaceGetDashes(KrExecContext &context, KrPropertyList<int32_t> &r_values) {
  r_values = {0, nullptr};
  uint32_t count;
  const uint8_t *dashes = KrPaintGetDashes(count);
  if (count == 0) return;
  if (!KrMemoryNewArray(count, r_values.elements)) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  r_values.count = count;
  for (uint32_t index = 0; index < count; ++index) r_values.elements[index] = dashes[index];
}

void KrInterfaceSetDashes(KrExecContext &context, const KrPropertyList<int32_t> &values) {
  bool any_length = false;
  for (uint32_t index = 0; index < values.count; ++index) {
    if (values.elements[index] < 0 || values.elements[index] > 255) {
      context.throwError(kKrExecErrorDashTooLong);
      return;
    }
    any_length = any_length || values.elements[index] != 0;
  }
  const uint32_t count = any_length ? (values.count < kMaxDashes ? values.count : kMaxDashes) : 0;
  uint8_t *dashes = nullptr;
  if (count > 0 && !KrMemoryNewArray(count, dashes)) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  for (uint32_t index = 0; index < count; ++index) dashes[index] = uint8_t(values.elements[index]);
  if (!KrPaintSetDashes(dashes, count)) context.setStatus(kKrExecStatusError);
  KrMemoryDeleteArray(dashes);
}

void KrInterfaceGetBrush(KrExecContext &, uint32_t &r_value) { GetShape(KrBrush, r_value); }
void KrInterfaceSetBrush(KrExecContext &context, uint32_t value) { SetShape(context, value, KrBrush); }
void KrInterfaceGetEraser(KrExecContext &, uint32_t &r_value) { GetShape(KrEraser, r_value); }
void KrInterfaceSetEraser(KrExecContext &context, uint32_t value) { SetShape(context, value, KrEraser); }
void KrInterfaceGetSpray(KrExecContext &, uint32_t &r_value) { GetShape(KrSpray, r_value); }
void KrInterfaceSetSpray(KrExecContext &context, uint32_t value) { SetShape(context, value, KrSpray); }

void KrInterfaceGetTool(KrExecContext &context, __KrString *&r_value) {
  const uint32_t tool = KrCurrentTool < kKrToolCount ? KrCurrentTool : 0;
  if (!KrStringFormat(r_value, "%s tool", KrToolNames[tool])) context.setStatus(kKrExecStatusError);
}

// Choosing takes the name over.
void KrInterfaceSetTool(KrExecContext &context, __KrString *value) {
  KrInterfaceExecChooseTool(context, KrValueRetain(value != nullptr ? value : kKrEmptyString), 0);
}

// A new colour drops the pattern's image, so that painting uses the colour;
// the pattern's number stays.
void KrInterfaceGetBrushColor(KrExecContext &, KrInterfaceNamedColor &r_value) {
  KrInterfaceGetColorSetting(KrBrushColor, KrBrushColorName, r_value);
}
void KrInterfaceSetBrushColor(KrExecContext &, const KrInterfaceNamedColor &value) {
  KrPaintedImage.clear();
  KrPaintSetBrushPattern(nullptr);
  KrInterfaceSetColorSetting(value, KrBrushColor, KrBrushColorName);
}
void KrInterfaceGetPenColor(KrExecContext &, KrInterfaceNamedColor &r_value) {
  KrInterfaceGetColorSetting(KrPenColor, KrPenColorName, r_value);
}
void KrInterfaceSetPenColor(KrExecContext &, const KrInterfaceNamedColor &value) {
  KrPaintedImage.clear();
  KrPaintSetPenPattern(nullptr);
  KrInterfaceSetColorSetting(value, KrPenColor, KrPenColorName);
}
