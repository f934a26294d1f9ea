// OLE drag and drop: the drop source of a drag out of the program, the drop
// target every stack window carries, and the mappings between the engine's
// drag actions and modifier keys and the system's effects and key states.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <cstdint>

#include "engine/runtime/display.h"
#include "engine/runtime/wiring.h"
#include "engine/win32/com-object-win32.h"

class KrImage;

// What drag and drop needs of the drag board, installed by the clipboard
// layer: the data object of a drag that entered a window becomes its
// contents (null lets them go); the data object of its contents item,
// made when missing and retained for the caller, or null without contents.
struct KrWin32DragBoardHooks {
  KrHook<void(IDataObject *data_object)> take_foreign;
  KrHook<IDataObject *()> copy_data_object;
};
KR_HOOK_TABLE_MEMBERS(KrWin32DragBoardHooks, "take_foreign", "copy_data_object");
extern KrWin32DragBoardHooks KrTheWin32DragBoardHooks;

// The engine's allowed actions (move 1, copy 2, link 4) as the effects
// offered to the system, bit by bit.
DWORD KrWin32DropEffectsFromActions(uint32_t actions);
// The effect a drag ended with as the engine's action: move before copy
// before link, else none.
uint32_t KrWin32ActionFromDropEffect(DWORD effect);
// The action scripts chose, as a drop target answers it while the pointer
// moves (within the allowed effects: move and link fall back to copy) and
// at the drop; an unknown action leaves the effect as it was.
DWORD KrWin32DragOverEffect(uint32_t action, DWORD allowed);
DWORD KrWin32DropEffectOfAction(uint32_t action, DWORD effect);
// The key state of a drag callback as the engine's modifiers: shift 1,
// control 2, alt 4.
uint16_t KrWin32ModifiersFromKeyState(DWORD key_state);

// The source side of a drag out of the program: made with one reference.
class KrWin32DropSource final : public KrWin32ComObject<IDropSource> {
 public:
  static KrWin32DropSource *create();
  // Escape cancels, the left button's release drops.
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape_pressed, DWORD key_state) override;
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;

 private:
  KrWin32DropSource() = default;
  ~KrWin32DropSource() override = default;
};

// The drop target of one stack window: the system's drag events over the
// window become the dispatcher's drag handling, with the foreign data on
// the drag board from the enter to the leave or the drop.
class KrWin32DropTarget final : public KrWin32ComObject<IDropTarget> {
 public:
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject *data_object, DWORD key_state, POINTL point,
                                      DWORD *x_effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD key_state, POINTL point, DWORD *x_effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject *data_object, DWORD key_state, POINTL point, DWORD *x_effect) override;

 private:
  friend KrWin32DropTarget *KrWin32DropTargetCreate(HWND window);
  explicit KrWin32DropTarget(HWND window) : m_window(window) {}
  ~KrWin32DropTarget() override;
  // The point of a callback in the window's logical coordinates.
  KrPoint logicalPoint(POINTL point) const;

  HWND m_window;
};

// A drop target for the window, with one reference; the count of live
// targets goes up by one.
KrWin32DropTarget *KrWin32DropTargetCreate(HWND window);
// Registers a new drop target for a stack window, locked while registered,
// and withdraws it again; the withdrawal drops the last reference.
KrWin32DropTarget *KrWin32DropTargetAttach(HWND window);
void KrWin32DropTargetDetach(HWND window, KrWin32DropTarget *target);

// The drop targets alive, and the shell's helper that draws drag images
// over them: made at the first drag that enters a window (null when the
// system has none) and let go with the last target.
extern uint32_t KrDropTargetCount;
extern IDropTargetHelper *KrDropTargetHelper;
extern bool KrDropTargetHelperTried;

// The dispatcher's drag from a stack window through the system's drag
// loop (a drag from a window can start while the program has a user
// interface), installed into the dispatcher's hooks.
void KrWin32DragDropInstall();
