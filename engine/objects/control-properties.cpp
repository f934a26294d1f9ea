// The control property table, which every control class's table chains to:
// the four margins and their combined form, the tooltip in two encodings,
// the layer clip rectangle and layer mode, and the five bitmap effects; and
// the object setters a control refines so that its layer mode is worked out
// again after a change that alters how it is composited.
#include <cmath>
#include <iterator>

#include "engine/objects/control.h"
#include "engine/objects/property-table.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/number-format.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/data.h"
#include "foundation/string.h"

// Property access runs through the rows of kControlRows near the end: each row names a small
// function that casts an untyped target and storage and hands them to a typed KrControl member.
// Setters store first and ask for a redraw afterwards, so drawing sees the new value. Changes that
// affect compositing also raise m_layer_attrs_changed, whether or not the control is open. Text
// forms are parsed and formatted apart from the members, which see only numbers, and failures are
// reported through the execution context.
void KrControl::setLeftMarginProp(KrExecContext &, int16_t margin) {
  m_left_margin = margin;
  redrawIfOpenControl();
}

void KrControl::setRightMarginProp(KrExecContext &, int16_t margin) {
  m_right_margin = margin;
  redrawIfOpenControl();
}

void KrControl::setTopMarginProp(KrExecContext &, int16_t margin) {
  m_top_margin = margin;
  redrawIfOpenControl();
}

void KrControl::setBottomMarginProp(KrExecContext &, int16_t margin) {
  m_bottom_margin = margin;
  redrawIfOpenControl();
}

// When four is 0 only margins.left is read, and it goes to all sides; the other three members are
// ignored. When it is nonzero each side takes its own value.
void KrControl::setMarginsProp(KrExecContext &, const KrControlMargins &margins) {
  if (margins.four == 0) {
    m_left_margin = m_top_margin = m_right_margin = m_bottom_margin = margins.left;
  } else {
    m_left_margin = margins.left;
    m_top_margin = margins.top;
    m_right_margin = margins.right;
    m_bottom_margin = margins.bottom;
  }
  redrawIfOpenControl();
}

// Equal sides fold into the single form, so margins set as "5,5,5,5" read back as "5", while
// "4,8,4,8" keeps its four numbers.
void KrControl::getMarginsProp(KrControlMargins &r_margins) const {
  const bool same = m_left_margin == m_top_margin && m_left_margin == m_right_margin &&
                    m_left_margin == m_bottom_margin;
  r_margins = {same ? 0u : 1u, m_left_margin, m_top_margin, m_right_margin, m_bottom_margin};
}

void KrControl::setToolTipProp(KrExecContext &context, __KrString *text) {
  if (text == nullptr) text = kKrEmptyString;
  // The exact comparison lets a change of letter case alone through. A tooltip that is still null
  // is assigned even when the new text is empty, so from then on the member is not null.
  if (m_tooltip != nullptr && KrStringIsEqualTo(m_tooltip, text, kKrStringOptionCompareExact)) return;
  KrValueAssign(m_tooltip, text);
  // enter() hands the tooltip over only when the pointer arrives, so a change made while the
  // pointer is already here has to be passed on at once.
  if (KrMouseControl.getObject() == this) KrTheControlHooks.set_tooltip(m_tooltip);
}

// A null text is encoded as the empty string. When encoding fails the context has been told by the
// time this returns false, so a caller need not report it again.
bool KrPropertyTextToUtf16(KrExecContext &context, __KrString *text, __KrData *&r_data) {
  if (KrStringEncode(text != nullptr ? text : kKrEmptyString, kKrStringEncodingUTF16, false, r_data)) return true;
  return context.dropErrorAndFail();
}

// Data of an odd length holds no whole UTF-16 text.
bool KrPropertyTextFromUtf16(KrExecContext &context, __KrData *data, __KrString *&r_text) {
  // Null counts as empty data, whose length 0 is even, so it decodes to an empty text instead of
  // failing. Three bytes are refused before any decoding is tried.
  if (data == nullptr) data = kKrEmptyData;
  if (KrDataGetLength(data) % 2 == 0 && KrStringDecode(data, kKrStringEncodingUTF16, false, r_text)) return true;
  // A failed decode can leave a runtime error pending. It is cleared first, so that the script
  // error thrown next is the one that stands.
  KrErrorReset();
  context.throwError(kKrExecErrorSetProperty);
  return false;
}

// The result can be ignored because a failed encoding is already recorded in the context.
void KrControl::getUnicodeToolTipProp(KrExecContext &context, __KrData *&r_data) {
  KrPropertyTextToUtf16(context, m_tooltip, r_data);
}

// Text that cannot be decoded leaves the old tooltip in place.
void KrControl::setUnicodeToolTipProp(KrExecContext &context, __KrData *data) {
  KrAutoValue<__KrString> text;
  if (!KrPropertyTextFromUtf16(context, data, text.out())) return;
  if (m_tooltip != nullptr && KrStringIsEqualTo(m_tooltip, text.get(), kKrStringOptionCompareExact)) return;
  KrValueAssign(m_tooltip, text.get());
}

// A null rectangle removes the clip, and removing one that was not there causes no redraw.
void KrControl::setLayerClipRectProp(KrExecContext &, const KrRectangle *rectangle) {
  const bool had = hasLayerClipRect();
  if (rectangle == nullptr) {
    setLayerClipRect(nullptr);
    if (had) redrawIfOpenControl();
    return;
  }
  // Copied before setLayerClipRect replaces it. The old values count only if a clip was in force,
  // which is why the comparison starts with had: a first clip redraws even if its numbers match
  // what the member held.
  const KrRectangle old = m_layer_clip_rect;
  const bool same = had && old.x == rectangle->x && old.y == rectangle->y && old.width == rectangle->width &&
                    old.height == rectangle->height;
  setLayerClipRect(rectangle);
  if (!same) redrawIfOpenControl();
}

// The comparison is with the mode asked for, not the one worked out for drawing. Three bits are
// kept, so only modes 0 to 7 are stored unchanged.
void KrControl::setLayerModeProp(KrExecContext &, uint32_t mode) {
  if (mode == m_layer_mode_hint) return;
  m_layer_mode_hint = uint8_t(mode & 0x7);
  m_layer_attrs_changed = 1;
  redrawIfOpenControl();
}

// The hook fills r_value; when it reports failure, the context's status becomes an error.
void KrControl::getBitmapEffectProp(KrExecContext &context, uint32_t effect, __KrName *key, KrExecValue &r_value) {
  if (!KrTheControlHooks.get_effect_property(context, m_bitmap_effects, effect, key, r_value))
    context.setStatus(kKrExecStatusError);
}

void KrControl::setBitmapEffectProp(KrExecContext &context, uint32_t effect, __KrName *key,
                                    const KrExecValue &value) {
  // The incoming value is const, so the conversion works on a copy. Both steps come before the
  // hook, so a value that cannot be converted never reaches the effects.
  KrExecValue copy;
  __KrValue *payload = nullptr;
  if (!KrExecValueCopy(value, copy) || !context.execValueToValue(copy.type, copy, payload)) {
    context.dropErrorAndFail();
    return;
  }
  // Releases the converted value on every return below, the failing ones included.
  KrAutoValue<__KrValue> held(payload);
  // Taken before the hook runs, because the area a control covers can change with its effects.
  // Once the hook has returned, the former extent could no longer be asked for.
  const KrRectangle old_visible = getVisibleRect();
  bool changed = false;
  if (!KrTheControlHooks.set_effect_property(context, m_bitmap_effects, effect, key, held.get(), changed)) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  // An effect set to what it already was costs neither a new layer mode nor a redraw.
  if (!changed) return;
  // Raised before the test for an open control, so that a closed one also keeps the mark.
  m_layer_attrs_changed = 1;
  if (!isOpen()) return;
  KrCard *card = findCardById(0);
  // The former area is dirtied on the card itself. If a shadow shrinks from 20 pixels to 5, the
  // strip it no longer covers lies outside the new extent and would otherwise keep its old pixels.
  if (card != nullptr) KrTheRedrawHooks.dirty_card_rect(card, old_visible);
  layerRedrawAll();
}

// The object's setter does the storing; this refinement adds only the mark. It is raised even when
// the value did not change, and also after a failure in the object's setter, which costs at most a
// needless recomputation. The four setters that follow work the same way.
void KrControl::setShowBorderProp(KrExecContext &context, bool value) {
  KrObject::setShowBorderProp(context, value);
  m_layer_attrs_changed = 1;
}

void KrControl::setShowFocusBorderProp(KrExecContext &context, bool value) {
  KrObject::setShowFocusBorderProp(context, value);
  m_layer_attrs_changed = 1;
}

void KrControl::setOpaqueProp(KrExecContext &context, bool value) {
  KrObject::setOpaqueProp(context, value);
  m_layer_attrs_changed = 1;
}

void KrControl::setShadowProp(KrExecContext &context, const KrShadowValue &value) {
  KrObject::setShadowProp(context, value);
  m_layer_attrs_changed = 1;
}

void KrControl::setInkProp(KrExecContext &context, uint32_t ink) {
  KrObject::setInkProp(context, ink);
  m_layer_attrs_changed = 1;
}

namespace {

bool FitsInt16(int32_t value) { return value >= -32768 && value <= 32767; }

// A whole 16-bit number sets all four margins; four numbers left, top,
// right and bottom. Values are read at 32 bits so that one beyond 16 bits
// is refused rather than wrapped.
bool ParseMargins(KrExecContext &context, __KrString *text, void *r_storage) {
  KrControlMargins &margins = *static_cast<KrControlMargins *>(r_storage);
  double number;
  if (KrStringToNumber(text, number, false)) {
    // Halves round away from zero, so "7.5" gives 8 and "-7.5" gives -8. The range is tested on
    // the rounded double because converting one outside 16 bits is undefined: "32767.4" passes as
    // 32767, while "32767.5" becomes 32768 and is refused.
    const double rounded = std::round(number);
    if (rounded >= -32768 && rounded <= 32767) {
      const int16_t margin = int16_t(rounded);
      margins = {0, margin, margin, margin, margin};
      return true;
    }
  } else {
    int32_t left, top, right, bottom;
    // Each number is tested before it is narrowed: 40000 cast to 16 bits would turn into -25536. A
    // text that is neither one number nor four ends in the same error.
    if (KrStringToRect32(text, left, top, right, bottom) && FitsInt16(left) && FitsInt16(top) && FitsInt16(right) &&
        FitsInt16(bottom)) {
      margins = {1, int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
      return true;
    }
  }
  context.throwError(kKrExecErrorPropertyNotAMargin);
  return false;
}

// The inverse of ParseMargins: four decides between "8" and "4,8,4,8", and both forms can be
// parsed again.
bool FormatMargins(KrExecContext &context, void *storage, KrExecValue &r_value) {
  const KrControlMargins &margins = *static_cast<const KrControlMargins *>(storage);
  __KrString *text = nullptr;
  const bool made = margins.four == 0 ? KrStringFormat(text, "%d", margins.left)
                                      : KrStringFormat(text, "%d,%d,%d,%d", margins.left, margins.top,
                                                       margins.right, margins.bottom);
  if (!made) {
    return context.dropErrorAndFail();
  }
  KrExecValueSetFromValue(r_value, text);
  return true;
}

// Margins are plain numbers with nothing to release, but the type description still names a
// function for it.
void FreeMargins(KrExecContext &, void *) {}

const KrEnumTypeInfoRow kLayerModeRows[] = {
    {"static", kKrLayerModeStatic, 0},
    {"dynamic", kKrLayerModeDynamic, 0},
    {"scrolling", kKrLayerModeScrolling, 0},
    {"container", kKrLayerModeContainer, 0},
};

KrPropertyTarget &TargetOf(void *target) { return *static_cast<KrPropertyTarget *>(target); }
// The cast is unchecked, so these rows may be used only with a target whose object is a control.
KrControl *ControlOf(void *target) { return static_cast<KrControl *>(TargetOf(target).object); }

enum Margin { kLeft, kRight, kTop, kBottom };

// The left margin is the starting value, so kLeft needs no case of its own. The storage is 32 bits
// wide although the property is a 16-bit one, and the assignment keeps the sign: -3 stays -3.
template <Margin kMargin>
void GetMargin(KrExecContext &, void *target, void *storage) {
  const KrControl *control = ControlOf(target);
  int16_t value = control->getLeftMargin();
  if constexpr (kMargin == kRight) value = control->getRightMargin();
  if constexpr (kMargin == kTop) value = control->getTopMargin();
  if constexpr (kMargin == kBottom) value = control->getBottomMargin();
  *static_cast<int32_t *>(storage) = value;
}

template <Margin kMargin>
void SetMargin(KrExecContext &context, void *target, void *storage) {
  KrControl *control = ControlOf(target);
  // Only values from -32768 to 32767 survive this narrowing unchanged.
  const int16_t value = int16_t(*static_cast<int32_t *>(storage));
  if constexpr (kMargin == kLeft) control->setLeftMarginProp(context, value);
  if constexpr (kMargin == kRight) control->setRightMarginProp(context, value);
  if constexpr (kMargin == kTop) control->setTopMarginProp(context, value);
  if constexpr (kMargin == kBottom) control->setBottomMarginProp(context, value);
}

void GetMargins(KrExecContext &, void *target, void *storage) {
  ControlOf(target)->getMarginsProp(*static_cast<KrControlMargins *>(storage));
}

void SetMargins(KrExecContext &context, void *target, void *storage) {
  ControlOf(target)->setMarginsProp(context, *static_cast<const KrControlMargins *>(storage));
}

// The caller receives a reference of its own, so the string outlives a later change of the
// tooltip.
void GetToolTip(KrExecContext &, void *target, void *storage) {
  *static_cast<__KrString **>(storage) = KrValueRetain(ControlOf(target)->getTooltip());
}

void SetToolTip(KrExecContext &context, void *target, void *storage) {
  ControlOf(target)->setToolTipProp(context, *static_cast<__KrString **>(storage));
}

void GetUnicodeToolTip(KrExecContext &context, void *target, void *storage) {
  ControlOf(target)->getUnicodeToolTipProp(context, *static_cast<__KrData **>(storage));
}

void SetUnicodeToolTip(KrExecContext &context, void *target, void *storage) {
  ControlOf(target)->setUnicodeToolTipProp(context, *static_cast<__KrData **>(storage));
}

void GetLayerClipRect(KrExecContext &, void *target, void *storage) {
  // The storage holds a pointer to a rectangle, which the caller must have aimed at room for one.
  // A clip is copied into that room; with no clip the pointer itself is set to null.
  KrExecRectangle *&slot = *static_cast<KrExecRectangle **>(storage);
  const KrControl *control = ControlOf(target);
  if (control->hasLayerClipRect())
    *slot = control->getLayerClipRect();
  else
    slot = nullptr;
}

// Unlike in the getter, the storage here is the rectangle itself, and null means that the clip is
// to be removed.
void SetLayerClipRect(KrExecContext &context, void *target, void *storage) {
  ControlOf(target)->setLayerClipRectProp(context, static_cast<const KrRectangle *>(storage));
}

// Reports the mode that was asked for, which can differ from the one in effect.
void GetLayerMode(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = ControlOf(target)->getLayerModeHint();
}

// What the redraw code worked out at the last redraw.
void GetEffectiveLayerMode(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = ControlOf(target)->getLayerMode();
}

void SetLayerMode(KrExecContext &context, void *target, void *storage) {
  ControlOf(target)->setLayerModeProp(context, *static_cast<uint32_t *>(storage));
}

// The target's key is passed on as it stands, so one function serves both the keyed and the plain
// row of an effect.
template <uint32_t kEffect>
void GetEffect(KrExecContext &context, void *target, void *storage) {
  ControlOf(target)->getBitmapEffectProp(context, kEffect, TargetOf(target).key, *static_cast<KrExecValue *>(storage));
}

template <uint32_t kEffect>
void SetEffect(KrExecContext &context, void *target, void *storage) {
  ControlOf(target)->setBitmapEffectProp(context, kEffect, TargetOf(target).key,
                                         *static_cast<const KrExecValue *>(storage));
}

constexpr uint32_t kObject = kKrPropertyChunkModeObject;

using KrObjectPropertyRows::Row;

// The keyed and the plain row of a bitmap effect.
template <uint32_t kEffect>
constexpr KrPropertyInfo EffectRow(uint32_t id, bool keyed) {
  return {id, 0, kKrPropertyTypeExecValue, nullptr, GetEffect<kEffect>, SetEffect<kEffect>, 0, uint8_t(keyed),
          kObject};
}

// The layer mode has two rows under one id, told apart by the second member: 0 is the requested
// mode, 1 the effective one, which has a null setter and so is read-only. The effect numbers are
// what the hooks receive and do not follow the order of the rows, since inner shadow is 1 but
// comes last; moving a row is harmless, renumbering it is not.
const KrPropertyInfo kControlRows[] = {
    Row(kKrPropertyLeftmargin, kKrPropertyTypeInt16, GetMargin<kLeft>, SetMargin<kLeft>),
    Row(kKrPropertyRightmargin, kKrPropertyTypeInt16, GetMargin<kRight>, SetMargin<kRight>),
    Row(kKrPropertyTopmargin, kKrPropertyTypeInt16, GetMargin<kTop>, SetMargin<kTop>),
    Row(kKrPropertyBottommargin, kKrPropertyTypeInt16, GetMargin<kBottom>, SetMargin<kBottom>),
    Row(kKrPropertyMargins, kKrPropertyTypeCustom, GetMargins, SetMargins, &kKrMarginsTypeInfo),
    Row(kKrPropertyTooltip, kKrPropertyTypeString, GetToolTip, SetToolTip),
    Row(kKrPropertyUnicodetooltip, kKrPropertyTypeBinaryString, GetUnicodeToolTip, SetUnicodeToolTip),
    Row(kKrPropertyLayercliprect, kKrPropertyTypeOptionalRectangle, GetLayerClipRect, SetLayerClipRect),
    {kKrPropertyLayermode, 0, kKrPropertyTypeEnum, &kKrLayerModeTypeInfo, GetLayerMode, SetLayerMode, 1, 0, kObject},
    {kKrPropertyLayermode, 1, kKrPropertyTypeEnum, &kKrLayerModeTypeInfo, GetEffectiveLayerMode, nullptr, 1, 0,
     kObject},
    EffectRow<0>(kKrPropertyDropshadow, true),
    EffectRow<0>(kKrPropertyDropshadow, false),
    EffectRow<2>(kKrPropertyOuterglow, true),
    EffectRow<2>(kKrPropertyOuterglow, false),
    EffectRow<3>(kKrPropertyInnerglow, true),
    EffectRow<3>(kKrPropertyInnerglow, false),
    EffectRow<4>(kKrPropertyColoroverlay, true),
    EffectRow<4>(kKrPropertyColoroverlay, false),
    EffectRow<1>(kKrPropertyInnershadow, true),
    EffectRow<1>(kKrPropertyInnershadow, false),
};

}  // namespace

// The size tells users of this type how much storage the parser fills, so it must stay that of
// KrControlMargins.
const KrCustomTypeInfo kKrMarginsTypeInfo = {"Interface.Margins", sizeof(KrControlMargins), ParseMargins,
                                             FormatMargins, FreeMargins};
// The count is taken from the array, so a new mode needs only a new row; its value must fit the
// three bits setLayerModeProp keeps.
const KrEnumTypeInfo kKrLayerModeTypeInfo = {"Interface.LayerMode", uint32_t(std::size(kLayerModeRows)),
                                             kLayerModeRows};
// The first member links to the object's table, through which a control also has the properties
// not listed here.
const KrPropertyTable kKrControlPropertyTable = {&kKrObjectPropertyTable, uint32_t(std::size(kControlRows)),
                                                 kControlRows};

// All controls that do not refine this share one constant table; nothing in it belongs to a single
// object.
const KrPropertyTable *KrControl::getPropertyTable() { return &kKrControlPropertyTable; }
