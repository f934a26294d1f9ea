// The Windows printer against Wine's spooler and its PostScript driver: a
// printer of the test's own (a small PPD of US Letter and A4 with a quarter
// inch margin at 300 dpi) printing to files whose PostScript is read back.
#include <windows.h>
#include <commdlg.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/objects/plain-mode-hooks.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/system.h"
#include "engine/win32/printer-win32-data.h"
#include "engine/win32/printer-device-win32.h"
#include "engine/win32/printer-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "foundation/data.h"
#include "foundation/foundation.h"
#include "foundation/string.h"

namespace {

// Sets up a PostScript printer under Wine from the description below, then drives KrWin32Printer
// through settings, jobs and the print dialog. InstallPrinter runs once for the process, and SetUp
// gives each test a printer initialised from that default. Job tests name a file with Output
// first, start a job, draw through Area or use the device directly, and finish the job before the
// PostScript is read back. The dialog test replaces entries of the global KrTheModeHooks, which
// TearDown restores.
const char kPpd[] =
    "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n*PCFileName: \"KRTEST.PPD\"\n*Manufacturer: \"Kr\"\n"
    "*Product: \"(Kr Test Printer)\"\n*ModelName: \"Kr Test Printer\"\n*ShortNickName: \"Kr Test Printer\"\n"
    "*NickName: \"Kr Test Printer\"\n*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: True\n"
    "*DefaultColorSpace: RGB\n*FileSystem: False\n*Throughput: \"1\"\n*TTRasterizer: Type42\n"
    "*DefaultResolution: 300dpi\n"
    "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n*DefaultPageSize: Letter\n"
    "*PageSize Letter/US Letter: \"<</PageSize[612 792]/ImagingBBox null>>setpagedevice\"\n"
    "*PageSize A4/A4: \"<</PageSize[595 842]/ImagingBBox null>>setpagedevice\"\n*CloseUI: *PageSize\n"
    "*OpenUI *PageRegion/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n"
    "*DefaultPageRegion: Letter\n"
    "*PageRegion Letter/US Letter: \"<</PageSize[612 792]/ImagingBBox null>>setpagedevice\"\n"
    "*PageRegion A4/A4: \"<</PageSize[595 842]/ImagingBBox null>>setpagedevice\"\n*CloseUI: *PageRegion\n"
    "*DefaultImageableArea: Letter\n*ImageableArea Letter/US Letter: \"18 18 594 774\"\n"
    "*ImageableArea A4/A4: \"18 18 577 824\"\n*DefaultPaperDimension: Letter\n"
    "*PaperDimension Letter/US Letter: \"612 792\"\n*PaperDimension A4/A4: \"595 842\"\n";

const WCHAR kPrinterName[] = L"Kr Test Printer";

// Installs the driver with the PPD and the printer on the file port once, and
// makes it the default printer.
bool InstallPrinter() {
  WCHAR path[MAX_PATH];
  DWORD size = 0;
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE *>(path), sizeof path, &size))
    return false;
  // Version 3 drivers have a subdirectory of that number, matching cVersion below.
  lstrcatW(path, L"\\3");
  CreateDirectoryW(path, nullptr);
  lstrcatW(path, L"\\kr-test.ppd");
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written;
  WriteFile(file, kPpd, sizeof kPpd - 1, &written, nullptr);
  CloseHandle(file);
  DRIVER_INFO_3W driver = {};
  driver.cVersion = 3;
  driver.pName = const_cast<LPWSTR>(L"Wine PostScript Driver");
  driver.pEnvironment = const_cast<LPWSTR>(L"Windows x64");
  driver.pDriverPath = const_cast<LPWSTR>(L"wineps.drv");
  driver.pDataFile = const_cast<LPWSTR>(L"kr-test.ppd");
  driver.pConfigFile = const_cast<LPWSTR>(L"wineps.drv");
  if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE *>(&driver))) return false;
  PRINTER_INFO_2W info = {};
  info.pPrinterName = const_cast<LPWSTR>(kPrinterName);
  info.pPortName = const_cast<LPWSTR>(L"FILE:");
  info.pDriverName = driver.pName;
  info.pPrintProcessor = const_cast<LPWSTR>(L"WinPrint");
  info.pDatatype = const_cast<LPWSTR>(L"RAW");
  HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE *>(&info));
  // A null handle is let pass: the printer may be there from an earlier run, and making it the
  // default then decides whether the setup worked.
  if (printer != nullptr) ClosePrinter(printer);
  return SetDefaultPrinterW(kPrinterName) != FALSE;
}

std::string Read(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  // A file that cannot be opened gives an empty string, which the tests that read output assert
  // against.
  text << file.rdbuf();
  return text.str();
}

size_t Count(const std::string &text, const std::string &part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The caller owns the string and gives it back with KrValueRelease; null means it could not be
// made.
__KrString *Text(const char *text) {
  __KrString *string = nullptr;
  return KrStringCreateWithCString(text, string) ? string : nullptr;
}

class Win32PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installing changes the system's list of printers, so it is done once; a failure fails every
    // test here at the assertion.
    static const bool s_started = KrInitialize() && InstallPrinter();
    ASSERT_TRUE(s_started);
    // The system object knows the Windows version the dialogs go by.
    if (KrTheSystem.get() != KrSystemInterfaceCreate()) {
      KrTheSystem = KrSystemInterfaceCreate();
      ASSERT_TRUE(KrTheSystem->initialize());
    }
    printer.initialize();
  }
  void TearDown() override {
    printer.finalize();
    // The hooks are global, so a replacement left in place would reach the tests that follow.
    KrTheModeHooks = KrObjectsPlainModeHooks();
  }
  // The output file of a job, engine path and Unix path.
  std::string Output(const char *name) {
    // The process id keeps runs going on at the same time out of each other's files.
    std::string path = std::string("/tmp/kr-printer-win32-test-") + std::to_string(GetCurrentProcessId()) + "-" + name;
    // A file from an earlier run must not be mistaken for this job's output.
    std::remove(path.c_str());
    // The file as Wine names it on its drive of the Unix root.
    __KrString *engine_path = Text(("Z:" + path).c_str());
    printer.setOutput(kKrPrinterOutputFile, engine_path);
    KrValueRelease(engine_path);
    return path;
  }
  // A card area of 200 x 100 at the top-left margin, with whatever the
  // drawing puts into it.
  template <typename Draw>
  int32_t Area(KrPrinterDevice &device, Draw draw) {
    KrMetaContext *context = nullptr;
    // The area of 200 x 100 goes to 72 to 272 across and 72 to 172 down, so nothing is scaled.
    int32_t answer = device.beginPage({0, 0, 200, 100}, {72, 72, 272, 172}, context);
    // Done with a null context means there is nothing to draw, as after a cancel; endPage is then
    // left out.
    if (answer != kKrPrinterDone || context == nullptr) return answer;
    draw(*context);
    return device.endPage(context);
  }
  KrWin32Printer printer;
};

TEST_F(Win32PrinterTest, TakesTheDefaultPrintersSettings) {
  __KrString *name;
  ASSERT_TRUE(printer.platformGetPrinterName(name));
  EXPECT_TRUE(KrStringIsEqualToCString(name, "Kr Test Printer", kKrStringOptionCompareExact));
  KrValueRelease(name);
  EXPECT_EQ(printer.getPaperWidth(), 612);
  EXPECT_EQ(printer.getPaperHeight(), 792);
  EXPECT_EQ(printer.getPageOrientation(), kKrPrinterPortrait);
  EXPECT_EQ(printer.getCopies(), 1);
  EXPECT_EQ(printer.getPaperScale(), 1.0);
  // The PPD's imageable area, a quarter inch in from every edge.
  KrRectangle printable = printer.getPrintableRectangle();
  // From the box 18 18 594 774: 594 - 18 = 576 wide and 774 - 18 = 756 high.
  EXPECT_EQ(printable.x, 18);
  EXPECT_EQ(printable.y, 18);
  EXPECT_EQ(printable.width, 576);
  EXPECT_EQ(printable.height, 756);
  EXPECT_NE(printer.getFeatures() & kKrPrinterFeatureColor, 0u);
  __KrString *absent = Text("No Such Printer");
  EXPECT_FALSE(printer.platformSelectPrinter(absent));
  KrValueRelease(absent);
}

TEST_F(Win32PrinterTest, SettingsGoIntoTheDeviceModeAndComeBackOnAnotherRun) {
  // A4 is one of the printer's papers; the other size is not.
  printer.setPaperSize(595, 842);
  printer.setPageOrientation(kKrPrinterLandscape);
  printer.setCopies(3);
  printer.setPaperScale(0.5);
  printer.platformApplySettings();
  // Applying the settings moves them into the device mode, after which they no longer count as
  // changed.
  EXPECT_FALSE(printer.getSettingsChanged());
  __KrData *settings;
  ASSERT_TRUE(printer.platformSaveSettings(settings));
  const uint8_t *bytes = KrDataGetBytePtr(settings);
  uint32_t length = KrDataGetLength(settings);
  char *stored_name;
  void *stored_mode;
  uint32_t stored_size;
  ASSERT_TRUE(KrWin32PrinterSettingsUnpack(bytes, length, stored_name, stored_mode, stored_size));
  EXPECT_STREQ(stored_name, "Kr Test Printer");
  const auto *mode = static_cast<const DEVMODEW *>(stored_mode);
  EXPECT_EQ(mode->dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(mode->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(mode->dmCopies, 3);
  // dmScale is in percent, so 0.5 becomes 50 and is read back below as 0.5.
  EXPECT_EQ(mode->dmScale, 50);
  KrMemoryDeallocate(stored_name);
  KrMemoryDeallocate(stored_mode);

  // A second printer starts from the default printer's settings, so the values checked below can
  // come from the saved block alone.
  KrWin32Printer other;
  other.initialize();
  ASSERT_TRUE(other.platformLoadSettings(bytes, length));
  EXPECT_EQ(other.getPaperWidth(), 595);
  EXPECT_EQ(other.getPaperHeight(), 842);
  EXPECT_EQ(other.getPageOrientation(), kKrPrinterLandscape);
  EXPECT_EQ(other.getCopies(), 3);
  EXPECT_EQ(other.getPaperScale(), 0.5);
  // A block that fails its checksum names no printer.
  std::string damaged(reinterpret_cast<const char *>(bytes), length);
  damaged[damaged.size() - 1] ^= 1;
  EXPECT_FALSE(other.platformLoadSettings(reinterpret_cast<const uint8_t *>(damaged.data()), uint32_t(damaged.size())));
  // A refused block must leave the settings loaded earlier as they were.
  EXPECT_EQ(other.getCopies(), 3);
  other.finalize();
  KrValueRelease(settings);
}

TEST_F(Win32PrinterTest, APaperThePrinterDoesNotListGoesByItsSize) {
  printer.setPaperSize(500, 500);
  __KrData *settings;
  ASSERT_TRUE(printer.platformSaveSettings(settings));
  char *name;
  void *stored;
  uint32_t size;
  ASSERT_TRUE(KrWin32PrinterSettingsUnpack(KrDataGetBytePtr(settings), KrDataGetLength(settings), name, stored, size));
  const auto *mode = static_cast<const DEVMODEW *>(stored);
  // (500 x 254 + 36) / 72 tenths of a millimetre, unless the driver chose a
  // paper of its own in the merge.
  if (mode->dmPaperSize == 0) {
    // 36 is half the divisor and rounds to nearest: 127036 / 72 gives 1764, where 127000 / 72
    // would be cut to 1763.
    EXPECT_EQ(mode->dmPaperWidth, (500 * 254 + 36) / 72);
    EXPECT_EQ(mode->dmPaperLength, (500 * 254 + 36) / 72);
  }
  KrMemoryDeallocate(name);
  KrMemoryDeallocate(stored);
  KrValueRelease(settings);
}

TEST_F(Win32PrinterTest, AJobPrintsItsPagesAndItsBreaks) {
  std::string path = Output("pages.ps");
  __KrString *job = Text("two pages");
  KrPrinterDevice *device = nullptr;
  ASSERT_EQ(printer.platformStartJob(job, device), kKrPrinterDone);
  // The name is released as soon as the job has started, yet the title must still be found in the
  // output at the end.
  KrValueRelease(job);
  ASSERT_NE(device, nullptr);
  auto draw = [](KrMetaContext &context) {
    context.setForeground({0xffff, 0, 0});
    context.fillRect({10, 10, 100, 50}, false);
    context.setLineAttributes(2, kKrLineStyleSolid, 1, 1);
    context.drawLine(0, 0, 200, 100);
  };
  // Two areas on the first page, then a break, then an empty page broken.
  EXPECT_EQ(Area(*device, draw), kKrPrinterDone);
  EXPECT_EQ(Area(*device, draw), kKrPrinterDone);
  EXPECT_EQ(device->showPage(), kKrPrinterDone);
  EXPECT_EQ(device->showPage(), kKrPrinterDone);
  EXPECT_EQ(Area(*device, draw), kKrPrinterDone);
  // Finishing also closes the last page, which had no break of its own. The device is not used
  // after this.
  EXPECT_EQ(printer.platformFinishJob(device), kKrPrinterDone);
  std::string output = Read(path);
  ASSERT_FALSE(output.empty());
  // Page one holds both areas, page two is the empty one and page three has the last area. The
  // colon and space keep the "%%Pages:" line out of the count.
  EXPECT_EQ(Count(output, "%%Page: "), 3u);
  EXPECT_NE(output.find("%%Title: two pages"), std::string::npos);
  EXPECT_NE(output.find("%%Pages: 3"), std::string::npos);
  std::remove(path.c_str());
}

TEST_F(Win32PrinterTest, WhatGdiCannotDrawIsCompositedAsAnImage) {
  struct Case {
    const char *name;
    bool group;
  };
  const Case kCases[] = {{"plain.ps", false}, {"group.ps", true}};
  size_t images[2];
  for (int i = 0; i < 2; ++i) {
    std::string path = Output(kCases[i].name);
    __KrString *job = Text("composite");
    KrPrinterDevice *device = nullptr;
    ASSERT_EQ(printer.platformStartJob(job, device), kKrPrinterDone);
    KrValueRelease(job);
    bool group = kCases[i].group;
    EXPECT_EQ(Area(*device,
                   [group](KrMetaContext &context) {
                     context.setForeground({0, 0, 0xffff});
                     context.fillRect({0, 0, 200, 100}, false);
                     if (group) {
                       // About half of the full 255, so the red square must blend as a group with
                       // the blue beneath it, which plain GDI fills cannot do.
                       context.setOpacity(128);
                       context.begin(false);
                     }
                     context.setForeground({0xffff, 0, 0});
                     context.fillRect({20, 20, 50, 50}, false);
                     if (group) context.end();
                   }),
              kKrPrinterDone);
    EXPECT_EQ(printer.platformFinishJob(device), kKrPrinterDone);
    std::string output = Read(path);
    ASSERT_FALSE(output.empty());
    // This counts the word wherever it stands, any preamble of the driver included, so the number
    // means something just in comparison with the other job.
    images[i] = Count(output, "image");
    std::remove(path.c_str());
  }
  EXPECT_GT(images[1], images[0]);
}

TEST_F(Win32PrinterTest, ACancelledJobDrawsNothingMore) {
  std::string path = Output("cancelled.ps");
  __KrString *job = Text("cancelled");
  KrPrinterDevice *device = nullptr;
  ASSERT_EQ(printer.platformStartJob(job, device), kKrPrinterDone);
  KrValueRelease(job);
  EXPECT_EQ(device->cancel(), kKrPrinterCancelled);
  // A non-null start value shows that beginPage clears the pointer itself.
  KrMetaContext *context = reinterpret_cast<KrMetaContext *>(1);
  EXPECT_EQ(device->beginPage({0, 0, 10, 10}, {0, 0, 10, 10}, context), kKrPrinterDone);
  EXPECT_EQ(context, nullptr);
  EXPECT_EQ(device->showPage(), kKrPrinterDone);
  // A cancelled job still has to be finished, and that answers done.
  EXPECT_EQ(printer.platformFinishJob(device), kKrPrinterDone);
  std::remove(path.c_str());
}

// A remote answer that takes the request, chooses pages 2 to 3 and four
// copies, and answers with the result action the test names.
DWORD s_action = PD_RESULT_PRINT;
void AnswerPrintDialog(const void *request, uint32_t size, void *&r_answer, uint32_t &r_answer_size,
                       int32_t &r_result) {
  KrWin32DialogBlock blocks[4];
  // On a malformed request the answer and result stay as the caller set them.
  if (!KrWin32DialogBlocksSplit(request, size, blocks, 4)) return;
  PRINTDLGEXW dialog;
  // Copied out, as the block's place in the joined bytes gives no promise of alignment.
  std::memcpy(&dialog, blocks[0].data, sizeof dialog);
  dialog.Flags = (dialog.Flags & ~(PD_SELECTION | PD_CURRENTPAGE)) | PD_PAGENUMS;
  dialog.nPageRanges = 2;
  dialog.dwResultAction = s_action;
  // A copy, because the request is read-only and the copies field is changed in it.
  std::string mode(static_cast<const char *>(blocks[1].data), blocks[1].length);
  reinterpret_cast<DEVMODEW *>(mode.data())->dmCopies = 4;
  // The pages are given in reverse and as two ranges, and the test expects them sorted and merged
  // into 2 to 3.
  PRINTPAGERANGE ranges[64] = {{3, 3}, {2, 2}};
  // The answer keeps the request's order of blocks: structure, device mode, the third block
  // unchanged, page ranges. The whole array goes back, and nPageRanges says that two entries
  // count.
  KrWin32DialogBlock answer[4] = {{&dialog, sizeof dialog},
                                  {mode.data(), uint32_t(mode.size())},
                                  blocks[2],
                                  {ranges, sizeof ranges}};
  r_result = KrWin32DialogBlocksJoin(answer, 4, r_answer, r_answer_size) ? S_OK : E_FAIL;
}

TEST_F(Win32PrinterTest, ThePrintDialogAnsweredElsewhereSetsRangesAndCopies) {
  // With no local windows the dialog is passed to the answerPrintDialog hook instead of being
  // shown.
  KrTheModeHooks.hasLocalWindows = [] { return false; };
  KrTheModeHooks.answerPrintDialog = AnswerPrintDialog;
  struct Case {
    DWORD action;
    int32_t answer;
  };
  // Apply takes over the chosen ranges and copies but answers cancelled, so the caller is not told
  // to print.
  const Case kCases[] = {{PD_RESULT_PRINT, kKrPrinterDialogAccepted}, {PD_RESULT_APPLY, kKrPrinterDialogCancelled}};
  for (const Case &c : kCases) {
    // Resets what the previous case set, so the ranges and copies come from this answer.
    printer.initialize();
    s_action = c.action;
    EXPECT_EQ(printer.platformPrintDialog(false, nullptr), c.answer);
    ASSERT_EQ(printer.getRangeCount(), 1);
    EXPECT_EQ(printer.getRanges()[0].from, 2);
    EXPECT_EQ(printer.getRanges()[0].to, 3);
    EXPECT_EQ(printer.getCopies(), 4);
  }
  // Cancelled: nothing is taken over.
  printer.initialize();
  // 2 differs from the default of 1 and from the answer's 4, so either one creeping in would show.
  printer.setCopies(2);
  s_action = PD_RESULT_CANCEL;
  EXPECT_EQ(printer.platformPrintDialog(false, nullptr), kKrPrinterDialogCancelled);
  EXPECT_EQ(printer.getRangeCount(), kKrPrinterRangesAll);
  EXPECT_EQ(printer.getCopies(), 2);
  // A build that answers nothing cannot show the dialog.
  KrTheModeHooks.answerPrintDialog = KrObjectsPlainModeHooks().answerPrintDialog;
  EXPECT_EQ(printer.platformPrintDialog(false, nullptr), kKrPrinterDialogUnavailable);
}

}  // namespace
