// The displays, the open and main stacks, the focus, the moving objects,
// the nesting of waits and the discarding of queued events, as scripts ask
// about them.
#include <cmath>

#include "engine/exec/interface-state-private.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/stack.h"
#include "engine/runtime/display.h"
#include "engine/runtime/interface.h"
#include "engine/script/keyword-table.h"

namespace {

// The words of flushEvents, in the order of their kinds.
constexpr const char *kEventKindWords[] = {"all",   "mouseDown", "mouseUp",  "keyDown",   "keyUp",
                                           "autokey", "disk",    "activate", "highlevel", "system"};

bool Displays(const KrDisplayInfo *&r_displays, uint32_t &r_count) {
  r_displays = nullptr;
  r_count = 0;
  KrTheScreen->getDisplays(false, r_displays, r_count);
  return r_count != 0;
}

bool AppendRectangle(__KrList *list, const KrDisplayArea &area) {
  return KrListAppendFormat(list, "%d,%d,%d,%d", int(area.x), int(area.y), int(area.x) + int(area.width),
                            int(area.y) + int(area.height));
}

// The stack held as a top or focused stack, when it is one.
KrStack *HeldStack(const KrHeldObject &held) {
  KrObject *object = held.get();
  return object != nullptr && object->getType() == kKrObjectTypeStack ? static_cast<KrStack *>(object) : nullptr;
}

}  // namespace

bool KrInterfaceEvalScreenDepth(KrExecContext &, uint32_t &r_depth) {
  r_depth = KrTheScreen->getDepth();
  return true;
}

bool KrInterfaceEvalScreenColors(KrExecContext &context, double &r_colors) {
  uint32_t depth = 0;
  KrInterfaceEvalScreenDepth(context, depth);
  r_colors = std::ldexp(1.0, int(depth));
  return true;
}

bool KrInterfaceEvalScreenName(KrExecContext &context, __KrName *&r_name) {
  return KrTheScreen->getScreenName(r_name) || context.dropErrorAndFail();
}

bool KrInterfaceEvalScreenRectOrRects(KrExecContext &context, bool all_displays, __KrString *&r_rectangles) {
  const KrDisplayInfo *displays;
  uint32_t count;
  if (!Displays(displays, count)) return KrInterfaceStateEmpty(r_rectangles);
  KrAutoValue<__KrList> list;
  if (!KrListCreateMutable('\n', list.out())) return context.dropErrorAndFail();
  for (uint32_t i = 0; i < (all_displays ? count : 1); ++i)
    if (!AppendRectangle(*list, displays[i].viewport)) return context.dropErrorAndFail();
  return KrListCopyAsString(*list, r_rectangles) || context.dropErrorAndFail();
}

bool KrInterfaceEvalScreenLoc(KrExecContext &context, __KrString *&r_location) {
  const KrDisplayInfo *displays;
  uint32_t count;
  if (!Displays(displays, count)) return KrInterfaceStateFormat(context, r_location, "0,0");
  const KrDisplayArea &area = displays[0].viewport;
  return KrInterfaceStateFormat(context, r_location, "%d,%d", int(area.x) + int(area.width) / 2,
                                int(area.y) + int(area.height) / 2);
}

bool KrInterfaceEvalColorNames(KrExecContext &context, __KrString *&r_names) {
  return KrScreen::listColorNames(r_names) || context.dropErrorAndFail();
}

bool KrInterfaceEvalOpenStacks(KrExecContext &context, __KrString *&r_stacks) {
  return KrOpenStacks.listProperty(context, kKrPropertyShortName, r_stacks) || context.dropErrorAndFail();
}

bool KrInterfaceEvalStacks(KrExecContext &context, __KrString *&r_stacks) {
  return KrOpenStacks.listProperty(context, kKrPropertyFilename, r_stacks) || context.dropErrorAndFail();
}

bool KrInterfaceEvalMainStacks(KrExecContext &context, __KrString *&r_stacks) {
  if (KrTheDispatcher == nullptr) return KrInterfaceStateEmpty(r_stacks);
  return KrTheDispatcher->getStackNames(r_stacks) || context.dropErrorAndFail();
}

bool KrInterfaceEvalTopStack(KrExecContext &context, __KrString *&r_stack) {
  return KrInterfaceStateName(context, HeldStack(KrTopStack), kKrNameFormLongName, r_stack);
}

bool KrInterfaceEvalTopStackOf(KrExecContext &context, uint32_t position, __KrString *&r_stack) {
  return KrInterfaceStateName(context, KrOpenStacks.getStackAt(position), kKrNameFormLongName, r_stack);
}

bool KrInterfaceEvalFocusedObject(KrExecContext &context, __KrString *&r_object) {
  KrStack *stack = HeldStack(KrFocusedStack);
  KrCard *card = stack != nullptr ? stack->getCurrentCard() : nullptr;
  if (card == nullptr) return KrInterfaceStateEmpty(r_object);
  KrControl *control = card->getFocusedControl();
  return KrInterfaceStateName(context, control != nullptr ? static_cast<KrObject *>(control) : card,
                              kKrNameFormLongId, r_object);
}

bool KrInterfaceEvalMovingControls(KrExecContext &context, __KrString *&r_controls) {
  return KrTheScreen->listMovingObjects(r_controls) || context.dropErrorAndFail();
}

bool KrInterfaceEvalWaitDepth(KrExecContext &, uint32_t &r_depth) {
  r_depth = KrWaitDepth;
  return true;
}

bool KrInterfaceEvalFlushEvents(KrExecContext &, __KrName *kind, __KrString *&r_result) {
  __KrString *word = KrNameGetString(kind);
  for (uint32_t index = 0; index < sizeof(kEventKindWords) / sizeof(kEventKindWords[0]); ++index)
    if (KrStringIsEqualToCString(word, kEventKindWords[index], kKrStringOptionCompareCaseless)) {
      KrTheScreen->flushEvents(KrEventKind(index));
      break;
    }
  return KrInterfaceStateEmpty(r_result);
}
