// The group property table, chained to the control table: each row's
// getter and setter forward to the group with the row's storage and, where
// the property is about one card, the part.
#include <iterator>

#include "engine/objects/group.h"
#include "engine/objects/property-table.h"
#include "engine/script/exec-context.h"
#include "foundation/string.h"

namespace {

KrPropertyTarget &TargetOf(void *target) { return *static_cast<KrPropertyTarget *>(target); }
// The cast is unchecked, so these rows may be used only with a target whose object is a group.
KrGroup *GroupOf(void *target) { return static_cast<KrGroup *>(TargetOf(target).object); }

// The flag is a template argument, so each row gets its own plain function with the signature the
// table expects and no flag has to be carried in the row.
template <uint32_t kFlag>
void GetFlag(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = GroupOf(target)->getFlag(kFlag);
}

// Writes go through the group rather than to the flag directly, so a real change also redraws an
// open group.
template <uint32_t kFlag>
void SetFlag(KrExecContext &context, void *target, void *storage) {
  GroupOf(target)->setGroupFlagProp(context, kFlag, *static_cast<bool *>(storage));
}

// The flag whose property reads as its inverse.
template <uint32_t kFlag>
void GetNotFlag(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = !GroupOf(target)->getFlag(kFlag);
}

// This getter and the empty setter below serve the showpict row: it reads true, and a write is
// accepted without effect.
void GetTrue(KrExecContext &, void *, void *storage) { *static_cast<bool *>(storage) = true; }
void SetNothing(KrExecContext &, void *, void *) {}

// Radio behaviour needs its own setter because turning it on may unhilite buttons, and their
// hilites are kept per card, named by the part.
void SetRadioBehavior(KrExecContext &context, void *target, void *storage) {
  GroupOf(target)->setRadioBehaviorProp(context, TargetOf(target).part, *static_cast<bool *>(storage));
}

void SetShowName(KrExecContext &context, void *target, void *storage) {
  GroupOf(target)->setShowNameProp(context, *static_cast<bool *>(storage));
}

// In this and the next five functions the part names the card whose hilites are read or set. The
// number is the 1-based place among the group's button children, with 0 for none.
void GetHilitedButton(KrExecContext &context, void *target, void *storage) {
  GroupOf(target)->getHilitedButton(context, TargetOf(target).part, *static_cast<uint32_t *>(storage));
}
void SetHilitedButton(KrExecContext &context, void *target, void *storage) {
  GroupOf(target)->setHilitedButton(context, TargetOf(target).part, *static_cast<uint32_t *>(storage));
}
void GetHilitedButtonId(KrExecContext &context, void *target, void *storage) {
  GroupOf(target)->getHilitedButtonId(context, TargetOf(target).part, *static_cast<uint32_t *>(storage));
}
void SetHilitedButtonId(KrExecContext &context, void *target, void *storage) {
  GroupOf(target)->setHilitedButtonId(context, TargetOf(target).part, *static_cast<uint32_t *>(storage));
}
void GetHilitedButtonName(KrExecContext &context, void *target, void *storage) {
  GroupOf(target)->getHilitedButtonName(context, TargetOf(target).part, *static_cast<__KrString **>(storage));
}
void SetHilitedButtonName(KrExecContext &context, void *target, void *storage) {
  GroupOf(target)->setHilitedButtonName(context, TargetOf(target).part, *static_cast<__KrString **>(storage));
}

// The caller gets a reference of its own, so the string outlives a later change of the group's
// label; a missing label is passed on as null.
void GetLabel(KrExecContext &, void *target, void *storage) {
  __KrString *label = GroupOf(target)->getLabel();
  *static_cast<__KrString **>(storage) = label != nullptr ? KrValueRetain(label) : nullptr;
}
void SetLabel(KrExecContext &context, void *target, void *storage) {
  GroupOf(target)->setLabelProp(context, *static_cast<__KrString **>(storage));
}
void GetUnicodeLabel(KrExecContext &context, void *target, void *storage) {
  GroupOf(target)->getUnicodeLabelProp(context, *static_cast<__KrData **>(storage));
}
void SetUnicodeLabel(KrExecContext &context, void *target, void *storage) {
  GroupOf(target)->setUnicodeLabelProp(context, *static_cast<__KrData **>(storage));
}

// True stands for the vertical axis throughout these templates, and the choice is made per row at
// compile time.
template <bool kVertical>
void GetScroll(KrExecContext &, void *target, void *storage) {
  KrGroup *group = GroupOf(target);
  *static_cast<int32_t *>(storage) = kVertical ? group->getVScroll() : group->getHScroll();
}
template <bool kVertical>
void SetScroll(KrExecContext &context, void *target, void *storage) {
  const int32_t offset = *static_cast<int32_t *>(storage);
  if (kVertical)
    GroupOf(target)->setVScrollProp(context, offset);
  else
    GroupOf(target)->setHScrollProp(context, offset);
}
// Takes the axis instead of a flag because the setter also has to pull the offset back when the
// axis becomes bounded.
template <bool kVertical>
void SetUnbounded(KrExecContext &context, void *target, void *storage) {
  GroupOf(target)->setUnboundedScrollProp(context, kVertical, *static_cast<bool *>(storage));
}
// Goes beyond the flag, since the group also updates the scrollbar control and can refuse: a
// failure there puts the flag back.
template <bool kVertical>
void SetScrollbar(KrExecContext &context, void *target, void *storage) {
  GroupOf(target)->setScrollbarFlagProp(context, kVertical, *static_cast<bool *>(storage));
}

void GetScrollbarWidth(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = GroupOf(target)->getScrollbarWidth();
}
void SetScrollbarWidth(KrExecContext &context, void *target, void *storage) {
  // The row is of a 16-bit kind but its value travels in a 32-bit slot, hence the narrowing here.
  GroupOf(target)->setScrollbarWidthProp(context, uint16_t(*static_cast<uint32_t *>(storage)));
}

// The children's rectangle, in the storage of the row's kind.
enum Field { kLeft, kTop, kWidth, kHeight, kRect };

template <Field kField>
void GetFormatted(KrExecContext &, void *target, void *storage) {
  // One of the stores below is compiled in for each row. Edges go to signed slots and sizes to
  // unsigned ones, as 32-bit values even though the rows name 16-bit kinds.
  const KrRectangle r = GroupOf(target)->getBoundingRect();
  if constexpr (kField == kLeft) *static_cast<int32_t *>(storage) = r.x;
  if constexpr (kField == kTop) *static_cast<int32_t *>(storage) = r.y;
  if constexpr (kField == kWidth) *static_cast<uint32_t *>(storage) = r.width;
  if constexpr (kField == kHeight) *static_cast<uint32_t *>(storage) = r.height;
  if constexpr (kField == kRect) *static_cast<KrExecRectangle *>(storage) = r;
}

// The stored flag has the opposite sense, so the row reads it through GetNotFlag. The value is
// handed on uninverted, as the group does the inversion itself.
void SetBackgroundBehavior(KrExecContext &context, void *target, void *storage) {
  GroupOf(target)->setBackgroundBehaviorProp(context, *static_cast<bool *>(storage));
}
// Not a plain flag read: a group marked as shared still reads false when it has a parent other
// than a card.
void GetSharedBehavior(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = GroupOf(target)->getSharedBehaviorProp();
}
void SetSharedBehavior(KrExecContext &context, void *target, void *storage) {
  GroupOf(target)->setSharedBehaviorProp(context, *static_cast<bool *>(storage));
}

void GetBoundingRect(KrExecContext &, void *target, void *storage) {
  // The slot holds a pointer to the caller's rectangle. A locked rectangle is written through that
  // pointer; otherwise the pointer itself is set to null, meaning that no rectangle is set.
  KrExecRectangle *&slot = *static_cast<KrExecRectangle **>(storage);
  KrGroup *group = GroupOf(target);
  if (group->getFlag(kKrGroupFlagBoundingRectLocked))
    *slot = group->getBoundingRect();
  else
    slot = nullptr;
}
// Here the storage is the rectangle itself, one level less than in the getter, and null unlocks
// it.
void SetBoundingRect(KrExecContext &context, void *target, void *storage) {
  GroupOf(target)->setBoundingRectProp(context, static_cast<const KrRectangle *>(storage));
}

// The size is that of the group's own rectangle, width in x and height in y, so 300 by 200 reads
// as 300,200.
void GetBackSize(KrExecContext &, void *target, void *storage) {
  const KrRectangle r = GroupOf(target)->getRectangle();
  *static_cast<KrExecPoint *>(storage) = {int16_t(r.width), int16_t(r.height)};
}
void SetBackSize(KrExecContext &context, void *target, void *storage) {
  GroupOf(target)->setBackSizeProp(context, *static_cast<KrExecPoint *>(storage));
}

void SetSelectGroupedControls(KrExecContext &context, void *target, void *storage) {
  // Inverted on the way in, to match GetNotFlag on the way out: setting the property to true
  // clears the select-whole flag.
  GroupOf(target)->setGroupFlagProp(context, kKrGroupFlagSelectWhole, !*static_cast<bool *>(storage));
}

template <bool kIds>
void GetCards(KrExecContext &context, void *target, void *storage) {
  GroupOf(target)->listCards(context, kIds, *static_cast<__KrString **>(storage));
}

// One function serves four rows; the property code tells the group whether to write ids or names
// and whether to go into nested groups.
template <uint32_t kProperty>
void GetControls(KrExecContext &context, void *target, void *storage) {
  GroupOf(target)->listControls(context, kProperty, TargetOf(target).part, *static_cast<__KrString **>(storage));
}

// These bits live in the group's own flag set, apart from the object flags that GetFlag reads.
template <uint8_t kBit>
void GetGroupBit(KrExecContext &, void *target, void *storage) {
  *static_cast<bool *>(storage) = (GroupOf(target)->getGroupFlags() & kBit) != 0;
}
// Turning the lock off makes the group recompute its bounds.
void SetLockUpdates(KrExecContext &context, void *target, void *storage) {
  GroupOf(target)->setLockUpdatesProp(context, *static_cast<bool *>(storage));
}
void SetClipsToRect(KrExecContext &context, void *target, void *storage) {
  GroupOf(target)->setClipsToRectProp(context, *static_cast<bool *>(storage));
}

using KrObjectPropertyRows::Row;

// The kind in a row must agree with the type its functions cast the storage to, as the void
// pointer carries no type to check. Rows without a setter, such as the formatted ones, give values
// the group derives.
const KrPropertyInfo kGroupRows[] = {
    Row(kKrPropertyCantdelete, kKrPropertyTypeBool, GetFlag<kKrGroupFlagCantDelete>,
        SetFlag<kKrGroupFlagCantDelete>),
    Row(kKrPropertyDontsearch, kKrPropertyTypeBool, GetFlag<kKrGroupFlagDontSearch>,
        SetFlag<kKrGroupFlagDontSearch>),
    Row(kKrPropertyRadiobehavior, kKrPropertyTypeBool, GetFlag<kKrGroupFlagRadioBehavior>, SetRadioBehavior),
    Row(kKrPropertyTabgroupbehavior, kKrPropertyTypeBool, GetFlag<kKrGroupFlagTabGroupBehavior>,
        SetFlag<kKrGroupFlagTabGroupBehavior>),
    Row(kKrPropertyShowname, kKrPropertyTypeBool, GetFlag<kKrGroupFlagShowName>, SetShowName),
    Row(kKrPropertyShowpict, kKrPropertyTypeBool, GetTrue, SetNothing),
    Row(kKrPropertyHilitedbutton, kKrPropertyTypeUInt16, GetHilitedButton, SetHilitedButton),
    Row(kKrPropertyHilitedbuttonid, kKrPropertyTypeUInt32, GetHilitedButtonId, SetHilitedButtonId),
    Row(kKrPropertyHilitedbuttonname, kKrPropertyTypeString, GetHilitedButtonName, SetHilitedButtonName),
    Row(kKrPropertyLabel, kKrPropertyTypeString, GetLabel, SetLabel),
    Row(kKrPropertyUnicodelabel, kKrPropertyTypeBinaryString, GetUnicodeLabel, SetUnicodeLabel),
    Row(kKrPropertyHscroll, kKrPropertyTypeInt32, GetScroll<false>, SetScroll<false>),
    Row(kKrPropertyScroll, kKrPropertyTypeInt32, GetScroll<true>, SetScroll<true>),
    Row(kKrPropertyUnboundedhscroll, kKrPropertyTypeBool, GetFlag<kKrGroupFlagUnboundedHScroll>,
        SetUnbounded<false>),
    Row(kKrPropertyUnboundedvscroll, kKrPropertyTypeBool, GetFlag<kKrGroupFlagUnboundedVScroll>,
        SetUnbounded<true>),
    Row(kKrPropertyHscrollbar, kKrPropertyTypeBool, GetFlag<kKrGroupFlagHScrollbar>, SetScrollbar<false>),
    Row(kKrPropertyVscrollbar, kKrPropertyTypeBool, GetFlag<kKrGroupFlagVScrollbar>, SetScrollbar<true>),
    Row(kKrPropertyScrollbarwidth, kKrPropertyTypeUInt16, GetScrollbarWidth, SetScrollbarWidth),
    Row(kKrPropertyFormattedleft, kKrPropertyTypeInt16, GetFormatted<kLeft>),
    Row(kKrPropertyFormattedtop, kKrPropertyTypeInt16, GetFormatted<kTop>),
    Row(kKrPropertyFormattedwidth, kKrPropertyTypeUInt16, GetFormatted<kWidth>),
    Row(kKrPropertyFormattedheight, kKrPropertyTypeUInt16, GetFormatted<kHeight>),
    Row(kKrPropertyFormattedrect, kKrPropertyTypeRectangle, GetFormatted<kRect>),
    Row(kKrPropertyBackgroundbehavior, kKrPropertyTypeBool, GetNotFlag<kKrGroupFlagGroupOnly>,
        SetBackgroundBehavior),
    Row(kKrPropertySharedbehavior, kKrPropertyTypeBool, GetSharedBehavior, SetSharedBehavior),
    Row(kKrPropertyBoundingbox, kKrPropertyTypeOptionalRectangle, GetBoundingRect, SetBoundingRect),
    Row(kKrPropertyBacksize, kKrPropertyTypePoint, GetBackSize, SetBackSize),
    Row(kKrPropertySelectgroupedcontrols, kKrPropertyTypeBool, GetNotFlag<kKrGroupFlagSelectWhole>,
        SetSelectGroupedControls),
    Row(kKrPropertyCardnames, kKrPropertyTypeString, GetCards<false>),
    Row(kKrPropertyCardids, kKrPropertyTypeString, GetCards<true>),
    Row(kKrPropertyControlids, kKrPropertyTypeString, GetControls<kKrPropertyControlids>),
    Row(kKrPropertyControlnames, kKrPropertyTypeString, GetControls<kKrPropertyControlnames>),
    Row(kKrPropertyChildcontrolids, kKrPropertyTypeString, GetControls<kKrPropertyChildcontrolids>),
    Row(kKrPropertyChildcontrolnames, kKrPropertyTypeString, GetControls<kKrPropertyChildcontrolnames>),
    Row(kKrPropertyLockupdates, kKrPropertyTypeBool, GetGroupBit<kKrGroupLockUpdates>, SetLockUpdates),
    Row(kKrPropertyClipstorect, kKrPropertyTypeBool, GetGroupBit<kKrGroupClipsToRect>, SetClipsToRect),
};

// The row count is taken from the array, so a new row needs no other change here.
const KrPropertyTable kGroupPropertyTable = {&kKrControlPropertyTable, uint32_t(std::size(kGroupRows)), kGroupRows};

}  // namespace

const KrPropertyTable *KrGroup::getPropertyTable() { return &kGroupPropertyTable; }
