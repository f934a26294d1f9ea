// The found text and the selection, the geometry tests between objects and
// points, and the resolution of object references for exists and of an
// object reference written as text.
#include <cmath>

#include "engine/exec/interface-state-private.h"
#include "engine/objects/button.h"
#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/field.h"
#include "engine/objects/selected-objects.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/script/exec-errors.h"
#include "engine/script/script-point.h"

namespace {

// The alpha thresholds that intersect takes by name.
struct ThresholdWord {
  const char *word;
  // Compared with the alpha worked out in KrInterfaceEvalIntersectWithThreshold. The words' values
  // all lie below kThresholdNone, so a word leads to the rectangle comparison and not to the plain
  // false.
  uint32_t threshold;
};
constexpr ThresholdWord kThresholdWords[] = {{"bounds", 0}, {"pixels", 1}, {"opaque pixels", 255}};
// A threshold at or above it makes no pixel count.
constexpr uint32_t kThresholdNone = 256;

// The object holding the focus may be a button as well as a field, so the type is checked before
// the cast. Null means that no field has the focus, whether or not something else has it.
KrField *ActiveField() {
  KrObject *object = KrActiveField.get();
  return object != nullptr && object->getType() == kKrObjectTypeField ? static_cast<KrField *>(object) : nullptr;
}

// The selection functions with an object: a field answers from its text, a
// button from its menu (its menuHistory line; a combo box its entry text;
// no location), anything else is error 525.
enum class Selection { kText, kChunk, kLine, kLoc };
// Indexed by the number of a Selection, so the order here must follow the enumerators: kLine is 2
// and picks getSelectedLine. A new or moved enumerator needs the same change in this table.
constexpr bool (KrField::*kFieldSelection[])(__KrString *&) = {
    &KrField::getSelectedText, &KrField::getSelectedChunk, &KrField::getSelectedLine, &KrField::getSelectedLoc};
bool SelectionOf(KrExecContext &context, KrObject *object, Selection what, __KrString *&r_answer) {
  // A missing object gets the type none, which is neither field nor button, and so ends in the
  // same error as an object of the wrong type.
  const uint32_t type = object != nullptr ? object->getType() : kKrObjectTypeNone;
  if (type == kKrObjectTypeField)
    return KrInterfaceStateFieldText(context, static_cast<KrField *>(object), kFieldSelection[int(what)], r_answer);
  if (type != kKrObjectTypeButton) {
    context.throwError(kKrExecErrorSelectionObject);
    return false;
  }
  auto *button = static_cast<KrButton *>(object);
  bool made = true;
  switch (what) {
    case Selection::kText: made = button->getSelectedText(r_answer); break;
    case Selection::kChunk: made = button->getSelectedChunk(r_answer); break;
    case Selection::kLine: made = button->getSelectedLine(r_answer); break;
    // The location returns at once, as there is no button getter whose outcome has to be looked at
    // below.
    case Selection::kLoc: return KrInterfaceStateEmpty(r_answer);
  }
  return made || context.dropErrorAndFail();
}

// Rectangles that only touch do not overlap. With a at x 0 and width 10, and b at x 10, the test
// 10 < 0 + 10 fails. The spans must cross on both axes, and the order of the two arguments makes
// no difference.
bool Overlap(const KrRectangle &a, const KrRectangle &b) {
  return int32_t(a.x) < int32_t(b.x) + b.width && int32_t(b.x) < int32_t(a.x) + a.width &&
         int32_t(a.y) < int32_t(b.y) + b.height && int32_t(b.y) < int32_t(a.y) + a.height;
}

// The left and top edges belong to the rectangle, the right and bottom ones do not: x 10 with
// width 5 takes in 10 to 14.
bool Contains(const KrRectangle &rectangle, KrExecPoint point) {
  return point.x >= rectangle.x && point.x < int32_t(rectangle.x) + rectangle.width && point.y >= rectangle.y &&
         point.y < int32_t(rectangle.y) + rectangle.height;
}

// The object under the point of the stack's current card: a control, the
// card when no control is there, or null without a card.
KrObject *ObjectAt(KrStack *stack, KrExecPoint point) {
  KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
  return card != nullptr ? card->findObjectAt(point.x, point.y) : nullptr;
}

// The open stack whose window lies under the screen point, front first,
// with the point in its coordinates.
KrStack *StackAtScreenPoint(KrExecPoint point, KrExecPoint &r_local) {
  // Positions count from 1, and the list answering null is what ends the loop when no window is
  // hit.
  for (uint32_t position = 1;; ++position) {
    KrStack *stack = KrOpenStacks.getStackAt(position);
    if (stack == nullptr) return nullptr;
    // Closed and hidden stacks are passed over, so that a visible one behind them can still be
    // found.
    if (!stack->isOpen() || !stack->getFlag(kKrObjectFlagVisible)) continue;
    // The conversion changes its arguments in place. Each stack therefore starts from a new copy,
    // while the point stays in screen coordinates for the next one.
    KrExecPoint local = point;
    stack->screenToStackPoint(local.x, local.y);
    const KrRectangle window = stack->getRectangle();
    // Only the window's size is compared, as the local point counts from the stack's own corner.
    // In a window 200 wide, x from 0 to 199 is a hit. The caller's point is written on a hit and
    // left alone otherwise.
    if (local.x >= 0 && local.y >= 0 && local.x < window.width && local.y < window.height) {
      r_local = local;
      return stack;
    }
  }
}

}  // namespace

// The found functions differ only in the getter they pass. The shared helper takes the field and a
// pointer to the member that answers.
bool KrInterfaceEvalFoundText(KrExecContext &context, __KrString *&r_text) {
  return KrInterfaceStateFieldText(context, KrFoundField.getObject(), &KrField::getFoundText, r_text);
}
bool KrInterfaceEvalFoundChunk(KrExecContext &context, __KrString *&r_chunk) {
  return KrInterfaceStateFieldText(context, KrFoundField.getObject(), &KrField::getFoundChunk, r_chunk);
}
bool KrInterfaceEvalFoundLine(KrExecContext &context, __KrString *&r_line) {
  return KrInterfaceStateFieldText(context, KrFoundField.getObject(), &KrField::getFoundLine, r_line);
}
bool KrInterfaceEvalFoundLoc(KrExecContext &context, __KrString *&r_location) {
  return KrInterfaceStateFieldText(context, KrFoundField.getObject(), &KrField::getFoundLoc, r_location);
}
bool KrInterfaceEvalFoundField(KrExecContext &context, __KrString *&r_field) {
  return KrInterfaceStateFieldName(context, KrFoundField.getObject(), false, r_field);
}

bool KrInterfaceEvalSelectedText(KrExecContext &context, __KrString *&r_text) {
  return KrInterfaceStateFieldText(context, ActiveField(), &KrField::getSelectedText, r_text);
}
// A button holding the focus answers its menu selection.
bool KrInterfaceEvalSelectedChunk(KrExecContext &context, __KrString *&r_chunk) {
  // The button has to be looked for here, since ActiveField gives null for anything but a field
  // and the menu selection would be missed.
  KrObject *active = KrActiveField.get();
  if (active != nullptr && active->getType() == kKrObjectTypeButton)
    return SelectionOf(context, active, Selection::kChunk, r_chunk);
  return KrInterfaceStateFieldText(context, ActiveField(), &KrField::getSelectedChunk, r_chunk);
}
bool KrInterfaceEvalSelectedLine(KrExecContext &context, __KrString *&r_line) {
  return KrInterfaceStateFieldText(context, ActiveField(), &KrField::getSelectedLine, r_line);
}
bool KrInterfaceEvalSelectedLoc(KrExecContext &context, __KrString *&r_location) {
  return KrInterfaceStateFieldText(context, ActiveField(), &KrField::getSelectedLoc, r_location);
}

// These four forms name their object, so the focus plays no part: SelectionOf chooses by the
// object's type and raises the error for a wrong one.
bool KrInterfaceEvalSelectedTextOf(KrExecContext &context, KrObject *object, __KrString *&r_text) {
  return SelectionOf(context, object, Selection::kText, r_text);
}
bool KrInterfaceEvalSelectedChunkOf(KrExecContext &context, KrObject *object, __KrString *&r_chunk) {
  return SelectionOf(context, object, Selection::kChunk, r_chunk);
}
bool KrInterfaceEvalSelectedLineOf(KrExecContext &context, KrObject *object, __KrString *&r_line) {
  return SelectionOf(context, object, Selection::kLine, r_line);
}
bool KrInterfaceEvalSelectedLocOf(KrExecContext &context, KrObject *object, __KrString *&r_location) {
  return SelectionOf(context, object, Selection::kLoc, r_location);
}

bool KrInterfaceEvalSelectedField(KrExecContext &context, __KrString *&r_field) {
  return KrInterfaceStateFieldName(context, ActiveField(), false, r_field);
}

bool KrInterfaceEvalSelectedImage(KrExecContext &context, __KrString *&r_image) {
  KrObject *image = KrEditedImage.get();
  // The object is checked for being an image before its number is asked for. Without one the
  // answer is empty and not an error.
  if (image == nullptr || image->getType() != kKrObjectTypeImage) return KrInterfaceStateEmpty(r_image);
  uint32_t number = 0;
  image->getNumber(0, number);
  return KrInterfaceStateFormat(context, r_image, "image %u", unsigned(number));
}

bool KrInterfaceEvalSelectedObjects(KrExecContext &context, __KrString *&r_objects) {
  if (!KrTheSelection.listLongIds(r_objects)) return context.dropErrorAndFail();
  return true;
}

bool KrInterfaceEvalGlobalLoc(KrExecContext &, KrExecPoint point, KrExecPoint &r_point) {
  // Copied first, so that without a default stack the point comes back unchanged and the call
  // still succeeds. KrInterfaceEvalLocalLoc does the same in the other direction.
  r_point = point;
  if (KrStack *stack = KrDefaultStack.getObject()) stack->stackToScreenPoint(r_point.x, r_point.y);
  return true;
}

bool KrInterfaceEvalLocalLoc(KrExecContext &, KrExecPoint point, KrExecPoint &r_point) {
  r_point = point;
  if (KrStack *stack = KrDefaultStack.getObject()) stack->screenToStackPoint(r_point.x, r_point.y);
  return true;
}

// Both objects must exist, as they are used without a test. The outcome goes into r_intersect; the
// return value only says that the evaluation worked.
bool KrInterfaceEvalIntersect(KrExecContext &, KrObject *first, KrObject *second, bool &r_intersect) {
  r_intersect = Overlap(first->getRectangle(), second->getRectangle());
  return true;
}

// No control keeps a mask of its pixels yet, so a threshold below 256
// compares the objects' rectangles, as the bounds do.
bool KrInterfaceEvalIntersectWithThreshold(KrExecContext &context, KrObject *first, KrObject *second,
                                           __KrString *threshold, bool &r_intersect) {
  uint32_t alpha = 0;
  double number = 0;
  // A threshold word is no number: its failed conversion must not leave the
  // statement failing.
  const KrExecStatus status = context.getStatus();
  // Only whole numbers from 0 up count as numeric thresholds. Texts such as "-1" or "12.5"
  // convert, but are refused here, match no word either and so end in the error.
  bool known = context.convertToReal(threshold, number) && number >= 0 && number == std::floor(number);
  if (known) {
    // Limited before the conversion, because turning a double too large for the integer type into
    // one is undefined in C++. A threshold of 1000 becomes 256, and 40 stays 40.
    alpha = number < kThresholdNone ? uint32_t(number) : kThresholdNone;
  } else {
    KrErrorReset();
    context.setStatus(status);
    // The words are matched without regard to case, so "Opaque Pixels" gives 255.
    for (const ThresholdWord &word : kThresholdWords)
      if (KrStringIsEqualToCString(threshold, word.word, kKrStringOptionCompareCaseless)) {
        alpha = word.threshold;
        known = true;
        break;
      }
  }
  if (!known) {
    context.throwError(kKrExecErrorIntersectThreshold, threshold);
    return false;
  }
  // From 256 up the answer is false even for rectangles that overlap, and it counts as a
  // successful evaluation.
  if (alpha >= kThresholdNone) {
    r_intersect = false;
    return true;
  }
  return KrInterfaceEvalIntersect(context, first, second, r_intersect);
}

bool KrInterfaceEvalWithin(KrExecContext &, KrObject *object, KrExecPoint point, bool &r_within) {
  // The comparison relies on the order of the type numbers: those from the group up are cast to
  // KrControl. A type added in that range must be a control.
  const uint32_t type = object->getType();
  if (type >= kKrObjectTypeGroup)
    r_within = static_cast<KrControl *>(object)->intersectsRect({point.x, point.y, 1, 1});
  else if (type == kKrObjectTypeStack || type == kKrObjectTypeCard)
    r_within = Contains(object->getRectangle(), point);
  else
    r_within = false;
  return true;
}

bool KrInterfaceEvalExistence(KrExecContext &context, KrChunk *reference, bool &r_exists) {
  KrChunkObjectRef found = {nullptr, 0};
  {
    // The lock lives only in this inner block, so it is gone before the errors are reset below.
    // Failing to resolve the reference is an expected answer here and not an error of the script.
    KrErrorLockHold quiet;
    // A failed attempt may have filled in part of the result, so the object is cleared. The test
    // below then depends on the pointer alone.
    if (!reference->resolveObject(context, found, false)) found.object = nullptr;
  }
  KrErrorReset();
  // The status becomes normal whatever it was before the call, so that a reference to nothing does
  // not stop the statement asking about it.
  context.setStatus(kKrExecStatusNormal);
  r_exists = found.object != nullptr;
  return true;
}

bool KrInterfaceEvalNonExistence(KrExecContext &context, KrChunk *reference, bool &r_missing) {
  bool exists = false;
  // The returned bool can be ignored, as the existence test returns true on its only way out.
  KrInterfaceEvalExistence(context, reference, exists);
  r_missing = !exists;
  return true;
}

bool KrInterfaceEvalControlAtLoc(KrExecContext &context, KrExecPoint point, __KrString *&r_control) {
  KrObject *found = ObjectAt(KrDefaultStack.getObject(), point);
  // ObjectAt answers the card itself where no control lies. The card's type is below the group's,
  // so that case gives empty, like a point without any object.
  if (found == nullptr || found->getType() < kKrObjectTypeGroup) return KrInterfaceStateEmpty(r_control);
  uint32_t layer = 0;
  found->getLayer(context, 0, layer);
  return KrInterfaceStateFormat(context, r_control, "control %u", unsigned(layer));
}

bool KrInterfaceEvalControlAtScreenLoc(KrExecContext &context, KrExecPoint point, __KrString *&r_object) {
  KrExecPoint local = point;
  KrStack *stack = StackAtScreenPoint(point, local);
  // Without a window under the point, the name is asked for a null object. Otherwise the search
  // uses the local point, since cards look in stack coordinates and not in those of the screen.
  return KrInterfaceStateName(context, stack != nullptr ? ObjectAt(stack, local) : nullptr, kKrNameFormLongId,
                              r_object);
}

bool KrInterfaceResolveObjectFromText(KrExecContext &context, __KrString *text, KrChunkObjectRef &r_object) {
  // Cleared before anything can fail, so that each false return leaves a null object behind and no
  // old reference.
  r_object = {nullptr, 0};
  KrScriptPoint reader;
  if (!reader.initWithText(text)) {
    KrErrorReset();
    return false;
  }
  // Held from here to the end, over parsing and resolving alike: text that names no object is
  // reported by the false return alone.
  KrErrorLockHold quiet;
  KrChunk reference(false);
  if (reference.parse(reader, false) != kKrParseStatusNormal) return false;
  // Resolved into a local first, so the caller's reference is written only once an object has
  // really been found.
  KrChunkObjectRef found = {nullptr, 0};
  if (!reference.resolveObject(context, found, false) || found.object == nullptr) return false;
  r_object = found;
  return true;
}
