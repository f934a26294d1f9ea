// The Windows native layer: the hosted view is parented into a container
// window inside the stack's window. The container takes the part of the
// object's rectangle its viewport lets through, and the view sits inside it
// at its full size, shifted by the part cut away, so that the container
// clips it. The view's pixels are fetched by asking it to print itself.
#include <iterator>
#include <new>
#include <vector>

#include "engine/objects/native-layer.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "graphics/context.h"
// The Windows headers come after the engine's, whose names they would take.
#include "engine/win32/native-layer-win32.h"
#include "engine/win32/stack-window-win32.h"

namespace {

constexpr wchar_t kContainerClass[] = L"BXCONTAINER";

bool RegisterContainerClass() {
  static bool registered = false;
  if (registered) return true;
  WNDCLASSEXW container_class = {};
  container_class.cbSize = sizeof container_class;
  container_class.lpfnWndProc = DefWindowProcW;
  container_class.hInstance = GetModuleHandleW(nullptr);
  container_class.lpszClassName = kContainerClass;
  registered = RegisterClassExW(&container_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  return registered;
}

HWND StackWindowOf(KrObject *object) { return KrWin32DrawableHandle(object->getStackWindow()); }

bool IsContainer(HWND window) {
  wchar_t name[std::size(kContainerClass) + 1] = L"";
  return window != nullptr && GetClassNameW(window, name, int(std::size(name))) != 0 &&
         lstrcmpW(name, kContainerClass) == 0;
}

// What a window covers of itself: a view all of it, a container what its
// shown children cover; null when a region cannot be made.
HRGN CoverageOf(HWND window, bool is_container) {
  RECT bounds;
  GetWindowRect(window, &bounds);
  if (!is_container) return CreateRectRgn(0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top);
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  for (HWND child = GetWindow(window, GW_CHILD); shape != nullptr && child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if ((GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) == 0) continue;
    HRGN part = CoverageOf(child, IsContainer(child));
    if (part == nullptr) continue;
    RECT place;
    GetWindowRect(child, &place);
    OffsetRgn(part, place.left - bounds.left, place.top - bounds.top);
    CombineRgn(shape, shape, part, RGN_OR);
    DeleteObject(part);
  }
  return shape;
}

// A container covers only what its shown children do: a group's container
// spans the whole group, and the stack's window, which clips its children,
// would draw nothing of the group under it. Each container from this one up
// to the stack's window is shaped again.
void ShapeContainersFrom(HWND container) {
  for (; IsContainer(container); container = GetParent(container)) {
    HRGN shape = CoverageOf(container, true);
    // The window owns the region from here on.
    if (shape != nullptr && SetWindowRgn(container, shape, TRUE) == 0) DeleteObject(shape);
  }
}

class KrWin32NativeLayer final : public KrNativeLayer {
 public:
  KrWin32NativeLayer(KrObject *object, HWND view) : KrNativeLayer(object), m_view(view) {}

  void destroy() override;
  bool getNativeView(void *&r_view) override {
    r_view = m_view;
    return true;
  }

  HWND getContainer() const { return m_container; }

 protected:
  void doAttach() override;
  void doDetach() override;
  bool doPaint(KrGContext *context) override;
  void doSetVisible(bool visible) override;
  void doSetGeometry(KrRectangle) override { relayout(); }
  void doSetViewportGeometry(KrRectangle) override { relayout(); }
  void doRelayer() override;

 private:
  void relayout();
  void dropBitmap();

  HWND m_view;
  HWND m_container = nullptr;
  // What the view last printed itself into, at the stored rectangle's size.
  HBITMAP m_bitmap = nullptr;
};

void KrWin32NativeLayer::destroy() {
  if (m_container != nullptr) {
    ShowWindow(m_view, SW_HIDE);
    ShowWindow(m_container, SW_HIDE);
    HWND parent = GetParent(m_container);
    SetParent(m_view, nullptr);
    SetParent(m_container, nullptr);
    DestroyWindow(m_container);
    ShapeContainersFrom(parent);
    m_container = nullptr;
  }
  dropBitmap();
  KrNativeLayer::destroy();
}

// Attached again after the stack's window was made anew, the container moves
// into the new window.
// Inside a group that hosts a view the container lives in the group's view.
void KrWin32NativeLayer::doAttach() {
  HWND stack_window = StackWindowOf(getObject());
  if (stack_window == nullptr) return;
  if (m_container == nullptr && !KrWin32NativeLayerCreateContainer(getObject(), m_container)) return;
  HWND parent_view = static_cast<HWND>(getParentView());
  SetParent(m_container, parent_view != nullptr ? parent_view : stack_window);
  SetParent(m_view, m_container);
  relayout();
  doSetVisible(shouldShowLayer());
}

void KrWin32NativeLayer::doDetach() {
  if (m_container == nullptr) return;
  doSetVisible(false);
  HWND parent = GetParent(m_container);
  SetParent(m_view, nullptr);
  SetParent(m_container, nullptr);
  ShapeContainersFrom(parent);
}

void KrWin32NativeLayer::doSetVisible(bool visible) {
  if (m_container == nullptr) return;
  const int command = visible ? SW_SHOWNA : SW_HIDE;
  ShowWindow(m_view, command);
  ShowWindow(m_container, command);
  ShapeContainersFrom(m_container);
}

void KrWin32NativeLayer::relayout() {
  dropBitmap();
  if (m_container == nullptr) return;
  KrStack *stack = getObject()->getStack();
  if (stack == nullptr) return;
  const KrGAffineTransform transform = stack->getDeviceTransform();
  const KrRectangle clip = KrRectangleTransform(KrRectIntersect(getViewportRectangle(), getRectangle()), transform);
  const KrRectangle view = KrRectangleTransform(getRectangle(), transform);
  // A group's view stands at the group's rectangle: the container's place is
  // taken from the group itself, whichever of the two moves first.
  int32_t origin_x = 0, origin_y = 0;
  KrObject *group = getObject()->getParent();
  if (getParentView() != nullptr && group != nullptr) {
    const KrRectangle group_view = KrRectangleTransform(group->getRectangle(), transform);
    origin_x = group_view.x;
    origin_y = group_view.y;
  }
  const BOOL repaint = shouldShowLayer();
  MoveWindow(m_container, clip.x - origin_x, clip.y - origin_y, clip.width, clip.height, repaint);
  MoveWindow(m_view, view.x - clip.x, view.y - clip.y, view.width, view.height, repaint);
  ShapeContainersFrom(m_container);
}

void KrWin32NativeLayer::dropBitmap() {
  if (m_bitmap != nullptr) DeleteObject(m_bitmap);
  m_bitmap = nullptr;
}

// Containers are siblings in the stack's window: this one goes directly above
// the container of the nearest layered object before it, or to the bottom
// when there is none, so that later objects' views cover earlier ones as
// their objects do.
void KrWin32NativeLayer::doRelayer() {
  if (!isAttached() || m_container == nullptr) return;
  KrStack *stack = getObject()->getStack();
  if (stack == nullptr || stack->getCurrentCard() == nullptr) return;
  HWND insert_after = HWND_BOTTOM;
  KrObject *previous = findPreviousLayered();
  auto *below = previous != nullptr ? dynamic_cast<KrWin32NativeLayer *>(previous->getNativeLayer()) : nullptr;
  if (below != nullptr && below->m_container != nullptr && GetParent(below->m_container) == GetParent(m_container)) {
    HWND above = GetWindow(below->m_container, GW_HWNDPREV);
    if (above == m_container) return;
    insert_after = above != nullptr ? above : HWND_TOP;
  }
  SetWindowPos(m_container, insert_after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The view prints its client area and its children into the cached bitmap,
// whose pixels are drawn into the context fully opaque: what the view leaves
// unpainted carries no alpha of its own.
bool KrWin32NativeLayer::doPaint(KrGContext *context) {
  const KrRectangle rectangle = getRectangle();
  if (rectangle.width == 0 || rectangle.height == 0) return false;
  HDC view_dc = GetDC(m_view);
  if (view_dc == nullptr) return false;
  bool drawn = false;
  HDC memory_dc = CreateCompatibleDC(view_dc);
  // A resize while detached reaches no relayout: a bitmap of another size
  // goes here.
  BITMAP cached;
  if (m_bitmap != nullptr && (GetObjectW(m_bitmap, sizeof cached, &cached) == 0 ||
                              cached.bmWidth != rectangle.width || cached.bmHeight != rectangle.height))
    dropBitmap();
  if (m_bitmap == nullptr && memory_dc != nullptr)
    m_bitmap = CreateCompatibleBitmap(view_dc, rectangle.width, rectangle.height);
  if (memory_dc != nullptr && m_bitmap != nullptr) {
    HGDIOBJ old_bitmap = SelectObject(memory_dc, m_bitmap);
    SendMessageW(m_view, WM_PRINT, WPARAM(memory_dc), PRF_CLIENT | PRF_CHILDREN);
    SelectObject(memory_dc, old_bitmap);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = rectangle.width;
    info.bmiHeader.biHeight = -int32_t(rectangle.height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(size_t(rectangle.width) * rectangle.height);
    if (GetDIBits(memory_dc, m_bitmap, 0, rectangle.height, pixels.data(), &info, DIB_RGB_COLORS) ==
        int(rectangle.height)) {
      for (uint32_t &pixel : pixels) pixel |= 0xFF000000u;
      const KrGRaster raster = {kKrGRasterFormatPremultiplied, rectangle.width, rectangle.height,
                                uint32_t(rectangle.width) * 4, pixels.data()};
      KrGImage *image = nullptr;
      if (KrGImageCreateWithRasterNoCopy(raster, image)) {
        KrGContextDrawImage(context, image, {0, 0, float(rectangle.width), float(rectangle.height)},
                            kKrGImageFilterNone);
        drawn = KrGContextIsValid(context);
        KrGImageRelease(image);
      }
    }
  }
  if (memory_dc != nullptr) DeleteDC(memory_dc);
  ReleaseDC(m_view, view_dc);
  return drawn;
}

}  // namespace

KrNativeLayer *KrNativeLayerCreate(KrObject *object, HWND view) {
  if (object == nullptr || view == nullptr || !IsWindow(view)) return nullptr;
  return new (std::nothrow) KrWin32NativeLayer(object, view);
}

bool KrWin32NativeLayerCreateContainer(KrObject *object, HWND &r_window) {
  r_window = nullptr;
  HWND stack_window = StackWindowOf(object);
  if (stack_window == nullptr || !RegisterContainerClass()) return false;
  r_window = CreateWindowExW(0, kContainerClass, L"Container", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 1,
                             1, stack_window, nullptr, GetModuleHandleW(nullptr), nullptr);
  return r_window != nullptr;
}

KrObjectModelHooks KrWin32NativeLayers() {
  return {[](KrObject *object, void *view, KrNativeLayer *&r_layer) {
            r_layer = KrNativeLayerCreate(object, static_cast<HWND>(view));
            return r_layer != nullptr;
          },
          [](KrObject *group, void *&r_view) {
            HWND container = nullptr;
            const bool made = KrWin32NativeLayerCreateContainer(group, container);
            r_view = container;
            return made;
          },
          [](void *view) { DestroyWindow(static_cast<HWND>(view)); }};
}
