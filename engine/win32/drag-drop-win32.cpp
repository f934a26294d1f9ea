// OLE drag and drop. A drag out of the program runs the system's modal drag
// loop over the drag board's data object; every stack window is a drop
// target whose callbacks, nested in that loop or in another program's,
// hand the foreign data object to the drag board and the pointer to the
// dispatcher, with the modifier keys of the drag in force while they run.
#include "engine/win32/drag-drop-win32.h"

#include <new>
#include <vector>

#include "engine/objects/dispatch.h"
#include "engine/objects/image.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/key-codes.h"
#include "engine/runtime/program.h"
#include "engine/win32/bitmap-conversions-win32.h"
#include "engine/win32/com-object-win32.h"
#include "engine/win32/screen-win32.h"

// Joins OLE's drag protocol to the engine's dispatcher in both directions. Outgoing, the installed
// hook leads to KrWin32Screen::dragDrop, which blocks in DoDragDrop and turns the final effect
// back into one engine action. Incoming, each window's registered KrWin32DropTarget gives the data
// object to the drag board, then reports enter, move, leave and drop to the dispatcher and
// translates its answer into an effect. The targets share one shell helper, whose lifetime hangs
// on the count of live targets.
KrWin32DragBoardHooks KrTheWin32DragBoardHooks = {};
KR_WIRING_TABLE(KrTheWin32DragBoardHooks, KrWin32DragBoardHooks);

uint32_t KrDropTargetCount = 0;
IDropTargetHelper *KrDropTargetHelper = nullptr;
// Kept apart from the pointer because null also stands for a failed creation; without the flag,
// each later enter would try again.
bool KrDropTargetHelperTried = false;

namespace {

// The system's alt bit of a drag's key state.
constexpr DWORD kKeyStateAlt = 0x20;

// The engine's actions beside the system's effects, bit by bit.
struct ActionEffect {
  uint32_t action;
  DWORD effect;
};
// The two sides number move and copy the other way round (the engine's move is 1, the system's
// copy is 1), so values cannot be passed straight through. The order matters too:
// KrWin32ActionFromDropEffect returns the first match.
constexpr ActionEffect kActionEffects[] = {
    {kKrDragActionMove, DROPEFFECT_MOVE},
    {kKrDragActionCopy, DROPEFFECT_COPY},
    {kKrDragActionLink, DROPEFFECT_LINK},
};

struct KeyModifier {
  DWORD key;
  uint16_t modifier;
};
constexpr KeyModifier kKeyModifiers[] = {
    {MK_SHIFT, kKrModifierShift},
    {MK_CONTROL, kKrModifierControl},
    {kKeyStateAlt, kKrModifierOption},
};

// The drag's modifier keys stand for the engine's while a callback runs.
class DragModifiers {
 public:
  // The initializer saves the old state before the body overwrites it. Nested callbacks unwind in
  // reverse order, so each one puts back what it found.
  explicit DragModifiers(DWORD key_state) : m_saved(KrModifierState) {
    KrModifierState = KrWin32ModifiersFromKeyState(key_state);
  }
  ~DragModifiers() { KrModifierState = m_saved; }
  DragModifiers(const DragModifiers &) = delete;
  DragModifiers &operator=(const DragModifiers &) = delete;

 private:
  uint16_t m_saved;
};

KrWindow AsWindow(HWND window) { return reinterpret_cast<KrWindow>(window); }

// The drag image shown by the shell's helper for the data object: the
// image's frame as a device-dependent bitmap, which the helper then owns.
// Anything that fails only loses the image.
IDragSourceHelper *MakeDragImage(KrWin32Screen &screen, KrImage &image, int16_t x, int16_t y,
                                 IDataObject *data_object) {
  // Paired with closeRep at the function's single exit; an early return added in between would
  // leave the image open.
  image.openRep();
  IDragSourceHelper *helper = nullptr;
  std::vector<uint8_t> packed;
  // The helper is returned even when the conversion or the bitmap fails, and the caller releases
  // it. The image is converted only once a helper exists.
  if (SUCCEEDED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDragSourceHelper,
                                 reinterpret_cast<void **>(&helper))) &&
      KrImageToDragBitmap(image, packed)) {
    const auto *header = reinterpret_cast<const BITMAPINFOHEADER *>(packed.data());
    HWND window = screen.getHiddenWindow();
    // The context only lends the bitmap its device format, so it can be released as soon as the
    // bitmap is made.
    HDC context = GetDC(window);
    HBITMAP bitmap = CreateDIBitmap(context, header, CBM_INIT, packed.data() + header->biSize,
                                    reinterpret_cast<const BITMAPINFO *>(header), DIB_RGB_COLORS);
    ReleaseDC(window, context);
    SHDRAGIMAGE drag_image = {};
    // A negative biHeight marks a bitmap stored top row first; the drag image needs the plain
    // size, so -32 becomes 32.
    drag_image.sizeDragImage = {header->biWidth, header->biHeight < 0 ? -header->biHeight : header->biHeight};
    drag_image.ptOffset = {x, y};
    drag_image.hbmpDragImage = bitmap;
    drag_image.crColorKey = RGB(1, 1, 1);
    // The helper owns the bitmap once it took it; until then it is ours.
    if (bitmap != nullptr && FAILED(helper->InitializeFromBitmap(&drag_image, data_object))) DeleteObject(bitmap);
  }
  image.closeRep();
  return helper;
}

// The window plays no part, as the system's loop follows the pointer by itself. The cast relies on
// KrTheScreen being a KrWin32Screen.
uint32_t DragFromWindow(KrWindow, uint32_t allowed_actions, KrImage *image, int16_t x, int16_t y) {
  return static_cast<KrWin32Screen *>(KrTheScreen.get())->dragDrop(allowed_actions, image, x, y);
}

}  // namespace

DWORD KrWin32DropEffectsFromActions(uint32_t actions) {
  DWORD effects = DROPEFFECT_NONE;
  for (const ActionEffect &each : kActionEffects) {
    if ((actions & each.action) != 0) effects |= each.effect;
  }
  return effects;
}

// Effect bits outside the table, such as DROPEFFECT_SCROLL, are ignored and give no action on
// their own.
uint32_t KrWin32ActionFromDropEffect(DWORD effect) {
  for (const ActionEffect &each : kActionEffects) {
    if ((effect & each.effect) != 0) return each.action;
  }
  return kKrDragActionNone;
}

// Takes exactly one action: link, when only move and copy are allowed, answers copy. A combination
// such as 3 matches no case and returns the allowed set as it came.
DWORD KrWin32DragOverEffect(uint32_t action, DWORD allowed) {
  switch (action) {
    case kKrDragActionNone:
      return DROPEFFECT_NONE;
    case kKrDragActionMove:
      return (allowed & DROPEFFECT_MOVE) != 0 ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    case kKrDragActionCopy:
      return DROPEFFECT_COPY;
    case kKrDragActionLink:
      return (allowed & DROPEFFECT_LINK) != 0 ? DROPEFFECT_LINK : DROPEFFECT_COPY;
    default:
      return allowed;
  }
}

// Compares whole values, not bits, so a combined action such as 3 finds no row and the effect
// passes through.
DWORD KrWin32DropEffectOfAction(uint32_t action, DWORD effect) {
  if (action == kKrDragActionNone) return DROPEFFECT_NONE;
  for (const ActionEffect &each : kActionEffects) {
    if (action == each.action) return each.effect;
  }
  return effect;
}

// Shift and alt held together, key state 0x24, give 1 | 4 = 5. Mouse button bits have no row and
// drop out.
uint16_t KrWin32ModifiersFromKeyState(DWORD key_state) {
  uint16_t modifiers = 0;
  for (const KeyModifier &each : kKeyModifiers) {
    if ((key_state & each.key) != 0) modifiers |= each.modifier;
  }
  return modifiers;
}

// ---- The drop source.

KrWin32DropSource *KrWin32DropSource::create() { return new (std::nothrow) KrWin32DropSource; }

// Escape is tested first, so it wins even when the button comes up at the same moment. S_OK keeps
// the drag going.
HRESULT STDMETHODCALLTYPE KrWin32DropSource::QueryContinueDrag(BOOL escape_pressed, DWORD key_state) {
  if (escape_pressed) return DRAGDROP_S_CANCEL;
  if ((key_state & MK_LBUTTON) == 0) return DRAGDROP_S_DROP;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE KrWin32DropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

// ---- The drop target.

KrWin32DropTarget *KrWin32DropTargetCreate(HWND window) {
  auto *target = new (std::nothrow) KrWin32DropTarget(window);
  // Counted only when the object exists, to match the destructor's decrement. An object made
  // another way would upset the count and release the shared helper too early.
  if (target != nullptr) KrDropTargetCount += 1;
  return target;
}

// With the last target the helper goes too; a helper that could not be
// made is tried again at the next drag.
KrWin32DropTarget::~KrWin32DropTarget() {
  if (--KrDropTargetCount != 0) return;
  if (KrDropTargetHelper != nullptr) KrDropTargetHelper->Release();
  KrDropTargetHelper = nullptr;
  KrDropTargetHelperTried = false;
}

KrPoint KrWin32DropTarget::logicalPoint(POINTL point) const {
  // OLE reports screen pixels. They are made relative to the client area first and scaled after:
  // pointer (400, 350) over a client origin of (100, 50) is (300, 300), or (200, 200) at scale
  // 1.5.
  POINT client = {point.x, point.y};
  ScreenToClient(m_window, &client);
  return KrTheScreen->screenToLogicalPoint({int16_t(client.x), int16_t(client.y)});
}

HRESULT STDMETHODCALLTYPE KrWin32DropTarget::DragEnter(IDataObject *data_object, DWORD key_state, POINTL point,
                                                       DWORD *x_effect) {
  if (!KrDropTargetHelperTried) {
    KrDropTargetHelperTried = true;
    if (FAILED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDropTargetHelper,
                                reinterpret_cast<void **>(&KrDropTargetHelper))))
      KrDropTargetHelper = nullptr;
  }
  POINT screen_point = {point.x, point.y};
  if (KrDropTargetHelper != nullptr) KrDropTargetHelper->DragEnter(m_window, data_object, &screen_point, *x_effect);
  // Comes before the dispatcher hears of the drag, so that handlers run by the enter already find
  // the data on the board. The enter itself answers no effect; the DragOver calls that follow
  // choose one.
  KrTheWin32DragBoardHooks.take_foreign(data_object);
  {
    DragModifiers modifiers(key_state);
    KrTheDispatcher->windowDragEnter(AsWindow(m_window));
  }
  *x_effect = DROPEFFECT_NONE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE KrWin32DropTarget::DragOver(DWORD key_state, POINTL point, DWORD *x_effect) {
  POINT screen_point = {point.x, point.y};
  if (KrDropTargetHelper != nullptr) KrDropTargetHelper->DragOver(&screen_point, *x_effect);
  const KrPoint at = logicalPoint(point);
  DragModifiers modifiers(key_state);
  // x_effect still holds the effects the source allows at this point. It is read as input to the
  // mapping and then overwritten with the answer.
  const uint32_t action = KrTheDispatcher->windowDragMove(AsWindow(m_window), at.x, at.y);
  *x_effect = KrWin32DragOverEffect(action, *x_effect);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE KrWin32DropTarget::DragLeave() {
  if (KrDropTargetHelper != nullptr) KrDropTargetHelper->DragLeave();
  // The dispatcher goes first, while the board still has the data; only then are the contents let
  // go. OLE passes no key state here, so the engine's modifiers stay as they are.
  KrTheDispatcher->windowDragLeave(AsWindow(m_window));
  KrTheWin32DragBoardHooks.take_foreign(nullptr);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE KrWin32DropTarget::Drop(IDataObject *data_object, DWORD key_state, POINTL point,
                                                  DWORD *x_effect) {
  POINT screen_point = {point.x, point.y};
  if (KrDropTargetHelper != nullptr) KrDropTargetHelper->Drop(data_object, &screen_point, *x_effect);
  const KrPoint at = logicalPoint(point);
  DragModifiers modifiers(key_state);
  // windowDrop takes no position, so a last move brings the dispatcher to the exact drop point,
  // under the modifiers held at the drop.
  KrTheDispatcher->windowDragMove(AsWindow(m_window), at.x, at.y);
  *x_effect = KrWin32DropEffectOfAction(KrTheDispatcher->windowDrop(AsWindow(m_window)), *x_effect);
  return S_OK;
}

KrWin32DropTarget *KrWin32DropTargetAttach(HWND window) {
  KrWin32DropTarget *target = KrWin32DropTargetCreate(window);
  if (target == nullptr) return nullptr;
  // The external lock keeps the target alive while it is registered, apart from the reference held
  // here. A failed registration undoes both before returning null.
  CoLockObjectExternal(target, TRUE, FALSE);
  // RegisterDragDrop needs OleInitialize to have run on this thread, and fails for a window that
  // already has a target.
  if (FAILED(RegisterDragDrop(window, target))) {
    CoLockObjectExternal(target, FALSE, TRUE);
    target->Release();
    return nullptr;
  }
  return target;
}

// Undoes the attachment in order: OLE's registration, the lock, then the reference from creation.
// The pointer must not be used afterwards; a null target is a no-op.
void KrWin32DropTargetDetach(HWND window, KrWin32DropTarget *target) {
  if (target == nullptr) return;
  RevokeDragDrop(window);
  CoLockObjectExternal(target, FALSE, TRUE);
  target->Release();
}

// ---- The drag out of the program.

uint32_t KrWin32Screen::dragDrop(uint32_t allowed_actions, KrImage *image, int16_t x, int16_t y) {
  // These holders release their objects on each return path, including the early ones.
  KrWin32Released<IDataObject> data_object{KrTheWin32DragBoardHooks.copy_data_object()};
  if (data_object.pointer == nullptr) return kKrDragActionNone;
  KrWin32Released<KrWin32DropSource> source{KrWin32DropSource::create()};
  if (source.pointer == nullptr) return kKrDragActionNone;
  KrWin32Released<IDragSourceHelper> helper;
  // The helper is held until the drag is over. Without an image, or when making one fails, the
  // drag still runs.
  if (image != nullptr) helper.pointer = MakeDragImage(*this, *image, x, y, data_object.pointer);
  DWORD effect = DROPEFFECT_NONE;
  // Returns only when the drag has ended; until then the source's callbacks, and those of this
  // program's own drop targets, run inside this call.
  const HRESULT result =
      DoDragDrop(data_object.pointer, source.pointer, KrWin32DropEffectsFromActions(allowed_actions), &effect);
  // The effect counts only after a real drop; a cancelled or failed drag reports no action,
  // whatever effect holds.
  return result == DRAGDROP_S_DROP ? KrWin32ActionFromDropEffect(effect) : uint32_t(kKrDragActionNone);
}

void KrWin32DragDropInstall() {
  // The flag is read at each call, not at installation, so a later change of it takes effect.
  KrTheDispatchHooks.can_drag = [] { return KrNoUserInterface == 0; };
  KrTheDispatchHooks.drag_drop = DragFromWindow;
}
