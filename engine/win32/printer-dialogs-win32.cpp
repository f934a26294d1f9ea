// The Windows printer's dialogs: the common print and page-setup dialogs
// over global blocks made from the current printer and device mode, whose
// choices are taken back afterwards; without local windows the same blocks
// go to the build's remote answer instead.
#include "engine/win32/printer-win32.h"

#include <commdlg.h>
#include <winspool.h>

#include <cstring>
#include <new>

#include "engine/objects/stack.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/win32/printer-win32-data.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/wide-text-win32.h"
#include "foundation/memory.h"

namespace {

// The print dialog compares the running version with this to choose a path: below it the older
// PrintDlgW with a single page range, from it on PrintDlgExW with a list of ranges.
constexpr uint32_t kWindows2000 = 0x0500;
// The size of the local range array, which is also what PrintDlgExW is told it may fill and what a
// remote answer may overwrite, so the three have to stay equal.
constexpr uint32_t kMaxRanges = 64;

// Counts 16-bit units up to the terminator; a null text counts as empty, so a missing printer name
// needs no case of its own.
size_t WideLength(const char16_t *text) {
  size_t length = 0;
  while (text != nullptr && text[length] != 0) ++length;
  return length;
}

// A global block holding a copy of the bytes; null when it cannot be made.
HGLOBAL GlobalCopy(const void *bytes, size_t size) {
  // The common dialogs expect movable blocks. A movable allocation of 0 bytes gives a handle that
  // cannot be locked, so an empty copy still takes 1 byte.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size == 0 ? 1 : size);
  if (block == nullptr) return nullptr;
  void *at = GlobalLock(block);
  if (at == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  if (size != 0) std::memcpy(at, bytes, size);
  GlobalUnlock(block);
  return block;
}

// Holds a global block locked for the length of a scope. data is null when the block is null or
// the lock fails, so users test data and not the handle. The inner scopes around its uses matter:
// the lock has to be gone before the block is freed or handed on.
struct Locked {
  explicit Locked(HGLOBAL block) : block(block), data(block != nullptr ? GlobalLock(block) : nullptr) {}
  ~Locked() {
    if (data != nullptr) GlobalUnlock(block);
  }
  HGLOBAL block;
  void *data;
};

// PrintDlgExW refuses a null owner, so the desktop window stands in when there is no stack or its
// window is null.
HWND OwnerWindow(KrStack *owner) {
  HWND window = owner != nullptr ? static_cast<HWND>(owner->getWindow()) : nullptr;
  return window != nullptr ? window : GetDesktopWindow();
}

// The structure and blocks sent to the remote answer and read back: the
// answer's structure is copied over the local one (no further than its size),
// its device mode and names become new global blocks, and its ranges are
// copied into the local array.
template <typename Dialog>
int32_t AnswerRemotely(Dialog &x_dialog, HGLOBAL &x_mode, HGLOBAL &x_names, PRINTPAGERANGE *ranges,
                       uint32_t range_capacity, bool printer_dialog) {
  // Both dialogs send the structure, the device mode and the names; the print dialog adds its page
  // ranges as a fourth block.
  uint32_t count = printer_dialog ? 4 : 3;
  void *bytes;
  uint32_t size;
  bool joined;
  {
    Locked mode(x_mode), names(x_names);
    // The array has four entries in either case and count decides how many are joined. GlobalSize
    // can report more than was asked for, so a block's length is an upper bound on its content.
    // The ranges go at full capacity, 64 entries of 8 bytes or 512 bytes, whatever number is in
    // use.
    KrWin32DialogBlock request[4] = {{&x_dialog, sizeof x_dialog},
                                     {mode.data, uint32_t(GlobalSize(x_mode))},
                                     {names.data, uint32_t(GlobalSize(x_names))},
                                     {ranges, uint32_t(range_capacity * sizeof(PRINTPAGERANGE))}};
    joined = mode.data != nullptr && names.data != nullptr && KrWin32DialogBlocksJoin(request, count, bytes, size);
  }
  // Nothing has been replaced yet, so the caller still holds its own blocks and frees them when it
  // sees the -1.
  if (!joined) return -1;
  void *answer = nullptr;
  uint32_t answer_size = 0;
  // A build that answers nothing leaves the dialog unavailable.
  int32_t result = -1;
  if (printer_dialog)
    KrModeAnswerPrintDialog(bytes, size, answer, answer_size, result);
  else
    KrModeAnswerPageSetupDialog(bytes, size, answer, answer_size, result);
  KrMemoryDeallocate(bytes);
  KrWin32DialogBlock blocks[4];
  if (answer != nullptr && KrWin32DialogBlocksSplit(answer, answer_size, blocks, count)) {
    // Both new blocks are made before the dialog or the old blocks are touched, so a failed
    // allocation leaves the caller with a matching pair that it can still free.
    HGLOBAL new_mode = GlobalCopy(blocks[1].data, blocks[1].length);
    HGLOBAL new_names = GlobalCopy(blocks[2].data, blocks[2].length);
    if (new_mode != nullptr && new_names != nullptr) {
      // The owner is a window handle of this side, so it is kept across the copy of the answer's
      // structure. The other handles and pointers that the copy brings in are reset by the
      // callers, through PutBlocksBack and lpPageRanges.
      HWND owner = x_dialog.hwndOwner;
      // A shorter answer overwrites just the front of the structure and the rest keeps its local
      // values; a longer one is cut at the local size.
      std::memcpy(&x_dialog, blocks[0].data, blocks[0].length < sizeof x_dialog ? blocks[0].length : sizeof x_dialog);
      x_dialog.hwndOwner = owner;
      // From here x_mode and x_names are the new blocks. The caller's variables are references to
      // them, so no handle to a freed block stays behind there.
      GlobalFree(x_mode);
      GlobalFree(x_names);
      x_mode = new_mode;
      x_names = new_names;
      if (printer_dialog) {
        size_t capacity = range_capacity * sizeof(PRINTPAGERANGE);
        std::memcpy(ranges, blocks[3].data, blocks[3].length < capacity ? blocks[3].length : capacity);
      }
    } else {
      // One copy may have succeeded without the other; it is released and the result forced to
      // failure, whatever the remote side reported.
      if (new_mode != nullptr) GlobalFree(new_mode);
      if (new_names != nullptr) GlobalFree(new_names);
      result = -1;
    }
  }
  // The answer is released after the block contents have been copied out of it.
  KrMemoryDeallocate(answer);
  return result;
}

// Needed after each remote answer: the copied structure carries handle values from the other side,
// while the callers go on to apply or free whatever hDevMode and hDevNames hold. Without this they
// would do so with handles that mean nothing here.
template <typename Dialog>
void PutBlocksBack(Dialog &x_dialog, HGLOBAL mode, HGLOBAL names) {
  x_dialog.hDevMode = mode;
  x_dialog.hDevNames = names;
}

}  // namespace

// On success the caller owns both blocks and must free them or pass them to applyDialogBlocks. On
// failure both results are null and there is nothing to free. push() runs before m_mode is read,
// so the copy holds the mode as that call leaves it.
bool KrWin32Printer::makeDialogBlocks(HGLOBAL &r_mode, HGLOBAL &r_names) {
  push();
  r_mode = r_names = nullptr;
  if (m_mode == nullptr) return false;
  // A driver's private data follows the public structure directly, so both sizes are copied
  // together; dmSize alone would cut it off.
  r_mode = GlobalCopy(m_mode, size_t{m_mode->dmSize} + m_mode->dmDriverExtra);
  // DEVNAMES: offsets in characters, then the driver (empty), the device
  // and the output port, each terminated.
  size_t device_length = WideLength(m_name);
  // This is the same port text that applyDialogBlocks looks for, which lets print to file survive
  // a dialog that changes nothing.
  const char16_t *port = getOutputKind() == kKrPrinterOutputFile ? u"FILE:" : u"";
  size_t port_length = WideLength(port);
  size_t header = sizeof(DEVNAMES) / sizeof(char16_t);
  // DEVNAMES is four 16-bit words, so the header is 4 characters. For a device "ABC" and port
  // "FILE:" the total is 4 + 1 + 3 + 1 + 5 + 1 = 15, with the driver at 4, the device at 5 and the
  // port at 9.
  size_t total = header + 1 + device_length + 1 + port_length + 1;
  // The zeroed memory supplies the empty driver name and the terminators, which the copies below
  // do not write.
  r_names = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total * sizeof(char16_t));
  if (r_names != nullptr) {
    Locked names(r_names);
    if (names.data != nullptr) {
      auto *devnames = static_cast<DEVNAMES *>(names.data);
      char16_t *text = static_cast<char16_t *>(names.data);
      devnames->wDriverOffset = WORD(header);
      devnames->wDeviceOffset = WORD(header + 1);
      devnames->wOutputOffset = WORD(header + 1 + device_length + 1);
      devnames->wDefault = 0;
      if (device_length != 0) std::memcpy(text + header + 1, m_name, device_length * sizeof(char16_t));
      std::memcpy(text + devnames->wOutputOffset, port, port_length * sizeof(char16_t));
    }
  }
  // The blocks are of use only as a pair, so one without the other is given back.
  if (r_mode == nullptr || r_names == nullptr) {
    if (r_mode != nullptr) GlobalFree(r_mode);
    if (r_names != nullptr) GlobalFree(r_names);
    r_mode = r_names = nullptr;
    return false;
  }
  return true;
}

// The dialog's choices taken over: its printer (or the default one), its
// device mode (or the printer's default) with the paper scale kept when it
// has none, and print to file. The blocks are freed.
void KrWin32Printer::applyDialogBlocks(HGLOBAL mode_block, HGLOBAL names_block) {
  // Zeroed, and filled with at most 255 characters below, so it stays terminated even when the
  // device name is longer.
  char16_t name[256] = {};
  bool to_file = false;
  {
    Locked names(names_block);
    size_t size = names_block != nullptr ? GlobalSize(names_block) / sizeof(char16_t) : 0;
    // size counts characters. The whole header has to fit before its offsets are read, and each
    // offset is then checked against size, since the block may come from a remote answer.
    if (names.data != nullptr && size * sizeof(char16_t) >= sizeof(DEVNAMES)) {
      const auto *devnames = static_cast<const DEVNAMES *>(names.data);
      const char16_t *text = static_cast<const char16_t *>(names.data);
      for (size_t i = 0; devnames->wDeviceOffset + i < size && i < 255 && text[devnames->wDeviceOffset + i] != 0;
           ++i)
        name[i] = text[devnames->wDeviceOffset + i];
      static const char16_t kFile[] = u"FILE:";
      // Six characters are the five of "FILE:" and its terminator, so a longer port name that
      // merely starts that way does not match. With the port at 9 in a block of 15 characters, 9 +
      // 6 just fits.
      to_file = size_t{devnames->wOutputOffset} + 6 <= size &&
                std::memcmp(text + devnames->wOutputOffset, kFile, sizeof kFile) == 0;
    }
  }
  // Only a missing block falls back to the default printer. A block with an empty or unreadable
  // device name leaves name empty, and then the printer stays as it is and the blocks are just
  // freed.
  if (names_block == nullptr) {
    char16_t fallback[256] = {};
    DWORD length = 256;
    if (GetDefaultPrinterW(reinterpret_cast<LPWSTR>(fallback), &length)) std::memcpy(name, fallback, sizeof name);
  }
  if (name[0] != 0) {
    DEVMODEW *chosen = nullptr;
    {
      Locked mode(mode_block);
      size_t size = mode_block != nullptr ? GlobalSize(mode_block) : 0;
      const auto *returned = static_cast<const DEVMODEW *>(mode.data);
      void *copy;
      // The first test makes sure that dmSize and dmDriverExtra, which lie before the end of
      // dmFields, can be read; the second that the size they claim is really there. The copy gets
      // at least a full DEVMODEW, so dmScale can be written below even if the returned structure
      // is a shorter one.
      if (returned != nullptr && size >= offsetof(DEVMODEW, dmFields) + sizeof(DWORD) &&
          size_t{returned->dmSize} + returned->dmDriverExtra <= size &&
          KrMemoryNew(size_t{returned->dmSize} + returned->dmDriverExtra > sizeof(DEVMODEW)
                          ? size_t{returned->dmSize} + returned->dmDriverExtra
                          : sizeof(DEVMODEW),
                      copy)) {
        std::memcpy(copy, returned, size_t{returned->dmSize} + returned->dmDriverExtra);
        chosen = static_cast<DEVMODEW *>(copy);
      }
    }
    if (chosen != nullptr) {
      if ((chosen->dmFields & DM_SCALE) == 0) {
        // The device mode keeps the scale in percent, so a paper scale of 0.5 becomes 50. The flag
        // has to be set with it, or the value would be ignored.
        chosen->dmScale = short(getPaperScale() * 100);
        chosen->dmFields |= DM_SCALE;
      }
      // The copy goes to pull and is not freed here; the global block it came from is released
      // separately below.
      pull(name, chosen);
    } else {
      // Without a usable device mode the printer is selected by name alone, with null in place of
      // a mode.
      selectNamed(name, nullptr);
    }
    if (to_file) setOutput(kKrPrinterOutputFile, kKrEmptyString);
  }
  if (mode_block != nullptr) GlobalFree(mode_block);
  if (names_block != nullptr) GlobalFree(names_block);
}

int32_t KrWin32Printer::platformPrintDialog(bool, KrStack *owner) {
  HGLOBAL mode, names;
  if (!makeDialogBlocks(mode, names)) return kKrPrinterDialogUnavailable;
  PRINTPAGERANGE ranges[kMaxRanges] = {};
  int32_t range_count = getRangeCount();
  // Only a positive count stands for a list of ranges; other values leave given at 0 and are
  // matched against the named constants below. A list of 70 ranges is offered as its first 64.
  uint32_t given = range_count > 0 ? (uint32_t(range_count) < kMaxRanges ? uint32_t(range_count) : kMaxRanges) : 0;
  for (uint32_t i = 0; i < given; ++i) ranges[i] = {DWORD(getRanges()[i].from), DWORD(getRanges()[i].to)};

  int32_t answer = kKrPrinterDialogAccepted;
  int32_t new_count = kKrPrinterRangesAll;
  uint32_t returned = 0;
  if (KrWindowsVersion < kWindows2000) {
    PRINTDLGW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = OwnerWindow(owner);
    dialog.hDevMode = mode;
    dialog.hDevNames = names;
    // Copies and collation travel in the device mode under this flag, which is why no copy count
    // is read from the dialog afterwards. PD_CURRENTPAGE belongs to PrintDlgExW, so here the
    // current page is shown as a selection.
    dialog.Flags = PD_USEDEVMODECOPIESANDCOLLATE | (range_count == kKrPrinterRangesCurrent ||
                                                            range_count == kKrPrinterRangesSelection
                                                        ? PD_SELECTION
                                                        : 0) |
                   (given != 0 ? PD_PAGENUMS : 0);
    if (given != 0) {
      // This dialog takes one range, so the list is reduced to its outer ends: 2-4 and 8-9 are
      // offered as 2 to 9.
      dialog.nFromPage = WORD(ranges[0].nFromPage);
      dialog.nToPage = WORD(ranges[given - 1].nToPage);
    }
    dialog.nMinPage = 0;
    dialog.nMaxPage = 65535;
    if (!PrintDlgW(&dialog)) {
      // PrintDlgW returns false for a cancel as well as for an error; an extended error of 0 means
      // that the user cancelled.
      answer = CommDlgExtendedError() != 0 ? kKrPrinterDialogUnavailable : kKrPrinterDialogCancelled;
      // The dialog may have replaced the blocks, so the handles in its structure are freed and not
      // the ones passed in.
      if (dialog.hDevMode != nullptr) GlobalFree(dialog.hDevMode);
      if (dialog.hDevNames != nullptr) GlobalFree(dialog.hDevNames);
      return answer;
    }
    if ((dialog.Flags & PD_SELECTION) != 0) {
      new_count = kKrPrinterRangesSelection;
    } else if ((dialog.Flags & PD_PAGENUMS) != 0) {
      ranges[0] = {dialog.nFromPage, dialog.nToPage};
      returned = 1;
    }
    mode = dialog.hDevMode;
    names = dialog.hDevNames;
  } else {
    PRINTDLGEXW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = OwnerWindow(owner);
    dialog.hDevMode = mode;
    dialog.hDevNames = names;
    dialog.Flags = PD_USEDEVMODECOPIESANDCOLLATE | (range_count == kKrPrinterRangesSelection ? PD_SELECTION : 0) |
                   (range_count == kKrPrinterRangesCurrent ? PD_CURRENTPAGE : 0) | (given != 0 ? PD_PAGENUMS : 0);
    dialog.nPageRanges = given;
    dialog.nMaxPageRanges = kMaxRanges;
    dialog.lpPageRanges = ranges;
    dialog.nMinPage = 0;
    dialog.nMaxPage = 65535;
    dialog.nStartPage = START_PAGE_GENERAL;
    HRESULT result;
    if (KrModeHasLocalWindows()) {
      result = PrintDlgExW(&dialog);
    } else {
      result = AnswerRemotely(dialog, mode, names, ranges, kMaxRanges, true);
      // Runs even when the remote call failed: the handles taken from the dialog below are then
      // the old blocks, or the new ones after an answer, and either pair is valid here.
      PutBlocksBack(dialog, mode, names);
      // The answer's structure also overwrote this pointer. The remote ranges themselves are
      // already in the local array.
      dialog.lpPageRanges = ranges;
    }
    mode = dialog.hDevMode;
    names = dialog.hDevNames;
    // PD_RESULT_CANCEL is 0, the value the structure starts with, so a remote S_OK that brings no
    // structure counts as a cancel.
    if (result != S_OK || dialog.dwResultAction == PD_RESULT_CANCEL) {
      if (mode != nullptr) GlobalFree(mode);
      if (names != nullptr) GlobalFree(names);
      return result != S_OK ? kKrPrinterDialogUnavailable : kKrPrinterDialogCancelled;
    }
    // The user applied the settings and then closed the dialog without printing. The caller hears
    // of a cancel, so that it does not print, but the ranges and blocks are still taken over
    // below.
    if (dialog.dwResultAction == PD_RESULT_APPLY) answer = kKrPrinterDialogCancelled;
    if ((dialog.Flags & PD_SELECTION) != 0) {
      new_count = kKrPrinterRangesSelection;
    } else if ((dialog.Flags & PD_CURRENTPAGE) != 0) {
      new_count = kKrPrinterRangesCurrent;
    } else if ((dialog.Flags & PD_PAGENUMS) != 0) {
      // The count can come from a remote structure, so it is held to the size of the local array
      // before the loop below uses it.
      returned = dialog.nPageRanges < kMaxRanges ? dialog.nPageRanges : kMaxRanges;
    }
  }

  // The returned ranges, merged into a sorted list without overlaps.
  KrPrinterPageRange *merged = nullptr;
  int32_t merged_count = 0;
  bool ok = true;
  // Reversed ranges such as 5-3 and the range 0-0 are skipped; 0-3 passes, as it reaches page 1.
  // The loop stops at the first range that cannot be added.
  for (uint32_t i = 0; i < returned && ok; ++i)
    if (ranges[i].nFromPage <= ranges[i].nToPage && ranges[i].nToPage >= 1)
      ok = KrPageRangesAdd(merged, merged_count, int32_t(ranges[i].nFromPage), int32_t(ranges[i].nToPage));
  if (returned != 0)
    setRanges(merged_count, merged);
  else
    setRanges(new_count, nullptr);
  KrMemoryDeleteArray(merged);
  // This frees both blocks, so mode and names must not be used after it.
  applyDialogBlocks(mode, names);
  return answer;
}

int32_t KrWin32Printer::platformPageSetupDialog(bool, KrStack *owner) {
  HGLOBAL mode, names;
  if (!makeDialogBlocks(mode, names)) return kKrPrinterDialogUnavailable;
  PAGESETUPDLGW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = OwnerWindow(owner);
  dialog.hDevMode = mode;
  dialog.hDevNames = names;
  // The paper size and margins go in and come back in thousandths of an inch, hence the
  // conversions on both sides. PSD_MARGINS makes the dialog start from rtMargin, and
  // PSD_MINMARGINS takes the smallest margins from rtMinMargin, which is left at zero.
  dialog.Flags = PSD_MINMARGINS | PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES;
  dialog.ptPaperSize = {KrWin32PointsToThousandths(getPaperWidth()), KrWin32PointsToThousandths(getPaperHeight())};
  int32_t left, top, right, bottom;
  getMargins(left, top, right, bottom);
  dialog.rtMargin = {KrWin32PointsToThousandths(left), KrWin32PointsToThousandths(top),
                     KrWin32PointsToThousandths(right), KrWin32PointsToThousandths(bottom)};
  int32_t answer = kKrPrinterDialogAccepted;
  if (KrModeHasLocalWindows()) {
    if (!PageSetupDlgW(&dialog))
      answer = CommDlgExtendedError() != 0 ? kKrPrinterDialogUnavailable : kKrPrinterDialogCancelled;
  } else {
    int32_t result = AnswerRemotely(dialog, mode, names, nullptr, 0, false);
    PutBlocksBack(dialog, mode, names);
    // A remote cancel is passed on as it is; any other nonzero result, the -1 of a failed exchange
    // included, counts as unavailable.
    if (result != 0) answer = result == kKrPrinterDialogCancelled ? result : kKrPrinterDialogUnavailable;
  }
  if (answer != kKrPrinterDialogAccepted) {
    // As with printing, the handles are taken from the structure, since the dialog may have
    // exchanged the blocks.
    if (dialog.hDevMode != nullptr) GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames != nullptr) GlobalFree(dialog.hDevNames);
    return answer;
  }
  setPaperSize(KrWin32ThousandthsToPoints(dialog.ptPaperSize.x), KrWin32ThousandthsToPoints(dialog.ptPaperSize.y));
  setMargins(KrWin32ThousandthsToPoints(dialog.rtMargin.left), KrWin32ThousandthsToPoints(dialog.rtMargin.top),
             KrWin32ThousandthsToPoints(dialog.rtMargin.right), KrWin32ThousandthsToPoints(dialog.rtMargin.bottom));
  // The blocks are read through the structure for the same reason, and are freed by this call.
  applyDialogBlocks(dialog.hDevMode, dialog.hDevNames);
  return kKrPrinterDialogAccepted;
}
