// The engine's current tool and the change of tool: what was being edited is
// settled, the stacks and players hear of the change, and "newTool" is sent.
#include <initializer_list>

#include "engine/runtime/display.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"

const char *const KrToolNames[kKrToolCount] = {
    "undefined", "browse",  "brush",     "bucket",          "button",            "curve",     "dropper",
    "eraser",    "field",   "graphic",   "help",            "image",             "lasso",     "line",
    "oval",      "pencil",  "pointer",   "polygon",         "rectangle",         "regular polygon",
    "rounded rectangle",    "scrollbar", "player",          "browser",           "select",    "spray",
    "text",
};

// The tool property is the current tool.
uint16_t &KrCurrentTool = KrTool;
KrHeldObject KrEditedImage;
KrHeldObject KrPaintedImage;
KrHeldObject KrTopStack;

namespace {

constexpr uint32_t kPrefixLength = 3;

// The first tool whose name begins with the first three characters of the
// text, case kept; false when the text is shorter or none does.
bool FindTool(__KrString *name, uint32_t &r_index) {
  if (KrStringGetLength(name) < kPrefixLength) return false;
  for (uint32_t index = 0; index < kKrToolCount; ++index) {
    uint32_t unit = 0;
    while (unit < kPrefixLength && KrStringGetCharAtIndex(name, unit) == char16_t(KrToolNames[index][unit])) ++unit;
    if (unit == kPrefixLength) {
      r_index = index;
      return true;
    }
  }
  return false;
}

// Whatever was being edited under the old tool is settled.
void EndEditing(uint32_t tool) {
  KrInterfaceServices &services = *KrTheInterfaceServices;
  if (KrObject *image = KrEditedImage.get()) services.endImageEdit(image);
  KrCurrentTool = uint16_t(tool);
  services.clearUndo();
  if (tool != kKrToolPointer) services.deselectAll(true);
  KrObject *painted = KrPaintedImage.get();
  if (painted != nullptr && tool != kKrToolSelect) services.finishImageEditing(painted);
  KrEditedImage.clear();
}

// Each open stack and its current card get a fresh idle message.
void RearmIdleMessages() {
  KrInterfaceServices &services = *KrTheInterfaceServices;
  for (uint32_t index = 0; index < services.getOpenStackCount(); ++index) {
    KrObject *stack = services.getOpenStack(index);
    for (KrObject *target : {stack, services.getCurrentCard(stack)}) {
      if (target == nullptr) continue;
      KrTheScreen->cancelMessages(target, KrNameIdle, nullptr);
      KrTheScreen->addTimer(target, KrNameIdle, KrIdleRate);
    }
  }
}

void TellEveryone(KrObject *object, uint32_t tool) {
  KrInterfaceServices &services = *KrTheInterfaceServices;
  KrObject *field = services.getActiveField();
  if (field != nullptr) {
    KrObject *stack = services.getStackOf(field);
    if (stack != nullptr && services.getStackTool(stack, field) != kKrToolBrowse) services.focusOut(stack);
  }
  if (object != nullptr) {
    KrObject *stack = services.getStackOf(object);
    if (stack != nullptr) services.resetCursor(stack, true);
  }
  if (tool == kKrToolBrowse) RearmIdleMessages();
  if (KrObject *top = KrTopStack.get()) services.updateStackMenuBar(top);
  for (uint32_t index = 0; index < services.getOpenStackCount(); ++index)
    services.toolChanged(services.getOpenStack(index), tool);
  services.syncPlayersBuffering();
  services.notifyToolChangeListeners();
}

bool ChooseTool(KrObject *object, __KrString *name, uint32_t index) {
  KrOldTool = KrCurrentTool;
  KrAutoValue<__KrString> tool_name;
  if (index == 0) {
    if (!FindTool(name, index)) return false;
    tool_name.reset(KrValueRetain(name));
  } else if (index >= kKrToolCount || !KrStringCreateWithCString(KrToolNames[index], tool_name.out())) {
    return false;
  }
  if (index == KrCurrentTool) return true;
  EndEditing(index);
  TellEveryone(object, index);
  if (object != nullptr) KrTheObjectServices->messageWithString(object, KrNameNewTool, *tool_name);
  return true;
}

}  // namespace

bool KrInterfaceChooseTool(KrObject *object, __KrString *name, uint32_t index) {
  bool chosen = ChooseTool(object, name, index);
  KrValueRelease(name);
  return chosen;
}
