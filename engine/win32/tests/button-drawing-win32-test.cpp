// Buttons in a real stack window: a push button, a hilited check box, a
// hilited radio button and the default button, in the Windows 95 look,
// painted when the window asks and read back from the window's pixels,
// against button-drawing-reference.png.
//
// The reference is the window's own picture, written by
// button-drawing-reference.sh and checked by eye at 8x zoom: the raised push
// button's white top-left and black outer bottom-right edges over a grey
// inner band; the check box's lowered box, filled with the button's own face
// colour, and its black tick; the radio button's round outline (grey and
// black above, white below) with its black dot; the raised border a new
// button's hiliteBorder gives the hilited check box and radio button; and
// the default button's one-pixel black ring just outside its rectangle. A change of any of these
// shows as more pixels off than the tolerance allows.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/render/tests/layer-fixture.h"

#include <zlib.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/button-drawing.h"
#include "engine/win32/stack-paint-win32.h"

namespace {

KrStack *s_shown = nullptr;

LRESULT CALLBACK ButtonWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PAINT || s_shown == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  KrWin32PaintStackWindow(window, s_shown);
  return 0;
}

uint32_t Rgb(COLORREF colour) { return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour); }

std::string ReadFile(const std::string &path) {
  std::string bytes;
  if (FILE *file = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
    std::fclose(file);
  }
  return bytes;
}

uint32_t BigEndian(const std::string &bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
         uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
}

// The reference as 0x00RRGGBB words, rows top to bottom; empty when it is
// not the 8-bit RGB PNG with unfiltered rows that the script writes. It is
// read by hand with zlib: libpng's error handling does not survive Winelib.
std::vector<uint32_t> ReadPng(const std::string &path, uint32_t &r_width, uint32_t &r_height) {
  const std::string bytes = ReadFile(path);
  if (bytes.size() < 33 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {};
  const uint32_t width = BigEndian(bytes, 16), height = BigEndian(bytes, 20);
  if (width == 0 || height == 0 || width > 4096 || height > 4096 || bytes[24] != 8 || bytes[25] != 2) return {};
  std::string packed;
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const uint32_t length = BigEndian(bytes, at);
    if (length > bytes.size() - at - 12) return {};
    if (bytes.compare(at + 4, 4, "IDAT") == 0) packed.append(bytes, at + 8, length);
    at += 12 + size_t(length);
  }
  const size_t row = 1 + size_t(width) * 3;
  std::vector<uint8_t> raw(row * height);
  uLongf raw_size = uLongf(raw.size());
  if (uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef *>(packed.data()), uLong(packed.size())) !=
          Z_OK ||
      raw_size != raw.size())
    return {};
  std::vector<uint32_t> pixels;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t *line = raw.data() + y * row;
    if (line[0] != 0) return {};
    for (uint32_t x = 0; x < width; ++x)
      pixels.push_back(uint32_t(line[1 + 3 * x]) << 16 | uint32_t(line[2 + 3 * x]) << 8 | line[3 + 3 * x]);
  }
  r_width = width;
  r_height = height;
  return pixels;
}

// The default button's ring lies a pixel outside its rectangle, in the
// margin the button draws in (1 under the Windows 95 look while the ring
// shows), which its behaviour answers; the test's button answers it here.
class RingButton : public KrProbe<KrButton> {
 public:
  using KrProbe<KrButton>::KrProbe;
  uint16_t getDrawMargin() override { return getExtraFlag(kKrButtonStateDefaultRing) ? 1 : 0; }
};

class ButtonWindowTest : public KrLayerTest {
 protected:
  void SetUp() override {
    KrLayerTest::SetUp();
    KrRenderInstallButtonDrawing();
    KrLookAndFeel = kKrLookAndFeelWindows95;
    uint16_t position;
    ASSERT_TRUE(card->getColorSlot(kKrColorBack, position));
    const_cast<KrObjectColor *>(card->getColors())[position] = {0x3333, 0x6666, 0xCCCC};
    KrButton *push = button({4, 4, 26, 18}, kKrButtonStyleStandard);
    push->setFlag(true, kKrObjectFlagShowBorder);
    KrButton *check = button({34, 4, 28, 18}, kKrButtonStyleCheckbox);
    KrButton *radio = button({4, 26, 26, 18}, kKrButtonStyleRadio);
    KrButton *default_button = button({36, 28, 24, 16}, kKrButtonStyleStandard);
    default_button->setFlag(true, kKrObjectFlagShowBorder);
    card->open();
    // Opening starts the run-time state afresh.
    check->setExtraFlag(true, kKrButtonStateHilited);
    radio->setExtraFlag(true, kKrButtonStateHilited);
    default_button->setExtraFlag(true, kKrButtonStateDefaultRing);
  }
  void TearDown() override {
    KrRenderRemoveButtonDrawing();
    KrLayerTest::TearDown();
  }

  // A button of the style with its own grey face and its edges' colours;
  // check boxes and radio buttons without a border, as new ones come.
  KrButton *button(KrRectangle rectangle, uint8_t style) {
    auto *made = add<RingButton>(rectangle);
    made->setFlag(false, kKrButtonFlagStyle | uint32_t(kKrObjectFlagShowBorder));
    made->setFlag(true, style);
    KrTestSetColor(made, kKrColorBack, {0xD4D4, 0xD0D0, 0xC8C8});
    KrTestSetColor(made, kKrColorTop, {0xFFFF, 0xFFFF, 0xFFFF});
    KrTestSetColor(made, kKrColorBottom, {0x8080, 0x8080, 0x8080});
    KrTestSetColor(made, kKrColorBorder, {0, 0, 0});
    return made;
  }
};

TEST_F(ButtonWindowTest, TheButtonsOfAStackWindowDrawAsTheReferenceShows) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = ButtonWindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"KrTestButtonWindow";
  RegisterClassW(&window_class);
  HWND window = CreateWindowExW(0, L"KrTestButtonWindow", L"buttons", WS_POPUP, 0, 0, kWidth, kHeight, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  s_shown = stack;
  ShowWindow(window, SW_SHOWNA);
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
  HDC dc = GetDC(window);
  std::vector<uint32_t> drawn;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) drawn.push_back(Rgb(GetPixel(dc, x, y)));
  ReleaseDC(window, dc);
  DestroyWindow(window);
  s_shown = nullptr;

  // The script's run: the pixels as rows of hex words, which it packs into
  // the PNG.
  if (std::getenv("KR_BUTTON_REFERENCE_OUT") != nullptr) {
    for (int32_t y = 0; y < kHeight; ++y) {
      std::printf("pixels");
      for (int32_t x = 0; x < kWidth; ++x) std::printf(" %06x", drawn[size_t(y) * kWidth + x]);
      std::printf("\n");
    }
    return;
  }
  uint32_t width = 0, height = 0;
  const std::vector<uint32_t> reference =
      ReadPng(std::string(KR_WIN32_TESTS_DIR) + "/button-drawing-reference.png", width, height);
  ASSERT_EQ(width, uint32_t(kWidth));
  ASSERT_EQ(height, uint32_t(kHeight));
  // A channel may be a few steps off (the window's pixel format); a few
  // pixels may differ where a slanted edge of a mark is filled.
  constexpr int kChannelTolerance = 4;
  constexpr int kPixelsOff = 6;
  int off = 0;
  std::string first;
  for (size_t index = 0; index < drawn.size(); ++index)
    for (int shift : {0, 8, 16}) {
      if (std::abs(int((drawn[index] >> shift) & 0xFF) - int((reference[index] >> shift) & 0xFF)) <= kChannelTolerance)
        continue;
      if (off++ == 0) first = std::to_string(index % kWidth) + "," + std::to_string(index / kWidth);
      break;
    }
  EXPECT_LE(off, kPixelsOff) << "first at " << first;
}

}  // namespace
