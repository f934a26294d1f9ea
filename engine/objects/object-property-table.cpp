// The object property table, which every class's table ends at: one row per
// property and form, in the order the object declares them, each row's
// getter and setter forwarding to the object with the row's storage.
// Setters of properties that classes refine call the object's virtual
// property setters.
#include <type_traits>

#include "engine/objects/object.h"
#include "engine/objects/property-table.h"
#include "engine/script/exec-context.h"

namespace {

KrPropertyTarget &TargetOf(void *target) { return *static_cast<KrPropertyTarget *>(target); }
KrObject *ObjectOf(void *target) { return TargetOf(target).object; }

// A setter of the object taking the row's storage by value or reference.
template <typename T>
struct SetterArgument;
template <typename T>
struct SetterArgument<void (KrObject::*)(KrExecContext &, T)> {
  using type = std::remove_cvref_t<T>;
};

template <auto kSetter>
void Set(KrExecContext &context, void *target, void *storage) {
  using T = typename SetterArgument<decltype(kSetter)>::type;
  (ObjectOf(target)->*kSetter)(context, *static_cast<T *>(storage));
}

template <uint32_t kMask>
void GetFlag(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = ObjectOf(target)->getFlag(kMask);
}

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

void GetSelected(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = ObjectOf(target)->getExtraFlag(kKrObjectStateSelected);
}

void GetProperties(KrExecContext &context, void *target, void *storage) {
  *static_cast<__KrArray **>(storage) = nullptr;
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

void GetCantSelect(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = !ObjectOf(target)->isSelectable(true);
}

void GetEffectiveCantSelect(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = !ObjectOf(target)->isSelectable(false);
}

// The field holds the opacity.
void GetBlendLevel(KrExecContext &, void *target, void *storage) {
  const uint8_t opacity = ObjectOf(target)->getBlendLevel();
  *static_cast<uint32_t *>(storage) = opacity <= 100 ? 100u - opacity : 0u;
}

constexpr uint32_t kObject = kKrPropertyChunkModeObject;

// The forms of a row: one row for both the plain and the effective form,
// one form alone, or the form with an array key.
constexpr KrPropertyInfo Both(uint32_t id, KrPropertyType kind, KrPropertyGetter getter, KrPropertySetter setter,
                              const void *type_info = nullptr) {
  return {id, 0, kind, type_info, getter, setter, 0, 0, kObject};
}
constexpr KrPropertyInfo Plain(uint32_t id, KrPropertyType kind, KrPropertyGetter getter, KrPropertySetter setter,
                               const void *type_info = nullptr) {
  return {id, 0, kind, type_info, getter, setter, 1, 0, kObject};
}
constexpr KrPropertyInfo Effective(uint32_t id, KrPropertyType kind, KrPropertyGetter getter,
                                   KrPropertySetter setter, const void *type_info = nullptr) {
  return {id, 1, kind, type_info, getter, setter, 1, 0, kObject};
}
constexpr KrPropertyInfo Keyed(uint32_t id, KrPropertyType kind, KrPropertyGetter getter, KrPropertySetter setter,
                               const void *type_info = nullptr) {
  return {id, 0, kind, type_info, getter, setter, 0, 1, kObject};
}

constexpr KrPropertySetter kSetBorderWidth = Set<&KrObject::setBorderWidthProp>;

const KrPropertyInfo kObjectRows[] = {
    Both(kKrPropertyLocked, kKrPropertyTypeBool, GetFlag<kKrObjectFlagLocked>, Set<&KrObject::setLockLocProp>),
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
    Both(kKrPropertySelected, kKrPropertyTypeBool, GetSelected, Set<&KrObject::setSelectedProp>),
    Both(kKrPropertyTraversalon, kKrPropertyTypeBool, GetFlag<kKrObjectFlagTraversalOn>,
         Set<&KrObject::setTraversalOnProp>),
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
    Keyed(kKrPropertyCustomkeys, kKrPropertyTypeString, KrObjectGetCustomKeys, KrObjectSetCustomKeys),
    Both(kKrPropertyCustomkeys, kKrPropertyTypeString, KrObjectGetCustomKeys, KrObjectSetCustomKeys),
    Keyed(kKrPropertyCustomproperties, kKrPropertyTypeAny, KrObjectGetCustomProperties, KrObjectSetCustomProperties),
    Both(kKrPropertyCustomproperties, kKrPropertyTypeAny, KrObjectGetCustomProperties, KrObjectSetCustomProperties),
};

}  // namespace

const KrPropertyTable kKrObjectPropertyTable = {nullptr, sizeof(kObjectRows) / sizeof(kObjectRows[0]), kObjectRows};
