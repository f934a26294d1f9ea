// The graphic property table, chained to the control table: the shape and
// line settings, arrows and markers, the style and its read-back rules, the
// label, dashes and the three point lists. Every setter ends with the redraw
// of what changed since the rectangle it started from.
#include <algorithm>
#include <iterator>

#include "engine/objects/graphic-editor.h"
#include "engine/objects/graphic.h"
#include "engine/objects/graphic-gradients.h"
#include "engine/objects/property-table.h"
#include "engine/runtime/containers.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

// The style keywords that are no stored style.
enum : uint32_t {
  // Text is stored as a rectangle with no line and its name shown, and GetStyle puts the keyword
  // together again from those three settings.
  kKeywordText = 7,
  // Arc is accepted by SetStyle but not read back by GetStyle: a graphic set to it is stored as an
  // oval and reports the oval style.
  kKeywordArc = 8,
};
// In degrees, a quarter of a full turn. Only choosing the arc keyword applies it; choosing the
// oval style leaves the arc angle alone.
constexpr uint16_t kArcKeywordAngle = 90;

// The number beside each name is the value that travels through the row's storage. SetFillRule
// uses it as an index into kFillRuleBits, so the two lists must keep the same order.
const KrEnumTypeInfoRow kFillRuleRows[] = {{"none", 0, 0}, {"nonzero", 1, 0}, {"evenodd", 2, 0}};
const KrEnumTypeInfo kFillRuleTypeInfo = {"Interface.GraphicFillRule", uint32_t(std::size(kFillRuleRows)),
                                          kFillRuleRows};
const KrEnumTypeInfoRow kEditModeRows[] = {{"none", kKrGraphicEditNone, 0},
                                           {"fillgradient", kKrGraphicEditFillGradient, 0},
                                           {"strokegradient", kKrGraphicEditStrokeGradient, 0},
                                           {"polygon", kKrGraphicEditPolygon, 0}};
const KrEnumTypeInfo kEditModeTypeInfo = {"Interface.GraphicEditMode", uint32_t(std::size(kEditModeRows)),
                                          kEditModeRows};
// The values start at 1, not 0, so unlike the join and fill rule values they are not used as an
// array index; SetCapStyle compares them with the cap constants instead.
const KrEnumTypeInfoRow kCapStyleRows[] = {{"butt", 1, 0}, {"round", 2, 0}, {"square", 3, 0}};
const KrEnumTypeInfo kCapStyleTypeInfo = {"Interface.GraphicCapStyle", uint32_t(std::size(kCapStyleRows)),
                                          kCapStyleRows};
// Each value doubles as an index into kJoinBits, so a row added here needs its entry there as
// well.
const KrEnumTypeInfoRow kJoinStyleRows[] = {{"round", 0, 0}, {"miter", 1, 0}, {"bevel", 2, 0}};
const KrEnumTypeInfo kJoinStyleTypeInfo = {"Interface.GraphicJoinStyle", uint32_t(std::size(kJoinStyleRows)),
                                           kJoinStyleRows};

// Round is the join with no bit of its own: it is what remains when the join bits are clear. Hence
// the 0 in the first place.
constexpr uint32_t kJoinBits[] = {0, kKrGraphicFlagJoinMiter, kKrGraphicFlagJoinBevel};
// Indexed by the fill rule value: 0 for none, 1 for nonzero, 2 for evenodd.
constexpr uint32_t kFillRuleBits[] = {kKrGraphicFlagFillRuleNone, kKrGraphicFlagFillRuleNonZero,
                                      kKrGraphicFlagFillRuleEvenOdd};

// Into 0..359, negative values counting back from 360.
uint16_t ReduceAngle(int32_t angle) {
  // The remainder takes the sign of the dividend, so it lies in -359..359 and one addition is
  // enough to bring it into range. For example, 725 gives 5, -30 gives 330, and -360 gives 0.
  angle %= 360;
  return uint16_t(angle < 0 ? angle + 360 : angle);
}

// The raw array a point-list row hands out.
void HandOut(const std::vector<KrPoint> &points, KrExecContext &context, void *storage) {
  auto &list = *static_cast<KrPropertyList<KrExecPoint> *>(storage);
  // Emptied before any check, so that every early return below leaves the caller a list with a
  // count of zero rather than whatever the storage held.
  list = {};
  if (points.size() > kKrGraphicMaxPoints) {
    context.throwError(kKrExecErrorGraphicTooManyPoints);
    return;
  }
  if (points.empty() || !KrResizeRawArray(reinterpret_cast<void *&>(list.elements), 0, uint32_t(points.size()),
                                          sizeof(KrExecPoint)))
    return;
  // Set only once the array exists, so the count never promises elements that were not allocated.
  list.count = uint32_t(points.size());
  std::copy(points.begin(), points.end(), list.elements);
}

// Moves the real points only. A break is recognised by its coordinates, so shifting one would turn
// it into an ordinary point and run two separate pieces together.
void Offset(std::vector<KrPoint> &points, int32_t dx, int32_t dy) {
  for (KrPoint &p : points) {
    if (KrPointIsBreak(p)) continue;
    p.x = int16_t(p.x + dx);
    p.y = int16_t(p.y + dy);
  }
}

}  // namespace

// The row functions, which reach the graphic's fields.
struct KrGraphicProperties {
  // Neither cast is checked: the target has to be a KrPropertyTarget whose object is a KrGraphic.
  // Every row function relies on this.
  static KrGraphic *Of(void *target) {
    return static_cast<KrGraphic *>(static_cast<KrPropertyTarget *>(target)->object);
  }
  // The row table at the end picks its fields through these pointers, so it needs no access of its
  // own to the members of KrGraphic.
  static constexpr uint16_t KrGraphic::*kLineSize = &KrGraphic::m_line_size;
  static constexpr uint16_t KrGraphic::*kRoundRadius = &KrGraphic::m_round_radius;
  static constexpr uint16_t KrGraphic::*kArrowSize = &KrGraphic::m_arrow_size;
  static constexpr uint16_t KrGraphic::*kMarkerLineSize = &KrGraphic::m_marker_line_size;
  // The accessor has to fit the type the row declares. Enum and UInt16 rows both pass 32 unsigned
  // bits, so they use U32, while Int32 rows use I32 and Bool rows use Bool.
  static uint32_t &U32(void *storage) { return *static_cast<uint32_t *>(storage); }
  static int32_t &I32(void *storage) { return *static_cast<int32_t *>(storage); }
  static bool &Bool(void *storage) { return *static_cast<bool *>(storage); }

  // The steps a setter takes after storing: fitting to the points and
  // dropping the regular vertices, then the redraw.
  enum : uint8_t { kFit = 1, kDrop = 2 };
  // The common end of the setters. The caller must read old before its first change, because
  // fitting may alter m_rectangle and the area the graphic used to cover would then be lost to the
  // redraw. The redraw comes last so that it sees the fitted rectangle.
  static void Finish(KrGraphic *graphic, KrRectangle old, uint8_t steps) {
    if ((steps & kFit) != 0) graphic->fitToPoints();
    if ((steps & kDrop) != 0) graphic->dropRegularPoints();
    graphic->redrawAfterChange(old);
  }

  // The steps play no part in reading; the parameter is there so that the getter and the setter of
  // a row take the same template arguments.
  template <uint32_t kFlag, uint8_t kSteps>
  static void GetFlag(KrExecContext &, void *target, void *storage) {
    Bool(storage) = Of(target)->getFlag(kFlag);
  }
  template <uint32_t kFlag, uint8_t kSteps>
  static void SetFlag(KrExecContext &, void *target, void *storage) {
    KrGraphic *graphic = Of(target);
    const KrRectangle old = graphic->m_rectangle;
    // When changeFlag reports no change the setter stops here, which spares the fit and the redraw
    // for a value that was already set.
    if (!graphic->changeFlag(Bool(storage), kFlag)) return;
    Finish(graphic, old, kSteps);
  }

  // The u16 settings, stored as they come.
  template <uint16_t KrGraphic::*kField, uint8_t kSteps>
  static void GetU16(KrExecContext &, void *target, void *storage) {
    U32(storage) = Of(target)->*kField;
  }
  // There is no comparison with the old value, so storing the same number again still runs the
  // steps. The value arrives in 32 bits and its low 16 are kept.
  template <uint16_t KrGraphic::*kField, uint8_t kSteps>
  static void SetU16(KrExecContext &, void *target, void *storage) {
    KrGraphic *graphic = Of(target);
    const KrRectangle old = graphic->m_rectangle;
    graphic->*kField = uint16_t(U32(storage));
    Finish(graphic, old, kSteps);
  }

  // On an oval the angle property stands for the start angle, while every other style uses
  // m_angle. SetAngle makes the same choice, so a value is read from the field it was written to.
  static void GetAngle(KrExecContext &, void *target, void *storage) {
    KrGraphic *graphic = Of(target);
    I32(storage) = graphic->getStyle() == kKrGraphicStyleOval ? graphic->m_start_angle : graphic->m_angle;
  }
  static void SetAngle(KrExecContext &, void *target, void *storage) {
    KrGraphic *graphic = Of(target);
    const KrRectangle old = graphic->m_rectangle;
    (graphic->getStyle() == kKrGraphicStyleOval ? graphic->m_start_angle : graphic->m_angle) =
        ReduceAngle(I32(storage));
    // The regular vertices are dropped whatever the style, since they were worked out for the
    // former angle.
    Finish(graphic, old, kDrop);
  }
  // The fields are unsigned 16-bit values widened to a signed 32-bit one, so what is read is never
  // negative.
  static void GetInt(KrExecContext &context, void *target, void *storage, uint16_t KrGraphic::*field) {
    I32(storage) = Of(target)->*field;
  }
  static void GetStartAngle(KrExecContext &context, void *target, void *storage) {
    GetInt(context, target, storage, &KrGraphic::m_start_angle);
  }
  static void SetStartAngle(KrExecContext &, void *target, void *storage) {
    KrGraphic *graphic = Of(target);
    const KrRectangle old = graphic->m_rectangle;
    // This writes the same field as SetAngle does on an oval, but here it is written for any
    // style.
    graphic->m_start_angle = ReduceAngle(I32(storage));
    Finish(graphic, old, 0);
  }
  static void GetArcAngle(KrExecContext &context, void *target, void *storage) {
    GetInt(context, target, storage, &KrGraphic::m_arc_angle);
  }
  static void SetArcAngle(KrExecContext &, void *target, void *storage) {
    KrGraphic *graphic = Of(target);
    const KrRectangle old = graphic->m_rectangle;
    // Clamped rather than reduced, because 360 is a full turn and must not become 0. So 400 gives
    // 360 and -10 gives 0.
    graphic->m_arc_angle = uint16_t(std::clamp(I32(storage), 0, 360));
    Finish(graphic, old, 0);
  }
  static void GetPolySides(KrExecContext &context, void *target, void *storage) {
    GetInt(context, target, storage, &KrGraphic::m_poly_sides);
  }
  static void SetPolySides(KrExecContext &, void *target, void *storage) {
    KrGraphic *graphic = Of(target);
    const KrRectangle old = graphic->m_rectangle;
    // Three sides are the fewest that enclose an area. Clamping before the cast also keeps large
    // values from wrapping: 65536 would otherwise be stored as 0, but becomes 65535.
    graphic->m_poly_sides = uint16_t(std::clamp(I32(storage), 3, 65535));
    Finish(graphic, old, kDrop);
  }

  static void GetMiterLimit(KrExecContext &, void *target, void *storage) {
    *static_cast<double *>(storage) = Of(target)->m_miter_limit;
  }
  static void SetMiterLimit(KrExecContext &, void *target, void *storage) {
    KrGraphic *graphic = Of(target);
    // Narrowed to float before the comparison below, because the field is a float. A limit of 10.1
    // has no exact float, so compared as a double it would look changed on every store. Anything
    // below 1, such as 0.5, is raised to 1.
    const float limit = float(std::max(*static_cast<double *>(storage), 1.0));
    if (limit == graphic->m_miter_limit) return;
    const KrRectangle old = graphic->m_rectangle;
    graphic->m_miter_limit = limit;
    // The fit is needed because the limit decides how far a mitred corner may stick out beyond its
    // point.
    Finish(graphic, old, kFit);
  }

  static void GetCapStyle(KrExecContext &, void *target, void *storage) { U32(storage) = Of(target)->getCapStyle(); }
  static void SetCapStyle(KrExecContext &, void *target, void *storage) {
    KrGraphic *graphic = Of(target);
    const uint32_t cap = U32(storage);
    if (cap == graphic->getCapStyle()) return;
    const KrRectangle old = graphic->m_rectangle;
    // Both cap flags are written each time, so the former cap is always cleared. Butt matches
    // neither test and so is stored as both flags off.
    graphic->setFlag(cap == kKrGraphicCapRound, kKrGraphicFlagRoundCaps);
    graphic->setFlag(cap == kKrGraphicCapSquare, kKrGraphicFlagSquareCaps);
    Finish(graphic, old, kFit);
  }
  static void GetJoinStyle(KrExecContext &, void *target, void *storage) { U32(storage) = Of(target)->getJoinStyle(); }
  static void SetJoinStyle(KrExecContext &, void *target, void *storage) {
    KrGraphic *graphic = Of(target);
    const uint32_t join = U32(storage);
    // The range test protects the kJoinBits lookup below; a value beyond the table is ignored
    // without an error.
    if (join == graphic->getJoinStyle() || join >= std::size(kJoinBits)) return;
    const KrRectangle old = graphic->m_rectangle;
    // The whole join field is cleared before the new bit goes in; going from bevel to miter would
    // otherwise leave both bits set. For round the next call sets no bits, and the cleared field
    // is the result.
    graphic->setFlag(false, kKrGraphicFlagJoin);
    graphic->setFlag(true, kJoinBits[join]);
    Finish(graphic, old, kFit);
  }
  static void GetFillRule(KrExecContext &, void *target, void *storage) { U32(storage) = Of(target)->getFillRule(); }
  static void SetFillRule(KrExecContext &, void *target, void *storage) {
    KrGraphic *graphic = Of(target);
    const uint32_t rule = U32(storage);
    if (rule == graphic->getFillRule() || rule >= std::size(kFillRuleBits)) return;
    const KrRectangle old = graphic->m_rectangle;
    // Cleared first for the same reason as the join field. No fit follows, since the rule decides
    // which areas are filled and not how far the outline reaches.
    graphic->setFlag(false, kKrGraphicFlagFillRule);
    graphic->setFlag(true, kFillRuleBits[rule]);
    Finish(graphic, old, 0);
  }
  static void GetEditMode(KrExecContext &, void *target, void *storage) { U32(storage) = Of(target)->getEditMode(); }
  // The one setter here that neither notes the old rectangle nor calls Finish: it hands the whole
  // change to setEditMode.
  static void SetEditMode(KrExecContext &, void *target, void *storage) {
    Of(target)->setEditMode(KrGraphicEditMode(U32(storage)));
  }

  static void GetStyle(KrExecContext &, void *target, void *storage) {
    KrGraphic *graphic = Of(target);
    // All three conditions must hold. After the text keyword is set the graphic reads back as
    // text, but giving it a line size of 1 or hiding its name makes it read as a rectangle again.
    const bool text = graphic->getStyle() == kKrGraphicStyleRectangle && graphic->m_line_size == 0 &&
                      graphic->getFlag(kKrGraphicFlagShowName);
    U32(storage) = text ? uint32_t(kKeywordText) : uint32_t(graphic->getStyle());
  }
  // A keyword may change more than the style. Each branch stores what its keyword implies, and the
  // vertices kept for a regular polygon are dropped in all three.
  static void SetStyle(KrExecContext &, void *target, void *storage) {
    KrGraphic *graphic = Of(target);
    const KrRectangle old = graphic->m_rectangle;
    const uint32_t keyword = U32(storage);
    uint8_t steps = kDrop;
    if (keyword == kKeywordText) {
      graphic->setStyle(kKrGraphicStyleRectangle);
      graphic->setFlag(true, kKrGraphicFlagShowName);
      // Without this the graphic would read back as a plain rectangle, since GetStyle takes only
      // one with no line for text.
      graphic->m_line_size = 0;
    } else if (keyword == kKeywordArc) {
      graphic->setStyle(kKrGraphicStyleOval);
      graphic->m_arc_angle = kArcKeywordAngle;
    } else {
      // The mask keeps the value within the style bits. Only this branch can select a style that
      // holds its own points, so only it asks for the fit.
      graphic->setStyle(KrGraphicStyle(keyword & kKrGraphicFlagStyle));
      steps |= kFit;
    }
    Finish(graphic, old, steps);
  }

  // A graphic without a label yields the empty string, so the script never receives null. The
  // result is retained, and the receiver owns that reference.
  static void GetLabel(KrExecContext &, void *target, void *storage) {
    __KrString *label = Of(target)->m_label;
    *static_cast<__KrString **>(storage) = KrValueRetain(label != nullptr ? label : kKrEmptyString);
  }
  // There is no retain here, because copyEffectiveLabel already hands over a reference of its own.
  static void GetEffectiveLabel(KrExecContext &, void *target, void *storage) {
    *static_cast<__KrString **>(storage) = Of(target)->copyEffectiveLabel();
  }
  // Shared by the native and the Unicode label setters. A null label counts as the empty string on
  // both sides of the comparison, so clearing a label that is not there changes nothing and
  // redraws nothing.
  static void StoreLabel(KrGraphic *graphic, __KrString *label) {
    label = label != nullptr ? label : kKrEmptyString;
    __KrString *old_label = graphic->m_label != nullptr ? graphic->m_label : kKrEmptyString;
    if (KrStringIsEqualTo(label, old_label, kKrStringOptionCompareExact)) return;
    const KrRectangle old = graphic->m_rectangle;
    graphic->setLabel(label);
    Finish(graphic, old, 0);
  }
  static void SetLabel(KrExecContext &, void *target, void *storage) {
    StoreLabel(Of(target), *static_cast<__KrString **>(storage));
  }
  static void GetUnicodeLabel(KrExecContext &context, void *target, void *storage) {
    __KrString *label = Of(target)->m_label;
    __KrData *&slot = *static_cast<__KrData **>(storage);
    // The slot is cleared on failure so that the caller does not take a leftover pointer for a
    // value.
    if (!KrPropertyTextToUtf16(context, label != nullptr ? label : kKrEmptyString, slot)) slot = nullptr;
  }
  // Unlike GetUnicodeLabel this one owns the string it converts, so the KrAutoValue releases it on
  // both outcomes.
  static void GetEffectiveUnicodeLabel(KrExecContext &context, void *target, void *storage) {
    KrAutoValue<__KrString> label(Of(target)->copyEffectiveLabel());
    __KrData *&slot = *static_cast<__KrData **>(storage);
    if (!KrPropertyTextToUtf16(context, label.get(), slot)) slot = nullptr;
  }
  // The text is converted first and stored only if that worked, so a failed conversion leaves the
  // present label alone.
  static void SetUnicodeLabel(KrExecContext &context, void *target, void *storage) {
    KrAutoValue<__KrString> text;
    if (KrPropertyTextFromUtf16(context, *static_cast<__KrData **>(storage), text.out()))
      StoreLabel(Of(target), text.get());
  }

  static void SetFilled(KrExecContext &context, void *target, void *storage) {
    KrGraphic *graphic = Of(target);
    const bool filled = Bool(storage);
    const KrRectangle old = graphic->m_rectangle;
    if (filled && !graphic->isFilled()) {
      // The pieces are closed in a copy. If closing them would take too many points, the error
      // leaves both the points and the filled flag as they were.
      std::vector<KrPoint> points = graphic->m_points;
      if (!graphic->closePieces(points)) {
        context.throwError(kKrExecErrorGraphicTooManyPoints);
        return;
      }
      // This has to happen before the flag changes, so that a filled graphic never holds open
      // pieces. Turning the fill off later does not remove the closing points.
      graphic->m_points = std::move(points);
    }
    if (!graphic->changeFlag(filled, kKrObjectFlagOpaque)) return;
    graphic->boundsChanged(false, false);
    Finish(graphic, old, 0);
  }
  static void SetMarkerFilled(KrExecContext &context, void *target, void *storage) {
    KrGraphic *graphic = Of(target);
    const bool filled = Bool(storage);
    const KrRectangle old = graphic->m_rectangle;
    // The markers are closed whenever the value is true, even if the flag was already set. As in
    // SetFilled, the work is done on a copy so that an error changes nothing.
    if (filled) {
      std::vector<KrPoint> markers = graphic->m_marker_points;
      if (!graphic->closePieces(markers)) {
        context.throwError(kKrExecErrorGraphicTooManyPoints);
        return;
      }
      graphic->m_marker_points = std::move(markers);
    }
    if (graphic->changeFlag(filled, kKrGraphicFlagMarkerFilled)) Finish(graphic, old, 0);
  }

  // Dash lengths are stored as bytes and widened to 32-bit integers for the script. With no
  // dashes, or if the array can't be allocated, the count stays 0.
  static void GetDashes(KrExecContext &, void *target, void *storage) {
    const std::vector<uint8_t> &dashes = Of(target)->m_dashes;
    auto &list = *static_cast<KrPropertyList<int32_t> *>(storage);
    list = {};
    if (dashes.empty() || !KrMemoryNewArray(uint32_t(dashes.size()), list.elements)) return;
    list.count = uint32_t(dashes.size());
    std::copy(dashes.begin(), dashes.end(), list.elements);
  }
  static void SetDashes(KrExecContext &context, void *target, void *storage) {
    KrGraphic *graphic = Of(target);
    const auto &list = *static_cast<const KrPropertyList<int32_t> *>(storage);
    std::vector<uint8_t> dashes;
    for (uint32_t i = 0; i < list.count; ++i) {
      // A length has to fit the byte it is stored in. The new list is built apart, so for 4, 300
      // the error comes at the second element and the old dashes stay in force.
      if (list.elements[i] < 0 || list.elements[i] > 255) {
        context.throwError(kKrExecErrorDashTooLong);
        return;
      }
      dashes.push_back(uint8_t(list.elements[i]));
    }
    const KrRectangle old = graphic->m_rectangle;
    // The list goes through setDashList rather than straight into the field, because that is where
    // a list of nothing but zero lengths is turned into no dashes.
    graphic->setDashList(std::move(dashes));
    Finish(graphic, old, 0);
  }

  // Only for these three styles is m_points the shape itself. For the others the plain point
  // properties read as an empty list, even if the field still holds points from an earlier style.
  static bool HasOwnPoints(KrGraphic *graphic) {
    const KrGraphicStyle style = graphic->getStyle();
    return style == kKrGraphicStylePolygon || style == kKrGraphicStyleCurve || style == kKrGraphicStyleLine;
  }
  template <bool kRelative>
  static void GetPoints(KrExecContext &context, void *target, void *storage) {
    KrGraphic *graphic = Of(target);
    std::vector<KrPoint> points;
    if (HasOwnPoints(graphic)) points = graphic->m_points;
    if (kRelative) {
      // Relative points count from the corner of the points' rectangle. With that corner at 100,50
      // a point at 110,70 is handed out as 10,20, and breaks pass through unchanged.
      const KrRectangle origin = graphic->getPointsRect(graphic->m_rectangle);
      Offset(points, -origin.x, -origin.y);
    }
    HandOut(points, context, storage);
  }
  // Unlike GetPoints this does not ask for a style with its own points: getEffectivePoints
  // supplies the list, and its failure is reported as being out of memory.
  template <bool kRelative>
  static void GetEffectivePoints(KrExecContext &context, void *target, void *storage) {
    KrGraphic *graphic = Of(target);
    std::vector<KrPoint> points;
    if (!graphic->getEffectivePoints(points)) {
      context.throwError(kKrExecErrorOutOfMemory);
      return;
    }
    if (kRelative) {
      const KrRectangle origin = graphic->getPointsRect(graphic->m_rectangle);
      Offset(points, -origin.x, -origin.y);
    }
    HandOut(points, context, storage);
  }
  static bool TakeList(KrExecContext &context, void *storage, std::vector<KrPoint> &r_points) {
    const auto &list = *static_cast<const KrPropertyList<KrExecPoint> *>(storage);
    // The count is tested before anything is copied, so r_points is untouched when this returns
    // false. The callers must then stop, as the error is already thrown.
    if (list.count > kKrGraphicMaxPoints) {
      context.throwError(kKrExecErrorGraphicTooManyPoints);
      return false;
    }
    r_points.assign(list.elements, list.elements + list.count);
    return true;
  }
  template <bool kRelative>
  static void SetPoints(KrExecContext &context, void *target, void *storage) {
    KrGraphic *graphic = Of(target);
    std::vector<KrPoint> points;
    if (!TakeList(context, storage, points)) return;
    if (kRelative) {
      // The origin is taken from the rectangle as it is before the new points are set. It is the
      // one GetPoints subtracts, so while the rectangle stays put, a relative list that is read
      // and written back lands on the same places.
      const KrRectangle origin = graphic->getPointsRect(graphic->m_rectangle);
      Offset(points, origin.x, origin.y);
    }
    // Closing a piece adds a point, so a list that passed the limit in TakeList can still exceed
    // it here. Nothing has been stored yet at this stage.
    if (graphic->isFilled() && !graphic->closePieces(points)) {
      context.throwError(kKrExecErrorGraphicTooManyPoints);
      return;
    }
    const KrRectangle old = graphic->m_rectangle;
    // Called on both sides of setPointList because the handles sit on the points: the first call
    // covers where they were, the second where they are now. Moving the first below the change
    // would leave the old handles on screen.
    if (!kRelative) graphic->invalidateEditorHandles(kKrGraphicEditPolygon);
    graphic->setPointList(std::move(points));
    if (!kRelative) graphic->invalidateEditorHandles(kKrGraphicEditPolygon);
    Finish(graphic, old, kFit);
  }
  static void GetMarkerPoints(KrExecContext &context, void *target, void *storage) {
    HandOut(Of(target)->m_marker_points, context, storage);
  }
  // Markers are given relative to the points they decorate, so no origin is added. They must be
  // closed here if the markers are filled, as SetMarkerFilled closes only the list present when it
  // runs.
  static void SetMarkerPoints(KrExecContext &context, void *target, void *storage) {
    KrGraphic *graphic = Of(target);
    std::vector<KrPoint> markers;
    if (!TakeList(context, storage, markers)) return;
    if (graphic->getFlag(kKrGraphicFlagMarkerFilled) && !graphic->closePieces(markers)) {
      context.throwError(kKrExecErrorGraphicTooManyPoints);
      return;
    }
    const KrRectangle old = graphic->m_rectangle;
    // Done before the move, which would leave the vector with nothing reliable to test. A list
    // with points turns the markers on and an empty one turns them off, whatever the drawn
    // property said before.
    graphic->setFlag(!markers.empty(), kKrGraphicFlagMarkerDrawn);
    graphic->m_marker_points = std::move(markers);
    Finish(graphic, old, kFit);
  }
};

namespace {

using P = KrGraphicProperties;

using KrObjectPropertyRows::Row;
using KrObjectPropertyRows::Plain;
using KrObjectPropertyRows::Effective;
// With no steps given, a change of the flag only redraws. Flags that alter the extent, such as the
// arrows, have to ask for the fit.
template <uint32_t kFlag, uint8_t kSteps = 0>
constexpr KrPropertyInfo FlagRow(uint32_t id) {
  return Row(id, kKrPropertyTypeBool, P::GetFlag<kFlag, kSteps>, P::SetFlag<kFlag, kSteps>);
}
// The steps have no default here, so each numeric row must say what depends on its field.
template <uint16_t KrGraphic::*kField, uint8_t kSteps>
constexpr KrPropertyInfo U16Row(uint32_t id) {
  return Row(id, kKrPropertyTypeUInt16, P::GetU16<kField, kSteps>, P::SetU16<kField, kSteps>);
}
// Short names for the table, with the same values as the steps that Finish tests.
constexpr uint8_t kFit = P::kFit, kDrop = P::kDrop;

// The label rows, which "text" repeats.
#define KR_GRAPHIC_LABEL_ROWS(label, unicode)                                                       \
  Plain(label, kKrPropertyTypeString, P::GetLabel, P::SetLabel),                                    \
      Effective(label, kKrPropertyTypeString, P::GetEffectiveLabel),                                \
      Plain(unicode, kKrPropertyTypeBinaryString, P::GetUnicodeLabel, P::SetUnicodeLabel),          \
      Effective(unicode, kKrPropertyTypeBinaryString, P::GetEffectiveUnicodeLabel)

// Several rows are other names for one setting: linesize, penwidth and penheight share a field,
// and filled and opaque share a flag, so writing one changes what the others read. A Plain row and
// an Effective row may carry the same id, one for the graphic's own value and the other for the
// value in effect.
const KrPropertyInfo kGraphicRows[] = {
    FlagRow<kKrGraphicFlagAntialiased>(kKrPropertyAntialiased),
    Row(kKrPropertyFillrule, kKrPropertyTypeEnum, P::GetFillRule, P::SetFillRule, &kFillRuleTypeInfo),
    Row(kKrPropertyEditmode, kKrPropertyTypeEnum, P::GetEditMode, P::SetEditMode, &kEditModeTypeInfo),
    Row(kKrPropertyCapstyle, kKrPropertyTypeEnum, P::GetCapStyle, P::SetCapStyle, &kCapStyleTypeInfo),
    Row(kKrPropertyJoinstyle, kKrPropertyTypeEnum, P::GetJoinStyle, P::SetJoinStyle, &kJoinStyleTypeInfo),
    Row(kKrPropertyMiterlimit, kKrPropertyTypeDouble, P::GetMiterLimit, P::SetMiterLimit),
    U16Row<P::kLineSize, kFit | kDrop>(kKrPropertyLinesize),
    U16Row<P::kLineSize, kFit | kDrop>(kKrPropertyPenwidth),
    U16Row<P::kLineSize, kFit | kDrop>(kKrPropertyPenheight),
    Row(kKrPropertyPolysides, kKrPropertyTypeInt32, P::GetPolySides, P::SetPolySides),
    Row(kKrPropertyAngle, kKrPropertyTypeInt32, P::GetAngle, P::SetAngle),
    Row(kKrPropertyStartangle, kKrPropertyTypeInt32, P::GetStartAngle, P::SetStartAngle),
    Row(kKrPropertyArcangle, kKrPropertyTypeInt32, P::GetArcAngle, P::SetArcAngle),
    U16Row<P::kRoundRadius, kDrop>(kKrPropertyRoundheight),
    U16Row<P::kArrowSize, kFit>(kKrPropertyArrowsize),
    FlagRow<kKrGraphicFlagStartArrow, kFit>(kKrPropertyStartarrow),
    FlagRow<kKrGraphicFlagEndArrow, kFit>(kKrPropertyEndarrow),
    U16Row<P::kMarkerLineSize, kFit>(kKrPropertyMarkerlinesize),
    FlagRow<kKrGraphicFlagMarkerDrawn, kFit>(kKrPropertyMarkerdrawn),
    Row(kKrPropertyMarkerfilled, kKrPropertyTypeBool, P::GetFlag<kKrGraphicFlagMarkerFilled, 0>, P::SetMarkerFilled),
    FlagRow<kKrGraphicFlagRoundCaps>(kKrPropertyRoundends),
    FlagRow<kKrGraphicFlagDontResize>(kKrPropertyDontresize),
    Row(kKrPropertyStyle, kKrPropertyTypeEnum, P::GetStyle, P::SetStyle, &kKrGraphicStyleTypeInfo),
    FlagRow<kKrGraphicFlagShowName>(kKrPropertyShowname),
    KR_GRAPHIC_LABEL_ROWS(kKrPropertyLabel, kKrPropertyUnicodelabel),
    KR_GRAPHIC_LABEL_ROWS(kKrPropertyText, kKrPropertyUnicodetext),
    Row(kKrPropertyFilled, kKrPropertyTypeBool, P::GetFlag<kKrObjectFlagOpaque, 0>, P::SetFilled),
    Row(kKrPropertyOpaque, kKrPropertyTypeBool, P::GetFlag<kKrObjectFlagOpaque, 0>, P::SetFilled),
    Row(kKrPropertyMarkerpoints, kKrPropertyTypePointList, P::GetMarkerPoints, P::SetMarkerPoints),
    Row(kKrPropertyDashes, kKrPropertyTypeItemsOfInt32s, P::GetDashes, P::SetDashes),
    Plain(kKrPropertyPoints, kKrPropertyTypePointList, P::GetPoints<false>, P::SetPoints<false>),
    Effective(kKrPropertyPoints, kKrPropertyTypePointList, P::GetEffectivePoints<false>),
    Plain(kKrPropertyRelativepoints, kKrPropertyTypePointList, P::GetPoints<true>, P::SetPoints<true>),
    Effective(kKrPropertyRelativepoints, kKrPropertyTypePointList, P::GetEffectivePoints<true>),
};

#undef KR_GRAPHIC_LABEL_ROWS

// The first member links to the gradient table, so the chain to the control's properties runs
// through the gradients. The count is taken from the array and follows any row added to it.
const KrPropertyTable kGraphicPropertyTable = {&kKrGraphicGradientPropertyTable, uint32_t(std::size(kGraphicRows)),
                                               kGraphicRows};

}  // namespace

const KrPropertyTable *KrGraphic::getPropertyTable() { return &kGraphicPropertyTable; }
