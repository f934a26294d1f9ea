// The card's property table, chained to the object table, and the property
// operations kept with the card class: its three flags, showPict, the
// formatted rectangle of its visible controls and its default button.
//
// Rows without a getter or setter still stand in the table: the object
// properties a card does not have (visible, enabled, tooltip ...) are hidden
// behind them, so that reading one fails with 348 and setting it with 361.
// A card's geometry is read-only.
#include "engine/objects/card.h"
#include "engine/objects/property-table.h"
#include "engine/script/exec-context.h"
#include "foundation/string.h"

void KrCard::getCantDelete(KrExecContext &, bool &r_value) { r_value = getFlag(kKrCardFlagCantDelete); }

void KrCard::setCantDelete(KrExecContext &, bool value) { changeFlag(value, kKrCardFlagCantDelete); }

void KrCard::getDontSearch(KrExecContext &, bool &r_value) { r_value = getFlag(kKrCardFlagDontSearch); }

void KrCard::setDontSearch(KrExecContext &, bool value) { changeFlag(value, kKrCardFlagDontSearch); }

void KrCard::getMark(KrExecContext &, bool &r_value) { r_value = getFlag(kKrCardFlagMarked); }

void KrCard::setMark(KrExecContext &, bool value) { changeFlag(value, kKrCardFlagMarked); }

// Cards always show their picture; the property stays for old scripts.
void KrCard::getShowPict(KrExecContext &, bool &r_value) { r_value = true; }

void KrCard::setShowPict(KrExecContext &, bool) {}

// The rectangle grows from the card's centre over every control that is
// visible with its groups; while it is still empty (no width) the next
// control's rectangle replaces it rather than joining the centre point.
void KrCard::getFormattedRect(KrExecContext &, KrRectangle &r_rectangle) {
  KrRectangle rectangle = {int16_t(m_rectangle.width / 2), int16_t(m_rectangle.height / 2), 0, 0};
  forEachControl([&](KrControl *control) {
    if (!control->isVisible(true)) return;
    rectangle = rectangle.width != 0 ? KrRectUnion(rectangle, control->getRectangle()) : control->getRectangle();
  });
  r_rectangle = rectangle;
}

void KrCard::getDefaultButton(KrExecContext &context, __KrString *&r_id) {
  r_id = nullptr;
  KrControl *button = getDefaultButton();
  if (button == nullptr) button = getInitialDefaultButton();
  if (button == nullptr) return;
  if (!button->formatName(kKrNameFormLongId, 0, r_id)) {
    context.dropErrorAndFail();
  }
}

namespace {

KrObject *ObjectOf(void *target) { return static_cast<KrPropertyTarget *>(target)->object; }
KrCard *CardOf(void *target) { return static_cast<KrCard *>(ObjectOf(target)); }

// Row functions that forward to a card operation with the row's storage.
template <void (KrCard::*kGet)(KrExecContext &, bool &)>
void GetCardBool(KrExecContext &context, void *target, void *storage) {
  (CardOf(target)->*kGet)(context, *static_cast<bool *>(storage));
}
template <void (KrCard::*kSet)(KrExecContext &, bool)>
void SetCardBool(KrExecContext &context, void *target, void *storage) {
  (CardOf(target)->*kSet)(context, *static_cast<bool *>(storage));
}

template <void (KrCard::*kGet)(KrExecContext &, __KrString *&)>
void GetList(KrExecContext &context, void *target, void *storage) {
  (CardOf(target)->*kGet)(context, *static_cast<__KrString **>(storage));
}

void GetNumber(KrExecContext &context, void *target, void *storage) {
  CardOf(target)->getNumber(context, *static_cast<uint32_t *>(storage));
}

void SetNumber(KrExecContext &context, void *target, void *storage) {
  CardOf(target)->setNumber(context, *static_cast<uint32_t *>(storage));
}

void GetDefaultButton(KrExecContext &context, void *target, void *storage) {
  CardOf(target)->getDefaultButton(context, *static_cast<__KrString **>(storage));
}

// One field of a rectangle in the storage of its row's kind: int16 rows fill
// an int32_t, uint16 rows a uint32_t, point rows a point, rectangle rows the
// rectangle.
enum Field { kRect, kWidth, kHeight, kLeft, kRight, kTop, kBottom, kTopLeft, kTopRight, kBotLeft, kBotRight };

template <Field kField>
void StoreField(KrRectangle rectangle, void *storage) {
  const int16_t right = int16_t(rectangle.x + rectangle.width);
  const int16_t bottom = int16_t(rectangle.y + rectangle.height);
  if constexpr (kField == kRect) *static_cast<KrExecRectangle *>(storage) = rectangle;
  if constexpr (kField == kWidth) *static_cast<uint32_t *>(storage) = rectangle.width;
  if constexpr (kField == kHeight) *static_cast<uint32_t *>(storage) = rectangle.height;
  if constexpr (kField == kLeft) *static_cast<int32_t *>(storage) = rectangle.x;
  if constexpr (kField == kRight) *static_cast<int32_t *>(storage) = right;
  if constexpr (kField == kTop) *static_cast<int32_t *>(storage) = rectangle.y;
  if constexpr (kField == kBottom) *static_cast<int32_t *>(storage) = bottom;
  if constexpr (kField == kTopLeft) *static_cast<KrExecPoint *>(storage) = {rectangle.x, rectangle.y};
  if constexpr (kField == kTopRight) *static_cast<KrExecPoint *>(storage) = {right, rectangle.y};
  if constexpr (kField == kBotLeft) *static_cast<KrExecPoint *>(storage) = {rectangle.x, bottom};
  if constexpr (kField == kBotRight) *static_cast<KrExecPoint *>(storage) = {right, bottom};
}

template <Field kField>
void GetFormatted(KrExecContext &context, void *target, void *storage) {
  KrRectangle rectangle;
  CardOf(target)->getFormattedRect(context, rectangle);
  StoreField<kField>(rectangle, storage);
}

// The object's plain rectangle, or the one grown by its draw margin.
template <Field kField, bool kEffective>
void GetGeometry(KrExecContext &, void *target, void *storage) {
  StoreField<kField>(ObjectOf(target)->getEffectiveRect(kEffective), storage);
}

constexpr uint32_t kObject = kKrPropertyChunkModeObject;

// A row serves both forms (with no getter or setter where it only hides
// the object's or waits for its operations).
using KrObjectPropertyRows::Row;

// One form of a read-only geometry property: the plain row or the
// effective one.
template <Field kField>
constexpr KrPropertyInfo GeometryRow(uint32_t id, KrPropertyValueKind kind, bool effective) {
  const KrPropertyGetter getter = effective ? GetGeometry<kField, true> : GetGeometry<kField, false>;
  return {id, uint8_t(effective), kind, nullptr, getter, nullptr, 1, 0, kObject};
}

const KrPropertyInfo kCardRows[] = {
    // The card's number in its stack, of type "Interface.Layer".
    Row(kKrPropertyLayer, kKrPropertyTypeCustom, GetNumber, SetNumber, &kKrLayerTypeInfo),
    Row(kKrPropertyNum, kKrPropertyTypeCustom, GetNumber, SetNumber, &kKrLayerTypeInfo),
    Row(kKrPropertyCantdelete, kKrPropertyTypeBool, GetCardBool<&KrCard::getCantDelete>,
        SetCardBool<&KrCard::setCantDelete>),
    Row(kKrPropertyDontsearch, kKrPropertyTypeBool, GetCardBool<&KrCard::getDontSearch>,
        SetCardBool<&KrCard::setDontSearch>),
    Row(kKrPropertyMark, kKrPropertyTypeBool, GetCardBool<&KrCard::getMark>, SetCardBool<&KrCard::setMark>),
    Row(kKrPropertyShowpict, kKrPropertyTypeBool, GetCardBool<&KrCard::getShowPict>,
        SetCardBool<&KrCard::setShowPict>),
    Row(kKrPropertyFormattedleft, kKrPropertyTypeInt16, GetFormatted<kLeft>),
    Row(kKrPropertyFormattedtop, kKrPropertyTypeInt16, GetFormatted<kTop>),
    Row(kKrPropertyFormattedheight, kKrPropertyTypeUInt16, GetFormatted<kHeight>),
    Row(kKrPropertyFormattedwidth, kKrPropertyTypeUInt16, GetFormatted<kWidth>),
    Row(kKrPropertyFormattedrect, kKrPropertyTypeRectangle, GetFormatted<kRect>),
    // The control lists, read-only.
    Row(kKrPropertyBackgroundnames, kKrPropertyTypeString, GetList<&KrCard::getBackgroundNames>),
    Row(kKrPropertyBackgroundids, kKrPropertyTypeString, GetList<&KrCard::getBackgroundIds>),
    Row(kKrPropertySharedgroupnames, kKrPropertyTypeString, GetList<&KrCard::getSharedGroupNames>),
    Row(kKrPropertySharedgroupids, kKrPropertyTypeString, GetList<&KrCard::getSharedGroupIds>),
    Row(kKrPropertyGroupids, kKrPropertyTypeString, GetList<&KrCard::getGroupIds>),
    Row(kKrPropertyGroupnames, kKrPropertyTypeString, GetList<&KrCard::getGroupNames>),
    Row(kKrPropertyControlids, kKrPropertyTypeString, GetList<&KrCard::getControlIds>),
    Row(kKrPropertyControlnames, kKrPropertyTypeString, GetList<&KrCard::getControlNames>),
    Row(kKrPropertyChildcontrolids, kKrPropertyTypeString, GetList<&KrCard::getChildControlIds>),
    Row(kKrPropertyChildcontrolnames, kKrPropertyTypeString, GetList<&KrCard::getChildControlNames>),
    Row(kKrPropertyDefaultbutton, kKrPropertyTypeStringAlias, GetDefaultButton),
    // Object properties a card does not have.
    Row(kKrPropertyVis, kKrPropertyTypeAny),
    Row(kKrPropertyHidden, kKrPropertyTypeAny),
    Row(kKrPropertyEnabled, kKrPropertyTypeAny),
    Row(kKrPropertyDisabled, kKrPropertyTypeAny),
    Row(kKrPropertyTraversalon, kKrPropertyTypeAny),
    Row(kKrPropertyShadow, kKrPropertyTypeAny),
    Row(kKrPropertyLocked, kKrPropertyTypeAny),
    Row(kKrPropertyTooltip, kKrPropertyTypeAny),
    Row(kKrPropertyUnicodetooltip, kKrPropertyTypeAny),
    GeometryRow<kRect>(kKrPropertyRect, kKrPropertyTypeRectangle, false),
    GeometryRow<kRect>(kKrPropertyRect, kKrPropertyTypeRectangle, true),
    GeometryRow<kWidth>(kKrPropertyWidth, kKrPropertyTypeUInt16, false),
    GeometryRow<kWidth>(kKrPropertyWidth, kKrPropertyTypeUInt16, true),
    GeometryRow<kHeight>(kKrPropertyHeight, kKrPropertyTypeUInt16, false),
    GeometryRow<kHeight>(kKrPropertyHeight, kKrPropertyTypeUInt16, true),
    GeometryRow<kLeft>(kKrPropertyLeft, kKrPropertyTypeInt16, false),
    GeometryRow<kLeft>(kKrPropertyLeft, kKrPropertyTypeInt16, true),
    GeometryRow<kRight>(kKrPropertyRight, kKrPropertyTypeInt16, false),
    GeometryRow<kRight>(kKrPropertyRight, kKrPropertyTypeInt16, true),
    GeometryRow<kBottom>(kKrPropertyBottom, kKrPropertyTypeInt16, false),
    GeometryRow<kBottom>(kKrPropertyBottom, kKrPropertyTypeInt16, true),
    GeometryRow<kTop>(kKrPropertyTop, kKrPropertyTypeInt16, false),
    GeometryRow<kTop>(kKrPropertyTop, kKrPropertyTypeInt16, true),
    GeometryRow<kTopLeft>(kKrPropertyTopleft, kKrPropertyTypePoint, false),
    GeometryRow<kTopLeft>(kKrPropertyTopleft, kKrPropertyTypePoint, true),
    GeometryRow<kTopRight>(kKrPropertyTopright, kKrPropertyTypePoint, false),
    GeometryRow<kTopRight>(kKrPropertyTopright, kKrPropertyTypePoint, true),
    GeometryRow<kBotLeft>(kKrPropertyBotleft, kKrPropertyTypePoint, false),
    GeometryRow<kBotLeft>(kKrPropertyBotleft, kKrPropertyTypePoint, true),
    GeometryRow<kBotRight>(kKrPropertyBotright, kKrPropertyTypePoint, false),
    GeometryRow<kBotRight>(kKrPropertyBotright, kKrPropertyTypePoint, true),
};

const KrPropertyTable kCardPropertyTable = {&kKrObjectPropertyTable, sizeof(kCardRows) / sizeof(kCardRows[0]),
                                            kCardRows};

}  // namespace

const KrPropertyTable *KrCard::getPropertyTable() { return &kCardPropertyTable; }
