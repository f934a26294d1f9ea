// The interface services over the layers the runtime cannot reach: messages
// go along the object model's message path, stacks and the tool are the
// stacks', the screen lock is the rendering layer's, the selection and the
// undo list are the object model's, and the clipboard's script locks are
// the pasteboard's.
#include "engine/exec/interface-services.h"

#include "engine/exec/pasteboard.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/selected-objects.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/undo.h"
#include "engine/render/screen-lock.h"
#include "engine/runtime/display.h"
#include "engine/runtime/interface.h"

namespace {

KrStack *AsStack(KrObject *object) { return static_cast<KrStack *>(object); }

class EngineInterfaceServices final : public KrInterfaceServices {
 public:
  KrExecStatus send(KrObject *object, __KrName *message, __KrValue *const *arguments, uint32_t count) override {
    return object->messageWithValues(message, arguments, count);
  }

  KrObject *getDefaultStack() override { return KrDefaultStack.getObject(); }
  KrObject *getStackOf(KrObject *object) override { return object->getStack(); }
  KrObject *getCurrentCard(KrObject *stack) override { return AsStack(stack)->getCurrentCard(); }
  void resetCursor(KrObject *stack, bool force) override { AsStack(stack)->resetCursor(force); }
  uint32_t getOpenStackCount() override { return KrOpenStacks.getCount(); }
  KrObject *getOpenStack(uint32_t index) override {
    KrStackListNode *node = KrOpenStacks.getFirstNode();
    while (index-- > 0) node = node->next();
    return node->getStack();
  }

  uint16_t saveLockScreen() override {
    uint16_t count;
    KrRedrawSaveLockScreen(count);
    return count;
  }
  void restoreLockScreen(uint16_t count) override { KrRedrawRestoreLockScreen(count); }
  void forceUnlockScreen() override { KrRedrawForceUnlockScreen(); }
  void updateMenubar() override {
    KrTheScreen->updateMenubar();
  }
  void redrawSelectedObjects() override { KrTheSelection.redraw(); }
  void unlockClipboard() override { (void)KrPasteboardUnlockScriptLock(); }

  // An image's pixels are edited whole, so ending an edit and finishing a
  // painting both leave nothing floating over it.
  void endImageEdit(KrObject *image) override { static_cast<KrImage *>(image)->finishEditing(); }
  void finishImageEditing(KrObject *image) override { static_cast<KrImage *>(image)->finishEditing(); }
  void clearUndo() override { KrTheUndoList.clear(); }
  void deselectAll(bool notify) override { KrTheSelection.clear(notify); }
  KrObject *getActiveField() override { return KrActiveField.get(); }
  uint32_t getStackTool(KrObject *stack, KrObject *object) override { return AsStack(stack)->getTool(object); }
  void focusOut(KrObject *object) override { object->focusOut(); }
  void updateStackMenuBar(KrObject *stack) override { AsStack(stack)->updateMenubar(); }
  void toolChanged(KrObject *object, uint32_t tool) override { object->toolChanged(tool); }
  // Players keep no buffers of their own, and no object listens for
  // changes: there is nothing more to tell of a new tool.
  void syncPlayersBuffering() override {}
  void notifyToolChangeListeners() override {}

  bool playAudioClip(KrObject *clip) override { return static_cast<KrAudioClip *>(clip)->playStep(); }
  void stopAudioClip(KrObject *clip) override { static_cast<KrAudioClip *>(clip)->stopPlaying(); }
  bool isDisposable(KrObject *clip) override { return static_cast<KrAudioClip *>(clip)->isDisposable(); }
  bool getShortName(KrObject *object, __KrString *&r_name) override {
    return object->formatName(kKrNameFormShortName, 0, r_name);
  }
  void deleteObject(KrObject *object) override { object->scheduleDeletion(); }
};

EngineInterfaceServices TheServices;

}  // namespace

void KrInterfaceInstallServices() { KrTheInterfaceServices = &TheServices; }
