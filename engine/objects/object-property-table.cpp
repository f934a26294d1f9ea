// The object property table, which every class's table ends at: one row per
// property and form, in the order the object declares them, each row's
// getter and setter forwarding to the object with the row's storage.
// Setters of properties that classes refine call the object's virtual
// property setters.
#include <type_traits>

#include "engine/objects/interface-value-types.h"
#include "engine/objects/object.h"
#include "engine/objects/property-table.h"
#include "engine/script/exec-context.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// The accessors get their target as an untyped pointer that has to be a KrPropertyTarget, which
// carries the object, the card part and the array key. The cast is unchecked, so handing over a
// bare KrObject pointer would compile and be misread.
KrPropertyTarget &TargetOf(void *target) { return *static_cast<KrPropertyTarget *>(target); }
KrObject *ObjectOf(void *target) { return TargetOf(target).object; }

// A setter of the object taking the row's storage by value or reference.
template <typename T>
struct SetterArgument;
// Matches a member setter that returns void and takes the context and one value, and yields that
// value's type without const or reference. The primary template has no body, so a setter of
// another shape fails to compile in Set instead of reading the storage wrongly.
template <typename T>
struct SetterArgument<void (KrObject::*)(KrExecContext &, T)> {
  using type = std::remove_cvref_t<T>;
};

// Reads the storage as the setter's own argument type, so a row's kind must store just that:
// setTextStyleProp takes a uint16_t, the two bytes its custom type writes. The storage is not
// tested for null, so optional rows, where null stands for empty, need setters of their own. The
// call through a member pointer still dispatches to a class's override.
template <auto kSetter>
void Set(KrExecContext &context, void *target, void *storage) {
  using T = typename SetterArgument<decltype(kSetter)>::type;
  (ObjectOf(target)->*kSetter)(context, *static_cast<T *>(storage));
}

// A setter of the object that also takes the card part.
template <typename T>
struct PartSetterArgument;
// Tells the part setters from the plain ones by the extra uint32_t between context and value;
// setVisibleProp and setEnabledProp are of this shape.
template <typename T>
struct PartSetterArgument<void (KrObject::*)(KrExecContext &, uint32_t, T)> {
  using type = std::remove_cvref_t<T>;
};

// The part comes from the target, not from the storage, so the setter knows which card the change
// is asked for. Used for showing, hiding, enabling and disabling.
template <auto kSetter>
void SetOnPart(KrExecContext &context, void *target, void *storage) {
  using T = typename PartSetterArgument<decltype(kSetter)>::type;
  (ObjectOf(target)->*kSetter)(context, TargetOf(target).part, *static_cast<T *>(storage));
}

void GetId(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = ObjectOf(target)->getId();
}

// The text of a name or id form; the long forms name the object as seen
// from the card of the part.
template <uint32_t kForm>
void GetNameForm(KrExecContext &context, void *target, void *storage) {
  // The forms that do not name the card get part 0, so their text cannot depend on the card the
  // object was reached through.
  const uint32_t part = kForm == kKrNameFormLongName || kForm == kKrNameFormLongId ? TargetOf(target).part : 0;
  if (!ObjectOf(target)->formatName(kForm, part, *static_cast<__KrString **>(storage))) context.dropErrorAndFail();
}

// The owner's name in a form; nothing once the owner is gone.
template <uint32_t kForm>
void GetOwner(KrExecContext &context, void *target, void *storage) {
  // Cleared first because an object without an owner writes nothing more and raises no error, so
  // this null is what the caller gets.
  __KrString *&r_text = *static_cast<__KrString **>(storage);
  r_text = nullptr;
  KrObject *owner = ObjectOf(target)->getParent();
  const uint32_t part = kForm == kKrNameFormLongName ? TargetOf(target).part : 0;
  if (owner != nullptr && !owner->formatName(kForm, part, r_text)) context.dropErrorAndFail();
}

void GetAltId(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = ObjectOf(target)->getAltId();
}

// The row carries 32 bits and the object takes 16, so just the low half arrives: 65537 sets 1.
void SetAltId(KrExecContext &, void *target, void *storage) {
  ObjectOf(target)->setAltId(uint16_t(*static_cast<uint32_t *>(storage)));
}

void GetLayer(KrExecContext &context, void *target, void *storage) {
  ObjectOf(target)->getLayer(context, TargetOf(target).part, *static_cast<uint32_t *>(storage));
}

// The number comes from the layer type's parse, so "top" reaches setLayer as 32767 and "bottom" as
// 1; finding the place on the card is left to it.
void SetLayer(KrExecContext &context, void *target, void *storage) {
  ObjectOf(target)->setLayer(context, TargetOf(target).part, *static_cast<uint32_t *>(storage));
}

void GetNumber(KrExecContext &, void *target, void *storage) {
  ObjectOf(target)->getNumber(TargetOf(target).part, *static_cast<uint32_t *>(storage));
}

// The text attributes: the own ones (optional rows: no value without one)
// and the effective ones, through the owners.
void GetTextFont(KrExecContext &, void *target, void *storage) {
  KrObject *object = ObjectOf(target);
  // The attributes are read only when the flag says the object has a font of its own. The retain
  // gives the storage a reference of its own, apart from the one the name holds.
  const bool own = (object->getFontFlags() & kKrObjectFontOwnFont) != 0;
  *static_cast<__KrString **>(storage) =
      own ? KrValueRetain(KrNameGetString(object->getFontAttributes()->name)) : nullptr;
}

void GetEffectiveTextFont(KrExecContext &, void *target, void *storage) {
  // The call fills name, size and style together, so all three are needed though one is used. The
  // name is taken without looking at the returned flags, which relies on the call giving a font
  // even when no object up the owners has set one.
  __KrName *name;
  uint16_t size, style;
  ObjectOf(target)->getFontAttributes(name, size, style);
  *static_cast<__KrString **>(storage) = KrValueRetain(KrNameGetString(name));
}

void GetTextSize(KrExecContext &, void *target, void *storage) {
  KrObject *object = ObjectOf(target);
  // An optional row's storage holds a pointer to the number. With a value, the number is written
  // through it, an own size of 14 giving *slot = 14; without one the pointer itself is nulled,
  // which reads as empty. The slot must point at room for a number before the call.
  uint32_t *&slot = *static_cast<uint32_t **>(storage);
  if ((object->getFontFlags() & kKrObjectFontOwnSize) != 0)
    *slot = object->getFontAttributes()->size;
  else
    slot = nullptr;
}

void GetEffectiveTextSize(KrExecContext &, void *target, void *storage) {
  __KrName *name;
  uint16_t size, style;
  ObjectOf(target)->getFontAttributes(name, size, style);
  *static_cast<uint32_t *>(storage) = size;
}

// For the setter of an optional row, unlike its getter, the storage is the number itself, or null
// for empty. Empty becomes 0, which makes setTextSizeProp remove the own size and, as with any
// size it takes, clear the own text height.
void SetTextSize(KrExecContext &context, void *target, void *storage) {
  ObjectOf(target)->setTextSizeProp(context, storage != nullptr ? *static_cast<uint32_t *>(storage) : 0);
}

// Null and the empty string both remove the own font. setTextFontProp drops the text from the
// first comma on, so "serif,ja" stores the name "serif".
void SetTextFont(KrExecContext &context, void *target, void *storage) {
  ObjectOf(target)->setTextFontProp(context, *static_cast<__KrString **>(storage));
}

// No own style reads as 0, which the text style type formats as the empty string, so the row can
// do without an optional kind.
void GetTextStyle(KrExecContext &, void *target, void *storage) {
  KrObject *object = ObjectOf(target);
  const bool own = (object->getFontFlags() & kKrObjectFontOwnStyle) != 0;
  *static_cast<uint16_t *>(storage) = own ? object->getFontAttributes()->style : 0;
}

// The nearest own style up the owners, else plain.
void GetEffectiveTextStyle(KrExecContext &, void *target, void *storage) {
  __KrName *name;
  uint16_t size, style;
  // The returned flags say which attributes were found on the way up. Without the style bit the
  // style word is not used and plain stands in, so an object with no style above it reads as plain
  // and not as the 0 that formats as empty.
  const uint8_t found = ObjectOf(target)->getFontAttributes(name, size, style);
  *static_cast<uint16_t *>(storage) = (found & kKrObjectFontOwnStyle) != 0 ? style : uint16_t(kKrTextStylePlain);
}

// The key names one keyword of the style. A key that is no keyword reads as false, since
// getTextStyleAttribute clears the result before it looks the key up.
void GetTextStyleKeyed(KrExecContext &context, void *target, void *storage) {
  ObjectOf(target)->getTextStyleAttribute(context, TargetOf(target).key, *static_cast<bool *>(storage));
}

// Changes one keyword and leaves the rest: the object takes its own style, or plain, switches the
// keyword and sets the whole word through setTextStyleProp. An inherited style is not copied in
// first.
void SetTextStyleKeyed(KrExecContext &context, void *target, void *storage) {
  ObjectOf(target)->setTextStyleAttribute(context, TargetOf(target).key, *static_cast<bool *>(storage));
}

void GetTextHeight(KrExecContext &, void *target, void *storage) {
  uint32_t *&slot = *static_cast<uint32_t **>(storage);
  // 0 is the height of an object that has set none, so it reads as empty and a height set to 0
  // cannot be told from it.
  const uint16_t height = ObjectOf(target)->getOwnTextHeight();
  if (height != 0)
    *slot = height;
  else
    slot = nullptr;
}

void GetEffectiveTextHeight(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = ObjectOf(target)->getTextHeight();
}

// Empty sets 0, which GetTextHeight then reads back as empty. setTextHeightProp keeps 16 bits, the
// width of the row's kind.
void SetTextHeight(KrExecContext &context, void *target, void *storage) {
  ObjectOf(target)->setTextHeightProp(context, storage != nullptr ? *static_cast<uint32_t *>(storage) : 0);
}

// The alignment always has a value; the optional row lets the empty text
// set left.
void GetTextAlign(KrExecContext &, void *target, void *storage) {
  **static_cast<uint32_t **>(storage) = ObjectOf(target)->getFlags() & kKrObjectFlagTextAlign;
}

void GetEffectiveTextAlign(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = ObjectOf(target)->getFlags() & kKrObjectFlagTextAlign;
}

// Empty gives 0, the value of "left". setTextAlignProp masks the value with the alignment bits, so
// the object's other flags are not touched.
void SetTextAlign(KrExecContext &context, void *target, void *storage) {
  ObjectOf(target)->setTextAlignProp(context, storage != nullptr ? *static_cast<uint32_t *>(storage) : 0);
}

// Writes the values of kEncodingRows, 1 for "unicode" and 0 for "native". The encoding follows
// from the font the object wants, and its row has no setter.
void GetEncoding(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = ObjectOf(target)->wantsUnicodeFont() ? 1 : 0;
}

void GetTheme(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = ObjectOf(target)->getTheme();
}

// Goes up from the object to the first theme that is not 0, and gives 1 when there is none: a card
// with theme 0 in a stack with theme 2 reads as 2.
void GetEffectiveTheme(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = ObjectOf(target)->getEffectiveTheme();
}

void GetThemeClass(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = ObjectOf(target)->getThemeClass();
}

// The effective class is the control type that getThemeInfo hands to the theme, so a script sees
// what the object is drawn as. Unlike for the effective theme, no owners are walked here.
void GetEffectiveThemeClass(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = ObjectOf(target)->getThemeControlType();
}

// A failed compilation is an error; a script that was never compiled is
// uncompiled.
void GetScriptStatus(KrExecContext &, void *target, void *storage) {
  KrObject *object = ObjectOf(target);
  uint32_t status = 0;
  // The failure is tested first, because a script that failed may have no compiled form either and
  // would otherwise read as uncompiled. No script, or an empty one, leaves 0, "compiled", since
  // there is nothing to compile. The numbers are those of kScriptStatusRows.
  if ((object->getHandlerBits() & kKrObjectScriptFailed) != 0)
    status = 3;
  else if (object->getCompiledScript() == nullptr && object->getScript() != nullptr &&
           KrStringGetLength(object->getScript()) != 0)
    status = 1;
  *static_cast<uint32_t *>(storage) = status;
}

// This accessor and those after it, down to GetBehaviorUses, unpack the target and the storage and
// leave the value and its errors to the object.
void GetScript(KrExecContext &context, void *target, void *storage) {
  ObjectOf(target)->getScriptProperty(context, *static_cast<__KrString **>(storage));
}

void SetScript(KrExecContext &context, void *target, void *storage) {
  ObjectOf(target)->setScriptProperty(context, *static_cast<__KrString **>(storage));
}

void GetBehavior(KrExecContext &context, void *target, void *storage) {
  ObjectOf(target)->getBehaviorProperty(context, *static_cast<__KrString **>(storage));
}

void SetBehavior(KrExecContext &context, void *target, void *storage) {
  ObjectOf(target)->setBehaviorProperty(context, *static_cast<__KrString **>(storage));
}

void GetHandlers(KrExecContext &context, void *target, void *storage) {
  ObjectOf(target)->listHandlers(context, *static_cast<__KrProperList **>(storage));
}

void GetEffectiveHandlers(KrExecContext &context, void *target, void *storage) {
  ObjectOf(target)->listMessagePathHandlers(context, *static_cast<__KrProperList **>(storage));
}

// Serves the keyed row and the row without a key alike. The key is passed on as the target holds
// it, so listVariables has to cope with both.
void GetVariables(KrExecContext &context, void *target, void *storage) {
  ObjectOf(target)->listVariables(context, TargetOf(target).key, *static_cast<__KrString **>(storage));
}

void GetScriptDescription(KrExecContext &context, void *target, void *storage) {
  ObjectOf(target)->describeScript(context, *static_cast<__KrValue **>(storage));
}

void GetEffectiveScriptDescription(KrExecContext &context, void *target, void *storage) {
  ObjectOf(target)->describeMessagePathScripts(context, *static_cast<__KrValue **>(storage));
}

void GetBehaviorUses(KrExecContext &context, void *target, void *storage) {
  ObjectOf(target)->listBehaviorUses(context, *static_cast<__KrArray **>(storage));
}

// penback and fillback read empty and take anything.
void GetNothing(KrExecContext &, void *, void *storage) { *static_cast<__KrValue **>(storage) = nullptr; }
// A setter that does nothing lets a script assign these properties without an error and without an
// effect on the object.
void SetNothing(KrExecContext &, void *, void *) {}

// For a property that is one bit of the object's flags. Opaque and filled share a mask and a
// setter, so setting either changes what both read.
template <uint32_t kMask>
void GetFlag(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = ObjectOf(target)->getFlag(kMask);
}

// The option bit says hide and the property says show, so the test is reversed: with the bit clear
// the property reads true.
void GetShowFocusBorder(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = (ObjectOf(target)->getOptionFlags() & kKrObjectOptionHideFocusBorder) == 0;
}

void GetBorderWidth(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = ObjectOf(target)->getBorderWidth();
}

// Whatever form set it, the shadow reads as its flag.
void GetShadow(KrExecContext &, void *target, void *storage) {
  *static_cast<KrShadowValue *>(storage) = {1, int16_t(ObjectOf(target)->getFlag(kKrObjectFlagShadow))};
}

void GetShadowOffset(KrExecContext &, void *target, void *storage) {
  *static_cast<int32_t *>(storage) = ObjectOf(target)->getShadowOffset();
}

// One template serves visible and hidden, so the two stay opposites: a shown object gives true ==
// true for visible, and true == false, hence false, for hidden.
template <bool kVisible, bool kEffective>
void GetVisible(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = ObjectOf(target)->isVisible(kEffective) == kVisible;
}

// Comparing with != turns the disabled flag into either property: for a disabled object, enabled
// is true != true, so false, and disabled is true != false, so true.
template <bool kEnabled>
void GetEnabled(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = ObjectOf(target)->getFlag(kKrObjectFlagDisabled) != kEnabled;
}

void GetSelected(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = ObjectOf(target)->getExtraFlag(kKrObjectStateSelected);
}

void GetProperties(KrExecContext &context, void *target, void *storage) {
  *static_cast<__KrArray **>(storage) = nullptr;
  // The storage was nulled first, so a call that makes no array leaves null and not whatever the
  // caller had there. The false asks for the plain form.
  ObjectOf(target)->getPropertiesArray(context, TargetOf(target).part, false, *static_cast<__KrArray **>(storage));
}

void GetEffectiveProperties(KrExecContext &context, void *target, void *storage) {
  *static_cast<__KrArray **>(storage) = nullptr;
  ObjectOf(target)->getPropertiesArray(context, TargetOf(target).part, true, *static_cast<__KrArray **>(storage));
}

void SetProperties(KrExecContext &context, void *target, void *storage) {
  ObjectOf(target)->setPropertiesArray(context, TargetOf(target).part, *static_cast<__KrArray **>(storage));
}

void GetInk(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = ObjectOf(target)->getInk();
}

// The argument of isSelectable runs against the kEffective of other getters: true is passed for
// the plain form and false for the effective one. The result is negated because the property says
// cannot.
void GetCantSelect(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = !ObjectOf(target)->isSelectable(true);
}

void GetEffectiveCantSelect(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = !ObjectOf(target)->isSelectable(false);
}

// The field holds the opacity.
void GetBlendLevel(KrExecContext &, void *target, void *storage) {
  // The property is what is left to 100: an opacity of 30 reads as 70 and 100 as 0. Above 100 it
  // reads as 0 as well; without that test the unsigned subtraction would wrap round to a huge
  // number.
  const uint8_t opacity = ObjectOf(target)->getBlendLevel();
  *static_cast<uint32_t *>(storage) = opacity <= 100 ? 100u - opacity : 0u;
}

// The geometry properties: parts of the plain or the effective rectangle,
// each in its row's storage (int16 rows an int32_t, uint16 rows a
// uint32_t, point rows a point).
enum Field { kLoc, kRect, kWidth, kHeight, kLeft, kRight, kTop, kBottom, kTopLeft, kTopRight, kBotLeft, kBotRight };

template <Field kField, bool kEffective>
void GetGeometry(KrExecContext &, void *target, void *storage) {
  const KrRectangle r = ObjectOf(target)->getEffectiveRect(kEffective);
  // Right and bottom are x + width and y + height, one past the last pixel: x 10 and width 100
  // give 110. The sums are made in a wider type and then narrowed to the 16 bits of a coordinate.
  const int16_t right = int16_t(r.x + r.width);
  const int16_t bottom = int16_t(r.y + r.height);
  // The centre halves with integer division, so a width of 101 at x 10 gives 10 + 50 = 60.
  // SetPlace halves alike, which makes reading and then setting it a round trip.
  if constexpr (kField == kLoc) *static_cast<KrExecPoint *>(storage) = {int16_t(r.x + r.width / 2),
                                                                         int16_t(r.y + r.height / 2)};
  if constexpr (kField == kRect) *static_cast<KrExecRectangle *>(storage) = r;
  if constexpr (kField == kWidth) *static_cast<uint32_t *>(storage) = r.width;
  if constexpr (kField == kHeight) *static_cast<uint32_t *>(storage) = r.height;
  if constexpr (kField == kLeft) *static_cast<int32_t *>(storage) = r.x;
  if constexpr (kField == kRight) *static_cast<int32_t *>(storage) = right;
  if constexpr (kField == kTop) *static_cast<int32_t *>(storage) = r.y;
  if constexpr (kField == kBottom) *static_cast<int32_t *>(storage) = bottom;
  if constexpr (kField == kTopLeft) *static_cast<KrExecPoint *>(storage) = {r.x, r.y};
  if constexpr (kField == kTopRight) *static_cast<KrExecPoint *>(storage) = {right, r.y};
  if constexpr (kField == kBotLeft) *static_cast<KrExecPoint *>(storage) = {r.x, bottom};
  if constexpr (kField == kBotRight) *static_cast<KrExecPoint *>(storage) = {right, bottom};
}

// Moving by an edge, a corner or the centre keeps the size.
template <Field kField, bool kEffective>
void SetPlace(KrExecContext &context, void *target, void *storage) {
  KrObject *object = ObjectOf(target);
  KrRectangle r = object->getEffectiveRect(kEffective);
  // Lambdas, so that the storage is read only in a branch that knows its type: an edge row holds
  // an int32_t, a corner or centre row a point.
  const auto value = [storage] { return *static_cast<int32_t *>(storage); };
  const auto point = [storage] { return *static_cast<KrExecPoint *>(storage); };
  if constexpr (kField == kLoc) {
    // Setting 60 with a width of 101 gives 60 - 50 = 10, the x that GetGeometry reads back as 60.
    r.x = int16_t(point().x - r.width / 2);
    r.y = int16_t(point().y - r.height / 2);
  }
  if constexpr (kField == kLeft) r.x = int16_t(value());
  // A far edge is turned into an origin by taking off the size: right 20 with width 100 puts x at
  // -80, so the coordinate may go negative.
  if constexpr (kField == kRight) r.x = int16_t(value() - r.width);
  if constexpr (kField == kTop) r.y = int16_t(value());
  if constexpr (kField == kBottom) r.y = int16_t(value() - r.height);
  // The corners are taken apart by axis: the two left ones set x directly, the two right ones less
  // the width, and top and bottom do the same with y and the height. Each corner thus passes
  // exactly one x line and one y line.
  if constexpr (kField == kTopLeft || kField == kBotLeft) r.x = point().x;
  if constexpr (kField == kTopRight || kField == kBotRight) r.x = int16_t(point().x - r.width);
  if constexpr (kField == kTopLeft || kField == kTopRight) r.y = point().y;
  if constexpr (kField == kBotLeft || kField == kBotRight) r.y = int16_t(point().y - r.height);
  object->setRectFromProperty(context, kEffective, r);
}

// The colour, pixel and pattern rows of the eight slots, each calling its
// slot's virtual setter.
using ColorSetter = void (KrObject::*)(KrExecContext &, const KrInterfaceNamedColor &);
using SlotSetter = void (KrObject::*)(KrExecContext &, uint32_t);
// The order must be that of the kKrColor numbers, which index this array and the two below; two
// entries swapped would still compile and set the wrong slot.
constexpr ColorSetter kColorSetters[] = {
    &KrObject::setForeColorProp,   &KrObject::setBackColorProp,   &KrObject::setHiliteColorProp,
    &KrObject::setBorderColorProp, &KrObject::setTopColorProp,    &KrObject::setBottomColorProp,
    &KrObject::setShadowColorProp, &KrObject::setFocusColorProp,
};
constexpr SlotSetter kPixelSetters[] = {
    &KrObject::setForePixelProp,   &KrObject::setBackPixelProp,   &KrObject::setHilitePixelProp,
    &KrObject::setBorderPixelProp, &KrObject::setTopPixelProp,    &KrObject::setBottomPixelProp,
    &KrObject::setShadowPixelProp, &KrObject::setFocusPixelProp,
};
constexpr SlotSetter kPatternSetters[] = {
    &KrObject::setForePatternProp,   &KrObject::setBackPatternProp,   &KrObject::setHilitePatternProp,
    &KrObject::setBorderPatternProp, &KrObject::setTopPatternProp,    &KrObject::setBottomPatternProp,
    &KrObject::setShadowPatternProp, &KrObject::setFocusPatternProp,
};

template <uint32_t kIndex, bool kEffective>
void GetColor(KrExecContext &context, void *target, void *storage) {
  (void)ObjectOf(target)->getColorValue(context, kIndex, kEffective, *static_cast<KrInterfaceNamedColor *>(storage),
                                        false);
}

template <uint32_t kIndex>
void SetColor(KrExecContext &context, void *target, void *storage) {
  (ObjectOf(target)->*kColorSetters[kIndex])(context, *static_cast<const KrInterfaceNamedColor *>(storage));
}

template <uint32_t kIndex>
void GetPixel(KrExecContext &context, void *target, void *storage) {
  uint32_t *&slot = *static_cast<uint32_t **>(storage);
  if (!ObjectOf(target)->getPixelValue(context, kIndex, false, *slot)) slot = nullptr;
}

template <uint32_t kIndex>
void GetEffectivePixel(KrExecContext &context, void *target, void *storage) {
  uint32_t &pixel = *static_cast<uint32_t *>(storage);
  // Set beforehand because the result is ignored: this row has no way to read as empty, so a call
  // that finds no pixel and writes nothing leaves 0.
  pixel = 0;
  (void)ObjectOf(target)->getPixelValue(context, kIndex, true, pixel);
}

// An empty pixel changes nothing.
template <uint32_t kIndex>
void SetPixel(KrExecContext &context, void *target, void *storage) {
  if (storage != nullptr) (ObjectOf(target)->*kPixelSetters[kIndex])(context, *static_cast<uint32_t *>(storage));
}

template <uint32_t kIndex, bool kEffective>
void GetPattern(KrExecContext &context, void *target, void *storage) {
  uint32_t *&slot = *static_cast<uint32_t **>(storage);
  // Both forms of a pattern are optional, so even the effective one can read as empty, where the
  // effective pixel gives a number.
  if (!ObjectOf(target)->getPatternValue(context, kIndex, kEffective, *slot)) slot = nullptr;
}

// The empty pattern, like 0, removes it.
template <uint32_t kIndex>
void SetPattern(KrExecContext &context, void *target, void *storage) {
  (ObjectOf(target)->*kPatternSetters[kIndex])(context, storage != nullptr ? *static_cast<uint32_t *>(storage) : 0);
}

// The pen and brush patterns set the fore and back patterns and read as
// nothing.
void GetNoPattern(KrExecContext &, void *, void *storage) { *static_cast<uint32_t **>(storage) = nullptr; }

template <bool kEffective>
void GetColors(KrExecContext &context, void *target, void *storage) {
  __KrString *&text = *static_cast<__KrString **>(storage);
  // Nulled first, since the result is ignored and a call that made no text would otherwise leave
  // the caller's old pointer in the storage.
  text = nullptr;
  (void)ObjectOf(target)->getColorsText(context, kEffective, text);
}

void SetColors(KrExecContext &context, void *target, void *storage) {
  (void)ObjectOf(target)->setColorsText(context, *static_cast<__KrString **>(storage));
}

template <bool kEffective>
void GetPatterns(KrExecContext &context, void *target, void *storage) {
  __KrString *&text = *static_cast<__KrString **>(storage);
  text = nullptr;
  (void)ObjectOf(target)->getPatternsText(context, kEffective, text);
}

void SetPatterns(KrExecContext &context, void *target, void *storage) {
  (void)ObjectOf(target)->setPatternsText(context, *static_cast<__KrString **>(storage));
}

constexpr uint32_t kObject = kKrPropertyChunkModeObject;

// The forms of a row: one row for both the plain and the effective form,
// one form alone, or the form with an array key.
constexpr KrPropertyInfo Both(uint32_t id, KrPropertyValueKind kind, KrPropertyGetter getter, KrPropertySetter setter,
                              const void *type_info = nullptr) {
  // The 0 after the id is the plain form. Of the two zeros after the setter, the first says there
  // is no separate effective row and the second that the row takes no key; PlaceRow sets the first
  // to 1 and Keyed the second.
  return {id, 0, kind, type_info, getter, setter, 0, 0, kObject};
}
using KrObjectPropertyRows::Plain;
using KrObjectPropertyRows::Effective;
constexpr KrPropertyInfo Keyed(uint32_t id, KrPropertyValueKind kind, KrPropertyGetter getter, KrPropertySetter setter,
                               const void *type_info = nullptr) {
  // A keyed row can stand beside unkeyed ones of the same id, as for the text style, so the 1 is
  // what tells them apart.
  return {id, 0, kind, type_info, getter, setter, 0, 1, kObject};
}

constexpr KrPropertySetter kSetBorderWidth = Set<&KrObject::setBorderWidthProp>;

// One form of a property placing the object by an edge, a corner or its
// centre.
template <Field kField, bool kEffective>
constexpr KrPropertyInfo PlaceRow(uint32_t id, KrPropertyValueKind kind) {
  // Getter and setter are made with the same field and form, so a row cannot read one rectangle
  // and move another. The kind has to fit the field: a point for the centre and the corners, an
  // int16 for the edges.
  return {id, uint8_t(kEffective), kind, nullptr, GetGeometry<kField, kEffective>, SetPlace<kField, kEffective>,
          1, 0, kObject};
}

// The plain and the effective row of a geometry property.
#define KR_GEOMETRY_ROWS(id, kind, field, plain_setter, effective_setter)                     \
  Plain(id, kind, GetGeometry<field, false>, plain_setter),                                  \
      Effective(id, kind, GetGeometry<field, true>, effective_setter)

// The plain and effective rows of a slot's colour, pixel and pattern.
#define KR_COLOR_ROWS(id, index)                                                                       \
  Plain(id, kKrPropertyTypeCustom, GetColor<index, false>, SetColor<index>, &kKrInterfaceNamedColorTypeInfo), \
      Effective(id, kKrPropertyTypeCustom, GetColor<index, true>, nullptr, &kKrInterfaceNamedColorTypeInfo)
// The two forms differ in kind, the plain pixel optional and the effective one a bare number, so
// each needs its own getter: swapped, they would take a number for a pointer.
#define KR_PIXEL_ROWS(id, index)                                                        \
  Plain(id, kKrPropertyTypeOptionalUInt32, GetPixel<index>, SetPixel<index>),          \
      Effective(id, kKrPropertyTypeUInt32, GetEffectivePixel<index>, nullptr)
#define KR_PATTERN_ROWS(id, index)                                                          \
  Plain(id, kKrPropertyTypeOptionalUInt32, GetPattern<index, false>, SetPattern<index>),   \
      Effective(id, kKrPropertyTypeOptionalUInt32, GetPattern<index, true>, nullptr)

// A row's kind decides the shape of the storage, and its getter and setter cast to that shape
// unchecked, so the three have to change together; a custom or enum kind also needs its type info.
// A null setter means the row offers no way to set the property. An id may have several rows, told
// apart by form and key: the text style has a plain, an effective and a keyed one. Several ids may
// also share accessors, as kKrPropertyPencolor and kKrPropertyFirstcolor do for the fore slot.
const KrPropertyInfo kObjectRows[] = {
    Both(kKrPropertyId, kKrPropertyTypeUInt32, GetId, Set<&KrObject::setIdProp>),
    Both(kKrPropertyShortId, kKrPropertyTypeUInt32, GetId, Set<&KrObject::setIdProp>),
    Both(kKrPropertyAbbreviatedId, kKrPropertyTypeString, GetNameForm<kKrNameFormAbbreviatedId>, nullptr),
    Both(kKrPropertyLongId, kKrPropertyTypeString, GetNameForm<kKrNameFormLongId>, nullptr),
    Both(kKrPropertyName, kKrPropertyTypeString, GetNameForm<kKrNameFormName>, Set<&KrObject::setNameProp>),
    Both(kKrPropertyAbbreviatedName, kKrPropertyTypeString, GetNameForm<kKrNameFormAbbreviatedName>, nullptr),
    Both(kKrPropertyShortName, kKrPropertyTypeString, GetNameForm<kKrNameFormShortName>, nullptr),
    Both(kKrPropertyLongName, kKrPropertyTypeString, GetNameForm<kKrNameFormLongName>, nullptr),
    Both(kKrPropertyAltid, kKrPropertyTypeUInt32, GetAltId, SetAltId),
    Both(kKrPropertyLayer, kKrPropertyTypeCustom, GetLayer, SetLayer, &kKrLayerTypeInfo),
    Both(kKrPropertyScript, kKrPropertyTypeString, GetScript, SetScript),
    Both(kKrPropertyBehavior, kKrPropertyTypeStringAlias, GetBehavior, SetBehavior),
    Both(kKrPropertyNum, kKrPropertyTypeUInt32, GetNumber, nullptr),
    KR_PIXEL_ROWS(kKrPropertyFirstpixel, kKrColorFore),
    KR_PIXEL_ROWS(kKrPropertyBackgroundpixel, kKrColorBack),
    KR_PIXEL_ROWS(kKrPropertyHilitepixel, kKrColorHilite),
    KR_PIXEL_ROWS(kKrPropertyFourthpixel, kKrColorBorder),
    KR_PIXEL_ROWS(kKrPropertyFifthpixel, kKrColorTop),
    KR_PIXEL_ROWS(kKrPropertyBottompixel, kKrColorBottom),
    KR_PIXEL_ROWS(kKrPropertySeventhpixel, kKrColorShadow),
    KR_PIXEL_ROWS(kKrPropertyEighthpixel, kKrColorFocus),
    Both(kKrPropertyPenback, kKrPropertyTypeAny, GetNothing, SetNothing),
    Both(kKrPropertyFillback, kKrPropertyTypeAny, GetNothing, SetNothing),
    Both(kKrPropertyPenpat, kKrPropertyTypeOptionalUInt32, GetNoPattern, SetPattern<kKrColorFore>),
    Both(kKrPropertyBrushpattern, kKrPropertyTypeOptionalUInt32, GetNoPattern, SetPattern<kKrColorBack>),
    KR_COLOR_ROWS(kKrPropertyPencolor, kKrColorFore),
    KR_COLOR_ROWS(kKrPropertyBrushcolor, kKrColorBack),
    KR_COLOR_ROWS(kKrPropertyFirstcolor, kKrColorFore),
    KR_COLOR_ROWS(kKrPropertyBackcolor, kKrColorBack),
    KR_COLOR_ROWS(kKrPropertyHilitecolor, kKrColorHilite),
    KR_COLOR_ROWS(kKrPropertyBordercolor, kKrColorBorder),
    KR_COLOR_ROWS(kKrPropertyFifthcolor, kKrColorTop),
    KR_COLOR_ROWS(kKrPropertyBottomcolor, kKrColorBottom),
    KR_COLOR_ROWS(kKrPropertySeventhcolor, kKrColorShadow),
    KR_COLOR_ROWS(kKrPropertyEighthcolor, kKrColorFocus),
    KR_PATTERN_ROWS(kKrPropertyForegroundpattern, kKrColorFore),
    KR_PATTERN_ROWS(kKrPropertyBackgroundpattern, kKrColorBack),
    KR_PATTERN_ROWS(kKrPropertyHilitepattern, kKrColorHilite),
    KR_PATTERN_ROWS(kKrPropertyBorderpattern, kKrColorBorder),
    KR_PATTERN_ROWS(kKrPropertyToppattern, kKrColorTop),
    KR_PATTERN_ROWS(kKrPropertyBottompattern, kKrColorBottom),
    KR_PATTERN_ROWS(kKrPropertyShadowpattern, kKrColorShadow),
    KR_PATTERN_ROWS(kKrPropertyFocuspattern, kKrColorFocus),
    Plain(kKrPropertyColors, kKrPropertyTypeString, GetColors<false>, SetColors),
    Effective(kKrPropertyColors, kKrPropertyTypeString, GetColors<true>, nullptr),
    Plain(kKrPropertyPatterns, kKrPropertyTypeString, GetPatterns<false>, SetPatterns),
    Effective(kKrPropertyPatterns, kKrPropertyTypeString, GetPatterns<true>, nullptr),
    Both(kKrPropertyLocked, kKrPropertyTypeBool, GetFlag<kKrObjectFlagLocked>, Set<&KrObject::setLockLocProp>),
    Plain(kKrPropertyTextheight, kKrPropertyTypeOptionalUInt16, GetTextHeight, SetTextHeight),
    Effective(kKrPropertyTextheight, kKrPropertyTypeUInt16, GetEffectiveTextHeight, nullptr),
    Plain(kKrPropertyTextalign, kKrPropertyTypeOptionalEnum, GetTextAlign, SetTextAlign, &kKrTextAlignTypeInfo),
    Effective(kKrPropertyTextalign, kKrPropertyTypeEnum, GetEffectiveTextAlign, nullptr, &kKrTextAlignTypeInfo),
    Plain(kKrPropertyTextfont, kKrPropertyTypeStringAlias, GetTextFont, SetTextFont),
    Effective(kKrPropertyTextfont, kKrPropertyTypeString, GetEffectiveTextFont, nullptr),
    Plain(kKrPropertyTextsize, kKrPropertyTypeOptionalUInt16, GetTextSize, SetTextSize),
    Effective(kKrPropertyTextsize, kKrPropertyTypeUInt16, GetEffectiveTextSize, nullptr),
    Plain(kKrPropertyTextstyle, kKrPropertyTypeCustom, GetTextStyle, Set<&KrObject::setTextStyleProp>,
          &kKrTextStyleTypeInfo),
    Effective(kKrPropertyTextstyle, kKrPropertyTypeCustom, GetEffectiveTextStyle, nullptr, &kKrTextStyleTypeInfo),
    Both(kKrPropertyShowborder, kKrPropertyTypeBool, GetFlag<kKrObjectFlagShowBorder>,
         Set<&KrObject::setShowBorderProp>),
    Both(kKrPropertyShowfocusborder, kKrPropertyTypeBool, GetShowFocusBorder, Set<&KrObject::setShowFocusBorderProp>),
    Both(kKrPropertyBorderwidth, kKrPropertyTypeUInt16, GetBorderWidth, kSetBorderWidth),
    Both(kKrPropertyLinesize, kKrPropertyTypeUInt16, GetBorderWidth, kSetBorderWidth),
    Both(kKrPropertyPenwidth, kKrPropertyTypeUInt16, GetBorderWidth, kSetBorderWidth),
    Both(kKrPropertyPenheight, kKrPropertyTypeUInt16, GetBorderWidth, kSetBorderWidth),
    Both(kKrPropertyOpaque, kKrPropertyTypeBool, GetFlag<kKrObjectFlagOpaque>, Set<&KrObject::setOpaqueProp>),
    Both(kKrPropertyFilled, kKrPropertyTypeBool, GetFlag<kKrObjectFlagOpaque>, Set<&KrObject::setOpaqueProp>),
    Both(kKrPropertyShadow, kKrPropertyTypeCustom, GetShadow, Set<&KrObject::setShadowProp>, &kKrShadowTypeInfo),
    Both(kKrPropertyShadowoffset, kKrPropertyTypeInt16, GetShadowOffset, Set<&KrObject::setShadowOffsetProp>),
    Both(kKrPropertyThreed, kKrPropertyTypeBool, GetFlag<kKrObjectFlagThreeD>, Set<&KrObject::setThreeDProp>),
    Plain(kKrPropertyVis, kKrPropertyTypeBool, GetVisible<true, false>, SetOnPart<&KrObject::setVisibleProp>),
    Effective(kKrPropertyVis, kKrPropertyTypeBool, GetVisible<true, true>, nullptr),
    Plain(kKrPropertyHidden, kKrPropertyTypeBool, GetVisible<false, false>, SetOnPart<&KrObject::setInvisibleProp>),
    Effective(kKrPropertyHidden, kKrPropertyTypeBool, GetVisible<false, true>, nullptr),
    Both(kKrPropertyEnabled, kKrPropertyTypeBool, GetEnabled<true>, SetOnPart<&KrObject::setEnabledProp>),
    Both(kKrPropertyDisabled, kKrPropertyTypeBool, GetEnabled<false>, SetOnPart<&KrObject::setDisabledProp>),
    Both(kKrPropertySelected, kKrPropertyTypeBool, GetSelected, Set<&KrObject::setSelectedProp>),
    Both(kKrPropertyTraversalon, kKrPropertyTypeBool, GetFlag<kKrObjectFlagTraversalOn>,
         Set<&KrObject::setTraversalOnProp>),
    Both(kKrPropertyOwner, kKrPropertyTypeStringAlias, GetOwner<kKrNameFormName>, nullptr),
    Both(kKrPropertyShortOwner, kKrPropertyTypeStringAlias, GetOwner<kKrNameFormShortName>, nullptr),
    Both(kKrPropertyAbbreviatedOwner, kKrPropertyTypeStringAlias, GetOwner<kKrNameFormAbbreviatedName>, nullptr),
    Both(kKrPropertyLongOwner, kKrPropertyTypeStringAlias, GetOwner<kKrNameFormLongName>, nullptr),
    Plain(kKrPropertyProperties, kKrPropertyTypeArray, GetProperties, SetProperties),
    Effective(kKrPropertyProperties, kKrPropertyTypeArray, GetEffectiveProperties, nullptr),
    Both(kKrPropertyCustompropertyset, kKrPropertyTypeString, KrObjectGetCustomPropertySet,
         KrObjectSetCustomPropertySet),
    Both(kKrPropertyCustompropertysets, kKrPropertyTypeLinesOfStrings, KrObjectGetCustomPropertySets,
         KrObjectSetCustomPropertySets),
    Both(kKrPropertyInk, kKrPropertyTypeEnum, GetInk, Set<&KrObject::setInkProp>, &kKrInkNamesTypeInfo),
    Plain(kKrPropertyCantselect, kKrPropertyTypeBool, GetCantSelect, Set<&KrObject::setCantSelectProp>),
    Effective(kKrPropertyCantselect, kKrPropertyTypeBool, GetEffectiveCantSelect, nullptr),
    Both(kKrPropertyBlendlevel, kKrPropertyTypeUInt16, GetBlendLevel, Set<&KrObject::setBlendLevelProp>),
    PlaceRow<kLoc, false>(kKrPropertyLoc, kKrPropertyTypePoint),
    PlaceRow<kLoc, true>(kKrPropertyLoc, kKrPropertyTypePoint),
    KR_GEOMETRY_ROWS(kKrPropertyRect, kKrPropertyTypeRectangle, kRect, Set<&KrObject::setRectProp>,
                     Set<&KrObject::setEffectiveRectProp>),
    KR_GEOMETRY_ROWS(kKrPropertyWidth, kKrPropertyTypeUInt16, kWidth, Set<&KrObject::setWidthProp>,
                     Set<&KrObject::setEffectiveWidthProp>),
    KR_GEOMETRY_ROWS(kKrPropertyHeight, kKrPropertyTypeUInt16, kHeight, Set<&KrObject::setHeightProp>,
                     Set<&KrObject::setEffectiveHeightProp>),
    PlaceRow<kLeft, false>(kKrPropertyLeft, kKrPropertyTypeInt16),
    PlaceRow<kRight, false>(kKrPropertyRight, kKrPropertyTypeInt16),
    PlaceRow<kBottom, false>(kKrPropertyBottom, kKrPropertyTypeInt16),
    PlaceRow<kTop, false>(kKrPropertyTop, kKrPropertyTypeInt16),
    PlaceRow<kTopLeft, false>(kKrPropertyTopleft, kKrPropertyTypePoint),
    PlaceRow<kTopRight, false>(kKrPropertyTopright, kKrPropertyTypePoint),
    PlaceRow<kBotLeft, false>(kKrPropertyBotleft, kKrPropertyTypePoint),
    PlaceRow<kBotRight, false>(kKrPropertyBotright, kKrPropertyTypePoint),
    PlaceRow<kLeft, true>(kKrPropertyLeft, kKrPropertyTypeInt16),
    PlaceRow<kRight, true>(kKrPropertyRight, kKrPropertyTypeInt16),
    PlaceRow<kBottom, true>(kKrPropertyBottom, kKrPropertyTypeInt16),
    PlaceRow<kTop, true>(kKrPropertyTop, kKrPropertyTypeInt16),
    PlaceRow<kTopLeft, true>(kKrPropertyTopleft, kKrPropertyTypePoint),
    PlaceRow<kTopRight, true>(kKrPropertyTopright, kKrPropertyTypePoint),
    PlaceRow<kBotLeft, true>(kKrPropertyBotleft, kKrPropertyTypePoint),
    PlaceRow<kBotRight, true>(kKrPropertyBotright, kKrPropertyTypePoint),
    Both(kKrPropertyEncoding, kKrPropertyTypeEnum, GetEncoding, nullptr, &kKrEncodingTypeInfo),
    Keyed(kKrPropertyTextstyle, kKrPropertyTypeBool, GetTextStyleKeyed, SetTextStyleKeyed),
    Keyed(kKrPropertyCustomkeys, kKrPropertyTypeString, KrObjectGetCustomKeys, KrObjectSetCustomKeys),
    Both(kKrPropertyCustomkeys, kKrPropertyTypeString, KrObjectGetCustomKeys, KrObjectSetCustomKeys),
    Keyed(kKrPropertyCustomproperties, kKrPropertyTypeAny, KrObjectGetCustomProperties, KrObjectSetCustomProperties),
    Both(kKrPropertyCustomproperties, kKrPropertyTypeAny, KrObjectGetCustomProperties, KrObjectSetCustomProperties),
    Plain(kKrPropertyTheme, kKrPropertyTypeEnum, GetTheme, Set<&KrObject::setThemeProp>, &kKrThemeTypeInfo),
    Effective(kKrPropertyTheme, kKrPropertyTypeEnum, GetEffectiveTheme, nullptr, &kKrThemeTypeInfo),
    Plain(kKrPropertyThemeclass, kKrPropertyTypeEnum, GetThemeClass, Set<&KrObject::setThemeClassProp>,
          &kKrThemeClassTypeInfo),
    Effective(kKrPropertyThemeclass, kKrPropertyTypeEnum, GetEffectiveThemeClass, nullptr, &kKrThemeClassTypeInfo),
    Both(kKrPropertyScriptstatus, kKrPropertyTypeEnum, GetScriptStatus, nullptr, &kKrScriptStatusTypeInfo),
    Plain(kKrPropertyQivavailablehandlers, kKrPropertyTypeProperLinesReadOnly, GetHandlers, nullptr),
    Effective(kKrPropertyQivavailablehandlers, kKrPropertyTypeProperLinesReadOnly, GetEffectiveHandlers, nullptr),
    Keyed(kKrPropertyQivavailablevariables, kKrPropertyTypeString, GetVariables, nullptr),
    Both(kKrPropertyQivavailablevariables, kKrPropertyTypeString, GetVariables, nullptr),
    Both(kKrPropertyQivbehavioruses, kKrPropertyTypeArray, GetBehaviorUses, nullptr),
    Plain(kKrPropertyQivscriptdescription, kKrPropertyTypeAny, GetScriptDescription, nullptr),
    Effective(kKrPropertyQivscriptdescription, kKrPropertyTypeAny, GetEffectiveScriptDescription, nullptr),
};
#undef KR_GEOMETRY_ROWS
#undef KR_COLOR_ROWS
#undef KR_PIXEL_ROWS
#undef KR_PATTERN_ROWS

}  // namespace

// The null first member is where a further table would be named. The count is taken from the
// array, so adding a row needs no change here.
const KrPropertyTable kKrObjectPropertyTable = {nullptr, sizeof(kObjectRows) / sizeof(kObjectRows[0]), kObjectRows};
