// System regions and the graphics library's regions. The rectangles of a
// system region are read through its region data; regions of many
// rectangles are made from that same layout in batches.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "graphics/region.h"

#include "engine/win32/region-win32.h"

namespace {

// Rectangles a builder's buffer starts with and grows by, and the most it
// hands to the system in one region.
constexpr uint32_t kCapacityStep = 100;
constexpr uint32_t kRectanglesPerBatch = 2000;
// Beyond any coordinate, where the bounds start before the first rectangle.
constexpr LONG kFar = 0x7FFFFFFF;

RECT *RectanglesOf(RGNDATAHEADER *data) { return reinterpret_cast<RECT *>(data + 1); }

void StartBatch(RGNDATAHEADER &x_header) {
  x_header = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, 0, 0, {kFar, kFar, 0, 0}};
}

// The region's data, header and rectangles; null when it cannot be read.
RGNDATA *ReadRegionData(HRGN region) {
  const DWORD size = region != nullptr ? GetRegionData(region, 0, nullptr) : 0;
  if (size < sizeof(RGNDATAHEADER)) return nullptr;
  auto *data = static_cast<RGNDATA *>(std::malloc(size));
  if (data != nullptr && GetRegionData(region, size, data) != size) {
    std::free(data);
    return nullptr;
  }
  return data;
}

bool AddToGRegion(void *context, KrGIntegerRectangle rectangle) {
  return KrGRegionAddRect(static_cast<KrGRegion *>(context), rectangle);
}

// A system rectangle of what a 16-bit place and size can hold.
RECT HeldRectangle(double left, double top, double right, double bottom) {
  const LONG x = LONG(std::clamp(left, -32768.0, 32767.0));
  const LONG y = LONG(std::clamp(top, -32768.0, 32767.0));
  const LONG width = LONG(std::clamp(right - left, 0.0, 65535.0));
  const LONG height = LONG(std::clamp(bottom - top, 0.0, 65535.0));
  return {x, y, x + width, y + height};
}

struct ScaledBuild {
  KrWin32RegionBuilder builder;
  double scale;
};

bool AddScaledRectangle(void *context, KrGIntegerRectangle rectangle) {
  auto &build = *static_cast<ScaledBuild *>(context);
  const double s = build.scale;
  build.builder.add(HeldRectangle(std::floor(rectangle.x * s), std::floor(rectangle.y * s),
                                  std::ceil((double(rectangle.x) + rectangle.width) * s),
                                  std::ceil((double(rectangle.y) + rectangle.height) * s)));
  return true;
}

}  // namespace

bool KrWin32RegionCreate(HRGN &r_region) {
  r_region = CreateRectRgn(0, 0, 0, 0);
  return r_region != nullptr;
}

void KrWin32RegionDestroy(HRGN region) {
  if (region != nullptr) DeleteObject(region);
}

bool KrWin32RegionOffset(HRGN region, int32_t dx, int32_t dy) { return OffsetRgn(region, dx, dy) != ERROR; }

bool KrWin32RegionAddRect(HRGN region, KrRectangle rectangle) {
  HRGN added = CreateRectRgn(rectangle.x, rectangle.y, rectangle.x + LONG(rectangle.width),
                             rectangle.y + LONG(rectangle.height));
  if (added == nullptr) return false;
  const bool combined = CombineRgn(region, region, added, RGN_OR) != ERROR;
  DeleteObject(added);
  return combined;
}

bool KrWin32RegionIterate(HRGN region, KrWin32RegionIterateCallback callback, void *context) {
  RGNDATA *data = ReadRegionData(region);
  if (data == nullptr) return false;
  const RECT *rectangles = reinterpret_cast<const RECT *>(data->Buffer);
  bool going = true;
  for (DWORD index = 0; going && index < data->rdh.nCount; ++index) {
    const RECT &each = rectangles[index];
    going = callback(context, {int32_t(each.left), int32_t(each.top), uint32_t(each.right - each.left),
                               uint32_t(each.bottom - each.top)});
  }
  std::free(data);
  return going;
}

bool KrWin32RegionToGRegion(HRGN region, KrGRegion *&r_region) {
  r_region = nullptr;
  KrGRegion *made;
  if (!KrGRegionCreate(made)) return false;
  if (!KrWin32RegionIterate(region, AddToGRegion, made)) {
    KrGRegionDestroy(made);
    return false;
  }
  r_region = made;
  return true;
}

HRGN KrWin32RegionFromGRegion(const KrGRegion *region, float scale) {
  ScaledBuild build = {{}, scale};
  KrGRegionIterate(region, AddScaledRectangle, &build);
  return build.builder.finish();
}

bool KrWin32RegionSetWindowShape(HRGN region, HWND window) { return SetWindowRgn(window, region, TRUE) != 0; }

// The rectangles are mapped corner by corner through the context's mapping,
// as the clip is kept in device units.
void KrWin32RegionSelectClip(const KrGRegion *region, HDC context) {
  HRGN logical = KrWin32RegionFromGRegion(region, 1.0f);
  RGNDATA *data = ReadRegionData(logical);
  KrWin32RegionDestroy(logical);
  HRGN device = nullptr;
  if (data != nullptr) {
    if (data->rdh.nCount == 0 ||
        LPtoDP(context, reinterpret_cast<POINT *>(data->Buffer), int(data->rdh.nCount * 2)) != 0) {
      // A mirrored mapping swaps a rectangle's edges.
      RECT *rectangles = reinterpret_cast<RECT *>(data->Buffer);
      for (DWORD index = 0; index < data->rdh.nCount; ++index) {
        RECT &each = rectangles[index];
        if (each.left > each.right) std::swap(each.left, each.right);
        if (each.top > each.bottom) std::swap(each.top, each.bottom);
      }
      device = ExtCreateRegion(nullptr, data->rdh.dwSize + data->rdh.nCount * sizeof(RECT), data);
    }
    std::free(data);
  }
  if (device == nullptr) device = CreateRectRgn(0, 0, 0, 0);
  SelectClipRgn(context, device);
  KrWin32RegionDestroy(device);
}

KrWin32RegionBuilder::~KrWin32RegionBuilder() {
  std::free(m_data);
  KrWin32RegionDestroy(m_result);
}

void KrWin32RegionBuilder::add(const RECT &rectangle) {
  if (m_failed || rectangle.right <= rectangle.left || rectangle.bottom <= rectangle.top) return;
  if (m_data == nullptr || m_data->nCount == m_capacity) {
    const uint32_t capacity = m_capacity + kCapacityStep;
    auto *grown =
        static_cast<RGNDATAHEADER *>(std::realloc(m_data, sizeof(RGNDATAHEADER) + size_t(capacity) * sizeof(RECT)));
    if (grown == nullptr) {
      m_failed = true;
      return;
    }
    if (m_data == nullptr) StartBatch(*grown);
    m_data = grown;
    m_capacity = capacity;
  }
  RGNDATAHEADER &header = *m_data;
  RectanglesOf(m_data)[header.nCount++] = rectangle;
  header.rcBound.left = std::min<LONG>(header.rcBound.left, rectangle.left);
  header.rcBound.top = std::min<LONG>(header.rcBound.top, rectangle.top);
  header.rcBound.right = std::max<LONG>(header.rcBound.right, rectangle.right);
  header.rcBound.bottom = std::max<LONG>(header.rcBound.bottom, rectangle.bottom);
  if (header.nCount == kRectanglesPerBatch && !flush()) m_failed = true;
}

// The buffer's rectangles into the result, and the buffer empty again.
bool KrWin32RegionBuilder::flush() {
  if (m_result == nullptr && !KrWin32RegionCreate(m_result)) return false;
  if (m_data == nullptr || m_data->nCount == 0) return true;
  HRGN batch = ExtCreateRegion(nullptr, DWORD(sizeof(RGNDATAHEADER) + m_data->nCount * sizeof(RECT)),
                               reinterpret_cast<const RGNDATA *>(m_data));
  StartBatch(*m_data);
  if (batch == nullptr) return false;
  const bool combined = CombineRgn(m_result, m_result, batch, RGN_OR) != ERROR;
  DeleteObject(batch);
  return combined;
}

HRGN KrWin32RegionBuilder::finish() {
  if (!m_failed && !flush()) m_failed = true;
  HRGN made = m_failed ? nullptr : m_result;
  if (m_failed) KrWin32RegionDestroy(m_result);
  m_result = nullptr;
  return made;
}
