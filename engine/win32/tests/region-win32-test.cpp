// System regions beside the graphics library's, checked against the
// rectangles the system itself reports (GetRegionData), a device context's
// pixels through a clip, and a shaped window's hit-testing and clicks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/region.h"

#include "engine/win32/region-win32.h"
#include "engine/win32/screen-win32.h"

namespace {

// Milliseconds the shaped-window test waits for a click to be counted. The wait ends as soon as
// the counts match, so only a click that goes astray costs the full time.
constexpr DWORD kPatience = 5000;

// The system's own rectangles of a region, as "l,t,r,b" each.
std::vector<std::string> SystemRectangles(HRGN region) {
  std::vector<std::string> rectangles;
  // The first call, without a buffer, answers the bytes needed for header and rectangles together;
  // the second must answer the same number. A failure comes back as one "unreadable" entry, so it
  // can't pass for an empty region, which gives an empty list.
  const DWORD size = GetRegionData(region, 0, nullptr);
  std::vector<uint8_t> bytes(size);
  auto *data = reinterpret_cast<RGNDATA *>(bytes.data());
  if (size == 0 || GetRegionData(region, size, data) != size) return {"unreadable"};
  const RECT *each = reinterpret_cast<const RECT *>(data->Buffer);
  for (DWORD index = 0; index < data->rdh.nCount; ++index)
    rectangles.push_back(std::to_string(each[index].left) + "," + std::to_string(each[index].top) + "," +
                         std::to_string(each[index].right) + "," + std::to_string(each[index].bottom));
  return rectangles;
}

// With stop_after 0 the walk runs to its end. Otherwise the callback answers false once that many
// rectangles are held: for 2, the first call sees 1 < 2 and goes on, the second sees 2 < 2 and
// stops.
std::vector<std::string> IteratedRectangles(HRGN region, uint32_t stop_after = 0) {
  struct Heard {
    std::vector<std::string> rectangles;
    uint32_t stop_after;
  } heard = {{}, stop_after};
  KrWin32RegionIterate(
      region,
      [](void *context, KrGIntegerRectangle r) {
        auto &into = *static_cast<Heard *>(context);
        // The size is made signed before it is added, so places left of or above zero come out
        // right: -8 and a width of 4 give -4.
        into.rectangles.push_back(std::to_string(r.x) + "," + std::to_string(r.y) + "," +
                                  std::to_string(r.x + int32_t(r.width)) + "," +
                                  std::to_string(r.y + int32_t(r.height)));
        return into.stop_after == 0 || into.rectangles.size() < into.stop_after;
      },
      &heard);
  return heard.rectangles;
}

// The same "l,t,r,b" text for a graphics region, so that its rectangles compare directly with
// those of a system region.
std::vector<std::string> GraphicsRectangles(const KrGRegion *region) {
  std::vector<std::string> rectangles;
  KrGRegionIterate(
      region,
      [](void *context, KrGIntegerRectangle r) {
        static_cast<std::vector<std::string> *>(context)->push_back(
            std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.x + int32_t(r.width)) + "," +
            std::to_string(r.y + int32_t(r.height)));
        return true;
      },
      &rectangles);
  return rectangles;
}

// Owns one system region and destroys it at the end of the scope. The second constructor takes
// over a handle made elsewhere, null included. Don't copy it: each copy would destroy the same
// handle. The check in the constructor is an EXPECT because gtest's ASSERT macros return from the
// function, which a constructor doesn't allow.
struct Region {
  HRGN handle = nullptr;
  Region() { EXPECT_TRUE(KrWin32RegionCreate(handle)); }
  explicit Region(HRGN made) : handle(made) {}
  ~Region() { KrWin32RegionDestroy(handle); }
};

struct GraphicsRegion {
  KrGRegion *region = nullptr;
  GraphicsRegion() { EXPECT_TRUE(KrGRegionCreate(region)); }
  ~GraphicsRegion() { KrGRegionDestroy(region); }
};

TEST(RegionTest, RectanglesAddedOffsetAndIteratedAreTheSystemsOwn) {
  Region region;
  RECT box;
  EXPECT_EQ(GetRgnBox(region.handle, &box), NULLREGION);
  EXPECT_TRUE(IteratedRectangles(region.handle).empty());
  // Destroying no region must be harmless; the destructor above relies on it when a conversion has
  // given null.
  KrWin32RegionDestroy(nullptr);

  struct Case {
    KrRectangle rectangle;
  };
  // The rectangle of width 0 must be accepted and add nothing, and the last one lies at the lowest
  // 16-bit place. The expected list is in the system's order, by top and then by left, so the
  // rectangle added last comes first.
  const Case kCases[] = {{{0, 0, 10, 5}}, {{20, 0, 5, 5}}, {{-8, 30, 4, 2}}, {{2, 2, 0, 9}}, {{-32768, -32768, 3, 1}}};
  for (const Case &c : kCases) ASSERT_TRUE(KrWin32RegionAddRect(region.handle, c.rectangle));
  const std::vector<std::string> expected = {"-32768,-32768,-32765,-32767", "0,0,10,5", "20,0,25,5", "-8,30,-4,32"};
  EXPECT_EQ(SystemRectangles(region.handle), expected);
  EXPECT_EQ(IteratedRectangles(region.handle), expected);
  EXPECT_EQ(IteratedRectangles(region.handle, 2).size(), 2u) << "the callback stops the walk";

  // The move may leave the 16-bit range: the top at -32768 goes to -32773 and is neither held nor
  // wrapped.
  ASSERT_TRUE(KrWin32RegionOffset(region.handle, 5, -5));
  EXPECT_EQ(SystemRectangles(region.handle),
            (std::vector<std::string>{"-32763,-32773,-32760,-32772", "5,-5,15,0", "25,-5,30,0", "-3,25,1,27"}));
}

// A graphics region and a system region made from each other cover the same
// pixels.
TEST(RegionTest, ConversionsBothWaysKeepTheArea) {
  Region system;
  // The first two parts touch and form an L, the others stand apart, and one lies wholly at
  // negative places.
  const KrRectangle kParts[] = {{0, 0, 30, 10}, {0, 10, 10, 20}, {40, 5, 5, 40}, {-20, -20, 5, 5}};
  for (const KrRectangle &part : kParts) ASSERT_TRUE(KrWin32RegionAddRect(system.handle, part));

  KrGRegion *graphics = nullptr;
  // Each successful conversion leaves a region in the pointer that the test must destroy before
  // using the pointer for the next one.
  ASSERT_TRUE(KrWin32RegionToGRegion(system.handle, graphics));
  Region back(KrWin32RegionFromGRegion(graphics, 1.0f));
  ASSERT_NE(back.handle, nullptr);
  EXPECT_TRUE(EqualRgn(back.handle, system.handle));
  KrGIntegerRectangle bounds = KrGRegionGetBounds(graphics);
  RECT box;
  GetRgnBox(system.handle, &box);
  EXPECT_EQ(bounds.x, box.left);
  EXPECT_EQ(bounds.y, box.top);
  EXPECT_EQ(bounds.x + int32_t(bounds.width), box.right);
  EXPECT_EQ(bounds.y + int32_t(bounds.height), box.bottom);
  // Apart from the origin, these are the last pixels inside each part, since right and bottom
  // edges are exclusive: the part at 40,5 of size 5 by 40 ends at 44,44.
  const POINT kInside[] = {{0, 0}, {29, 9}, {9, 29}, {44, 44}, {-16, -16}};
  for (const POINT &point : kInside) EXPECT_TRUE(PtInRegion(back.handle, point.x, point.y)) << point.x << "," << point.y;
  // The notch of the L, inside the bounds but in no part, so a conversion that kept only the
  // bounds would fail here.
  EXPECT_FALSE(PtInRegion(back.handle, 10, 10));
  KrGRegionDestroy(graphics);

  Region single;
  ASSERT_TRUE(KrWin32RegionAddRect(single.handle, {-3, 7, 11, 2}));
  ASSERT_TRUE(KrWin32RegionToGRegion(single.handle, graphics));
  EXPECT_EQ(GraphicsRectangles(graphics), std::vector<std::string>{"-3,7,8,9"});
  KrGRegionDestroy(graphics);

  Region empty;
  ASSERT_TRUE(KrWin32RegionToGRegion(empty.handle, graphics));
  EXPECT_TRUE(KrGRegionIsEmpty(graphics));
  KrGRegionDestroy(graphics);
}

// Beyond what a 16-bit system rectangle holds, a place is held at the edge
// and a size at 65535; scaling comes first.
TEST(RegionTest, GraphicsRectanglesAreHeldTo16Bits) {
  struct Case {
    KrGIntegerRectangle rectangle;
    float scale;
    const char *expected;
  };
  // A place that is held leaves the size alone, so 40000 with width 10 becomes 32767 to 32777. In
  // the last case the pixel from 1 to 2 scales to 1.5 to 3, and the region must cover 1 to 3,
  // every pixel it touches.
  const Case kCases[] = {
      {{40000, 0, 10, 10}, 1.0f, "32767,0,32777,10"},
      {{-40000, 5, 10, 10}, 1.0f, "-32768,5,-32758,15"},
      {{0, 0, 100000, 4}, 1.0f, "0,0,65535,4"},
      {{3, 4, 5, 6}, 2.0f, "6,8,16,20"},
      {{1, 1, 1, 1}, 1.5f, "1,1,3,3"},
  };
  for (const Case &c : kCases) {
    GraphicsRegion graphics;
    ASSERT_TRUE(KrGRegionAddRect(graphics.region, c.rectangle));
    Region system(KrWin32RegionFromGRegion(graphics.region, c.scale));
    ASSERT_NE(system.handle, nullptr);
    EXPECT_EQ(SystemRectangles(system.handle), std::vector<std::string>{c.expected}) << c.expected;
  }
  // An empty graphics region must still give a real handle, to a region without rectangles, and
  // not null.
  GraphicsRegion nothing;
  Region none(KrWin32RegionFromGRegion(nothing.region, 1.0f));
  ASSERT_NE(none.handle, nullptr);
  EXPECT_TRUE(SystemRectangles(none.handle).empty());
}

// A memory context painted through the clip: only the region, mapped
// through the context's mapping, takes the paint.
TEST(RegionTest, TheClipIsTheRegionInLogicalUnits) {
  HDC screen = GetDC(nullptr);
  HDC context = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  BITMAPINFO info = {};
  // The negative height puts the top row first in memory, and at 32 bits a pixel the rows have no
  // padding, so pixel (x, y) is word y * 40 + x.
  info.bmiHeader = {sizeof(info.bmiHeader), 40, -40, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void *bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(context, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  HGDIOBJ previous = SelectObject(context, bitmap);
  auto pixel = [&](int x, int y) { return static_cast<const uint32_t *>(bits)[y * 40 + x] & 0xFFFFFF; };

  // Logical (0, 0) at device (10, 4), two device pixels a logical one.
  SetMapMode(context, MM_ANISOTROPIC);
  SetWindowExtEx(context, 1, 1, nullptr);
  SetViewportExtEx(context, 2, 2, nullptr);
  SetViewportOrgEx(context, 10, 4, nullptr);
  GraphicsRegion graphics;
  ASSERT_TRUE(KrGRegionAddRect(graphics.region, {0, 0, 5, 3}));
  ASSERT_TRUE(KrGRegionAddRect(graphics.region, {8, 8, 2, 2}));
  KrWin32RegionSelectClip(graphics.region, context);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // In device pixels this reaches from -30 to 90 across and from -36 to 84 down, more than the
  // whole bitmap, so only the clip limits the paint.
  const RECT everything = {-20, -20, 40, 40};
  GdiFlush();
  FillRect(context, &everything, red);
  // GDI may hold drawing back in a batch; the bits are read directly, so it must be flushed first.
  GdiFlush();
  struct Probe {
    int x, y;
    bool painted;
  };
  // The rectangles map to device 10,4 to 20,10 and 26,20 to 30,24: logical x 5 is 10 + 5 * 2 = 20.
  // The probes sit on the last pixel inside and the first outside those edges.
  const Probe kProbes[] = {{10, 4, true},   {19, 9, true},   {20, 9, false}, {19, 10, false}, {9, 4, false},
                           {26, 20, true},  {29, 23, true},  {30, 23, false}, {25, 20, false}, {0, 0, false}};
  for (const Probe &p : kProbes)
    EXPECT_EQ(pixel(p.x, p.y) == 0xFF0000, p.painted) << p.x << "," << p.y;

  // A region that is no region leaves nothing to paint.
  std::memset(bits, 0, 40 * 40 * 4);
  // The system's own SelectClipRgn drops the clip when given null, which would let all the paint
  // through; here null must shut everything out.
  KrWin32RegionSelectClip(nullptr, context);
  FillRect(context, &everything, red);
  GdiFlush();
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(pixel(x, y), 0u) << x << "," << y;

  DeleteObject(red);
  // The bitmap has to leave the context before it can be deleted.
  SelectObject(context, previous);
  DeleteObject(bitmap);
  DeleteDC(context);
}

// A test picture of 32-bit pixels with alpha in the top byte. Clear pixels are given a white
// colour, so a shape made from colour instead of alpha would come out wrong.
struct Mask {
  uint32_t width, height;
  std::vector<uint32_t> pixels;
  Mask(uint32_t w, uint32_t h, bool (*opaque)(uint32_t x, uint32_t y)) : width(w), height(h), pixels(w * h) {
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) pixels[y * w + x] = opaque(x, y) ? 0xFF102030 : 0x00FFFFFF;
  }
  // The shape points into this mask's pixels, so the mask must outlive it. A row is width * 4
  // bytes.
  KrWin32ShapeMask shape() const { return {width, height, width * 4, reinterpret_cast<const uint8_t *>(pixels.data())}; }
  // The same area, one pixel at a time, without batches.
  HRGN byPixels() const {
    // The caller owns the region returned.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x)
        if ((pixels[y * width + x] >> 24) != 0) {
          HRGN one = CreateRectRgn(int(x), int(y), int(x) + 1, int(y) + 1);
          CombineRgn(region, region, one, RGN_OR);
          DeleteObject(one);
        }
    return region;
  }
};

TEST(WindowShapeTest, AMasksOpaquePixelsMakeTheRegion) {
  KrWin32Screen screen;
  struct Case {
    const char *what;
    uint32_t width, height;
    bool (*opaque)(uint32_t x, uint32_t y);
    const char *box;
  };
  // An empty box text stands for an empty region. The comb's last opaque column is 98, so its box
  // ends at 99.
  const Case kCases[] = {
      {"clear", 10, 10, [](uint32_t, uint32_t) { return false; }, ""},
      {"opaque", 10, 10, [](uint32_t, uint32_t) { return true; }, "0,0,10,10"},
      {"a ring", 12, 12, [](uint32_t x, uint32_t y) { return x < 2 || x > 9 || y < 2 || y > 9; }, "0,0,12,12"},
      // 50 runs in each of 90 rows: 4500 rectangles, three batches.
      {"a comb", 100, 90, [](uint32_t x, uint32_t) { return x % 2 == 0; }, "0,0,99,90"},
      {"a diagonal", 64, 64, [](uint32_t x, uint32_t y) { return x == y || x + y == 63; }, "0,0,64,64"},
  };
  for (const Case &c : kCases) {
    const Mask mask(c.width, c.height, c.opaque);
    const KrWin32ShapeMask shape = mask.shape();
    // Without a window the call still hands back the region, which the test then owns.
    Region made(screen.setWindowShape(nullptr, &shape));
    ASSERT_NE(made.handle, nullptr) << c.what;
    Region expected(mask.byPixels());
    EXPECT_TRUE(EqualRgn(made.handle, expected.handle)) << c.what;
    RECT box;
    const int kind = GetRgnBox(made.handle, &box);
    if (c.box[0] == 0)
      EXPECT_EQ(kind, NULLREGION) << c.what;
    else
      EXPECT_EQ(std::to_string(box.left) + "," + std::to_string(box.top) + "," + std::to_string(box.right) + "," +
                    std::to_string(box.bottom),
                c.box)
          << c.what;
  }
  // No mask gives null, unlike the clear mask above, which gives an empty region.
  EXPECT_EQ(screen.setWindowShape(nullptr, nullptr), nullptr);
  const uint32_t row[10] = {};
  // Ten pixels need 40 bytes, so a row of 39 must be refused.
  const KrWin32ShapeMask narrow = {10, 1, 39, reinterpret_cast<const uint8_t *>(row)};
  EXPECT_EQ(screen.setWindowShape(nullptr, &narrow), nullptr) << "rows shorter than their pixels";
}

// Clicks are counted by the window they reach.
LONG s_shaped_clicks = 0;
LONG s_backdrop_clicks = 0;

LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_LBUTTONDOWN) {
    // Non-zero user data marks the shaped window; the backdrop keeps the zero it was created with.
    // The same mark picks red or blue when painting.
    LONG &clicks = GetWindowLongPtrW(window, GWLP_USERDATA) != 0 ? s_shaped_clicks : s_backdrop_clicks;
    ++clicks;
    return 0;
  }
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    // BeginPaint also marks the window as painted; without it the system would go on sending
    // WM_PAINT.
    HDC dc = BeginPaint(window, &paint);
    HBRUSH brush = CreateSolidBrush(GetWindowLongPtrW(window, GWLP_USERDATA) != 0 ? RGB(255, 0, 0) : RGB(0, 0, 255));
    FillRect(dc, &paint.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void Pump(DWORD milliseconds) {
  // The windows belong to this thread, so they paint and count clicks only while it dispatches
  // messages. The queue is emptied at least once, even for 0 milliseconds, and the signed
  // difference keeps the end right when the tick count wraps.
  const DWORD end = GetTickCount() + milliseconds;
  MSG message;
  do {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(10);
  } while (int32_t(end - GetTickCount()) > 0);
}

void Click(int x, int y) {
  // Absolute mouse places run from 0 to 65535 over the primary screen, so the last pixel, size -
  // 1, maps to 65535. On a screen 1920 wide, x = 130 becomes 130 * 65535 / 1919 = 4439.
  const int width = GetSystemMetrics(SM_CXSCREEN) - 1, height = GetSystemMetrics(SM_CYSCREEN) - 1;
  INPUT inputs[3] = {};
  for (INPUT &input : inputs) {
    input.type = INPUT_MOUSE;
    input.mi.dx = x * 65535 / width;
    input.mi.dy = y * 65535 / height;
  }
  // The move goes first so that the press and release happen at the new place.
  inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
  inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
  SendInput(3, inputs, sizeof(INPUT));
}

COLORREF ScreenPixel(int x, int y) {
  // The context of the whole screen shows what is really visible there, whichever window painted
  // it.
  HDC dc = GetDC(nullptr);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(nullptr, dc);
  return colour;
}

// A window shaped by a mask with a hole shows the window behind through
// the hole, and a click there reaches that window, not the shaped one.
TEST(WindowShapeTest, AShapedWindowIsSeenAndClickedOnlyWithinItsShape) {
  WNDCLASSW type = {};
  type.lpfnWndProc = CountingProcedure;
  type.hInstance = GetModuleHandleW(nullptr);
  type.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  type.lpszClassName = L"KrRegionTestWindow";
  ASSERT_NE(RegisterClassW(&type), 0);
  HWND backdrop = CreateWindowExW(0, type.lpszClassName, L"behind", WS_POPUP | WS_VISIBLE, 80, 80, 120, 120,
                                  nullptr, nullptr, type.hInstance, nullptr);
  HWND shaped = CreateWindowExW(WS_EX_TOPMOST, type.lpszClassName, L"shaped", WS_POPUP | WS_VISIBLE, 100, 100, 60,
                                60, nullptr, nullptr, type.hInstance, nullptr);
  ASSERT_NE(backdrop, nullptr);
  ASSERT_NE(shaped, nullptr);
  // Set before any messages are pumped, so that the first paint is already red.
  SetWindowLongPtrW(shaped, GWLP_USERDATA, 1);
  // Opaque but for a 20-pixel hole in the middle.
  const Mask mask(60, 60, [](uint32_t x, uint32_t y) { return x < 20 || x >= 40 || y < 20 || y >= 40; });
  const KrWin32ShapeMask shape = mask.shape();
  KrWin32Screen screen;
  // Kept as a bare handle, not in the owning struct: the next call gives it to the window, and the
  // test doesn't destroy it.
  HRGN region = screen.setWindowShape(shaped, &shape);
  ASSERT_NE(region, nullptr);
  ASSERT_TRUE(KrWin32RegionSetWindowShape(region, shaped));
  SetForegroundWindow(shaped);
  // Gives both windows time to be shown and painted before the screen is read.
  Pump(500);

  // The shaped window starts at 100,100, so its hole covers 120 to 140 on the screen both ways;
  // 110,110 is mask pixel 10,10 and 130,130 is 30,30.
  EXPECT_EQ(WindowFromPoint({110, 110}), shaped);
  EXPECT_EQ(WindowFromPoint({130, 130}), backdrop) << "the hole belongs to the window behind";
  EXPECT_EQ(WindowFromPoint({155, 130}), shaped);
  EXPECT_EQ(ScreenPixel(110, 110), RGB(255, 0, 0));
  EXPECT_EQ(ScreenPixel(130, 130), RGB(0, 0, 255));

  struct Press {
    int x, y;
    LONG shaped, backdrop;
  };
  // The counts are running totals, never reset between presses: hole, frame, hole again. Each
  // press checks both, so a click that reached the wrong window shows up.
  const Press kPresses[] = {{130, 130, 0, 1}, {105, 150, 1, 1}, {135, 125, 1, 2}};
  for (const Press &press : kPresses) {
    Click(press.x, press.y);
    const DWORD start = GetTickCount();
    // Injected input arrives later than the call that sends it, so messages are pumped until both
    // counts fit or patience runs out.
    while ((s_shaped_clicks != press.shaped || s_backdrop_clicks != press.backdrop) &&
           GetTickCount() - start < kPatience)
      Pump(20);
    EXPECT_EQ(s_shaped_clicks, press.shaped) << press.x << "," << press.y;
    EXPECT_EQ(s_backdrop_clicks, press.backdrop) << press.x << "," << press.y;
    // Two presses in a row at one place would make a double click.
    Pump(600);
  }
  DestroyWindow(shaped);
  DestroyWindow(backdrop);
  // A class can be unregistered only once its windows are gone.
  UnregisterClassW(type.lpszClassName, type.hInstance);
}

}  // namespace
