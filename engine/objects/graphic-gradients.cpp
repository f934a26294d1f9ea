// A graphic's two gradients: read and set by script, kept apart from the
// graphic's own colour and pattern of the same role, stored in the
// attribute-extension block, copied and freed with the graphic, and carried
// along when it is resized or flipped.
#include "engine/objects/graphic-gradients.h"

#include <iterator>

#include "engine/objects/gradient.h"
#include "engine/objects/graphic-editor.h"
#include "engine/objects/graphic.h"
#include "engine/objects/interface-value-types.h"
#include "engine/objects/object-stream.h"
#include "engine/objects/property-table.h"
#include "engine/script/exec-context.h"
#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// Whole, or one key; an empty key asks for the whole array.
bool IsWhole(__KrName *key) { return key == nullptr || KrStringIsEmpty(KrNameGetString(key)); }

// The property table passes its target as void *, so the accessors below rely on it pointing at a
// KrPropertyTarget whose object is a KrGraphic.
KrPropertyTarget &TargetOf(void *target) { return *static_cast<KrPropertyTarget *>(target); }

// The role is a template argument because a table row holds a plain function pointer: each role
// needs a function of its own. Storage points at a __KrValue *, which the getter fills in place
// through a reference.
template <bool kStroke>
void GetGradient(KrExecContext &context, void *target, void *storage) {
  KrGraphic *graphic = static_cast<KrGraphic *>(TargetOf(target).object);
  __KrValue *&value = *static_cast<__KrValue **>(storage);
  if (kStroke)
    graphic->getStrokeGradientProp(context, TargetOf(target).key, value);
  else
    graphic->getFillGradientProp(context, TargetOf(target).key, value);
}

template <bool kStroke>
void SetGradient(KrExecContext &context, void *target, void *storage) {
  KrGraphic *graphic = static_cast<KrGraphic *>(TargetOf(target).object);
  __KrValue *value = *static_cast<__KrValue **>(storage);
  if (kStroke)
    graphic->setStrokeGradientProp(context, TargetOf(target).key, value);
  else
    graphic->setFillGradientProp(context, TargetOf(target).key, value);
}

// Keyed and unkeyed rows share the same accessors. They can, because the accessor passes on the
// target's key and IsWhole later decides between the whole array and a single key.
constexpr KrPropertyInfo Row(uint32_t id, bool stroke, bool keyed) {
  return {id,
          0,
          kKrPropertyTypeAny,
          nullptr,
          stroke ? GetGradient<true> : GetGradient<false>,
          stroke ? SetGradient<true> : SetGradient<false>,
          0,
          uint8_t(keyed ? 1 : 0),
          kKrPropertyChunkModeObject};
}

// Each id appears twice, once for the whole gradient and once by key, differing just in the keyed
// flag.
const KrPropertyInfo kGradientRows[] = {
    Row(kKrPropertyFillgradient, false, false),
    Row(kKrPropertyFillgradient, false, true),
    Row(kKrPropertyStrokegradient, true, false),
    Row(kKrPropertyStrokegradient, true, true),
};

// The colour slot and the part flag of each role.
constexpr uint32_t kFillPart = 2, kStrokePart = 4;

}  // namespace

const KrPropertyTable kKrGraphicGradientPropertyTable = {&kKrControlPropertyTable, uint32_t(std::size(kGradientRows)),
                                                         kGradientRows};

// A null gradient is passed on as it is: the whole array then comes out empty, and so does any
// key. On failure the value is set to null and the error stays in the context.
void KrGraphic::getGradientValue(KrExecContext &context, bool stroke, __KrName *key, __KrValue *&r_value) {
  const KrGradient *gradient = stroke ? m_stroke_gradient : m_fill_gradient;
  if (!IsWhole(key)) {
    if (!KrGradientGetByName(context, gradient, key, r_value)) r_value = nullptr;
    return;
  }
  __KrArray *array;
  r_value = KrGradientGetArray(context, gradient, array) ? array : nullptr;
}

void KrGraphic::getFillGradientProp(KrExecContext &context, __KrName *key, __KrValue *&r_value) {
  getGradientValue(context, false, key, r_value);
}

void KrGraphic::getStrokeGradientProp(KrExecContext &context, __KrName *key, __KrValue *&r_value) {
  getGradientValue(context, true, key, r_value);
}

void KrGraphic::setFillGradientProp(KrExecContext &context, __KrName *key, __KrValue *value) {
  setGradientValue(context, false, key, value);
}

void KrGraphic::setStrokeGradientProp(KrExecContext &context, __KrName *key, __KrValue *value) {
  setGradientValue(context, true, key, value);
}

// A gradient that results hides the graphic's own colour and pattern of its
// role, so that it shows.
void KrGraphic::setGradientValue(KrExecContext &context, bool stroke, __KrName *key, __KrValue *value) {
  // A reference to the member, since the setters may create, replace or remove the gradient in the
  // slot.
  KrGradient *&slot = stroke ? m_stroke_gradient : m_fill_gradient;
  const KrGraphicEditMode mode = stroke ? kKrGraphicEditStrokeGradient : kKrGraphicEditFillGradient;
  // Kept for its address alone. After the set this gradient may already be freed, so it is
  // compared and not read.
  KrGradient *before = slot;
  // Marks the old handle squares while their points can still be read; the second call, after the
  // set, marks where the handles have gone.
  invalidateEditorHandles(mode);
  bool changed = false;
  const bool done = IsWhole(key) ? KrGradientSetArray(context, slot, m_rectangle, value, changed)
                                 : KrGradientSetByName(context, slot, key, m_rectangle, value, changed);
  // Must come before the second invalidateEditorHandles, which would otherwise read the points of
  // the departed gradient through the editor. Once forgotten, the handle bounds are empty and
  // nothing is marked.
  if (slot != before) releaseGradientFromEditor(before);
  invalidateEditorHandles(mode);
  if (!done) return;
  // Stroke pairs with the fore colour and pattern, fill with the back ones. The value setters are
  // called here because setForeColorProp and its siblings start with freeGradient and would
  // destroy the gradient just set.
  if (slot != nullptr) {
    const uint32_t index = stroke ? kKrColorFore : kKrColorBack;
    const KrInterfaceNamedColor unset = {kKrEmptyString, {0, 0, 0}};
    (void)setColorValue(context, index, unset);
    (void)setPatternValue(index, 0);
  }
  if (changed && isOpen()) layerRedrawAll();
}

// The order matters: the handles are marked while the gradient still exists, the editor lets go of
// it, and then it is destroyed. Clearing the slot lets this be called again without harm.
void KrGraphic::freeGradient(bool stroke) {
  KrGradient *&slot = stroke ? m_stroke_gradient : m_fill_gradient;
  if (slot == nullptr) return;
  invalidateEditorHandles(stroke ? kKrGraphicEditStrokeGradient : kKrGraphicEditFillGradient);
  releaseGradientFromEditor(slot);
  KrGradientDestroy(slot);
  slot = nullptr;
}

// The other half of the rule in setGradientValue: giving a role a colour or pattern removes that
// role's gradient, here and in the three setters below.
void KrGraphic::setForeColorProp(KrExecContext &context, const KrInterfaceNamedColor &color) {
  freeGradient(true);
  KrControl::setForeColorProp(context, color);
}

void KrGraphic::setBackColorProp(KrExecContext &context, const KrInterfaceNamedColor &color) {
  freeGradient(false);
  KrControl::setBackColorProp(context, color);
}

void KrGraphic::setForePatternProp(KrExecContext &context, uint32_t id) {
  freeGradient(true);
  KrControl::setForePatternProp(context, id);
}

void KrGraphic::setBackPatternProp(KrExecContext &context, uint32_t id) {
  freeGradient(false);
  KrControl::setBackPatternProp(context, id);
}

// Both slots are emptied first, so a role without a gradient in the source ends up without one
// here. The source must be another graphic, as its gradients are read after ours are freed. If the
// fill copy fails, the stroke is not tried.
bool KrGraphic::copyGradients(const KrGraphic &other) {
  freeGradient(false);
  freeGradient(true);
  return (other.m_fill_gradient == nullptr || KrGradientCopy(other.m_fill_gradient, m_fill_gradient)) &&
         (other.m_stroke_gradient == nullptr || KrGradientCopy(other.m_stroke_gradient, m_stroke_gradient));
}

void KrGraphic::scaleGradient(KrGradient *gradient, KrRectangle old_rectangle, KrRectangle new_rectangle) {
  if (gradient == nullptr) return;
  // An unchanged size means a plain move: from (10, 10) to (30, 15) shifts the points by 20 and 5,
  // with no scaling and so no rounding.
  if (new_rectangle.width == old_rectangle.width && new_rectangle.height == old_rectangle.height) {
    KrGradientMove(gradient, new_rectangle.x - old_rectangle.x, new_rectangle.y - old_rectangle.y);
    return;
  }
  KrGradientScale(gradient, getPointsRect(old_rectangle), getPointsRect(new_rectangle));
}

void KrGraphic::flipGradients(bool horizontally) {
  for (KrGradient *gradient : {m_fill_gradient, m_stroke_gradient}) {
    if (gradient == nullptr) continue;
    if (horizontally)
      KrGradientFlipHorizontally(gradient);
    else
      KrGradientFlipVertically(gradient);
  }
}

// Adds to what the caller has gathered: with both gradients the flags gain 2 and 4. The tests here
// must match those in saveGradientParts, or the announced flags and length would not fit the bytes
// written.
void KrGraphic::addGradientParts(uint32_t &x_flags, uint32_t &x_length) const {
  if (m_fill_gradient != nullptr) {
    x_flags |= kFillPart;
    x_length += KrGradientGetStoredSize(m_fill_gradient);
  }
  if (m_stroke_gradient != nullptr) {
    x_flags |= kStrokePart;
    x_length += KrGradientGetStoredSize(m_stroke_gradient);
  }
}

// Fill goes before stroke with no marker between them, so a reader depends on the flags and on
// this order.
KrIOStatus KrGraphic::saveGradientParts(KrObjectOutputStream &stream) const {
  if (m_fill_gradient != nullptr) KR_TRY(KrGradientWrite(m_fill_gradient, stream));
  if (m_stroke_gradient != nullptr) KR_TRY(KrGradientWrite(m_stroke_gradient, stream));
  return kKrIOStatusSuccess;
}

// Each gradient named by the flags is made with the defaults for the current
// rectangle, then read over.
KrIOStatus KrGraphic::loadGradientParts(KrObjectInputStream &stream, uint32_t flags) {
  // False comes first, so fill is read before stroke, as saved. With flags 4 the fill is skipped
  // and the stroke is read straight away.
  for (const bool stroke : {false, true}) {
    if ((flags & (stroke ? kStrokePart : kFillPart)) == 0) continue;
    KrGradient *gradient;
    if (!KrGradientCreate(m_rectangle, gradient)) return kKrIOStatusError;
    const KrIOStatus status = KrGradientRead(gradient, stream);
    // A partly read gradient is destroyed here and does not reach the slot, which keeps what it
    // had. A fill loaded before a failing stroke stays in place.
    if (status != kKrIOStatusSuccess) {
      KrGradientDestroy(gradient);
      return status;
    }
    // The old gradient is freed once its replacement has been read in full, and through
    // freeGradient so that an open editor lets go of it.
    freeGradient(stroke);
    (stroke ? m_stroke_gradient : m_fill_gradient) = gradient;
  }
  return kKrIOStatusSuccess;
}
